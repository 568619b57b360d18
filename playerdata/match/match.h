#pragma once
// A two-player real-time match: open against one random opponent, exchange "ready" packets with
// each player's user data, relay play messages, finish with the master confirming, vote on a
// rematch, close. Match is the facade over one installed transport: MatchGPGS101 over the
// game-services client, or MatchEditor101, a loop-back that plays the opponent by echoing each
// packet one second later. Messages are JSON values; on the wire a command byte, then the JSON
// text. A packet that is not from the opponent, has an unknown command or a payload of the wrong
// shape is dropped with one error line.
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "foundation/core/event.h"
#include "sdk/games/real_time_client.h"

namespace Ombrix::MultiPlayer {

using Json = nlohmann::json;

enum class PACKET : uint8_t { READY = 1, PLAY = 2, FIN = 3, REQFIN = 4, REMATCH = 5 };
const char* ToString(PACKET p);

class MatchImplBase;

class Match {
 public:
  struct User {
    Json userData;
    bool ready = false;
    int rematchAnswer = 0;  // 0 none yet, 1 yes, 2 no
  };

  static foundation::Event<Json>& OnSend();
  static foundation::Event<Json>& OnRecv();
  static foundation::Event<Json>& OnFin();
  static foundation::Event<bool>& OnClose();
  static std::optional<User>& Me();
  static std::optional<User>& Opponent();
  static bool& isMaster();
  static int& gameVariant();
  static MatchImplBase* impl();

  static void SetActive(std::shared_ptr<MatchImplBase> transport);
  static bool IsOpen();
  static bool IsMaster() { return isMaster(); }
  static std::string TypeName();
  static void Open(int variant, std::function<void(bool)> callback);
  static void Ready(Json userData, Json pkt, std::function<void(const User&, const Json&)> callback);
  static void Send(Json msg);
  static void Fin(Json pkt);
  static void ReMatch(bool answer, std::function<void(bool)> callback);
  static void Close(bool opponent);
  static void InitUser();
  static void FireOnSend(const Json& msg);
  static void FireOnRecv(const Json& msg);
  static void FireOnFin(const Json& msg);
  static void FireOnClose(bool opponent);
};

class MatchImplBase {
 public:
  enum class STATE : int { NONE = 0, OPEN = 1, OPENED = 2, READY = 3, PLAY = 4, FIN = 5, REMATCH = 6 };
  static const char* ToString(STATE s);

  struct ReadyPacket {
    Json userData, message;
  };

  virtual ~MatchImplBase() = default;
  virtual std::string TypeName() const = 0;

  // Shared by every transport of the world.
  static STATE state();

  void Open(int variant, std::function<void(bool)> callback);
  void Ready(Json userData, Json pkt, std::function<void(const Match::User&, const Json&)> callback);
  void Send(const Json& msg) { SendPacket(PACKET::PLAY, msg); }
  void Fin(const Json& pkt);
  void ReMatch(bool answer, std::function<void(bool)> callback);
  void Close(bool opponent);

  Json opponentReadyMessage;
  foundation::Event<Json> OnRecv, OnFin;
  foundation::Event<bool> OnClose;
  std::function<void(bool)> openCallback;
  std::function<void(const Match::User&, const Json&)> readyCallback;
  std::function<void(bool)> rematchCallback;
  // Observer of every packet sent or accepted: (true for sent, command, payload).
  std::function<void(bool, PACKET, const Json&)> onWire;

 protected:
  virtual void OpenImpl(int variant, std::function<void(bool)> callback);
  virtual void CloseImpl(bool opponent);
  virtual void SendInternalImpl(PACKET cmd, const Json& msg);

  static void SetState(STATE next);
  void SendPacket(PACKET cmd, const Json& msg);
  void OnOpenInternal(bool success);
  // A packet from the opponent; false (with an error line) when its payload has the wrong shape.
  bool OnReceive(PACKET cmd, const Json& msg);
  void FinishLocally(const Json& pkt);
  void CompleteRematchWhenAnswered();
};

class MatchGPGS101 : public MatchImplBase, public sdk::games::RealTimeMultiplayerListener {
 public:
  std::string TypeName() const override { return "MatchGPGS101"; }
  void OnAuthenticated(bool success);

  void OnRoomSetupProgress(float percent) override;
  void OnRoomConnected(bool success) override;
  void OnLeftRoom() override;
  void OnParticipantLeft(const sdk::games::Participant& participant) override;
  void OnPeersConnected(const std::vector<std::string>& participantIds) override;
  void OnPeersDisconnected(const std::vector<std::string>& participantIds) override;
  void OnRealTimeMessageReceived(bool isReliable, const std::string& senderId, const sdk::games::Bytes& data) override;

  int gameVariant = 0;

 protected:
  void OpenImpl(int variant, std::function<void(bool)> callback) override;
  void CloseImpl(bool opponent) override;
  void SendInternalImpl(PACKET cmd, const Json& msg) override;

 private:
  std::string opponentId_;
};

class MatchEditor101 : public MatchImplBase {
 public:
  std::string TypeName() const override { return "MatchEditor101"; }

 protected:
  void OpenImpl(int variant, std::function<void(bool)> callback) override;
  void CloseImpl(bool opponent) override;
  void SendInternalImpl(PACKET cmd, const Json& msg) override;

 private:
  // A delayed echo or open answer of a closed match (or a gone transport) is dropped.
  int generation_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  void Later(std::function<void()> work);
};

// Subscribes the SDK's debug log switch to the user level (a no-op in this build).
class InitializeGooglePlayGames {
 public:
  static void BeforeSceneLoad();
  static void SetDebugLogEnabled(bool enabled);
};

}  // namespace Ombrix::MultiPlayer
