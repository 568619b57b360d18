#pragma once
// Local notifications under caller keys. Each scheduled notification gets the smallest free
// index, the number the Android side knows it by; the list of what is scheduled is kept in the
// preference store under "Alarm" (rewritten at every change) and each caller key's index under
// "OMB_ALARM_" + key (present exactly while registered). The list in memory, read back from
// "Alarm" at first use, is the truth. Main thread only.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "foundation/util/date_time.h"

namespace Ombrix {

class Alarm {
 public:
  struct Entry {
    std::string key;  // "OMB_ALARM_" + the caller's key
    int index = 0;
    std::string title;
    std::string msg;
    friend bool operator==(const Entry&, const Entry&) = default;
  };

  static constexpr const char* StoreKey = "Alarm";

  // Everything scheduled and not cancelled, in the order added (sorted by index at each
  // registration).
  static std::vector<Entry>& entrys();

  // Schedules at a local time; a time not after now schedules nothing and keeps what the key
  // had.
  static void Register(const std::string& key, const std::string& title, const std::string& message,
                       foundation::DateTime alarmTime, bool isSoundEnabled, bool bigText,
                       const std::optional<std::string>& pictureName, const std::optional<std::string>& background);
  // Schedules intervalHours from now, first cancelling what the key had.
  static void Register(const std::string& key, const std::string& title, const std::string& message,
                       double intervalHours, bool isSoundEnabled, bool bigText,
                       const std::optional<std::string>& pictureName, const std::optional<std::string>& background);
  // Cancels the key's notification; nothing (no Java call) for a key not registered.
  static void Unregister(const std::string& key);

  static int RegisterInternal(const std::string& storedKey, const std::string& title, const std::string& message,
                              foundation::DateTime date, bool isSoundEnabled, bool bigText,
                              const std::optional<std::string>& pictureName,
                              const std::optional<std::string>& background);
  static void UnregisterInternal(int index);
  static std::vector<Entry> GetUnregisterEntrys(int index);
  // Replaces the list by the stored "Alarm" array when the key exists.
  static void Init();

  // The list as stored: [{"key", "index", "title", "msg"}, ...].
  static std::string ToJson(const std::vector<Entry>& list);
  // None when the text is not such an array.
  static std::optional<std::vector<Entry>> FromJson(const std::string& text);

 private:
  static constexpr const char* PREFIX = "OMB_ALARM_";
  struct Statics {
    bool initialized = false;
    std::vector<Entry> entrys;
  };
  // Initialises the module at its first use in the world.
  static Statics& Shared();
  static void Save();
};

}  // namespace Ombrix
