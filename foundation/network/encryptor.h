#pragma once
// The cipher of the maker's enciphered query channel: AES-128-CBC over a text padded by
// UTF-16 units (PKCS7-like, counted in characters), zero bytes filling the last block, Base64
// outside. The key and IV are both the 16 ASCII characters of the typed setting
// "ombrix_request_key", read at first use; without it every call that needs it throws.
#include <cstdint>
#include <string>
#include <vector>

namespace Ombrix {

class Encryptor {
 public:
  static constexpr const char* kKeySetting = "ombrix_request_key";

  static std::string Encrypt(const std::string& s);
  static std::string Encrypt(const std::string& s, const std::vector<uint8_t>& key, const std::vector<uint8_t>& IV);
  // Throws on a text that is not Base64, does not decipher, or has no padding to remove.
  static std::string Decrypt(const std::string& s);
  static std::string Decrypt(const std::string& s, const std::vector<uint8_t>& key, const std::vector<uint8_t>& IV);

  static std::u16string PKCS7_Pad(const std::u16string& val);
  // Throws on an empty array or a padding count above the length.
  static std::u16string PKCS7_UnPad(const std::u16string& val);

  static const std::vector<uint8_t>& rijnKey();
  static const std::vector<uint8_t>& rijnIV();
};

}  // namespace Ombrix
