#pragma once
// Argument and number helpers of the motion tools (tween, mesh, transition, motion).
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/core/math.h"

namespace tools::motion {

// The whole text as a number; none for anything else (also inf and nan).
std::optional<float> Number(const std::string& text);
std::optional<int> Integer(const std::string& text);
// Prints "<tool>: <what> '<text>'" on stderr and gives exit code 2.
int Bad(const char* tool, const std::string& what, const std::string& text);
// A value rounded to 6 decimals, without a negative zero, for readable JSON.
double Round6(float v);
nlohmann::json Json(engine::Vector3 v);
nlohmann::json Json(engine::Color c);
// The game's resources as the game finds them ($PIPEPUZZLE_RESOURCES, beside the executable,
// the checkout's); none when there are none.
std::optional<std::filesystem::path> GameResources();

}  // namespace tools::motion
