#include "engine/core/log.h"

#include <exception>

#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/core/unhandled_exception.h"

namespace engine {
namespace {

struct LogState {
  std::mutex mutex;
  // Sinks run one at a time: the SDK stand-ins log from their own threads. Recursive, as a
  // sink may log.
  std::recursive_mutex sinkMutex;
  std::map<int, Log::Callback> callbacks;
  int nextKey = 1;
  Log::Sink sink;
  std::function<std::string()> stackProvider;
  int stackKinds[5] = {1, 1, 1, 1, 1};
};

LogState& State() {
  static LogState state;
  return state;
}

void DefaultSink(LogType type, const std::string& text) {
  // Log lines of every kind go to stderr: stdout is kept for a program's machine output.
  (void)type;
  std::fprintf(stderr, "%s\n", text.c_str());
  std::fflush(stderr);
}

}  // namespace

void Log::Write(LogType type, std::string_view text) {
  auto& s = State();
  std::string line(text);
  Sink sink;
  std::vector<Callback> callbacks;
  std::function<std::string()> provider;
  {
    std::lock_guard lock(s.mutex);
    sink = s.sink;
    provider = s.stackProvider;
    callbacks.reserve(s.callbacks.size());
    for (auto& [key, cb] : s.callbacks) callbacks.push_back(cb);
  }
  {
    std::lock_guard lock(s.sinkMutex);
    if (sink) sink(type, line); else DefaultSink(type, line);
  }
  if (!callbacks.empty()) {
    const std::string stack = provider ? provider() : std::string();
    for (auto& cb : callbacks) cb(line, stack, type);
  }
  // The engine writes the exceptions it catches (forgotten tasks, components, routines) inside
  // their handler: they go on to the unhandled-exception handlers.
  if (type == LogType::Exception)
    if (auto error = std::current_exception()) UnhandledException::Raise(error);
}

int Log::AddCallback(Callback cb) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  const int key = s.nextKey++;
  s.callbacks.emplace(key, std::move(cb));
  return key;
}

void Log::RemoveCallback(int key) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.callbacks.erase(key);
}

void Log::SetSink(Sink sink) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.sink = std::move(sink);
}

void Log::SetStackTraceProvider(std::function<std::string()> provider) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.stackProvider = std::move(provider);
}

std::string Log::StackTrace() {
  std::function<std::string()> provider;
  {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    provider = s.stackProvider;
  }
  return provider ? provider() : std::string();
}

void Log::SetStackTraceLogType(LogType type, int kind) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.stackKinds[static_cast<int>(type) % 5] = kind;
}

int Log::StackTraceLogType(LogType type) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  return s.stackKinds[static_cast<int>(type) % 5];
}

}  // namespace engine
