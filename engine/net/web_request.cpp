/*
 * Runs HTTP requests on libcurl without blocking the frame. Send checks the URL, sets up a
 * Transfer and gives it to the world's WebPump, whose Input-phase hook drives all running
 * transfers through one multi handle. The curl callbacks fill the body and status line while Pump
 * performs; when curl reports a transfer done, Pump sets the result and removes the request. While
 * it runs, a request is kept alive by the pump's list and by its own transfer's self pointer, so
 * the caller may drop it. SendWebRequest wraps this for coroutines.
 */
#include "engine/net/web_request.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/core/world.h"
#include "engine/net/network_limits.h"

namespace engine {

NetworkSettings& NetworkSettings::Current() { return World::Current().Service<NetworkSettings>(); }
NetworkLimits& NetworkLimits::Current() { return World::Current().Service<NetworkLimits>(); }

std::string QuoteAnswer(const std::string& text) {
  if (text.size() <= NetworkLimits::kQuotedBytes) return text;
  return text.substr(0, NetworkLimits::kQuotedBytes) + "... (" + std::to_string(text.size()) + " bytes)";
}

// What one request needs while curl works on it. The request holds its Transfer and self points
// back at the request: this cycle keeps both alive in flight, and it must be broken by resetting
// self, as WebPump does on removal.
struct WebRequest::Transfer {
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  char errorBuffer[CURL_ERROR_SIZE] = {};
  std::string statusLine;  // of the last response (redirects included)
  std::shared_ptr<WebRequest> self;
  std::size_t maxAnswerBytes = NetworkLimits::kDefaultMaxAnswerBytes;
  bool tooLarge = false;  // the answer passed maxAnswerBytes

  ~Transfer() {
    // The easy handle goes first, since it still refers to the header list and curl does not copy
    // that list.
    if (easy) curl_easy_cleanup(easy);
    if (headers) curl_slist_free_all(headers);
  }

  static size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* request = static_cast<WebRequest*>(user);
    Transfer& t = *request->transfer_;
    // Compares with the room left, clamped at 0 so the unsigned subtraction cannot wrap. With a
    // limit of 100 and 90 bytes held, a chunk of 10 is appended and one of 11 is refused whole.
    if (size * count > t.maxAnswerBytes - std::min(t.maxAnswerBytes, request->body_.size())) {
      t.tooLarge = true;
      return 0;  // ends the transfer with a write error
    }
    request->body_.append(data, size * count);
    // Curl reports -1 when the server announced no length; downloadProgress then falls back to its
    // estimate.
    curl_off_t length = -1;
    if (curl_easy_getinfo(request->transfer_->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK)
      request->expectedLength_ = static_cast<double>(length);
    return size * count;
  }
  static size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    std::string line(data, size * count);
    // Every response in a redirect chain starts with such a line, and each one replaces the line
    // before it.
    if (line.starts_with("HTTP/")) {
      while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' ')) line.pop_back();
      transfer->statusLine = std::move(line);
    }
    return size * count;
  }
};

bool IsLoopbackHost(const std::string& host) {
  if (host == "localhost" || host == "::1" || host == "[::1]") return true;
  // A dotted IPv4 address in 127.0.0.0/8.
  if (!host.starts_with("127.")) return false;
  int parts = 0, digits = 0, value = 0;
  for (char c : host) {
    if (c == '.') {
      if (digits == 0) return false;
      ++parts;
      digits = value = 0;
    } else if (c >= '0' && c <= '9') {
      value = value * 10 + (c - '0');
      if (++digits > 3 || value > 255) return false;
    } else {
      return false;
    }
  }
  return parts == 3 && digits > 0;
}

WebRequest::WebRequest(std::string method, std::string url) : method_(std::move(method)), url_(std::move(url)) {}

WebRequest::~WebRequest() = default;

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
  return std::shared_ptr<WebRequest>(new WebRequest("GET", std::move(url)));
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, std::string body, std::string contentType) {
  auto r = std::shared_ptr<WebRequest>(new WebRequest("POST", std::move(url)));
  r->requestBody_ = std::move(body);
  r->contentType_ = std::move(contentType);
  return r;
}

// Setting a name again replaces its value. Names are compared exactly, so a different letter case
// makes a second header.
void WebRequest::SetRequestHeader(std::string name, std::string value) {
  for (auto& h : headers_)
    if (h.first == name) {
      h.second = std::move(value);
      return;
    }
  headers_.emplace_back(std::move(name), std::move(value));
}

float WebRequest::downloadProgress() const {
  if (isDone()) return 1;
  if (expectedLength_ > 0) return static_cast<float>(std::min(1.0, static_cast<double>(body_.size()) / expectedLength_));
  // With the length unknown, progress rises with the bytes received but stays below 1: 0 bytes
  // give 0, 65536 give 0.5 and 196608 give 0.75.
  return static_cast<float>(1.0 - 1.0 / (1.0 + static_cast<double>(body_.size()) / 65536.0));
}

void WebRequest::Finish(Result result, std::string error) {
  result_ = result;
  error_ = std::move(error);
}

namespace {

// Scheme and host of a URL; false when it does not parse.
bool SplitUrl(const std::string& url, std::string& scheme, std::string& host) {
  // Curl's own parser is used, so the host checked in Send is read by the same rules as the host
  // curl connects to. Strings it returns must be freed with curl_free, and the handle is cleaned
  // up on success and failure alike.
  CURLU* u = curl_url();
  if (!u) return false;
  bool ok = curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK;
  char* part = nullptr;
  if (ok && curl_url_get(u, CURLUPART_SCHEME, &part, 0) == CURLUE_OK) {
    scheme = part;
    curl_free(part);
  } else {
    ok = false;
  }
  if (ok && curl_url_get(u, CURLUPART_HOST, &part, 0) == CURLUE_OK) {
    host = part;
    curl_free(part);
  } else {
    ok = false;
  }
  curl_url_cleanup(u);
  return ok;
}

}  // namespace

void WebRequest::Send() {
  // A request is sent once; later calls do nothing, even after a failure.
  if (sent_) return;
  sent_ = true;
  std::string scheme, host;
  if (!SplitUrl(url_, scheme, host)) return Finish(Result::ConnectionError, "Malformed URL");
  // Plain http is accepted for loopback hosts only. A refusal here finishes the request at once,
  // with no transfer and no entry in the pump.
  if (scheme != "https" && !(scheme == "http" && IsLoopbackHost(host)))
    return Finish(Result::ConnectionError, "Insecure connection not allowed");

  auto t = std::make_unique<Transfer>();
  t->easy = curl_easy_init();
  if (!t->easy) return Finish(Result::ConnectionError, "Cannot create the request");
  CURL* e = t->easy;
  curl_easy_setopt(e, CURLOPT_URL, url_.c_str());
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  // Redirects stay on verified connections.
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, 32L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, 10L);
  // Gives up on a connection that stays below 1 byte a second for 30 seconds, which can come well
  // before the total deadline.
  curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, 30L);
  // The request's own time-out, within the world's deadline for any request.
  const NetworkLimits& limits = NetworkLimits::Current();
  // A deadline that is zero, negative or not finite means none, written as 0.
  double total = std::isfinite(limits.deadlineSeconds) && limits.deadlineSeconds > 0 ? limits.deadlineSeconds : 0;
  // The shorter limit wins: with a deadline of 60, a time-out of 10 gives 10 and one of 90 gives
  // 60. With no deadline, the 90 stands.
  if (timeout_ > 0 && (total == 0 || timeout_ < total)) total = timeout_;
  if (total > 0) curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(std::min(total, 1e9) * 1000));
  t->maxAnswerBytes = limits.maxAnswerBytes;
  // Lets curl refuse an answer whose announced length is too large; OnBody catches those that
  // announce none. The cap keeps the value within the signed curl_off_t.
  curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(std::min<std::size_t>(limits.maxAnswerBytes, INT64_MAX)));
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());
  // Pump gets back from a finished easy handle to its request through this pointer.
  curl_easy_setopt(e, CURLOPT_PRIVATE, this);
  if (method_ == "POST") {
    curl_easy_setopt(e, CURLOPT_POST, 1L);
    // Curl keeps the pointer and does not copy the bytes, so requestBody_ must not change until
    // the transfer ends. The explicit size lets a body contain zero bytes.
    curl_easy_setopt(e, CURLOPT_POSTFIELDS, requestBody_.data());
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(requestBody_.size()));
    if (!contentType_.empty()) t->headers = curl_slist_append(t->headers, ("Content-Type: " + contentType_).c_str());
    t->headers = curl_slist_append(t->headers, "Expect:");  // no 100-continue round trip
  }
  for (auto& [name, value] : headers_)
    t->headers = curl_slist_append(t->headers, (name + ": " + value).c_str());
  if (t->headers) curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
  // Must be in place before Add, which reads the easy handle through transfer_, and before any
  // callback, since OnBody does the same.
  transfer_ = std::move(t);
  if (auto& observe = NetworkSettings::Current().onSend) observe(*this);
  // Setting self closes the ownership cycle. shared_from_this needs a request already owned by a
  // shared_ptr, as Get and Post return it.
  WebPump::Current().Add(transfer_->self = shared_from_this());
}

void WebRequest::Abort() {
  // Does nothing for a request that is finished, was not sent, or has already left the pump.
  if (isDone() || !transfer_ || !transfer_->self) return;
  // The result is set before Remove, which may release the last reference and destroy this
  // request.
  Finish(Result::ConnectionError, "Request aborted");
  WebPump::Current().Remove(this);
}

WebPump::WebPump() : multi_(curl_multi_init()) {
  // Remembered so that the destructor unhooks from the same world, whichever one is current by
  // then.
  world_ = &World::Current();
  hook_ = world_->AddFrameHook(FramePhase::Input, [this] { Pump(); });
}

WebPump::~WebPump() {
  // Unhooked first, so no frame can pump while the transfers are taken apart. Each easy handle
  // leaves the multi handle before either is cleaned up, and resetting self lets the requests be
  // freed. Those still running get no result.
  world_->RemoveFrameHook(hook_);
  for (auto& r : running_) {
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), r->transfer_->easy);
    r->transfer_->self.reset();
  }
  running_.clear();
  curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

WebPump& WebPump::Current() { return World::Current().Service<WebPump>(); }

void WebPump::Add(std::shared_ptr<WebRequest> request) {
  curl_multi_add_handle(static_cast<CURLM*>(multi_), request->transfer_->easy);
  running_.push_back(std::move(request));
}

void WebPump::Remove(WebRequest* request) {
  auto it = std::find_if(running_.begin(), running_.end(), [&](auto& r) { return r.get() == request; });
  if (it == running_.end()) return;
  auto keep = *it;  // the request may hold its last reference through its transfer
  running_.erase(it);
  curl_multi_remove_handle(static_cast<CURLM*>(multi_), keep->transfer_->easy);
  keep->transfer_->self.reset();
}

void WebPump::Pump() {
  if (running_.empty()) return;
  auto* multi = static_cast<CURLM*>(multi_);
  int still = 0;
  // Moves every transfer as far as it can go without waiting; the callbacks run inside this call.
  curl_multi_perform(multi, &still);
  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    WebRequest* r = nullptr;
    curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&r));
    if (!r) continue;
    // Copied out now, because the message is no longer valid once Remove takes the handle out of
    // the multi handle.
    const CURLcode code = msg->data.result;
    long status = 0;
    curl_easy_getinfo(msg->easy_handle, CURLINFO_RESPONSE_CODE, &status);
    r->responseCode_ = status;
    // Tested before the general error branch: a refusal by OnBody arrives as a plain write error,
    // and only tooLarge tells the two apart. The partial body is dropped and its memory released.
    if (r->transfer_->tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
      r->body_.clear();
      r->body_.shrink_to_fit();
      r->Finish(WebRequest::Result::DataProcessingError,
                "Answer larger than " + std::to_string(r->transfer_->maxAnswerBytes) + " bytes");
    } else if (code != CURLE_OK) {
      // The error buffer has the more detailed text, but curl may leave it empty.
      std::string why = r->transfer_->errorBuffer[0] ? r->transfer_->errorBuffer : curl_easy_strerror(code);
      const bool data = code == CURLE_BAD_CONTENT_ENCODING || code == CURLE_WRITE_ERROR ||
                        code == CURLE_FILESIZE_EXCEEDED;
      r->Finish(data ? WebRequest::Result::DataProcessingError : WebRequest::Result::ConnectionError, std::move(why));
    } else if (status >= 400) {
      // The transfer itself worked, so the body stays readable; the error text is the server's
      // status line, such as "HTTP/1.1 404 Not Found".
      std::string line = r->transfer_->statusLine;
      r->Finish(WebRequest::Result::ProtocolError, line.empty() ? "HTTP/1.1 " + std::to_string(status) : line);
    } else {
      r->Finish(WebRequest::Result::Success, "");
    }
    // Comes last because r may be destroyed by it.
    Remove(r);
  }
}

// Pumps without the frame loop until nothing is running (true) or the time is up (false). Zero or
// negative seconds still pump once.
bool WebPump::Drain(double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(std::max(0.0, seconds));
  for (Pump(); !running_.empty(); Pump()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    // Sleeps until a transfer has activity, for at most 50 ms or the time left, instead of
    // spinning.
    curl_multi_poll(static_cast<CURLM*>(multi_), nullptr, 0, static_cast<int>(std::min<long long>(left.count(), 50)), nullptr);
  }
  return true;
}

Task<std::shared_ptr<WebRequest>> SendWebRequest(std::shared_ptr<WebRequest> request) {
  request->Send();
  // A named awaiter: g++ 12 mishandles temporaries with destructors inside co_await.
  WebRequest* r = request.get();
  // The raw pointer stays valid because the coroutine holds request until it ends. A request
  // refused in Send is finished already.
  auto wait = WaitUntil([r] { return r->isDone(); });
  co_await wait;
  if (request->isNetworkError() || request->isHttpError()) throw WebRequestException(request);
  co_return request;
}

}  // namespace engine
