#pragma once
// Stand-in of the game-services SDK's real-time multiplayer client. A broker that the caller
// owns pairs the quick games of two worlds with the same variant into one room (the first to
// join is the first participant); room events and messages reach a world at the start of its
// next frame. Each world's client is a per-world service bound to the broker by Connect.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class World;
}

namespace sdk::games {

using Bytes = std::vector<uint8_t>;

struct Participant {
  std::string ParticipantId, DisplayName;
};

class RealTimeMultiplayerListener {
 public:
  virtual ~RealTimeMultiplayerListener() = default;
  virtual void OnRoomSetupProgress(float percent) = 0;
  virtual void OnRoomConnected(bool success) = 0;
  virtual void OnLeftRoom() = 0;
  virtual void OnParticipantLeft(const Participant& participant) = 0;
  virtual void OnPeersConnected(const std::vector<std::string>& participantIds) = 0;
  virtual void OnPeersDisconnected(const std::vector<std::string>& participantIds) = 0;
  virtual void OnRealTimeMessageReceived(bool isReliable, const std::string& senderId, const Bytes& data) = 0;
};

class RealTimeClient;

class RealTimeBroker {
 public:
  RealTimeBroker() = default;
  RealTimeBroker(const RealTimeBroker&) = delete;
  RealTimeBroker& operator=(const RealTimeBroker&) = delete;

 private:
  friend class RealTimeClient;
  struct Seat {
    RealTimeClient* client;
    engine::World* world;
  };
  struct Waiting {
    Seat seat;
    int variant;
  };
  std::vector<Waiting> waiting_;
  std::vector<std::vector<Seat>> rooms_;
  void Leave(RealTimeClient* client, bool byItself);
  std::vector<Seat>* RoomOf(const RealTimeClient* client);
};

class RealTimeClient {
 public:
  ~RealTimeClient();
  static RealTimeClient& Current();

  // Binds this world's client to a broker as a participant.
  void Connect(std::shared_ptr<RealTimeBroker> broker, std::string participantId, std::string displayName);
  bool IsRoomConnected() const;
  void LeaveRoom();
  void CreateQuickGame(uint32_t minOpponents, uint32_t maxOpponents, uint32_t variant,
                       RealTimeMultiplayerListener* listener);
  void SendMessageToAll(bool reliable, const Bytes& data);
  std::vector<Participant> GetConnectedParticipants() const;
  Participant GetSelf() const { return self_; }

 private:
  friend class RealTimeBroker;
  std::shared_ptr<RealTimeBroker> broker_;
  Participant self_;
  RealTimeMultiplayerListener* listener_ = nullptr;
  bool connected_ = false;
  std::vector<Participant> participants_;
};

}  // namespace sdk::games
