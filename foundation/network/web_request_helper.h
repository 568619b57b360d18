#pragma once
// Text POSTs watched frame by frame: the time-out counts unscaled seconds without any change of
// the download progress (a slow answer that keeps arriving never times out), and the outcome
// reaches one callback. A timed-out or stopped request is not aborted; its outcome is dropped.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/net/web_request.h"
#include "engine/task/task.h"

namespace ZarnModule::Network {

struct WebRequestError {
  bool isNetworkError = false;
  bool isHttpError = false;
  std::optional<std::string> text;  // none on success

  WebRequestError() = default;
  WebRequestError(bool network, bool http, std::optional<std::string> why)
      : isNetworkError(network), isHttpError(http), text(std::move(why)) {}
  explicit WebRequestError(const engine::WebRequest& www)
      : isNetworkError(www.isNetworkError()),
        isHttpError(www.isHttpError()),
        text(www.error().empty() ? std::nullopt : std::optional<std::string>(www.error())) {}
};

class WebRequestHelper {
 public:
  using PostStringCallback = std::function<void(WebRequestError error, std::optional<std::string> resp)>;
  using ProgressCallback = std::function<void(float progress)>;
  enum class CustomError { None = 0, Cancel = 1, TimeOut = 2 };

  template <class T>
  struct WebResult {
    std::shared_ptr<engine::WebRequest> www;
    CustomError customError = CustomError::None;
    T callback;
    ProgressCallback progressCallback;
  };

  // Starts one POST of `data` (UTF-8, "text/plain") and returns its id; the outcome comes later
  // through `callback`. `timeout` is in unscaled seconds without progress.
  static int Post(const std::string& url, const std::string& data, float timeout, PostStringCallback callback,
                  ProgressCallback progressCallback = {});
  // Ends the wait of a running POST early with the "canceled" outcome.
  static void Stop(int reqId);

  template <class T>
  static engine::Task<WebResult<T>> WaitForRequest(WebResult<T> result, float timeout, int reqId) {
    auto& s = S();
    s.runningReqs.push_back(reqId);
    result.www->Send();
    float noProgress = 0, lastProgress = 0;
    bool timedOut = false;
    while (!result.www->isDone() && !Contains(s.stopReqs, reqId)) {
      const float progress = result.www->downloadProgress();
      if (!Approximately(progress, lastProgress)) {
        lastProgress = progress;
        if (result.progressCallback) result.progressCallback(progress);
        noProgress = 0;
      }
      if (noProgress > timeout) {
        timedOut = true;
        break;
      }
      co_await engine::NextFrame();
      noProgress += engine::World::Current().clock().unscaledDeltaTime();
    }
    Erase(s.runningReqs, reqId);
    if (Contains(s.stopReqs, reqId)) {
      Erase(s.stopReqs, reqId);
      result.customError = CustomError::Cancel;
    }
    if (timedOut) result.customError = CustomError::TimeOut;
    co_return result;
  }

  static void InternalPostStringCallback(const WebResult<PostStringCallback>& result);

  static const std::vector<int>& runningReqs() { return S().runningReqs; }
  static const std::vector<int>& stopReqs() { return S().stopReqs; }
  static int nextReqId() { return S().nextReqId; }

 private:
  struct Statics {
    std::vector<int> runningReqs, stopReqs;
    int nextReqId = 1;
  };
  static Statics& S() { return engine::World::Current().Service<Statics>(); }
  static bool Contains(const std::vector<int>& v, int id);
  static void Erase(std::vector<int>& v, int id);
  static bool Approximately(float a, float b);
};

}  // namespace ZarnModule::Network
