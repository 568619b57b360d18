// A game-data document of 15,000 level records through the sync gateway's encoding both ways
// (envelope, cipher, Base64), and its FlexBuffers round trip; counters give the body's size.
#include <benchmark/benchmark.h>
#include <flatbuffers/flatbuffers.h>

#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "foundation/config/configuration.h"
#include "foundation/network/crypto.h"
#include "playerdata/sync/fb_cloud_functions.h"
#include "playerdata/sync/firebase_data_sync_helper_instance.h"
#include "playerdata/sync/sync_protocol_generated.h"

namespace {

using ZarnPlatform::DataSync::FBCloudFunctions;
using Bytes = std::vector<uint8_t>;
namespace proto = ZarnPlatform::DataSync::DataSyncProtocol;

// Builds 100 packs of 150 levels each: record 0 is "pack0.0" and record 14999 is "pack99.149". The
// values come from the index alone, so each run encodes the same text and the size counters can be
// compared between runs.
std::string GameData() {
  nlohmann::json records = nlohmann::json::array();
  for (int i = 0; i < 15000; ++i)
    records.push_back({{"key", "pack" + std::to_string(i / 150) + "." + std::to_string(i % 150)},
                       {"isClear", i % 3 != 0},
                       {"isPerfectClear", i % 5 == 0},
                       {"bestMoveCount", 5 + i % 40}});
  // The records go in as dumped text, not as an array, so the outer dump escapes each of their
  // quotes and the document grows larger than the plain records.
  return nlohmann::json{{"packs", "[]"}, {"records", records.dump()}, {"lastSyncTime", "2026-12-28"}}.dump();
}

struct Fixture {
  engine::World world;
  std::string document = GameData();
  Fixture() {
    // The world member is already constructed when this body runs, so the setting is stored with a
    // world alive and before a benchmark encodes or decodes.
    ZarnModule::ConfigurationSystem::Configuration::SetDictionaryFromJson(R"({"datasync_gateway_key": "fedcba9876543210"})");
  }
  // The builder owns the finished buffer and dies on return, so the bytes are copied out. The
  // document is passed as a C string, which would end at a null byte; dumped JSON holds none.
  Bytes SaveRequest() const {
    flatbuffers::FlatBufferBuilder fbb;
    fbb.Finish(proto::CreateSaveDataRequestDirect(fbb, "userdata/gamedata", "d_DEVICEID", "s_SYNCID", document.c_str()));
    return Bytes(fbb.GetBufferPointer(), fbb.GetBufferPointer() + fbb.GetSize());
  }
};

void BM_EncodeSaveBody(benchmark::State& state) {
  Fixture f;
  // Built once, so the loop times the encoding without the cost of building the request.
  const Bytes request = f.SaveRequest();
  size_t size = 0;
  for (auto _ : state) {
    auto body = FBCloudFunctions::EncodeRequest(std::string("https://db.example.test"), std::string("user_root"),
                                                "DataSync/saveData", request);
    size = body.size();
    benchmark::DoNotOptimize(body);
  }
  state.counters["body_bytes"] = static_cast<double>(size);
  state.counters["document_bytes"] = static_cast<double>(f.document.size());
}
BENCHMARK(BM_EncodeSaveBody)->Unit(benchmark::kMillisecond);

// The answer is two buffers deep: the sync response is finished on its own, then stored as a plain
// byte vector inside the entry response.
void BM_DecodePullAnswer(benchmark::State& state) {
  Fixture f;
  flatbuffers::FlatBufferBuilder inner;
  inner.Finish(proto::CreateSyncResponseDirect(inner, 0, "s_SYNCID", f.document.c_str()));
  flatbuffers::FlatBufferBuilder fbb;
  fbb.Finish(ZarnPlatform::DataSync::EntryProtocol::CreateEntryResponse(
      fbb, ZarnPlatform::DataSync::EntryProtocol::ErrorCode::None, fbb.CreateVector(inner.GetBufferPointer(), inner.GetSize())));
  // Encrypted once before timing, so the loop measures decoding alone.
  const std::string body = ZarnModule::Security::Crypto::EncryptWithAES(Bytes(fbb.GetBufferPointer(), fbb.GetBufferPointer() + fbb.GetSize()));
  for (auto _ : state) benchmark::DoNotOptimize(FBCloudFunctions::DecodeAnswer(body));
  state.counters["body_bytes"] = static_cast<double>(body.size());
}
BENCHMARK(BM_DecodePullAnswer)->Unit(benchmark::kMillisecond);

void BM_FlexRoundTrip(benchmark::State& state) {
  Fixture f;
  size_t size = 0;
  for (auto _ : state) {
    // Both directions run in each iteration, so the time is for the pair.
    const auto flex = FirebaseSyncResult::ToFlex(f.document);
    size = flex.size();
    benchmark::DoNotOptimize(FirebaseSyncResult::FromFlex(flex));
  }
  state.counters["flex_bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_FlexRoundTrip)->Unit(benchmark::kMillisecond);

}  // namespace
