/*
 * Sends each start and stop of a clip to the world's player and then to its hooks. Nothing asks a
 * device whether a clip has ended: a source works that out from its start time, the clip's length
 * and the pitch on the unscaled clock.
 */
#include "engine/audio/audio.h"

#include <algorithm>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace engine {

namespace {
struct AudioState {
  Audio::Player player;
  std::vector<std::pair<int, Audio::Player>> hooks;
  // Keys are not reused, so an old key cannot remove a newer hook.
  int nextKey = 1;
  float listenerVolume = 1;
  bool paused = false;
  std::function<void(bool)> pauser;
  bool supportsVibration = true;
};
AudioState& S() { return World::Current().Service<AudioState>(); }
}  // namespace

void Audio::SetPlayer(Player player) { S().player = std::move(player); }

int Audio::AddHook(Player hook) {
  auto& s = S();
  s.hooks.emplace_back(s.nextKey, std::move(hook));
  return s.nextKey++;
}

void Audio::RemoveHook(int key) {
  std::erase_if(S().hooks, [key](const auto& h) { return h.first == key; });
}

void Audio::Play(const ClipRequest& request) {
  auto& s = S();
  if (s.player) s.player(request);
  // A hook may remove itself while it runs.
  const auto hooks = s.hooks;
  for (const auto& h : hooks) h.second(request);
}

bool Audio::supportsVibration() { return S().supportsVibration; }
void Audio::SetSupportsVibration(bool value) { S().supportsVibration = value; }

float AudioListener::volume() { return S().listenerVolume; }
void AudioListener::SetVolume(float v) { S().listenerVolume = v; }

bool AudioListener::pause() { return S().paused; }

void AudioListener::SetPause(bool paused) {
  auto& s = S();
  if (s.paused == paused) return;
  s.paused = paused;
  if (s.pauser) s.pauser(paused);
}

void AudioListener::SetPauser(std::function<void(bool)> pauser) {
  auto& s = S();
  s.pauser = std::move(pauser);
  // A new pauser hears the current flag at once, since SetPause passes on only changes.
  if (s.pauser) s.pauser(s.paused);
}

double AudioSource::Now() const { return world().clock().unscaledTime(); }

bool AudioSource::ClipRunning() const {
  if (!playing_ || !clip) return false;
  if (loop) return true;
  const double rate = pitch > 0 ? pitch : 1;
  return (Now() - start_) * rate < clip->length;
}

bool AudioSource::isPlaying() const { return ClipRunning() || Now() < oneShotEnd_; }

void AudioSource::Report(const AudioClip& c, ClipRequest::Kind kind, float v, bool looped) const {
  // A muted source still reports, with volume 0.
  Audio::Play({c.name, looped, pitch, mute ? 0 : v, gameObject()->name(), kind});
}

void AudioSource::Play() {
  if (ClipRunning()) Report(*clip, ClipRequest::Kind::Stop, volume, loop);
  playing_ = clip != nullptr;
  start_ = Now();
  if (clip) Report(*clip, ClipRequest::Kind::Start, volume, loop);
}

void AudioSource::Stop() {
  // Read before playing_ is cleared, or the stop would go unreported. One-shots get no stop
  // report.
  const bool running = ClipRunning();
  playing_ = false;
  oneShotEnd_ = -1;
  if (running) Report(*clip, ClipRequest::Kind::Stop, volume, loop);
}

void AudioSource::PlayOneShot(const AudioClipPtr& oneShot, float volumeScale) {
  if (!oneShot) return;
  const double rate = pitch > 0 ? pitch : 1;
  // Keeps the latest end: with one-shots ending at 5 and then 4, the source plays until 5.
  oneShotEnd_ = std::max(oneShotEnd_, Now() + oneShot->length / rate);
  Report(*oneShot, ClipRequest::Kind::Start, volume * volumeScale, false);
}

}  // namespace engine
