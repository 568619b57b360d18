#pragma once
// What the service ciphers share: Base64 (standard alphabet, "=" padding, no line breaks),
// AES-128-CBC over OpenSSL's EVP, and the 16-character keys that live in typed settings.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace foundation::cipher {

using Bytes = std::vector<uint8_t>;

std::string Base64Encode(const Bytes& bytes);
std::string Base64Encode(std::string_view bytes);
// Throws std::invalid_argument on a text that is not Base64.
Bytes Base64Decode(std::string_view text);

// AES-128-CBC with a 16-byte key and IV. pkcs7 false: the input must fill whole blocks and
// nothing is stripped. Throws std::runtime_error on a bad key, a partial block or bad padding.
Bytes Aes128Cbc(bool encrypt, const Bytes& key, const Bytes& iv, const Bytes& data, bool pkcs7);

// The key in the typed setting `name`: 16 ASCII characters, read from the configuration at each
// call. Missing or malformed: an Error line naming the setting, then std::runtime_error with
// the same text. The key itself is never written anywhere.
Bytes KeySetting(const std::string& name);

}  // namespace foundation::cipher
