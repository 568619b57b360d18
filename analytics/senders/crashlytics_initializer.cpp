/*
 * Connects the game's log and its unhandled exceptions to the crash service. Assertions and plain
 * exceptions become non-fatal reports, while other allowed log lines are passed on as log text.
 * Every call to the service goes through FirebaseInitializer, so the hooks can be installed before
 * the cloud SDK is ready.
 */
#include "analytics/senders/crashlytics_initializer.h"

#include <typeinfo>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/unhandled_exception.h"
#include "engine/core/world.h"
#include "foundation/network/firebase_initializer.h"
#include "foundation/startup/profile.h"
#include "sdk/cloud/cloud_services.h"

using sdk::cloud::Crashlytics;
using ZarnPlatform::FirebaseInitializer;
using ZarnPlatform::Diagnostics::LogLevel;

namespace {

// The message is copied into the closure, which may run after the caller's string is gone.
void ReportNonFatal(const std::string& message) {
  FirebaseInitializer::InvokeWithInitSafety([message] { Crashlytics::LogException(message); });
}

}  // namespace

void CrashlyticsInitializer::InitCrashlytics() {
  if (engine::Application::isEditor()) return;
  // Lines logged on other threads reach the crash service on the world's own thread.
  engine::World* world = &engine::World::Current();
  ZarnPlatform::Diagnostics::Debugger::OnSendAllowedLog().Add(
      {nullptr, "CrashlyticsInitializer.OnSendAllowedLog"},
      [world](LogLevel level, const std::string& message) {
        if (engine::World::CurrentOrNull() == world)
          OnSendAllowedLog(level, message);
        else
          world->Post([level, message] { OnSendAllowedLog(level, message); });
      });
  engine::UnhandledException::Add(&OnUnresolvedExceptionHandler);
  // The profile values are read when the closure runs, not when it is handed over.
  FirebaseInitializer::InvokeWithInitSafety([] {
    Crashlytics::SetUserId(Ombrix::Profile::VID());
    Crashlytics::SetCustomKey("it", Ombrix::Profile::InstallTimeStr());
    Crashlytics::SetCustomKey("iv", Ombrix::Profile::InstallVersion() + Ombrix::Profile::InstallPrefix());
  });
}

void CrashlyticsInitializer::OnSendAllowedLog(LogLevel level, const std::string& message) {
  if (level == LogLevel::Assert) {
    ReportNonFatal(message);
    // Returns here so that an assertion is reported once and not also added as a log line.
    return;
  }
  FirebaseInitializer::InvokeWithInitSafety([message] { Crashlytics::Log(message); });
}

void CrashlyticsInitializer::OnUnresolvedExceptionHandler(std::exception_ptr error) {
  try {
    // Rethrowing is the way to look inside an exception_ptr. The pointer must hold an exception,
    // as rethrowing a null one is undefined.
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    // Only an object of exactly the base type is reported, not one of a derived type.
    if (typeid(e) == typeid(std::exception)) ReportNonFatal(e.what());
  } catch (...) {
    // Reached by thrown objects not derived from std::exception, which offer no what() to report.
    engine::Log::Info("CrashlyticsInitializer.OnUnresolvedExceptionHandler:: Failed to resolve exception");
  }
}
