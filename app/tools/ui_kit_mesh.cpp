// pipepuzzle-tools ui outline BLOCKS [--size S] [--round R] [--width W]: the outlines around the
// block groups and holes of "x,y;x,y" and their merged ribbon mesh (outside offset Outer, inside
// Inner). ui mesh line|spot|plane: one procedural mesh. One JSON line each.
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "app/tools/motion_args.h"
#include "app/tools/ui_kit.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/world.h"
#include "presentation/legacy_kit/omb_random.h"
#include "presentation/widgets/plane_mesh_object.h"

namespace tools {

namespace {

using json = nlohmann::ordered_json;
using motion::Round6;

json Xy(float x, float y) { return json::array({Round6(x), Round6(y)}); }
json Xyz(engine::Vector3 v) { return json::array({Round6(v.x), Round6(v.y), Round6(v.z)}); }

// Flattens a mesh into parallel arrays: three numbers a vertex, two a uv, four a colour. Floats go
// through Round6, while the triangle indices are passed on as they are.
json MeshJson(const engine::Mesh& m) {
  json vertices = json::array(), uvs = json::array(), colors = json::array();
  for (const auto& v : m.vertices) vertices.push_back(Xyz(v));
  for (const auto& uv : m.uv) uvs.push_back(Xy(uv.x, uv.y));
  for (const auto& c : m.colors)
    colors.push_back(json::array({Round6(c.r), Round6(c.g), Round6(c.b), Round6(c.a)}));
  return {{"vertices", vertices},
          {"uvs", uvs},
          {"colors", colors},
          {"indices", m.triangles},
          {"bounds", {{"center", Xyz(m.bounds.center)}, {"size", Xyz(m.bounds.size)}}}};
}

// Keeps engine log lines off stdout while it lives; the first error is the reason a kit call gave
// none.
struct FirstError {
  std::string text;
  // The sink captures `this`, so the object must stay where it was built for as long as the sink
  // is set. The `empty()` test keeps the first error, and later ones do not replace it.
  FirstError() {
    engine::Log::SetSink([this](engine::LogType type, const std::string& t) {
      if (type == engine::LogType::Error && text.empty()) text = t;
    });
  }
  // Takes the sink away before `text` is destroyed; otherwise the next log line would write into a
  // dead object.
  ~FirstError() { engine::Log::SetSink(nullptr); }
};

// The fallback passes the same check as a given value. 0 is refused and 10000 is accepted.
float Positive(const kit::Options& o, const std::string& key, float fallback) {
  const float v = o.NumberOr(key, fallback);
  if (v <= 0 || v > 1e4f) throw kit::BadInput(key + ": must be above 0 and at most 10000");
  return v;
}

int Outline(const kit::Options& o) {
  if (o.positional.size() != 1) throw kit::BadInput("expected one BLOCKS list \"x,y;x,y\"");
  std::vector<OmbCommon::Point> blocks;
  for (const engine::Vector2 p : kit::Pairs(o.positional[0], "BLOCKS")) {
    // Comparing with floor refuses fractions such as 1.5, and the bound allows -4096 to 4096
    // inclusive. Floats hold whole numbers of that size exactly, so the casts below lose nothing.
    if (p.x != std::floor(p.x) || p.y != std::floor(p.y) || std::abs(p.x) > 4096 || std::abs(p.y) > 4096)
      throw kit::BadInput("BLOCKS: '" + o.positional[0] +
                          "' holds a cell that is not a whole number up to 4096");
    blocks.push_back({static_cast<int32_t>(p.x), static_cast<int32_t>(p.y)});
  }
  const float size = Positive(o, "--size", 1), width = Positive(o, "--width", 0.1f);
  // Unlike size and width, the radius has no range check here and goes to the trace as given.
  const float round = o.NumberOr("--round", 0.2f);
  engine::World world;
  // Must be in place before the trace, whose logged error becomes the message of the BadInput
  // below. Being declared after the world, it is destroyed first, so the sink is gone before the
  // world is.
  FirstError error;
  using OmbCommon::LineOffset;
  const auto traced = OmbCommon::OmbTool::TraceBlockOutlines(blocks, size, size, round);
  if (!traced) throw kit::BadInput(error.text);
  // Gets the same blocks, size and radius as the trace, so that the ribbon matches the outlines
  // printed beside it. Changing an argument in one call means changing it in the other.
  const auto mesh = OmbCommon::OmbTool::CreateBoundMeshFromBlocks(blocks, size, 0, round, width, 1,
                                                                  LineOffset::Outer, LineOffset::Inner);
  json outlines = json::array();
  for (const auto& outline : traced->outlines) {
    json corners = json::array(), path = json::array();
    // Corners are written as stored, without rounding, while the path points below go through
    // Round6.
    for (const auto& c : outline.corners) corners.push_back({c.x, c.y});
    for (const auto& p : outline.path) path.push_back(Xy(p.x, p.y));
    outlines.push_back({{"kind", outline.hole ? "hole" : "group"},
                        {"label", outline.label},
                        {"corners", corners},
                        {"path", path},
                        {"points", outline.round.size()},
                        {"flipY", outline.hole}});
  }
  // MeshJson builds the full description, but only vertices and indices are taken from it; uvs,
  // colours and bounds are left out of this command's line.
  const json m = MeshJson(*mesh);
  // `count` comes from `groups`, while the array also has entries of kind "hole", so the array's
  // length is no substitute for it.
  const json out = {{"count", traced->groups},
                    {"outlines", outlines},
                    {"vertices", m["vertices"]},
                    {"indices", m["indices"]}};
  std::printf("%s\n", out.dump().c_str());
  return 0;
}

// Turns the points into a path at z = 0 and hands it to CreateLineMesh. Pairs already ensures one
// point, so only the one-point case is left to refuse here.
std::shared_ptr<engine::Mesh> Line(const kit::Options& o) {
  if (o.positional.size() != 1) throw kit::BadInput("expected one point list \"x,y;x,y\"");
  std::vector<engine::Vector3> path;
  for (const engine::Vector2 p : kit::Pairs(o.positional[0], "points")) path.push_back({p.x, p.y, 0});
  if (path.size() < 2) throw kit::BadInput("points: a line needs at least two");
  using OmbCommon::LineOffset;
  // Centered is both the default and the meaning of an explicit "centered", which is why that name
  // needs no assignment below. The option declares no choices, so this chain is what rejects other
  // names.
  LineOffset offset = LineOffset::Centered;
  if (o.Has("--offset")) {
    const std::string& name = o.Need("--offset");
    if (name == "inner")
      offset = LineOffset::Inner;
    else if (name == "outer")
      offset = LineOffset::Outer;
    else if (name != "centered")
      throw kit::BadInput("--offset: '" + name + "' is not centered, inner or outer");
  }
  return OmbCommon::OmbTool::CreateLineMesh(path, o.NumberOr("--width", 0.1f), o.NumberOr("--uv", 1),
                                            o.Has("--flip"), o.Has("--closed"), offset);
}

// Builds the mesh through a component: make an object in the current world, set the fields, call
// BuildMesh, then read the mesh from the MeshFilter on the same object. It therefore needs a
// living world, which PrintMesh provides.
std::shared_ptr<engine::Mesh> Spot(const kit::Options& o) {
  const int divide = o.WholeOr("--divide", 36);
  if (divide < 1 || divide > 10000) throw kit::BadInput("--divide: must be 1 to 10000");
  auto* spot = engine::World::Current()
                   .CreateGameObject("spot")
                   ->AddComponent<ZarnModule::Core::PlaneRoundSpotObject>();
  spot->divideCount = divide;
  spot->innerRadius = o.NumberOr("--inner", 0);
  spot->outerRadius = o.NumberOr("--outer", 1);
  // Has to follow the three assignments, as the mesh is built from the fields' values at this
  // moment.
  spot->BuildMesh();
  return spot->gameObject()->GetComponent<engine::MeshFilter>()->mesh;
}

// Takes the same route as Spot but sets no fields, so the plane has the component's own default
// shape. The options are unnamed because none are declared for it.
std::shared_ptr<engine::Mesh> Plane(const kit::Options&) {
  auto* plane =
      engine::World::Current().CreateGameObject("plane")->AddComponent<ZarnModule::Core::PlaneMeshObject>();
  plane->BuildMesh();
  return plane->gameObject()->GetComponent<engine::MeshFilter>()->mesh;
}

// Builds one mesh in a fresh world and prints it.
template <std::shared_ptr<engine::Mesh> (*Build)(const kit::Options&)>
int PrintMesh(const kit::Options& o) {
  // Lives until the mesh is printed, and is the world that Spot and Plane reach through
  // World::Current(). The builder is a template argument, so each instance is a plain function
  // that fits the `run` pointer of a Command.
  engine::World world;
  std::printf("%s\n", MeshJson(*Build(o)).dump().c_str());
  return 0;
}

}  // namespace

kit::Command UiOutlineCommand() {
  using W = kit::Word;
  return {"outline", "The outlines around block groups and holes, and their ribbon mesh",
          {{"BLOCKS", W::kPositional, "blocks \"x,y;x,y\"", true},
           {"--size", W::kValue, "block size"},
           {"--round", W::kValue, "corner radius"},
           {"--width", W::kValue, "ribbon width"}},
          &Outline};
}

kit::Command UiMeshCommand() {
  using W = kit::Word;
  // `mesh` has no words and a null `run`: it only groups line, spot and plane, each of which
  // carries its own words and function.
  return {"mesh",
          "One procedural mesh",
          {},
          nullptr,
          {{"line", "A line mesh through points",
            {{"POINTS", W::kPositional, "points \"x,y;x,y\"", true},
             {"--width", W::kValue, "line width"},
             {"--uv", W::kValue, "uv length"},
             {"--offset", W::kValue, "centered, inner or outer"},
             {"--flip", W::kFlag, "flip the uvs"},
             {"--closed", W::kFlag, "close the line"}},
            &PrintMesh<&Line>},
           {"spot", "A round spot",
            {{"--divide", W::kValue, "segments"},
             {"--inner", W::kValue, "inner radius"},
             {"--outer", W::kValue, "outer radius"}},
            &PrintMesh<&Spot>},
           {"plane", "A plane", {}, &PrintMesh<&Plane>}}};
}

}  // namespace tools
