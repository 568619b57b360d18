// pipepuzzle-tools mesh dump circle|hexagon|star: {"name": ..., "vertices": [[x, y, z]...],
// "triangles": [[i, j, k]...]} of the spotlight transition's meshes.
#include <cstdio>

#include "app/tools/cli.h"
#include "app/tools/motion_args.h"
#include "app/tools/tools.h"
#include "presentation/director/gui_scene_spotlight.h"

namespace tools {

int RunMesh(const Args& args) {
  using namespace motion;
  auto app = cli::Make("mesh", "A spotlight transition's mesh.");
  // Exactly one subcommand is needed, so a bare "mesh" is refused by the parse.
  app->require_subcommand(1);
  auto* dump = app->add_subcommand("dump", "{\"name\", \"vertices\", \"triangles\"}");
  std::string name;
  dump->add_option("NAME", name, "circle, hexagon or star")->required();
  if (auto code = cli::Parse(*app, args)) return *code;
  std::shared_ptr<engine::Mesh> mesh;
  if (name == "circle") mesh = GUISceneSpotlight::GetCircleMesh();
  else if (name == "hexagon") mesh = GUISceneSpotlight::GetHexagonMesh();
  else if (name == "star") mesh = GUISceneSpotlight::GetStarMesh();
  else return cli::Fail(*dump, "NAME: unknown mesh '" + name + "'");
  // Made as arrays from the start, so a mesh without points prints [] and not null.
  nlohmann::json vertices = nlohmann::json::array(), triangles = nlohmann::json::array();
  for (const engine::Vector3& v : mesh->vertices) vertices.push_back(Json(v));
  // The flat index list is cut into threes: 0, 1, 2, 0, 2, 3 gives [0, 1, 2] and [0, 2, 3]. Adding
  // 2 to i instead of taking it from the size avoids wrapping on an empty list.
  for (size_t i = 0; i + 2 < mesh->triangles.size(); i += 3)
    triangles.push_back({mesh->triangles[i], mesh->triangles[i + 1], mesh->triangles[i + 2]});
  // The name printed is the mesh's own, not the argument.
  nlohmann::json out = {{"name", mesh->name}, {"vertices", vertices}, {"triangles", triangles}};
  std::printf("%s\n", out.dump().c_str());
  return 0;
}

}  // namespace tools
