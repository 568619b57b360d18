// Scripts from the command line and from files: the touch-script grammar and the timed input
// replay. Each gives tokens or a named error, never an exception or a crash.
#include <string>

#include "engine/input/input_replay.h"
#include "fuzz/fuzz_support.h"
#include "puzzle/logic/touch_script.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(fuzz::Text(data, size));
  for (const auto& token : TouchScript::Tokenize(text)) {
    std::string why;
    if (!TouchScript::Parse(token, why) && why.empty()) fuzz::Fail("a refused token without a reason: " + token);
  }
  std::string error;
  if (!engine::InputReplay::Parse(text, error) && error.empty()) fuzz::Fail("a refused replay without a reason");
  return 0;
}
