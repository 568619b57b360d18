/*
 * Sends GET requests along two separate paths. GetAsync joins the pairs into one query, encrypts
 * and escapes it, awaits the answer and decrypts the body, and request or decryption failures end
 * as an empty string. Request::GET hands a routine to the task runner, which polls the request
 * until it is done and passes the body to the callback undecrypted. The pending headers live in a
 * per-world service and are used by the second path only.
 */
#include "foundation/network/ombrix_request.h"

#include "engine/core/url.h"
#include "engine/core/world.h"
#include "engine/net/network_limits.h"
#include "engine/net/web_request.h"
#include "foundation/network/encryptor.h"
#include "foundation/runtime/debugger.h"
#include "foundation/runtime/task_manager.h"
#include "foundation/util/format.h"

namespace Ombrix {

using Log = Ombrix::Diagnostics::Debugger;

namespace {
struct RequestStatics {
  std::vector<std::pair<std::string, std::string>> tempHeaders;
};
}  // namespace

engine::Task<std::string> OmbrixRequest::GetAsync(std::string url, Parameters parameter) {
  Log::Verbose("OmbrixRequest.Get url : " + url);
  // GetParameter runs here, outside the try block of WaitForRequestGet, so an exception thrown
  // while encrypting leaves through this task instead of becoming an empty string.
  co_return co_await WaitForRequestGet(url + GetParameter(parameter));
}

std::string OmbrixRequest::GetParameter(const Parameters& dictionary) {
  if (dictionary.empty()) return "";
  engine::Stopwatch watch(engine::World::Current().clock());
  watch.Start();
  std::string query;
  for (const auto& [key, value] : dictionary) {
    if (!query.empty()) query += '&';
    query += key + "=" + value;
  }
  // The pairs are encrypted as one text, so a=1 and b=2 go in as a=1&b=2. Escaping has to come
  // last, because it is the encrypted text that must survive as a query value.
  const std::string escaped = engine::EscapeURL(Encryptor::Encrypt(query));
  Log::Verbose(foundation::Format("OmbrixRequest.GetParameter: {0}",
                                  foundation::TimeSpan::FromSeconds(watch.ElapsedSeconds())));
  return escaped;
}

engine::Task<std::string> OmbrixRequest::WaitForRequestGet(std::string url) {
  try {
    auto request = co_await engine::SendWebRequest(engine::WebRequest::Get(url));
    if (request->result() == engine::WebRequest::Result::Success) co_return DecryptResponse(request->text());
    Log::Error(request->error());
    co_return "";
  } catch (const engine::WebRequestException& e) {
    Log::Verbose(e.what());
    co_return "";
  } catch (const std::exception& e) {
    Log::Error(std::string("WaitForRequestGet. Exception : ") + e.what());
    co_return "";
  }
}

std::string OmbrixRequest::DecryptResponse(const std::string& responseText) {
  try {
    std::string plain = Encryptor::Decrypt(responseText);
    Log::Verbose("OmbrixRequest.decrypted : " + engine::QuoteAnswer(plain));
    return plain;
  } catch (const std::exception& e) {
    Log::Error(foundation::Format("OmbrixRequest.decrypt Fail.. text : {0}, exception: {1}", engine::QuoteAnswer(responseText), e.what()));
    return "";
  }
}

std::vector<std::pair<std::string, std::string>>& Request::tempHeaders() {
  return engine::World::Current().Service<RequestStatics>().tempHeaders;
}

void Request::GET(const std::string& url, std::function<void(std::string)> callback) {
  Log::Verbose("Request.Get url : " + url);
  ZarnPlatform::Core::TaskRunner::Instance().Run(WaitForRequestGet(url, std::move(callback)), "Request.GET");
}

// Both parameters are taken by value because the routine goes on across yields, when the caller's
// own arguments may be gone.
engine::Routine Request::WaitForRequestGet(std::string url, std::function<void(std::string)> callback) {
  auto www = engine::WebRequest::Get(url);
  auto& headers = tempHeaders();
  for (auto& [name, value] : headers) www->SetRequestHeader(name, value);
  // The list is shared by the whole world, so it is emptied once its entries are on this request;
  // otherwise the next GET would send them again.
  headers.clear();
  www->Send();
  while (!www->isDone()) co_yield nullptr;
  if (www->isNetworkError()) {
    Log::LogError(www->error());
    co_return;
  }
  Log::Verbose("Request::GET success!");
  if (callback) callback(www->text());
}

}  // namespace Ombrix
