#pragma once
// The daily puzzle's part of the session tool: its state keys, its steps and the screenshot.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace engine {
class World;
}

namespace tools::session_daily {

// "daily": the daily puzzle screen's report while it is the scene shown, else null.
nlohmann::json DailyState();
// "dailyButtons": the hub's daily-puzzle and time-attack buttons while the hub's main content is
// shown, else null.
nlohmann::json DailyButtons(bool atHubMain);
// Runs "day N" or "solve" (true when the words are one of them); `ignored` when the cell is not
// shown or the play scene is not. A bad number sets `why` and answers true with ok = false.
bool RunStep(const std::vector<std::string>& words, bool& ok, bool& ignored, std::string& why);
// The last frame through the offscreen renderer at the screen's size.
bool SaveScreenshot(engine::World& world, const std::string& path, std::string& error);

}  // namespace tools::session_daily
