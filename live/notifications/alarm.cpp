/*
 * Keeps three records of a notification in step: the list in memory, its copy in the preference
 * store and the schedule on the Android side. Registering a key first cancels what it had, then
 * picks an index, adds an entry, makes the Java call and stores the index under the key.
 * Cancelling goes from the key to its index and removes the matching entries. The list is loaded
 * through Shared at first use, and the public Register and Unregister flush the preferences once
 * both the list and the key's index are written.
 */
#include "live/notifications/alarm.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/prefs/prefs_store.h"
#include "foundation/runtime/debugger.h"
#include "live/notifications/alarm_android.h"

namespace Ombrix {

using engine::PlayerPrefs;
using foundation::DateTime;
using Log = ZarnPlatform::Diagnostics::Debugger;

namespace {

const char* TrueFalse(bool v) { return v ? "True" : "False"; }

}  // namespace

Alarm::Statics& Alarm::Shared() {
  auto& s = engine::World::Current().Service<Statics>();
  // The flag is set before Init runs, so a call that came back here during loading would not start
  // it again.
  if (!s.initialized) {
    s.initialized = true;
    Log::Verbose("Alarm static initializer called");
    Init();
  }
  return s;
}

std::vector<Alarm::Entry>& Alarm::entrys() { return Shared().entrys; }

void Alarm::Init() {
  // Takes the service directly, not through entrys(), which would go back through Shared while
  // that is still initialising.
  auto& list = engine::World::Current().Service<Statics>().entrys;
  if (!PlayerPrefs::HasKey(StoreKey)) return;
  auto read = FromJson(PlayerPrefs::GetString(StoreKey));
  if (!read) {
    // The text stays as it is until the next change writes the list.
    Log::Error(std::string("Alarm.Init : the stored \"") + StoreKey + "\" is not a list of alarms; starting empty");
    list.clear();
    return;
  }
  list = std::move(*read);
}

void Alarm::Register(const std::string& key, const std::string& title, const std::string& message, DateTime alarmTime,
                     bool isSoundEnabled, bool bigText, const std::optional<std::string>& pictureName,
                     const std::optional<std::string>& background) {
  // For example, a time 90 minutes ahead gives 1.5 and goes on to the overload below. Zero or less
  // returns before Unregister, which is why the key's earlier notification survives.
  const double hours = (alarmTime - DateTime::Now()).TotalSeconds() / 3600;
  if (hours > 0) Register(key, title, message, hours, isSoundEnabled, bigText, pictureName, background);
}

void Alarm::Register(const std::string& key, const std::string& title, const std::string& message,
                     double intervalHours, bool isSoundEnabled, bool bigText,
                     const std::optional<std::string>& pictureName, const std::optional<std::string>& background) {
  // Cancelling first also frees the key's index: with a at 0 and b at 1, registering a again gives
  // it 0 once more.
  Unregister(key);
  const std::string storedKey = PREFIX + key;
  // Rounded to the tick, so a time asked for comes back with its own second.
  const DateTime date = DateTime::Now().Add({std::llround(intervalHours * 3600.0 * DateTime::kTicksPerSecond)});
  const int index =
      RegisterInternal(storedKey, title, message, date, isSoundEnabled, bigText, pictureName, background);
  PlayerPrefs::SetInt(storedKey, index);
  PlayerPrefs::Save();
}

// The stored index is read before its key is deleted, as it is the only link from the caller's key
// to the entry.
void Alarm::Unregister(const std::string& key) {
  const std::string storedKey = PREFIX + key;
  if (!PlayerPrefs::HasKey(storedKey)) return;
  UnregisterInternal(PlayerPrefs::GetInt(storedKey));
  PlayerPrefs::DeleteKey(storedKey);
  PlayerPrefs::Save();
}

int Alarm::RegisterInternal(const std::string& storedKey, const std::string& title, const std::string& message,
                            DateTime date, bool isSoundEnabled, bool bigText,
                            const std::optional<std::string>& pictureName,
                            const std::optional<std::string>& background) {
  Log::Assert(!title.empty() && !message.empty(), "Alarm.RegisterInternal : title or message is empty");
  auto& list = entrys();
  // Only the order of the list depends on this sort; the search for a free index uses the set.
  std::stable_sort(list.begin(), list.end(), [](const Entry& a, const Entry& b) { return a.index < b.index; });
  std::set<int> used;
  for (const auto& e : list) used.insert(e.index);
  // With 0, 1 and 3 in use the loop stops at 2; with an empty list it stays at 0.
  int index = 0;
  while (used.count(index)) ++index;
  Log::Verbose("Alarm.Register index : " + std::to_string(index) + " title:" + title + " message:" + message +
               " date:" + date.ToString() + " isSoundEnabled:" + TrueFalse(isSoundEnabled) +
               " bigText:" + TrueFalse(bigText) + " pictureName:" + pictureName.value_or(""));
  list.push_back({storedKey, index, title, message});
  AlarmAndroid::Register(index, title, message, date, isSoundEnabled, bigText, pictureName, background);
  Save();
  return index;
}

void Alarm::UnregisterInternal(int index) {
  Log::Verbose("Alarm.Unregister index:" + std::to_string(index));
  Log::Assert(index >= 0, "Alarm.UnregisterInternal : index is negative");
  // Copied before the erase below, because the Android side needs the entries that are about to
  // go.
  const auto cancelled = GetUnregisterEntrys(index);
  AlarmAndroid::Unregister(cancelled, index);
  auto& list = entrys();
  std::erase_if(list, [index](const Entry& e) { return e.index == index; });
  Save();
}

std::vector<Alarm::Entry> Alarm::GetUnregisterEntrys(int index) {
  std::vector<Entry> found;
  for (const auto& e : entrys())
    if (e.index == index) found.push_back(e);
  return found;
}

std::string Alarm::ToJson(const std::vector<Entry>& list) {
  nlohmann::ordered_json out = nlohmann::ordered_json::array();
  for (const auto& e : list) out.push_back({{"key", e.key}, {"index", e.index}, {"title", e.title}, {"msg", e.msg}});
  return out.dump();
}

// All or nothing: one bad entry rejects the whole text, so a partly read list is never returned.
// An empty array is valid and gives an empty list.
std::optional<std::vector<Alarm::Entry>> Alarm::FromJson(const std::string& text) {
  // With exceptions off, broken text gives a discarded value, which is not an array and so fails
  // the next check.
  const auto j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_array()) return std::nullopt;
  std::vector<Entry> list;
  for (const auto& item : j) {
    if (!item.is_object()) return std::nullopt;
    const auto key = item.find("key");
    const auto index = item.find("index");
    if (key == item.end() || !key->is_string() || index == item.end() || !index->is_number_integer())
      return std::nullopt;
    Entry e;
    e.key = key->get<std::string>();
    // Read as 64 bits so that the range is checked before narrowing: 2147483648 is rejected here
    // instead of wrapping to a negative int.
    const auto n = index->get<int64_t>();
    if (n < 0 || n > INT32_MAX) return std::nullopt;
    e.index = static_cast<int>(n);
    for (auto [name, field] : {std::pair{"title", &e.title}, std::pair{"msg", &e.msg}}) {
      const auto it = item.find(name);
      // A missing or null text leaves the field empty; a value of another type rejects the list.
      if (it == item.end() || it->is_null()) continue;
      if (!it->is_string()) return std::nullopt;
      *field = it->get<std::string>();
    }
    list.push_back(std::move(e));
  }
  return list;
}

// Sets the preference value only; the flush to storage is left to the public Register and
// Unregister.
void Alarm::Save() { PlayerPrefs::SetString(StoreKey, ToJson(entrys())); }

}  // namespace Ombrix
