#pragma once
// Input on the consent module's top window, as a player gives it: a press and release through
// engine input at an element's centre. Shared by `consent run` and `session --consent`.
//   toggle:tos|privacy|ads|data|subscribe   the check box "<name>Toggle"
//   click:start|save|agree|close|ok|continue the button "<name>Btn"
//   link:ID                                  the middle of the first such link
//   nolink                                   a linked text's first character outside its links
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/graphics.h"

namespace tools::consent {

// Whether the token is one of the input tokens above; `why` names a malformed one.
bool IsInputToken(const std::string& token, std::string& why);
// Feeds the token's press; an error naming the element the window lacks, else "".
std::string Press(const std::string& token);
// The first active object named `name` at or below `go`, depth first; none when inactive.
engine::GameObject* Find(engine::GameObject* go, const std::string& name);
// The top window's active texts that show something, in hierarchy order.
std::vector<engine::UIText*> TopTexts();

}  // namespace tools::consent
