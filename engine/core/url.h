#pragma once
// The engine's URL escaping of query values: letters, digits and "-_.~" stay, a blank becomes
// "+", every other byte "%xx" in lower-case hex. Unescaping reverses it ("+" is a blank); a
// malformed escape is kept as it stands.
#include <string>
#include <string_view>

namespace engine {

std::string EscapeURL(std::string_view text);
std::string UnEscapeURL(std::string_view text);

}  // namespace engine
