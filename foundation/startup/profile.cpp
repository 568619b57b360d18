#include "foundation/startup/profile.h"

#include "engine/core/application.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs_store.h"

namespace Ombrix {

namespace {

struct ProfileState {
  int userLv = 1024;
  float sessionStartTime = 0;
  float extraDailySessionTime = 0;
  std::string prefix;
};

ProfileState& S() { return engine::World::Current().Service<ProfileState>(); }

}  // namespace

int Profile::UserLv() { return S().userLv; }

void Profile::SetPrefix(const std::string& prefix) { S().prefix = prefix; }

std::string Profile::Prefix() { return S().prefix; }

engine::Task<> Profile::Init(engine::Progress progress) {
  auto& s = S();
  s.userLv = engine::PlayerPrefs::GetInt("Profile.userLv", s.userLv);
  engine::PlayerPrefs::SetString("CurrentVersion", engine::Application::version());
  const float now = engine::World::Current().clock().time();
  s.sessionStartTime = now;
  s.extraDailySessionTime = now;
  if (progress) progress(1);
  co_return;
}

}  // namespace Ombrix
