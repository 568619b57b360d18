// pipepuzzle-tools sprite: the meshes of the toolkit sprite helpers, one JSON line
// {"vertices": [[x, y, z]], "uvs": [[u, v]], "indices", "bounds": {"center", "extents"}}.
//   sprite tiled --dimensions DX,DY [--texels W,H] [--texel-size T] [--borders L,R,T,B] [--anchor N] [--fit]
//     a tiled sliced sprite (defaults 40,40 texels of 0.1, borders 0.25, anchor 0) of the quad
//     (0, 0) to its untrimmed size.
//   sprite progress --value V [--min A] [--max B] [--portrait] [--rotated]   (min 0, max 10)
//   sprite percent --percent P [--left-draw] [--rotated]
//     on the quad (-1, -0.5) to (1, 0.5); --rotated: stored rotated in the atlas.
// Bad input exits 2 with a one-line reason.
#include <cstdio>
#include <optional>
#include <sstream>
#include <vector>

#include "app/tools/motion_args.h"
#include "app/tools/tools.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "presentation/spritekit/sprite_mesh.h"

namespace tools {

namespace {

using motion::Bad;
using motion::Round6;

constexpr const char* kTool = "sprite";

// Comma-separated numbers, exactly `count` of them.
bool Numbers(const std::string& text, size_t count, std::vector<float>& out) {
  out.clear();
  std::stringstream in(text);
  for (std::string part; std::getline(in, part, ',');) {
    auto v = motion::Number(part);
    if (!v) return false;
    out.push_back(*v);
  }
  return out.size() == count;
}

nlohmann::ordered_json Json(engine::Vector3 v) { return {Round6(v.x), Round6(v.y), Round6(v.z)}; }

void Print(const engine::Mesh& mesh) {
  nlohmann::ordered_json vertices = nlohmann::ordered_json::array(), uvs = nlohmann::ordered_json::array();
  for (const auto& v : mesh.vertices) vertices.push_back(Json(v));
  for (const auto& uv : mesh.uv) uvs.push_back({Round6(uv.x), Round6(uv.y)});
  nlohmann::ordered_json out = {{"vertices", vertices},
                        {"uvs", uvs},
                        {"indices", mesh.triangles},
                        {"bounds", {{"center", Json(mesh.bounds.center)}, {"extents", Json(mesh.bounds.extents())}}}};
  std::printf("%s\n", out.dump().c_str());
}

std::shared_ptr<engine::SpriteCollection> OneSprite(engine::SpriteDefinition def) {
  auto c = std::make_shared<engine::SpriteCollection>();
  c->spriteDefinitions.push_back(std::move(def));
  return c;
}

int Tiled(const Args& args) {
  std::vector<float> dims, texels{40, 40}, borders{0.25f, 0.25f, 0.25f, 0.25f};
  float texel = 0.1f;
  int anchor = 0;
  bool fit = false, haveDims = false;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool more = i + 1 < args.size();
    if (a == "--fit") fit = true;
    else if (a == "--dimensions" && more) {
      if (!Numbers(args[++i], 2, dims)) return Bad(kTool, "bad dimensions", args[i]);
      haveDims = true;
    } else if (a == "--texels" && more) {
      if (!Numbers(args[++i], 2, texels) || texels[0] <= 0 || texels[1] <= 0) return Bad(kTool, "bad texels", args[i]);
    } else if (a == "--texel-size" && more) {
      auto v = motion::Number(args[++i]);
      if (!v || *v <= 0) return Bad(kTool, "bad texel size", args[i]);
      texel = *v;
    } else if (a == "--borders" && more) {
      if (!Numbers(args[++i], 4, borders)) return Bad(kTool, "bad borders", args[i]);
    } else if (a == "--anchor" && more) {
      auto v = motion::Integer(args[++i]);
      if (!v || *v < 0 || *v > 8) return Bad(kTool, "bad anchor (0-8)", args[i]);
      anchor = *v;
    } else return Bad(kTool, "unknown option", a);
  }
  if (!haveDims) return Bad(kTool, "missing", "--dimensions");
  engine::World world;
  auto* sprite = world.CreateGameObject("sprite")->AddComponent<engine::SpriteKitSlicedSprite>();
  sprite->collection = OneSprite(engine::SpriteDefinition::Quad("tile", {0, 0}, {texels[0] * texel, texels[1] * texel}, {texel, texel}));
  sprite->dimensions = {dims[0], dims[1]};
  sprite->anchor = static_cast<engine::SpriteKitSlicedSprite::Anchor>(anchor);
  sprite->borderLeft = borders[0];
  sprite->borderRight = borders[1];
  sprite->borderTop = borders[2];
  sprite->borderBottom = borders[3];
  sprite->SetIsFit(fit);
  sprite->SetIsTiled(true);
  sprite->SetSprite(0);
  Print(*sprite->mesh());
  return 0;
}

engine::SpriteDefinition PercentQuad(bool rotated) {
  auto def = engine::SpriteDefinition::Quad("bar", {-1, -0.5f}, {1, 0.5f});
  if (rotated) def.flipped = 1;
  return def;
}

int Progress(const Args& args) {
  std::optional<float> value;
  float lo = 0, hi = 10;
  bool portrait = false, rotated = false;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool more = i + 1 < args.size();
    if (a == "--portrait") portrait = true;
    else if (a == "--rotated") rotated = true;
    else if ((a == "--value" || a == "--min" || a == "--max") && more) {
      auto v = motion::Number(args[++i]);
      if (!v) return Bad(kTool, "bad number", args[i]);
      if (a == "--value") value = *v;
      else if (a == "--min") lo = *v;
      else hi = *v;
    } else return Bad(kTool, "unknown option", a);
  }
  if (!value) return Bad(kTool, "missing", "--value");
  engine::World world;
  auto* go = world.CreateGameObject("progress");
  auto* sprite = go->AddComponent<engine::SpriteKitSprite>();
  sprite->collection = OneSprite(PercentQuad(rotated));
  sprite->SetSprite(0);
  auto* progress = go->AddComponent<ZarnModule::SpriteKit::SpriteProgress>();
  progress->min = lo;
  progress->max = hi;
  progress->value = *value;
  progress->eStyle = portrait ? ZarnModule::SpriteKit::SpriteProgress::Style::ePORTRATE
                              : ZarnModule::SpriteKit::SpriteProgress::Style::eLANDSCAPE;
  progress->Init();
  Print(*sprite->mesh());
  return 0;
}

int Percent(const Args& args) {
  std::optional<float> percent;
  bool left = false, rotated = false;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--left-draw") left = true;
    else if (a == "--rotated") rotated = true;
    else if (a == "--percent" && i + 1 < args.size()) {
      percent = motion::Number(args[++i]);
      if (!percent) return Bad(kTool, "bad percent", args[i]);
    } else return Bad(kTool, "unknown option", a);
  }
  if (!percent) return Bad(kTool, "missing", "--percent");
  engine::World world;
  auto* sprite = world.CreateGameObject("percent")->AddComponent<ZarnModule::SpriteKit::PercentSprite>();
  sprite->collection = OneSprite(PercentQuad(rotated));
  sprite->SetIsLeftDraw(left);
  sprite->SetPercent(*percent);
  sprite->SetSprite(0);
  Print(*sprite->mesh());
  return 0;
}

}  // namespace

int RunSprite(const Args& args) {
  if (args.empty()) return Bad(kTool, "expected", "tiled|progress|percent");
  if (args[0] == "tiled") return Tiled(args);
  if (args[0] == "progress") return Progress(args);
  if (args[0] == "percent") return Percent(args);
  return Bad(kTool, "unknown op", args[0]);
}

}  // namespace tools
