/*
 * Encodes protobuf fields by hand into a string that the builder owns. Each call appends one field
 * and returns the builder, so fields come out in call order, with repeats and unusual wire types
 * kept as given. Nested messages and packed lists are first built in a second builder, then added
 * as length-delimited bytes. A separate helper turns hex text into bytes.
 */
#pragma once
// Test helper: builds level data bytes field by field (CodedOutputStream does the encoding),
// for the wire layouts that the generated serializer never writes.
#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>

#include <cstdint>
#include <initializer_list>
#include <string>

namespace testwire {

class Wire {
 public:
  Wire& Varint(int field, std::uint64_t v) {
    Write([&](auto& out) {
      out.WriteTag(Tag(field, 0));
      out.WriteVarint64(v);
    });
    return *this;
  }
  // Widens with the sign first, as protobuf does for int32, so -1 becomes a ten-byte varint.
  Wire& Int(int field, std::int32_t v) {
    return Varint(field, static_cast<std::uint64_t>(static_cast<std::int64_t>(v)));
  }
  Wire& Bytes(int field, const std::string& payload) {
    Write([&](auto& out) {
      out.WriteTag(Tag(field, 2));
      out.WriteVarint32(static_cast<std::uint32_t>(payload.size()));
      out.WriteRaw(payload.data(), static_cast<int>(payload.size()));
    });
    return *this;
  }
  // Writes one raw byte per cell, not a varint, so a value must fit in a byte to survive.
  Wire& Cells(int field, std::initializer_list<int> cells) {
    std::string s;
    for (int c : cells) s.push_back(static_cast<char>(c));
    return Bytes(field, s);
  }
  Wire& Message(int field, const Wire& m) { return Bytes(field, m.str()); }
  Wire& Packed(int field, std::initializer_list<std::int32_t> values) {
    Wire inner;
    for (auto v : values)
      inner.Write(
          [&](auto& out) { out.WriteVarint64(static_cast<std::uint64_t>(static_cast<std::int64_t>(v))); });
    return Bytes(field, inner.str());
  }
  Wire& Fixed32(int field, std::uint32_t v) {
    Write([&](auto& out) {
      out.WriteTag(Tag(field, 5));
      out.WriteLittleEndian32(v);
    });
    return *this;
  }
  Wire& Fixed64(int field, std::uint64_t v) {
    Write([&](auto& out) {
      out.WriteTag(Tag(field, 1));
      out.WriteLittleEndian64(v);
    });
    return *this;
  }
  // A group has no length: the body sits between a start tag and an end tag with the same field
  // number.
  Wire& Group(int field, const Wire& body) {
    Write([&](auto& out) {
      out.WriteTag(Tag(field, 3));
      out.WriteRaw(body.str().data(), static_cast<int>(body.str().size()));
      out.WriteTag(Tag(field, 4));
    });
    return *this;
  }
  Wire& Raw(const std::string& bytes) {
    bytes_ += bytes;
    return *this;
  }
  const std::string& str() const { return bytes_; }

 private:
  std::string bytes_;

  // The low three bits hold the wire type: field 2 as a varint gives 2 << 3 | 0 = 0x10.
  static std::uint32_t Tag(int field, int wireType) {
    return (static_cast<std::uint32_t>(field) << 3) | wireType;
  }

  // Appends to the bytes already there. The string has its final length only after both streams
  // are destroyed, the coded one first, so the callback must not read it.
  template <class F>
  void Write(F&& f) {
    google::protobuf::io::StringOutputStream sink(&bytes_);
    google::protobuf::io::CodedOutputStream out(&sink);
    f(out);
  }
};

// "10 03 18" -> bytes.
inline std::string Hex(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i + 1 < text.size() + 1;) {
    while (i < text.size() && text[i] == ' ') ++i;
    // Trailing spaces end here; otherwise stoi would get an empty string and throw.
    if (i >= text.size()) break;
    out.push_back(static_cast<char>(std::stoi(text.substr(i, 2), nullptr, 16)));
    i += 2;
  }
  return out;
}

}  // namespace testwire
