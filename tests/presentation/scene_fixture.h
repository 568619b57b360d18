/*
 * Builds JSON scene descriptions whose members carry recording components, so that a test can
 * compare the order of the director's calls as text. Description nests the objects made by Member
 * under three roots, and the type strings in them are the names that RegisterTypes registers, so
 * registration comes before loading. While the world runs, recorders and animations append lines
 * of the form name:message to the one list Trace returns. That list lives as long as the process,
 * so a test has to clear it before relying on its content.
 */
#pragma once
// Screens described as data for the director's tests: handlers that record the messages they
// receive, and a builder of the three roots with their members.
#include <any>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/scene_description.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "foundation/core/handler_interfaces.h"
#include "tests/foundation/log_capture.h"

namespace scenetest {

inline std::vector<std::string>& Trace() {
  static std::vector<std::string> t;
  return t;
}

template <class Iface>
class Recorder : public engine::Component, public Iface {
 public:
  // Messages that no interface declares: the director's optional ones and a custom one.
  Recorder() {
    // Each lambda owns its copy of the message name, so a single loop can register handlers that
    // record under different names.
    for (const char* m : {"OnDidEnterScene", "OnWillLeaveScene", "OnDidEnterPopup", "OnWillLeavePopup",
                          "OnEscape", "OnCurtainActive", "Custom"})
      OnMessage(m, [this, msg = std::string(m)](const std::any& a) { Record(msg, a); });
  }
  std::any lastArg;
  void DoDataExchange() override { Record("DoDataExchange", {}); }

 protected:
  void Record(const std::string& msg, const std::any& a) {
    lastArg = a;
    // Only a bool, a GameObject pointer or a std::string shows up in the line: any_cast on a
    // pointer gives null for other types, and extra then stays empty. A true sent to cam reads
    // "cam:Custom(on)".
    std::string extra;
    if (auto* b = std::any_cast<bool>(&a)) extra = *b ? "(on)" : "(off)";
    if (auto* g = std::any_cast<engine::GameObject*>(&a)) extra = "(" + (*g)->name() + ")";
    if (auto* s = std::any_cast<std::string>(&a)) extra = "(" + *s + ")";
    Trace().push_back(name() + ":" + msg + extra);
  }
};

struct SceneRecorder : Recorder<IGameScene> {
  void OnEnterScene(std::any param) override { Record("OnEnterScene", param); }
  void OnLeaveScene() override { Record("OnLeaveScene", {}); }
};
struct PopupRecorder : Recorder<IPopupWnd> {
  void OnEnterPopup(std::any param) override { Record("OnEnterPopup", param); }
  void OnLeavePopup() override { Record("OnLeavePopup", {}); }
};
struct OverlayRecorder : Recorder<IUIOverlay> {
  void OnEnterUIOveray(std::any param) override { Record("OnEnterUIOveray", param); }
  void OnLeaveUIOveray() override { Record("OnLeaveUIOveray", {}); }
};

// A show and hide animation of a fixed number of frames.
struct FrameAnimation : engine::Component, IAnimationHandler {
  int frames = 3;
  // The text is taken by value so that the coroutine frame keeps its own copy; the "Show"
  // temporary is gone before later resumptions.
  engine::Routine Run(std::string what) {
    Trace().push_back(name() + ":" + what + "Begin");
    // With frames at 0, Begin and End follow each other in the same resumption.
    for (int i = 0; i < frames; ++i) co_yield nullptr;
    Trace().push_back(name() + ":" + what + "End");
  }
  engine::Routine CoShowAnimation() override { return Run("Show"); }
  engine::Routine CoHideAnimation() override { return Run("Hide"); }
};

inline void RegisterTypes() {
  engine::ComponentTypes::Register<SceneRecorder>("SceneRecorder");
  engine::ComponentTypes::Register<PopupRecorder>("PopupRecorder");
  engine::ComponentTypes::Register<OverlayRecorder>("OverlayRecorder");
  // A description without "frames" keeps the component's default of 3.
  engine::ComponentTypes::Register<FrameAnimation>("FrameAnimation", [](FrameAnimation& a, const nlohmann::json& f) {
    a.frames = f.value("frames", a.frames);
  });
}

inline nlohmann::json Member(const std::string& name, const std::string& handler, float depth, bool anim = false) {
  nlohmann::json comps = nlohmann::json::array({{{"type", handler}}});
  if (anim) comps.push_back({{"type", "FrameAnimation"}, {"frames", 3}});
  // The curtain starts inactive, so its active flag shows whether something has switched it on
  // since.
  return {{"name", name},
          {"components", comps},
          {"children",
           {{{"name", "cam"}, {"components", {{{"type", "Camera"}, {"depth", depth}, {"orthographicSize", 5}}}}},
            {{"name", "curtain"}, {"active", false}, {"components", {{{"type", "BoxCollider"}}}}}}}};
}

// Scenes, pop-ups (with a 3-frame animation) and overlays under the three roots.
inline std::string Description(const std::vector<std::string>& scenes, const std::vector<std::string>& popups,
                               const std::vector<std::string>& overlays, float sceneDepth = 1) {
  // Explicit arrays keep an empty name list as [] in the text; a default json value would be
  // written as null.
  nlohmann::json s = nlohmann::json::array(), p = nlohmann::json::array(), o = nlohmann::json::array();
  for (auto& n : scenes) s.push_back(Member(n, "SceneRecorder", sceneDepth));
  // Pop-up cameras start at depth 0, so any other depth read later was assigned at run time.
  for (auto& n : popups) p.push_back(Member(n, "PopupRecorder", 0, true));
  for (auto& n : overlays) o.push_back(Member(n, "OverlayRecorder", 5));
  nlohmann::json d = {{"objects",
                       {{{"name", "GameScene"}, {"children", s}},
                        {{"name", "PopupWnd"}, {"children", p}},
                        {{"name", "UIOverlay"}, {"children", o}}}}};
  return d.dump(2);
}

inline engine::World::Options Options() {
  engine::World::Options o;
  o.resourcesRoot = PP_SOURCE_DIR "/assets/Resources";
  return o;
}

}  // namespace scenetest
