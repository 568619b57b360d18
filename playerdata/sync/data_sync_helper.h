#pragma once
// The cloud data-sync facade over one back end.
#include <memory>
#include <string>

class DataSyncHelperInstance {
 public:
  virtual ~DataSyncHelperInstance() = default;
};

// The cloud back end.
class FirebaseDataSyncHelperInstance : public DataSyncHelperInstance {};

class DataSyncHelper {
 public:
  static void SetInstance(std::shared_ptr<DataSyncHelperInstance> instance);
  static DataSyncHelperInstance* instance();
  // The cloud database address the back end syncs with.
  static void SetDatabaseUrl(const std::string& address);
  static std::string DatabaseUrl();
};
