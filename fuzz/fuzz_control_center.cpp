// Control-center answers to their reader and the message checks after it; deep-link queries
// (host and parameters from the input's lines) to the deep-link handler. Nothing may throw.
#include <map>
#include <sstream>
#include <string>

#include "engine/core/world.h"
#include "foundation/network/control_center.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using Ombrix::ControlCenter;
  engine::World world;
  const std::string text(fuzz::Text(data, size));
  if (auto parsed = ControlCenter::ParseControlCenterInfo(text)) ControlCenter::ValidateMessage(*parsed);
  // "host\nkey=value\n...": a deep link as the platform hands it over.
  std::istringstream lines(text);
  std::string host, line;
  std::getline(lines, host);
  std::map<std::string, std::string> query;
  while (std::getline(lines, line)) {
    const auto eq = line.find('=');
    query[line.substr(0, eq)] = eq == std::string::npos ? "" : line.substr(eq + 1);
  }
  ControlCenter::OnDeepLink(host, query);
  return 0;
}
