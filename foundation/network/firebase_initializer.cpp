#include "foundation/network/firebase_initializer.h"

#include "engine/core/world.h"

namespace ZarnPlatform {

namespace {
struct Statics {
  foundation::Event<const void*, const std::string&> onTokenReceived;
  foundation::Event<const void*, const FirebaseMessageArgs&> onMessageReceived;
};
Statics& S() { return engine::World::Current().Service<Statics>(); }
}  // namespace

foundation::Event<const void*, const std::string&>& FirebaseInitializer::OnTokenReceived() { return S().onTokenReceived; }
foundation::Event<const void*, const FirebaseMessageArgs&>& FirebaseInitializer::OnMessageReceived() {
  return S().onMessageReceived;
}

}  // namespace ZarnPlatform
