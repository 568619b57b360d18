/*
 * Enciphers and deciphers UTF-8 strings, doing the padding here rather than in the cipher call,
 * whose last argument is therefore false. Encrypt goes from UTF-8 to UTF-16, pads, returns to
 * UTF-8 and enciphers; Decrypt takes the same steps backwards. The short overloads use the key
 * cached in Statics as both key and IV.
 */
#include "foundation/network/encryptor.h"

#include <openssl/crypto.h>

#include <stdexcept>

#include "engine/core/world.h"
#include "foundation/network/cipher.h"
#include "foundation/runtime/debugger.h"
#include "foundation/util/utf16.h"

namespace Ombrix {

namespace {

struct Statics {
  std::vector<uint8_t> key;  // empty until the setting was read successfully
};

Statics& S() { return engine::World::Current().Service<Statics>(); }

const std::vector<uint8_t>& Key() {
  auto& s = S();
  if (s.key.empty()) s.key = foundation::cipher::KeySetting(Encryptor::kKeySetting);
  return s.key;
}

}  // namespace

const std::vector<uint8_t>& Encryptor::rijnKey() { return Key(); }
const std::vector<uint8_t>& Encryptor::rijnIV() { return Key(); }

std::u16string Encryptor::PKCS7_Pad(const std::u16string& val) {
  // The count runs from 1 to 16: 5 units gain 11 units of value 11, and 16 units gain a whole
  // further 16, so the last unit is always a count.
  const size_t p = 16 - val.size() % 16;
  return val + std::u16string(p, static_cast<char16_t>(p));
}

std::u16string Encryptor::PKCS7_UnPad(const std::u16string& val) {
  ZarnPlatform::Diagnostics::Debugger::Assert(val.size() % 16 == 0, "");
  // Must come before back(), which is undefined on an empty string.
  if (val.empty()) throw std::out_of_range("Index was outside the bounds of the array.");
  const size_t n = val.back();
  if (n > val.size()) throw std::out_of_range("Length cannot be less than zero.");
  return val.substr(0, val.size() - n);
}

std::string Encryptor::Encrypt(const std::string& s) { return Encrypt(s, rijnKey(), rijnIV()); }

std::string Encryptor::Encrypt(const std::string& s, const std::vector<uint8_t>& key,
                               const std::vector<uint8_t>& IV) {
  const std::string plain = foundation::ToUtf8(PKCS7_Pad(foundation::ToUtf16(s)));
  foundation::cipher::Bytes bytes(plain.begin(), plain.end());
  // Padding counts units, not bytes: one Hangul syllable plus 15 padding units is 16 units but 18
  // bytes, which grow to 32 here.
  bytes.resize((bytes.size() + 15) / 16 * 16, 0);  // zero bytes fill a partial last block
  auto cipherBytes = foundation::cipher::Aes128Cbc(true, key, IV, bytes, false);
  OPENSSL_cleanse(bytes.data(), bytes.size());
  return foundation::cipher::Base64Encode(cipherBytes);
}

std::string Encryptor::Decrypt(const std::string& s) { return Decrypt(s, rijnKey(), rijnIV()); }

std::string Encryptor::Decrypt(const std::string& s, const std::vector<uint8_t>& key,
                               const std::vector<uint8_t>& IV) {
  auto plain = foundation::cipher::Aes128Cbc(false, key, IV, foundation::cipher::Base64Decode(s), false);
  std::string_view text(reinterpret_cast<const char*>(plain.data()), plain.size());
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  const std::string out = foundation::ToUtf8(PKCS7_UnPad(foundation::ToUtf16(text)));
  // Wiped only after out is built, because text is a view into this buffer.
  OPENSSL_cleanse(plain.data(), plain.size());
  return out;
}

}  // namespace Ombrix
