#pragma once
// A loopback sync gateway on 127.0.0.1 speaking the game's gateway protocol: documents per sync
// id and key, logins bound to sync ids, the writer device of each sync id, and scripted faults,
// each used once in the order given. Tests and `gateway serve` run it.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

namespace httplib {
class Server;
}

namespace gateway {

class SyncGateway {
 public:
  using json = nlohmann::ordered_json;
  using Bytes = std::vector<uint8_t>;

  // key: the 16-byte cipher key, also the IV.
  explicit SyncGateway(Bytes key);
  ~SyncGateway();
  SyncGateway(const SyncGateway&) = delete;
  SyncGateway& operator=(const SyncGateway&) = delete;

  // KIND: timeout, http500, garbage, blank, wrongkey, truncated, error:N, result:N.
  static bool ValidFault(const std::string& kind);
  // api with or without the "DataSync/" prefix.
  void AddFault(const std::string& api, const std::string& kind);

  // port 0 takes a free one. False (with the reason) when the port cannot be bound.
  bool Start(int port, std::string& error);
  // Blocks until Stop() (from another thread) when started with Listen.
  void Stop();
  int port() const { return port_; }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }

  // One line per request, called on the server's threads one at a time.
  std::function<void(const json&)> onLine;
  std::vector<json> Lines();

  // The server's records (tests).
  std::optional<std::string> Document(const std::string& syncId, const std::string& key);
  void PutDocument(const std::string& syncId, const std::string& key, const std::string& data);
  void BindLogin(const std::string& bridgeName, const std::string& uniqueId, const std::string& syncId);
  std::optional<std::string> BoundSyncId(const std::string& bridgeName, const std::string& uniqueId);

 private:
  struct Reply {
    int status = 200;
    std::string body;
  };
  Reply Handle(const std::string& body);
  json Process(const std::string& api, const Bytes& request, Bytes& answer, json& requestFields);
  json FaultAnswer(const std::string& api, int16_t result, Bytes& answer);
  std::string Encode(const Bytes& envelope, const Bytes& key) const;
  Bytes Envelope(int16_t error, const Bytes& data) const;
  std::optional<std::string> TakeFault(const std::string& api);
  void HoldUntilStopped();

  Bytes key_;
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;
  std::mutex mutex_;
  std::condition_variable stopped_;
  bool stopping_ = false;
  std::map<std::string, std::deque<std::string>> faults_;
  std::map<std::pair<std::string, std::string>, std::string> documents_;
  std::map<std::string, std::string> logins_;   // "bridge/uniqueId" -> sync id
  std::map<std::string, std::string> writers_;  // sync id -> device id of its last pull or save
  std::vector<json> lines_;
};

}  // namespace gateway
