/*
 * Runs a two-player match as a state machine over an exchangeable transport. The static facade
 * forwards calls to the active transport and relays its events, while the shared base class checks
 * states, matches up the two players' answers and builds packets. Outgoing packets pass through
 * SendPacket to the transport's SendInternalImpl; incoming ones enter at OnReceive. One transport
 * uses a Google Play Games room, the other echoes the player's own packets after a delay. The
 * expected order is SetActive, Open, Ready, play, Fin, then ReMatch or Close.
 */
#include "playerdata/match/match.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "foundation/runtime/debugger.h"
#include "foundation/runtime/task_manager.h"
#include "foundation/startup/profile.h"

namespace Ombrix::MultiPlayer {

namespace {

using Debugger = ZarnPlatform::Diagnostics::Debugger;
using TaskManager = ZarnPlatform::Core::TaskManager;
using STATE = MatchImplBase::STATE;

// Users, role and state live here and not in the transport, so the facade and whichever transport
// is active see the same values.
struct MatchState {
  foundation::Event<Json> onSend, onRecv, onFin;
  foundation::Event<bool> onClose;
  std::optional<Match::User> me, opponent;
  bool isMaster = false;
  int gameVariant = 0;
  std::shared_ptr<MatchImplBase> impl;
  STATE state = STATE::NONE;
  // One key marks the relay handlers on all three transport events, which lets SetActive remove
  // exactly those.
  foundation::HandlerKey key{nullptr, "Match.relay"};
};

MatchState& S() { return engine::World::Current().Service<MatchState>(); }

std::string Bool(bool b) { return b ? "True" : "False"; }

std::optional<PACKET> PacketOf(uint8_t b) {
  // Bytes outside 1 to 5, such as 0 or 6, give no packet, so the cast below sees only numbers that
  // OnReceive can dispatch.
  if (b < 1 || b > 5) return std::nullopt;
  return static_cast<PACKET>(b);
}

}  // namespace

const char* ToString(PACKET p) {
  switch (p) {
    case PACKET::READY: return "READY";
    case PACKET::PLAY: return "PLAY";
    case PACKET::FIN: return "FIN";
    case PACKET::REQFIN: return "REQFIN";
    case PACKET::REMATCH: return "REMATCH";
  }
  return "?";
}

const char* MatchImplBase::ToString(STATE s) {
  switch (s) {
    case STATE::NONE: return "NONE";
    case STATE::OPEN: return "OPEN";
    case STATE::OPENED: return "OPENED";
    case STATE::READY: return "READY";
    case STATE::PLAY: return "PLAY";
    case STATE::FIN: return "FIN";
    case STATE::REMATCH: return "REMATCH";
  }
  return "?";
}

// --- Match ---

foundation::Event<Json>& Match::OnSend() { return S().onSend; }
foundation::Event<Json>& Match::OnRecv() { return S().onRecv; }
foundation::Event<Json>& Match::OnFin() { return S().onFin; }
foundation::Event<bool>& Match::OnClose() { return S().onClose; }
// Returns the slot itself, so transports assign through it; an empty slot means that no user is
// known yet.
std::optional<Match::User>& Match::Me() { return S().me; }
std::optional<Match::User>& Match::Opponent() { return S().opponent; }
bool& Match::isMaster() { return S().isMaster; }
int& Match::gameVariant() { return S().gameVariant; }
MatchImplBase* Match::impl() { return S().impl.get(); }

void Match::SetActive(std::shared_ptr<MatchImplBase> transport) {
  auto& s = S();
  Debugger::Log("Match.SetActive : " + (transport ? transport->TypeName() : std::string("null")));
  // The old transport is detached first; if something else still owns it, its events would
  // otherwise keep reaching the game.
  if (s.impl) {
    s.impl->OnRecv.Remove(s.key);
    s.impl->OnFin.Remove(s.key);
    s.impl->OnClose.Remove(s.key);
  }
  s.impl = std::move(transport);
  if (!s.impl) return;
  s.impl->OnRecv.Add(s.key, &Match::FireOnRecv);
  s.impl->OnFin.Add(s.key, &Match::FireOnFin);
  s.impl->OnClose.Add(s.key, &Match::FireOnClose);
}

// Compares enum numbers, so it depends on the declaration order of STATE: whatever comes from
// OPENED onward counts as open.
bool Match::IsOpen() { return static_cast<int>(MatchImplBase::state()) >= static_cast<int>(STATE::OPENED); }
std::string Match::TypeName() { return impl() ? impl()->TypeName() : ""; }

void Match::Open(int variant, std::function<void(bool)> callback) {
  gameVariant() = variant;
  if (impl()) impl()->Open(variant, std::move(callback));
}

void Match::Ready(Json userData, Json pkt, std::function<void(const User&, const Json&)> callback) {
  if (impl()) impl()->Ready(std::move(userData), std::move(pkt), std::move(callback));
}

void Match::Send(Json msg) {
  if (!impl()) return;
  impl()->Send(msg);
  FireOnSend(msg);
}

void Match::Fin(Json pkt) {
  if (impl()) impl()->Fin(pkt);
}

void Match::ReMatch(bool answer, std::function<void(bool)> callback) {
  if (impl()) impl()->ReMatch(answer, std::move(callback));
}

void Match::Close(bool opponent) {
  if (impl()) impl()->Close(opponent);
}

// Prepares the next round on the same connection: both sides must send READY and vote afresh,
// while userData is kept. A rematchAnswer of 0 means no vote yet.
void Match::InitUser() {
  Debugger::Assert(Me() && Opponent(), "Match.InitUser users are null");
  for (auto* u : {&Me(), &Opponent()})
    if (*u) {
      (*u)->ready = false;
      (*u)->rematchAnswer = 0;
    }
}

void Match::FireOnSend(const Json& msg) {
  if (!OnSend().Empty()) OnSend().Invoke(msg);
}
void Match::FireOnRecv(const Json& msg) {
  if (!OnRecv().Empty()) OnRecv().Invoke(msg);
}
void Match::FireOnFin(const Json& msg) {
  if (!OnFin().Empty()) OnFin().Invoke(msg);
}
void Match::FireOnClose(bool opponent) {
  if (!OnClose().Empty()) OnClose().Invoke(opponent);
}

// --- MatchImplBase ---

STATE MatchImplBase::state() { return S().state; }

// Logs and stores the transition without judging it; the callers check that the move is allowed.
void MatchImplBase::SetState(STATE next) {
  auto& s = S();
  engine::Log::Info(std::string("Match101.Set state called : ") + ToString(s.state) + "->" + ToString(next));
  s.state = next;
}

// These base versions only assert, so a transport has to override all three.
void MatchImplBase::OpenImpl(int, std::function<void(bool)>) { Debugger::Assert(false, "MatchImplBase.OpenImpl called"); }
void MatchImplBase::CloseImpl(bool) { Debugger::Assert(false, "MatchImplBase.CloseImpl called"); }
void MatchImplBase::SendInternalImpl(PACKET, const Json&) { Debugger::Assert(false, "MatchImplBase.SendInternalImpl called"); }

void MatchImplBase::SendPacket(PACKET cmd, const Json& msg) {
  Debugger::Log(std::string("Match101.Send : cmd(") + MultiPlayer::ToString(cmd) + "), msg type" + msg.type_name());
  // The observer gets true for outgoing packets and false for incoming ones, and sees an outgoing
  // packet before the transport does.
  if (onWire) onWire(true, cmd, msg);
  SendInternalImpl(cmd, msg);
}

void MatchImplBase::Open(int variant, std::function<void(bool)> callback) {
  Debugger::Assert(state() == STATE::NONE, std::string("Match101.Open state:") + ToString(state()));
  Debugger::Assert(static_cast<bool>(callback), "Match101.Open callback is null");
  // Callback and state are set before OpenImpl, because a transport may answer during that call
  // and OnOpenInternal asserts both. The transports here ignore the callback passed to them and
  // answer through OnOpenInternal.
  openCallback = callback;
  SetState(STATE::OPEN);
  OpenImpl(variant, std::move(callback));
}

void MatchImplBase::OnOpenInternal(bool success) {
  Debugger::Assert(state() == STATE::OPEN, std::string("Match101.OnOpenInternal state:") + ToString(state()));
  Debugger::Assert(static_cast<bool>(openCallback), "Match101.OnOpenInternal openCallback is null");
  if (state() != STATE::OPENED) SetState(success ? STATE::OPENED : STATE::NONE);
  // The member is emptied before the call, so the callback runs once and may start a new Open
  // without its new callback being wiped. After a failure the state is already NONE, as Open
  // requires.
  if (auto cb = std::exchange(openCallback, nullptr)) cb(success);
}

void MatchImplBase::Ready(Json userData, Json pkt, std::function<void(const Match::User&, const Json&)> callback) {
  Debugger::Assert(static_cast<int>(state()) > static_cast<int>(STATE::OPEN),
                   std::string("Match101.Ready state:") + ToString(state()));
  Debugger::Log(std::string("Match101.Ready called ") + ToString(state()));
  if (!Match::Me()) Match::Me().emplace();
  Match::Me()->userData = userData;
  Match::Me()->ready = true;
  // OnReceive on the other side rejects a READY that lacks either of these two fields.
  SendPacket(PACKET::READY, Json{{"userData", userData}, {"message", pkt}});
  SetState(STATE::READY);
  readyCallback = std::move(callback);
  // The opponent was ready first, so this call completes the pair; otherwise the opponent's later
  // READY does so in OnReceive.
  if (Match::Opponent() && Match::Opponent()->ready) {
    SetState(STATE::PLAY);
    // Waits a frame so the callback does not run inside Ready(). A Close() in between clears
    // readyCallback, and the delayed step then calls nothing.
    TaskManager::DoNextFrame([this] {
      if (auto cb = std::exchange(readyCallback, nullptr)) cb(*Match::Opponent(), opponentReadyMessage);
    });
  }
}

void MatchImplBase::Fin(const Json& pkt) {
  Debugger::Assert(state() == STATE::PLAY, std::string("Match101.Fin state is not PLAY : ") + ToString(state()));
  Debugger::Log("Match101.Fin isMaster(" + Bool(Match::isMaster()) + "), pkt(" + pkt.type_name() + ")");
  // The master alone ends the match. When the other side calls Fin, it sends REQFIN and stays in
  // PLAY; the master answers by running Fin itself, and the returning FIN then finishes the
  // requester too.
  if (Match::isMaster()) {
    SendPacket(PACKET::FIN, pkt);
    FinishLocally(pkt);
  } else {
    SendPacket(PACKET::REQFIN, pkt);
  }
}

void MatchImplBase::FinishLocally(const Json& pkt) {
  Debugger::Assert(state() == STATE::PLAY, std::string("Match101.Finish state is not PLAY : ") + ToString(state()));
  SetState(STATE::FIN);
  OnFin.Invoke(pkt);
}

void MatchImplBase::ReMatch(bool answer, std::function<void(bool)> callback) {
  Debugger::Assert(state() == STATE::FIN, std::string("Match101.ReMatch state is not FIN : ") + ToString(state()));
  Debugger::Log(std::string("Match101.ReMatch , state ") + ToString(state()));
  SetState(STATE::REMATCH);
  // Votes travel as 1 for yes and 2 for no, leaving 0 to mean unanswered.
  const int vote = answer ? 1 : 2;
  if (!Match::Me()) Match::Me().emplace();
  Match::Me()->rematchAnswer = vote;
  rematchCallback = std::move(callback);
  SendPacket(PACKET::REMATCH, vote);
  CompleteRematchWhenAnswered();
}

// Called after each side's vote, so whichever comes second finishes the exchange. With votes 1 and
// 2 the callback gets false; with 1 and 1 it gets true.
void MatchImplBase::CompleteRematchWhenAnswered() {
  auto& me = Match::Me();
  auto& other = Match::Opponent();
  if (!me || !other || me->rematchAnswer == 0 || other->rematchAnswer == 0) return;
  // Worked out before InitUser resets both votes to 0.
  const bool both = me->rematchAnswer == 1 && other->rematchAnswer == 1;
  // A refusal also returns to OPENED: the connection stays up until someone calls Close().
  SetState(STATE::OPENED);
  Match::InitUser();
  if (auto cb = std::exchange(rematchCallback, nullptr)) cb(both);
}

// Handles one decoded packet and returns false for a payload or state it rejects. The observer is
// told after those checks, so it does not see rejected packets.
bool MatchImplBase::OnReceive(PACKET cmd, const Json& msg) {
  switch (cmd) {
    case PACKET::READY: {
      if (!msg.is_object() || !msg.contains("userData") || !msg.contains("message")) {
        Debugger::Error("Match101.OnReceive READY payload is not a ready packet");
        return false;
      }
      Debugger::Assert(Match::Me() && Match::Opponent(), "Match101.OnReceive READY users are null");
      Debugger::Assert(state() == STATE::OPENED || state() == STATE::READY, "OnRealTimeMessageReceived opened nor ready");
      if (!Match::Opponent()) Match::Opponent().emplace();
      if (onWire) onWire(false, cmd, msg);
      Match::Opponent()->ready = true;
      Match::Opponent()->userData = msg["userData"];
      // Kept because the opponent may be ready first; Ready() then passes this message to its
      // callback.
      opponentReadyMessage = msg["message"];
      if (Match::Me() && Match::Me()->ready) {
        SetState(STATE::PLAY);
        if (auto cb = std::exchange(readyCallback, nullptr)) cb(*Match::Opponent(), opponentReadyMessage);
      }
      return true;
    }
    case PACKET::PLAY:
      if (onWire) onWire(false, cmd, msg);
      OnRecv.Invoke(msg);
      return true;
    case PACKET::FIN:
      if (onWire) onWire(false, cmd, msg);
      FinishLocally(msg);
      return true;
    case PACKET::REQFIN:
      if (onWire) onWire(false, cmd, msg);
      // Both players may finish at nearly the same time. If the master has already left PLAY, its
      // FIN is on the way, so the late request is only logged.
      if (state() == STATE::PLAY) Fin(msg);
      else engine::Log::Warning(std::string("Match101.OnRealTimeMessageReceived : packet.reqfin dupplicated") + ToString(state()));
      return true;
    case PACKET::REMATCH: {
      if (!msg.is_number_integer() || (msg.get<int>() != 1 && msg.get<int>() != 2)) {
        Debugger::Error("Match101.OnReceive REMATCH payload is not 1 or 2");
        return false;
      }
      // The opponent may vote before the local player, while this side is still in FIN, or after,
      // in REMATCH.
      if (state() != STATE::FIN && state() != STATE::REMATCH) {
        Debugger::Error(std::string("Match101.OnReceive REMATCH in state ") + ToString(state()));
        return false;
      }
      if (onWire) onWire(false, cmd, msg);
      if (!Match::Opponent()) Match::Opponent().emplace();
      Match::Opponent()->rematchAnswer = msg.get<int>();
      CompleteRematchWhenAnswered();
      return true;
    }
  }
  return false;
}

void MatchImplBase::Close(bool opponent) {
  Debugger::Log(std::string("Match101.Close called ") + ToString(state()));
  if (state() == STATE::NONE) return;
  // Set before any callback or CloseImpl, so a nested or repeated Close() returns at the check
  // above. A pending open is answered with false, whereas pending ready and rematch callbacks are
  // dropped unanswered.
  SetState(STATE::NONE);
  if (auto cb = std::exchange(openCallback, nullptr)) cb(false);
  readyCallback = nullptr;
  rematchCallback = nullptr;
  OnClose.Invoke(opponent);
  CloseImpl(opponent);
}

// --- MatchGPGS101 ---

void MatchGPGS101::OpenImpl(int variant, std::function<void(bool)>) {
  // Kept for OnAuthenticated, which asks for the same variant once sign-in succeeds.
  gameVariant = variant;
  auto& client = sdk::games::RealTimeClient::Current();
  if (client.IsRoomConnected()) client.LeaveRoom();
  // One opponent as both minimum and maximum, which gives the two participants that
  // OnRoomConnected expects.
  client.CreateQuickGame(1, 1, static_cast<uint32_t>(variant), this);
}

void MatchGPGS101::OnAuthenticated(bool success) {
  if (success) sdk::games::RealTimeClient::Current().CreateQuickGame(1, 1, static_cast<uint32_t>(gameVariant), this);
  else OnOpenInternal(false);
}

void MatchGPGS101::OnRoomSetupProgress(float percent) {
  Debugger::Log("MatchGPGS101.OnRoomSetupProgress : " + std::to_string(percent));
}

void MatchGPGS101::OnRoomConnected(bool success) {
  // A result that arrives after Close() finds the state at NONE and is ignored.
  if (state() != STATE::OPEN) return;
  Debugger::Log("MatchGPGS101.OnRoomConnected : " + Bool(success));
  if (success) {
    Match::Me() = Match::User{};
    Match::Opponent() = Match::User{};
    auto& client = sdk::games::RealTimeClient::Current();
    const auto people = client.GetConnectedParticipants();
    Debugger::Assert(people.size() == 2,
                     "MatchGPGS101.OnRoomConencted participant length not 2: " + std::to_string(people.size()));
    const std::string self = client.GetSelf().ParticipantId;
    // Stays empty unless exactly two participants, one of them this player, are found; incoming
    // packets are then all dropped.
    opponentId_.clear();
    if (people.size() == 2) {
      // The first participant in the list is master. For the list A, B, device A becomes master
      // with opponent B, and device B becomes the other side with opponent A, provided both
      // receive the same order.
      if (people[0].ParticipantId == self) {
        Match::isMaster() = true;
        opponentId_ = people[1].ParticipantId;
      } else if (people[1].ParticipantId == self) {
        Match::isMaster() = false;
        opponentId_ = people[0].ParticipantId;
      } else {
        Debugger::Assert(false, "MatchGPGS101.OnRoomConencted not a participant: " + self);
      }
    }
    Debugger::Log("MatchGPGS101.OnRoomConencted IsMaster set : " + Bool(Match::isMaster()));
  }
  // Comes last because it runs the open callback, which may already read the users and the role.
  OnOpenInternal(success);
}

void MatchGPGS101::OnLeftRoom() {
  // Leaving the room in CloseImpl can lead back here; the state is NONE by then, so nothing is
  // closed twice.
  if (state() != STATE::NONE) Close(false);
}

void MatchGPGS101::OnParticipantLeft(const sdk::games::Participant&) { Close(true); }
void MatchGPGS101::OnPeersConnected(const std::vector<std::string>& ids) {
  Debugger::Log("MatchGPGS101.OnPeersConnected : " + std::to_string(ids.size()));
}
// One departure may be reported here and in OnParticipantLeft; the second Close() finds NONE and
// does nothing.
void MatchGPGS101::OnPeersDisconnected(const std::vector<std::string>&) { Close(true); }

void MatchGPGS101::OnRealTimeMessageReceived(bool isReliable, const std::string& senderId, const sdk::games::Bytes& data) {
  Debugger::Log(std::string("MatchGPGS101.OnRealTimeMessageReceived cmd(") + (data.empty() ? "-" : std::to_string(data[0])) +
                ") reliable(" + Bool(isReliable) + ") sender(" + senderId + ") length(" + std::to_string(data.size()) + ")");
  // The empty test is needed because opponentId_ is itself empty while no opponent is known, and
  // an empty sender would otherwise match it.
  if (senderId.empty() || senderId != opponentId_) {
    Debugger::Error("Match101.OnReceive dropped a packet not from the opponent: " + senderId);
    return;
  }
  const auto cmd = data.empty() ? std::nullopt : PacketOf(data[0]);
  if (!cmd) {
    Debugger::Assert(false, "Match101.OnReceive Unknown command : " + (data.empty() ? std::string("none") : std::to_string(data[0])));
    return;
  }
  // The first byte was the command and the rest is JSON text. Parsing runs with exceptions off, so
  // bad text, or none after the command byte, yields a discarded value.
  Json msg = Json::parse(data.begin() + 1, data.end(), nullptr, false);
  if (msg.is_discarded()) {
    Debugger::Error(std::string("Match101.OnReceive ") + MultiPlayer::ToString(*cmd) + " payload is not JSON");
    return;
  }
  OnReceive(*cmd, msg);
}

void MatchGPGS101::CloseImpl(bool) {
  Debugger::Log("MatchGPGS101.CloseImpl called");
  sdk::games::RealTimeClient::Current().LeaveRoom();
}

void MatchGPGS101::SendInternalImpl(PACKET cmd, const Json& msg) {
  const std::string text = msg.dump();
  sdk::games::Bytes bytes;
  bytes.reserve(text.size() + 1);
  // Packet layout: one command byte, then the JSON text. A REMATCH vote of 1 takes two bytes, the
  // command and the character 1.
  bytes.push_back(static_cast<uint8_t>(cmd));
  bytes.insert(bytes.end(), text.begin(), text.end());
  sdk::games::RealTimeClient::Current().SendMessageToAll(true, bytes);
}

// --- MatchEditor101 ---

void MatchEditor101::Later(std::function<void()> work) {
  std::weak_ptr<bool> alive = alive_;
  const int generation = generation_;
  TaskManager::DoSecondsAfter(
      [this, alive, generation, work] {
        // The alive check comes first because generation_ may not be read once the object is gone.
        // Work queued in generation 3 is skipped after CloseImpl has moved the counter to 4.
        if (alive.expired() || generation != generation_) return;
        work();
      },
      1.0f);
}

void MatchEditor101::OpenImpl(int, std::function<void(bool)>) {
  engine::Log::Info("MatchEditor101.OpenImpl");
  Match::Me() = Match::User{};
  Match::Opponent() = Match::User{};
  // With no second device, the local player must be master, so that Fin() ends the match directly.
  Match::isMaster() = true;
  Later([this] { OnOpenInternal(true); });
}

void MatchEditor101::CloseImpl(bool) {
  engine::Log::Info("MatchEditor101.CloseImpl");
  ++generation_;
}

// Plays the opponent by returning each packet to its sender: a READY makes the other side ready,
// and a rematch vote comes back as the same vote.
void MatchEditor101::SendInternalImpl(PACKET cmd, const Json& msg) {
  engine::Log::Info(std::string("MatchEditor101.SendInternalImpl : ") + MultiPlayer::ToString(cmd));
  Later([this, cmd, msg] {
    if (cmd == PACKET::READY && msg.is_object() && msg.contains("userData")) {
      if (Match::Me()) Match::Me()->userData = msg["userData"];
      if (Match::Opponent()) Match::Opponent()->userData = msg["userData"];
    }
    // FIN is not echoed, because Fin() has already finished the match locally and a second
    // FinishLocally would fail its PLAY assertion.
    if (cmd != PACKET::FIN) OnReceive(cmd, msg);
  });
}

// --- InitializeGooglePlayGames ---

void InitializeGooglePlayGames::BeforeSceneLoad() {
  // Registers a handler only; the profile's log flag is read when the event fires, not here.
  Ombrix::Profile::OnCompleteSetUserLv().Add({nullptr, "InitializeGooglePlayGames"},
                                             [] { SetDebugLogEnabled(Ombrix::Profile::IsLogLocal()); });
}

void InitializeGooglePlayGames::SetDebugLogEnabled(bool) {}

}  // namespace Ombrix::MultiPlayer
