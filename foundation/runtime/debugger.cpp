/*
 * Filters log lines by level, passes them to a writer and offers them to a remote-log hook behind
 * a gate. Each world owns a logger, and threads without a world borrow the one last initialised.
 * Written lines reach the hook through a callback on the engine log, while lines below the level
 * are sent to it directly. Installing the gate also runs the initialisation that registers that
 * callback, so nothing reaches the hook before then.
 */
#include "foundation/runtime/debugger.h"

#include <atomic>
#include <memory>
#include <mutex>

#include "engine/core/threads.h"
#include "engine/core/world.h"
#include "foundation/util/format.h"

namespace ZarnPlatform::Diagnostics {

namespace {

// The logger of one world. Any thread may log; a thread with no current world logs through the
// logger of the world that was last initialised (its level, writer and remote-log hook), or
// with the defaults below while there is none.
struct State {
  std::atomic<bool> enableLocalLog{false};
  // Atomic because logging threads read it without taking the mutex. It stays at Verbose until
  // InitializeLogLevel or a setter changes it.
  std::atomic<int> currentLevel{static_cast<int>(LogLevel::Verbose)};
  std::atomic<int> mainThreadId{0};
  std::mutex mutex;  // guards the pointers below
  std::shared_ptr<IDebuggerInitializer> initializer;
  std::shared_ptr<IDebuggerWriter> writer = std::make_shared<EngineDebuggerWriter>();
  std::optional<std::set<std::string>> allowedCategories;
  // Zero means that no callback is registered.
  int engineCallbackKey = 0;
  foundation::Event<LogLevel, std::string> onSendAllowedLog;

  ~State() {
    if (engineCallbackKey) engine::Log::RemoveCallback(engineCallbackKey);
  }
};

// The world's service holds its logger shared, so that a thread outside every world may keep
// it alive for the line it is writing.
struct Holder {
  std::shared_ptr<State> state = std::make_shared<State>();
};

// The logger of the threads that belong to no world.
struct Orphans {
  std::mutex mutex;
  // Weak, so that this process-wide entry does not keep a destroyed world's logger alive.
  std::weak_ptr<State> owner;
};

Orphans& OrphanLogger() {
  static Orphans orphans;
  return orphans;
}

// For callers that need a current world; code that may run on any thread uses Peek instead.
State& S() { return *engine::World::Current().Service<Holder>().state; }

std::shared_ptr<State> OrphanOwner() {
  auto& o = OrphanLogger();
  std::lock_guard lock(o.mutex);
  return o.owner.lock();
}

// The current world's logger, else the orphan threads' one; none when neither exists.
std::shared_ptr<State> Peek() {
  if (auto* w = engine::World::CurrentOrNull()) return w->Service<Holder>().state;
  return OrphanOwner();
}

int CurrentLevelOrDefault() {
  auto s = Peek();
  return s ? s->currentLevel.load() : static_cast<int>(LogLevel::Verbose);
}

std::shared_ptr<IDebuggerWriter> Writer() {
  auto s = Peek();
  if (!s) return std::make_shared<EngineDebuggerWriter>();
  std::lock_guard lock(s->mutex);
  return s->writer;
}

}  // namespace

const char* ToString(LogLevel level) {
  switch (level) {
    case LogLevel::Verbose:
      return "Verbose";
    case LogLevel::Debug:
      return "Debug";
    case LogLevel::Info:
      return "Info";
    case LogLevel::Warning:
      return "Warning";
    case LogLevel::Error:
      return "Error";
    case LogLevel::Assert:
      return "Assert";
    case LogLevel::Silent:
      return "Silent";
  }
  return "Verbose";
}

void EngineDebuggerWriter::Log(LogLevel level, const std::string& message) {
  switch (level) {
    case LogLevel::Warning:
      engine::Log::Warning(message);
      break;
    case LogLevel::Error:
    case LogLevel::Assert:
      engine::Log::Error(message);
      break;
    default:
      engine::Log::Info(message);
      break;
  }
}

void EngineDebuggerWriter::SetStackTraceLogType(LogLevel level, int kind) {
  engine::Log::SetStackTraceLogType(LogLevelMethods::ToLogType(level), kind);
}

// The mapping loses detail: Exception becomes Assert, and a Debug line that was written as a plain
// log comes back as Info.
LogLevel LogLevelMethods::FromLogType(engine::LogType type) {
  switch (type) {
    case engine::LogType::Error:
      return LogLevel::Error;
    case engine::LogType::Assert:
      return LogLevel::Assert;
    case engine::LogType::Warning:
      return LogLevel::Warning;
    case engine::LogType::Log:
      return LogLevel::Info;
    case engine::LogType::Exception:
      return LogLevel::Assert;
  }
  return LogLevel::Verbose;
}

engine::LogType LogLevelMethods::ToLogType(LogLevel level) {
  switch (level) {
    case LogLevel::Warning:
      return engine::LogType::Warning;
    case LogLevel::Error:
      return engine::LogType::Error;
    case LogLevel::Assert:
      return engine::LogType::Assert;
    default:
      return engine::LogType::Log;
  }
}

// On the main thread at frame 120 the prefix is "M|120|"; on a thread with id 7 it is "T7|". The
// frame is 0 when the thread has no world.
std::string Debugger::GetLogPrefix() {
  const int id = engine::ManagedThreadId();
  if (id == mainThreadId()) {
    auto* w = engine::World::CurrentOrNull();
    return foundation::Format("M|{0}|", w ? w->clock().frameCount() : 0);
  }
  return foundation::Format("T{0}|", id);
}

void Debugger::Log(LogLevel level, const std::string& message) {
  const std::string line = GetLogPrefix() + message;
  // With the level at Info (2), a Debug line (1) goes only to the hook, while a Warning (3) is
  // written and reaches the hook through the engine callback.
  if (static_cast<int>(level) < CurrentLevelOrDefault()) {
    InvokeSendAllowedLog(level, line);
    return;
  }
  Writer()->Log(level, line);
}

// Logs and carries on; it does not stop the program. A failed check with "bad id" gives
// "[ASSERT]_bad_id", followed on the next line by the stack trace without its first two lines.
void Debugger::Assert(bool condition, const std::string& message) {
  if (condition) return;
  std::string m = message;
  for (char& c : m)
    if (c == ' ') c = '_';
  LogAssert(AssertPrefix + m + "\n" + BuildStackTrace(2));
}

// Drops one leading line per step but keeps the last one: skipping 2 of "a\nb\nc" leaves "c", and
// skipping 2 of "a" leaves "a".
std::string Debugger::BuildStackTrace(int skipLine) {
  std::string text = engine::Log::StackTrace();
  for (int i = 0; i < skipLine; ++i) {
    const size_t nl = text.find('\n');
    if (nl != std::string::npos) text = text.substr(nl + 1);
  }
  return text;
}

void Debugger::LogAssert(const std::string& text) {
  // Silent (6) is above Assert (5), so at that level the line is not written, though the hook is
  // still called.
  if (CurrentLevelOrDefault() <= static_cast<int>(LogLevel::Assert)) Writer()->Log(LogLevel::Assert, text);
  InvokeSendAllowedLog(LogLevel::Assert, text);
}

// Unlike Log, a line below the level is dropped here and does not reach the hook.
void Debugger::LogWithCategory(const std::string& category, LogLevel level, const std::string& message) {
  if (static_cast<int>(level) >= CurrentLevelOrDefault() && IsAllowedCategory(category)) Log(level, message);
}

bool Debugger::IsAllowedCategory(const std::string& category) {
  auto s = Peek();
  if (!s) return false;
  std::lock_guard lock(s->mutex);
  return s->allowedCategories && s->allowedCategories->count(category);
}

LogLevel Debugger::CurrentLogLevel() { return static_cast<LogLevel>(CurrentLevelOrDefault()); }
void Debugger::SetCurrentLogLevel(LogLevel level) { S().currentLevel = static_cast<int>(level); }
bool Debugger::EnableLocalLog() {
  auto s = Peek();
  return s && s->enableLocalLog.load();
}

// Resets the level as well, so a level set earlier with SetCurrentLogLevel is lost.
void Debugger::SetEnableLocalLog(bool value) {
  S().enableLocalLog = value;
  InitializeLogLevel();
}

// With local logging off the level is Info, so Verbose and Debug lines are not written.
void Debugger::InitializeLogLevel() {
  S().currentLevel = static_cast<int>(S().enableLocalLog ? LogLevel::Verbose : LogLevel::Info);
}

void Debugger::SetDebuggerInitializer(std::shared_ptr<IDebuggerInitializer> initializer) {
  {
    // The lock must end before Initialize, which takes the same non-recursive mutex.
    std::lock_guard lock(S().mutex);
    S().initializer = std::move(initializer);
  }
  Initialize();
}

// May run again: it replaces the engine callback, resets the level, empties the allowed categories
// and makes this logger the one for threads without a world.
void Debugger::Initialize() {
  InitializeLogLevel();
  auto& s = S();
  std::lock_guard lock(s.mutex);
  if (s.engineCallbackKey) engine::Log::RemoveCallback(s.engineCallbackKey);
  // The engine log is the process's; only lines logged inside this world reach its hook.
  // Lines of threads outside every world count as this world's too while it is their logger.
  std::shared_ptr<State> self = engine::World::Current().Service<Holder>().state;
  // The callback holds the state weakly. A shared pointer here would keep the state alive, and its
  // destructor, which removes the callback, would not run.
  s.engineCallbackKey = engine::Log::AddCallback(
      [owner = &engine::World::Current(), mine = std::weak_ptr<State>(self)](const std::string& text, const std::string&,
                                                                            engine::LogType type) {
        auto* current = engine::World::CurrentOrNull();
        if (current == owner || (!current && mine.lock() && OrphanOwner() == mine.lock()))
          InvokeSendAllowedLog(LogLevelMethods::FromLogType(type), text);
      });
  s.allowedCategories = std::set<std::string>{};
  auto& orphans = OrphanLogger();
  // Taken while the state's mutex is held. OrphanOwner releases this lock before its callers take
  // a state's mutex, so the two are not taken in the opposite order.
  std::lock_guard orphanLock(orphans.mutex);
  orphans.owner = self;
}

// Without a gate nothing is sent.
void Debugger::InvokeSendAllowedLog(LogLevel level, const std::string& text) {
  auto s = Peek();
  if (!s) return;
  std::shared_ptr<IDebuggerInitializer> gate;
  {
    std::lock_guard lock(s->mutex);
    // The gate is copied and then asked outside the lock, because its check may log and so come
    // back to this mutex.
    gate = s->initializer;
  }
  if (!gate || gate->IsDebuggerBlocked()) return;
  s->onSendAllowedLog.Invoke(level, text);
}

int Debugger::mainThreadId() {
  auto s = Peek();
  return s ? s->mainThreadId.load() : 0;
}
// Until this runs the stored id is 0, and GetLogPrefix compares the calling thread with that.
void Debugger::OnRuntimeMethodLoad() { S().mainThreadId = engine::ManagedThreadId(); }
void Debugger::SetStackTraceLogType(LogLevel level, int kind) { Writer()->SetStackTraceLogType(level, kind); }
foundation::Event<LogLevel, std::string>& Debugger::OnSendAllowedLog() { return S().onSendAllowedLog; }

}  // namespace ZarnPlatform::Diagnostics
