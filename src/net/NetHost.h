#pragma once
// CNetHost: the host of a lock-step battle. It collects each client's frame message for a
// frame, joins them (client slot order 0-3) into one host frame message once every active
// client's has arrived, and sends that to all players. It asks clients to resend what is
// missing, answers their resend requests from its own queue, passes the set-up requests on,
// and sends the start message. When the host machine leaves during a battle, another machine's
// client makes its own host take over (TakeOverFromClient). Each client frame it joins names
// its sender's army, and a client that holds the battle back with frames that keep failing the
// check, or with none for too long, is dropped: the others play on.

#include <cstdint>
#include <string>
#include <vector>

#include "net/NetMessageQueue.h"
#include "net/NetMessages.h"
#include "net/NetSession.h"

class CNetClient;

class CNetHost : public INetReceiver {
 public:
  explicit CNetHost(CNetSession& session);
  CNetHost(const CNetHost&) = delete;
  CNetHost& operator=(const CNetHost&) = delete;

  // The client of the same machine (run while the host waits).
  void SetLocalClient(CNetClient* client) { localClient_ = client; }

  // (Re)creates the five queues for the session's delay, empties the slots, zeroes the marks.
  void Reset();
  // (Re)creates the five queues, empty, for the session's delay.
  void CreateQueues();
  // Sets the four client marks and the host frame mark.
  void SetNextFrame(int frame);
  // The battle begins: every client's time to its first frame counts from now.
  void MarkBattleStart();
  // The battle begins on this machine (MarkBattleStart): unless the start message has closed
  // the seats already, the battle's players are those here now (by the start message's names,
  // when it named them), and a player of such a name not heard of yet.
  void BeginBattle();
  // From now on only these players are seated, and a player of one of the late names (once
  // each); a player who comes later, under any name, never holds the battle back.
  void CloseSeats(const std::vector<platform::NetPlayerId>& players, const std::vector<std::string>& lateNames);
  // Re-reads the players: the server player, and the others into the client slots (slots
  // keep their players; new ones fill the empty slots in order). Once the seats are closed, a
  // player not of the battle is sent away (SendAway). Answers 1.
  int RefreshClients();
  // Orders the client slots by a list of player names (the seated places): the players of those
  // names are the battle's, and no other is seated from now on (a player that no name stands
  // for has no army in the battle).
  void SetClients(const std::vector<std::string>& names);
  // Sends the start message (1633 bytes) to each client, with the client count and each
  // recipient's index written into it, and closes the seats to the clients it went to. Answers 1.
  int SendInitialise(uint8_t* message);
  // Joins and sends the host frame message of the frame when every active client's message
  // for it is there; false (nothing changed) when one is missing.
  bool SendFrame(int frame);
  // Guaranteed set-up messages.
  bool SendToAll(const uint8_t* message, size_t size);
  bool SendTo(const uint8_t* message, size_t size, platform::NetPlayerId to);
  void ResendFrame(platform::NetPlayerId requester, int frame);
  void RequestResend(platform::NetPlayerId client, int frame);

  // The receive loop: every message waiting for the server player.
  void Receive();
  // One message from a peer, and one system message.
  void HandleMessage(platform::NetPlayerId from, const uint8_t* data, size_t size) override;
  void HandleSystemMessage(const platform::NetSystemMessage& message) override;

  // Waits until the host frame message of the frame has gone out; false only when the
  // application is quitting. Repeats WaitStep, pumping window messages and sleeping briefly.
  bool WaitForFrame(int frame, bool runLocalClient);
  // The wait as non-blocking steps, for battles driven a step at a time: BeginWait, then
  // WaitStep until it is done.
  void BeginWait(int frame);
  NetWait WaitStep(bool runLocalClient);
  // Receives, and asks lagging clients to resend when half a second has passed since the last
  // request (while this machine's own client waits for a frame).
  void Service(int frame);

  // Host migration: the local client's sent frames (from its slot's mark on) and the host
  // frames it has run become this host's, then the frames that are complete go out. The host
  // frames the departed host sent this machine that it has not run yet go out first, as they
  // came: every machine runs a frame that host sent as it sent it.
  void TakeOverFromClient();
  // While taking over (until the frames the departed host may have sent, those up to this
  // machine's last message to it, have gone out): a survivor that holds a frame the departed
  // host sent it and this machine never had answers the request for its own message of such a
  // frame with that host frame; it goes out as it came, never rebuilt without the departed
  // machine's commands. Each client frame in it is checked as a guest's own would be: it names
  // an army, one a frame; only the departed host's is marked as the host's, and carries no clock
  // the departed host could not have sent; another survivor's is the one that survivor sent
  // (this machine holds it, or that survivor offered the same). A host that could name no army
  // checks what it can: unnamed parts only, no more than the players, its own message as it
  // sent it. A frame that fails is refused, counting against its sender; one whose parts are not
  // yet vouched for waits for the survivors' own answers. One that comes after its frame went
  // out costs nothing; one for the frame awaited from its sender after the take-over is
  // unusable, as a malformed frame is.
  void AdoptRunFrame(platform::NetPlayerId from, const uint8_t* data, size_t size);

  // Sends the host frames that are complete, from nextHostFrame on (while taking over, the
  // departed host's frames this machine holds as they came).
  void SendReadyFrames();
  // The armies of the client slots from the players' names in client order (the start
  // message's): a new host's, after migration.
  void SetArmiesByName(const std::string (&names)[kMaxClients]);
  // The host stops waiting for the client of the slot: its frames are no longer joined, it is
  // told to leave (the leave order), and the battle's message scroll says why. Its player is
  // never seated again.
  void DropClient(int slot, const char* reason, LeaveReason leaveReason = LeaveReason::kUnsaid);
  // The player is never seated: it leaves its slot, if it has one (its frames are no longer
  // joined), and is told to leave (the leave order, with the reason when one is given). False
  // when it was sent away already.
  bool SendAway(platform::NetPlayerId player, LeaveReason reason = LeaveReason::kUnsaid);
  // The slot of a player, or -1.
  int SlotOf(platform::NetPlayerId player) const;
  // The host told the player to leave (SendAway, DropClient): it has no part in the battle.
  bool HasSentAway(platform::NetPlayerId player) const { return Excluded(player); }
  // A frame message, or a request for one, came from the player: it has begun the battle (it had
  // the start message and every spell list).
  bool HeardInTheBattle(platform::NetPlayerId player) const;
  // The frame waited for lacks a client that has sent no frame of this battle yet: one still
  // loading it, or one that never begins.
  bool AwaitsAClientNotBegun();

  uint32_t lastResendTime = 0;
  CNetSession& session;
  platform::NetPlayerId hostPlayer = 0;
  platform::NetPlayerId clients[kMaxClients] = {};
  int clientCount = 0;
  platform::NetPlayerId enumList[kMaxClients] = {};
  int enumCount = 0;
  CNetMessageQueue clientQueues[kMaxClients];
  CNetMessageQueue frameQueue;
  int nextFrame[kMaxClients] = {};
  int nextHostFrame = 0;
  // The army of each client slot's player (-1: none known; set by SendInitialise): the host
  // writes it into the client frames it joins. A single player's is its own army.
  int armies[kMaxClients] = {-1, -1, -1, -1};

 private:
  bool IsNetworked() const { return session.IsOpen(); }
  // A host frame message, not guaranteed, to each player of a client slot.
  void SendToSeated(const uint8_t* frame, size_t size);
  void RequestLaggingResends(int frame);
  void HandleClientFrame(int slot, platform::NetPlayerId from, const uint8_t* data, size_t size);
  void HandleSetupRequest(platform::NetPlayerId from, int32_t type, const uint8_t* data, size_t size);
  // A frame message of a seated client that cannot be used (cut short, malformed).
  void RefuseClientFrame(int slot, platform::NetPlayerId from, const uint8_t* data, size_t size);
  // Drops the clients that have held the frame back without a usable frame for too long.
  void DropSilentClients(int frame);
  // The slot's message of the frame, or of one before it, is missing (its later ones may be there).
  bool HoldsBack(int slot, int frame);
  // A frame of the slot's before the one given is missing (a gap its later frames left).
  bool MissesBefore(int slot, int frame);
  bool Excluded(platform::NetPlayerId player) const;
  // A player may be seated: the seats are open, or it is one of the battle's.
  bool TakesPart(const platform::NetPlayerInfo& player);
  // A frame message (checked or not) for the frame the slot's next one, or a gap, is awaited.
  bool ClaimsAwaitedFrame(int slot, const uint8_t* data, size_t size);
  // The checks of a survivor's run frame (AdoptRunFrame): its parts could have come from the
  // machines they name; and each other survivor's part is vouched for.
  bool SoundRunFrame(int slot, const uint8_t* data) const;
  bool SoundUnnamedRunFrame(const uint8_t* data) const;
  // The counters of a part: one a frame at most (counted on in `counters`), each one the
  // departed host could have sent.
  bool SoundCounters(const uint8_t* part, int& counters) const;
  bool CouldHaveSentCounter(int32_t value) const;
  bool VouchedRunFrame(int slot, const uint8_t* data);
  bool VouchedPart(int owner, const uint8_t* part);
  int SlotOfArmy(int army) const;
  bool NamesArmies() const;
  // Adopts the first run frame offered whose parts are all vouched for.
  void AdoptVouchedOffer();
  void SendRunFrame(platform::NetPlayerId from, const uint8_t* data, size_t size);
  // The local client holds the departed host's frame of nextHostFrame: it goes out.
  bool SendHeldRunFrame();
  // Frames the departed host may have sent are still to go out (TakeOverFromClient).
  bool TakingOver() const { return nextHostFrame <= takeOverUntil_; }

  CNetClient* localClient_ = nullptr;
  int refusals_[kMaxClients] = {};  // malformed frames in a row, per slot
  // Since when each slot holds the battle back: its last frame, the start, or the last look
  // that found it holding nothing back.
  uint32_t heardAt_[kMaxClients] = {};
  bool heardAny_[kMaxClients] = {};              // a frame of the slot's came in this battle
  std::vector<platform::NetPlayerId> excluded_;  // players the host dropped
  std::vector<platform::NetPlayerId> inBattle_;  // players heard from in the battle
  bool seatsClosed_ = false;                     // the battle's players are known (CloseSeats)
  std::vector<platform::NetPlayerId> battlePlayers_;
  std::vector<std::string> lateNames_;
  int waitFrame_ = 0;
  int takeOverUntil_ = -1;  // the last frame a departed host may have sent
  uint32_t takeOverAt_ = 0;
  // The run frames each survivor offered for nextHostFrame (offersFrame_), a few at most.
  std::vector<std::vector<uint8_t>> offers_[kMaxClients];
  platform::NetPlayerId offeredBy_[kMaxClients] = {};
  int offersFrame_ = -1;
  // A client's frame fits in far less, but a survivor's run host frame comes here too.
  uint8_t receiveBuffer_[kHostFrameBytes] = {};
};
