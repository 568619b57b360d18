/*
 * Serves reads and writes of an in-memory map through tasks that finish a frame later. A read
 * fixes its result at the call, while a write changes the map only after its frame, so a read
 * issued right after a write still gets the old value.
 */
#include "sdk/cloud/cloud_database.h"

#include "engine/core/world.h"

namespace sdk::cloud {

CloudDatabase& CloudDatabase::Current() { return engine::World::Current().Service<CloudDatabase>(); }

engine::Task<std::optional<std::string>> CloudDatabase::GetValueAsync(const std::string& path) {
  reads.push_back(path);
  Read how = Read::Value;
  if (!readScript.empty()) {
    how = readScript.front();
    readScript.pop_front();
  }
  std::optional<std::string> found;
  if (auto it = values.find(path); it != values.end()) found = it->second;
  // The lambda captures nothing and takes its data as parameters, which the coroutine keeps;
  // captures would die with the temporary lambda at the first suspension.
  return [](Read r, std::optional<std::string> v) -> engine::Task<std::optional<std::string>> {
    auto frame = engine::NextFrame();
    co_await frame;
    // A scripted fault wins even when a value was found.
    if (r == Read::Fail) throw std::runtime_error("the database read failed");
    if (r == Read::Cancel) throw ReadCanceled("the database read was cancelled");
    co_return v;
  }(how, std::move(found));
}

engine::Task<> CloudDatabase::SetValueAsync(const std::string& path, const std::string& value) {
  return [](CloudDatabase* self, std::string p, std::string v) -> engine::Task<> {
    auto frame = engine::NextFrame();
    co_await frame;
    // The service is per world; the world outlives its frames' tasks.
    self->values[p] = v;
    // The strings are moved only here, after the map has taken its copies.
    self->writes.emplace_back(std::move(p), std::move(v));
  }(this, path, value);
}

}  // namespace sdk::cloud
