/*
 * Carries one gateway call from request bytes to callback. Send runs its arguments through
 * EncodeRequest, posts the text to url() and gives the reply to DecodeAnswer; the callback
 * receives bytes only if the transport, the decoding and the envelope's error code all pass. The
 * endpoint, error handler and send hook are shared through the current World. The handler is
 * looked up when the reply arrives, so it must still be alive then.
 */
#include "playerdata/sync/fb_cloud_functions.h"

#include <flatbuffers/flatbuffers.h>

#include "engine/core/application.h"
#include "foundation/config/configuration.h"
#include "foundation/network/cipher.h"
#include "foundation/network/crypto.h"
#include "foundation/runtime/debugger.h"
#include "playerdata/sync/sync_protocol_generated.h"

namespace ZarnPlatform::DataSync {

namespace {

namespace wire = ZarnPlatform::DataSync::EntryProtocol;
using ZarnModule::Security::Crypto;

bool Blank(const std::optional<std::string>& text) {
  return !text || text->find_first_not_of(" \t\r\n") == std::string::npos;
}

}  // namespace

// Resolved on first use and then kept, even when empty: a setting that changes later is not picked
// up, and only SetUrl replaces the value.
const std::string& FBCloudFunctions::url() {
  auto& s = S();
  if (!s.url) {
    const auto base = ZarnModule::ConfigurationSystem::Configuration::Get<std::string>(kUrlSetting, "");
    s.url = base.empty() ? std::string() : base + kPath;
  }
  return *s.url;
}

void FBCloudFunctions::SetUrl(const std::string& accessUrl) { S().url = accessUrl + kPath; }

bool FBCloudFunctions::IsPossibleToUse() { return !url().empty(); }

// The part after the last dot: "com.studio.game" gives "game", and an identifier without a dot is
// returned whole.
std::string FBCloudFunctions::GetBundleId() {
  const std::string& id = engine::Application::identifier();
  const auto dot = id.rfind('.');
  return dot == std::string::npos ? id : id.substr(dot + 1);
}

std::string FBCloudFunctions::EncodeRequest(const std::optional<std::string>& databaseUrl,
                                            const std::optional<std::string>& rootPath, const std::string& api,
                                            const Bytes& data) {
  flatbuffers::FlatBufferBuilder fbb;
  // FlatBuffers does not allow a string or vector to be built while a table is open, so all of
  // them are created before CreateEntryRequest.
  const auto versionText = fbb.CreateString(version);
  const auto bundle = fbb.CreateString(GetBundleId());
  // A null offset leaves the field out of the table, which keeps an absent value distinct from an
  // empty string.
  const auto database = databaseUrl ? fbb.CreateString(*databaseUrl) : flatbuffers::Offset<flatbuffers::String>();
  const auto root = rootPath ? fbb.CreateString(*rootPath) : flatbuffers::Offset<flatbuffers::String>();
  const auto apiText = fbb.CreateString(api);
  const auto bytes = fbb.CreateVector(data);
  fbb.Finish(wire::CreateEntryRequest(fbb, versionText, bundle, database, root, apiText, bytes));
  return Crypto::EncryptWithAES(Bytes(fbb.GetBufferPointer(), fbb.GetBufferPointer() + fbb.GetSize()));
}

std::optional<FBCloudFunctions::Answer> FBCloudFunctions::DecodeAnswer(const std::string& body) {
  Bytes bytes;
  try {
    bytes = foundation::cipher::Base64Decode(Crypto::DecryptWithAES(body));
  } catch (const std::exception&) {
    return std::nullopt;
  }
  // The bytes come from the network, so the offsets are checked before GetRoot follows them. The
  // nullptr means that no file identifier is expected.
  flatbuffers::Verifier verifier(bytes.data(), bytes.size());
  if (!verifier.VerifyBuffer<wire::EntryResponse>(nullptr)) return std::nullopt;
  const auto* envelope = flatbuffers::GetRoot<wire::EntryResponse>(bytes.data());
  Answer answer;
  answer.error = static_cast<int16_t>(envelope->error());
  // A missing vector leaves data empty, so an answer with error 0 and no data still counts as a
  // success with zero bytes.
  if (const auto* data = envelope->data()) answer.data.assign(data->begin(), data->end());
  return answer;
}

void FBCloudFunctions::Send(const std::optional<std::string>& databaseUrl, const std::optional<std::string>& rootPath,
                            const std::string& api, const Bytes& data, Callback callback) {
  auto done = [callback](WebRequestError error, std::optional<Bytes> answer) {
    if (callback) callback(std::move(error), std::move(answer));
  };
  std::string body;
  try {
    body = EncodeRequest(databaseUrl, rootPath, api, data);
  } catch (const std::exception& e) {
    // The key setting is missing or malformed: its error line names it; nothing is sent.
    Ombrix::Diagnostics::Debugger::Error("FBCloudFunctions.Send(" + api + "): " + e.what());
    done(WebRequestError(false, false, std::string(e.what())), std::nullopt);
    return;
  }
  // Reached only after encoding succeeded, so a request that could not be encoded is never
  // reported here.
  if (auto& told = S().onSend) told(api);
  ZarnModule::Network::WebRequestHelper::Post(
      url(), body, kTimeout, [done](WebRequestError error, std::optional<std::string> text) {
        auto fail = [&] {
          if (auto* handler = S().errorHandler) handler->DealWithError(ErrorCode::NetworkError);
          done(error, std::nullopt);
        };
        // An error status fails the call even when its body would decode.
        if (!Blank(error.text) || error.isHttpError || error.isNetworkError || Blank(text)) return fail();
        const auto answer = DecodeAnswer(*text);
        if (!answer) {
          // Fills the text only when there is none, so that the callback can tell this case from a
          // transport failure.
          if (!error.text) error.text = "undecodable answer";
          return fail();
        }
        // The transport worked but the gateway refused: the handler gets the gateway's own code,
        // for example 201 as Maintaining, instead of NetworkError.
        if (answer->error != 0) {
          if (auto* handler = S().errorHandler) handler->DealWithError(static_cast<ErrorCode>(answer->error));
          if (!error.text) error.text = "error " + std::to_string(answer->error);
          return done(error, std::nullopt);
        }
        done(error, answer->data);
      });
}

}  // namespace ZarnPlatform::DataSync
