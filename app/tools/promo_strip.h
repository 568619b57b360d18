/*
 * Builds the JSON text of a scene with two cameras: a hub with the rolling frame, and far to its
 * left a strip whose camera, canvas and scrolled row are tied together by one manager. The parts
 * refer to each other by object name, so a name must change in both places. The tile and lineup
 * frame templates sit under an inactive object and are named in the manager's fields. The
 * component types must be registered before the text is built into a world.
 */
#pragma once
// The cross-promotion strip of the promo tool and the strip tests, as a scene describes it.
#include <cctype>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace tools {

// A hub camera with the rolling frame, and the manager with its camera (the area's width fills
// the view), its area of W x H with the scrolled row, the lineup frame and a tile per name: its
// creative NAME + "-promo", its ids "com.ombrix.<name>" and "amzn.<name>" (lower case).
inline std::string PromoStripScene(const std::vector<std::string>& tiles, const std::string& repository, float W, float H,
                                   float aspect) {
  using nlohmann::json;
  json templates = json::array(), names = json::array();
  // The JSON library reads a braced list as an object when its items are all pairs that start with
  // a text, and otherwise as an array. The extra brace level around the components keeps them an
  // array, even where there is a single one.
  templates.push_back({{"name", "cpFrameLineup"},
                       {"components",
                        {{{"type", "RectTransform"}, {"anchorMin", {0, 0.5}}, {"anchorMax", {0, 0.5}}},
                         {{"type", "SpriteRenderer"}, {"sprite", "cp_frame"}},
                         {{"type", "BoxCollider"}},
                         {{"type", "CP_FrameLineup"}, {"tweenDuration", 0}}}}});
  for (const auto& t : tiles) {
    std::string lower = t;
    // The cast is needed because tolower is undefined for a negative char. Only the ids are
    // lowered: Foo gives tile_Foo, com.ombrix.foo and Foo-promo.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    names.push_back("tile_" + t);
    templates.push_back({{"name", "tile_" + t},
                         {"components",
                          {{{"type", "SpriteRenderer"}, {"sprite", "cp_tile"}, {"size", {1.3, 1.3}}, {"sortingOrder", 1}},
                           {{"type", "CrossPromotion"},
                            {"app_id_android", "com.ombrix." + lower},
                            {"app_id_amazon", "amzn." + lower},
                            {"af_ad", t + "-promo"}}}}});
  }
  // The orthographic size is half the view's height, so the frame at -3 sits (5 - 3) / 10, a fifth
  // of the way up the screen.
  const json hub = {{"name", "Hub"},
                    {"children",
                     {{{"name", "cam"}, {"position", {0, 0, -10}}, {"components", {{{"type", "Camera"}, {"orthographicSize", 5}}}}},
                      {{"name", "cpRolling"},
                       {"position", {0, -3, 0}},
                       {"components",
                        {{{"type", "SpriteRenderer"}, {"sprite", "cp_frame"}, {"size", {1.3, 1.3}}},
                         {{"type", "BoxCollider"}, {"size", {1.3, 1.3, 1}}},
                         {{"type", "CP_FrameRolling"}, {"tweenDuration", 0}}}}}}}};
  // With half the height at W / (2 x aspect), the view is W wide: 1000 / 1.125 = 888.9, and 2 x
  // 888.9 x 0.5625 = 1000. The offset of -5000 puts that view at -5500 to -4500, clear of the
  // hub's. Inertia is off, so the row does not coast on after the pointer lets go.
  const json strip = {
      {"name", "CrossPromotion"},
      {"position", {-5000, 0, 0}},
      {"components",
       {{{"type", "CrossPromotionManager"},
         {"repositoryName", repository},
         {"cam_lineup", "cpCam"},
         {"cam_rolling", "cam"},
         {"frame_rolling_object", "cpRolling"},
         {"canvas", "cpCanvas"},
         {"content", "cpRow"},
         {"frame_lineup_template", "cpFrameLineup"},
         {"animatorTemplates", names}}}},
      {"children",
       {{{"name", "cpCam"},
         {"position", {0, 0, -10}},
         {"components", {{{"type", "Camera"}, {"orthographicSize", W / (2 * aspect)}, {"depth", 50}}}}},
        {{"name", "cpCanvas"},
         {"components", {{{"type", "RectTransform"}, {"sizeDelta", {W, H}}}, {{"type", "Canvas"}, {"renderMode", "WorldSpace"}}}},
         {"children",
          {{{"name", "cpView"},
            {"components",
             {{{"type", "RectTransform"}, {"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}},
              {{"type", "UIImage"}, {"color", {1, 1, 1, 0}}},
              {{"type", "ScrollRect"}, {"content", "cpRow"}, {"horizontal", true}, {"vertical", false}, {"inertia", false},
               {"movementType", 2}}}},
            {"children",
             {{{"name", "cpRow"},
               {"components", {{{"type", "RectTransform"}, {"anchorMin", {0, 0}}, {"anchorMax", {0, 1}}, {"pivot", {0, 0.5}}}}}}}}}}}},
        {{"name", "templates"}, {"active", false}, {"children", templates}}}}};
  return json{{"objects", {hub, strip}}}.dump();
}

}  // namespace tools
