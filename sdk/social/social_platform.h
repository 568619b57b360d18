#pragma once
// Stand-in of the engine's social-platform interface: the local player's sign-in, score and
// achievement-progress reports, and the platform's own achievement and leaderboard screens.
// Sign-ins and reports answer on the next frame as scripted, in call order, the last answer
// repeating (default: true). Per world, observable through onCall.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace sdk::social {

struct AchievementDescription {
  std::string id, title, achievedDescription, unachievedDescription, image;
  bool hidden = false;
  int points = 0;
};

struct Leaderboard {
  std::string id, title;
};

struct SocialPlatform {
  std::vector<bool> signAnswers, reportAnswers;
  size_t nextSign = 0, nextReport = 0;
  std::function<void(const std::string&, const std::vector<std::string>&)> onCall;
  bool authenticated = false;
  int achievementScreens = 0, leaderboardScreens = 0;

  void Authenticate(std::function<void(bool)> callback);
  void ReportScore(int64_t score, const std::string& board, std::function<void(bool)> callback);
  void ReportProgress(const std::string& achievement, double progress, std::function<void(bool)> callback);
  void ShowAchievementsUI();
  void ShowLeaderboardUI();

  static SocialPlatform& Current();
};

}  // namespace sdk::social
