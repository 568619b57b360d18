/*
 * Answers sign-ins and reports one frame late from scripted lists. Next picks the outcome at the
 * moment of the call, and Answer carries it to the callback on the following frame. Score and
 * progress reports draw on one shared list and index.
 */
#include "sdk/social/social_platform.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/core/world.h"
#include "engine/task/task.h"

namespace sdk::social {

namespace {

// The index is clamped to the last entry, so {true, false} gives true, false, false. An empty list
// gives true and leaves next where it was.
bool Next(const std::vector<bool>& answers, size_t& next) {
  if (answers.empty()) return true;
  const bool a = answers[std::min(next, answers.size() - 1)];
  ++next;
  return a;
}

// Parameters are taken by value because the coroutine outlives the call that started it. before
// runs first, so the callback already sees the new state.
engine::Task<> Answer(std::function<void(bool)> callback, bool value, std::function<void()> before) {
  auto frame = engine::NextFrame();
  co_await frame;
  if (before) before();
  if (callback) callback(value);
}

// Shortest text that reads back as the same double.
std::string Number(double v) {
  char buf[32];
  for (int precision = 1; precision <= 17; ++precision) {
    std::snprintf(buf, sizeof buf, "%.*g", precision, v);
    // 100 stops at one digit as "1e+02", while 33.5 needs three; seventeen digits are enough for a
    // finite double.
    if (std::strtod(buf, nullptr) == v) break;
  }
  return buf;
}

}  // namespace

SocialPlatform& SocialPlatform::Current() { return engine::World::Current().Service<SocialPlatform>(); }

void SocialPlatform::Authenticate(std::function<void(bool)> callback) {
  if (onCall) onCall("authenticate", {});
  const bool ok = Next(signAnswers, nextSign);
  Answer(std::move(callback), ok, [ok] { Current().authenticated = ok; }).Forget();
}

void SocialPlatform::ReportScore(int64_t score, const std::string& board, std::function<void(bool)> callback) {
  if (onCall) onCall("reportScore", {std::to_string(score), board});
  // A report of a signed-out player never reaches the service.
  const bool ok = Next(reportAnswers, nextReport) && authenticated;
  Answer(std::move(callback), ok, nullptr).Forget();
}

void SocialPlatform::ReportProgress(const std::string& achievement, double progress, std::function<void(bool)> callback) {
  if (onCall) onCall("reportProgress", {achievement, Number(progress)});
  // Next stands first in the condition, so a signed-out report still uses up an answer.
  const bool ok = Next(reportAnswers, nextReport) && authenticated;
  Answer(std::move(callback), ok, nullptr).Forget();
}

void SocialPlatform::ShowAchievementsUI() {
  if (onCall) onCall("showAchievements", {});
  ++achievementScreens;
}

void SocialPlatform::ShowLeaderboardUI() {
  if (onCall) onCall("showLeaderboard", {});
  ++leaderboardScreens;
}

}  // namespace sdk::social
