// The cloud documents of DataSyncController: how the device's wallet, daily keys and records are
// written, and how the server's copies are applied.
#include <nlohmann/json.hpp>

#include "economy/store/wallet.h"
#include "engine/prefs/prefs_store.h"
#include "foundation/data/data_container.h"
#include "foundation/runtime/debugger.h"
#include "foundation/util/date_time.h"
#include "live/daily/daily_puzzle.h"
#include "live/daily/daily_reward.h"
#include "metagame/director/app_types.h"
#include "metagame/packs/package_manager.h"
#include "playerdata/sync/data_sync_controller.h"
#include "playerdata/sync/data_sync_helper.h"
#include "puzzle/data/data_builder.h"
#include "puzzle/data/level_data.h"

namespace {

using engine::PlayerPrefs;
using Ombrix::Diagnostics::Debugger;
using ojson = nlohmann::ordered_json;

constexpr const char* kStartYear = "startYear";
constexpr const char* kStartMonth = "startMonth";
// Keep this spelling: it is the stored key, and another one would no longer find the values
// already saved.
constexpr const char* kPlayed = "daillyPuzzle_played";

// Today's "yyyy/MM" as year and month.
std::pair<int, int> ThisMonth() {
  // "2024/03" gives 2024 from the first four characters and 3 from the two after the slash.
  const std::string ym = foundation::FormatInvariant(foundation::DateTime::Now(), "yyyy/MM");
  return {std::stoi(ym.substr(0, 4)), std::stoi(ym.substr(5, 2))};
}
std::string ClearedKey(int year, int month) {
  char text[32];
  std::snprintf(text, sizeof text, "isClearedDPLv%04d%02d", year, month);
  return text;
}
// Month first and without padding, unlike ClearedKey: March 2024 ends in "3|2024" here and in
// "202403" there.
std::string RewardCountKey(int year, int month) {
  return std::string(DailyPuzzle::kRewardCountKey) + std::to_string(month) + "|" + std::to_string(year);
}

// The list is a copy, but its pointers are shared, so records set through it change the loaded
// level data. Without loaded data it is empty.
std::vector<std::shared_ptr<Data::Package>> Packs() {
  auto root = DataContainer<Data::Root>::Data();
  return root ? root->packs : std::vector<std::shared_ptr<Data::Package>>{};
}

// The whole text has to be a number: "12" gives 12, while "12a" stops after two of three
// characters and gives none. Empty and out-of-range texts throw inside stoi and give none too.
std::optional<int> Int(const std::string& text) {
  try {
    size_t used = 0;
    const int v = std::stoi(text, &used);
    if (used == text.size()) return v;
  } catch (const std::exception&) {
  }
  return std::nullopt;
}

}  // namespace

std::string DataSyncController::GetStringDailyPuzzle() {
  const auto [year, month] = ThisMonth();
  // The order is the format: DailyPuzzleRecoveryFromString reads the parts by position, so a
  // change here needs the same change there. Nothing is escaped, so a value must not contain "#".
  // With start 2024 and 3, zero counts and empty texts, the result is "2024#3####0#0#".
  const std::vector<std::string> parts = {std::to_string(PlayerPrefs::GetInt(kStartYear, 0)),
                                          std::to_string(PlayerPrefs::GetInt(kStartMonth, 0)),
                                          PlayerPrefs::GetString(DailyReward::StartDateKey, ""),
                                          PlayerPrefs::GetString(ClearedKey(year, month), ""),
                                          PlayerPrefs::GetString(DailyPuzzle::kMigratedKey, ""),
                                          std::to_string(PlayerPrefs::GetInt(kPlayed, 0)),
                                          std::to_string(PlayerPrefs::GetInt(RewardCountKey(year, month), 0)),
                                          PlayerPrefs::GetString(DailyReward::RewardsKey, "")};
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) out += (i ? "#" : "") + parts[i];
  return out;
}

std::string DataSyncController::WalletToString() {
  WalletStruct wallet;
  // Without an inventory the document is still written, with no items in it.
  if (auto* items = ZarnPlatform::Store::Wallet::inventory())
    for (const auto& item : *items) wallet.itemStatus.emplace_back(item.id, item.count);
  return ojson(wallet).dump();
}

std::string DataSyncController::DailyPuzzleToString() { return ojson{{"data", GetStringDailyPuzzle()}}.dump(); }

std::string DataSyncController::DataRootToString() {
  // Entry i of both arrays belongs to pack i, and entry j inside records to its level j. No ids
  // are written here, so the restore relies on the level data keeping its order. Both arrays are
  // then stored as JSON text inside the JSON document, which is why CoSyncDataRoot parses them a
  // second time.
  nlohmann::json packs = nlohmann::json::array(), records = nlohmann::json::array();
  for (auto& pack : Packs()) {
    packs.push_back(pack->record());
    nlohmann::json levels = nlohmann::json::array();
    for (auto& level : pack->levels) levels.push_back(level->record());
    records.push_back(levels);
  }
  DataRootStruct root;
  root.packs = packs.dump();
  root.records = records.dump();
  root.lastSyncTime = foundation::FormatInvariant(foundation::DateTime::Now(), foundation::kDateFormat);
  root.lastRewardDateInfo = PlayerPrefs::GetString(DailyReward::StartDateKey, "");
  // Today stands in for a missing start date, so the document carries one even when the device has
  // none yet.
  if (root.lastRewardDateInfo.empty())
    root.lastRewardDateInfo = foundation::FormatInvariant(foundation::DateTime::Now(), foundation::kSlashDateFormat);
  root.receiveDatas = DailyReward::GetReceiveDates();
  ojson out;
  out["packs"] = root.packs;
  out["records"] = root.records;
  out["lastSyncTime"] = root.lastSyncTime;
  out["lastRewardDateInfo"] = root.lastRewardDateInfo;
  out["receiveDatas"] = root.receiveDatas;
  return out.dump();
}

void DataSyncController::DailyPuzzleRecoveryFromString(const std::string& datar) {
  if (datar.empty()) return;
  // With exceptions turned off, unreadable text gives a discarded value, which is no object and so
  // takes the error branch too.
  const auto j = nlohmann::json::parse(datar, nullptr, false);
  if (!j.is_object()) {
    Debugger::Error("DataSyncController.DailyPuzzleRecoveryFromString: the document is not readable");
    return;
  }
  const std::string data = j.value("data", std::string());
  if (data.empty()) return;
  std::vector<std::string> parts;
  for (size_t from = 0;;) {
    const auto hash = data.find('#', from);
    // Empty parts are kept so that positions hold: "a##b" gives "a", "" and "b". At the last part
    // hash is npos, and substr cuts the huge length down to the end of the text.
    parts.push_back(data.substr(from, hash - from));
    if (hash == std::string::npos) break;
    from = hash + 1;
  }
  if (parts.size() < 8) {
    Debugger::Error("DataSyncController.DailyPuzzleRecoveryFromString: " + std::to_string(parts.size()) +
                    " parts, 8 expected");
    return;
  }
  const auto [year, month] = ThisMonth();
  auto setInt = [](const std::string& key, const std::string& text) {
    if (const auto v = Int(text)) PlayerPrefs::SetInt(key, *v);
    else Debugger::Error("DataSyncController.DailyPuzzleRecoveryFromString: '" + text + "' is no number for " + key);
  };
  // An empty part means the writer had nothing there, so the device's value stays; a restore does
  // not erase a key this way.
  if (!parts[0].empty()) setInt(kStartYear, parts[0]);
  if (!parts[1].empty()) setInt(kStartMonth, parts[1]);
  if (!parts[2].empty()) PlayerPrefs::SetString(DailyReward::StartDateKey, parts[2]);
  if (!parts[3].empty()) PlayerPrefs::SetString(ClearedKey(year, month), parts[3]);
  if (!parts[4].empty()) PlayerPrefs::SetString(DailyPuzzle::kMigratedKey, parts[4]);
  if (!parts[5].empty()) setInt(kPlayed, parts[5]);
  if (!parts[6].empty()) setInt(RewardCountKey(year, month), parts[6]);
  if (!parts[7].empty()) PlayerPrefs::SetString(DailyReward::RewardsKey, parts[7]);
  PlayerPrefs::Save();
}

bool DataSyncController::SyncDailyPuzzle(const std::string&) {
  const std::string staged = PlayerPrefs::GetString("DailyPuzzle", "");
  if (staged.empty()) return false;
  DailyPuzzleRecoveryFromString(staged);
  // True says that a document was staged, not that its parts were applied: recovery only logs an
  // unreadable one.
  return true;
}

void DataSyncController::SyncStar() {
  // The recount comes before the listener, so what it reads is already the new number.
  PackageManager::SetClearedLevelCount(true);
  if (auto& listener = starChangedCallback()) listener();
}

bool DataSyncController::CoSyncDataRoot(const std::string& syncId) {
  const std::string staged = PlayerPrefs::GetString("DataRoot", "");
  if (staged.empty()) return false;
  const auto fail = [](const std::string& why) {
    Debugger::Error("DataSyncController.CoSyncDataRoot: " + why);
    return false;
  };
  try {
    const DataRootStruct root = nlohmann::json::parse(staged).get<DataRootStruct>();
    for (const auto& key : root.receiveDatas) {
      const std::string prefix = DailyReward::ReceivedKeyPrefix;
      // The key comes from the document and is used as a PlayerPrefs name, so only the known
      // prefix followed by a valid date is accepted; otherwise a document could set an unrelated
      // setting to 1. A rejected key is skipped and the restore goes on.
      const bool dated = key.starts_with(prefix) &&
                         foundation::ParseExactInvariant(key.substr(prefix.size()), foundation::kSlashDateFormat);
      if (!dated) {
        Debugger::Error("DataSyncController.CoSyncDataRoot: skipped the received-day key '" + key + "'");
        continue;
      }
      PlayerPrefs::SetInt(key, 1);
    }
    if (!root.lastRewardDateInfo.empty()) {
      PlayerPrefs::SetString(DailyReward::StartDateKey, root.lastRewardDateInfo);
      PlayerPrefs::Save();
    }
    const auto packs = Packs();
    const auto packRecords = nlohmann::json::parse(root.packs.empty() ? "[]" : root.packs);
    if (!packRecords.is_array()) return fail("packs is not an array");
    // Checked before packs is indexed. Fewer records are fine: with three for five packs, the last
    // two keep what they have.
    if (packRecords.size() > packs.size()) return fail("more packs than the level data");
    for (size_t i = 0; i < packRecords.size(); ++i) {
      packs[i]->SetRecord(packRecords[i].get<Data::Package::Record>());
      packs[i]->SaveContext();
    }
    const auto levelRecords = nlohmann::json::parse(root.records.empty() ? "[]" : root.records);
    if (!levelRecords.is_array()) return fail("records is not an array");
    if (levelRecords.size() > packs.size()) return fail("records of more packs than the level data");
    for (size_t i = 0; i < levelRecords.size(); ++i) {
      const auto& levels = levelRecords[i];
      if (!levels.is_array()) return fail("the records of pack " + std::to_string(i) + " are not an array");
      // Checked pack by pack, so when pack 2 fails here, packs 0 and 1 already have their level
      // records.
      if (levels.size() > packs[i]->levels.size()) return fail("more records than levels in pack " + std::to_string(i));
      for (size_t j = 0; j < levels.size(); ++j) {
        // A null entry has no record to apply, but it still counts as a position, so the levels
        // after it stay aligned.
        if (levels[j].is_null()) continue;
        const auto record = levels[j].get<Data::Level::Record>();
        // Only cleared levels are taken over: an uncleared server record would undo a clear.
        if (!record.isClear) continue;
        packs[i]->levels[j]->SetRecord(record);
        packs[i]->levels[j]->SaveContext();
      }
    }
    SyncStar();
    // Emptied only after all records are applied, so a failed restore leaves the document staged,
    // while a second call after a success finds nothing and returns false.
    PlayerPrefs::SetString("DataRoot", "");
    PlayerPrefs::Save();
    // Set by SelectData just before the call and lowered here, so each choice of the server's side
    // adopts the sync id once.
    if (fromConflict()) {
      fromConflict() = false;
      DataSyncHelper::ChangeLocalSyncId(syncId);
    }
    return true;
  } catch (const std::exception& e) {
    return fail(e.what());
  }
}
