// pipepuzzle-tools transition trace NAMES [--change-time S] [--dt S]: scene changes between
// "SceneA" and "SceneB" on the game's resources, one per comma-separated transition name (the
// first to "SceneA", then alternating). Each next change, and the end, comes 0.2 s after the
// frame that delivered "OnDidEnterScene". A JSON line right after the first change, then one
// per frame: {"frame", "t", "change", "messages", "current", "locked", "fader", "spotlight"}.
#include <cmath>
#include <cstdio>
#include <sstream>

#include "app/tools/cli.h"
#include "app/tools/motion_args.h"
#include "app/tools/tools.h"
#include "engine/core/scene_description.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "foundation/core/handler_interfaces.h"
#include "presentation/director/gui_scene_spotlight.h"
#include "presentation/director/scene.h"
#include "presentation/widgets/gui_scene_fader.h"

namespace tools {

namespace {

// Upper bound for the estimated length of a trace. With the default change time of 1 s and frames
// of 0.02 s a name is put at 100 frames, so the limit is about 2000 names.
constexpr double kMaxFrames = 200000;

// Kept as a service of the world, so both scenes write to one list and the order between the one
// leaving and the one entering is kept. RunTransition empties it after each printed line.
struct Messages {
  std::vector<std::string> since;
};

// Records every director message its scene receives.
class TraceSceneHandler : public engine::Component, public IGameScene {
 public:
  TraceSceneHandler() {
    // These four arrive as named messages, the three below as calls of the interface. Both ways
    // end in Record, so the trace shows them in the order they came.
    for (const char* m : {"OnDidEnterScene", "OnWillLeaveScene", "OnCurtainActive", "OnEscape"})
      OnMessage(m, [this, msg = std::string(m)](const std::any& a) { Record(msg, a); });
  }
  void DoDataExchange() override { Record("DoDataExchange", {}); }
  void OnEnterScene(std::any) override { Record("OnEnterScene", {}); }
  void OnLeaveScene() override { Record("OnLeaveScene", {}); }

 private:
  void Record(const std::string& msg, const std::any& a) {
    std::string extra;
    // A bool payload becomes a suffix, as in SceneA:OnCurtainActive(on); other payloads are left
    // out. RunTransition looks for the exact text SceneA:OnDidEnterScene, so that message must not
    // gain a suffix.
    if (auto* b = std::any_cast<bool>(&a)) extra = *b ? "(on)" : "(off)";
    world().Service<Messages>().since.push_back(name() + ":" + msg + extra);
  }
};

std::string Description() {
  nlohmann::json scenes = nlohmann::json::array();
  for (const char* n : {"SceneA", "SceneB"})
    scenes.push_back({{"name", n},
                      {"components", {{{"type", "TraceSceneHandler"}}}},
                      {"children",
                       {{{"name", "cam"}, {"components", {{{"type", "Camera"}, {"orthographicSize", 5}}}}},
                        {{"name", "curtain"}, {"active", false}, {"components", {{{"type", "BoxCollider"}}}}}}}});
  nlohmann::json d = {{"objects",
                       {{{"name", "GameScene"}, {"children", scenes}},
                        {{"name", "PopupWnd"}, {"children", nlohmann::json::array()}},
                        {{"name", "UIOverlay"}, {"children", nlohmann::json::array()}}}}};
  return d.dump();
}

const char* const kNames[] = {"Fade", "Delay", "Spotlight", "StarSpotlight", "HexagonSpotlight", "Custom",
                              "Interstitial"};

nlohmann::json Spotlight() {
  using motion::Json;
  // Gives null while there is no spotlight object. The spot and the plane are tested on their own,
  // and a missing spot gives a rotation of 0.
  engine::GameObject* root = GUISceneSpotlight::spotlight();
  if (!root) return nullptr;
  engine::GameObject* spot = GUISceneSpotlight::spot();
  engine::GameObject* plane = GUISceneSpotlight::plane();
  auto* filter = spot ? spot->GetComponent<engine::MeshFilter>() : nullptr;
  nlohmann::json mesh = filter && filter->mesh ? nlohmann::json(filter->mesh->name) : nlohmann::json(nullptr);
  return {{"active", root->activeSelf()},
          {"mesh", mesh},
          {"spot", spot ? Json(spot->transform().localScale) : nlohmann::json(nullptr)},
          {"rotation", spot ? motion::Round6(spot->transform().localRotationZ) : 0.0},
          {"plane", plane ? Json(plane->transform().localScale) : nlohmann::json(nullptr)},
          {"amount", motion::Round6(GUISceneSpotlight::amount())}};
}

}  // namespace

int RunTransition(const Args& args) {
  using namespace motion;
  auto app = cli::Make("transition", "Scene changes between \"SceneA\" and \"SceneB\": a JSON line a frame.");
  app->require_subcommand(1);
  auto* trace = app->add_subcommand("trace", "one change per transition name, each 0.2 s after the last one's arrival");
  std::string list;
  float changeTime = 1, dt = 0.02f;
  trace->add_option("NAMES", list, "comma-separated transition names")->required();
  trace->add_option("--change-time", changeTime, "the scene change time")->check(cli::Seconds(60));
  trace->add_option("--dt", dt, "the frame time")->check(cli::Finite(1e-3, 1));
  if (auto code = cli::Parse(*app, args)) return *code;
  std::vector<std::string> names;
  {
    std::stringstream in(list);
    // An empty part between two commas fails as an unknown name, but getline yields no part after
    // a trailing comma, so "Fade," is one name. An empty list yields no part at all and is caught
    // by the test after the loop.
    for (std::string n; std::getline(in, n, ',');) {
      if (std::find(std::begin(kNames), std::end(kNames), n) == std::end(kNames))
        return cli::Fail(*trace, "NAMES: unknown transition '" + n + "'");
      names.push_back(n);
    }
    if (names.empty()) return cli::Fail(*trace, "NAMES: no transition named '" + list + "'");
  }
  // Each change takes about its change time and 0.2 s more.
  if ((changeTime + 1) * static_cast<double>(names.size()) / dt > kMaxFrames)
    return cli::Fail(*trace, "NAMES: " + std::to_string(names.size()) + " changes of --change-time " +
                                 std::to_string(changeTime) + " at --dt " + std::to_string(dt) + " run too long");
  auto resources = GameResources();
  if (!resources) {
    std::fprintf(stderr, "transition: the game's resources folder (assets/Resources) is not found\n");
    return 1;
  }
  // The static makes the registration run once per process. It has to come before LoadScene, as
  // the description names the type as text.
  [[maybe_unused]] static const bool registered =
      (engine::ComponentTypes::Register<TraceSceneHandler>("TraceSceneHandler"), true);
  engine::World::Options options;
  options.resourcesRoot = *resources;
  engine::World world(options);
  // line reads the fader through Instance without a null test, so the fader must exist before the
  // first line is printed.
  world.CreateGameObject("GUISceneFader")->AddComponent<GUISceneFader>();
  if (!engine::SceneManager::Get().RegisterDescription("TransitionTrace", Description())) return 1;
  engine::SceneManager::Get().LoadScene("TransitionTrace");
  Scene::SetSceneChangeTime(changeTime);

  auto& messages = world.Service<Messages>().since;
  long frame = 0;
  size_t change = 0;
  auto target = [&](size_t i) { return i % 2 == 0 ? "SceneA" : "SceneB"; };
  auto start = [&](size_t i) {
    Scene::SetTransitionName(names[i]);
    Scene::ChangeTo(target(i));
  };
  auto line = [&] {
    engine::GameObject* cur = Scene::CurrentScene();
    // The time is frame times dt and not a running sum, so rounding errors do not build up over a
    // long trace.
    nlohmann::json out = {{"frame", frame},
                          {"t", Round6(static_cast<float>(static_cast<double>(frame) * dt))},
                          {"change", change},
                          {"messages", messages},
                          {"current", cur ? nlohmann::json(cur->name()) : nlohmann::json(nullptr)},
                          {"locked", Scene::IsLocked()},
                          {"fader", Round6(GUISceneFader::Instance()->fadeColor.a)},
                          {"spotlight", Spotlight()}};
    messages.clear();
    std::printf("%s\n", out.dump().c_str());
  };
  start(0);
  line();
  // A change that delivers no "OnDidEnterScene" within a minute ends the trace.
  const long limit = static_cast<long>(std::ceil(60 / dt));
  // entered is the frame in which the target scene reported its arrival, or -1 before that; since
  // counts the frames from the start of the change.
  long entered = -1, since = 0;
  // 0.2 s in frames, rounded up: 10 at 0.02 s, 7 at 0.03 s. The small subtraction keeps a quotient
  // that rounding has put just above 10 from becoming 11.
  const long wait = static_cast<long>(std::ceil(0.2f / dt - 1e-4f));
  while (true) {
    world.Tick(dt);
    ++frame;
    ++since;
    const std::string did = std::string(target(change)) + ":OnDidEnterScene";
    // The search has to come before line, which clears the list. Once set, entered is left alone
    // until the next change, so the wait is measured from the first arrival.
    if (entered < 0 && std::find(messages.begin(), messages.end(), did) != messages.end()) entered = frame;
    line();
    if (entered >= 0 && frame - entered >= wait) {
      if (++change == names.size()) return 0;
      // No line is printed for this start; what it sends at once shows in the next frame's line.
      // Only the first change has a line of its own.
      start(change);
      entered = -1;
      since = 0;
    } else if (since > limit) {
      std::fprintf(stderr, "transition: %s delivered no OnDidEnterScene within 60 s\n", names[change].c_str());
      return 1;
    }
  }
}

}  // namespace tools
