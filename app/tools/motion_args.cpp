/*
 * Strict text-to-number parsing, error printing, JSON rounding and the resources lookup for
 * command-line tools. The parsers give an empty optional instead of throwing, so a caller picks
 * its own message and can return Bad's exit code. Both Json overloads send their components
 * through Round6. No state is shared, so calls need no order.
 */
#include "app/tools/motion_args.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/composition/game_scenes.h"
#include "engine/core/log.h"

namespace tools::motion {

std::optional<float> Number(const std::string& text) {
  float v = 0;
  // Parsing stops at the first character that does not fit, so "1.5x" leaves end before the x and
  // is refused below.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<int> Integer(const std::string& text) {
  int v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // A value too large for int sets ec, so it is refused rather than wrapped; "3.0" stops at the
  // dot.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return v;
}

int Bad(const char* tool, const std::string& what, const std::string& text) {
  std::fprintf(stderr, "%s: %s '%s'\n", tool, what.c_str(), text.c_str());
  return 2;
}

double Round6(float v) {
  const double r = std::round(static_cast<double>(v) * 1e6) / 1e6;
  // -0.0000001 rounds to -0.0, which equals 0 and leaves here as plain 0.0.
  return r == 0 ? 0.0 : r;
}

nlohmann::json Json(engine::Vector3 v) { return {Round6(v.x), Round6(v.y), Round6(v.z)}; }
nlohmann::json Json(engine::Color c) { return {Round6(c.r), Round6(c.g), Round6(c.b), Round6(c.a)}; }

std::optional<std::filesystem::path> GameResources() {
  std::vector<std::filesystem::path> tried;
  std::error_code ec;
  // With the error_code a failed read gives an empty path instead of an exception.
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return game::FindResourcesRoot(std::nullopt, std::getenv("PIPEPUZZLE_RESOURCES"), self, tried);
}


}  // namespace tools::motion
