#pragma once
// A band over the board that shows one word: the praise after a clear, or the time-attack
// countdown. Show picks the text (the class-wide queued text once, else the next praise) and
// runs the band's sequence; its end hides the band again. Skip ends it at once.
//
// Children found by name when unset: "bg", "band", "word" with "word/wordLabel" and
// "word/wordShadow". A band with a collider is pressable: its press reaches the screen handler
// above it as "OnClickDown" with the band's object.
#include <array>
#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/world.h"

namespace engine {
class GameObject;
class TextMesh;
}  // namespace engine

class Band : public engine::Component {
 public:
  static constexpr std::array<const char*, 15> clearSentence = {
      "NICE WORK!", "CRAZY GOOD!", "THUMBS UP!", "BODACIOUS!", "AWESOME!",  "FANTASTIC!", "BEAUTIFUL!", "SUPER!",
      "AMAZING!",   "MARVELOUS!",  "WONDERFUL!", "GORGEOUS!",  "BRAVO!",    "BRILLIANT!", "DELIGHTFUL!"};

  // Shown by the next band of either kind instead of its usual text; "none" when nothing waits.
  static std::string& queText() { return Shared().queText; }

  // true: no entry animation, no sound, the play buttons stay on.
  bool offanimate = false;
  engine::TextMesh* wordLabel = nullptr;
  engine::TextMesh* wordShadow = nullptr;
  engine::GameObject* word = nullptr;
  engine::GameObject* band = nullptr;
  engine::GameObject* bg = nullptr;
  float delay = 0;
  int clearSentenceIndex = 0;

  Band();
  void Show();
  void Animate(std::function<void()> callback);
  // Ends the running sequence with its completion, then hides the band.
  void Skip();
  void Reset();
  void OnEscape() { Reset(); }

  // The text of the last Show ("" before the first).
  const std::string& text() const;
  // The band is up: between Show and the end of its sequence, a Skip or a Reset.
  bool showing() const;

 protected:
  void Awake() override;

 private:
  struct Statics {
    std::string queText = "none";
  };
  static Statics& Shared() { return engine::World::Current().Service<Statics>(); }
  void Bind();
  bool bound_ = false;
};
