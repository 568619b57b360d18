/*
 * Pairs clients through a shared broker and passes room events between their worlds.
 * CreateQuickGame either queues a seat or joins a waiting one to form a room of two,
 * SendMessageToAll looks up that room, and Leave dissolves it. Broker lists change at the call,
 * but listener callbacks go through Deliver and run on the receiving world's next frame. Connect
 * must come before CreateQuickGame, or the room request fails.
 */
#include "sdk/games/real_time_client.h"

#include <algorithm>

#include "engine/core/world.h"

namespace sdk::games {

namespace {

// Runs `work` in that world at the start of its next frame, while the client still exists.
void Deliver(engine::World* world, RealTimeClient* client, std::function<void(RealTimeClient&)> work) {
  world->Post([world, client, work] {
    // The pointer is compared before it is used, since the client may be gone by the time the work
    // runs.
    if (world->FindService<RealTimeClient>() == client) work(*client);
  });
}

}  // namespace

RealTimeClient& RealTimeClient::Current() { return engine::World::Current().Service<RealTimeClient>(); }

RealTimeClient::~RealTimeClient() {
  // Withdrawing here keeps the broker from holding a seat that points to a destroyed client.
  if (broker_) broker_->Leave(this, false);
}

void RealTimeClient::Connect(std::shared_ptr<RealTimeBroker> broker, std::string participantId, std::string displayName) {
  broker_ = std::move(broker);
  self_ = {std::move(participantId), std::move(displayName)};
}

bool RealTimeClient::IsRoomConnected() const { return connected_; }

std::vector<Participant> RealTimeClient::GetConnectedParticipants() const { return participants_; }

// The opponent limits are ignored: a room has two seats whatever they say.
void RealTimeClient::CreateQuickGame(uint32_t, uint32_t, uint32_t variant, RealTimeMultiplayerListener* listener) {
  listener_ = listener;
  if (!broker_) {
    Deliver(&engine::World::Current(), this, [](RealTimeClient& c) {
      if (c.listener_) c.listener_->OnRoomConnected(false);
    });
    return;
  }
  auto& waiting = broker_->waiting_;
  auto match = std::find_if(waiting.begin(), waiting.end(), [&](const RealTimeBroker::Waiting& w) {
    // The client check stops a client from being paired with its own waiting seat.
    return w.variant == static_cast<int>(variant) && w.seat.client != this;
  });
  const RealTimeBroker::Seat me{this, &engine::World::Current()};
  if (match == waiting.end()) {
    waiting.push_back({me, static_cast<int>(variant)});
    Deliver(me.world, this, [](RealTimeClient& c) {
      if (c.listener_) c.listener_->OnRoomSetupProgress(50);
    });
    return;
  }
  // The waiting seat is copied before erase invalidates match. It goes first: if A waits with
  // variant 3 and B then asks for 3, the room is A, B.
  std::vector<RealTimeBroker::Seat> room{match->seat, me};
  waiting.erase(match);
  broker_->rooms_.push_back(room);
  const std::vector<Participant> people{room[0].client->self_, room[1].client->self_};
  for (auto& seat : room)
    Deliver(seat.world, seat.client, [people](RealTimeClient& c) {
      // Each client turns connected in its own world's frame, so IsRoomConnected is still false
      // right after pairing.
      c.connected_ = true;
      c.participants_ = people;
      if (c.listener_) {
        // Both ids are passed, including the receiver's own.
        c.listener_->OnPeersConnected({people[0].ParticipantId, people[1].ParticipantId});
        c.listener_->OnRoomConnected(true);
      }
    });
}

void RealTimeClient::SendMessageToAll(bool reliable, const Bytes& data) {
  if (!broker_) return;
  auto* room = broker_->RoomOf(this);
  if (!room) return;
  const std::string sender = self_.ParticipantId;
  for (auto& seat : *room)
    if (seat.client != this)
      Deliver(seat.world, seat.client, [reliable, sender, data](RealTimeClient& c) {
        // A message is dropped if the receiver has lost the room before its frame comes.
        if (c.listener_ && c.connected_) c.listener_->OnRealTimeMessageReceived(reliable, sender, data);
      });
}

void RealTimeClient::LeaveRoom() {
  if (broker_) broker_->Leave(this, true);
}

// The pointer leads into rooms_ and is valid only until that list changes.
std::vector<RealTimeBroker::Seat>* RealTimeBroker::RoomOf(const RealTimeClient* client) {
  for (auto& room : rooms_)
    for (auto& seat : room)
      if (seat.client == client) return &room;
  return nullptr;
}

void RealTimeBroker::Leave(RealTimeClient* client, bool byItself) {
  std::erase_if(waiting_, [client](const Waiting& w) { return w.seat.client == client; });
  auto* room = RoomOf(client);
  if (!room) return;
  // The seats are copied because the next step destroys the room that room points to.
  const std::vector<Seat> seats = *room;
  std::erase_if(rooms_, [room](const std::vector<Seat>& r) { return &r == room; });
  // The participant is copied too, as the leaving client may no longer exist when the other world
  // hears of it.
  const Participant gone = client->self_;
  for (auto& seat : seats) {
    if (seat.client == client) {
      if (!byItself) continue;  // the client is going away with its world
      // The leaver is disconnected at once and only its OnLeftRoom waits for the frame; the other
      // player stays connected until its delivery runs.
      client->connected_ = false;
      client->participants_.clear();
      Deliver(seat.world, seat.client, [](RealTimeClient& c) {
        if (c.listener_) c.listener_->OnLeftRoom();
      });
    } else {
      Deliver(seat.world, seat.client, [gone](RealTimeClient& c) {
        c.connected_ = false;
        c.participants_.clear();
        if (c.listener_) {
          c.listener_->OnParticipantLeft(gone);
          c.listener_->OnPeersDisconnected({gone.ParticipantId});
        }
      });
    }
  }
}

}  // namespace sdk::games
