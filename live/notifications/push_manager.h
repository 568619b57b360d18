#pragma once
// Every configured notification schedule (`PushHandler` components, in creation order) by key,
// with the generator that draws their texts and the log of the last registration. Per world.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/world.h"

class PushHandler;

class PushManager {
 public:
  static std::vector<engine::Ref<PushHandler>>& pushList() { return Shared().pushList; }
  static std::string& log() { return Shared().log; }
  // Made at first use with a seed from the wall clock.
  static engine::RandomGenerator& rand();

  // Adds the schedule unless the list holds it.
  static void Add(PushHandler* handler);
  // The first schedule of the list with exactly that key; none when none has it.
  static PushHandler* Find(const std::string& key);

  // Cancels the schedule's notifications, then registers one per date of its list (dates of
  // today only when it does not cancel today), "<key>_0", "<key>_1", ...
  static void Register(const std::string& key);
  // Cancels "<key>_0" .. "<key>_<n-1>" for the n dates of the schedule's list.
  static void Unregister(const std::string& key);
  static void RegisterAll();
  static void UnRegisterAll();

 private:
  struct Statics {
    std::vector<engine::Ref<PushHandler>> pushList;
    std::optional<engine::RandomGenerator> rand;
    std::string log;
  };
  static Statics& Shared() { return engine::World::Current().Service<Statics>(); }
};

// A generator seeded from the current wall-clock milliseconds, as a fresh time-seeded one.
engine::RandomGenerator TimeSeededGenerator();
