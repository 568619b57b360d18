#pragma once
// Limits on every web request of a world, beside the time-outs of the request itself: the
// largest answer kept (a larger one ends the request as a data error and is dropped) and a
// total deadline, which also ends an answer that keeps dripping in.
#include <cstddef>
#include <string>

namespace engine {

struct NetworkLimits {
  static constexpr std::size_t kDefaultMaxAnswerBytes = 8u << 20;
  static constexpr double kDefaultDeadlineSeconds = 60;
  // Log lines quote at most this much of an answer.
  static constexpr std::size_t kQuotedBytes = 1024;

  std::size_t maxAnswerBytes = kDefaultMaxAnswerBytes;
  double deadlineSeconds = kDefaultDeadlineSeconds;

  static NetworkLimits& Current();
};

// The start of an answer for a log line: at most kQuotedBytes, then "... (N bytes)".
std::string QuoteAnswer(const std::string& text);

}  // namespace engine
