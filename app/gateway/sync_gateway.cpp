#include "app/gateway/sync_gateway.h"

#include <flatbuffers/flatbuffers.h>
#include <httplib.h>

#include <chrono>

#include "foundation/network/cipher.h"
#include "foundation/network/crypto.h"
#include "playerdata/sync/sync_protocol_generated.h"

namespace gateway {

namespace {

namespace entry = ZarnPlatform::DataSync::EntryProtocol;
namespace proto = ZarnPlatform::DataSync::DataSyncProtocol;
using json = SyncGateway::json;
using Bytes = SyncGateway::Bytes;
using ZarnModule::Security::Crypto;
using flatbuffers::FlatBufferBuilder;

constexpr const char* kPrefix = "DataSync/";
constexpr int16_t kNotExist = static_cast<int16_t>(proto::SyncResult::NotExistData);
constexpr int16_t kNotMine = static_cast<int16_t>(proto::SyncResult::NotMyData);
// Longer than the client's 15 s without progress.
constexpr auto kHold = std::chrono::seconds(20);

std::string Short(const std::string& api) { return api.starts_with(kPrefix) ? api.substr(9) : api; }

json Field(const flatbuffers::String* s) { return s ? json(s->str()) : json(nullptr); }
std::string Str(const flatbuffers::String* s) { return s ? s->str() : std::string(); }
const char* Opt(const std::optional<std::string>& s) { return s ? s->c_str() : nullptr; }

Bytes Finished(FlatBufferBuilder& fbb) { return Bytes(fbb.GetBufferPointer(), fbb.GetBufferPointer() + fbb.GetSize()); }

template <class T>
const T* Verified(const Bytes& bytes) {
  flatbuffers::Verifier verifier(bytes.data(), bytes.size());
  return verifier.VerifyBuffer<T>(nullptr) ? flatbuffers::GetRoot<T>(bytes.data()) : nullptr;
}

std::string Login(const std::string& bridge, const std::string& unique) { return bridge + "/" + unique; }

bool ParseNumber(const std::string& text, int16_t& out) {
  try {
    size_t used = 0;
    const int v = std::stoi(text, &used);
    if (used != text.size() || v < INT16_MIN || v > INT16_MAX) return false;
    out = static_cast<int16_t>(v);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

SyncGateway::SyncGateway(Bytes key) : key_(std::move(key)), server_(std::make_unique<httplib::Server>()) {
  server_->set_keep_alive_max_count(1);
  server_->Post("/datasync/entry", [this](const httplib::Request& req, httplib::Response& res) {
    const Reply reply = Handle(req.body);
    res.status = reply.status;
    res.set_content(reply.body, "text/plain");
  });
}

SyncGateway::~SyncGateway() { Stop(); }

bool SyncGateway::ValidFault(const std::string& kind) {
  int16_t n = 0;
  if (kind == "timeout" || kind == "http500" || kind == "garbage" || kind == "blank" || kind == "wrongkey" ||
      kind == "truncated")
    return true;
  if (kind.starts_with("error:")) return ParseNumber(kind.substr(6), n) && n != 0;
  if (kind.starts_with("result:")) return ParseNumber(kind.substr(7), n);
  return false;
}

void SyncGateway::AddFault(const std::string& api, const std::string& kind) {
  std::lock_guard lock(mutex_);
  faults_[Short(api)].push_back(kind);
}

bool SyncGateway::Start(int port, std::string& error) {
  if (port == 0) {
    port_ = server_->bind_to_any_port("127.0.0.1");
  } else {
    port_ = server_->bind_to_port("127.0.0.1", port) ? port : -1;
  }
  if (port_ <= 0) {
    error = "cannot listen on 127.0.0.1:" + std::to_string(port);
    return false;
  }
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return true;
}

void SyncGateway::Stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  stopped_.notify_all();
  server_->stop();
  if (thread_.joinable()) thread_.join();
}

std::vector<json> SyncGateway::Lines() {
  std::lock_guard lock(mutex_);
  return lines_;
}

std::optional<std::string> SyncGateway::Document(const std::string& syncId, const std::string& key) {
  std::lock_guard lock(mutex_);
  auto it = documents_.find({syncId, key});
  if (it == documents_.end()) return std::nullopt;
  return it->second;
}

void SyncGateway::PutDocument(const std::string& syncId, const std::string& key, const std::string& data) {
  std::lock_guard lock(mutex_);
  documents_[{syncId, key}] = data;
}

void SyncGateway::BindLogin(const std::string& bridgeName, const std::string& uniqueId, const std::string& syncId) {
  std::lock_guard lock(mutex_);
  logins_[Login(bridgeName, uniqueId)] = syncId;
}

std::optional<std::string> SyncGateway::BoundSyncId(const std::string& bridgeName, const std::string& uniqueId) {
  std::lock_guard lock(mutex_);
  auto it = logins_.find(Login(bridgeName, uniqueId));
  if (it == logins_.end()) return std::nullopt;
  return it->second;
}

std::optional<std::string> SyncGateway::TakeFault(const std::string& api) {
  auto it = faults_.find(Short(api));
  if (it == faults_.end() || it->second.empty()) return std::nullopt;
  std::string kind = it->second.front();
  it->second.pop_front();
  return kind;
}

Bytes SyncGateway::Envelope(int16_t error, const Bytes& data) const {
  FlatBufferBuilder fbb;
  const auto bytes = data.empty() ? flatbuffers::Offset<flatbuffers::Vector<uint8_t>>() : fbb.CreateVector(data);
  fbb.Finish(entry::CreateEntryResponse(fbb, static_cast<entry::ErrorCode>(error), bytes));
  return Finished(fbb);
}

std::string SyncGateway::Encode(const Bytes& envelope, const Bytes& key) const {
  return foundation::cipher::Base64Encode(Crypto::EncryptWithAES(foundation::cipher::Base64Encode(envelope), key, key));
}

SyncGateway::Reply SyncGateway::Handle(const std::string& body) {
  std::unique_lock lock(mutex_);
  json line;
  auto emit = [&] {
    lines_.push_back(line);
    if (onLine) onLine(line);
  };
  Bytes envelopeBytes;
  try {
    envelopeBytes = foundation::cipher::Base64Decode(Crypto::DecryptWithAES(foundation::cipher::Base64Decode(body), key_, key_));
  } catch (const std::exception&) {
  }
  const auto* request = envelopeBytes.empty() ? nullptr : Verified<entry::EntryRequest>(envelopeBytes);
  if (!request) {
    line = {{"api", nullptr}, {"request", nullptr}, {"fault", "undecodable request"}};
    emit();
    return {400, ""};
  }
  const std::string api = Str(request->api());
  line["api"] = api;
  line["envelope"] = {{"version", Field(request->version())},
                      {"bundleId", Field(request->bundleId())},
                      {"databaseUrl", Field(request->databaseUrl())},
                      {"dbRootRefPath", Field(request->dbRootRefPath())}};
  const Bytes data = request->data() ? Bytes(request->data()->begin(), request->data()->end()) : Bytes();
  Bytes answer;
  json fields;
  const auto fault = TakeFault(api);
  if (Str(request->version()) != "2022.5.4") {
    line["request"] = nullptr;
    line["answer"] = {{"error", static_cast<int>(entry::ErrorCode::NotMatchVersion)}};
    emit();
    return {200, Encode(Envelope(static_cast<int16_t>(entry::ErrorCode::NotMatchVersion), {}), key_)};
  }
  if (fault && fault->starts_with("result:")) {
    int16_t n = 0;
    ParseNumber(fault->substr(7), n);
    Process(api, data, answer, fields);  // for the request's fields only
    line["request"] = fields;
    line["fault"] = *fault;
    line["answer"] = FaultAnswer(api, n, answer);
    emit();
    return {200, Encode(Envelope(0, answer), key_)};
  }
  if (fault) {
    // The request reaches no records: the server failed before it.
    Bytes ignored;
    json snapshot;
    {
      auto saved = std::make_tuple(documents_, logins_, writers_);
      Process(api, data, ignored, snapshot);
      std::tie(documents_, logins_, writers_) = saved;
    }
    line["request"] = snapshot;
    line["fault"] = *fault;
    emit();
    if (*fault == "timeout") {
      stopped_.wait_for(lock, kHold, [this] { return stopping_; });
      return {200, ""};
    }
    if (*fault == "http500") return {500, Encode(Envelope(0, {}), key_)};
    if (*fault == "garbage") return {200, "<<not base64>>"};
    if (*fault == "blank") return {200, ""};
    if (*fault == "wrongkey") {
      const std::string other = "0000111122223333";
      return {200, Encode(Envelope(0, {}), Bytes(other.begin(), other.end()))};
    }
    if (*fault == "truncated") {
      Bytes whole = Envelope(0, Bytes(64, 7));
      whole.resize(whole.size() / 2);
      return {200, Encode(whole, key_)};
    }
    int16_t n = 0;
    ParseNumber(fault->substr(6), n);
    return {200, Encode(Envelope(n, {}), key_)};
  }
  const json result = Process(api, data, answer, fields);
  line["request"] = fields;
  if (result.is_null()) {
    line["answer"] = {{"error", static_cast<int>(entry::ErrorCode::NotExistFunction)}};
    emit();
    return {200, Encode(Envelope(static_cast<int16_t>(entry::ErrorCode::NotExistFunction), {}), key_)};
  }
  line["answer"] = result;
  emit();
  return {200, Encode(Envelope(0, answer), key_)};
}

// The answer table of `api` carrying `result` and nothing else.
json SyncGateway::FaultAnswer(const std::string& api, int16_t result, Bytes& answer) {
  FlatBufferBuilder fbb;
  const std::string op = Short(api);
  if (op == "syncWithSyncId") fbb.Finish(proto::CreateSyncResponse(fbb, result));
  else if (op == "syncWithUniqueId") fbb.Finish(proto::CreateSyncWithUniqueIdResponse(fbb, result));
  else if (op == "saveData") fbb.Finish(proto::CreateSaveDataResponse(fbb, result));
  else if (op == "removeData") fbb.Finish(proto::CreateRemoveDataResponse(fbb, result));
  else if (op == "removeUser") fbb.Finish(proto::CreateRemoveUserResponse(fbb, result));
  else if (op == "saveSyncId") fbb.Finish(proto::CreateSaveSyncIdResponse(fbb, result));
  else if (op == "checkDuplicateLogin") fbb.Finish(proto::CreateCheckDuplicateLoginResponse(fbb, result != 0));
  else fbb.Finish(proto::CreateMigrateSyncIdResponse(fbb));
  answer = Finished(fbb);
  if (op == "checkDuplicateLogin") return {{"result", result != 0}};
  if (op == "migrateSyncId") return {{"syncId", nullptr}};
  return {{"result", result}};
}

// Runs one operation on the records; null for an unknown api.
json SyncGateway::Process(const std::string& api, const Bytes& data, Bytes& answer, json& fields) {
  FlatBufferBuilder fbb;
  json out;
  const std::string op = Short(api);
  auto pull = [&](const std::string& key, const std::optional<std::string>& syncId, const std::string& deviceId,
                  int16_t& result, std::optional<std::string>& document) {
    document.reset();
    result = kNotExist;
    if (!syncId) return;
    writers_[*syncId] = deviceId;
    auto it = documents_.find({*syncId, key});
    if (it != documents_.end()) {
      document = it->second;
      result = 0;
    }
  };
  if (op == "migrateSyncId") {
    const auto* r = Verified<proto::MigrateSyncIdRequest>(data);
    if (!r) return json();
    fields = {{"bridgeName", Field(r->bridgeName())},
              {"uniqueId", Field(r->uniqueId())},
              {"fbUserId", Field(r->fbUserId())},
              {"occupiedSyncIdRootPath", Field(r->occupiedSyncIdRootPath())}};
    auto it = logins_.find(Login(Str(r->bridgeName()), Str(r->uniqueId())));
    const std::optional<std::string> id = it == logins_.end() ? std::nullopt : std::optional(it->second);
    fbb.Finish(proto::CreateMigrateSyncIdResponseDirect(fbb, Opt(id)));
    out = {{"syncId", id ? json(*id) : json(nullptr)}};
  } else if (op == "syncWithSyncId") {
    const auto* r = Verified<proto::SyncWithSyncIdRequest>(data);
    if (!r) return json();
    fields = {{"key", Field(r->key())}, {"deviceId", Field(r->deviceId())}, {"syncId", Field(r->syncId())}};
    int16_t result = 0;
    std::optional<std::string> document;
    const auto syncId = Str(r->syncId()).empty() ? std::nullopt : std::optional(Str(r->syncId()));
    pull(Str(r->key()), syncId, Str(r->deviceId()), result, document);
    fbb.Finish(proto::CreateSyncResponseDirect(fbb, result, Opt(syncId), Opt(document)));
    out = {{"result", result}, {"syncId", syncId ? json(*syncId) : json(nullptr)}, {"data", document ? json(*document) : json(nullptr)}};
  } else if (op == "syncWithUniqueId") {
    const auto* r = Verified<proto::SyncWithUniqueIdRequest>(data);
    if (!r) return json();
    fields = {{"key", Field(r->key())},           {"deviceId", Field(r->deviceId())},
              {"bridgeName", Field(r->bridgeName())}, {"uniqueId", Field(r->uniqueId())},
              {"fbUserId", Field(r->fbUserId())},     {"newSyncId", Field(r->newSyncId())},
              {"occupiedSyncIdRootPath", Field(r->occupiedSyncIdRootPath())}};
    const std::string login = Login(Str(r->bridgeName()), Str(r->uniqueId()));
    const std::string proposed = Str(r->newSyncId());
    auto it = logins_.find(login);
    std::optional<std::string> bound;
    if (it != logins_.end()) bound = it->second;
    else if (!proposed.empty() && proposed != "none") bound = logins_[login] = proposed;
    int16_t result = 0;
    std::optional<std::string> document;
    pull(Str(r->key()), bound, Str(r->deviceId()), result, document);
    const std::string fixed = bound.value_or("none");
    fbb.Finish(proto::CreateSyncWithUniqueIdResponseDirect(fbb, result, Opt(bound), Opt(document), fixed.c_str()));
    out = {{"result", result},
           {"syncId", bound ? json(*bound) : json(nullptr)},
           {"data", document ? json(*document) : json(nullptr)},
           {"fixedNewSyncId", fixed}};
  } else if (op == "saveData") {
    const auto* r = Verified<proto::SaveDataRequest>(data);
    if (!r) return json();
    fields = {{"key", Field(r->key())}, {"deviceId", Field(r->deviceId())}, {"syncId", Field(r->syncId())}, {"data", Field(r->data())}};
    const std::string syncId = Str(r->syncId()), device = Str(r->deviceId());
    int16_t result = 0;
    auto writer = writers_.find(syncId);
    if (syncId.empty()) result = kNotExist;
    else if (writer != writers_.end() && writer->second != device) result = kNotMine;
    else {
      documents_[{syncId, Str(r->key())}] = Str(r->data());
      writers_[syncId] = device;
    }
    fbb.Finish(proto::CreateSaveDataResponse(fbb, result));
    out = {{"result", result}};
  } else if (op == "removeData") {
    const auto* r = Verified<proto::RemoveDataRequest>(data);
    if (!r) return json();
    fields = {{"key", Field(r->key())}, {"deviceId", Field(r->deviceId())}, {"syncId", Field(r->syncId())}};
    const int16_t result = documents_.erase({Str(r->syncId()), Str(r->key())}) ? 0 : kNotExist;
    fbb.Finish(proto::CreateRemoveDataResponse(fbb, result));
    out = {{"result", result}};
  } else if (op == "removeUser") {
    const auto* r = Verified<proto::RemoveUserRequest>(data);
    if (!r) return json();
    fields = {{"bridgeName", Field(r->bridgeName())}, {"uniqueId", Field(r->uniqueId())}, {"syncId", Field(r->syncId())}};
    const std::string login = Login(Str(r->bridgeName()), Str(r->uniqueId())), syncId = Str(r->syncId());
    int16_t result = kNotExist;
    auto it = logins_.find(login);
    if (it != logins_.end() && it->second == syncId) {
      logins_.erase(it);
      writers_.erase(syncId);
      std::erase_if(documents_, [&syncId](const auto& d) { return d.first.first == syncId; });
      result = 0;
    }
    fbb.Finish(proto::CreateRemoveUserResponse(fbb, result));
    out = {{"result", result}};
  } else if (op == "saveSyncId") {
    const auto* r = Verified<proto::SaveSyncIdRequest>(data);
    if (!r) return json();
    fields = {{"syncId", Field(r->syncId())},
              {"bridgeName", Field(r->bridgeName())},
              {"uniqueId", Field(r->uniqueId())},
              {"occupiedSyncIdRootPath", Field(r->occupiedSyncIdRootPath())}};
    // A login keeps the first sync id bound to it: another device's id does not take it over.
    int16_t result = kNotExist;
    const std::string login = Login(Str(r->bridgeName()), Str(r->uniqueId()));
    auto bound = logins_.find(login);
    if (bound != logins_.end() && bound->second != Str(r->syncId())) {
      result = kNotMine;
    } else if (!Str(r->syncId()).empty()) {
      logins_[login] = Str(r->syncId());
      result = 0;
    }
    fbb.Finish(proto::CreateSaveSyncIdResponse(fbb, result));
    out = {{"result", result}};
  } else if (op == "checkDuplicateLogin") {
    const auto* r = Verified<proto::CheckDuplicateLoginRequest>(data);
    if (!r) return json();
    fields = {{"syncId", Field(r->syncId())}, {"bridgeName", Field(r->bridgeName())}, {"uniqueId", Field(r->uniqueId())}};
    const std::string login = Login(Str(r->bridgeName()), Str(r->uniqueId()));
    bool duplicate = false;
    for (const auto& [other, id] : logins_) duplicate = duplicate || (other != login && id == Str(r->syncId()));
    fbb.Finish(proto::CreateCheckDuplicateLoginResponse(fbb, duplicate));
    out = {{"result", duplicate}};
  } else {
    return json();
  }
  answer = Finished(fbb);
  return out;
}

}  // namespace gateway
