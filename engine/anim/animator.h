#pragma once
// The animator: a state machine of clips on one object. Each state plays a clip of a length in
// seconds; a clip's events, at their times, send their named message to the animator's object
// (every component's handler of that name). Triggers move between states by transitions; a
// clip that ends goes on to its state's next state, loops, or holds its last time. Time runs on
// the frame's scaled delta times the animator's speed and the state's own speed.
#include <any>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/core/clone.h"

namespace engine {

struct AnimationEvent {
  float time = 0;          // seconds into the clip
  std::string function;    // the message sent
  std::string parameter;   // sent as the message's argument when not empty
};

struct AnimationClip {
  std::string name;
  float length = 0;  // seconds
  bool loop = false;
  std::vector<AnimationEvent> events;
};

struct AnimatorState {
  std::string name;
  AnimationClip clip;
  float speed = 1;
  std::string next;  // entered when a clip that does not loop ends; empty: the state holds
};

struct AnimatorTransition {
  std::string trigger;
  std::string from;  // empty: from any state
  std::string to;
};

class Animator : public Cloneable<Animator> {
 public:
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;
  std::string defaultState;  // empty: the first state
  float speed = 1;

  // A trigger stays set until a transition takes it (or it is reset or the animator rebound).
  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  bool GetTrigger(const std::string& name) const { return triggers_.count(name) != 0; }
  // Enters the state at once at that fraction of its clip; the events before it are not sent.
  // False (and an error line) for a state the animator does not have.
  bool Play(const std::string& state, float normalizedTime = 0);
  // Back to the default state at time 0 with no trigger set; nothing is sent.
  void Rebind();
  // Takes a set trigger's transition, then moves the current clip on by that many seconds of its
  // own (already scaled) time, sending the events it passes.
  void Advance(float seconds);

  const std::string& currentState() const { return state_; }
  float stateTime() const { return time_; }
  float normalizedTime() const;
  bool HasState(const std::string& name) const { return Find(name) != nullptr; }
  const AnimatorState* Find(const std::string& name) const;
  // {"state", "time", "normalizedTime", "speed", "triggers"}.
  nlohmann::json Report() const;

  // Reads the scene-description fields {"speed", "defaultState", "states": [{"name", "length",
  // "loop", "speed", "next", "events": [{"time", "function", "parameter"}]}], "transitions":
  // [{"trigger", "from", "to"}]}.
  static void Configure(Animator& a, const nlohmann::json& fields);

 protected:
  void Awake() override;
  void Update() override;

 private:
  void Enter(const AnimatorState& s, float time);
  void TakeTrigger();
  std::string state_;
  float time_ = 0;
  bool fresh_ = true;  // the events at the entry time are still to be sent
  int entries_ = 0;    // counts entries, so that an event handler's Play ends the old clip's run
  std::set<std::string> triggers_;
};

}  // namespace engine
