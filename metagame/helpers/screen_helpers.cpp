/*
 * Holds the screens' shared helpers. The action queue is guarded by a mutex and drained by Update,
 * and the safe-area offset is worked out in pixels, turned into world units and applied once.
 */
#include "metagame/helpers/screen_helpers.h"

#include <cmath>

#include "economy/ads/ad_manager.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "foundation/network/firebase_initializer.h"
#include "presentation/services/omb_sound.h"
#include "presentation/services/omb_sound_helper.h"

bool MultiPlatformUtility::IsDataSyncSupported() {
  return ZarnPlatform::FirebaseInitializer::Type() == ZarnPlatform::FirebaseType::Implemented;
}

void SoundHelper::Play(const std::string& clip, float volume) {
  if (OmbSoundHelper::EnableSFX()) ZarnModule::OmbSound::OmbSound::Instance().Play(clip, volume, false, 1);
}

void MainThreadKeeper::AddQueue(std::function<void()> action) {
  auto& q = Q();
  std::lock_guard<std::mutex> guard(q.lock);
  q.actions.push_back(std::move(action));
}

void MainThreadKeeper::Update() {
  auto& q = Q();
  size_t count;
  {
    std::lock_guard<std::mutex> guard(q.lock);
    count = q.actions.size();
  }
  // Actions added while these run wait for the next frame.
  for (size_t i = 0; i < count; ++i) {
    // The lock covers only the removal. An action may call AddQueue itself, which would deadlock
    // if the mutex were still held.
    std::function<void()> action;
    {
      std::lock_guard<std::mutex> guard(q.lock);
      action = std::move(q.actions.front());
      q.actions.pop_front();
    }
    if (action) action();
  }
}

void SafeAreaController::Update() {
  if (waitAdmanager || !AdManager::Instance()) return;
  waitAdmanager = true;
  const float h = static_cast<float>(engine::Screen::height()), w = static_cast<float>(engine::Screen::width());
  const engine::Rect safe = engine::Screen::safeArea();
  float d = 0;
  if (poses == POSES::TOP) d = h - (safe.y + safe.height);
  else if (AdManager::Instance()->GetBannerHeightInPixel() > 0) d = -safe.y;
  const engine::Camera* cam = engine::Camera::main();
  // Pixels to world units: 100 pixels on a 2000-pixel screen with orthographic size 5 give 0.5.
  // Without a main camera, 5 is assumed.
  d = d * 2 * (cam ? cam->orthographicSize : 5) / h;
  if (static_cast<int>(h / w) >= 2 && shouldLower) d += 1;
  // A top offset is positive and moves the object down; a bottom one is negative and moves it up.
  transform().localPosition.y -= d;
  (poses == POSES::TOP ? poseCacheTop() : poseCacheBottom()) = std::abs(d);
}
