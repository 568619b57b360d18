/*
 * Keeps text records in a map and stores them as one encrypted JSON object in a file. The
 * constructor hashes the key text into the cipher key and loads the file at once; Save encrypts
 * the whole map again and replaces the file. Both directions go through Gcm and share one layout:
 * magic, nonce, tag, ciphertext. Without a key the file is neither read nor written, and a file
 * that could not be read stays in place until Save renames it.
 */
#include "engine/prefs/protected_store.h"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/core/log.h"

namespace engine {

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

constexpr char kMagic[8] = {'P', 'P', 'P', 'R', 'O', 'T', '0', '1'};
// The head is 8 + 12 + 16 = 36 bytes: the nonce starts at offset 8, the tag at 20, the ciphertext
// at 36.
constexpr size_t kNonce = 12, kTag = 16, kHead = sizeof kMagic + kNonce + kTag;

using Ctx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// AES-256-GCM with the magic as associated data. Decryption answers nothing when the tag does
// not match.
std::optional<Bytes> Gcm(bool encrypt, const unsigned char* key, const unsigned char* nonce, const Bytes& in,
                         unsigned char* tag) {
  // The cipher is chosen first and the key and nonce are given last, because the nonce length has
  // to be set in between.
  Ctx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  if (!ctx || EVP_CipherInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr, encrypt) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonce, nullptr) != 1 ||
      EVP_CipherInit_ex(ctx.get(), nullptr, nullptr, key, nonce, encrypt) != 1)
    return std::nullopt;
  int n = 0;
  // A null output buffer passes the bytes as associated data: they are not encrypted, but a
  // changed magic makes the tag fail.
  if (EVP_CipherUpdate(ctx.get(), nullptr, &n, reinterpret_cast<const unsigned char*>(kMagic), sizeof kMagic) != 1)
    return std::nullopt;
  Bytes out(in.size() + 16);
  if (EVP_CipherUpdate(ctx.get(), out.data(), &n, in.data(), static_cast<int>(in.size())) != 1) return std::nullopt;
  // Decryption needs the tag before the final call, which compares it; encryption can only read it
  // out afterwards.
  if (!encrypt && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTag, tag) != 1) return std::nullopt;
  int tail = 0;
  if (EVP_CipherFinal_ex(ctx.get(), out.data() + n, &tail) != 1) {
    // The buffer already holds decrypted bytes that failed the check, so they are wiped and not
    // returned.
    OPENSSL_cleanse(out.data(), out.size());
    return std::nullopt;
  }
  if (encrypt && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTag, tag) != 1) return std::nullopt;
  out.resize(static_cast<size_t>(n + tail));
  return out;
}

// Writes the bytes to a new owner-only file and renames it over `file`.
bool WriteAtomically(const fs::path& file, const Bytes& bytes, std::string& why) {
  // In the same folder as the target, so the rename stays within one file system and replaces the
  // file in one step.
  const fs::path temp = fs::path(file) += ".tmp";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    why = std::strerror(errno);
    return false;
  }
  ::fchmod(fd, 0600);  // an earlier temporary file may have kept another mode
  size_t done = 0;
  // write() may take only part of the bytes, or be interrupted by a signal before taking any.
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  // Synced before the rename, so that the final name does not point to data still missing from the
  // disk.
  const bool ok = done == bytes.size() && ::fsync(fd) == 0;
  if (!ok) why = std::strerror(errno);
  ::close(fd);
  std::error_code ec;
  if (ok) fs::rename(temp, file, ec);
  // The old file is untouched on this path; only the temporary one is removed.
  if (!ok || ec) {
    if (ec) why = ec.message();
    fs::remove(temp, ec);
    return false;
  }
  return true;
}

}  // namespace

fs::path ProtectedStore::PathFor(const fs::path& storePath) {
  if (storePath.empty()) return {};
  return fs::path(storePath) += ".protected";
}

ProtectedStore::ProtectedStore(fs::path path, const std::string& keyText, std::string keyName)
    : path_(std::move(path)), keyName_(std::move(keyName)) {
  if (keyText.empty()) {
    Fail(Problem::NoKey, "Setting \"" + keyName_ + "\" is not set: protected records are kept for this run only");
    return;
  }
  unsigned int n = 0;
  // SHA-256 fills the 32 bytes that AES-256 needs. The same text gives the same key, so after a
  // change of the setting an existing file no longer decrypts.
  hasKey_ = EVP_Digest(keyText.data(), keyText.size(), key_, &n, EVP_sha256(), nullptr) == 1 && n == sizeof key_;
  if (!hasKey_) {
    Fail(Problem::NoKey, "Protected storage cannot derive its key: records are kept for this run only");
    return;
  }
  Load();
}

ProtectedStore::~ProtectedStore() {
  OPENSSL_cleanse(key_, sizeof key_);
  for (auto& [k, v] : values_) OPENSSL_cleanse(v.data(), v.size());
}

// Leaves values_ alone: records can still be kept in memory after a failure.
void ProtectedStore::Fail(Problem problem, const std::string& why) {
  problem_ = problem;
  error_ = why;
  Log::Error(why);
}

void ProtectedStore::Load() {
  std::error_code ec;
  // A missing file is the normal first run and is not recorded as a problem.
  if (path_.empty() || !fs::exists(path_, ec)) return;
  std::ifstream in(path_, std::ios::binary);
  Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.good() && !in.eof()) {
    Fail(Problem::Unreadable, "Protected storage " + path_.string() + " cannot be read");
    return;
  }
  // The length is tested first, so that the magic, nonce and tag can be read from the buffer. A
  // short or foreign file ends like one with the wrong key.
  const bool framed = file.size() >= kHead && std::memcmp(file.data(), kMagic, sizeof kMagic) == 0;
  std::optional<Bytes> plain;
  if (framed) {
    Bytes cipher(file.begin() + kHead, file.end());
    plain = Gcm(false, key_, file.data() + sizeof kMagic, cipher, file.data() + sizeof kMagic + kNonce);
  }
  if (!plain) {
    Fail(Problem::Unreadable, "Protected storage " + path_.string() +
                                  " does not decrypt with the key of \"" + keyName_ + "\": its records are not read");
    return;
  }
  try {
    const auto j = nlohmann::json::parse(plain->begin(), plain->end());
    for (auto& [k, v] : j.items())
      if (v.is_string()) values_[k] = v.get<std::string>();
  } catch (const std::exception&) {
    values_.clear();
    Fail(Problem::Unreadable, "Protected storage " + path_.string() + " holds no records");
  }
  // Reached after a parse error too, so the decrypted text is wiped on both paths.
  OPENSSL_cleanse(plain->data(), plain->size());
}

bool ProtectedStore::Save() {
  if (!hasKey_) return false;
  if (path_.empty()) return true;
  std::error_code ec;
  // The rename comes before the new file is written, which would otherwise replace the unreadable
  // one. Resetting problem_ keeps the next Save from moving the new file away.
  if (problem_ == Problem::Unreadable) {
    // Keep the file that did not decrypt beside the new one.
    fs::path aside;
    // The empty path lets the first round run; the loop then stops at the first free number.
    for (int i = 1; aside.empty() || fs::exists(aside, ec); ++i) aside = fs::path(path_) += ".unreadable-" + std::to_string(i);
    fs::rename(path_, aside, ec);
    if (ec) {
      Log::Error("Protected storage " + path_.string() + " cannot be moved aside: " + ec.message());
      return false;
    }
    Log::Warning("Protected storage: the unreadable file was kept as " + aside.string());
    problem_ = Problem::None;
    error_.clear();
  }
  nlohmann::json j = nlohmann::json::object();
  for (auto& [k, v] : values_) j[k] = v;
  std::string text = j.dump();
  Bytes plain(text.begin(), text.end());
  OPENSSL_cleanse(text.data(), text.size());
  Bytes out(kHead);
  std::memcpy(out.data(), kMagic, sizeof kMagic);
  // Both pointers lead into `out` and are used only before the ciphertext is appended, as growing
  // the vector may move its storage.
  unsigned char* nonce = out.data() + sizeof kMagic;
  unsigned char* tag = nonce + kNonce;
  std::optional<Bytes> cipher;
  // Each save draws a new random nonce, because GCM loses its protection when one key meets the
  // same nonce twice.
  if (RAND_bytes(nonce, kNonce) == 1) cipher = Gcm(true, key_, nonce, plain, tag);
  OPENSSL_cleanse(plain.data(), plain.size());
  if (!cipher) {
    Log::Error("Protected storage: encryption failed, nothing written");
    return false;
  }
  out.insert(out.end(), cipher->begin(), cipher->end());
  std::string why;
  if (!WriteAtomically(path_, out, why)) {
    Log::Error("Protected storage " + path_.string() + " cannot be written: " + why);
    return false;
  }
  return true;
}

// An absent key gives nullopt, which callers can tell from a stored empty text.
std::optional<std::string> ProtectedStore::Get(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

}  // namespace engine
