#pragma once
// MD5 digests (OpenSSL EVP) and random version-4 GUIDs (OpenSSL RAND_bytes).
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace foundation {

std::array<uint8_t, 16> Md5(std::string_view bytes);
// 32 lower-case hexadecimal digits, no separators.
std::string Md5Hex(std::string_view bytes);
// "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx", lower case.
std::string NewGuid();

}  // namespace foundation
