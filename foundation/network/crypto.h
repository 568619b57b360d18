#pragma once
// The sync gateway's cipher: AES-128-CBC with PKCS7 padding, Base64 outside, one 16-byte key that
// is also the IV, from the typed setting "datasync_gateway_key" (read at first use; without it
// every call that needs it throws). Decryption does not catch: bad Base64 or padding raise.
#include <cstdint>
#include <string>
#include <vector>

namespace ZarnModule::Security {

class Crypto {
 public:
  static constexpr const char* kKeySetting = "datasync_gateway_key";

  // Of the Base64 text of the bytes.
  static std::string EncryptWithAES(const std::vector<uint8_t>& data);
  static std::string EncryptWithAES(const std::string& dataText);
  static std::vector<uint8_t> EncryptWithAES(const std::string& dataText, const std::vector<uint8_t>& key,
                                             const std::vector<uint8_t>& iv);
  static std::string DecryptWithAES(const std::string& base64Encrypted);
  static std::string DecryptWithAES(const std::vector<uint8_t>& encrypted, const std::vector<uint8_t>& key,
                                    const std::vector<uint8_t>& iv);

  static const std::vector<uint8_t>& Key() { return keyIV(); }
  static const std::vector<uint8_t>& IV() { return keyIV(); }
  static const std::vector<uint8_t>& keyIV();
};

}  // namespace ZarnModule::Security
