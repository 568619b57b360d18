// Sync gateway answers: a body text (first byte 0), or envelope bytes enciphered into one
// (otherwise), to the envelope and every answer table, each verified before it is read, and the
// answer's documents through the FlexBuffers round trip. A bad answer is none, never a crash; a
// document that reads as JSON comes back equal.
#include <flatbuffers/flatbuffers.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/world.h"
#include "foundation/config/configuration.h"
#include "foundation/network/crypto.h"
#include "fuzz/fuzz_support.h"
#include "playerdata/sync/fb_cloud_functions.h"
#include "playerdata/sync/firebase_data_sync_helper_instance.h"
#include "playerdata/sync/sync_protocol_generated.h"

namespace {

namespace proto = ZarnPlatform::DataSync::DataSyncProtocol;
using Bytes = std::vector<uint8_t>;

template <class T>
const T* Verified(const Bytes& b) {
  flatbuffers::Verifier verifier(b.data(), b.size());
  return verifier.VerifyBuffer<T>(nullptr) ? flatbuffers::GetRoot<T>(b.data()) : nullptr;
}

void Document(const flatbuffers::String* data) {
  if (!data) return;
  const std::string text = data->str();
  const auto flex = FirebaseSyncResult::ToFlex(text);
  if (flex.empty()) return;
  const auto back = nlohmann::json::parse(FirebaseSyncResult::FromFlex(flex), nullptr, false);
  if (back.is_discarded() || back != nlohmann::json::parse(text, nullptr, false)) fuzz::Fail("the document changed");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  engine::World world;
  ZarnModule::ConfigurationSystem::Configuration::SetDictionaryFromJson(R"({"datasync_gateway_key": "fedcba9876543210"})");
  const std::string body = data[0] == 0 ? std::string(fuzz::Text(data + 1, size - 1))
                                        : ZarnModule::Security::Crypto::EncryptWithAES(Bytes(data + 1, data + size));
  const auto answer = ZarnPlatform::DataSync::FBCloudFunctions::DecodeAnswer(body);
  if (!answer) return 0;
  const Bytes& b = answer->data;
  if (const auto* t = Verified<proto::SyncResponse>(b)) {
    (void)t->result(), (void)(t->syncId() ? t->syncId()->str() : "");
    Document(t->data());
  }
  if (const auto* t = Verified<proto::SyncWithUniqueIdResponse>(b)) {
    (void)t->result(), (void)(t->fixedNewSyncId() ? t->fixedNewSyncId()->str() : "");
    Document(t->data());
  }
  if (const auto* t = Verified<proto::MigrateSyncIdResponse>(b)) (void)(t->syncId() ? t->syncId()->size() : 0);
  if (const auto* t = Verified<proto::CheckDuplicateLoginResponse>(b)) (void)t->result();
  if (const auto* t = Verified<proto::SaveDataResponse>(b)) (void)t->result();
  return 0;
}
