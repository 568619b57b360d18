#pragma once
// The three collection events ("pipe", "star", "time"): each runs in periods of three days from
// the day the events were first used on the device, "pipe" from that day, "star" a day later,
// "time" two days later. A period's progress, taken reward slots and (for "pipe") colour are
// stored under keys carrying the period number, so a new period starts from zero.
#include <array>
#include <string>
#include <vector>

#include "foundation/core/singleton.h"
#include "foundation/util/date_time.h"
#include "puzzle/data/level_data.h"

namespace PipeEvents {

class IPipeEvent {
 public:
  virtual ~IPipeEvent() = default;
  virtual std::string GetType() const = 0;
  virtual std::array<int, 5> GetRequire() const = 0;
  virtual std::array<int, 5> GetReward() const = 0;
  virtual int GetSpriteIdx() const = 0;
};

}  // namespace PipeEvents

class CustomPipeEvent : public PipeEvents::IPipeEvent {
 public:
  CustomPipeEvent(std::string type, std::array<int, 5> require, std::array<int, 5> reward, int spriteIdx)
      : type_(std::move(type)), require_(require), reward_(reward), spriteIdx_(spriteIdx) {}
  std::string GetType() const override { return type_; }
  std::array<int, 5> GetRequire() const override { return require_; }
  std::array<int, 5> GetReward() const override { return reward_; }
  int GetSpriteIdx() const override { return spriteIdx_; }

 private:
  std::string type_;
  std::array<int, 5> require_, reward_;
  int spriteIdx_;
};

class EventController : public SingletonComponent<EventController> {
 public:
  static constexpr int kSteps = 5;
  static constexpr const char* kInstallKey = "eventDateInstall";
  static constexpr const char* kColors[5] = {"Red", "Green", "Blue", "Yellow", "Purple"};

  // Gives the events their catalogue; start-up runs it before any event is read.
  static void InitEvents();
  static const std::vector<CustomPipeEvent>& pipeEvents() { return Shared().events; }
  // The first event of that type, or null.
  static const CustomPipeEvent* GetPipeEventByType(const std::string& name);
  // The event's start-day offset and picture index; 0 for an unknown type.
  static int GetSpriteIdx(const std::string& type);

  // "eventDateInstall" ("yyyy-MM-dd"), set to today on the first read.
  static std::string installdate();
  static foundation::DateTime GetNow() { return foundation::DateTime::Now(); }
  // The period number of now (+ buff days when buff > 0); -1 before the event started (buff <= 0).
  static int GetEventTh(const std::string& eventName, int buff);
  static bool IsEventOn(const std::string& eventName) { return GetEventTh(eventName, 0) >= 0; }
  static std::string GetEventKey(const std::string& eventName, const std::string& postfix);
  static int GetEventValue(const std::string& eventName, const std::string& postfix);
  // Writes and saves the preference store.
  static void SetEventValue(const std::string& eventName, const std::string& postfix, int value);

  // The current period's progress.
  static int GetEventStep(const std::string& eventName) { return GetEventValue(eventName, "collect"); }
  // Adds value to the current period's progress.
  static void SetEventStep(const std::string& eventName, int value);
  // [progress, threshold of the current step]; [R4, R4] once all five are reached.
  static std::array<int, 2> GetPartialInfo(const std::string& eventName);
  static bool IsAvailableGift(const std::string& eventName, int step);
  static bool IsNowStep(const std::string& eventName, int step);
  static int GetRewardReceive(const std::string& eventName, int slot);
  static void SetRewardReceive(const std::string& eventName, int slot);

  // The colour index 0..4 of the current pipe period, drawn (and saved) on its first read.
  static int GetEventCollectIdx();
  static std::string GetEventCollectColor() { return kColors[GetEventCollectIdx()]; }
  // The stored colour index of the current pipe period, -1 while none is drawn (never draws).
  static int StoredCollectIdx();

  // 23:59:59 of the last day of the current period.
  static foundation::DateTime GetExpireEventDay(const std::string& eventName);
  // "{0} days {1}h {2}m left", localised, filled with the time to the period's end.
  static std::string GetRemainText(const std::string& type);

  // A pack played against the clock: its category is "TIME".
  static bool IsPackTimeAttack(const Data::Package* pack) {
    return pack && pack->packCategory.value_or("") == "TIME";
  }

 private:
  struct Statics {
    std::vector<CustomPipeEvent> events;
  };
  static Statics& Shared() { return engine::World::Current().Service<Statics>(); }
};
