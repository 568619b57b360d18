// pipepuzzle-tools consent run [--resources DIR] [--store FILE] [--set int|float|string:KEY=VALUE]...
//   [--country CC] [--language L] [--orientation O] [--platform android|ios] [--ios-version V]
//   [--version V] --script "TOKENS"
// The consent module's windows in a fresh world (manual clock, 1/60 s frames, 1080 x 1920 or
// 1920 x 1080 in landscape, a temporary store unless given, --set first). Flows start windows;
// input tokens press and release through engine input at the named element's centre. After
// each token but `w<s>` frames run until nothing is pending (1 s at most), then one JSON line;
// its lists hold what happened since the last line. Tokens are rows of the table in Verbs().
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "analytics/analytics_helper.h"
#include "analytics/consent/account_deletion_helper.h"
#include "analytics/consent/account_deletion_popups.h"
#include "analytics/consent/consent_windows.h"
#include "analytics/consent/omb_consent.h"
#include "app/composition/game_scenes.h"
#include "app/composition/load_hooks.h"
#include "app/tools/cli.h"
#include "app/tools/consent_cheat.h"
#include "app/tools/consent_input.h"
#include "app/tools/event_recorder.h"
#include "app/tools/net_tool.h"
#include "app/tools/script_args.h"
#include "app/tools/step_tool.h"
#include "app/tools/tool_world.h"
#include "app/tools/tools.h"
#include "engine/core/application.h"
#include "engine/core/scene_description.h"
#include "engine/core/system_info.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/screen.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_links.h"
#include "engine/ui/toggle.h"
#include "foundation/runtime/native_interface.h"
#include "foundation/runtime/task_manager.h"
#include "foundation/startup/platform.h"
#include "foundation/startup/profile.h"
#include "presentation/services/omb_pool.h"
#include "presentation/widgets/screen_lock.h"
#include "sdk/android/android_device.h"
#include "sdk/att/att_plugin.h"

namespace tools {

namespace {

using json = nlohmann::ordered_json;
using namespace ZarnModule::OmbConsent;

// Wait and Settle both count 60 frames to a second, so their arithmetic has to change together
// with this step.
constexpr float kFrame = 1.0f / 60;

// The text options hold what the command line gave. RunConsentRun checks them before a Run is
// built, so Start parses most of them without looking at the result.
struct Options {
  std::filesystem::path resources, store;
  std::vector<std::string> sets;
  std::string country = "US", language = "English", orientation = "Portrait", platform = "android",
              iosVersion = "14.5", version = "1.0.0";
  bool cheatPad = false;  // a token uses the tester pad's lists
};

class Run;

// The device's native answers off Android: the country of --country.
class Device : public NativeInterfaceBase {
 public:
  explicit Device(std::string country) : country_(std::move(country)) {}
  std::string GetCurrentLocaleID() override { return country_; }

 private:
  std::string country_;
};

// One token kind: the verb before the colon, what it takes and what it does. An action that
// fails returns the error text (exit 2, named).
struct Verb {
  std::string name;
  // The accepted arguments; empty: none; {"*"}: any non-empty text.
  std::vector<std::string> args;
  // An empty result means success. The action only starts or feeds something; the caller runs the
  // frames that carry it out, except where a Settle callback is passed along.
  std::function<std::string(Run&, const std::string& arg)> apply;
};

const std::vector<Verb>& Verbs();

// Owns the world and the running tally behind each JSON line. Start must succeed before anything
// else is called, and Stop comes last. Handlers and flow callbacks capture `this`, so a Run must
// stay at one address while its world runs.
class Run {
 public:
  explicit Run(Options o) : o_(std::move(o)) {}

  // Builds the world in a fixed order: preferences, device answers, screen, load phases, then the
  // recorders. Only a bad --set makes it return false, with the reason in `error`.
  bool Start(std::string& error) {
    world_ = NewToolWorld(o_.resources, o_.store);
    // The sets are stored before the load phases run, so code that reads preferences while loading
    // already finds them.
    if (!ApplySets(world_->prefs(), o_.sets, error)) return false;
    world_->prefs().Save();
    auto& app = engine::Application::Settings();
    app.version = o_.version;
    // The result is ignored because the --language check has already accepted the name.
    engine::TryParseSystemLanguage(o_.language, app.systemLanguage);
    app.platform = o_.platform == "ios" ? engine::RuntimePlatform::IPhonePlayer : engine::RuntimePlatform::Android;
    // On Android the value of a default-built SystemInfo is put back, so the current one does not
    // keep another platform's text.
    engine::SystemInfo::Current().operatingSystem =
        o_.platform == "ios" ? "iOS " + o_.iosVersion : engine::SystemInfo{}.operatingSystem;
    sdk::android::AndroidDevice::Current().localeCountry = o_.country;
    // Android takes the country from localeCountry above; the native interface is replaced for ios
    // alone.
    if (o_.platform == "ios") NativeInterface::SetImpl(std::make_shared<Device>(o_.country));
    Orient(o_.orientation);
    game::RegisterGameTypes();
    world_->CreateGameObject("OmbPool")->AddComponent<ZarnModule::OmbPool::PoolManager>();
    game::RegisterLoadHooks(*world_);
    world_->loadPhases().RunAll([this] { game::StartPlatformOnly(*world_); });
    // Initialisation may need several frames. 300 frames are 5 s of game time, and the loop ends
    // as soon as the platform reports ready. Running out of frames is not treated as an error
    // here.
    for (int i = 0; i < 300 && !Ombrix::Platform::IsInitialized(); ++i) Frame();
    // The tester pad, for the cheat lists: the developer-cheat bit of the user level.
    if (o_.cheatPad) Ombrix::Profile::SetUserLv(Ombrix::Profile::UserLv() | (1 << 27));
    // Attached after loading, so events sent while the platform starts are not recorded.
    recorder_ = std::make_shared<EventRecorder>(ANALYTICS_TYPE::FACEBOOK);
    AnalyticsHelper::AddSender(recorder_);
    // Each change is kept as a two-item array, the consent's name and then the new value, in the
    // order the changes arrive.
    Ombrix::Platform::OnChangeConsentAgree().Add(
        {foundation::HandlerKey{this, "consent.tool"}, "consent.tool", [this](Ombrix::Platform::CONSENT type, bool agreed) {
           consent_.push_back({Ombrix::Platform::ToString(type), agreed});
         }});
    // Sets the baseline after all the start-up work. The "start" line follows with no frame
    // between, so its lists of new windows, links, events and consents are empty.
    Since();
    return true;
  }

  void Stop() { EndToolWorld(world_); }

  void Frame() { world_->Tick(kFrame); }

  // Frames until no flow awaits its next frame, no answer waits for the main thread and no
  // input is queued: at least one, at most a second.
  void Settle() {
    // The test comes after the frame, so input fed by the token has a frame to be consumed in. 60
    // frames of 1/60 s make the one-second limit; reaching it is no error, and the next line
    // simply shows the state at that point.
    for (int i = 0; i < 60; ++i) {
      Frame();
      if (!Pending()) break;
    }
  }

  // Tells Settle whether another frame could still change something by itself. A flow that waits
  // for the player does not count, or every open window would use up the whole second.
  bool Pending() const {
    // Each fed frame is consumed by a tick, so a press and its release need two frames before this
    // turns false.
    if (engine::Input::FramesPending() > 0) return true;
    // An awaited flow that no window or dialogue holds only waits for its next frame.
    const bool held = !ConsentWindows::Shown().empty() || sdk::att::ATTPlugin::Current().awaitingAnswer();
    // `held` is worked out once for all flows: one open window or tracking prompt holds every
    // unfinished flow. When a tap closes the last window, an unfinished flow counts again and
    // frames run until it ends or opens another. Callback flows are not in this list.
    for (const auto& f : flows_)
      if (f.task && !f.task->done && !held) return true;
    // Without a task runner there is no queue, so nothing is pending on that side.
    auto* runner = ZarnPlatform::Core::TaskRunner::InstanceOrNull();
    return runner && runner->runner() && runner->runner()->QueuedCount() > 0;
  }

  // --- flows -------------------------------------------------------------

  // A flow by callback: counted when it calls back, listed as completed.
  void CallbackFlow(const std::string& name, const std::function<void(std::function<void()>)>& start) {
    // The callback may come at once or many frames later, and it touches this Run, which must
    // still exist then. A second call would be counted and listed again.
    start([this, name] {
      ++callbacks_;
      completed_.push_back(name);
    });
  }

  // A flow by awaitable: listed as completed when its task ends.
  template <class T>
  void TaskFlow(const std::string& name, engine::Task<T> task) {
    // The task moves to shared storage because it has to outlive this call; the Watch coroutine
    // keeps its own pointer to it.
    auto holder = std::make_shared<engine::Task<T>>(std::move(task));
    Flow f;
    f.name = name;
    f.task = std::make_shared<TaskState>();
    // Copied before `f` is moved into the list, so the coroutine and the stored flow share one
    // state.
    auto state = f.task;
    // Started without being awaited. If the task ends straight away, `done` is already true when
    // the flow is stored below, and Pending passes over it.
    Watch(holder, state, name).Forget();
    flows_.push_back(std::move(f));
  }

  // Keeps the latest result of a flow that yields a bool. It is not cleared between lines, so it
  // stays until another such flow ends.
  void SetAnswer(bool value) { answer_ = value; }

  // --- input ---------------------------------------------------------------

  void Orient(const std::string& name) {
    // Portrait is the fallback for a name that does not parse.
    engine::ScreenOrientation o = engine::ScreenOrientation::Portrait;
    engine::TryParseScreenOrientation(name, o);
    engine::Screen::SetOrientation(o);
    // "LandscapeLeft" and "LandscapeRight" contain "Land" and give 1920 x 1080. The other names,
    // AutoRotation and Unknown among them, keep 1080 x 1920.
    const bool land = name.find("Land") != std::string::npos;
    engine::Screen::SetResolution(land ? 1920 : 1080, land ? 1080 : 1920);
  }

  void Wait(double seconds) {
    // Rounds to whole frames: 0.5 s gives 30 and 0 s gives none. Unlike Settle it does not stop
    // early, so a script can hold an exact stretch of time.
    for (long i = 0, n = std::lround(seconds * 60); i < n; ++i) Frame();
  }

  // --- the line ------------------------------------------------------------

  json Line(const std::string& token) {
    // Building a line also empties the lists it reports and moves the "seen" marks, so call it
    // once a token; a second call would find those lists empty.
    json line = {{"token", token}};
    // The consent setting is printed once, at the start. Without a setting it is null and "filled"
    // is false.
    if (token == "start") {
      auto* b = OmbConsentBehaviour::Instance();
      line["setting"] = b->Setting ? b->Setting->ToJson() : json(nullptr);
      line["filled"] = b->Setting && b->Setting->DidFillEverything();
    }
    // "shown" is the present state, "created" is what was added since the last line. A window that
    // opened and closed within one token can therefore appear in "created" alone. The mark is an
    // index, so it relies on All() only growing.
    json shown = json::array(), created = json::array();
    for (const auto& e : ConsentWindows::Shown()) shown.push_back(e.templateName);
    const auto& all = ConsentWindows::All();
    for (size_t i = seenWindows_; i < all.size(); ++i) created.push_back(all[i].templateName);
    seenWindows_ = all.size();
    // With no top report this stays an empty object, and the keys read from it below become null
    // instead of being left out.
    json report = json::object();
    if (const auto* r = ConsentWindows::TopReport()) report = r->Report();
    auto value = [&report](const char* key) { return report.contains(key) ? report[key] : json(nullptr); };
    json texts = json::array();
    // The visible, non-empty texts of the top window, in hierarchy order. "linked" is true when
    // the text has at least one link.
    for (auto* t : consent::TopTexts())
      texts.push_back({{"name", t->gameObject()->name()},
                       {"text", t->text},
                       {"font", t->font},
                       {"material", t->material},
                       {"linked", !engine::TextLinks::Links(*t).empty()}});
    // Stays null when the consent behaviour or its canvas scaler does not exist.
    json scaler = nullptr;
    if (auto* b = OmbConsentBehaviour::InstanceOrNull())
      if (auto* s = b->gameObject()->GetComponent<engine::CanvasScaler>())
        scaler = json::array({s->referenceResolution.x, s->referenceResolution.y});
    auto& urls = engine::Application::Settings().openedURLs;
    json opened = json::array();
    // Only addresses opened after the mark are listed; the application's own list is left whole.
    for (size_t i = seenUrls_; i < urls.size(); ++i) opened.push_back(urls[i]);
    seenUrls_ = urls.size();
    auto* att = OmbConsentBehaviour::InstanceOrNull() ? OmbConsentBehaviour::InstanceOrNull()->attHelper.Get() : nullptr;
    // The pre-prompt is optional at two levels, no helper or nothing shown, and both print as
    // null.
    const auto pre = att ? att->ShownPrePrompt() : std::nullopt;
    // The JSON type keeps insertion order, so these assignments fix the order of keys in the
    // output. This count runs on from the start of the run, unlike "completed", which holds only
    // the names since the last line.
    line["callbacks"] = callbacks_;
    line["answer"] = answer_ ? json(*answer_) : json(nullptr);
    // The exchange hands the list over and leaves an empty array, so the next line starts afresh
    // and prints [] instead of null when nothing happened. "consent" and "events" work the same
    // way.
    line["completed"] = std::exchange(completed_, json::array());
    line["locked"] = ZarnModule::Core::ScreenLock::IsLock();
    line["shown"] = shown;
    line["created"] = created;
    line["sprite"] = value("sprite");
    line["agree"] = value("agree");
    line["input"] = value("input");
    line["word"] = value("word");
    line["toggles"] = report.contains("toggles") ? report["toggles"] : json::object();
    line["texts"] = texts;
    line["scaler"] = scaler;
    line["prefs"] = Prefs();
    line["consent"] = std::exchange(consent_, json::array());
    line["events"] = std::exchange(recorder_->events, json::array());
    line["urls"] = opened;
    line["att"] = {{"requests", sdk::att::ATTPlugin::Current().requests()}, {"prePrompt", pre ? json(*pre) : json(nullptr)}};
    line["tabs"] = consent::Tabs();
    line["log"] = log_.Take();
    return line;
  }

  // Drops what has gathered so far and moves the marks to the present. The recorder must already
  // exist. The callback count and the last answer are left alone.
  void Since() {
    seenWindows_ = ConsentWindows::All().size();
    seenUrls_ = engine::Application::Settings().openedURLs.size();
    recorder_->events = json::array();
    consent_ = json::array();
    completed_ = json::array();
    log_.Take();
  }

 private:
  // Held by shared pointer because flows_ may move its elements when it grows, while a suspended
  // coroutine still has to reach the flag.
  struct TaskState {
    bool done = false;
  };
  // Finished flows stay in the list; their `done` flag is what makes Pending skip them.
  struct Flow {
    std::string name;
    std::shared_ptr<TaskState> task;
  };

  // The parameters are taken by value on purpose: the coroutine can be suspended long after
  // TaskFlow has returned, and references to its locals would dangle.
  template <class T>
  engine::Task<> Watch(std::shared_ptr<engine::Task<T>> task, std::shared_ptr<TaskState> state, std::string name) {
    // Only a bool result becomes the "answer". The compile-time branch is needed because other
    // results, void among them, could not be passed to SetAnswer.
    if constexpr (std::is_same_v<T, bool>) SetAnswer(co_await *task);
    else co_await *task;
    // Set once the awaited task has ended, so the name joins "completed" in the same step that
    // stops the flow from being pending.
    state->done = true;
    completed_.push_back(name);
  }

  // Reads a fixed set of keys from the live store, so each line has the same shape whatever else
  // is saved.
  static json Prefs() {
    json out = json::object();
    const auto& values = engine::PlayerPrefs::Store().values();
    for (const char* key : {"TOS_Agreed", "Targeting_Ads_Agreed", "targeting_ads_agreed_time", "ACCOUNT_DELETED",
                            "ZARNMODULE_LOCALIZATION_LANGUAGE"}) {
      auto it = values.find(key);
      // A key that was never written prints as null, which keeps it apart from a stored 0 or empty
      // text. Stored values keep their own type through the visit.
      if (it == values.end()) out[key] = nullptr;
      else std::visit([&](const auto& v) { out[key] = v; }, it->second);
    }
    return out;
  }

  Options o_;
  std::unique_ptr<engine::World> world_;
  std::shared_ptr<EventRecorder> recorder_;
  LineLog log_;
  std::vector<Flow> flows_;
  int callbacks_ = 0;
  // Empty until a flow with a bool result ends, which prints as null and not as false.
  std::optional<bool> answer_;
  json completed_ = json::array(), consent_ = json::array();
  // How many windows and opened addresses earlier lines have already reported.
  size_t seenWindows_ = 0, seenUrls_ = 0;
};

// Accepts a status by its engine name, the same name in lower case, or its number: "2" matches in
// the third round of the loop, where i is 2.
std::optional<sdk::att::AuthorizationStatus> StatusNamed(const std::string& text) {
  for (int i = 0; i <= 3; ++i) {
    const auto s = static_cast<sdk::att::AuthorizationStatus>(i);
    std::string lower = sdk::att::ToString(s);
    // The cast matters because std::tolower is undefined for negative char values.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (text == sdk::att::ToString(s) || text == lower || text == std::to_string(i)) return s;
  }
  return std::nullopt;
}

// The success result of an action that cannot fail.
std::string None() { return ""; }

// Built on first use and constant afterwards. Parsed tokens keep pointers to its rows, so rows
// must not be added or moved at run time.
const std::vector<Verb>& Verbs() {
  static const std::vector<Verb> verbs = {
      {"begin", {}, [](Run& r, const std::string&) { r.CallbackFlow("begin", OmbConsentHelper::Begin); return None(); }},
      {"optout", {}, [](Run& r, const std::string&) { r.CallbackFlow("optout", OmbConsentHelper::ShowOptOutAdsSetting); return None(); }},
      {"att", {}, [](Run& r, const std::string&) { r.CallbackFlow("att", OmbConsentHelper::BeginATT); return None(); }},
      {"all", {}, [](Run& r, const std::string&) { r.TaskFlow("all", OmbConsentHelper::BeginAllAsync()); return None(); }},
      {"fail", {}, [](Run& r, const std::string&) {
         r.TaskFlow("fail", AccountDeletionHelper::ShowFailPopup(AccountDeletionHelper::ErrorReason{}));
         return None();
       }},
      {"complete", {}, [](Run& r, const std::string&) { r.TaskFlow("complete", AccountDeletionHelper::ShowCompleteAndQuitPopup()); return None(); }},
      {"delete", {}, [](Run& r, const std::string&) { r.TaskFlow("delete", AccountDeletionHelper::Show()); return None(); }},
      {"type", {"*"}, [](Run& r, const std::string& a) { return consent::TypeText(a, [&r] { r.Settle(); }); }},
      {"window", {"0", "1", "2", "3", "4"},
       [](Run& r, const std::string& a) {
         // ParseToken lets only "0" to "4" through, so the digit indexes these five rows directly;
         // window:3 picks "TargetingAds". A new row needs a new entry in the argument list above
         // as well.
         static constexpr const char* kRows[] = {"ConsentKR", "ConsentEU", "ConsentWorld", "TargetingAds", "ATT"};
         return consent::ChooseInCheatList(OmbConsentBehaviour::CheatKey, "windowList", kRows[a[0] - '0'], [&r] { r.Settle(); });
       }},
      {"lang", {"*"},
       [](Run& r, const std::string& a) {
         // Any text passes the parser here. A language that the list lacks is found only when the
         // token runs, after earlier tokens have printed their lines.
         return consent::ChooseInCheatList(OmbConsentBehaviour::CheatKey, "languageList", a, [&r] { r.Settle(); });
       }},
      {"dlang", {"*"},
       [](Run& r, const std::string& a) {
         // Both tabs name their list "languageList"; the key decides which tab is used.
         return consent::ChooseInCheatList(AccountDeletionRootPopup::CheatKey, "languageList", a, [&r] { r.Settle(); });
       }},
      {"answer", {"not_determined", "restricted", "denied", "authorized", "NOT_DETERMINED", "RESTRICTED", "DENIED", "AUTHORIZED", "0", "1", "2", "3"},
       [](Run&, const std::string& a) {
         // The dereference depends on the argument list above: each entry there must be one that
         // StatusNamed recognises.
         sdk::att::ATTPlugin::Current().Answer(*StatusNamed(a));
         return None();
       }},
      {"rotate", {"Portrait", "PortraitUpsideDown", "LandscapeLeft", "LandscapeRight"},
       [](Run& r, const std::string& a) {
         r.Orient(a);
         return None();
       }},
  };
  return verbs;
}

// One of three kinds: `verb` set for a table row, `input` true for a press, and neither for a
// wait. The main loop tells them apart by these two fields alone.
struct Token {
  std::string text;
  const Verb* verb = nullptr;  // none: a wait or an input token
  std::string arg;
  double seconds = 0;
  bool input = false;
};

// Tries a wait, then an input token, then the table. On failure `why` holds the message. It must
// be empty on entry, since IsInputToken reports through it.
std::optional<Token> ParseToken(const std::string& text, std::string& why) {
  Token t{text};
  // The colon test keeps "window:2" out of this branch. A bare "window" does enter it and is
  // refused as a malformed wait.
  if (text.size() > 1 && text[0] == 'w' && text.find(':') == std::string::npos) {
    try {
      size_t used = 0;
      const double s = std::stod(text.substr(1), &used);
      // std::stod stops at the first character it cannot use, so `used` must cover the whole rest:
      // "w1.5s" reads 1.5 but uses 3 of 4 characters and is refused. It also accepts "inf" and
      // "nan", hence the finite test.
      if (used == text.size() - 1 && std::isfinite(s) && s >= 0 && s <= 600) {
        t.seconds = s;
        return t;
      }
    } catch (const std::exception&) {
    }
    why = "bad token '" + text + "': w<seconds>, 0..600";
    return std::nullopt;
  }
  if (consent::IsInputToken(text, why)) {
    t.input = true;
    return t;
  }
  // A message here means the verb was an input verb with a wrong argument, so the table is not
  // tried.
  if (!why.empty()) return std::nullopt;
  const size_t colon = text.find(':');
  // Only the first colon splits: "type:a:b" gives the argument "a:b".
  const std::string verb = text.substr(0, colon), arg = colon == std::string::npos ? "" : text.substr(colon + 1);
  for (const auto& v : Verbs()) {
    if (v.name != verb) continue;
    const bool takes = !v.args.empty();
    // A verb without arguments refuses even a trailing colon, so "begin:" fails; a verb with
    // arguments needs non-empty text after it.
    const bool ok = takes ? (colon != std::string::npos && !arg.empty() &&
                             (v.args[0] == "*" || std::find(v.args.begin(), v.args.end(), arg) != v.args.end()))
                          : colon == std::string::npos;
    if (!ok) {
      // Spells out the accepted form, as in "window:0|1|2|3|4", or "type:ID" where any text is
      // taken.
      std::string form = v.name;
      if (takes) {
        form += ":";
        for (size_t i = 0; i < v.args.size(); ++i) form += (i ? "|" : "") + (v.args[i] == "*" ? std::string("ID") : v.args[i]);
      }
      why = "bad token '" + text + "': " + form;
      return std::nullopt;
    }
    t.verb = &v;
    t.arg = arg;
    return t;
  }
  why = "bad token '" + text + "': unknown";
  return std::nullopt;
}

// Checks the options, tokens and sets before a world is built, so a mistake in the command prints
// no JSON line. Then it runs the tokens in order and cleans up.
int RunConsentRun(const Args& args) {
  auto app = cli::Make("consent", "The consent windows, the tracking prompt and the deletion pop-ups.");
  app->require_subcommand(1);
  auto* sub = app->add_subcommand("run", "the windows in a fresh world: a JSON line a token");
  Options o;
  std::string resources, store, script;
  sub->add_option("--resources", resources, "the resources folder (else the game's)")->check(cli::Directory);
  sub->add_option("--store", store, "the preference store (else a temporary one)")->check(cli::OutputFile);
  sub->add_option("--set", o.sets, "a preference set first")->type_name("int|float|string:KEY=VALUE");
  sub->add_option("--country", o.country, "the device's country code")->capture_default_str();
  sub->add_option("--language", o.language, "the device's language (its engine name)")->capture_default_str()->check(
      [](const std::string& v) {
        engine::SystemLanguage l;
        return engine::TryParseSystemLanguage(v, l) ? std::string() : "not a language name: " + v;
      });
  sub->add_option("--orientation", o.orientation, "the screen orientation")
      ->capture_default_str()
      ->check(CLI::IsMember({"Portrait", "PortraitUpsideDown", "LandscapeLeft", "LandscapeRight", "AutoRotation", "Unknown"}));
  sub->add_option("--platform", o.platform, "the runtime platform")->capture_default_str()->check(CLI::IsMember({"android", "ios"}));
  sub->add_option("--ios-version", o.iosVersion, "the iOS version (with --platform ios)")
      ->capture_default_str()
      ->check(CLI::Validator(
          [](const std::string& v) {
            // Checks the characters only: digits and dots, a digit first, 16 at most. "14.5"
            // passes and ".5" does not.
            const bool ok = !v.empty() && v.size() <= 16 && v.find_first_not_of("0123456789.") == std::string::npos &&
                            std::isdigit(static_cast<unsigned char>(v[0]));
            return ok ? std::string() : "a version such as 14.5, not " + v;
          },
          "VERSION"));
  sub->add_option("--version", o.version, "the application's version")->capture_default_str();
  sub->add_option("--script", script, "the tokens")->required();
  if (auto code = cli::Parse(*app, args)) return *code;
  if (o.country.empty() || o.country.size() > 8) return cli::Fail(*sub, "--country takes a country code, not '" + o.country + "'");
  std::vector<Token> tokens;
  for (const auto& text : SplitTrimmed(script, ' ')) {
    std::string why;
    auto t = ParseToken(text, why);
    if (!t) return cli::Fail(*sub, why);
    // Start needs to know this before the first token runs, because it raises the user level
    // there. A new verb that uses the cheat lists has to be added to this test.
    if (t->verb && (t->verb->name == "window" || t->verb->name == "lang" || t->verb->name == "dlang")) o.cheatPad = true;
    tokens.push_back(*t);
  }
  {
    // The sets are tried on a throwaway store first, so a malformed one is refused before the file
    // of --store is touched. Start applies them again to the real store.
    engine::PrefsStore probe;
    for (const auto& s : o.sets)
      if (!ApplySet(probe, s)) return cli::Fail(*sub, "--set takes int|float|string:KEY=VALUE, not '" + s + "'");
  }
  auto root = ToolResources("pipepuzzle-tools consent run", resources.empty() ? std::nullopt : std::optional<std::filesystem::path>(resources));
  if (!root) return 2;
  o.resources = *root;
  std::filesystem::path temp;
  if (store.empty()) {
    // mkdtemp replaces the X's in place, so the string must be writable and afterwards holds the
    // real folder name. Each run gets its own folder.
    std::string pattern = (std::filesystem::temp_directory_path() / "consent-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return cli::Fail(*sub, "no temporary folder");
    temp = pattern;
    o.store = temp / "prefs.db";
  } else {
    o.store = store;
  }
  int code = 0;
  {
    // The inner block ends the Run, and with it the world, before the temporary folder is removed
    // below.
    Run run(o);
    std::string error;
    if (!run.Start(error)) {
      code = cli::Fail(*sub, error);
    } else {
      PrintJson(run.Line("start"));
      for (const auto& t : tokens) {
        // A wait runs its exact number of frames and is not followed by Settle, so a script can
        // look at a state halfway through.
        if (!t.verb && !t.input) {
          run.Wait(t.seconds);
        } else {
          const std::string failed = t.input ? consent::Press(t.text) : t.verb->apply(run, t.arg);
          if (!failed.empty()) {
            // The line is still printed on failure, to show how far the token got. The remaining
            // tokens are skipped, but Stop still runs after the break.
            PrintJson(run.Line(t.text));
            code = cli::Fail(*sub, "'" + t.text + "': " + failed);
            break;
          }
          run.Settle();
        }
        PrintJson(run.Line(t.text));
      }
      run.Stop();
    }
  }
  if (!temp.empty()) {
    // With an error code the removal does not throw, and a failed clean-up leaves the exit code as
    // it is. A store given by --store is never removed.
    std::error_code ec;
    std::filesystem::remove_all(temp, ec);
  }
  return code;
}

}  // namespace

int RunConsent(const Args& args) { return RunConsentRun(args); }

}  // namespace tools
