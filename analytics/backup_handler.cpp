/*
 * Keeps analytics events in memory and in the preference store as one JSON list, and later plays
 * them back through AnalyticsHelper. The way out runs from BackupLogEvent through ToJson to
 * SetString; the way back runs from LoadBackupLogs through FromJson to LogEvent. Both lists and
 * the quit flag sit in one state object served by the current engine::World, so every static
 * method here works on the same data. InstallQuitHook has to run before the quit request, or
 * isApplicationQuitting stays false.
 */
#include "analytics/backup_handler.h"

#include "analytics/analytics_helper.h"
#include "engine/core/application.h"
#include "engine/core/json_read.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs_store.h"
#include "foundation/data/simple_json_converter.h"
#include "foundation/runtime/debugger.h"
#include "foundation/util/format.h"

using ZarnPlatform::Diagnostics::Debugger;

namespace {

struct BackupState {
  std::vector<LogEventBackup> backupLogs;
  std::vector<LogEventBackup> loadedBackupLogs;
  bool isApplicationQuitting = false;
};

BackupState& S() { return engine::World::Current().Service<BackupState>(); }

// The fixed return type is needed because std::visit requires the same result type for each
// alternative; the empty alternative becomes null.
OrderedJson ValueToJson(const AnalyticsValue& v) {
  return std::visit(
      [](const auto& x) -> OrderedJson {
        if constexpr (std::is_same_v<std::decay_t<decltype(x)>, std::monostate>)
          return nullptr;
        else
          return x;
      },
      v);
}

// The unsigned test must come before the integer one, because nlohmann's is_number_integer is true
// for both. An unsigned 5 returns as uint64_t, while -5 returns as int64_t. Null, objects and
// arrays become the empty value.
AnalyticsValue ValueFromJson(const OrderedJson& j) {
  if (j.is_string()) return j.get<std::string>();
  if (j.is_boolean()) return j.get<bool>();
  if (j.is_number_unsigned()) return j.get<uint64_t>();
  if (j.is_number_integer()) return j.get<int64_t>();
  if (j.is_number_float()) return j.get<double>();
  return std::monostate{};
}

OrderedJson ToJson(const LogEventBackup& record) {
  OrderedJson dict = OrderedJson::object();
  OrderedJson array = OrderedJson::array();
  if (record.eventParamData) {
    for (const auto& [key, value] : record.eventParamData->dict) {
      if (const auto* text = std::get_if<std::string>(&value))
        dict[key] = *text;
      else if (const auto* number = std::get_if<double>(&value))
        dict[key] = *number;
      else
        dict[key] = nullptr;
    }
    for (const auto& v : record.eventParamData->array) array.push_back(ValueToJson(v));
  }
  OrderedJson out = OrderedJson::object();
  out["eventName"] = record.eventName;
  out["analyticsType"] = static_cast<int>(record.analyticsType);
  // A record without data writes null instead of an object with two empty members, which lets
  // FromJson restore the null pointer.
  out["eventParamData"] = record.eventParamData ? OrderedJson{{"dict", dict}, {"array", array}} : OrderedJson(nullptr);
  return out;
}

// Reads the form ToJson writes. at() throws on a missing member, and LoadBackupLogs catches that,
// so one malformed record ends the whole load.
LogEventBackup FromJson(const OrderedJson& j) {
  LogEventBackup record;
  record.eventName = j.at("eventName").get<std::string>();
  record.analyticsType = static_cast<ANALYTICS_TYPE>(engine::JsonAs<int>(j.at("analyticsType")));
  const auto& data = j.at("eventParamData");
  if (data.is_object()) {
    record.eventParamData = std::make_shared<EventParameters::Data>();
    // Numbers of any JSON kind become double here: a dictionary entry stored as 3 is restored as
    // 3.0.
    for (const auto& [key, value] : data.at("dict").items()) {
      if (value.is_string())
        record.eventParamData->dict.emplace(key, value.get<std::string>());
      else if (value.is_number())
        record.eventParamData->dict.emplace(key, value.get<double>());
      else
        record.eventParamData->dict.emplace(key, std::monostate{});
    }
    for (const auto& v : data.at("array")) record.eventParamData->array.push_back(ValueFromJson(v));
  }
  return record;
}

void DeleteKeys() {
  engine::PlayerPrefs::DeleteKey(BackupHandler::ObjectsKey);
  engine::PlayerPrefs::DeleteKey(BackupHandler::ArrayKey);
  engine::PlayerPrefs::DeleteKey(BackupHandler::DictKey);
}

}  // namespace

void BackupHandler::InstallQuitHook() {
  engine::Application::Settings().wantsToQuit.push_back([] {
    Debugger::Log("-------- AnalyticsManager :: WantsToQuit");
    S().isApplicationQuitting = true;
    return true;
  });
}

bool BackupHandler::isApplicationQuitting() { return S().isApplicationQuitting; }

void BackupHandler::BackupLogEvent(const std::string& eventName, ANALYTICS_TYPE analyticsType,
                                   const EventParameters& eventParameters) {
  auto& s = S();
  // Appended before the try block, so the record stays in memory even when writing it fails.
  s.backupLogs.push_back({eventName, analyticsType, eventParameters.Clone().data});
  try {
    OrderedJson list = OrderedJson::array();
    // The key holds a single string, so each call serialises the full list again: the third event
    // writes three records.
    for (const auto& record : s.backupLogs) list.push_back(ToJson(record));
    engine::PlayerPrefs::SetString(ObjectsKey, SimpleJsonConverter::Serializer()->Serialize(list));
  } catch (const std::exception& e) {
    Debugger::Assert(false, foundation::Format("BackupAllLogEventArray Failed {0}", e.what()));
  }
}

void BackupHandler::LoadBackupLogs() {
  auto& s = S();
  if (!engine::PlayerPrefs::HasKey(ObjectsKey)) {
    Debugger::Log("BackupLogs not found");
    DeleteKeys();
    return;
  }
  const std::string text = engine::PlayerPrefs::GetString(ObjectsKey);
  // Deleted before parsing, so text that fails to parse is not met again at the next start and no
  // record is read twice.
  DeleteKeys();
  try {
    s.loadedBackupLogs.clear();
    for (const auto& j : SimpleJsonConverter::Serializer()->Deserialize(text)) s.loadedBackupLogs.push_back(FromJson(j));
  } catch (const std::exception& e) {
    Debugger::Assert(false, foundation::Format("LoadBackupLogs Failed {0}", e.what()));
    // Drops the records read before the failure; a list is taken whole or not at all.
    s.loadedBackupLogs.clear();
    return;
  }
  // The loop runs over a copy, so it stays valid if LogEvent leads back to code that changes
  // loadedBackupLogs. Records without data stay in that list but are not sent.
  const auto records = s.loadedBackupLogs;
  for (const auto& record : records)
    if (record.eventParamData)
      AnalyticsHelper::LogEvent(record.eventName, record.analyticsType, EventParameters(record.eventParamData));
}

void BackupHandler::Clear() {
  DeleteKeys();
  // The memory list has to go along with the keys, or the next BackupLogEvent would write the old
  // records back.
  S().backupLogs.clear();
  S().loadedBackupLogs.clear();
}

const std::vector<LogEventBackup>& BackupHandler::backupLogs() { return S().backupLogs; }
const std::vector<LogEventBackup>& BackupHandler::loadedBackupLogs() { return S().loadedBackupLogs; }
