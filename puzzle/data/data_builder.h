#pragma once
// Reader of the level data: walks the protocol-buffers wire of the resource with a
// CodedInputStream and fills the records of puzzle/data/level_data.h. It keeps the data's own
// merge and failure rules, which a stock message parse does not:
// - scalars: a later occurrence overwrites an earlier one;
// - repeated fields: every occurrence appends, so runs separated by other fields concatenate;
// - blocks: a length-delimited field is a packed run, a varint field starts an unpacked run;
//   a packed field directly after unpacked values of the same run fails the read;
// - bools other than 0 or 1, truncated values and wire types that do not match the field fail
//   the read; unknown field numbers are skipped whatever their wire type;
// - savedata merges into the GameData the root already holds; every other message element is
//   a new record.
// A failure throws DataFormatError; callers that face the outside (the data container, the
// tools) catch it and report a result.
#include <array>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>

#include "foundation/data/data_container.h"
#include "puzzle/data/level_data.h"

namespace google::protobuf::io {
class CodedInputStream;
}

namespace Data {

class DataFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class DataBuilder {
 public:
  using Reader = google::protobuf::io::CodedInputStream;

  // Known types in key order.
  static constexpr std::array<std::string_view, 5> knownTypes = {"Data.GameData", "Data.Level",
                                                                 "Data.Package", "Data.Root", "Data.Wall"};

  // The type's position in knownTypes; -1 for any other type.
  static int GetKeyImpl(std::type_index type);
  template <class T>
  static constexpr int GetKey() {
    if constexpr (std::is_same_v<T, GameData>)
      return 0;
    else if constexpr (std::is_same_v<T, Level>)
      return 1;
    else if constexpr (std::is_same_v<T, Package>)
      return 2;
    else if constexpr (std::is_same_v<T, Root>)
      return 3;
    else if constexpr (std::is_same_v<T, Wall>)
      return 4;
    else
      return -1;
  }

  // Reads one message of the type with this key into `existing` (a shared_ptr of that type) or
  // into a new record, to the end of the reader's current limit or input. No object for an
  // unknown key.
  static std::shared_ptr<void> Deserialize(int key, std::shared_ptr<void> existing, Reader& reader);

  // The whole of `bytes` as one message of T (one of the known types).
  template <class T>
  static std::shared_ptr<T> Deserialize(std::string_view bytes);

  // One routine per message type; each fills `existing` when given, else a new record.
  static std::shared_ptr<GameData> Read(std::shared_ptr<GameData> existing, Reader& reader);
  static std::shared_ptr<Level> Read(std::shared_ptr<Level> existing, Reader& reader);
  static std::shared_ptr<Package> Read(std::shared_ptr<Package> existing, Reader& reader);
  static std::shared_ptr<Root> Read(std::shared_ptr<Root> existing, Reader& reader);
  static std::shared_ptr<Wall> Read(std::shared_ptr<Wall> existing, Reader& reader);

 private:
  static std::shared_ptr<void> DeserializeBytes(int key, std::string_view bytes);
};

template <class T>
std::shared_ptr<T> DataBuilder::Deserialize(std::string_view bytes) {
  static_assert(GetKey<T>() >= 0, "DataBuilder reads the level data types only");
  return std::static_pointer_cast<T>(DeserializeBytes(GetKey<T>(), bytes));
}

}  // namespace Data

// The data container reads the level data types with this reader.
template <class T>
  requires(Data::DataBuilder::GetKey<T>() >= 0)
struct DataContainerReader<T> {
  static std::string TypeName() {
    return std::string(Data::DataBuilder::knownTypes[Data::DataBuilder::GetKey<T>()]);
  }
  static std::shared_ptr<T> Deserialize(std::string_view bytes) { return Data::DataBuilder::Deserialize<T>(bytes); }
};
