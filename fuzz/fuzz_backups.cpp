// Stored analytics backups: the saved text to the backup reader, which keeps what reads and
// drops the rest, never throwing.
#include <string>

#include "analytics/backup_handler.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs_store.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::World world;
  engine::PlayerPrefs::SetString(BackupHandler::ObjectsKey, std::string(fuzz::Text(data, size)));
  BackupHandler::LoadBackupLogs();
  (void)BackupHandler::backupLogs().size();
  return 0;
}
