#pragma once
// The sync gateway's client side: one enciphered POST per call. The request table is wrapped in
// an envelope, turned into Base64, enciphered (AES-128-CBC, key = IV, setting
// "datasync_gateway_key") and Base64 again; the answer comes back the same way. Every call ends
// in one callback, with the answer table's bytes or with none.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "foundation/network/web_request_helper.h"

namespace ZarnPlatform::DataSync {

enum class ErrorCode : int16_t { None = 0, NetworkError = 100, Maintaining = 201, NotMatchVersion = 202, NotExistFunction = 203 };

class IErrorCodeHandler {
 public:
  virtual ~IErrorCodeHandler() = default;
  virtual void DealWithError(ErrorCode errorCode) = 0;
};

class FBCloudFunctions {
 public:
  using Bytes = std::vector<uint8_t>;
  using WebRequestError = ZarnModule::Network::WebRequestError;
  using Callback = std::function<void(WebRequestError error, std::optional<Bytes> answer)>;
  static constexpr const char* version = "2022.5.4";
  static constexpr const char* kPath = "/datasync/entry";
  static constexpr const char* kUrlSetting = "datasync_gateway_url";
  static constexpr float kTimeout = 15;

  // The endpoint; by default the setting "datasync_gateway_url" + "/datasync/entry", empty while
  // that is not set.
  static const std::string& url();
  static void SetUrl(const std::string& accessUrl);
  static bool IsPossibleToUse();
  static std::string GetBundleId();
  static void SetErrorHandler(IErrorCodeHandler* handler) { S().errorHandler = handler; }
  // Told the api of each POST as it leaves (tools' traces).
  static std::function<void(const std::string& api)>& OnSend() { return S().onSend; }

  static void Send(const std::optional<std::string>& databaseUrl, const std::optional<std::string>& rootPath,
                   const std::string& api, const Bytes& data, Callback callback);

  // The body text of an envelope around `data`.
  static std::string EncodeRequest(const std::optional<std::string>& databaseUrl,
                                   const std::optional<std::string>& rootPath, const std::string& api, const Bytes& data);
  // What an answer body carries: the envelope's error code and answer bytes. None for a body
  // that does not decode (not Base64, another key, no valid envelope).
  struct Answer {
    int16_t error = 0;
    Bytes data;
  };
  static std::optional<Answer> DecodeAnswer(const std::string& body);

 private:
  struct Statics {
    std::optional<std::string> url;
    IErrorCodeHandler* errorHandler = nullptr;
    std::function<void(const std::string&)> onSend;
  };
  static Statics& S() { return engine::World::Current().Service<Statics>(); }
};

}  // namespace ZarnPlatform::DataSync
