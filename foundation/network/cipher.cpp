/*
 * Converts between bytes and Base64 text, runs AES-128-CBC over whole buffers and reads cipher
 * keys from settings. The functions share no state and report bad input by throwing.
 */
#include "foundation/network/cipher.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <memory>
#include <stdexcept>

#include "foundation/config/configuration.h"
#include "foundation/runtime/debugger.h"

namespace foundation::cipher {

std::string Base64Encode(std::string_view bytes) {
  // Each started group of 3 bytes takes 4 characters: 5 bytes give 4 * (7 / 3) = 8.
  // EVP_EncodeBlock also writes a closing NUL, which lands on the string's own terminator.
  std::string out(4 * ((bytes.size() + 2) / 3), '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  out.resize(static_cast<size_t>(n));
  return out;
}

std::string Base64Encode(const Bytes& bytes) {
  return Base64Encode(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

Bytes Base64Decode(std::string_view text) {
  // EVP_DecodeBlock skips blanks and accepts '=' anywhere; the text is checked here first.
  auto isAlphabet = [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
  };
  if (text.size() % 4 != 0) throw std::invalid_argument("The input is not a valid Base-64 string: bad length.");
  // At most two trailing "=" count as padding; a third one is then met by the alphabet check and
  // refused.
  size_t pad = 0;
  while (pad < 2 && pad < text.size() && text[text.size() - 1 - pad] == '=') ++pad;
  for (size_t i = 0; i + pad < text.size(); ++i)
    if (!isAlphabet(text[i])) throw std::invalid_argument("The input is not a valid Base-64 string: bad character.");
  Bytes out(text.size() / 4 * 3);
  if (text.empty()) return out;
  const int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                static_cast<int>(text.size()));
  if (n < 0) throw std::invalid_argument("The input is not a valid Base-64 string.");
  // EVP_DecodeBlock counts padding as decoded zero bytes, so they are cut off here: "QQ==" gives n
  // = 3 and pad = 2, leaving 1 byte.
  out.resize(static_cast<size_t>(n) - pad);
  return out;
}

Bytes Aes128Cbc(bool encrypt, const Bytes& key, const Bytes& iv, const Bytes& data, bool pkcs7) {
  if (key.size() != 16 || iv.size() != 16) throw std::runtime_error("AES-128 needs a 16-byte key and IV");
  if (!pkcs7 && data.size() % 16 != 0) throw std::runtime_error("The input data is not a complete block.");
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  if (!ctx || EVP_CipherInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, key.data(), iv.data(), encrypt ? 1 : 0) != 1)
    throw std::runtime_error("AES set-up failed");
  EVP_CIPHER_CTX_set_padding(ctx.get(), pkcs7 ? 1 : 0);
  // One spare block leaves room for padding: 16 bytes encrypted with PKCS#7 become 32, and 20
  // bytes also become 32.
  Bytes out(data.size() + 16);
  int n = 0, tail = 0;
  if (EVP_CipherUpdate(ctx.get(), out.data(), &n, data.data(), static_cast<int>(data.size())) != 1 ||
      EVP_CipherFinal_ex(ctx.get(), out.data() + n, &tail) != 1) {
    // On failure the buffer may already hold decrypted blocks, so it is wiped before it is freed.
    OPENSSL_cleanse(out.data(), out.size());
    throw std::runtime_error(encrypt ? "AES encryption failed" : "Padding is invalid and cannot be removed.");
  }
  out.resize(static_cast<size_t>(n + tail));
  return out;
}

Bytes KeySetting(const std::string& name) {
  const std::string text = ZarnModule::ConfigurationSystem::Configuration::Get<std::string>(name, "");
  std::string problem;
  if (text.empty()) {
    problem = "is not set";
  } else {
    bool ascii = text.size() == 16;
    // Accepts the printable range from space to "~", so control characters and bytes of multi-byte
    // text are refused.
    for (char c : text) ascii = ascii && c >= 0x20 && c <= 0x7E;
    if (!ascii) problem = "is not 16 ASCII characters";
  }
  if (!problem.empty()) {
    // The line names the setting and the problem but leaves out the value, which keeps a mistyped
    // key out of the log.
    const std::string line = "Setting \"" + name + "\" " + problem + ": the service stays off";
    ZarnPlatform::Diagnostics::Debugger::Error(line);
    throw std::runtime_error(line);
  }
  return Bytes(text.begin(), text.end());
}

}  // namespace foundation::cipher
