#pragma once
// The collection events' part of the session tool: their state keys and the objects that the
// steps "tap event TYPE", "tap banner TYPE" and "tap slot N" touch.
#include <nlohmann/json.hpp>
#include <string>

namespace engine {
class GameObject;
}  // namespace engine

namespace tools::session_events {

// The collection events' stored state: {"install", "color", "pipe"/"star"/"time": {...}}; read,
// never drawn.
nlohmann::json Collection();
// Adds "clock", "collection", "xmas", "banners", "eventRows", "eventPage", "blinkCount",
// "eventPopup" and "xmasPopup" to a state line.
void AddState(nlohmann::json& s);
// The row of that type on the hub's events page while page 2 is shown; null otherwise.
engine::GameObject* EventRow(const std::string& type);
// The hub banner of that type ("star", "time", "pipe") while it is shown; null otherwise.
engine::GameObject* Banner(const std::string& type);
// Slot n (0..4) of the shown "EventPopup"; null otherwise.
engine::GameObject* Slot(int n);

}  // namespace tools::session_events
