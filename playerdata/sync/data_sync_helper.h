#pragma once
// The cloud data-sync facade over one back end.
#include <memory>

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
};
