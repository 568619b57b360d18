/*
 * Counts each update query and answers it from the per-world script, after a delay or on the next
 * frame.
 */
#include "sdk/android/app_update_manager.h"

#include "engine/core/world.h"

namespace sdk::android {

std::string AppUpdateInfo::ToString() const {
  return "AppUpdateInfo{availableVersionCode=" + std::to_string(availableVersionCode) + "}";
}

AppUpdateManager& AppUpdateManager::Current() { return engine::World::Current().Service<AppUpdateManager>(); }

engine::Task<AppUpdateInfo> AppUpdateManager::GetAppUpdateInfo() {
  ++requests;
  // The script is passed as arguments, so the coroutine keeps its own copies and later script
  // changes do not alter a pending answer.
  return [](std::optional<int> code, int error, double after) -> engine::Task<AppUpdateInfo> {
    if (after > 0) co_await engine::Delay(after);
    else co_await engine::NextFrame();
    if (!code) throw AppUpdateError(error);
    co_return AppUpdateInfo{*code};
  }(availableVersionCode, errorCode, answerAfterSeconds);
}

}  // namespace sdk::android
