/*
 * Turns protocol-buffers bytes into level records. DeserializeBytes sets up a reader limited to
 * the input, Deserialize picks a Read overload by key, and each Read loops over the fields with a
 * Walker that checks a value before it is stored. A nested message runs another Read, with its own
 * Walker, on the same reader under a narrower limit. Next has to come before any value method,
 * since those take the field number and wire type from the tag it leaves. Failures leave as
 * exceptions, so an existing record passed in may by then be partly filled.
 */
#include "puzzle/data/data_builder.h"

#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/wire_format_lite.h>

#include <climits>
#include <string>

namespace Data {

namespace {

using google::protobuf::io::CodedInputStream;
using WFL = google::protobuf::internal::WireFormatLite;

constexpr int kVarint = WFL::WIRETYPE_VARINT;
constexpr int kLengthDelimited = WFL::WIRETYPE_LENGTH_DELIMITED;

// Walks the fields of one message; every failure names the message, the field and the byte.
class Walker {
 public:
  Walker(CodedInputStream& in, const char* type) : in_(in), type_(type) {}

  // The next field header; 0 at the end of the message.
  std::uint32_t Next() {
    // ReadTag returns 0 both at the end and for a bad header, so the position is kept to tell them
    // apart. A zero byte in the data moves the position, and a cut-off header leaves bytes unread;
    // both fail instead of passing for a clean end.
    const int before = in_.CurrentPosition();
    tag_ = in_.ReadTag();
    if (tag_ == 0) {
      if (in_.CurrentPosition() == before && AtEnd()) return 0;
      Fail("invalid or truncated field header");
    }
    return tag_;
  }

  // A tag is the field number times 8 plus the wire type: 34 is field 4 with wire type 2,
  // length-delimited.
  int field() const { return static_cast<int>(WFL::GetTagFieldNumber(tag_)); }
  int wireType() const { return static_cast<int>(WFL::GetTagWireType(tag_)); }

  std::int32_t Int32(const char* name) {
    Expect(name, kVarint);
    // Keeps the low 32 bits. Negative values arrive sign-extended to 64 bits, so -1 comes in as
    // the largest 64-bit value and the cast gives -1 again.
    return static_cast<std::int32_t>(Varint(name));
  }

  bool Bool(const char* name) {
    Expect(name, kVarint);
    const std::uint64_t v = Varint(name);
    if (v > 1) FailField(name, "boolean value " + std::to_string(v) + " is not 0 or 1");
    return v == 1;
  }

  std::string String(const char* name) {
    Expect(name, kLengthDelimited);
    const int len = Length(name);
    std::string s;
    if (!in_.ReadString(&s, len)) FailField(name, "truncated value");
    return s;
  }

  Bytes ByteArray(const char* name) {
    Expect(name, kLengthDelimited);
    const int len = Length(name);
    const void* data = nullptr;
    int avail = 0;
    // Copies straight from the reader's buffer when the whole value lies in it. The call fails
    // when no bytes are left, so an empty value at the very end takes the string path below and
    // yields an empty array.
    if (in_.GetDirectBufferPointer(&data, &avail) && avail >= len) {
      const auto* p = static_cast<const std::uint8_t*>(data);
      Bytes b(p, p + len);
      // Looking at the buffer does not consume it; without this the value's bytes would be read as
      // the next field header.
      in_.Skip(len);
      return b;
    }
    // Grows with the bytes that arrive rather than sizing for the declared length.
    std::string s;
    if (!in_.ReadString(&s, len)) FailField(name, "truncated value");
    return Bytes(s.begin(), s.end());
  }

  // Appends one bytes value; the first value of a run sizes the array for the whole run, which
  // saves the regrowth of every level's flows.
  void AppendBytes(const char* name, std::vector<Bytes>& out) {
    // RunLength counts from the reader's position just behind the tag, so it has to run before
    // ByteArray consumes the value.
    if (out.empty()) out.reserve(RunLength());
    out.push_back(ByteArray(name));
  }

  // blocks: a packed run, or one varint of an unpacked run. A packed field may not follow
  // the unpacked values of a run directly: the run reads it as one more varint.
  void Blocks(const char* name, std::vector<std::int32_t>& out, bool& inUnpackedRun) {
    if (wireType() == kLengthDelimited && !inUnpackedRun) {
      const int len = Length(name);
      // The limit makes the packed length decide the count: length 3 with bytes 4, 5, 6 appends
      // three values, and length 0 appends none. A varint that crosses the limit fails in Varint.
      const auto limit = in_.PushLimit(len);
      while (in_.BytesUntilLimit() > 0) out.push_back(static_cast<std::int32_t>(Varint(name)));
      in_.PopLimit(limit);
      return;
    }
    if (wireType() != kVarint)
      FailField(name, "wire type " + std::to_string(wireType()) +
                          (inUnpackedRun ? " inside a run of unpacked values" : " does not match the field") +
                          " (expected 0)");
    out.push_back(static_cast<std::int32_t>(Varint(name)));
    inUnpackedRun = true;
  }

  // A nested message: `read` runs with the reader limited to the message's bytes.
  template <class F>
  void Message(const char* name, F&& read) {
    Expect(name, kLengthDelimited);
    const int len = Length(name);
    // The inner Walker takes this limit as the end of its message. The Read loops stop only there,
    // so after PopLimit the outer loop continues at the field behind the message.
    const auto limit = in_.PushLimit(len);
    read();
    in_.PopLimit(limit);
  }

  void Skip() {
    // Skipping goes by the wire type in the tag, so a group is consumed up to its end marker. An
    // end marker without a start is refused here.
    if (!WFL::SkipField(&in_, tag_)) Fail("malformed unknown field " + std::to_string(field()));
  }

 private:
  CodedInputStream& in_;
  const char* type_;
  std::uint32_t tag_ = 0;

  // Fields in the run of the current length-delimited field, counted on the buffered bytes
  // (at least 1; the count stops where the buffer does).
  int RunLength() {
    const void* data = nullptr;
    int avail = 0;
    if (!in_.GetDirectBufferPointer(&data, &avail)) return 1;
    // A second reader over the same bytes, so that counting does not move the real one.
    CodedInputStream peek(static_cast<const std::uint8_t*>(data), avail);
    int n = 0;
    std::uint32_t len = 0;
    // Compares whole tags, so the run ends at another field number or wire type: three flows
    // followed by a wall give 3. A bad length only stops the count; the error is raised when that
    // value is really read.
    do {
      ++n;
      if (!peek.ReadVarint32(&len) || len > static_cast<std::uint32_t>(INT_MAX) ||
          !peek.Skip(static_cast<int>(len)))
        break;
    } while (peek.ReadTag() == tag_);
    return n;
  }

  bool AtEnd() {
    // BytesUntilLimit is -1 when no limit is set; the end is then reached when the reader can
    // supply no further buffer.
    const int left = in_.BytesUntilLimit();
    if (left >= 0) return left == 0;
    const void* data = nullptr;
    int size = 0;
    return !in_.GetDirectBufferPointer(&data, &size);
  }

  std::uint64_t Varint(const char* name) {
    std::uint64_t v = 0;
    if (!in_.ReadVarint64(&v)) FailField(name, "truncated or malformed varint");
    return v;
  }

  // A value's length, checked against the bytes left before anything is sized by it: a
  // nested message or packed run past the enclosing limit would otherwise be clipped silently,
  // and a string or bytes value would be allocated at a length the input does not hold.
  int Length(const char* name) {
    std::uint32_t len = 0;
    if (!in_.ReadVarint32(&len)) FailField(name, "truncated or malformed length");
    if (len > static_cast<std::uint32_t>(INT_MAX)) FailField(name, "length out of range");
    // With 20 bytes left, a length of 50 fails here. Without a limit left is -1 and the check is
    // passed over, which is why the string reads test for truncation themselves.
    const int left = in_.BytesUntilLimit();
    if (left >= 0 && len > static_cast<std::uint32_t>(left))
      FailField(name, "truncated value (length " + std::to_string(len) + ")");
    return static_cast<int>(len);
  }

  void Expect(const char* name, int wireType) {
    if (this->wireType() != wireType)
      FailField(name, "wire type " + std::to_string(this->wireType()) +
                          " does not match the field (expected " + std::to_string(wireType) + ")");
  }

  [[noreturn]] void FailField(const char* name, const std::string& what) {
    Fail(std::string(name) + " (field " + std::to_string(field()) + "): " + what);
  }

  [[noreturn]] void Fail(const std::string& what) {
    // The position is where the reader stands at the failure, often behind the start of the
    // offending value.
    throw DataFormatError(std::string(type_) + ": " + what + ", at byte " +
                          std::to_string(in_.CurrentPosition()));
  }
};

template <class T>
std::shared_ptr<T> OrNew(std::shared_ptr<T> existing) {
  return existing ? std::move(existing) : std::make_shared<T>();
}

}  // namespace

// These numbers must agree with GetKey, the order of knownTypes and the switch in Deserialize; a
// new type needs an entry in all four.
int DataBuilder::GetKeyImpl(std::type_index type) {
  if (type == typeid(GameData)) return 0;
  if (type == typeid(Level)) return 1;
  if (type == typeid(Package)) return 2;
  if (type == typeid(Root)) return 3;
  if (type == typeid(Wall)) return 4;
  return -1;
}

// Fields missing from the input keep what `existing` held, which is what lets a repeated savedata
// merge.
std::shared_ptr<GameData> DataBuilder::Read(std::shared_ptr<GameData> existing, Reader& in) {
  auto obj = OrNew(std::move(existing));
  Walker w(in, "Data.GameData");
  while (w.Next()) {
    if (w.field() == 100)
      obj->key = w.String("key");
    else
      w.Skip();
  }
  return obj;
}

std::shared_ptr<Level> DataBuilder::Read(std::shared_ptr<Level> existing, Reader& in) {
  auto obj = OrNew(std::move(existing));
  Walker w(in, "Data.Level");
  bool unpackedRun = false;
  while (w.Next()) {
    // The flag survives only from one blocks field to the next, since every other field clears it.
    // Varint blocks, then num, then packed blocks is accepted; without num in between, the packed
    // field fails.
    const bool wasRun = unpackedRun;
    unpackedRun = false;
    switch (w.field()) {
      case 1:
        obj->num = w.Int32("num");
        break;
      case 2:
        obj->width = w.Int32("width");
        break;
      case 3:
        obj->height = w.Int32("height");
        break;
      case 4:
        w.AppendBytes("flows", obj->flows);
        break;
      case 5:
        w.AppendBytes("walls", obj->walls);
        break;
      case 6:
        unpackedRun = wasRun;
        w.Blocks("blocks", obj->blocks, unpackedRun);
        break;
      case 7:
        obj->isArtLevel = w.Bool("isArtLevel");
        break;
      case 8:
        w.AppendBytes("artWalls", obj->artWalls);
        break;
      case 9:
        w.AppendBytes("artColors", obj->artColors);
        break;
      case 10:
        obj->author = w.String("author");
        break;
      case 100:
        obj->key = w.String("key");
        break;
      default:
        w.Skip();
        break;
    }
  }
  return obj;
}

std::shared_ptr<Package> DataBuilder::Read(std::shared_ptr<Package> existing, Reader& in) {
  auto obj = OrNew(std::move(existing));
  Walker w(in, "Data.Package");
  while (w.Next()) {
    switch (w.field()) {
      case 1:
        obj->num = w.Int32("num");
        break;
      case 2:
        obj->name = w.String("name");
        break;
      case 3:
        obj->title = w.String("title");
        break;
      case 4:
        obj->levelSceneTitle.push_back(w.String("levelSceneTitle"));
        break;
      case 5:
        obj->description = w.String("description");
        break;
      case 6:
        obj->unlockDescription = w.String("unlockDescription");
        break;
      case 7:
        obj->releaseVersion = w.String("releaseVersion");
        break;
      case 8:
        obj->packCategory = w.String("packCategory");
        break;
      case 9:
        obj->onSale = w.Bool("onSale");
        break;
      case 10:
        obj->onLive = w.Bool("onLive");
        break;
      case 11:
        obj->color = w.String("color");
        break;
      case 12:
        // The level is appended only after its Read returns, so a failing level never enters the
        // list. Passing a null pointer gives each occurrence its own record.
        w.Message("levels", [&] { obj->levels.push_back(Read(std::shared_ptr<Level>(), in)); });
        break;
      case 13:
        obj->isOpen = w.Bool("isOpen");
        break;
      case 14:
        obj->unlockLevelNumber = w.Int32("unlockLevelNumber");
        break;
      case 15:
        obj->prevOrder = w.Int32("prevOrder");
        break;
      case 99:
        obj->un = w.String("un");
        break;
      case 100:
        obj->key = w.String("key");
        break;
      case 101:
        obj->author = w.String("author");
        break;
      default:
        w.Skip();
        break;
    }
  }
  return obj;
}

std::shared_ptr<Wall> DataBuilder::Read(std::shared_ptr<Wall> existing, Reader& in) {
  auto obj = OrNew(std::move(existing));
  Walker w(in, "Data.Wall");
  // Same run tracking as for Level, but the numbers differ: here walls is field 4 and blocks 5, in
  // Level they are 5 and 6.
  bool unpackedRun = false;
  while (w.Next()) {
    const bool wasRun = unpackedRun;
    unpackedRun = false;
    switch (w.field()) {
      case 1:
        obj->num = w.Int32("num");
        break;
      case 2:
        obj->width = w.Int32("width");
        break;
      case 3:
        obj->height = w.Int32("height");
        break;
      case 4:
        w.AppendBytes("walls", obj->walls);
        break;
      case 5:
        unpackedRun = wasRun;
        w.Blocks("blocks", obj->blocks, unpackedRun);
        break;
      case 100:
        obj->key = w.String("key");
        break;
      default:
        w.Skip();
        break;
    }
  }
  return obj;
}

std::shared_ptr<Root> DataBuilder::Read(std::shared_ptr<Root> existing, Reader& in) {
  auto obj = OrNew(std::move(existing));
  Walker w(in, "Data.Root");
  while (w.Next()) {
    switch (w.field()) {
      case 1:
        // Hands in the current record, null the first time, so a second savedata fills the same
        // object.
        w.Message("savedata", [&] { obj->savedata = Read(obj->savedata, in); });
        break;
      case 2:
        w.Message("packs", [&] { obj->packs.push_back(Read(std::shared_ptr<Package>(), in)); });
        break;
      case 3:
        // Root holds walls by value, so the contents are moved out and the temporary shared record
        // is dropped.
        w.Message("walls", [&] { obj->walls.push_back(std::move(*Read(std::shared_ptr<Wall>(), in))); });
        break;
      default:
        w.Skip();
        break;
    }
  }
  return obj;
}

// The casts are unchecked: `existing` must be null or really hold the type that `key` stands for.
// The returned pointer still destroys the object as its real type.
std::shared_ptr<void> DataBuilder::Deserialize(int key, std::shared_ptr<void> existing, Reader& reader) {
  switch (key) {
    case 0:
      return Read(std::static_pointer_cast<GameData>(existing), reader);
    case 1:
      return Read(std::static_pointer_cast<Level>(existing), reader);
    case 2:
      return Read(std::static_pointer_cast<Package>(existing), reader);
    case 3:
      return Read(std::static_pointer_cast<Root>(existing), reader);
    case 4:
      return Read(std::static_pointer_cast<Wall>(existing), reader);
    default:
      return nullptr;
  }
}

std::shared_ptr<void> DataBuilder::DeserializeBytes(int key, std::string_view bytes) {
  // The reader counts in int, so the size has to be checked before the casts below.
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) throw DataFormatError("level data larger than 2 GiB");
  CodedInputStream in(reinterpret_cast<const std::uint8_t*>(bytes.data()), static_cast<int>(bytes.size()));
  in.SetTotalBytesLimit(INT_MAX);
  // Limiting even the outermost message lets Length check top-level values against the bytes left.
  // Empty input is at its end at once and gives a record of defaults.
  const auto limit = in.PushLimit(static_cast<int>(bytes.size()));
  auto obj = Deserialize(key, nullptr, in);
  in.PopLimit(limit);
  return obj;
}

}  // namespace Data
