#pragma once
// What the event screens share: a gauge drawn from its left end, localised texts and the look
// of a row's or banner's parts for tools.
#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/render/renderers.h"

namespace events_ui {

inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }

// The gauge's size in its parent's units (the parent sits at the gauge's left end); hidden at 0.
inline void SetGauge(engine::SpriteRenderer* gauge, float width, float height, bool shown) {
  if (!gauge) return;
  gauge->size = {width, height, 0};
  gauge->transform().localPosition.x = width / 2;
  gauge->gameObject()->SetActive(shown);
}

inline double R3(float v) { return std::round(static_cast<double>(v) * 1000) / 1000; }

inline std::string Lower(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Replaces every occurrence of `what` in `text`.
inline std::string ReplaceAll(std::string text, const std::string& what, const std::string& with) {
  if (what.empty()) return text;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
  return text;
}

}  // namespace events_ui
