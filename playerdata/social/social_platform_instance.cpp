/*
 * Signs the local player in to the device's game service, serves the achievement and leaderboard
 * catalogue read from a JSON asset, and reports scores and progress. Initialize has to run first:
 * until it has published the instance and loaded the asset, the sync functions find no catalogue
 * and return. Reports share one path, which hands them to the platform when the player is signed
 * in and otherwise stores them in PlayerPrefs. The sync functions later walk the catalogue and
 * send the stored values again. The instance pointer and the helper are shared through the current
 * World, the sign-in flag through PlayerPrefs.
 */
#include "playerdata/social/social_platform_instance.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "engine/prefs/prefs_store.h"
#include "engine/resources/resources.h"
#include "foundation/runtime/debugger.h"
#include "foundation/runtime/task_manager.h"
#include "foundation/startup/platform.h"
#include "foundation/startup/platform_context.h"
#include "foundation/util/format.h"

namespace {

using Debugger = ZarnPlatform::Diagnostics::Debugger;
using PlatformID = SocialPlatformContext::PlatformID;

struct SocialPlatformState {
  SocialPlatformInstance* instance = nullptr;
  std::shared_ptr<ISocialThirdPartyHelper> thirdParty = std::make_shared<SocialThirdPartyMockHelper>();
};

SocialPlatformState& S() { return engine::World::Current().Service<SocialPlatformState>(); }

sdk::social::SocialPlatform& Social() { return sdk::social::SocialPlatform::Current(); }

// A missing key and a value that is not a string both give an empty text. The contains test comes
// first because operator[] on a const json must not be given an absent key.
std::string Text(const nlohmann::json& j, const char* key) {
  return j.contains(key) && j[key].is_string() ? j[key].get<std::string>() : std::string();
}

}  // namespace

// One achievement or leaderboard entry that is not an object rejects the whole asset, so a caller
// gets either the full catalogue or none.
std::optional<SocialPlatformScriptable> SocialPlatformScriptable::FromJson(const std::string& text) {
  try {
    const auto j = nlohmann::json::parse(text);
    if (!j.is_object()) return std::nullopt;
    SocialPlatformScriptable s;
    if (j.contains("platform") && j["platform"].is_number_integer()) s.platform = static_cast<PlatformID>(j["platform"].get<int>());
    // value() falls back only when the key is absent; a present one of the wrong type, such as
    // "true" in quotes, throws and ends in the catch below.
    s.GpgsEnableSavedGames = j.value("GpgsEnableSavedGames", false);
    s.GpgsRequireGooglePlus = j.value("GpgsRequireGooglePlus", false);
    for (auto& a : j.value("achievements", nlohmann::json::array())) {
      if (!a.is_object()) return std::nullopt;
      // Filled by position, so this order must match the fields of SeAchievementDescription; two
      // swapped texts would still compile.
      s.achievements.push_back({Text(a, "id"), Text(a, "title"), Text(a, "unAchievedDesc"), Text(a, "achievedDesc"),
                                a.value("hidden", false), a.value("points", 0), Text(a, "icon"), Text(a, "googleKey")});
    }
    for (auto& l : j.value("leaderboards", nlohmann::json::array())) {
      if (!l.is_object()) return std::nullopt;
      s.leaderboards.push_back({Text(l, "id"), Text(l, "icon"), Text(l, "title"), Text(l, "scoreSuffix_single"),
                                Text(l, "scoreSuffix_plural"), Text(l, "googleKey")});
    }
    return s;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

SocialPlatformInstance* SocialPlatformInstance::Instance() { return S().instance; }

// Returned by reference so that a platform helper can replace the mock. It may also be set to
// null, which is why the callers here test it first.
std::shared_ptr<ISocialThirdPartyHelper>& SocialPlatformInstance::SocialThirdPartyHelper() { return S().thirdParty; }

bool SocialPlatformInstance::AutoSocialAuth() { return engine::PlayerPrefs::GetInt(AutoSocialAuthKey, 0) == 1; }
void SocialPlatformInstance::SetAutoSocialAuth(bool value) { engine::PlayerPrefs::SetInt(AutoSocialAuthKey, value ? 1 : 0); }

void SocialPlatformInstance::Initialize() {
  Debugger::Log("SocialPlatformContext.Initialize");
  S().instance = this;
  LoadScriptable();
  PlatformID platform = PlatformID::Mock;
  const auto store = PlatformContext::storeType();
  if (store == PlatformContext::StoreType::AppleStore) {
    platform = PlatformID::AppleGameCenter;
  } else if (store == PlatformContext::StoreType::GoogleStore) {
    platform = PlatformID::GooglePlayGames;
  } else {
    Debugger::Verbose(foundation::Format("<color=red>{0} is not supported. SocialPlatformContext.platform set to Mock</color>",
                                         std::string(ZarnPlatform::Core::ToString(store))));
  }
  // Has to follow LoadScriptable, which replaces the whole object: the platform chosen from the
  // store overrides the one read from the asset.
  if (scriptable) scriptable->platform = platform;
  Activate();
}

void SocialPlatformInstance::LoadScriptable() {
  auto asset = engine::Resources::Load(SocialPlatformScriptable::ResourceName);
  if (asset) scriptable = SocialPlatformScriptable::FromJson(asset->text());
  if (!scriptable)
    Debugger::Assert(false,
                     "SocialPlatformScriptable리소스를 로드할 수 없습니다. Platform 가이드에 따라 생성되었는지 확인해주세요.");
}

// The helper is activated whether or not a sign-in follows. The flag defaults to 0, so a first
// start does not sign in; after a successful Authenticate the next start does, and if that attempt
// fails the flag drops to 0 and later starts stay quiet.
void SocialPlatformInstance::Activate() {
  if (auto helper = SocialThirdPartyHelper()) helper->Activate();
  if (!AutoSocialAuth()) return;
  Social().Authenticate([](bool ok) {
    Debugger::Log(std::string("SocialPlatformContext.Authenticate on Activate : ") + (ok ? "True" : "False"));
    SetAutoSocialAuth(ok);
  });
}

bool SocialPlatformInstance::Authenticated() const { return Social().authenticated; }

void SocialPlatformInstance::Authenticate(std::function<void(bool)> callback) {
  Ombrix::Platform::SetRecoverPoint("social");
  Social().Authenticate([callback](bool ok) {
    Debugger::Log(std::string("SocialPlatformContext.Authenticate : ") + (ok ? "True" : "False"));
    SetAutoSocialAuth(ok);
    if (callback) callback(ok);
    // The statistics go out one frame after the caller's callback has run, and the helper is
    // looked up only then, so one replaced in between is the one used.
    if (ok)
      ZarnPlatform::Core::TaskManager::DoNextFrame([] {
        if (auto helper = SocialThirdPartyHelper()) helper->SendPlayerStatData();
      });
  });
}

void SocialPlatformInstance::UnAuthenticate() {
  // Cleared before the helper signs out, so the next start does not sign the player in again.
  SetAutoSocialAuth(false);
  if (auto helper = SocialThirdPartyHelper()) helper->UnAuthenticate();
}

void SocialPlatformInstance::ShowAchievementsUI() {
  Ombrix::Platform::SetRecoverPoint("social");
  Social().ShowAchievementsUI();
}

void SocialPlatformInstance::ShowLeaderboardUI() {
  Ombrix::Platform::SetRecoverPoint("social");
  Social().ShowLeaderboardUI();
}

// Built at the first call and kept, even when it is empty because no asset was loaded; a later
// change of scriptable does not show. The pointers that the id lookup returns point into this list
// and belong to the instance.
const std::vector<sdk::social::AchievementDescription>& SocialPlatformInstance::GetAchievementDescription() {
  if (!_achievements) {
    _achievements.emplace();
    // The order differs from the asset's struct: here the achieved text comes before the
    // unachieved one.
    if (scriptable)
      for (auto& a : scriptable->achievements)
        _achievements->push_back({a.id, a.title, a.achievedDesc, a.unAchievedDesc, a.icon, a.hidden, a.points});
  }
  return *_achievements;
}

const sdk::social::AchievementDescription* SocialPlatformInstance::GetAchievementDescription(const std::string& id) {
  for (auto& a : GetAchievementDescription())
    if (a.id == id) return &a;
  return nullptr;
}

const std::vector<sdk::social::Leaderboard>& SocialPlatformInstance::GetLeaderboards() {
  if (!_leaderboards) {
    _leaderboards.emplace();
    if (scriptable)
      for (auto& l : scriptable->leaderboards) _leaderboards->push_back({l.id, l.title});
  }
  return *_leaderboards;
}

const sdk::social::Leaderboard* SocialPlatformInstance::GetBoardByID(const std::string& lbid) {
  for (auto& l : GetLeaderboards())
    if (l.id == lbid) return &l;
  return nullptr;
}

// An unknown id gives 0, the same answer as the first board; GetBoardByID tells the two apart by
// returning null.
int SocialPlatformInstance::GetBoardIndexByID(const std::string& lbid) {
  const auto& boards = GetLeaderboards();
  for (size_t i = 0; i < boards.size(); ++i)
    if (boards[i].id == lbid) return static_cast<int>(i);
  return 0;
}

const sdk::social::Leaderboard* SocialPlatformInstance::GetBoardByIndex(int index) {
  const auto& boards = GetLeaderboards();
  if (index < 0 || index >= static_cast<int>(boards.size())) return nullptr;
  return &boards[static_cast<size_t>(index)];
}

// Achievements are searched before leaderboards, so an id used by both resolves to the
// achievement. None means an unknown id or no asset, while a known entry without a "googleKey"
// gives an empty string.
std::optional<std::string> SocialPlatformInstance::ToGooglePlayGamesKey(const std::string& ID) const {
  if (!scriptable) return std::nullopt;
  for (auto& a : scriptable->achievements)
    if (a.id == ID) return a.googleKey;
  for (auto& l : scriptable->leaderboards)
    if (l.id == ID) return l.googleKey;
  return std::nullopt;
}

std::optional<std::string> SocialPlatformInstance::ToGooglePlayGamesID(const std::string& key) const {
  if (!scriptable) return std::nullopt;
  for (auto& a : scriptable->achievements)
    if (a.googleKey == key) return a.id;
  for (auto& l : scriptable->leaderboards)
    if (l.googleKey == key) return l.id;
  return std::nullopt;
}

namespace {

// A report's answer: false keeps the value pending (saved at once), true clears it.
std::function<void(bool)> Settle(std::string pending, float value, std::function<void(bool)> callback) {
  // Captures copies because the answer can arrive after the report call has returned. The caller's
  // callback runs last and so finds the stored value already written or removed.
  return [pending, value, callback](bool ok) {
    if (!ok) {
      engine::PlayerPrefs::SetFloat(pending, value);
      engine::PlayerPrefs::Save();
    } else if (engine::PlayerPrefs::HasKey(pending)) {
      engine::PlayerPrefs::DeleteKey(pending);
      engine::PlayerPrefs::Save();
    }
    if (callback) callback(ok);
  };
}

// Signed in, the answer decides through Settle whether the value stays stored. Signed out, send is
// not called: the value is stored at once and the callback gets false in the next frame, not
// inside this call.
void Report(const std::string& pending, float value, std::function<void(bool)> callback,
            const std::function<void(std::function<void(bool)>)>& send) {
  if (Social().authenticated) {
    send(Settle(pending, value, std::move(callback)));
    return;
  }
  engine::PlayerPrefs::SetFloat(pending, value);
  engine::PlayerPrefs::Save();
  ZarnPlatform::Core::TaskManager::DoNextFrame([callback] {
    if (callback) callback(false);
  });
}

}  // namespace

// The key should be a leaderboard id of the asset: a refused score for "best" is stored under
// "sync_lb_best", and SyncLeaderBoard looks only for names built from the asset's ids.
void SocialInfoReporter::ReportScore(int64_t score, const std::string& key, std::function<void(bool)> callback) {
  Debugger::Assert(!key.empty(), "SocialInfoReporter.ReportScore key not set");
  Report(LeaderboardPrefix + key, static_cast<float>(score), std::move(callback),
         [score, key](std::function<void(bool)> answer) { Social().ReportScore(score, key, std::move(answer)); });
}

void SocialInfoReporter::ReportProgress(float progress, const std::string& id, std::function<void(bool)> callback) {
  Debugger::Assert(!id.empty(), "SocialInfoReporter.ReportProgress id not set");
  Report(AchievementPrefix + id, progress, std::move(callback),
         [progress, id](std::function<void(bool)> answer) { Social().ReportProgress(id, progress, std::move(answer)); });
}

void SocialInfoReporter::SyncLeaderBoard() {
  Debugger::Assert(Social().authenticated, "SocialInfoReporter.SyncLeaderBoard fail : not authenticated");
  auto* instance = SocialPlatformInstance::Instance();
  if (!instance || !instance->scriptable) return;
  for (auto& board : instance->scriptable->leaderboards) {
    const std::string pending = LeaderboardPrefix + board.id;
    if (!engine::PlayerPrefs::HasKey(pending)) continue;
    const auto value = static_cast<int64_t>(std::trunc(engine::PlayerPrefs::GetFloat(pending)));
    // Nothing is deleted here: on success Settle has already removed the stored value by the time
    // this callback logs.
    ReportScore(value, board.id, [pending](bool ok) {
      Debugger::Log("LeaderBoard Report " + pending + (ok ? " Success." : " Fail."));
    });
  }
}

void SocialInfoReporter::SyncAchievements() {
  Debugger::Assert(Social().authenticated, "SocialInfoReporter.SyncAchievements fail : not authenticated");
  auto* instance = SocialPlatformInstance::Instance();
  if (!instance || !instance->scriptable) return;
  for (auto& a : instance->scriptable->achievements) {
    const std::string pending = AchievementPrefix + a.id;
    if (!engine::PlayerPrefs::HasKey(pending)) continue;
    // The fraction is cut off before sending: a stored 62.7 is reported as 62, and if that is
    // refused, 62 is what stays stored.
    const float value = std::trunc(engine::PlayerPrefs::GetFloat(pending));
    ReportProgress(value, a.id, [pending](bool ok) {
      Debugger::Log("Achievement Progress " + pending + (ok ? " Success." : " Fail."));
    });
  }
}
