#pragma once
// Numbers in the device's current culture.
#include <string>

namespace foundation {

// An invariant number text ("12.5") with the current culture's decimal separator.
std::string CurrentCultureNumber(std::string invariantText);

}  // namespace foundation
