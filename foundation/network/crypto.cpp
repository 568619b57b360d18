/*
 * Turns text into Base64 ciphertext and back, with the key kept in the current world's Statics.
 * The one-argument overloads add or remove the Base64 layer and take the key from keyIV(); the
 * three-argument ones work on raw cipher bytes with the key and IV the caller passes.
 */
#include "foundation/network/crypto.h"

#include "engine/core/world.h"
#include "foundation/network/cipher.h"

namespace ZarnModule::Security {

namespace {
struct Statics {
  std::vector<uint8_t> keyIV;  // empty until the setting was read successfully
};
}  // namespace

const std::vector<uint8_t>& Crypto::keyIV() {
  auto& s = engine::World::Current().Service<Statics>();
  // If KeySetting throws, the field stays empty, so the next call reads the setting again.
  if (s.keyIV.empty()) s.keyIV = foundation::cipher::KeySetting(kKeySetting);
  return s.keyIV;
}

// Three bytes become 4 Base64 characters, then one 16-byte cipher block, then 24 characters.
// DecryptWithAES gives back the inner Base64 text, which the caller still has to decode.
std::string Crypto::EncryptWithAES(const std::vector<uint8_t>& data) {
  return EncryptWithAES(foundation::cipher::Base64Encode(data));
}

std::string Crypto::EncryptWithAES(const std::string& dataText) {
  return foundation::cipher::Base64Encode(EncryptWithAES(dataText, keyIV(), keyIV()));
}

std::vector<uint8_t> Crypto::EncryptWithAES(const std::string& dataText, const std::vector<uint8_t>& key,
                                            const std::vector<uint8_t>& iv) {
  return foundation::cipher::Aes128Cbc(true, key, iv, std::vector<uint8_t>(dataText.begin(), dataText.end()), true);
}

std::string Crypto::DecryptWithAES(const std::string& base64Encrypted) {
  return DecryptWithAES(foundation::cipher::Base64Decode(base64Encrypted), keyIV(), keyIV());
}

std::string Crypto::DecryptWithAES(const std::vector<uint8_t>& encrypted, const std::vector<uint8_t>& key,
                                   const std::vector<uint8_t>& iv) {
  auto plain = foundation::cipher::Aes128Cbc(false, key, iv, encrypted, true);
  std::string text(plain.begin(), plain.end());
  if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
  return text;
}

}  // namespace ZarnModule::Security
