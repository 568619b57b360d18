#pragma once
// The deletion and cheat-pad tokens of `consent run`, reached as a player reaches them: typed
// text into the top window's input, and the tester pad's consent and deletion lists (the pad
// opened by a held right button, the tab and the list row tapped).
//   type:TEXT       taps the top window's "inputField", then one character a frame
//   window:N        the consent tab's window list, row N (0..4)
//   lang:NAME       the consent tab's language list, the row of that engine language name
//   dlang:NAME      the deletion tab's language list, likewise
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace tools::consent {

// Frames until nothing is pending, as the tool runs them between steps.
using Settle = std::function<void()>;

std::string TypeText(const std::string& text, const Settle& settle);
// The list "windowList" or "languageList" of the tab saved under `key`, row `row` (the row's
// option text); an error naming what the pad lacks, else "".
std::string ChooseInCheatList(const std::string& key, const std::string& list, const std::string& row, const Settle& settle);
// The pad's tabs: [{"title", "key", "on"}], empty while the pad does not exist.
nlohmann::ordered_json Tabs();

}  // namespace tools::consent
