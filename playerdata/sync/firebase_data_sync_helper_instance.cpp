/*
 * Turns each sync operation into a FlatBuffers request, sends it through FBCloudFunctions and maps
 * the answer table to the callback's result. The operations share one path: Request builds the
 * bytes, Call adds the database url and root path, and Answered verifies the reply and passes on a
 * table or null. Documents that are pulled become FirebaseSyncResult objects, which hold the JSON
 * as FlexBuffers and turn it back into text on demand. The isWritable flag links the operations:
 * an answered sync sets it, a NotMyData save clears it, and SaveData sends nothing while it is
 * false.
 */
#include "playerdata/sync/firebase_data_sync_helper_instance.h"

#include <flatbuffers/flatbuffers.h>
#include <flatbuffers/flexbuffers.h>

#include <nlohmann/json.hpp>

#include "engine/core/application.h"
#include "foundation/util/format.h"
#include "playerdata/sync/fb_cloud_functions.h"
#include "playerdata/sync/sync_protocol_generated.h"

namespace {

namespace proto = ZarnPlatform::DataSync::DataSyncProtocol;
using ZarnPlatform::DataSync::FBCloudFunctions;
using Ombrix::Diagnostics::Debugger;
using Bytes = std::vector<uint8_t>;
using TYPE = SyncResult::TYPE;
using nlohmann::json;

// Thrown by Put from any depth of its recursion and caught in ToFlex, which then drops the whole
// document instead of keeping part of it.
struct NotRepresentable {};

// Writes one JSON value and, by recursion, its children. The root has depth 0, so a value at depth
// kMaxDepth is still accepted and one level more throws, which bounds the recursion for deeply
// nested input.
void Put(flexbuffers::Builder& fbb, const json& j, int depth) {
  if (depth > FirebaseSyncResult::kMaxDepth) throw NotRepresentable{};
  switch (j.type()) {
    case json::value_t::object: {
      const auto start = fbb.StartMap();
      for (auto it = j.begin(); it != j.end(); ++it) {
        // FlexBuffers keys end at the first NUL. A key such as "a", NUL, "b" would read back as
        // "a" and could collide with a real "a".
        if (it.key().find('\0') != std::string::npos) throw NotRepresentable{};
        fbb.Key(it.key());
        Put(fbb, it.value(), depth + 1);
      }
      fbb.EndMap(start);
      break;
    }
    case json::value_t::array: {
      const auto start = fbb.StartVector();
      for (const auto& e : j) Put(fbb, e, depth + 1);
      // Untyped and not of fixed size, because the elements of a JSON array may differ in type.
      fbb.EndVector(start, false, false);
      break;
    }
    case json::value_t::string: fbb.String(j.get_ref<const std::string&>()); break;
    case json::value_t::boolean: fbb.Bool(j.get<bool>()); break;
    case json::value_t::number_integer: fbb.Int(j.get<int64_t>()); break;
    // Kept apart from signed integers so that values above the int64_t maximum survive the round
    // trip.
    case json::value_t::number_unsigned: fbb.UInt(j.get<uint64_t>()); break;
    case json::value_t::number_float: fbb.Double(j.get<double>()); break;
    default: fbb.Null(); break;
  }
}

// The inverse of Put. The map test must come before the vector test, because FlexBuffers also
// answers true to IsVector for a map, and objects would then come back as arrays without their
// keys.
json Take(const flexbuffers::Reference& r) {
  if (r.IsMap()) {
    json out = json::object();
    const auto map = r.AsMap();
    const auto keys = map.Keys();
    const auto values = map.Values();
    for (size_t i = 0; i < keys.size(); ++i) out[keys[i].AsKey()] = Take(values[i]);
    return out;
  }
  if (r.IsVector()) {
    json out = json::array();
    const auto v = r.AsVector();
    for (size_t i = 0; i < v.size(); ++i) out.push_back(Take(v[i]));
    return out;
  }
  if (r.IsString()) return r.AsString().str();
  if (r.IsBool()) return r.AsBool();
  if (r.IsUInt()) return r.AsUInt64();
  if (r.IsInt()) return r.AsInt64();
  if (r.IsFloat()) return r.AsDouble();
  return nullptr;
}

// Copies the text out of the answer buffer, so the result stays valid after the buffer is gone. An
// absent field gives none, an empty one gives "".
std::optional<std::string> Text(const flatbuffers::String* s) {
  if (!s) return std::nullopt;
  return s->str();
}

// The pointer is never null, so the Create...Direct calls write an empty string as a present,
// empty field. It is valid only while the string lives, which holds because Request runs its
// builder before returning.
const char* Or(const std::string& s) { return s.c_str(); }

// The finished bytes of one request table.
template <class Build>
Bytes Request(Build build) {
  flatbuffers::FlatBufferBuilder fbb;
  fbb.Finish(build(fbb));
  return Bytes(fbb.GetBufferPointer(), fbb.GetBufferPointer() + fbb.GetSize());
}

// The answer table, verified before any read; none for a missing or malformed one.
template <class Table>
const Table* Read(const std::optional<Bytes>& answer) {
  // None arrives here for every failed call, whether the transport, the decoding or the gateway's
  // error code was the cause.
  if (!answer) return nullptr;
  flatbuffers::Verifier verifier(answer->data(), answer->size());
  if (!verifier.VerifyBuffer<Table>(nullptr)) {
    Debugger::Warning("FirebaseDataSyncHelperInstance: the answer table does not verify");
    return nullptr;
  }
  return flatbuffers::GetRoot<Table>(answer->data());
}

// The stored answer bytes live as long as the handler that reads them.
template <class Table, class Handler>
FBCloudFunctions::Callback Answered(Handler handler) {
  // The WebRequestError is dropped: a handler learns of any failure only through a null table. The
  // table points into the answer parameter, so a handler must copy whatever it keeps beyond its
  // own run.
  return [handler](FBCloudFunctions::WebRequestError, std::optional<Bytes> answer) { handler(Read<Table>(answer)); };
}

std::shared_ptr<FirebaseSyncResult> Pulled(int16_t result, const flatbuffers::String* syncId,
                                           const flatbuffers::String* data) {
  // The wire code is taken directly as a TYPE value. Only SUCCESS is downgraded below; NOT_MY_DATA
  // keeps its type even without a document.
  auto r = std::make_shared<FirebaseSyncResult>(static_cast<TYPE>(result), Text(syncId), Text(data));
  // A found document that is missing or not JSON leaves nothing to use.
  if (r->Type() == TYPE::SUCCESS && !r->HasDocument()) r->SetType(TYPE::CONNECTION_FAIL);
  return r;
}

std::shared_ptr<FirebaseSyncResult> NoAnswer() {
  return std::make_shared<FirebaseSyncResult>(TYPE::CONNECTION_FAIL, std::nullopt, std::nullopt);
}

void Call(FirebaseDataSyncHelperInstance& self, const std::string& api, const Bytes& request,
          FBCloudFunctions::Callback handler) {
  FBCloudFunctions::Send(FirebaseDataSyncHelperInstance::databaseUrl(), self.userDataRootPath, api, request,
                         std::move(handler));
}

}  // namespace

FirebaseSyncResult::FirebaseSyncResult(TYPE t, std::optional<std::string> id, const std::optional<std::string>& jsonStr)
    : SyncResult(t, std::move(id)) {
  // Reads the members, because id has already been moved into the base class.
  Debugger::Log(foundation::Format("type : {0} / syncId : {1}", SyncResult::TypeName(type), syncId.value_or("")));
  Debugger::Log("JsonStr : " + jsonStr.value_or(""));
  // For the other types flxValue stays empty, and so it does when ToFlex cannot represent the
  // text.
  if ((t == TYPE::SUCCESS || t == TYPE::NOT_MY_DATA) && jsonStr) flxValue = ToFlex(*jsonStr);
}

std::optional<std::string> FirebaseSyncResult::GetRawJsonValue() const {
  // The type is tested again because SetType can change it after construction.
  if ((type != TYPE::SUCCESS && type != TYPE::NOT_MY_DATA) || flxValue.empty()) return std::nullopt;
  return FromFlex(flxValue);
}

// An empty vector means no usable document: the text is not valid JSON, is nested too deeply or
// has a key with a NUL.
std::vector<uint8_t> FirebaseSyncResult::ToFlex(const std::string& text) {
  // The last argument turns exceptions off, so bad text, including an empty string, comes back as
  // a discarded value.
  const json j = json::parse(text, nullptr, false);
  if (j.is_discarded()) return {};
  try {
    flexbuffers::Builder fbb;
    Put(fbb, j, 0);
    fbb.Finish();
    return fbb.GetBuffer();
  } catch (const NotRepresentable&) {
    return {};
  }
}

// The text is equivalent to the original but not identical: whitespace is gone and object keys are
// sorted, so {"b": 1, "a": 2} returns as {"a":2,"b":1}.
std::string FirebaseSyncResult::FromFlex(const std::vector<uint8_t>& flex) {
  return Take(flexbuffers::GetRoot(flex)).dump();
}

void FirebaseDataSyncHelperInstance::MigrateSyncId(std::string bridgeName, std::string uniqueId, std::string fbUserId,
                                                   IdCallback callback) {
  const auto request = Request([&](flatbuffers::FlatBufferBuilder& fbb) {
    return proto::CreateMigrateSyncIdRequestDirect(fbb, Or(bridgeName), Or(uniqueId), Or(fbUserId), Or(occupiedSyncIdRootPath));
  });
  Call(*this, "DataSync/migrateSyncId", request, Answered<proto::MigrateSyncIdResponse>([callback](const auto* answer) {
         std::optional<std::string> id;
         // An empty id counts as none, so the callback never receives an empty string.
         if (answer && answer->syncId() && answer->syncId()->size() > 0) id = answer->syncId()->str();
         if (callback) callback(id);
       }));
}

// The reply handler uses this object, so the helper must outlive the request. Without a verified
// answer the callback gets CONNECTION_FAIL and isWritable stays as it was.
void FirebaseDataSyncHelperInstance::SyncWithSyncId(std::string deviceId, std::string syncId, std::string key,
                                                    SyncCallback callback) {
  const auto request = Request([&](flatbuffers::FlatBufferBuilder& fbb) {
    return proto::CreateSyncWithSyncIdRequestDirect(fbb, Or(key), Or(deviceId), Or(syncId));
  });
  Call(*this, "DataSync/syncWithSyncId", request, Answered<proto::SyncResponse>([this, callback](const auto* answer) {
         ResultPtr result = NoAnswer();
         if (answer) {
           // Any verified answer permits saving again, whatever its result code.
           isWritable = true;
           result = Pulled(answer->result(), answer->syncId(), answer->data());
         }
         if (callback) callback(result);
       }));
}

void FirebaseDataSyncHelperInstance::SyncWithUniqueId(std::string deviceId, std::string bridgeName,
                                                      std::string uniqueId, std::string key, std::string fbUserId,
                                                      std::string newSyncId, UniqueSyncCallback callback) {
  const auto request = Request([&](flatbuffers::FlatBufferBuilder& fbb) {
    return proto::CreateSyncWithUniqueIdRequestDirect(fbb, Or(key), Or(deviceId), Or(bridgeName), Or(uniqueId),
                                                      Or(fbUserId), Or(newSyncId), Or(occupiedSyncIdRootPath));
  });
  Call(*this, "DataSync/syncWithUniqueId", request,
       Answered<proto::SyncWithUniqueIdResponse>([this, callback](const auto* answer) {
         ResultPtr result = NoAnswer();
         std::optional<std::string> fixed;
         if (answer) {
           isWritable = true;
           result = Pulled(answer->result(), answer->syncId(), answer->data());
           fixed = Text(answer->fixedNewSyncId());
           // The text "none" on the wire stands for no replacement id; an absent field ends the
           // same way.
           if (fixed == "none") fixed.reset();
         }
         if (callback) callback(result, fixed);
       }));
}

// Both halves are needed: the database url travels inside each request, while the function url is
// where the request is posted.
bool FirebaseDataSyncHelperInstance::IsPossibleToSync() {
  const auto& url = databaseUrl();
  return url && !url->empty() && FBCloudFunctions::IsPossibleToUse();
}

void FirebaseDataSyncHelperInstance::SaveData(std::string key, std::string deviceId, std::string syncId,
                                              std::string jsonStr, BoolCallback callback) {
  // Refused before anything is built or sent, and the callback runs inside this call, so a caller
  // must be ready for it before SaveData returns.
  if (!isWritable) {
    if (callback) callback(false);
    return;
  }
  const auto request = Request([&](flatbuffers::FlatBufferBuilder& fbb) {
    return proto::CreateSaveDataRequestDirect(fbb, Or(key), Or(deviceId), Or(syncId), Or(jsonStr));
  });
  Call(*this, "DataSync/saveData", request, Answered<proto::SaveDataResponse>([this, callback](const auto* answer) {
         bool ok = false;
         if (answer && answer->result() == static_cast<int16_t>(proto::SyncResult::NotMyData)) {
           Debugger::Log("SaveData :: NotMyData. set isWritable false");
           // Later saves fail locally from here on, until an answered SyncWithSyncId or
           // SyncWithUniqueId sets the flag again.
           isWritable = false;
         } else {
           // Success needs both an answer and result 0; a failed call gives false but leaves
           // isWritable alone.
           ok = answer && answer->result() == 0;
         }
         if (callback) callback(ok);
       }));
}

// Unlike SaveData, this does not look at isWritable, so a removal is sent even after NotMyData.
void FirebaseDataSyncHelperInstance::RemoveData(std::string key, std::string deviceId, std::string syncId,
                                                BoolCallback callback) {
  const auto request = Request([&](flatbuffers::FlatBufferBuilder& fbb) {
    return proto::CreateRemoveDataRequestDirect(fbb, Or(key), Or(deviceId), Or(syncId));
  });
  Call(*this, "DataSync/removeData", request, Answered<proto::RemoveDataResponse>([callback](const auto* answer) {
         if (callback) callback(answer && answer->result() == 0);
       }));
}

// Turns the callback into an awaitable result: the reply handler fills outcome, and the coroutine
// checks it once per frame. If the call fails while it is being encoded, outcome is already set
// and no frame is waited.
engine::Task<DataSyncHelperInstance::ErrorReason> FirebaseDataSyncHelperInstance::RemoveUserData(std::string bridgeName,
                                                                                                std::string uniqueId,
                                                                                                std::string syncId) {
  const auto request = Request([&](flatbuffers::FlatBufferBuilder& fbb) {
    return proto::CreateRemoveUserRequestDirect(fbb, Or(bridgeName), Or(uniqueId), Or(syncId));
  });
  // Shared with the reply handler, so the handler can still write to it if the coroutine is gone
  // by then.
  auto outcome = std::make_shared<std::optional<ErrorReason>>();
  Call(*this, "DataSync/removeUser", request, Answered<proto::RemoveUserResponse>([outcome](const auto* answer) {
         if (!answer) {
           *outcome = ErrorReason{false, "Null Response"};
         } else if (answer->result() == 0) {
           *outcome = ErrorReason::Ok();
         } else {
           // A code outside the enum has an empty name, in which case the number itself becomes
           // the reason.
           const std::string name = proto::EnumNameSyncResult(static_cast<proto::SyncResult>(answer->result()));
           *outcome = ErrorReason{false, name.empty() ? std::to_string(answer->result()) : name};
         }
       }));
  while (!outcome->has_value()) co_await engine::NextFrame();
  co_return **outcome;
}

void FirebaseDataSyncHelperInstance::SaveSyncId(std::string newSyncId, std::string bridgeName, std::string uniqueId,
                                                BoolCallback callback) {
  const auto request = Request([&](flatbuffers::FlatBufferBuilder& fbb) {
    return proto::CreateSaveSyncIdRequestDirect(fbb, Or(newSyncId), Or(bridgeName), Or(uniqueId), Or(occupiedSyncIdRootPath));
  });
  Call(*this, "DataSync/saveSyncId", request, Answered<proto::SaveSyncIdResponse>([callback](const auto* answer) {
         if (callback) callback(answer && answer->result() == 0);
       }));
}

void FirebaseDataSyncHelperInstance::CheckDuplicateLogin(std::string syncId, std::string bridgeName,
                                                         std::string uniqueId, BoolCallback callback) {
  const auto request = Request([&](flatbuffers::FlatBufferBuilder& fbb) {
    return proto::CreateCheckDuplicateLoginRequestDirect(fbb, Or(syncId), Or(bridgeName), Or(uniqueId));
  });
  Call(*this, "DataSync/checkDuplicateLogin", request,
       Answered<proto::CheckDuplicateLoginResponse>([callback](const auto* answer) {
         // False covers both a negative result and a failed call; the callback cannot tell them
         // apart.
         if (callback) callback(answer && answer->result());
       }));
}

void FirebaseDataSyncHelperInstance::SetDatabaseUrl(const std::string& url) {
  // Only the editor may use a local database.
  if (!engine::Application::isEditor())
    Debugger::Assert(url.find("localhost") == std::string::npos, "Don't use localhost url at Deploy version.");
  databaseUrl() = url;
}

// Expects the base address alone, because SetUrl appends "/datasync/entry". It replaces the
// endpoint taken from the settings.
void FirebaseDataSyncHelperInstance::SetFunctionUrl(const std::string& url) {
  Debugger::Assert(url.find("localhost") == std::string::npos, "Don't use localhost url at Deploy version.");
  FBCloudFunctions::SetUrl(url);
}
