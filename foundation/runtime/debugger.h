#pragma once
// The levelled logger of every subsystem, its short facade, and the result type of async steps.
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "engine/core/log.h"
#include "foundation/core/event.h"

namespace engine {
class Component;
}

namespace ZarnPlatform::Diagnostics {

enum class LogLevel : int32_t {
  Verbose = 0,
  Debug = 1,
  Info = 2,
  Warning = 3,
  Error = 4,
  Assert = 5,
  Silent = 6
};

const char* ToString(LogLevel level);

class IDebuggerWriter {
 public:
  virtual ~IDebuggerWriter() = default;
  virtual void Log(LogLevel level, const std::string& message) = 0;
  virtual void SetStackTraceLogType(LogLevel level, int kind) = 0;
};

class IDebuggerInitializer {
 public:
  virtual ~IDebuggerInitializer() = default;
  virtual bool IsDebuggerBlocked() = 0;
};

// Writes to the engine log: Warning as a warning, Error and Assert as errors, the rest plainly.
class EngineDebuggerWriter : public IDebuggerWriter {
 public:
  void Log(LogLevel level, const std::string& message) override;
  void SetStackTraceLogType(LogLevel level, int kind) override;
};

struct LogLevelMethods {
  static LogLevel FromLogType(engine::LogType type);
  static engine::LogType ToLogType(LogLevel level);
};

struct ErrorReason {
  bool isOk = true;
  std::string reason;
  static ErrorReason Ok() { return {true, ""}; }
  static ErrorReason Fail(std::string why) { return {false, std::move(why)}; }
};

class Debugger {
 public:
  static constexpr const char* AssertPrefix = "[ASSERT]_";

  static void Log(LogLevel level, const std::string& message);
  static void Log(const std::string& message) { Log(LogLevel::Verbose, message); }
  static void Verbose(const std::string& message) { Log(LogLevel::Verbose, message); }
  static void Debug(const std::string& message) { Log(LogLevel::Debug, message); }
  static void Info(const std::string& message) { Log(LogLevel::Info, message); }
  static void Warning(const std::string& message) { Log(LogLevel::Warning, message); }
  static void LogWarning(const std::string& message) { Log(LogLevel::Warning, message); }
  static void Error(const std::string& message) { Log(LogLevel::Error, message); }
  static void LogError(const std::string& message) { Log(LogLevel::Error, message); }
  static void Assert(bool condition, const std::string& message);
  static void AssertInspector(const engine::Component*) {}
  static void LogWithCategory(const std::string& category, LogLevel level, const std::string& message);
  static bool IsAllowedCategory(const std::string& category);

  static LogLevel CurrentLogLevel();
  static void SetCurrentLogLevel(LogLevel level);
  static bool EnableLocalLog();
  static void SetEnableLocalLog(bool value);
  // Installs the gate of the remote-log hook and runs Initialize.
  static void SetDebuggerInitializer(std::shared_ptr<IDebuggerInitializer> initializer);
  static int mainThreadId();
  static void SetStackTraceLogType(LogLevel level, int kind);

  // Remote-log hook; handlers run on the thread that logged.
  static foundation::Event<LogLevel, std::string>& OnSendAllowedLog();

  // Load phase "before the splash screen": the calling thread becomes the main thread.
  static void OnRuntimeMethodLoad();

  static std::string GetLogPrefix();
  static std::string BuildStackTrace(int skipLine);

 private:
  static void Initialize();
  static void InitializeLogLevel();
  static void InvokeSendAllowedLog(LogLevel level, const std::string& text);
  static void LogAssert(const std::string& text);
};

}  // namespace ZarnPlatform::Diagnostics

namespace Ombrix::Diagnostics {

// Short facade: Log is Verbose, so common lines reach the engine log only with local logging on.
class Debugger {
  using Impl = ZarnPlatform::Diagnostics::Debugger;

 public:
  static bool EnableLocalLog() { return Impl::EnableLocalLog(); }
  static void SetEnableLocalLog(bool v) { Impl::SetEnableLocalLog(v); }
  static void Log(const std::string& m) { Impl::Verbose(m); }
  static void Verbose(const std::string& m) { Impl::Verbose(m); }
  static void Info(const std::string& m) { Impl::Info(m); }
  static void Warning(const std::string& m) { Impl::Warning(m); }
  static void LogWarning(const std::string& m) { Impl::Warning(m); }
  static void Error(const std::string& m) { Impl::Error(m); }
  static void LogError(const std::string& m) { Impl::Error(m); }
  static void Assert(bool condition, const std::string& m) { Impl::Assert(condition, m); }
  static void AssertInspector(const engine::Component* c) { Impl::AssertInspector(c); }
};

}  // namespace Ombrix::Diagnostics
