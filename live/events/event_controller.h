#pragma once
// The collection-event manager: one instance on a scene object that survives scene changes.
// Least form of the three collection events: they are named, but no round is installed yet, so
// none is on.
#include <string>
#include <vector>

#include "foundation/core/singleton.h"
#include "puzzle/data/level_data.h"

class EventController : public SingletonComponent<EventController> {
 public:
  // Gives the events singleton its three collection events.
  static void InitEvents() { Names() = {"pipe", "star", "time"}; }
  static const std::vector<std::string>& Events() { return Names(); }
  static bool IsEventOn(const std::string&) { return false; }
  // A pack played against the clock: its category is "TIME".
  static bool IsPackTimeAttack(const Data::Package* pack) {
    return pack && pack->packCategory.value_or("") == "TIME";
  }
  // Adds to the current round's collected count; with no round installed there is none to add to.
  static void SetEventStep(const std::string&, int) {}

 private:
  static std::vector<std::string>& Names() { return engine::World::Current().Service<EventNames>().names; }
  struct EventNames {
    std::vector<std::string> names;
  };
};
