#pragma once
// Engine log: three severities plus assert/exception, a threaded callback that sees every line,
// a replaceable sink and a stack-trace provider that tests can make deterministic.
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

class Log {
 public:
  using Callback = std::function<void(const std::string& text, const std::string& stackTrace, LogType type)>;
  using Sink = std::function<void(LogType type, const std::string& text)>;

  static void Info(std::string_view text) { Write(LogType::Log, text); }
  static void Warning(std::string_view text) { Write(LogType::Warning, text); }
  static void Error(std::string_view text) { Write(LogType::Error, text); }
  static void Write(LogType type, std::string_view text);

  // Threaded callback: runs on the thread that logged. Returns a key for RemoveCallback.
  static int AddCallback(Callback cb);
  static void RemoveCallback(int key);

  // The sink is called one line at a time, on whichever thread logs; the default writes every
  // line to stderr; nullptr restores it.
  static void SetSink(Sink sink);
  static void SetStackTraceProvider(std::function<std::string()> provider);
  static std::string StackTrace();

  // Per-type stack-trace kind (kept for the logger's writer; the stand-in records it only).
  static void SetStackTraceLogType(LogType type, int kind);
  static int StackTraceLogType(LogType type);
};

}  // namespace engine
