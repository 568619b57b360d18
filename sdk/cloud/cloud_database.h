#pragma once
// Stand-in of the cloud SDK's database client: text values by slash-separated path, a root that
// may be absent, local persistence, and scripted read faults. Reads and writes complete on the
// next frame; every call is recorded. Per world, like the other SDK stand-ins.
#include <deque>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/task/task.h"

namespace sdk::cloud {

// A read the service cancelled.
class ReadCanceled : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct CloudDatabase {
  // Script.
  bool hasRoot = true;
  enum class Read { Value, Fail, Cancel };
  std::deque<Read> readScript;  // one entry used per read; empty: the stored value
  std::map<std::string, std::string> values;  // the stored tree, by full path

  // Records.
  std::vector<bool> persistenceSwitches;
  std::vector<std::string> reads;                            // paths, in call order
  std::vector<std::pair<std::string, std::string>> writes;   // (path, value) once written

  // The database root is there (the client found its address).
  bool HasRootReference() const { return hasRoot; }
  void SetPersistenceEnabled(bool enabled) { persistenceSwitches.push_back(enabled); }
  // The value at the path, none when nothing is stored there; fails with ReadCanceled or
  // std::runtime_error as scripted.
  engine::Task<std::optional<std::string>> GetValueAsync(const std::string& path);
  engine::Task<> SetValueAsync(const std::string& path, const std::string& value);

  static CloudDatabase& Current();
};

}  // namespace sdk::cloud
