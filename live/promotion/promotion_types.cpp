/*
 * Teaches the scene reader to build the strip's four component types from JSON. Plain values are
 * copied while a component is read; the manager's references to other objects are looked up in a
 * step handed to SceneDescription::AfterBuild, since the named objects may come later in the
 * scene. A name that finds nothing is logged and passed over, so one wrong name does not stop the
 * rest.
 */
#include "live/promotion/promotion_types.h"

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene_description.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "live/promotion/cross_promotion.h"
#include "live/promotion/cross_promotion_frame.h"
#include "live/promotion/cross_promotion_manager.h"

namespace live {

namespace {

using engine::ComponentTypes;
using engine::GameObject;
using engine::SceneDescription;
using nlohmann::json;

// An absent field is no error: its name is empty, and a null result then passes without a log
// line. Callers get null in both cases and must check for it.
GameObject* Near(GameObject* from, const json& f, const char* key) {
  const std::string name = f.value(key, std::string());
  GameObject* go = SceneDescription::FindNearest(from, name);
  if (!name.empty() && !go) engine::Log::Error(std::string("CrossPromotionManager: no object '") + name + "' for " + key);
  return go;
}

// A missing object is logged through Near, but an object that lacks the component gives an empty
// reference without a message.
template <class T>
engine::Ref<T> NearComponent(GameObject* from, const json& f, const char* key) {
  GameObject* go = Near(from, f, key);
  return engine::Ref<T>(go ? go->GetComponent<T>() : nullptr);
}

// The rolling frame lives in another screen of the scene: the frame of that name.
GameObject* RollingFrame(const std::string& name) {
  if (name.empty()) return nullptr;
  for (CP_FrameRolling* frame : engine::World::Current().FindObjectsOfType<CP_FrameRolling>(true))
    if (frame->gameObject()->name() == name) return frame->gameObject();
  engine::Log::Error("CrossPromotionManager: no rolling frame '" + name + "'");
  return nullptr;
}

// Takes the base class so that both frame types can share it; the current value is the fallback,
// so a missing key keeps the default.
void FrameFields(CrossPromotionFrame& frame, const json& f) {
  frame.tweenDuration = f.value("tweenDuration", frame.tweenDuration);
}

}  // namespace

void RegisterPromotionTypes() {
  ComponentTypes::Register<CrossPromotionManager>("CrossPromotionManager", [](CrossPromotionManager& m, const json& f) {
    m.repositoryName = f.value("repositoryName", std::string());
    // The step below runs after this reader has returned, so it holds a Ref and a copy of the JSON
    // instead of the references passed in. If the manager is gone by then, Get gives null and the
    // step ends.
    engine::Ref<CrossPromotionManager> self(&m);
    SceneDescription::AfterBuild([self, f] {
      CrossPromotionManager* m = self.Get();
      if (!m) return;
      GameObject* go = m->gameObject();
      m->cam_lineup = NearComponent<engine::Camera>(go, f, "cam_lineup");
      m->canvas = NearComponent<engine::RectTransform>(go, f, "canvas");
      m->content = NearComponent<engine::RectTransform>(go, f, "content");
      // The strip's area is seen, and touched, through the strip camera.
      if (auto* area = m->canvas ? m->canvas->gameObject()->GetComponent<engine::Canvas>() : nullptr;
          area && !area->worldCamera && area->renderMode != engine::RenderMode::ScreenSpaceOverlay)
        area->worldCamera = m->cam_lineup;
      m->frame_lineup_template = engine::Ref<GameObject>(Near(go, f, "frame_lineup_template"));
      m->frame_rolling_template = engine::Ref<GameObject>(Near(go, f, "frame_rolling_template"));
      // Missing templates leave no gap: of three names with the second unknown, Count() is 2 and
      // the third template gets index 1.
      for (const std::string& name : f.value("animatorTemplates", std::vector<std::string>{})) {
        GameObject* t = SceneDescription::FindNearest(go, name);
        if (t) m->animatorTemplates.emplace_back(t);
        else engine::Log::Error("CrossPromotionManager: no tile template '" + name + "'");
      }
      GameObject* rolling = RollingFrame(f.value("frame_rolling_object", std::string()));
      m->frame_rolling_object = engine::Ref<GameObject>(rolling);
      // Searched from the frame, not from the manager, because the frame stands in another screen
      // with its own camera.
      if (rolling) m->cam_rolling = NearComponent<engine::Camera>(rolling, f, "cam_rolling");
    });
  });
  ComponentTypes::Register<CrossPromotion>("CrossPromotion", [](CrossPromotion& c, const json& f) {
    c.app_id_android = f.value("app_id_android", std::string());
    c.app_id_ios = f.value("app_id_ios", std::string());
    c.app_id_amazon = f.value("app_id_amazon", std::string());
    c.af_ad = f.value("af_ad", std::string());
    c.af_cost_value_android = f.value("af_cost_value_android", std::string());
    c.af_cost_value_ios = f.value("af_cost_value_ios", std::string());
  });
  ComponentTypes::Register<CP_FrameRolling>("CP_FrameRolling", FrameFields);
  ComponentTypes::Register<CP_FrameLineup>("CP_FrameLineup", FrameFields);
}

}  // namespace live
