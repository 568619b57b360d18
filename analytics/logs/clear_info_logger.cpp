/*
 * Collects one level's start and finish data and turns them into a positional analytics event,
 * splitting long item lists into follow-up events. A logger moves from PENDING through PLAYING and
 * FINISHING to DONE, and sending needs both the start and the finish record. On construction it
 * also looks for a record stored in the preferences, replays it through the same sending path and
 * deletes it. The manager passes application pause and resume on to the registered loggers, and
 * the stage name and session id live outside the logger, in the preferences and the world.
 */
#include "analytics/logs/clear_info_logger.h"

#include <algorithm>

#include "analytics/analytics_helper.h"
#include "analytics/analytics_utils.h"
#include "engine/core/json_read.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs_store.h"
#include "foundation/runtime/debugger.h"
#include "foundation/util/culture_number.h"
#include "foundation/util/date_time.h"
#include "foundation/util/format.h"
#include "foundation/util/hash_util.h"

using ZarnPlatform::Diagnostics::Debugger;

namespace ZarnModule::CommonLog {

namespace {

struct StageState {
  std::optional<std::string> session;
};

double Now() { return engine::World::Current().clock().realtimeSinceStartup(); }

std::string Joined(const std::vector<std::string>& items) {
  std::string out;
  for (size_t i = 0; i < items.size(); ++i) out += (i ? "/" : "") + items[i];
  return out;
}

// Consecutive pieces of 99 characters, the last holding the rest; none for an empty text.
std::vector<std::string> Pieces(const std::string& text) {
  // Repeatedly cuts the head off the remaining text: 250 plain letters give pieces of 99, 99 and
  // 52.
  std::vector<std::string> out;
  std::string rest = text;
  while (!rest.empty()) {
    auto [head, tail] = analytics_text::SplitAtUnits(rest, 99);
    out.push_back(head);
    rest = tail;
  }
  return out;
}

// A missing or null member gives no list, which MakeMissionInfo reports as empty text. Any other
// non-array value throws, and SendPendingRecord then drops the whole record.
MissionInfos MissionsFromJson(const nlohmann::json& j, const char* key) {
  const auto it = j.find(key);
  if (it == j.end() || it->is_null()) return std::nullopt;
  if (!it->is_array()) throw std::invalid_argument(std::string(key) + " is not an array");
  std::vector<MissionInfo> out;
  for (const auto& m : *it)
    out.push_back({engine::JsonMember<std::string>(m, "Name", ""), engine::JsonMember<int>(m, "Count", 0)});
  return out;
}

}  // namespace

void TollivanStage::SetStageName(const std::string& name) {
  engine::PlayerPrefs::SetString(StageNameKey, name);
  engine::PlayerPrefs::Save();
}

// Returns a reference into the world's state, so callers start and end a session by assigning or
// resetting it.
std::optional<std::string>& TollivanStage::Session() {
  return engine::World::Current().Service<StageState>().session;
}

// With "Level12" saved and session "abc" this gives "Level12&abc"; between levels it is just
// "Level12".
std::string TollivanStage::StageName() {
  std::string name = engine::PlayerPrefs::GetString(StageNameKey, "");
  if (const auto& session = Session()) name += "&" + *session;
  return name;
}

CommonLoggerManager& CommonLoggerManager::Instance() {
  return engine::World::Current().Service<CommonLoggerManager>();
}

void CommonLoggerManager::Register(ICommonLogger* logger) {
  auto& m = Instance();
  // The manager subscribes to application events on the first registration only, so further
  // loggers don't make it receive each event twice.
  if (!std::exchange(m.listening_, true)) ZarnPlatform::Base::ApplicationEventHelper::AddListener(&m);
  m.chanceLoggers_.push_back(logger);
}

void CommonLoggerManager::Unregister(ICommonLogger* logger) {
  // A logger may be destroyed after its world, in which case there is no list left to remove it
  // from.
  auto* world = engine::World::CurrentOrNull();
  if (!world) return;
  auto& list = world->Service<CommonLoggerManager>().chanceLoggers_;
  list.erase(std::remove(list.begin(), list.end(), logger), list.end());
}

void CommonLoggerManager::OnApplicationPause(bool paused) {
  Debugger::Log(foundation::Format("OnApplicationPause : CustomLoggerManager : {0}", paused));
  // Iterates over a copy, because a logger registering or unregistering during its callback would
  // invalidate iterators into the member list.
  const auto loggers = chanceLoggers_;
  for (auto* logger : loggers) logger->OnApplicationPause(paused);
}

ClearInfoLogger::ClearInfoLogger() {
  CommonLoggerManager::Register(this);
  SendPendingRecord();
}

ClearInfoLogger::~ClearInfoLogger() { CommonLoggerManager::Unregister(this); }

// Missions are paired by position, not by name. Start counts A 3 and B 5 with a finish list
// holding only A 1 give "A_3_1/B_5_0", plus an error line for the shorter list; surplus finish
// entries are ignored.
std::string ClearInfoLogger::MakeMissionInfo(const MissionInfos& prev, const MissionInfos& cur) {
  if (!prev || !cur || prev->empty()) return "";
  if (cur->size() < prev->size())
    Debugger::Error(
        foundation::Format("ClearInfoMaker.MakeMissionInfo: {0} current missions for {1} at the start",
                           cur->size(), prev->size()));
  std::string out;
  for (size_t i = 0; i < prev->size(); ++i) {
    const int now = i < cur->size() ? (*cur)[i].Count : 0;
    if (i) out += "/";
    out += foundation::Format("{0}_{1}_{2}", (*prev)[i].Name, (*prev)[i].Count, now);
  }
  return out;
}

// Reopens the logger even after DONE. Clearing the old finish record keeps it from being combined
// with the new start, and a fresh session id marks the level as running.
void ClearInfoLogger::StartProcessWith(int previousStar, bool isFirstTryLevel, int givenMove,
                                       MissionInfos startMissionInfos) {
  phase_ = Phase::PLAYING;
  playStart_ = Now();
  start_ = Start{previousStar, isFirstTryLevel, givenMove, std::move(startMissionInfos)};
  finish_.reset();
  TollivanStage::Session() = foundation::NewGuid();
}

void ClearInfoLogger::SetNarrowness(float value) {
  narrowness = foundation::CurrentCultureNumber(foundation::Format("{0:F2}", value));
}

void ClearInfoLogger::FinishProcessWith(WinInfo winInfo, int currentStar, int leftMove,
                                        MissionInfos finishMissionInfos, int endScore) {
  TollivanStage::Session().reset();
  // A second finish for the same level is ignored, so one start yields at most one send.
  if (phase_ == Phase::DONE) return;
  phase_ = Phase::FINISHING;
  playEnd_ = Now();
  // Continue count, fail reason and narrowness are copied into the record here, while SendLog
  // reads earned moves, item lists, bundle version and difficulty from the live fields. Those must
  // be set before this call.
  finish_ = Finish{winInfo,       currentStar, leftMove,   std::move(finishMissionInfos),
                   continueCount, failReason,  narrowness, endScore};
  SendLog();
  phase_ = Phase::DONE;
}

void ClearInfoLogger::OnApplicationPause(bool isPaused) {
  // Only a resume deletes the stored record. If the keys stayed, the next logger constructed would
  // send them as a pending record.
  if (isPaused) return;
  engine::PlayerPrefs::DeleteKey(SaveKey);
  engine::PlayerPrefs::DeleteKey(SaveStartLogKey);
  engine::PlayerPrefs::DeleteKey(SaveEndLogKey);
  engine::PlayerPrefs::Save();
}

bool ClearInfoLogger::HasLog() { return engine::PlayerPrefs::HasKey(SaveKey); }

// Returns without sending when either half is missing, for example when a level finishes that was
// never started.
void ClearInfoLogger::SendLog() {
  if (phase_ == Phase::DONE || !start_ || !finish_) return;
  // A first try has no earlier result, so -1 stands in for the previous stars: finishing with 3
  // gives "-1_3".
  const int previous = start_->isFirstTryLevel ? -1 : start_->previousStar;
  const int given = start_->givenMove, left = finish_->leftMove;
  // With 20 moves given, 5 earned and 3 left, 22 were used, and the event carries "20_5_22_3".
  const int used = earnMoveCount + given - left;
  const std::string mission =
      analytics_text::SplitAtUnits(MakeMissionInfo(start_->missions, finish_->missions), 99).first;
  std::string stage = TollivanStage::StageName();
  if (stage.empty()) stage = "NULL";
  const std::string used_ = Joined(usedItems), inventory = Joined(inventoryItems);
  // Order is the contract here: by default a sender names these by position, so the twelve values
  // become v1 to v12. Inserting or removing one shifts the names of all that follow.
  std::vector<AnalyticsValue> values = {
      std::to_string(static_cast<int>(finish_->winInfo)),
      foundation::Format("{0:F2}", playEnd_ - playStart_),
      stage,
      foundation::Format("{0}_{1}", previous, finish_->currentStar),
      finish_->narrowness.value_or(""),
      foundation::Format("{0}_{1}_{2}_{3}", given, earnMoveCount, used, left),
      mission,
      std::to_string(finish_->continueCount),
      finish_->failReason.value_or(""),
      std::to_string(finish_->endScore),
      assetBundleVersion.value_or(""),
      dynamicDifficulty.value_or("")};
  // When both lists are under 100 UTF-16 units, they take positions 13 and 14, and v15 lands in
  // position 15.
  if (analytics_text::Utf16Length(used_) < 100 && analytics_text::Utf16Length(inventory) < 100) {
    values.insert(values.end(), {used_, inventory, v15});
    AnalyticsHelper::LogEvent("Clearinfo", values);
    return;
  }
  // If either list is too long, "next" takes position 13 and both lists move to their own events,
  // even the one that would have fitted.
  values.emplace_back(std::string("next"));
  AnalyticsHelper::LogEvent("Clearinfo", values);
  for (const auto& [name, text] :
       {std::pair{"Clearinfo_usedItems", used_}, {"Clearinfo_inventoryItems", inventory}}) {
    // Each follow-up starts with the stage so that it can be matched to the main event. An empty
    // list still sends its event, holding the stage alone.
    std::vector<AnalyticsValue> followUp = {stage};
    for (auto& piece : Pieces(text)) followUp.emplace_back(piece);
    AnalyticsHelper::LogEvent(name, followUp);
  }
}

void ClearInfoLogger::SendPendingRecord() {
  using engine::PlayerPrefs;
  // All three keys are needed; with one missing nothing is sent and the keys that exist are left
  // in place.
  if (!PlayerPrefs::HasKey(SaveKey) || !PlayerPrefs::HasKey(SaveStartLogKey) ||
      !PlayerPrefs::HasKey(SaveEndLogKey))
    return;
  // Tracks which stored text is being read so that the error line can name it. It returns to the
  // first key once all three have parsed, since the members are read in a second pass.
  const char* reading = SaveKey;
  try {
    const auto logger = nlohmann::json::parse(PlayerPrefs::GetString(SaveKey, ""));
    reading = SaveStartLogKey;
    const auto start = nlohmann::json::parse(PlayerPrefs::GetString(SaveStartLogKey, ""));
    reading = SaveEndLogKey;
    const auto end = nlohmann::json::parse(PlayerPrefs::GetString(SaveEndLogKey, ""));
    reading = SaveKey;
    earnMoveCount = engine::JsonMember<int>(logger, "earnMoveCount", 0);
    assetBundleVersion = engine::JsonMember<std::string>(logger, "assetBundleVersion", "");
    dynamicDifficulty = engine::JsonMember<std::string>(logger, "dynamicDifficulty", "");
    usedItems = engine::JsonMember<std::vector<std::string>>(logger, "usedItems", {});
    inventoryItems = engine::JsonMember<std::vector<std::string>>(logger, "inventoryItems", {});
    const std::string stageName = engine::JsonMember<std::string>(logger, "stageName", "");
    reading = SaveStartLogKey;
    Start s{engine::JsonMember<int>(start, "PreviousStar", 0),
            engine::JsonMember<bool>(start, "IsLastLv", false),
            engine::JsonMember<int>(start, "givenMove", 0), MissionsFromJson(start, "PrevMissionInfo")};
    reading = SaveEndLogKey;
    Finish f;
    f.winInfo = static_cast<WinInfo>(engine::JsonMember<int>(end, "Win", 0));
    f.currentStar = engine::JsonMember<int>(end, "CurStar", 0);
    f.leftMove = engine::JsonMember<int>(end, "leftMove", 0);
    f.missions = MissionsFromJson(end, "CurMissionInfo");
    f.continueCount = engine::JsonMember<int>(end, "CntContinue", 0);
    if (end.contains("FailReason") && end["FailReason"].is_string())
      f.failReason = end["FailReason"].get<std::string>();
    if (end.contains("Narrowness") && end["Narrowness"].is_string())
      f.narrowness = end["Narrowness"].get<std::string>();
    f.endScore = engine::JsonMember<int>(end, "EndScore", 0);
    // SendLog takes the stage from the preferences, so the recorded name must be written there
    // first; this replaces the name saved before.
    TollivanStage::SetStageName(stageName);
    start_ = std::move(s);
    finish_ = std::move(f);
    // The stored record has no play times, so equal values make the event report a duration of
    // "0.00".
    playStart_ = playEnd_ = 0;
    phase_ = Phase::FINISHING;
    SendLog();
  } catch (const std::exception& e) {
    Debugger::Error(std::string("ClearInfoLogger: the pending record under \"") + reading +
                    "\" does not read, nothing sent: " + e.what());
  }
  // Reached after success and failure alike. Deleting the keys in both cases means an unreadable
  // record is reported once and not tried again at the next construction.
  phase_ = Phase::DONE;
  PlayerPrefs::DeleteKey(SaveKey);
  PlayerPrefs::DeleteKey(SaveStartLogKey);
  PlayerPrefs::DeleteKey(SaveEndLogKey);
  PlayerPrefs::Save();
}

}  // namespace ZarnModule::CommonLog
