#include "foundation/runtime/native_interface.h"

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace {

struct NativeInterfaceState {
  std::shared_ptr<NativeInterfaceBase> impl = std::make_shared<NativeInterfaceBase>();
  std::string currentLocaleID;
};

NativeInterfaceState& S() { return engine::World::Current().Service<NativeInterfaceState>(); }

}  // namespace

void NativeInterfaceBase::SystemAlert(const std::string& title, const std::string&, const std::string&,
                                      const std::string&, std::function<void(bool)>) {
  engine::Log::Info("SystemAlert " + title + " Fail : Not Impl.");
}

NativeInterfaceBase& NativeInterface::impl() { return *S().impl; }

void NativeInterface::SetImpl(std::shared_ptr<NativeInterfaceBase> impl) {
  S().impl = impl ? std::move(impl) : std::make_shared<NativeInterfaceBase>();
  S().currentLocaleID.clear();
}

std::string NativeInterface::GetCurrentLocaleID() {
  auto& s = S();
  if (s.currentLocaleID.empty()) s.currentLocaleID = s.impl->GetCurrentLocaleID();
  return s.currentLocaleID;
}

void NativeInterface::SystemAlert(const std::string& title, const std::string& message,
                                  const std::string& positiveButton, const std::string& negativeButton,
                                  std::function<void(bool)> callback) {
  S().impl->SystemAlert(title, message, positiveButton, negativeButton, std::move(callback));
}
