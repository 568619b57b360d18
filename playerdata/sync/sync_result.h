#pragma once
// The outcome of one pull of a cloud document, and the two plain result kinds.
#include <cstdint>
#include <optional>
#include <string>

class SyncResult {
 public:
  enum class TYPE : int32_t {
    SUCCESS = 0,
    NOT_EXIST = 100,
    NOT_MY_DATA = 201,
    NOT_POSSIBLE_TO_SYNC = 901,
    CONNECTION_FAIL = 902,
    DUPLICATE_LOGIN = 903,
  };
  // The enumerator's name, or the number for a value without one.
  static std::string TypeName(TYPE type);

  virtual ~SyncResult() = default;
  TYPE Type() const { return type; }
  void SetType(TYPE t) { type = t; }
  const std::optional<std::string>& SyncId() const { return syncId; }
  virtual std::optional<std::string> GetRawJsonValue() const = 0;

 protected:
  SyncResult(TYPE t, std::optional<std::string> id) : type(t), syncId(std::move(id)) {}
  TYPE type;
  std::optional<std::string> syncId;
};

class DummySyncResult : public SyncResult {
 public:
  explicit DummySyncResult(TYPE t) : SyncResult(t, std::nullopt) {}
  std::optional<std::string> GetRawJsonValue() const override { return std::nullopt; }
};

// Keeps type and sync id; the document is dropped.
class MockSyncResult : public SyncResult {
 public:
  MockSyncResult(TYPE t, std::optional<std::string> id, const std::optional<std::string>& /*jsonStr*/)
      : SyncResult(t, std::move(id)) {}
  std::optional<std::string> GetRawJsonValue() const override { return std::nullopt; }
};
