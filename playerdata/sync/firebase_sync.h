#pragma once
// Single values read and written straight in the cloud database, without the gateway, under
// "data" / the stored "FIREBASE_SYNC_ID" / the key with every "." as ":::". Both operations wait
// frame by frame for the cloud SDK's start-up check; after a failed check they answer true and
// touch nothing. Nothing in the game calls this yet.
#include <functional>
#include <string>

#include "engine/task/task.h"
#include "foundation/core/singleton.h"

class FirebaseSync : public Singleton<FirebaseSync> {
 public:
  static constexpr const char* RootPath = "data";

  // Reads the value and stores it as text under the same key in the preference store: true;
  // false when the read failed, was cancelled or found nothing; true without reading when there
  // is no id or no database root. The answer comes on the main thread.
  void Load(const std::string& key, std::function<void(bool)> callback);
  // Starts the write and answers true at once; with no id an error line and no answer; with no
  // database root an error line and false.
  void Save(const std::string& key, const std::string& value, std::function<void(bool)> callback);

  static std::string ReplaceDot(const std::string& key);
  static std::string ReverseDot(const std::string& key);
  // The database path of a key for the stored id.
  static std::string PathOf(const std::string& syncId, const std::string& key);

 private:
  bool persistenceOn_ = false;
  // Waits for the start-up check; false (logged) when it failed.
  static engine::Task<bool> CheckReady();
  void EnablePersistence();
  engine::Task<> CoLoad(std::string key, std::function<void(bool)> callback);
  engine::Task<> CoSave(std::string key, std::string value, std::function<void(bool)> callback);
};
