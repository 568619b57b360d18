#pragma once
// The social platform module: the device's game-service platform through the engine's
// social-platform interface (local player sign-in, achievements and leaderboards of the asset
// "SocialPlatformScriptable", the platform's own screens). It signs in at start only while
// "AutoSocialAuth" is 1, which only a successful sign-in writes.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/startup/module.h"
#include "sdk/social/social_platform.h"

namespace SocialPlatformContext {

enum class PlatformID : int { PreferenceStore = 0, AppleGameCenter = 1, Facebook = 2, GooglePlayGames = 3, Mock = 4 };

struct SeAchievementDescription {
  std::string id, title, unAchievedDesc, achievedDesc;
  bool hidden = false;
  int points = 0;
  std::string icon, googleKey;
};

struct SeLeaderboard {
  std::string id, icon, title, scoreSuffix_single, scoreSuffix_plural, googleKey;
};

}  // namespace SocialPlatformContext

struct SocialPlatformScriptable {
  static constexpr const char* ResourceName = "SocialPlatformScriptable";
  SocialPlatformContext::PlatformID platform = SocialPlatformContext::PlatformID::PreferenceStore;
  bool GpgsEnableSavedGames = false;
  bool GpgsRequireGooglePlus = false;
  std::vector<SocialPlatformContext::SeAchievementDescription> achievements;
  std::vector<SocialPlatformContext::SeLeaderboard> leaderboards;
  // None when the text is not such an asset.
  static std::optional<SocialPlatformScriptable> FromJson(const std::string& text);
};

class ISocialThirdPartyHelper {
 public:
  virtual ~ISocialThirdPartyHelper() = default;
  virtual void Activate() = 0;
  virtual void SendPlayerStatData() = 0;
  virtual void UnAuthenticate() = 0;
};

class SocialThirdPartyMockHelper : public ISocialThirdPartyHelper {
 public:
  void Activate() override {}
  void SendPlayerStatData() override {}
  void UnAuthenticate() override {}
};

class SocialPlatformInstance : public ZarnPlatform::Core::IModuleContext {
 public:
  static constexpr const char* AutoSocialAuthKey = "AutoSocialAuth";

  SocialPlatformInstance() = default;
  // The initialised instance; none before.
  static SocialPlatformInstance* Instance();
  static std::shared_ptr<ISocialThirdPartyHelper>& SocialThirdPartyHelper();
  static bool AutoSocialAuth();
  static void SetAutoSocialAuth(bool value);

  void Initialize() override;
  void LoadScriptable();
  void Activate();
  bool Authenticated() const;
  void Authenticate(std::function<void(bool)> callback);
  void UnAuthenticate();
  void ShowAchievementsUI();
  void ShowLeaderboardUI();

  const std::vector<sdk::social::AchievementDescription>& GetAchievementDescription();
  const sdk::social::AchievementDescription* GetAchievementDescription(const std::string& id);
  const std::vector<sdk::social::Leaderboard>& GetLeaderboards();
  const sdk::social::Leaderboard* GetBoardByID(const std::string& lbid);
  int GetBoardIndexByID(const std::string& lbid);
  const sdk::social::Leaderboard* GetBoardByIndex(int index);
  std::optional<std::string> ToGooglePlayGamesKey(const std::string& ID) const;
  std::optional<std::string> ToGooglePlayGamesID(const std::string& key) const;
  std::optional<std::string> GetSocialKey(const std::string& key) const { return ToGooglePlayGamesKey(key); }

  // The loaded asset; none when it is missing.
  std::optional<SocialPlatformScriptable> scriptable;

 private:
  std::optional<std::vector<sdk::social::Leaderboard>> _leaderboards;
  std::optional<std::vector<sdk::social::AchievementDescription>> _achievements;
};

// Score and achievement reports; a report that the platform does not accept is kept under
// "sync_lb_" / "sync_ac_" + its id until one of that id is accepted.
class SocialInfoReporter {
 public:
  static constexpr const char* LeaderboardPrefix = "sync_lb_";
  static constexpr const char* AchievementPrefix = "sync_ac_";
  static void ReportScore(int64_t score, const std::string& key, std::function<void(bool)> callback);
  static void ReportProgress(float progress, const std::string& id, std::function<void(bool)> callback);
  static void SyncLeaderBoard();
  static void SyncAchievements();
};
