#pragma once
// The maker's enciphered query channel (one GET whose "data" query value is the enciphered
// key=value text, answered by an enciphered body) and the plain GET with pending headers.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/task/routine.h"
#include "engine/task/task.h"

namespace Ombrix {

// Text-to-text dictionary in its enumeration (insertion) order.
using Parameters = std::vector<std::pair<std::string, std::string>>;

class OmbrixRequest {
 public:
  // `url` ends in "?data="; completes with the deciphered answer or "" (every failure).
  // A query that cannot be built (no key) fails the task.
  static engine::Task<std::string> GetAsync(std::string url, Parameters parameter);
  // Enciphered, URL-escaped "k=v&k=v" (no escaping before ciphering); "" for no entries.
  static std::string GetParameter(const Parameters& dictionary);
  static engine::Task<std::string> WaitForRequestGet(std::string url);
  static std::string DecryptResponse(const std::string& responseText);
};

class Request {
 public:
  // Plain GET as a routine of the task runner; returns at once. The callback (may be empty)
  // gets the body of every answer, HTTP error statuses included; not on a network error.
  static void GET(const std::string& url, std::function<void(std::string)> callback);
  static engine::Routine WaitForRequestGet(std::string url, std::function<void(std::string)> callback);
  // Headers for the next GET only.
  static std::vector<std::pair<std::string, std::string>>& tempHeaders();
};

}  // namespace Ombrix
