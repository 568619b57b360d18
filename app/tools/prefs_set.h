#pragma once
// The tools' "--set int|float|string:KEY=VALUE" entries.
#include <string>

namespace engine {
class PrefsStore;
}

namespace tools {

// Writes the entry to the store; false when it is malformed (nothing written).
bool ApplySet(engine::PrefsStore& prefs, const std::string& entry);

}  // namespace tools
