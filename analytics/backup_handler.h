#pragma once
// The quit backup: on iOS, events raised after the application was asked to quit are kept in
// the preference store and sent again after the first scene of the next start has loaded.
#include <memory>
#include <string>
#include <vector>

#include "analytics/event_parameters.h"
#include "analytics/i_analytics_sender.h"

struct LogEventBackup {
  std::string eventName;
  ANALYTICS_TYPE analyticsType = ANALYTICS_TYPE::NONE;
  std::shared_ptr<EventParameters::Data> eventParamData;  // a copy of the event's map and array
};

class BackupHandler {
 public:
  static constexpr const char* ObjectsKey = "ZarnPlatform_BackupLogs_Objects";
  // Keys of older backup forms; only ever deleted.
  static constexpr const char* ArrayKey = "ZarnPlatform_BackupLogs_Array";
  static constexpr const char* DictKey = "ZarnPlatform_BackupLogs_Dict";

  // Hooks the application's quit request: it marks the quit and lets it go on.
  static void InstallQuitHook();
  static bool isApplicationQuitting();

  // Appends the event and writes the whole list under ObjectsKey at once.
  static void BackupLogEvent(const std::string& eventName, ANALYTICS_TYPE analyticsType,
                             const EventParameters& eventParameters);
  // Load phase after the first scene: reads the stored list, deletes the backup keys and sends
  // each record again through the analytics facade.
  static void LoadBackupLogs();
  static void Clear();

  static const std::vector<LogEventBackup>& backupLogs();
  static const std::vector<LogEventBackup>& loadedBackupLogs();
};
