// pipepuzzle-tools notify --store FILE --now "YYYY-MM-DD HH:MM:SS" [--resources DIR]
//   [--set int|float|string:KEY=VALUE]... [--messages "A|B|..."] [--schedule JSON]...
//   [--answer true|false|fail] --script "TOKENS"
// The game's local notifications over the stand-in Java class on a store: a fresh world (the
// --set values written first) with the level data, cleared count, texts and install time read
// as start-up reads them, local time --now on a manual clock (60 frames a second), the logger at
// Verbose, a WakeUpPush (--messages, else the shipped texts) and one PushHandler per --schedule.
// One JSON line per token: the Java calls since the last line, what the Java side holds, the
// stored list and index keys, the reminder marks, the handles callers hold and the log.
// The store is saved at the end; a bad option or token exits 2, named, before anything runs.
#include <charconv>
#include <cstdlib>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/composition/game_scenes.h"
#include "app/tools/cli.h"
#include "app/tools/script_args.h"
#include "app/tools/tools.h"
#include "engine/core/json_write.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs_store.h"
#include "foundation/data/data_container.h"
#include "foundation/runtime/debugger.h"
#include "foundation/startup/profile.h"
#include "foundation/util/date_time.h"
#include "live/notifications/alarm.h"
#include "live/notifications/daily_reward_push.h"
#include "live/notifications/push_handler.h"
#include "live/notifications/push_manager.h"
#include "live/notifications/wake_up_push.h"
#include "metagame/director/director.h"
#include "metagame/packs/package_manager.h"
#include "metagame/settings/setting_popup_handler.h"
#include "puzzle/data/level_data.h"
#include "sdk/android/local_notification.h"

namespace tools {

namespace {

using nlohmann::json;
using nlohmann::ordered_json;
using sdk::android::LocalNotification;

constexpr float kFrame = 1.0f / 60;
// The order is shared with Schedule::weekdays and the flags array in Notify::Open: index 0 is
// monday in all three.
constexpr const char* kWeekdays[] = {"monday", "tuesday", "wednesday", "thursday", "friday", "saturday", "sunday"};
// Preference keys that State reports under "prefs", as null while they are absent.
constexpr const char* kMarks[] = {"wakeUpRegistered", "wakeUpPassed", "dailyRewardNotiRegistered", "enableNoti"};

int Bad(const std::string& why) {
  std::fprintf(stderr, "notify: %s\n", why.c_str());
  return 2;
}

// --now, alarm:at and clock tokens all come through here, so they share the Local kind and differ
// only in format.
std::optional<foundation::DateTime> Time(const std::string& text, const char* format) {
  return ClockTime(text, format, foundation::DateTimeKind::Local);
}

// The whole text must be one finite number: "1.5h", "inf" and an empty text give none.
std::optional<double> Number(const std::string& s) {
  double v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

// One configured schedule as the scene would give it, with the run-time day flags.
struct Schedule {
  // Holds just the members the JSON named, already checked for type; Notify::Open fills in
  // defaults for the rest.
  json fields;  // the saved members
  bool weekdays[7] = {};
  // Zero-based, so date1 is dates[0] and date28 is dates[27].
  bool dates[28] = {};
};

// A --schedule text: an object of the schedule's member names; false with the reason.
bool ParseSchedule(const std::string& text, Schedule& out, std::string& why) {
  // With exceptions turned off, broken JSON gives a discarded value, which is not an object and so
  // gets the same message as a wrong type.
  const auto j = json::parse(text, nullptr, false);
  if (!j.is_object()) return why = "--schedule takes a JSON object, not '" + text + "'", false;
  // Both list checks accept an empty array, since no element can then fail.
  auto ints = [](const json& v) {
    if (!v.is_array()) return false;
    for (auto& x : v)
      if (!x.is_number_integer()) return false;
    return true;
  };
  auto texts = [](const json& v) {
    if (!v.is_array()) return false;
    for (auto& x : v)
      if (!x.is_string()) return false;
    return true;
  };
  // Types are checked here because Notify::Open reads the fields with value(), which throws when a
  // present member cannot convert to the type asked for.
  for (auto& [name, v] : j.items()) {
    bool ok = false;
    if (name == "key" || name == "title") ok = v.is_string();
    else if (name == "messageList" || name == "specificDates") ok = texts(v);
    else if (name == "dayListAfterInstall" || name == "dayListAfterLastPlay") ok = ints(v);
    else if (name == "sendingHour") ok = v.is_number_integer();
    else if (name == "isShouldCancledToday") ok = v.is_boolean();
    else {
      // flag says the name is a known day, ok says its value is a boolean; keeping them apart lets
      // an unknown name and a wrong type give different reasons.
      bool flag = false;
      for (int d = 0; d < 7; ++d)
        if (name == kWeekdays[d]) {
          flag = true;
          if ((ok = v.is_boolean())) out.weekdays[d] = v.get<bool>();
        }
      // The name is compared with the number as to_string writes it, so "date7" matches while
      // "date07" and "date29" end up as unknown members.
      for (int d = 1; d <= 28 && !flag; ++d)
        if (name == "date" + std::to_string(d)) {
          flag = true;
          if ((ok = v.is_boolean())) out.dates[d - 1] = v.get<bool>();
        }
      if (!flag) return why = "--schedule has no member '" + name + "'", false;
      if (!ok) return why = "--schedule member '" + name + "' takes true or false", false;
      // Day flags live in the two arrays, so they skip the copy into fields.
      continue;
    }
    if (!ok) return why = "--schedule member '" + name + "' has the wrong type", false;
    out.fields[name] = v;
  }
  return true;
}

// The general wake-up texts of the shipped start-up scene.
std::vector<std::string> ShippedMessages(const std::filesystem::path& resources) {
  // A missing file leaves the text empty, which does not parse, so the result is an empty list
  // rather than an error.
  std::ifstream in(resources / "play.json");
  std::stringstream text;
  text << in.rdbuf();
  const auto play = json::parse(text.str(), nullptr, false);
  if (!play.is_object() || !play.contains("objects") || !play["objects"].is_array()) return {};
  // The search ends at the first WakeUpPush component on an object of that name; if that one has
  // no messages the list is empty and later objects are not tried.
  for (const auto& o : play["objects"])
    if (o.is_object() && o.value("name", std::string()) == "WakeUpPush" && o.contains("components"))
      for (const auto& c : o["components"])
        if (c.is_object() && c.value("type", std::string()) == "WakeUpPush")
          return c.value("messages", std::vector<std::string>{});
  return {};
}

// The checked command line. An empty resources or messages means the option was not given and a
// default is looked up; now must be set before a Notify is built from it.
struct Options {
  std::string store, script;
  std::optional<std::filesystem::path> resources;
  std::optional<foundation::DateTime> now;
  std::vector<std::string> sets;
  std::optional<std::vector<std::string>> messages;
  std::vector<Schedule> schedules;
  LocalNotification::Answer answer = LocalNotification::Answer::True;
};

// Runs one world at a time and carries over a restart what the preference file does not hold: the
// clock and the Java side's scheduled notifications. Open and Close must alternate, and world()
// and SetClock need an open world.
class Notify {
 public:
  // The options are kept by reference and must outlive this object; now is dereferenced here
  // without a test.
  Notify(const Options& o, std::filesystem::path resources, std::vector<std::string> messages)
      : o_(o), resources_(std::move(resources)), messages_(std::move(messages)), clock_(*o.now) {}

  void Open() {
    engine::World::Options wo;
    wo.resourcesRoot = resources_;
    wo.prefsPath = o_.store;
    world_ = std::make_unique<engine::World>(wo);
    // The wall time of clock_ becomes the world's UTC time. Close turns it back with FromWallTime,
    // so the two conversions must stay a pair or a restart would shift the clock.
    world_->clock().SetUtcNow(clock_.ToWallTime());
    // Only the first Open writes the --set values. Writing them again after a restart would undo
    // what the script had changed in the store.
    if (!opened_)
      for (const auto& s : o_.sets) ApplySet(world_->prefs(), s);
    opened_ = true;
    using ZarnPlatform::Diagnostics::Debugger;
    Debugger::OnRuntimeMethodLoad();
    Debugger::SetCurrentLogLevel(ZarnPlatform::Diagnostics::LogLevel::Verbose);
    auto& java = LocalNotification::Current();
    java.answer = o_.answer;
    // Empty at the first Open; after a restart it is the copy Close took, so notifications outlast
    // the world as they would outlast the app's process.
    java.scheduled = held_;
    DataContainer<Data::Root>::SetPostfix("MASTER");
    PackageManager::SetClearedLevelCount(true);
    Director::LocaleInit();
    // Called for its effect; the returned time is not used.
    Ombrix::Profile::InstallTime();
    world_->CreateGameObject("WakeUpPush")->AddComponent<WakeUpPush>()->messages = messages_;
    for (const auto& s : o_.schedules) {
      const auto& f = s.fields;
      // Without a key the object is named "PushHandler", while the component's own key below stays
      // empty.
      auto* h = world_->CreateGameObject(f.value("key", std::string("PushHandler")))->AddComponent<PushHandler>();
      h->key = f.value("key", std::string());
      h->title = f.value("title", std::string());
      h->messageList = f.value("messageList", std::vector<std::string>{});
      h->dayListAfterInstall = f.value("dayListAfterInstall", std::vector<int>{});
      h->dayListAfterLastPlay = f.value("dayListAfterLastPlay", std::vector<int>{});
      h->specificDates = f.value("specificDates", std::vector<std::string>{});
      h->sendingHour = f.value("sendingHour", 0);
      h->isShouldCancledToday = f.value("isShouldCancledToday", false);
      // Pointers to the handler's separate members let the loop copy by index; a changed order
      // here would put monday's flag on another day.
      bool* flags[7] = {&h->monday, &h->tuesday, &h->wednesday, &h->thursday, &h->friday, &h->saturday, &h->sunday};
      for (int d = 0; d < 7; ++d) *flags[d] = s.weekdays[d];
      // date(d) counts from 1 and the array from 0: date15 is read from dates[14].
      for (int d = 1; d <= 28; ++d) h->date(d) = s.dates[d - 1];
    }
  }
  void Restart() {
    // Close has to come first, since it copies the clock and scheduled notifications out of the
    // world that Open then replaces. Its result is dropped, so a failed save does not stop the
    // script.
    Close();
    Open();
  }
  // Saves and ends the world; the Java side keeps what it holds.
  bool Close() {
    // This copy and the clock below are taken while the world still exists; after the reset there
    // is no clock left to read.
    held_ = LocalNotification::Current().scheduled;
    clock_ = foundation::DateTime::FromWallTime(world_->clock().UtcNow(), foundation::DateTimeKind::Local);
    // The save runs before the quit message, so the result tells of the preferences as they were
    // before any quit handler ran.
    const bool saved = world_->prefs().Save();
    if (!saved) engine::Log::Error("notify: the store cannot be saved: " + world_->prefs().error());
    world_->SendApplicationQuit();
    world_.reset();
    return saved;
  }
  engine::World& world() { return *world_; }
  void SetClock(foundation::DateTime local) { world_->clock().SetUtcNow(local.ToWallTime()); }

 private:
  // Refers to the caller's Options, which Restart reads again through Open.
  const Options& o_;
  std::filesystem::path resources_;
  std::vector<std::string> messages_;
  // Starts as --now, then holds the time at which the last world closed.
  foundation::DateTime clock_;
  std::map<int32_t, LocalNotification::Scheduled> held_;
  std::unique_ptr<engine::World> world_;
  bool opened_ = false;
};

using Action = std::function<void(Notify&)>;

// Valid only once Open has created the component. The actions call it when they run, not while
// tokens are parsed, because no world exists at that point.
WakeUpPush& Wake() { return *WakeUpPush::Instance(); }

// The action of one token; none when it is not one.
Action Parse(const std::string& token) {
  // The parts die with this call, so the actions below capture their keys and times by value.
  const auto p = SplitAll(token, ':');
  const std::string& op = p[0];
  if (p.size() == 1) {
    if (token == "start") return [](Notify&) { Director::StartNotifications(); };
    if (token == "pause") return [](Notify&) { Wake().Refresh(); };
    if (token == "noti") return [](Notify&) { SettingPopupHandler::SwitchNotifications(); };
    if (token == "restart") return [](Notify& n) { n.Restart(); };
    // Seconds become whole frames at parse time: w1.5 gives 90 ticks, w0 gives none and the limit
    // of 86400 gives 5,184,000.
    if (token.size() > 1 && token[0] == 'w')
      if (auto s = Number(token.substr(1)); s && *s >= 0 && *s <= 86400)
        return [frames = static_cast<int>(std::lround(*s * 60))](Notify& n) {
          for (int i = 0; i < frames; ++i) n.world().Tick(kFrame);
        };
    return nullptr;
  }
  if (op == "wake" && p.size() == 2) {
    if (p[1] == "register") return [](Notify&) { Wake().Register(); };
    if (p[1] == "refresh") return [](Notify&) { Wake().Refresh(); };
    if (p[1] == "off") return [](Notify&) { Wake().UnRegisterAll(); };
    if (p[1] == "today") return [](Notify&) { Wake().UnRegisterToday(); };
  }
  if (op == "push") {
    // Everything after the second colon is the key, so "push:register:a:b" skips 4+1+8+1 = 14
    // characters and yields "a:b". For "push:all" the offset would be 9 in a text of 8, and substr
    // would throw without the min.
    const std::string key = token.substr(std::min(token.size(), op.size() + 1 + p[1].size() + 1));
    if (p.size() == 2 && p[1] == "all") return [](Notify&) { PushManager::RegisterAll(); };
    if (p.size() == 2 && p[1] == "none") return [](Notify&) { PushManager::UnRegisterAll(); };
    // The key test refuses "push:register:", where nothing follows the last colon.
    if (p.size() >= 3 && !key.empty() && p[1] == "register") return [key](Notify&) { PushManager::Register(key); };
    if (p.size() >= 3 && !key.empty() && p[1] == "off") return [key](Notify&) { PushManager::Unregister(key); };
  }
  if (op == "daily" && p.size() == 2) {
    if (p[1] == "register") return [](Notify&) { DailyRewardPush::Register(); };
    if (p[1] == "fromnow") return [](Notify&) { DailyRewardPush::RegisterFromNow(); };
    if (p[1] == "off") return [](Notify&) { DailyRewardPush::UnRegisterAll(); };
  }
  // Unlike a push key, an alarm key is a single part and cannot contain a colon, because the parts
  // after it are the time.
  if (op == "alarm" && p.size() >= 3 && !p[2].empty()) {
    const std::string key = p[2];
    // 6 is the length of "alarm:". For "alarm:at:k:2024-01-02T03:04:05" the offset is 6+2+1+1+1 =
    // 11, which puts the time back together with its colons.
    const std::string rest = token.substr(std::min(token.size(), 6 + p[1].size() + 1 + key.size() + 1));
    if (p[1] == "in" && p.size() == 4)
      if (auto hours = Number(p[3]))
        return [key, h = *hours](Notify&) {
          Ombrix::Alarm::Register(key, "T", "M", h, true, false, std::nullopt, std::nullopt);
        };
    // The time holds two colons, so it splits into three parts, which with "alarm", "at" and the
    // key makes six.
    if (p[1] == "at" && p.size() == 6)
      if (auto at = Time(rest, "yyyy-MM-dd'T'HH:mm:ss"))
        return [key, t = *at](Notify&) {
          Ombrix::Alarm::Register(key, "T", "M", t, true, false, std::nullopt, std::nullopt);
        };
    if (p[1] == "off" && p.size() == 3) return [key](Notify&) { Ombrix::Alarm::Unregister(key); };
  }
  // Two colons in the time and one after the word give four parts; 6 is the length of "clock:".
  if (op == "clock" && p.size() == 4)
    if (auto at = Time(token.substr(6), "yyyy-MM-dd'T'HH:mm:ss")) return [t = *at](Notify& n) { n.SetClock(t); };
  // An empty action tells the caller that the text is not a token, also when its first word was
  // known but the rest did not fit.
  return nullptr;
}

// A missing text becomes null instead of being left out, so the columns of a call keep their
// places.
ordered_json Optional(const std::optional<std::string>& s) { return s ? ordered_json(*s) : ordered_json(); }

// The line of one token.
ordered_json State(const std::string& token, std::vector<std::string>& log) {
  // Runs after the token's action and empties both the recorded calls and the log, so calling it
  // twice for a token would lose them from the second line.
  auto& java = LocalNotification::Current();
  ordered_json j;
  j["token"] = token;
  j["clock"] = foundation::FormatInvariant(foundation::DateTime::Now(), foundation::kDateTimeFormat);
  ordered_json calls = ordered_json::array();
  // Two row shapes: a registration has nine columns, and any other method is written as "unregist"
  // with its index alone.
  for (const auto& c : java.calls) {
    if (c.method == "registNotification")
      calls.push_back({"regist", c.message, c.title, c.date, c.isSoundEnabled, c.index, c.bigText,
                       Optional(c.pictureName), Optional(c.background)});
    else
      calls.push_back({"unregist", c.index});
  }
  java.calls.clear();
  j["calls"] = calls;
  ordered_json scheduled = ordered_json::array();
  for (const auto& [index, s] : java.scheduled) scheduled.push_back({index, s.title, s.message, s.date});
  j["scheduled"] = scheduled;
  const auto& values = engine::PlayerPrefs::Store().values();
  auto value = [&](const std::string& key) {
    ordered_json out;
    // Visiting the variant keeps the stored type, so an int prints as a number and a string as a
    // string; an absent key stays null.
    if (auto it = values.find(key); it != values.end()) std::visit([&](const auto& v) { out = v; }, it->second);
    return out;
  };
  j["alarm"] = value(Ombrix::Alarm::StoreKey);
  ordered_json indexes = ordered_json::object();
  // Index keys are found by their prefix, so keys no script token names are reported too.
  for (const auto& [key, v] : values)
    if (key.rfind("OMB_ALARM_", 0) == 0) indexes[key] = value(key);
  j["indexes"] = indexes;
  ordered_json marks = ordered_json::object();
  for (const char* key : kMarks) marks[key] = value(key);
  j["prefs"] = marks;
  j["handles"] = java.Handles();
  j["log"] = log;
  log.clear();
  return j;
}

}  // namespace

// Options, schedules, tokens and resources are all checked before the world opens, so bad input
// leaves the store untouched. Gives 2 from Bad, 1 when the final save fails and 0 otherwise.
int RunNotify(const Args& args) {
  auto app = cli::Make("notify", "The local notifications on a store over the stand-in Java class: a JSON line a token.");
  Options o;
  std::string now, resourcesText, messages, answer = "true";
  std::vector<std::string> schedules;
  app->add_option("--store", o.store, "the preference store (saved at the end)")->required()->check(cli::OutputFile);
  app->add_option("--now", now, "the local time")->required()->check(cli::LocalTime);
  app->add_option("--resources", resourcesText, "the resources folder (else the game's)")->check(cli::Directory);
  app->add_option("--set", o.sets, "a preference set first")->type_name("int|float|string:KEY=VALUE");
  // The option is kept so its count can tell an empty text from an option that was not given.
  auto* messagesOption = app->add_option("--messages", messages, "the wake-up reminders' texts")->type_name("\"A|B|...\"");
  app->add_option("--schedule", schedules, "a schedule's members with monday..sunday and date1..date28 flags")
      ->type_name("JSON");
  app->add_option("--answer", answer, "what the Java side answers")->check(CLI::IsMember({"true", "false", "fail"}));
  app->add_option("--script", o.script, "the tokens")->required();
  if (auto code = cli::Parse(*app, args)) return *code;
  if (!(o.now = Time(now, foundation::kDateTimeFormat)))
    return cli::Fail(*app, "--now takes \"YYYY-MM-DD HH:MM:SS\", not '" + now + "'");
  if (!resourcesText.empty()) o.resources = resourcesText;
  // An empty --messages still counts as given and so replaces the shipped texts.
  if (messagesOption->count()) o.messages = SplitAll(messages, '|');
  for (const auto& v : schedules) {
    Schedule s;
    std::string why;
    if (!ParseSchedule(v, s, why)) return cli::Fail(*app, "--schedule: " + why);
    o.schedules.push_back(std::move(s));
  }
  // The parser admits three words only, so the last branch is "fail".
  o.answer = answer == "true"    ? LocalNotification::Answer::True
             : answer == "false" ? LocalNotification::Answer::False
                                 : LocalNotification::Answer::Throw;
  if (auto bad = MalformedSet(o.sets)) return Bad("--set takes int|float|string:KEY=VALUE, not '" + *bad + "'");
  std::vector<std::string> tokens;
  std::vector<Action> actions;
  // Parsing only builds the actions. The two lists run side by side: actions[i] belongs to
  // tokens[i] in the loop below.
  if (auto bad = ReadTokens(o.script, [](const std::string& t) { return Parse(t); }, tokens, actions)) return Bad("bad token '" + *bad + "'");
  std::vector<std::filesystem::path> tried;
  std::error_code ec;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  const auto resources = game::FindResourcesRoot(o.resources, std::getenv("PIPEPUZZLE_RESOURCES"), self, tried);
  if (!resources) return Bad("resources not found");

  // Declared before the sink and the Notify, so it is destroyed after them and stays valid for
  // anything logged while they end.
  std::vector<std::string> log;
  // "M|12|text" is stored as "text"; a line without that start or without the second bar is kept
  // whole.
  engine::Log::SetSink([&log](engine::LogType, const std::string& text) {
    std::string t = text;
    // The main thread's "M|frame|" prefix is dropped.
    if (t.size() > 2 && t[0] == 'M' && t[1] == '|')
      if (auto bar = t.find('|', 2); bar != std::string::npos) t = t.substr(bar + 1);
    log.push_back(t);
  });
  // Takes the sink away on leaving the function, because the lambda refers to the local log.
  struct SinkReset {
    ~SinkReset() { engine::Log::SetSink(nullptr); }
  } sinkReset;
  Notify notify(o, *resources, o.messages ? *o.messages : ShippedMessages(*resources));
  notify.Open();
  // Drops what the first Open logged, so the first line shows its own token's log. A restart
  // token's line, in contrast, includes the closing and reopening.
  log.clear();
  for (size_t i = 0; i < tokens.size(); ++i) {
    actions[i](notify);
    std::printf("%s\n", engine::JsonDump(State(tokens[i], log)).c_str());
  }
  // The last world is saved here; without this call, changes since the last restart would have no
  // explicit save.
  return notify.Close() ? 0 : 1;
}

}  // namespace tools
