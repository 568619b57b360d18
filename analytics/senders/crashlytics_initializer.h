#pragma once
// Passes the logger's remote-log lines, assertions and unhandled exceptions of the exact base
// exception type to the cloud SDK's crash reports, and names the user and the install there.
// Reports wait for the SDK's start-up check and are dropped when it failed.
#include <exception>
#include <string>

#include "foundation/runtime/debugger.h"

class CrashlyticsInitializer {
 public:
  // Load phase before the first scene; nothing inside the editor.
  static void InitCrashlytics();
  static void OnSendAllowedLog(ZarnPlatform::Diagnostics::LogLevel level, const std::string& message);
  static void OnUnresolvedExceptionHandler(std::exception_ptr error);
};
