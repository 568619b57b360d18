// pipepuzzle-tools cheatpad [--resources DIR] [--store FILE] [--now "YYYY-MM-DD HH:MM:SS"]
//   [--set int|float|string:KEY=VALUE]... --script "TOKENS" --json
// The game's start-up as `session` runs it, then the tester overlay driven token by token: a
// line "start", then per token its action, one 1/60 s frame and a line with the overlay, its
// tabs and buttons, the tool's sliders, the tester panel, the language, the form, the adapters
// and the calls and log lines since the last line, the "Solver" tab's sheet name, job number,
// level list, run and buttons, and the "PlayRecord" tab's sheet name and record. The solver: and
// record: tokens type into those tabs' fields and tap their controls as a tester does. Input
// tokens and `scale:` run no frame.
// Exit 0; 1 when "MainScene" is not reached in 20 s; 2 for a bad option or token.
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/composition/game_scenes.h"
#include "app/composition/load_hooks.h"
#include "app/tools/cli.h"
#include "app/tools/script_args.h"
#include "app/tools/tools.h"
#include "devtools/autoplay/solver_handler.h"
#include "devtools/cheat/cheat_manager.h"
#include "devtools/cheat/cheat_pad_elements.h"
#include "devtools/cheat/cheat_pad_handler.h"
#include "devtools/cheat/cheat_pad_manager.h"
#include "devtools/cheat/cheat_pad_object.h"
#include "devtools/cheat/solver_view.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/screen.h"
#include "engine/ui/graphics.h"
#include "foundation/startup/profile.h"
#include "foundation/util/date_time.h"
#include "presentation/director/scene.h"
#include "presentation/services/localization_helper.h"

namespace tools {

namespace {

using json = nlohmann::ordered_json;
using ZarnModule::CheatPad::CheatAttribute;
using ZarnModule::CheatPad::CheatOperation;
using ZarnModule::CheatPad::CheatPadSliderField;
using ZarnModule::CheatPad::ICheatCaller;

// The step of an ordinary frame. Tick uses it unless an f token passes its own length.
constexpr float kFrame = 1.0f / 60;

// Returns the exit code for bad input, so a caller can print the reason and leave in one
// statement.
int Bad(const std::string& why) {
  std::fprintf(stderr, "pipepuzzle-tools cheatpad: %s\n", why.c_str());
  return 2;
}

// The whole text must be a number: "5x" stops after one character and is refused. Empty and
// out-of-range text make stod throw, which is caught here; "inf" and "nan" parse but fail the
// finite test.
std::optional<double> Number(const std::string& s) {
  try {
    size_t used = 0;
    const double v = std::stod(s, &used);
    if (used != s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// A token split at its first colon: the verb and the rest.
struct Token {
  // text keeps the token as typed. It is echoed in the output line, and Apply needs it for the f
  // and w tokens and to tell "remove" from "remove:".
  std::string text, verb, arg;
};

// Valid accepts a solver field by this list, while Run::Solver picks the control by its own chain
// of comparisons. A new field has to be added in both places; listed here alone it would be
// accepted and do nothing.
constexpr const char* kSolverFields[] = {"levels",     "label",      "operator", "playcount", "advance",
                                         "random",     "randomcount", "multiplier", "date",     "job"};

// Apply dereferences the results of Integer and Number without testing them, so these checks are
// its precondition. When a range or format changes here, the matching branch there has to follow.
bool Valid(const Token& t, std::string& why) {
  const std::string& v = t.verb;
  const std::string& a = t.arg;
  auto fail = [&](const std::string& what) {
    why = "bad token '" + t.text + "': " + what;
    return false;
  };
  // The condition reads as "no argument, or the verb is remove": remove may name a key, the other
  // four must stand alone.
  if (v == "open" || v == "close" || v == "remove" || v == "save" || v == "lang") return a.empty() || v == "remove" ? true : fail("takes nothing");
  if (v == "userlv") return Integer(a) ? true : fail("userlv:N");
  if (v == "fingers") return Integer(a) && *Integer(a) >= 0 && *Integer(a) <= 10 ? true : fail("fingers:N, 0..10");
  if (v == "mouse" || v == "rmb") return a == "down" || a == "up" ? true : fail(v + ":down|up");
  if (v == "detectors" || v == "panel") return a == "on" || a == "off" ? true : fail(v + ":on|off");
  if (v == "scale") return Number(a) && *Number(a) >= 0 && *Number(a) <= 100 ? true : fail("scale:X, 0..100");
  if (v == "add") return !a.empty() && a.front() != ':' ? true : fail("add:TITLE[:KEY]");
  if (v == "tab") return Integer(a) && *Integer(a) >= 0 ? true : fail("tab:I");
  // Both sides of the colon must be non-empty: "register:Obj:A,B" passes, "register::A" and
  // "register:Obj:" do not.
  if (v == "register") {
    const size_t colon = a.find(':');
    return colon != std::string::npos && colon > 0 && colon + 1 < a.size() ? true : fail("register:OBJ:A,B");
  }
  if (v == "unregister" || v == "click") return !a.empty() ? true : fail(v + " takes a name");
  if (v == "slider" || v == "islider")
    return Number(a) && std::fabs(*Number(a)) <= 1e6 ? true : fail(v + ":V, -1e6..1e6");
  if (v == "enter") {
    const size_t colon = a.find(':');
    return colon != std::string::npos && Integer(a.substr(0, colon)) && Integer(a.substr(colon + 1)) ? true
                                                                                                       : fail("enter:P:L");
  }
  if (v == "levelgo") return true;
  // Just the field name before '=' is checked, not the value. Solver later ignores a slider value
  // that is not a number, and reads an unknown toggle word as off.
  if (v == "solver") {
    if (a == "solve" || a == "stop") return true;
    const size_t eq = a.find('=');
    const std::string f = a.substr(0, eq);
    for (const char* field : kSolverFields)
      if (eq != std::string::npos && f == field) return true;
    return fail("solver:solve|stop|F=V (F: levels, label, operator, playcount, advance, random, randomcount, "
                "multiplier, date, job)");
  }
  if (v == "record")
    return a == "start" || a == "stop" || a.rfind("name=", 0) == 0 ? true : fail("record:name=TEXT|start|stop");
  if (v == "form") return a == "show" || a == "hide" || a == "toggle" ? true : fail("form:show|hide|toggle");
  // Reached after the named verbs, so "form" and "fingers" are not mistaken for f with a number.
  // The text after the letter is the number of seconds, as in f0.25 or w2.
  if (t.text.size() > 1 && (t.text[0] == 'f' || t.text[0] == 'w') && t.text.find(':') == std::string::npos) {
    const auto s = Number(t.text.substr(1));
    return s && *s >= 0 && *s <= 600 ? true : fail("a number of seconds, 0..600");
  }
  return fail("unknown");
}

// Splits at the first colon alone, so "add:Tab:key" gives the verb "add" and the argument
// "Tab:key", which Apply splits again. Without a colon the verb equals the whole text.
Token Split(const std::string& text) {
  const size_t colon = text.find(':');
  if (colon == std::string::npos) return {text, text, ""};
  return {text, text.substr(0, colon), text.substr(colon + 1)};
}

// A registered object whose every named operation is a marked one.
class ToolCaller : public ICheatCaller {
 public:
  ToolCaller(std::string name, std::vector<std::string> ops, std::shared_ptr<json> calls)
      : name_(std::move(name)), ops_(std::move(ops)), calls_(std::move(calls)) {}
  std::vector<CheatOperation> CheatOperations() override {
    std::vector<CheatOperation> out;
    for (const auto& op : ops_) {
      // The operation captures the shared array and the finished text, such as "Obj.A", by value.
      // It therefore does not depend on this caller still existing when the button is pressed.
      auto calls = calls_;
      const std::string call = name_ + "." + op;
      out.push_back({op, CheatAttribute{op}, [calls, call] { calls->push_back(call); }});
    }
    return out;
  }
  const std::string& name() const { return name_; }

 private:
  std::string name_;
  std::vector<std::string> ops_;
  std::shared_ptr<json> calls_;
};

// Holds what must last from token to token: the sliders, the registered callers, the number of
// held fingers and the recorded calls. Apply performs a token and Line then describes the result,
// so the two are called in that order.
class Run {
 public:
  explicit Run(engine::World& world) : world_(world) {}

  void Tick(float dt = kFrame) { world_.Tick(dt); }
  // The name alone is not enough: the scene must exist and no change may be under way, or the
  // script could start in the middle of a transition.
  bool AtHub() const {
    return Scene::CurrentScene() && Scene::CurrentScene()->name() == "MainScene" && !Scene::IsSceneChanging();
  }

  // The holder is kept across scene loads, so the two slider pointers stay usable after an "enter"
  // token changes the scene.
  void MakeSliders() {
    auto* holder = world_.CreateGameObject("CheatPadTool");
    world_.DontDestroyOnLoad(holder);
    slider_ = MakeSlider(holder, "CheatPadTool.slider", 5, false);
    islider_ = MakeSlider(holder, "CheatPadTool.islider", 10, true);
  }

  // Tokens that feed input, set the time scale or run their own frames return early. The others go
  // through the long chain and reach the single Tick at the end, so their effect is visible in the
  // line that follows.
  void Apply(const Token& t) {
    // Cleared for each token, so a result shows up just in the line of the levelgo that produced
    // it.
    levelGo_ = nullptr;
    const std::string& v = t.verb;
    const std::string& a = t.arg;
    auto& pad = CheatPadManager::Instance();
    if (v == "fingers") return Fingers(static_cast<int>(*Integer(a)));
    if (v == "mouse") {
      // The outer list holds frames and the inner one events, so this feeds one frame with one
      // event. Nothing ticks here; a later token such as w0.1 runs the frames.
      engine::Input::Feed({{engine::InputEvent::MouseAt(a == "down" ? engine::TouchPhase::Began : engine::TouchPhase::Ended, kCorner)}});
      return;
    }
    if (v == "rmb") {
      engine::Input::Feed({{engine::InputEvent::RightButtonAt(a == "down", kCorner)}});
      return;
    }
    if (v == "scale") {
      world_.clock().SetTimeScale(static_cast<float>(*Number(a)));
      return;
    }
    // The verb equals the text just when there is no colon, which marks the timing tokens. The
    // test comes before the named branches below, none of which starts with f or w without a
    // colon.
    if (!t.text.empty() && (t.text[0] == 'f' || t.text[0] == 'w') && v == t.text && v != "form") {
      const double s = *Number(t.text.substr(1));
      // f2 is a single frame of two seconds, while w2 is 120 frames of 1/60 s. Use f to see how
      // code copes with one long step.
      if (t.text[0] == 'f') Tick(static_cast<float>(s));
      else for (long i = 0, n = std::lround(s * 60); i < n; ++i) Tick();
      return;
    }
    if (v == "userlv") Ombrix::Profile::SetUserLv(static_cast<int>(*Integer(a)));
    else if (v == "open") pad.OpenCheatPad();
    else if (v == "close") pad.CloseCheatPad();
    else if (v == "detectors") pad.ActivateGestureDetector(a == "on");
    else if (v == "add") {
      const size_t colon = a.find(':');
      const std::string title = a.substr(0, colon);
      std::optional<std::string> key;
      // A missing second colon leaves the key absent, while "add:Tab:" gives a key that is present
      // but empty.
      if (colon != std::string::npos) key = a.substr(colon + 1);
      pad.AddCheatPadView(std::make_shared<ZarnModule::CheatPad::NamedViewCreator>(title, "CheatView"), key, false);
    } else if (v == "remove") {
      // The whole text is compared because "remove" and "remove:" both have an empty argument. The
      // first passes no key, the second an empty one.
      pad.RemoveCheatPadView(t.text == "remove" ? std::nullopt : std::optional<std::string>(a));
    } else if (v == "tab") {
      auto* o = pad.GetCheatPadObject();
      const size_t i = static_cast<size_t>(*Integer(a));
      // An index past the last tab does nothing. The toggle is switched directly, not through a
      // tap, so the tab need not be on screen.
      if (o && i < o->cheatViewInfos.size() && o->cheatViewInfos[i].tab) o->cheatViewInfos[i].tab->toggle->SetIsOn(true);
    } else if (v == "register") {
      const size_t colon = a.find(':');
      auto caller = std::make_unique<ToolCaller>(a.substr(0, colon), SplitTrimmed(a.substr(colon + 1), ','), calls_);
      // The manager is given a plain pointer, so the caller moves into callers_ right after and
      // stays there, even once unregistered. Moving the unique_ptr does not change the object's
      // address.
      ZarnModule::CheatPad::CheatManager::Instance().AddCheatButtons(caller.get());
      callers_.push_back(std::move(caller));
    } else if (v == "unregister") {
      // The loop does not stop at the first match, so a name registered twice is removed twice.
      for (auto& c : callers_)
        if (c->name() == a) ZarnModule::CheatPad::CheatManager::Instance().RemoveCheatButtons(c.get());
    } else if (v == "click") {
      Click(a);
    } else if (v == "slider" || v == "islider") {
      if (auto* s = (v == "slider" ? slider_ : islider_)) s->OnChangeSlider(static_cast<float>(*Number(a)));
    } else if (v == "save") {
      for (auto* s : {slider_, islider_})
        if (s) s->Save();
      engine::PlayerPrefs::Save();
    } else if (v == "enter") {
      const size_t colon = a.find(':');
      // std::any keeps the exact type it is given. The indexes go in as int and the last argument
      // as std::string; a bare literal would be stored as const char* and fail a cast to string.
      Scene::ChangeTo("PlayScene", std::vector<std::any>{static_cast<int>(*Integer(a.substr(0, colon))),
                                                         static_cast<int>(*Integer(a.substr(colon + 1))),
                                                         std::string("LevelScene")});
      // Waits up to 300 frames, five seconds of game time, and leaves early once the scene is
      // settled. Running out is not an error: the line then shows whichever scene is current.
      for (int i = 0; i < 5 * 60; ++i) {
        Tick();
        if (Scene::CurrentScene() && Scene::CurrentScene()->name() == "PlayScene" && !Scene::IsSceneChanging()) break;
      }
    } else if (v == "panel") {
      if (auto* p = CheatPadHandler::Current()) p->OnCheatPanelActive(a == "on");
    } else if (v == "levelgo") {
      if (auto* p = CheatPadHandler::Current(); p && p->levelInputField) {
        p->levelInputField->SetText(a);
        // The text goes in unchecked, so the panel's own handling of odd input can be tried. An
        // empty result becomes JSON null in the line.
        const auto n = p->OnClickLevelGo();
        levelGo_ = n ? json(*n) : json(nullptr);
      }
    } else if (v == "solver") {
      Solver(a);
    } else if (v == "record") {
      Record(a);
    } else if (v == "lang") {
      if (auto* l = Language()) l->OnClickLanguage({});
    } else if (v == "form") {
      if (auto* f = Form()) {
        if (a == "toggle") f->OnClickShowHide();
        else f->gameObject()->SetActive(a == "show");
      }
    }
    Tick();
  }

  // Takes the log by value, already detached from the sink's array. It is not a pure read: the
  // recorded calls are emptied on the way, so calling it twice for one token would lose them from
  // the second line.
  json Line(const std::string& token, json log) {
    auto& pad = CheatPadManager::Instance();
    auto* o = pad.GetCheatPadObject();
    json tabs = json::array(), buttons = json::array();
    // A closed overlay leaves both arrays empty. Within an open one a tab or view may be missing,
    // so each member is tested before use and falls back to an empty title or false.
    if (o)
      for (auto& info : o->cheatViewInfos) {
        tabs.push_back({{"title", info.tab ? info.tab->title() : std::string()},
                        {"on", info.tab && info.tab->toggle && info.tab->toggle->isOn()},
                        {"key", info.removeKey ? json(*info.removeKey) : json(nullptr)},
                        {"shown", info.view && info.view->activeInHierarchy()}});
        // Buttons are collected from hidden tabs too, whereas Click just presses those in a shown
        // view. A label listed here is therefore not proof that a click token will reach it.
        if (auto* view = info.view ? info.view->GetComponent<ZarnModule::CheatPad::CheatView>() : nullptr)
          for (auto& b : view->buttons)
            if (b) buttons.push_back(b->label());
      }
    auto* panel = CheatPadHandler::Current();
    auto* form = Form();
    auto cells = [](const auto& header) { return header ? json(header->GetValue()) : json::array(); };
    // A list whose elements are pairs starting with a string becomes a JSON object. The ordered
    // type keeps the members in the sequence written here.
    json line = {
        {"token", token},
        {"scene", Scene::CurrentScene() ? json(Scene::CurrentScene()->name()) : json(nullptr)},
        {"overlay", o != nullptr},
        {"overlayId", o ? json(o->gameObject()->GetInstanceID()) : json(nullptr)},
        {"created", pad.createdCount()},
        {"open", pad.IsActive()},
        {"tabs", tabs},
        {"buttons", buttons},
        {"calls", std::exchange(*calls_, json::array())},
        {"slider", SliderState(slider_)},
        {"islider", SliderState(islider_)},
        {"panel", panel ? json(panel->gameObject()->activeSelf()) : json(nullptr)},
        {"levelGo", levelGo_},
        {"language", engine::ToString(LocalizationHelper::GetLanguage())},
        {"form", form ? json({{"isOpened", form->isOpened},
                              {"trigger", form->lastTrigger().empty() ? json(nullptr) : json(form->lastTrigger())}})
                      : json(nullptr)},
        {"handlers", {{"solver", SolverManager::Instance().solverHandler() != nullptr},
                      {"solverHeader", cells(SolverManager::Instance().SheetHeader())},
                      {"playRecord", PlayRecordManager::Instance().playRecordHandler() != nullptr},
                      {"playRecordHeader", cells(PlayRecordManager::Instance().SheetHeader())}}},
        {"solver", SolverState()},
        {"record", RecordState()},
        {"log", std::move(log)},
    };
    return line;
  }

 private:
  static constexpr engine::Vector2 kCorner{20, 20};

  CheatPadSliderField* MakeSlider(engine::GameObject* holder, const std::string& key, float max, bool integer) {
    auto* go = world_.CreateGameObject(key, holder);
    // The object stays inactive while its slider, text and field are added and the key is set.
    // Switching it on last means the field starts with its key and integer mode in place.
    go->SetActive(false);
    go->AddComponent<engine::RectTransform>();
    auto* s = go->AddComponent<engine::Slider>();
    s->maxValue = max;
    s->SetValueWithoutNotify(1);
    auto* text = world_.CreateGameObject("sliderText", go);
    text->AddComponent<engine::RectTransform>();
    text->AddComponent<engine::UIText>();
    auto* field = go->AddComponent<CheatPadSliderField>();
    field->key = key;
    field->isInteger = integer;
    go->SetActive(true);
    return field;
  }

  static json SliderState(const CheatPadSliderField* s) {
    return s ? json({{"value", s->Value()}, {"text", s->text()}}) : json(nullptr);
  }

  // Held fingers along the bottom edge; new ones begin, the ones past N end.
  void Fingers(int n) {
    engine::InputFrame frame;
    // Runs over the larger of the old and new counts. From 1 to 3, fingers with ids 2 and 3 begin;
    // from 3 to 1, the same two end. Fingers held in both states send no event.
    for (int i = 0; i < std::max(n, fingers_); ++i) {
      // The place depends on the index alone, at x 40, 100, 160 and so on, so a finger ends where
      // it began.
      const engine::Vector2 at{40.0f + 60.0f * static_cast<float>(i), 20};
      if (i < n && i >= fingers_) frame.push_back(engine::InputEvent::TouchAt(i + 1, engine::TouchPhase::Began, at));
      if (i >= n) frame.push_back(engine::InputEvent::TouchAt(i + 1, engine::TouchPhase::Ended, at));
    }
    fingers_ = n;
    engine::Input::Feed({frame});
  }

  // Gives the first view that has the component, or null while the overlay is closed or lacks that
  // tab. It searches anew on each call and keeps no pointer, since tokens can open, close and
  // remove views.
  template <class V>
  V* View() const {
    auto* o = CheatPadManager::Instance().GetCheatPadObject();
    if (!o) return nullptr;
    for (auto& info : o->cheatViewInfos)
      if (auto* v = info.view ? info.view->GetComponent<V>() : nullptr) return v;
    return nullptr;
  }

  // A tap at the middle of a shown control, through engine input; nothing when it is hidden.
  void Tap(engine::GameObject* go) {
    auto* rt = go && go->activeInHierarchy() ? go->GetComponent<engine::RectTransform>() : nullptr;
    if (!rt) return;
    const auto c = rt->GetWorldCorners();
    // Corners 0 and 2 are opposite, so their average is the centre: (100, 200) and (300, 260) give
    // (200, 230).
    const engine::Vector2 at{(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
    engine::Input::Feed({{engine::InputEvent::MouseAt(engine::TouchPhase::Began, at)}});
    // Puts the press and the release in separate frames. The release is just fed here and is
    // handled in the Tick that ends Apply, so a tap token runs two frames in total.
    Tick();
    engine::Input::Feed({{engine::InputEvent::MouseAt(engine::TouchPhase::Ended, at)}});
  }

  // Types into a shown text field and ends its edit.
  static void Type(engine::InputField* f, const std::string& text) {
    if (!f || !f->gameObject()->activeInHierarchy() || !f->interactable()) return;
    f->SetText(text);
    // The end-of-edit event is raised by hand because the text was not typed through a focused
    // field. It passes the field's own text, which may differ from the argument if the field
    // changed it.
    f->onEndEdit.Invoke(f->text());
  }

  void Solver(const std::string& a) {
    auto* view = View<ZarnModule::CheatPad::SolverView>();
    if (!view) return;
    if (a == "solve" || a == "stop") return Tap(a == "solve" ? view->solveButton->gameObject() : view->stopButton->gameObject());
    const size_t eq = a.find('=');
    const std::string f = a.substr(0, eq), value = a.substr(eq + 1);
    // Turns a missing element into a null field, which Type ignores. A view without that control
    // thus makes the token a no-op instead of a crash.
    auto field = [](auto& element) { return element ? element->inputField.Get() : nullptr; };
    auto* names = view->sheetNameHandler.Get();
    auto setToggle = [&](ZarnModule::CheatPad::CheatPadToggle* t) {
      // A tap flips the toggle, so it is sent just when the wanted state differs. "on", "1" and
      // "true" mean on; other text means off.
      if (t && t->toggle && t->toggle->isOn() != (value == "on" || value == "1" || value == "true"))
        Tap(t->gameObject());
    };
    auto setSlider = [&](ZarnModule::CheatPad::CheatPadSliderField* s) {
      const auto n = Number(value);
      // The value is set directly rather than dragged, but the control must still be shown and
      // usable, as it would have to be for a tester.
      if (s && s->slider && n && s->gameObject()->activeInHierarchy() && s->Interactable())
        s->slider->SetValue(static_cast<float>(*n));
    };
    if (f == "levels") Type(field(view->levels), value);
    else if (f == "label") Type(field(view->customLabel), value);
    else if (f == "operator") Type(field(view->operatorName), value);
    else if (f == "playcount") Type(field(view->playCountText), value);
    else if (f == "date") Type(names ? names->date.Get() : nullptr, value);
    else if (f == "job") Type(names ? names->jobNumber.Get() : nullptr, value);
    else if (f == "advance") setToggle(view->advanceAfterWinning.Get());
    else if (f == "random") setToggle(view->randomMode.Get());
    else if (f == "randomcount") setSlider(view->randomModeCount.Get());
    else if (f == "multiplier") setSlider(view->allowedMoveMultiplier.Get());
  }

  void Record(const std::string& a) {
    auto* view = View<ZarnModule::CheatPad::PlayRecordView>();
    if (!view) return;
    if (a == "start") return Tap(view->startButton->gameObject());
    if (a == "stop") return Tap(view->stopButton->gameObject());
    // Valid has let through just start, stop and texts beginning with "name=", so the five
    // characters of that prefix can be cut off here. An empty name is allowed and clears the
    // field.
    Type(view->sheetName.Get(), a.substr(5));
  }

  // Null when the solver tab is absent, which a reader can tell apart from an idle solver whose
  // "active" is false. A missing button reports false.
  json SolverState() const {
    auto* view = View<ZarnModule::CheatPad::SolverView>();
    if (!view) return nullptr;
    auto* names = view->sheetNameHandler.Get();
    return {{"sheetName", names ? json(names->GetSheetName()) : json(nullptr)},
            {"job", ZarnModule::CheatPad::SolverView::JobNumber()},
            {"levels", view->levels ? json(view->levels->Text()) : json(nullptr)},
            {"active", SolverManager::Instance().IsActive()},
            {"solve", view->solveButton && view->solveButton->interactable()},
            {"stop", view->stopButton && view->stopButton->interactable()}};
  }

  json RecordState() const {
    auto* view = View<ZarnModule::CheatPad::PlayRecordView>();
    if (!view) return nullptr;
    return {{"sheetName", view->sheetName ? json(view->sheetName->text()) : json(nullptr)},
            {"active", PlayRecordManager::Instance().IsActive()},
            {"editable", view->sheetName && view->sheetName->interactable()}};
  }

  // A tap on the shown button of that label, through engine input.
  void Click(const std::string& label) {
    auto* o = CheatPadManager::Instance().GetCheatPadObject();
    if (!o) return;
    for (auto& info : o->cheatViewInfos) {
      auto* view = info.view ? info.view->GetComponent<ZarnModule::CheatPad::CheatView>() : nullptr;
      // Hidden views are skipped, so the same label on another tab cannot take the tap. The first
      // match in the shown view wins, and without one nothing happens.
      if (!view || !view->gameObject()->activeInHierarchy()) continue;
      for (auto& b : view->buttons) {
        if (!b || b->label() != label) continue;
        Tap(b->gameObject());
        return;
      }
    }
  }

  CheatFormAnimator* Form() const {
    auto* p = CheatPadHandler::Current();
    return p ? p->Form() : nullptr;
  }

  LanguageCheat* Language() {
    // The body returns at once, so this yields the first object found and falls through when there
    // is none.
    for (auto* l : world_.FindObjectsOfType<LanguageCheat>(true)) return l;
    if (!ownLanguage_) ownLanguage_ = world_.CreateGameObject("CheatPadTool.lang")->AddComponent<LanguageCheat>();
    return ownLanguage_;
  }

  engine::World& world_;
  // Null until MakeSliders has run; Apply and SliderState test for that.
  CheatPadSliderField *slider_ = nullptr, *islider_ = nullptr;
  LanguageCheat* ownLanguage_ = nullptr;
  // Shared with the ToolCaller operations. Line replaces the contents but keeps this same JSON
  // object, so operations registered earlier go on writing where the next line will look.
  std::shared_ptr<json> calls_ = std::make_shared<json>(json::array());
  std::vector<std::unique_ptr<ToolCaller>> callers_;
  json levelGo_;
  int fingers_ = 0;
};

// Assertions and exceptions are folded into "Error", so a script can look for one word to find
// failures.
const char* TypeName(engine::LogType t) {
  switch (t) {
    case engine::LogType::Warning: return "Warning";
    case engine::LogType::Error:
    case engine::LogType::Assert:
    case engine::LogType::Exception: return "Error";
    default: return "Log";
  }
}

}  // namespace

// Options, tokens and preferences are checked before a world exists, so a typo costs no start-up.
// The world then runs to the hub, the tokens are played, and the store is saved before the world
// is torn down.
int RunCheatpad(const Args& args) {
  auto app = cli::Make("cheatpad", "The tester overlay on the game's start-up: a JSON line a token.");
  std::optional<std::filesystem::path> resourcesGiven, storeGiven;
  std::string now, script, resourcesText, storeText;
  std::vector<std::string> sets;
  bool asJson = false;
  app->add_option("--resources", resourcesText, "the resources folder (else the game's)")->check(cli::Directory);
  app->add_option("--store", storeText, "the preference store (else a temporary one)")->check(cli::OutputFile);
  app->add_option("--now", now, "the clock's time (UTC)")->check(cli::LocalTime);
  app->add_option("--set", sets, "a preference set first")->type_name("int|float|string:KEY=VALUE");
  app->add_option("--script", script, "the tokens")->required();
  app->add_flag("--json", asJson, "JSON lines (required)")->required();
  if (auto code = cli::Parse(*app, args)) return *code;
  if (!resourcesText.empty()) resourcesGiven = resourcesText;
  if (!storeText.empty()) storeGiven = storeText;
  std::optional<foundation::DateTime> at;
  // The assignment inside the condition both stores the time and tests it. Without --now it is not
  // evaluated, and at stays empty.
  if (!now.empty() && !(at = ClockTime(now, foundation::kDateTimeFormat, foundation::DateTimeKind::Utc)))
    return Bad("--now takes \"YYYY-MM-DD HH:MM:SS\", not '" + now + "'");
  std::vector<Token> tokens;
  for (const auto& text : SplitTrimmed(script, ' ')) {
    Token t = Split(text);
    std::string why;
    if (!Valid(t, why)) return Bad(why);
    tokens.push_back(std::move(t));
  }
  {
    // The settings are first tried on a scratch store, so a malformed one is refused before the
    // real store is opened. They are applied for real once the world exists.
    engine::PrefsStore probe;
    for (const auto& s : sets)
      if (!ApplySet(probe, s)) return Bad("--set takes int|float|string:KEY=VALUE, not '" + s + "'");
  }

  std::vector<std::filesystem::path> tried;
  char self[4096] = {};
  // readlink does not add a terminator. Reading one byte less than the zero-filled buffer leaves a
  // zero at the end, and a failure gives an empty path below.
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  const auto resources = game::FindResourcesRoot(resourcesGiven, std::getenv("PIPEPUZZLE_RESOURCES"),
                                                 n > 0 ? std::filesystem::path(self) : std::filesystem::path(), tried);
  if (!resources) return Bad("resources not found");
  std::filesystem::path store = storeGiven.value_or(""), temp;
  if (store.empty()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "cheatpad-XXXXXX").string();
    // mkdtemp writes the final name over the X characters in place, so it needs a modifiable
    // string. temp is set just in this branch, and that is what marks the folder for deletion; a
    // store given by option is kept.
    if (!mkdtemp(pattern.data())) return Bad("no temporary folder");
    temp = pattern;
    store = temp / "prefs.db";
  }
  auto log = std::make_shared<json>(json::array());
  // Set before the world is built, so start-up messages are captured. The text goes to stderr as
  // well, which leaves stdout to the JSON lines. The sink shares ownership of the array.
  engine::Log::SetSink([log](engine::LogType type, const std::string& text) {
    std::fprintf(stderr, "%s\n", text.c_str());
    log->push_back({TypeName(type), text});
  });
  int code = 0;
  {
    engine::World::Options wo;
    wo.resourcesRoot = *resources;
    wo.prefsPath = store;
    engine::World world(wo);
    if (at) world.clock().SetUtcNow(at->ToWallTime());
    engine::Screen::SetResolution(1080, 1920);
    // Applied before the consent default below, which is written just when its key is absent. A
    // value given with --set therefore wins.
    for (const auto& s : sets) ApplySet(world.prefs(), s);
    // The overlay is tried on the hub, past the first-run consent window.
    if (!world.prefs().HasKey("TOS_Agreed")) world.prefs().SetString("TOS_Agreed", "yes");
    world.prefs().Save();
    game::RegisterLoadHooks(world);
    std::string error;
    if (!game::RegisterScenes(world, error)) return Bad(error);
    // The first scene's load is passed in as a step of the phases, so the hooks registered above
    // must already be in place.
    world.loadPhases().RunAll([&] { game::LoadFirstScene(world); });
    Run run(world);
    bool reached = false;
    // At most 1200 frames of 1/60 s, counted in game time and not by the wall clock.
    for (int i = 0; i < 20 * 60 && !reached; ++i) {
      run.Tick();
      reached = run.AtHub();
    }
    run.MakeSliders();
    run.Tick();
    // Printed even when the hub was not reached, so the log of a failed start can be read. The
    // token loop is then skipped, while saving and quitting still take place.
    std::printf("%s\n", run.Line("start", std::exchange(*log, json::array())).dump().c_str());
    if (!reached) {
      std::fprintf(stderr, "cheatpad: \"MainScene\" was not reached in 20 s\n");
      code = 1;
    }
    for (const auto& t : tokens) {
      if (code != 0) break;
      run.Apply(t);
      // The log is taken before Line runs, so messages logged while the line is being built belong
      // to the next one.
      std::printf("%s\n", run.Line(t.text, std::exchange(*log, json::array())).dump().c_str());
    }
    world.prefs().Save();
    world.SendApplicationQuit();
  }
  // Reset after the block above has destroyed the world, so messages from its shutdown still reach
  // the sink. The folder is removed last, once the world that used the store is gone.
  engine::Log::SetSink({});
  if (!temp.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(temp, ec);
  }
  return code;
}

}  // namespace tools
