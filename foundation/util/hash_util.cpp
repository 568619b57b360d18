/*
 * Turns bytes into an MD5 digest or its hexadecimal text, and builds GUID text from 16 random
 * bytes. Md5Hex calls Md5 and renders its result high nibble first; no function here keeps state
 * between calls.
 */
#include "foundation/util/hash_util.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>
#include <random>
#include <stdexcept>

namespace foundation {

std::array<uint8_t, 16> Md5(std::string_view bytes) {
  std::array<uint8_t, 16> out{};
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  unsigned int len = 0;
  if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1 ||
      EVP_DigestUpdate(ctx.get(), bytes.data(), bytes.size()) != 1 ||
      EVP_DigestFinal_ex(ctx.get(), out.data(), &len) != 1 || len != out.size())
    throw std::runtime_error("MD5 digest failed");
  return out;
}

std::string Md5Hex(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (uint8_t b : Md5(bytes)) {
    hex += kHex[b >> 4];
    hex += kHex[b & 15];
  }
  return hex;
}

std::string NewGuid() {
  std::array<uint8_t, 16> b{};
  if (RAND_bytes(b.data(), static_cast<int>(b.size())) != 1) {
    std::random_device rd;  // the secure source failed: fall back to the system's
    for (auto& x : b) x = static_cast<uint8_t>(rd());
  }
  // Byte 6 keeps its low nibble and gets 4 on top, so 0xAB becomes 0x4B and the third group starts
  // with 4.
  b[6] = static_cast<uint8_t>((b[6] & 0x0f) | 0x40);
  // The top two bits become binary 10, so this digit is 8, 9, a or b: 0xFF turns into 0xBF.
  b[8] = static_cast<uint8_t>((b[8] & 0x3f) | 0x80);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string s;
  for (size_t i = 0; i < b.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) s += '-';
    s += kHex[b[i] >> 4];
    s += kHex[b[i] & 15];
  }
  return s;
}

}  // namespace foundation
