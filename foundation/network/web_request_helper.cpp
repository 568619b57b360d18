/*
 * Starts text POSTs and reports how each one ended. Post takes a new id and launches RunPost
 * without waiting for it; RunPost awaits the frame loop in WaitForRequest, then turns its result
 * into a callback call. Stop reaches that loop only through the shared id lists.
 */
#include "foundation/network/web_request_helper.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ZarnModule::Network {

namespace {

engine::Task<> RunPost(WebRequestHelper::WebResult<WebRequestHelper::PostStringCallback> result, float timeout,
                       int reqId) {
  auto done = co_await WebRequestHelper::WaitForRequest(std::move(result), timeout, reqId);
  WebRequestHelper::InternalPostStringCallback(done);
}

}  // namespace

int WebRequestHelper::Post(const std::string& url, const std::string& data, float timeout,
                           PostStringCallback callback, ProgressCallback progressCallback) {
  auto www = engine::WebRequest::Post(url, data, "text/plain");
  // The counter starts at 1 and is raised before use, so the first id in a world is 2.
  const int id = ++S().nextReqId;
  RunPost({std::move(www), CustomError::None, std::move(callback), std::move(progressCallback)}, timeout, id).Forget();
  return id;
}

void WebRequestHelper::Stop(int reqId) {
  auto& s = S();
  // An id that is not running is ignored, because no loop would remove it from stopReqs again.
  // Duplicates are refused because Erase takes out one entry only.
  if (Contains(s.runningReqs, reqId) && !Contains(s.stopReqs, reqId)) s.stopReqs.push_back(reqId);
}

void WebRequestHelper::InternalPostStringCallback(const WebResult<PostStringCallback>& result) {
  if (!result.callback) return;
  switch (result.customError) {
    case CustomError::TimeOut:
      result.callback(WebRequestError(true, false, "timeout"), std::nullopt);
      break;
    case CustomError::Cancel:
      result.callback(WebRequestError(true, false, "canceled"), std::nullopt);
      break;
    case CustomError::None:
      result.callback(WebRequestError(*result.www), result.www->text());
      break;
  }
}

bool WebRequestHelper::Contains(const std::vector<int>& v, int id) { return std::find(v.begin(), v.end(), id) != v.end(); }

void WebRequestHelper::Erase(std::vector<int>& v, int id) {
  if (auto it = std::find(v.begin(), v.end(), id); it != v.end()) v.erase(it);
}

bool WebRequestHelper::Approximately(float a, float b) {
  // The tiny floor matters when both values are 0: a purely relative tolerance would be 0, equal
  // zeros would count as progress, and WaitForRequest would keep resetting its time-out.
  return std::fabs(b - a) <
         std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), std::numeric_limits<float>::denorm_min() * 8);
}

}  // namespace ZarnModule::Network
