/*
 * Steps a state machine of clips by name. Update scales the frame's delta time and passes it to
 * Advance, which takes at most one triggered transition, moves the current clip on, then sends the
 * events it passed as messages. Entering a state goes through Enter, whose entries_ count tells
 * Advance that a message handler has switched states in the middle of a step.
 */
#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/json_read.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

// The first state of that name wins. The pointer leads into states, so it holds only until that
// vector changes.
const AnimatorState* Animator::Find(const std::string& name) const {
  for (const auto& s : states)
    if (s.name == name) return &s;
  return nullptr;
}

// A state already entered by Play is kept. Otherwise Rebind also drops triggers set before this
// point.
void Animator::Awake() {
  if (state_.empty()) Rebind();
}

void Animator::SetTrigger(const std::string& name) { triggers_.insert(name); }
void Animator::ResetTrigger(const std::string& name) { triggers_.erase(name); }

// Sends nothing itself: fresh_ leaves the events at the entry time to the next Advance. The
// counter also shows a re-entry of the same state, which comparing names would miss.
void Animator::Enter(const AnimatorState& s, float time) {
  state_ = s.name;
  time_ = time;
  fresh_ = true;
  ++entries_;
}

bool Animator::Play(const std::string& state, float normalizedTime) {
  const AnimatorState* s = Find(state);
  if (!s) {
    Log::Error("Animator on '" + (gameObject() ? gameObject()->name() : std::string()) + "' has no state '" + state + "'");
    return false;
  }
  Enter(*s, std::clamp(normalizedTime, 0.0f, 1.0f) * s->clip.length);
  // Must follow Enter, which sets fresh_. Play at 0.5 of a 2 second clip starts at 1 second, and
  // an event at exactly 1 is not sent.
  fresh_ = normalizedTime <= 0;
  return true;
}

void Animator::Rebind() {
  triggers_.clear();
  // A defaultState that names no state does not fall back to the first one; the animator stays
  // without a state and Advance tries again at each step.
  const AnimatorState* s = defaultState.empty() ? (states.empty() ? nullptr : &states.front()) : Find(defaultState);
  if (!s) {
    state_.clear();
    time_ = 0;
    return;
  }
  Enter(*s, 0);
}

// No state or a zero-length clip counts as finished, which also avoids dividing by zero.
float Animator::normalizedTime() const {
  const AnimatorState* s = Find(state_);
  return s && s->clip.length > 0 ? time_ / s->clip.length : 1.0f;
}

// Transitions are tried in list order and one at most is taken, so other triggers stay set for
// later steps. A transition to an unknown state is passed over without using up its trigger.
void Animator::TakeTrigger() {
  for (const auto& t : transitions) {
    if (!triggers_.count(t.trigger) || (!t.from.empty() && t.from != state_)) continue;
    const AnimatorState* to = Find(t.to);
    if (!to) continue;
    triggers_.erase(t.trigger);
    Enter(*to, 0);
    return;
  }
}

// A negative speed counts as 0. Advance still runs then, so triggers are taken even while time
// stands still.
void Animator::Update() { Advance(world().clock().deltaTime() * std::max(speed, 0.0f)); }

void Animator::Advance(float seconds) {
  if (state_.empty()) {  // states given after Awake (scene data): enter the default, keep the triggers
    const auto triggers = triggers_;
    Rebind();
    triggers_ = triggers;
  }
  TakeTrigger();
  // A state with a next state may chain on within one step; the bound keeps zero-length loops finite.
  for (int hops = 0; hops < 16; ++hops) {
    const AnimatorState* s = Find(state_);
    if (!s) return;
    const float step = std::max(seconds * s->speed, 0.0f);
    const float length = std::max(s->clip.length, 0.0f);
    const float from = time_;
    float to = time_ + step;
    const bool ends = !s->clip.loop && to >= length;
    // A clip held at its end has from equal to to, so later steps find no events and its last one
    // is not repeated.
    if (ends) to = length;
    const int entry = entries_;
    // Cleared before any handler runs, so that a handler's Play can set it again for the new
    // state.
    const bool fresh = std::exchange(fresh_, false);
    // The events in (from, to], and those at `from` itself on a fresh entry, in time order.
    auto passes = [&](float t, float a, float b, bool withA) { return (withA ? t >= a : t > a) && t <= b; };
    std::vector<const AnimationEvent*> due;
    auto collect = [&](float a, float b, bool withA) {
      std::vector<const AnimationEvent*> part;
      for (const auto& e : s->clip.events)
        if (passes(e.time, a, b, withA)) part.push_back(&e);
      std::stable_sort(part.begin(), part.end(), [](auto* x, auto* y) { return x->time < y->time; });
      due.insert(due.end(), part.begin(), part.end());
    };
    // With length 2, from 1.5 and step 1, the events in (1.5, 2] go first, then those in [0, 0.5],
    // and time_ becomes 0.5. A step of 5 sends the same events once and also ends at 0.5.
    if (s->clip.loop && length > 0 && to >= length) {
      collect(from, length, fresh);
      // Whole laps beyond the first are not replayed event by event: one lap per step at most.
      const float rest = std::fmod(to - length, length);
      collect(0, rest, true);
      time_ = rest;
    } else {
      collect(from, to, fresh);
      time_ = to;
    }
    const std::string next = s->next;
    const float left = ends ? (from + step) - length : 0;
    for (const AnimationEvent* e : due) {
      if (gameObject()) gameObject()->SendMessage(e->function, e->parameter.empty() ? std::any{} : std::any(e->parameter), true);
      if (entries_ != entry) return;  // a handler moved the animator on
    }
    if (!ends || next.empty()) return;
    const AnimatorState* n = Find(next);
    if (!n) return;
    Enter(*n, 0);
    // Turns the overshoot back into unscaled seconds, as the next state applies its own speed. At
    // speed 2, 0.5 seconds of clip left over become 0.25.
    seconds = s->speed > 0 ? left / s->speed : 0;
    if (seconds <= 0) return;  // its entry events go with the next step
  }
}

nlohmann::json Animator::Report() const {
  nlohmann::json triggers = nlohmann::json::array();
  for (const auto& t : triggers_) triggers.push_back(t);
  return {{"state", state_.empty() ? nlohmann::json(nullptr) : nlohmann::json(state_)},
          {"time", time_},
          {"normalizedTime", normalizedTime()},
          {"speed", speed},
          {"triggers", triggers}};
}

// States and transitions are appended, so a second call adds to the first. No state is entered
// here.
void Animator::Configure(Animator& a, const nlohmann::json& f) {
  a.speed = JsonMember(f, "speed", a.speed);
  a.defaultState = JsonMember(f, "defaultState", a.defaultState);
  for (const auto& sj : JsonMember(f, "states", nlohmann::json::array())) {
    AnimatorState s;
    s.name = JsonMember(sj, "name", std::string());
    s.clip.name = JsonMember(sj, "clip", s.name);
    s.clip.length = JsonMember(sj, "length", 0.0f);
    s.clip.loop = JsonMember(sj, "loop", false);
    s.speed = JsonMember(sj, "speed", 1.0f);
    s.next = JsonMember(sj, "next", std::string());
    for (const auto& ej : JsonMember(sj, "events", nlohmann::json::array()))
      s.clip.events.push_back({JsonMember(ej, "time", 0.0f), JsonMember(ej, "function", std::string()),
                               JsonMember(ej, "parameter", std::string())});
    a.states.push_back(std::move(s));
  }
  for (const auto& tj : JsonMember(f, "transitions", nlohmann::json::array()))
    a.transitions.push_back({JsonMember(tj, "trigger", std::string()), JsonMember(tj, "from", std::string()),
                             JsonMember(tj, "to", std::string())});
}

}  // namespace engine
