/*
 * Forwards each native call to one implementation object held by the current world, AndroidExt
 * unless SetImpl replaces it. Calls for the store page, alerts, memory and version code go through
 * a guard that logs an exception and returns a fallback. The others are passed straight on, and
 * the country code is cached on the way.
 */
#include "foundation/runtime/native_interface.h"

#include <exception>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "foundation/runtime/android_ext.h"
#include "foundation/startup/platform.h"

namespace {

struct NativeInterfaceState {
  std::shared_ptr<NativeInterfaceBase> impl = std::make_shared<AndroidExt>();
  std::string currentLocaleID;
};

NativeInterfaceState& S() { return engine::World::Current().Service<NativeInterfaceState>(); }

// Runs the call and returns its result, or logs the std::exception under the operation's name and
// returns the fallback. R is deduced from the fallback, so calls without a result return a dummy
// 0.
template <class R, class F>
R Guarded(const char* operation, R fallback, F&& call) {
  try {
    return call();
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("NativeInterface.") + operation + " failed: " + e.what());
    return fallback;
  }
}

}  // namespace

std::string NativeInterfaceBase::GetBundleVersion() { return engine::Application::version(); }
std::string NativeInterfaceBase::GetBundleIdentifier() { return engine::Application::identifier(); }

void NativeInterfaceBase::SystemAlert(const std::string& title, const std::string&, const std::string&,
                                      const std::string&, std::function<void(bool)>) {
  engine::Log::Info("SystemAlert " + title + " Fail : Not Impl.");
}

NativeInterfaceBase& NativeInterface::impl() { return *S().impl; }

void NativeInterface::SetImpl(std::shared_ptr<NativeInterfaceBase> impl) {
  // Null installs the base class, so the pointer is never null and callers need no check.
  S().impl = impl ? std::move(impl) : std::make_shared<NativeInterfaceBase>();
  // The cached country came from the previous implementation.
  S().currentLocaleID.clear();
}

bool NativeInterface::IsMusicPlaying() { return S().impl->IsMusicPlaying(); }

std::string NativeInterface::GetCurrentLocaleID() {
  auto& s = S();
  // An empty answer is not kept as final: after a failed lookup the next call asks the
  // implementation again.
  if (s.currentLocaleID.empty()) s.currentLocaleID = s.impl->GetCurrentLocaleID();
  return s.currentLocaleID;
}

std::string NativeInterface::GetBundleVersion() { return S().impl->GetBundleVersion(); }

int NativeInterface::GetBundleVersionCode() {
  return Guarded("GetBundleVersionCode", 0, [] { return S().impl->GetBundleVersionCode(); });
}

std::string NativeInterface::GetBundleIdentifier() { return S().impl->GetBundleIdentifier(); }
std::string NativeInterface::VendorIdentifier() { return S().impl->VendorIdentifier(); }

void NativeInterface::OpenStore(const std::string& appid) {
  Guarded("OpenStore", 0, [&] {
    S().impl->OpenStore(appid);
    return 0;
  });
}

void NativeInterface::SystemAlert(const std::string& title, const std::string& message,
                                  const std::string& positiveButton, const std::string& negativeButton,
                                  std::function<void(bool)> callback) {
  // Set before the guarded call, so the recover point is in place even if the alert fails to open.
  Ombrix::Platform::SetRecoverPoint("alert");
  Guarded("SystemAlert", 0, [&] {
    // Moving out of the captured callback is fine because Guarded runs the lambda once.
    S().impl->SystemAlert(title, message, positiveButton, negativeButton, std::move(callback));
    return 0;
  });
}

// AndroidExt clears its pending alert and rethrows when the dialog cannot open; the guard ends
// that exception here, and the callback is not run.
void NativeInterface::ShowAlert(const std::string& title, const std::string& message,
                                const std::string& positiveButton, std::function<void(bool)> callback) {
  Ombrix::Platform::SetRecoverPoint("showalert");
  Guarded("ShowAlert", 0, [&] {
    S().impl->ShowAlert(title, message, positiveButton, std::move(callback));
    return 0;
  });
}

// A failed call gives 0, the same as the base implementation.
float NativeInterface::GetUsedMemoryByMegabytes() {
  return Guarded("GetUsedMemoryByMegabytes", 0.0f, [] { return S().impl->GetUsedMemoryByMegabytes(); });
}
