// pipepuzzle-tools crypt: the service ciphers with the keys of the resources' typed settings.
//   crypt enc|dec TEXT                 the enciphered query channel's cipher
//   crypt param [K=V]...               the channel's query value (split at the first "=")
//   crypt gw-enc|gw-dec [--hex] TEXT   the gateway cipher; --hex: of those bytes / decoded bytes
// Prints {"result": "..."}. No key, or a text that does not decipher: exit 2 naming the setting.
#include <cstdio>
#include <stdexcept>

#include "app/tools/cli.h"
#include "app/tools/net_tool.h"
#include "engine/core/world.h"
#include "foundation/network/cipher.h"
#include "foundation/network/crypto.h"
#include "foundation/network/encryptor.h"
#include "foundation/network/ombrix_request.h"

namespace tools {

namespace {

// Appends one byte per digit pair, high digit first, in either letter case: "4A" gives 4 * 16 + 10
// = 74. Empty text succeeds and adds nothing. A bad pair is found only when it is reached, so on
// false `out` may already hold the bytes before it and must not be used.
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

// Takes the upper four bits, then the lower four, as indexes into kHex: 74 gives 4 and 10, hence
// "4a". The lower-case output can be read back by FromHex.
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

// One subcommand must be given, which is why enc, dec, gw-enc and gw-dec can share the variable
// `text`. Its name then picks the branch below. Exit 2 covers cipher failures, and a bad PARAM or
// TEXT goes through cli::Fail like other usage errors.
int RunCrypt(const Args& args) {
  auto app = cli::Make("crypt", "The query channel's and the sync gateway's ciphers with the keys of the settings.");
  app->require_subcommand(1);
  std::string text, resourcesText;
  std::vector<std::string> pairs;
  bool hex = false;
  auto* enc = app->add_subcommand("enc", "the query channel's cipher: {\"result\"}");
  auto* dec = app->add_subcommand("dec", "the query channel's decipher: {\"result\"}");
  auto* param = app->add_subcommand("param", "the query channel's enciphered parameters: {\"result\"}");
  auto* gwEnc = app->add_subcommand("gw-enc", "the sync gateway's cipher: {\"result\"}");
  auto* gwDec = app->add_subcommand("gw-dec", "the sync gateway's decipher: {\"result\"}");
  for (auto* sub : {enc, dec, gwEnc, gwDec}) sub->add_option("TEXT", text, "the text")->required();
  for (auto* sub : {gwEnc, gwDec}) sub->add_flag("--hex", hex, "the plain side as hex bytes");
  param->add_option("PARAM", pairs, "parameters")->type_name("K=V");
  for (auto* sub : {enc, dec, param, gwEnc, gwDec})
    sub->add_option("--resources", resourcesText, "the resources folder (else the game's)")->check(cli::Directory);
  if (auto code = cli::Parse(*app, args)) return *code;
  const CLI::App& chosen = *app->get_subcommands().front();
  const std::string op = chosen.get_name();
  const std::filesystem::path resources =
      resourcesText.empty() ? GameResourcesOr("assets/Resources") : std::filesystem::path(resourcesText);
  // The TEXT operations get a one-element list, so rest[0] exists for them. For param the list may
  // be empty, since its option is not required.
  const Args rest = op == "param" ? pairs : Args{text};

  engine::World::Options options;
  options.resourcesRoot = resources;
  engine::World world(options);
  // Chosen before the try block because both handlers below need the name for their message.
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
        // An argument needs the sign but not a name or a value: "k=" passes with an empty value
        // and "=v" with an empty key.
        const auto at = kv.find('=');
        if (at == std::string::npos) return cli::Fail(chosen, "PARAM: '" + kv + "' is not K=V");
        parameters.emplace_back(kv.substr(0, at), kv.substr(at + 1));
      }
      result = Ombrix::OmbrixRequest::GetParameter(parameters);
    } else if (op == "gw-enc") {
      std::vector<uint8_t> bytes;
      if (hex && !FromHex(rest[0], bytes)) return cli::Fail(chosen, "TEXT: '" + rest[0] + "' is not hex bytes");
      result = hex ? ZarnModule::Security::Crypto::EncryptWithAES(bytes)
                   : ZarnModule::Security::Crypto::EncryptWithAES(rest[0]);
    } else {
      // Fetched ahead of the deciphering and its result dropped, for the same reason as rijnKey in
      // the dec branch.
      ZarnModule::Security::Crypto::keyIV();
      result = ZarnModule::Security::Crypto::DecryptWithAES(rest[0]);
      // With --hex the deciphered text is read as Base64, and the bytes it stands for are shown as
      // hex.
      if (hex) result = ToHex(foundation::cipher::Base64Decode(result));
    }
  } catch (const std::runtime_error& e) {
    const std::string why = e.what();
    // The message's opening words tell a settings error, printed as it stands, from a failed
    // decipher, which gets a fixed text. This handler has to precede the std::exception one, which
    // would otherwise catch runtime errors too.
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
