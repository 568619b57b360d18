// pipepuzzle-tools mesh dump circle|hexagon|star: {"name": ..., "vertices": [[x, y, z]...],
// "triangles": [[i, j, k]...]} of the spotlight transition's meshes.
#include <cstdio>

#include "app/tools/motion_args.h"
#include "app/tools/tools.h"
#include "presentation/director/gui_scene_spotlight.h"

namespace tools {

int RunMesh(const Args& args) {
  using namespace motion;
  if (args.size() != 2 || args[0] != "dump")
    return Bad("mesh", args.size() == 2 ? "unknown op" : "expected dump circle|hexagon|star", args.empty() ? "" : args[0]);
  std::shared_ptr<engine::Mesh> mesh;
  if (args[1] == "circle") mesh = GUISceneSpotlight::GetCircleMesh();
  else if (args[1] == "hexagon") mesh = GUISceneSpotlight::GetHexagonMesh();
  else if (args[1] == "star") mesh = GUISceneSpotlight::GetStarMesh();
  else return Bad("mesh", "unknown mesh", args[1]);
  nlohmann::json vertices = nlohmann::json::array(), triangles = nlohmann::json::array();
  for (const engine::Vector3& v : mesh->vertices) vertices.push_back(Json(v));
  for (size_t i = 0; i + 2 < mesh->triangles.size(); i += 3)
    triangles.push_back({mesh->triangles[i], mesh->triangles[i + 1], mesh->triangles[i + 2]});
  nlohmann::json out = {{"name", mesh->name}, {"vertices", vertices}, {"triangles", triangles}};
  std::printf("%s\n", out.dump().c_str());
  return 0;
}

}  // namespace tools
