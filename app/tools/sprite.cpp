// pipepuzzle-tools sprite: the meshes of the toolkit sprite helpers, one JSON line
// {"vertices": [[x, y, z]], "uvs": [[u, v]], "indices", "bounds": {"center", "extents"}}.
//   sprite tiled --dimensions DX,DY [--texels W,H] [--texel-size T] [--borders L,R,T,B] [--anchor N] [--fit]
//     a tiled sliced sprite (defaults 40,40 texels of 0.1, borders 0.25, anchor 0) of the quad
//     (0, 0) to its untrimmed size.
//   sprite progress --value V [--min A] [--max B] [--portrait] [--rotated]   (min 0, max 10)
//   sprite percent --percent P [--left-draw] [--rotated]
//     on the quad (-1, -0.5) to (1, 0.5); --rotated: stored rotated in the atlas.
// Bad input exits 2 with a one-line reason.
#include <cmath>
#include <cstdio>
#include <optional>
#include <sstream>
#include <vector>

#include "app/tools/cli.h"
#include "app/tools/motion_args.h"
#include "app/tools/tools.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "presentation/spritekit/sprite_mesh.h"

namespace tools {

namespace {

using motion::Round6;

// Bounds the mesh a tiled sprite may ask for, since the number of quads grows with the area
// divided by the tile size.
constexpr double kMaxTiles = 100000;
// Largest magnitude accepted in the comma lists and in the numeric options that use it.
constexpr double kMaxNumber = 1e6;

// Comma-separated numbers, exactly `count` of them.
bool Numbers(const std::string& text, size_t count, std::vector<float>& out) {
  // A caller's vector may hold old values. After a false return it can contain the parts read
  // before the bad one, so it is usable only on true.
  out.clear();
  std::stringstream in(text);
  for (std::string part; std::getline(in, part, ',');) {
    auto v = motion::Number(part);
    if (!v || std::fabs(*v) > kMaxNumber) return false;
    out.push_back(*v);
  }
  // Too few or too many parts both fail: "1,2,3" is no size, and an empty text has no parts at
  // all.
  return out.size() == count;
}

nlohmann::ordered_json Json(engine::Vector3 v) { return {Round6(v.x), Round6(v.y), Round6(v.z)}; }

void Print(const engine::Mesh& mesh) {
  // Made arrays explicitly because a default JSON value is null; a mesh without vertices then
  // prints [] for both lists.
  nlohmann::ordered_json vertices = nlohmann::ordered_json::array(), uvs = nlohmann::ordered_json::array();
  for (const auto& v : mesh.vertices) vertices.push_back(Json(v));
  for (const auto& uv : mesh.uv) uvs.push_back({Round6(uv.x), Round6(uv.y)});
  nlohmann::ordered_json out = {{"vertices", vertices},
                        {"uvs", uvs},
                        {"indices", mesh.triangles},
                        {"bounds", {{"center", Json(mesh.bounds.center)}, {"extents", Json(mesh.bounds.extents())}}}};
  std::printf("%s\n", out.dump().c_str());
}

// The collection holds just this definition, which is why the callers select sprite 0. The sprite
// shares ownership of it through its collection field.
std::shared_ptr<engine::SpriteCollection> OneSprite(engine::SpriteDefinition def) {
  auto c = std::make_shared<engine::SpriteCollection>();
  c->spriteDefinitions.push_back(std::move(def));
  return c;
}

// Checks the list options before a world exists. It relies on RunSprite for the rest: texel is at
// least 1e-6 and anchor is 0 to 8.
int Tiled(const CLI::App& app, const std::string& dimsText, const std::string& texelsText, float texel,
          const std::string& bordersText, int anchor, bool fit) {
  std::vector<float> dims, texels, borders;
  if (!Numbers(dimsText, 2, dims)) return cli::Fail(app, "--dimensions: bad DX,DY '" + dimsText + "'");
  // Both sizes are divisors in the tile count below, so zero and negative values are refused here.
  if (!Numbers(texelsText, 2, texels) || texels[0] <= 0 || texels[1] <= 0)
    return cli::Fail(app, "--texels: bad W,H '" + texelsText + "'");
  if (!Numbers(bordersText, 4, borders)) return cli::Fail(app, "--borders: bad L,R,T,B '" + bordersText + "'");
  // Each tile is one quad of the mesh.
  const double tiles = std::ceil(std::fabs(dims[0]) / (static_cast<double>(texels[0]) * texel)) *
                       std::ceil(std::fabs(dims[1]) / (static_cast<double>(texels[1]) * texel));
  // With the defaults a tile is 4 by 4, so dimensions 20,10 take 5 columns and 3 rows (2.5 rounded
  // up), 15 tiles. The negated comparison also refuses a count that is not a number, which a plain
  // > would let pass.
  if (!(tiles <= kMaxTiles))
    return cli::Fail(app, "--dimensions: " + dimsText + " takes more than " + std::to_string(kMaxTiles) + " tiles");
  engine::World world;
  auto* sprite = world.CreateGameObject("sprite")->AddComponent<engine::SpriteKitSlicedSprite>();
  // The quad spans the texel counts times the texel size, 4 by 4 by default, the same tile size
  // the count above was based on.
  sprite->collection = OneSprite(engine::SpriteDefinition::Quad("tile", {0, 0}, {texels[0] * texel, texels[1] * texel}, {texel, texel}));
  sprite->dimensions = {dims[0], dims[1]};
  // The cast itself checks nothing; the range check on --anchor keeps the value within 0 to 8.
  sprite->anchor = static_cast<engine::SpriteKitSlicedSprite::Anchor>(anchor);
  // The list order is left, right, top, bottom, as in the usage text; swapping two indices would
  // still parse.
  sprite->borderLeft = borders[0];
  sprite->borderRight = borders[1];
  sprite->borderTop = borders[2];
  sprite->borderBottom = borders[3];
  sprite->SetIsFit(fit);
  sprite->SetIsTiled(true);
  sprite->SetSprite(0);
  // The world owns the object behind this pointer, so the mesh has to be printed before the world
  // leaves scope.
  Print(*sprite->mesh());
  return 0;
}

// A bar 2 wide and 1 high, centred on the origin, used by both Progress and Percent so that their
// cuts can be compared on the same shape.
engine::SpriteDefinition PercentQuad(bool rotated) {
  auto def = engine::SpriteDefinition::Quad("bar", {-1, -0.5f}, {1, 0.5f});
  if (rotated) def.flipped = 1;
  return def;
}

int Progress(float value, float lo, float hi, bool portrait, bool rotated) {
  engine::World world;
  auto* go = world.CreateGameObject("progress");
  // The sprite and the progress component sit on one game object: the component is configured and
  // initialised, but the mesh is read from the sprite.
  auto* sprite = go->AddComponent<engine::SpriteKitSprite>();
  sprite->collection = OneSprite(PercentQuad(rotated));
  sprite->SetSprite(0);
  auto* progress = go->AddComponent<ZarnModule::SpriteKit::SpriteProgress>();
  progress->min = lo;
  progress->max = hi;
  progress->value = value;
  progress->eStyle = portrait ? ZarnModule::SpriteKit::SpriteProgress::Style::ePORTRATE
                              : ZarnModule::SpriteKit::SpriteProgress::Style::eLANDSCAPE;
  // No frame is ticked in this tool, so Init is called by hand, once the sprite is chosen and the
  // range, value and style are set.
  progress->Init();
  Print(*sprite->mesh());
  return 0;
}

// Here the percent sprite is itself the sprite that holds the collection and the mesh, so no
// second component is needed. The percentage is passed on as given, even outside the usual range.
int Percent(float percent, bool left, bool rotated) {
  engine::World world;
  auto* sprite = world.CreateGameObject("percent")->AddComponent<ZarnModule::SpriteKit::PercentSprite>();
  sprite->collection = OneSprite(PercentQuad(rotated));
  sprite->SetIsLeftDraw(left);
  sprite->SetPercent(percent);
  sprite->SetSprite(0);
  Print(*sprite->mesh());
  return 0;
}

}  // namespace

int RunSprite(const Args& args) {
  auto app = cli::Make("sprite", "The mesh of a toolkit sprite helper: {\"vertices\", \"uvs\", \"indices\", \"bounds\"}.");
  app->require_subcommand(1);
  // One validator shared by --value, --min, --max and --percent, so they have the same limits as
  // the comma lists.
  const auto number = cli::Finite(-kMaxNumber, kMaxNumber);
  std::string dims, texels = "40,40", borders = "0.25,0.25,0.25,0.25";
  float texel = 0.1f, value = 0, lo = 0, hi = 10, percent = 0;
  int anchor = 0;
  bool fit = false, portrait = false, rotated = false, left = false;
  auto* tiled = app->add_subcommand("tiled", "a tiled sliced sprite of the quad (0, 0) to its untrimmed size");
  tiled->add_option("--dimensions", dims, "its size")->required()->type_name("DX,DY");
  tiled->add_option("--texels", texels, "the sprite's size in texels")->type_name("W,H");
  // The lower bound keeps the texel size above zero, which the division in Tiled's tile count
  // needs.
  tiled->add_option("--texel-size", texel, "one texel's size")->check(cli::Finite(1e-6, kMaxNumber));
  tiled->add_option("--borders", borders, "the slice borders")->type_name("L,R,T,B");
  tiled->add_option("--anchor", anchor, "the anchor")->check(cli::Between(0, 8));
  tiled->add_flag("--fit", fit, "fitted");
  auto* progress = app->add_subcommand("progress", "a progress cut of the quad (-1, -0.5) to (1, 0.5)");
  progress->add_option("--value", value, "the progress")->required()->check(number);
  progress->add_option("--min", lo, "the empty value")->check(number);
  progress->add_option("--max", hi, "the full value")->check(number);
  progress->add_flag("--portrait", portrait, "cut upwards");
  auto* pct = app->add_subcommand("percent", "a percent sprite of the quad (-1, -0.5) to (1, 0.5)");
  pct->add_option("--percent", percent, "the shown part")->required()->check(number);
  pct->add_flag("--left-draw", left, "drawn from the left");
  // Both subcommands write the same variable; that is harmless because a run accepts exactly one
  // subcommand.
  for (auto* sub : {progress, pct}) sub->add_flag("--rotated", rotated, "stored rotated in the atlas");
  if (auto code = cli::Parse(*app, args)) return *code;
  if (tiled->parsed()) return Tiled(*tiled, dims, texels, texel, borders, anchor, fit);
  if (progress->parsed()) return Progress(value, lo, hi, portrait, rotated);
  // Exactly one subcommand is required, so when neither of the others was parsed this one was.
  return Percent(percent, left, rotated);
}

}  // namespace tools
