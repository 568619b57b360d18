// pipepuzzle-tools crypt: the service ciphers with the keys of the resources' typed settings.
//   crypt enc|dec TEXT                 the enciphered query channel's cipher
//   crypt param [K=V]...               the channel's query value (split at the first "=")
//   crypt gw-enc|gw-dec [--hex] TEXT   the gateway cipher; --hex: of those bytes / decoded bytes
// Prints {"result": "..."}. No key, or a text that does not decipher: exit 2 naming the setting.
#include <cstdio>
#include <stdexcept>

#include "app/tools/net_tool.h"
#include "engine/core/world.h"
#include "foundation/network/cipher.h"
#include "foundation/network/crypto.h"
#include "foundation/network/encryptor.h"
#include "foundation/network/ombrix_request.h"

namespace tools {

namespace {

constexpr const char* kUsage =
    "crypt (enc|dec TEXT | param [K=V]... | gw-enc|gw-dec [--hex] TEXT) [--resources DIR]";

bool FromHex(const std::string& hex, std::vector<uint8_t>& out) {
  if (hex.size() % 2) return false;
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  for (size_t i = 0; i < hex.size(); i += 2) {
    const int hi = digit(hex[i]), lo = digit(hex[i + 1]);
    if (hi < 0 || lo < 0) return false;
    out.push_back(static_cast<uint8_t>(hi * 16 + lo));
  }
  return true;
}

std::string ToHex(const std::vector<uint8_t>& bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (uint8_t b : bytes) {
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  return out;
}

}  // namespace

int RunCrypt(const Args& given) {
  Args args = given;
  std::filesystem::path resources;
  if (!TakeResources(args, resources) || args.empty()) return BadArguments(kUsage);
  const std::string op = args[0];
  Args rest(args.begin() + 1, args.end());
  bool hex = false;
  if ((op == "gw-enc" || op == "gw-dec") && !rest.empty() && rest[0] == "--hex") {
    hex = true;
    rest.erase(rest.begin());
  }
  const bool oneText = op == "enc" || op == "dec" || op == "gw-enc" || op == "gw-dec";
  if (!oneText && op != "param") return BadArguments(kUsage);
  if (oneText && rest.size() != 1) return BadArguments(kUsage);

  StderrLog log;
  engine::World::Options options;
  options.resourcesRoot = resources;
  engine::World world(options);
  const char* setting = op.starts_with("gw-") ? ZarnModule::Security::Crypto::kKeySetting
                                              : Ombrix::Encryptor::kKeySetting;
  std::string result;
  try {
    if (op == "enc") {
      result = Ombrix::Encryptor::Encrypt(rest[0]);
    } else if (op == "dec") {
      Ombrix::Encryptor::rijnKey();  // a missing key is named as such, not as a decipher failure
      result = Ombrix::Encryptor::Decrypt(rest[0]);
    } else if (op == "param") {
      Ombrix::Parameters parameters;
      for (const auto& kv : rest) {
        const auto at = kv.find('=');
        if (at == std::string::npos) return BadArguments(kUsage);
        parameters.emplace_back(kv.substr(0, at), kv.substr(at + 1));
      }
      result = Ombrix::OmbrixRequest::GetParameter(parameters);
    } else if (op == "gw-enc") {
      std::vector<uint8_t> bytes;
      if (hex && !FromHex(rest[0], bytes)) return BadArguments(kUsage);
      result = hex ? ZarnModule::Security::Crypto::EncryptWithAES(bytes)
                   : ZarnModule::Security::Crypto::EncryptWithAES(rest[0]);
    } else {
      ZarnModule::Security::Crypto::keyIV();
      result = ZarnModule::Security::Crypto::DecryptWithAES(rest[0]);
      if (hex) result = ToHex(foundation::cipher::Base64Decode(result));
    }
  } catch (const std::runtime_error& e) {
    const std::string why = e.what();
    if (why.starts_with("Setting \"")) {
      std::fprintf(stderr, "crypt: %s\n", why.c_str());
    } else {
      std::fprintf(stderr, "crypt: the text does not decipher with the key of setting \"%s\"\n", setting);
    }
    return 2;
  } catch (const std::exception&) {
    std::fprintf(stderr, "crypt: the text does not decipher with the key of setting \"%s\"\n", setting);
    return 2;
  }
  PrintJson({{"result", result}});
  return 0;
}

}  // namespace tools
