/*
 * Does the part of loading game data that needs no type: it readies the record store, builds a
 * file name, fetches the bytes and logs the outcome. The loader calls PrepareLoad, ResourceName,
 * LoadBytes and LogLoadingDone in that order, with LogReadError between the last two when decoding
 * throws. A new postfix is passed on separately through ApplyPostfix.
 */
#include "foundation/data/data_container.h"

#include <fstream>
#include <sstream>

#include "engine/core/log.h"
#include "engine/resources/resources.h"
#include "foundation/data/context_holder.h"
#include "foundation/data/json_file_system.h"
#include "foundation/startup/profile.h"
#include "foundation/util/format.h"

namespace detail {

void DataContainerSupport::PrepareLoad() {
  // A file system installed earlier is kept; the resource-backed one only fills an empty slot.
  if (!JsonFileSystem::HasVaileFileSystem())
    JsonFileSystem::SetFileSystem(std::make_shared<ResourceFileSystem>());
  ContextPoolAdapter::Reset();
}

std::string DataContainerSupport::ResourceName(const std::string& typeName,
                                               const std::optional<std::string>& postfix) {
  // An empty postfix counts as none: "Root" gives "Root.bin", while "Root" with "b" gives
  // "Root.b.bin".
  if (!postfix || postfix->empty()) return typeName + ".bin";
  return typeName + "." + *postfix + ".bin";
}

std::optional<std::string> DataContainerSupport::LoadBytes(const std::string& resourceName,
                                                           const std::optional<std::filesystem::path>& folder) {
  if (folder) {
    // The name is one plain file name of the folder (a postfix may hold anything).
    const std::filesystem::path name(resourceName);
    if (resourceName.find('/') != std::string::npos || resourceName.find('\\') != std::string::npos ||
        name == "." || name == "..") {
      engine::Log::Error("DataContainer: the data file name " + resourceName + " is no plain file name");
      return std::nullopt;
    }
    const auto path = *folder / name;
    std::error_code ec;
    std::ifstream in(path, std::ios::binary);
    // Opening alone is not enough, because some platforms let a stream open a directory. The
    // error_code overload reports a failed lookup as false instead of throwing.
    if (!std::filesystem::is_regular_file(path, ec) || !in) {
      engine::Log::Error("DataContainer: the data file " + path.string() + " was not found");
      return std::nullopt;
    }
    std::ostringstream bytes;
    // An empty file yields an engaged, empty string, so it reaches the decoder and does not count
    // as missing.
    bytes << in.rdbuf();
    return std::move(bytes).str();
  }
  auto asset = engine::Resources::Load(resourceName);
  if (!asset) {
    engine::Log::Error("DataContainer: the resource " + resourceName + " was not found");
    return std::nullopt;
  }
  return std::move(asset->bytes);
}

void DataContainerSupport::LogReadError(const std::string& resourceName, const std::string& what) {
  engine::Log::Error("DataContainer: " + resourceName + " could not be read: " + what);
}

void DataContainerSupport::LogLoadingDone(const std::string& typeName,
                                          const std::optional<std::string>& postfix, double seconds) {
  engine::Log::Info(typeName + "." + postfix.value_or("") + " Binary Loading done - " +
                    foundation::ToInvariantString(static_cast<float>(seconds)));
}

void DataContainerSupport::ApplyPostfix(const std::string& postfix) {
  engine::Log::Info("DataContainer.SetPostfix : " + postfix);
  ResourceFileSystem::SetSubPath(postfix);
  Ombrix::Profile::SetPrefix("." + postfix);
}

double DataContainerSupport::RealTime() { return engine::World::Current().clock().realtimeSinceStartup(); }

}  // namespace detail
