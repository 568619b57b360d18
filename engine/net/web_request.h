#pragma once
// Web requests (GET, POST) on libcurl's multi interface. A sent request is advanced by the
// current world's pump, once per frame in the input pass: no threads, no blocking waits.
// https is always verified (certificate and host name); plain http is sent only to loopback
// hosts, anything else ends as a connection error without being sent. A request without a
// time-out still ends: 10 s to connect, 30 s without any data.
#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/task/task.h"

namespace engine {

class World;

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

// Per-world network facts of the stand-in.
struct NetworkSettings {
  NetworkReachability internetReachability = NetworkReachability::ReachableViaLocalAreaNetwork;
  // Observer of every request that goes out (tools and tests watch the wire with it).
  std::function<void(const class WebRequest&)> onSend;
  static NetworkSettings& Current();
};

class WebRequest : public std::enable_shared_from_this<WebRequest> {
 public:
  enum class Result { InProgress, Success, ConnectionError, ProtocolError, DataProcessingError };

  static std::shared_ptr<WebRequest> Get(std::string url);
  static std::shared_ptr<WebRequest> Post(std::string url, std::string body, std::string contentType);
  ~WebRequest();
  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;

  const std::string& url() const { return url_; }
  const std::string& method() const { return method_; }
  void SetRequestHeader(std::string name, std::string value);
  // Whole seconds for the whole request; 0 or less: none (the default limits above apply).
  void SetTimeout(int seconds) { timeout_ = seconds; }
  int timeout() const { return timeout_; }

  // Hands the request to the current world's pump; a second call does nothing.
  void Send();
  // Stops a running request; it ends as a connection error "Request aborted".
  void Abort();

  bool isDone() const { return result_ != Result::InProgress; }
  Result result() const { return result_; }
  bool isNetworkError() const { return result_ == Result::ConnectionError; }
  bool isHttpError() const { return result_ == Result::ProtocolError; }
  long responseCode() const { return responseCode_; }
  // Empty on success; the libcurl reason, or "HTTP/1.1 <code> <reason>" for an error status.
  const std::string& error() const { return error_; }
  const std::string& text() const { return body_; }
  size_t downloadedBytes() const { return body_.size(); }
  // 0..1: received / announced length; without a length it grows towards 1 with every byte
  // received, so that any arriving data changes it. 1 once done.
  float downloadProgress() const;

  // Used by the pump.
  struct Transfer;

 private:
  WebRequest(std::string method, std::string url);
  friend struct Transfer;
  friend class WebPump;

  std::string method_, url_, requestBody_, contentType_;
  std::vector<std::pair<std::string, std::string>> headers_;
  int timeout_ = 0;
  bool sent_ = false;
  Result result_ = Result::InProgress;
  long responseCode_ = 0;
  std::string error_, body_;
  double expectedLength_ = -1;
  std::unique_ptr<Transfer> transfer_;

  void Finish(Result result, std::string error);
};

// Failure of an awaited request: a connection or an HTTP error. The request stays readable.
class WebRequestException : public std::runtime_error {
 public:
  explicit WebRequestException(std::shared_ptr<WebRequest> request)
      : std::runtime_error(request->error()), request_(std::move(request)) {}
  const std::shared_ptr<WebRequest>& request() const { return request_; }

 private:
  std::shared_ptr<WebRequest> request_;
};

// Sends the request (when not sent yet) and completes when it is done; raises
// WebRequestException on a connection or protocol error; a data error completes normally.
Task<std::shared_ptr<WebRequest>> SendWebRequest(std::shared_ptr<WebRequest> request);

// Whether plain http may go to this host: 127.0.0.0/8, localhost, ::1.
bool IsLoopbackHost(const std::string& host);

// The pump of the current world: the requests it advances.
class WebPump {
 public:
  WebPump();
  ~WebPump();
  WebPump(const WebPump&) = delete;
  WebPump& operator=(const WebPump&) = delete;

  static WebPump& Current();
  // One non-blocking step of every running request; done ones are finished and dropped.
  void Pump();
  // Advances the running requests with no frame until none is left or `seconds` have passed
  // (what is still running then stays running); whether none is left. For the end of the
  // program, when no frame follows.
  bool Drain(double seconds);
  size_t RunningCount() const { return running_.size(); }

 private:
  friend class WebRequest;
  void Add(std::shared_ptr<WebRequest> request);
  void Remove(WebRequest* request);
  void* multi_;
  World* world_ = nullptr;
  std::vector<std::shared_ptr<WebRequest>> running_;
  int hook_ = 0;
};

}  // namespace engine
