#pragma once
// CNetClient: every machine's side of a lock-step battle, the host's included. It gathers the
// local player's commands of a frame into a client frame message stamped with the frame in
// which they run (the current frame plus the message delay), sends it to the host, then waits
// for the host frame message of the current frame and runs it: the same commands in the same
// frame on every machine. Each frame carries a validation record that every machine compares
// with its own when the frame runs; when they differ the battle ends. It also carries the
// set-up messages and chat before the battle, and makes its machine the host when the host
// leaves during the battle, or after its start message while this machine still loads it. A
// machine cut off from every other (their links fell silent, or a frame awaited far too long)
// never hosts a battle of its own: its battle ends with "lost the connection to the other
// players"; one the host drops ends with the reason.
//
// The battle's calls, each frame with its counter at n (single player and network alike):
//   if (!client.RunFrame(n, true)) abandon the frame (Failed() tells when the battle must end);
//   n + 1; client.AddValidateMessage(MakeValidateMessage(...), n + 1)   (see NetBattle.h);
//   client.SendFrame(n + 1);
//   the frame's work; each local input that changes the battle: client.AddMessage(command);
//   if (!host.WaitForFrame(n + 1, true)) abandon the frame.

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "map/MapCommands.h"
#include "net/NetHost.h"
#include "net/NetMessageQueue.h"
#include "net/NetMessages.h"
#include "net/NetSession.h"

// The validation records this machine sent, by the frame in which they run.
class CNetFrameCheckRing {
 public:
  struct Entry {
    int frame = -1;
    uint8_t record[kValidateBytes] = {};
  };
  // Room for n records; a full ring drops its oldest before a push.
  void Create(int entries);
  void Push(int frame, const uint8_t* record);
  const Entry* Find(int frame) const;

 private:
  std::unique_ptr<Entry[]> entries_;
  int size_ = 0;
  int next_ = 0;
};

// The players of a battle whose spell lists are awaited: of the names by client index (empty:
// no player), those but the own index whose bit in `arrived` is clear, still in the session,
// and not sent away by the machine's host.
std::vector<platform::NetPlayerId> AwaitedPlayers(CNetSession& session, const CNetHost* host,
                                                  const std::string (&names)[kMaxClients], int own, uint32_t arrived);

class CNetClient : public INetReceiver {
 public:
  explicit CNetClient(CNetSession& session);
  CNetClient(const CNetClient&) = delete;
  CNetClient& operator=(const CNetClient&) = delete;

  // The host of the same machine (serviced while this client waits, and made host on migration).
  void SetHost(CNetHost* host) { host_ = host; }

  // (Re)creates the queues and the check ring for the session's delay; the player, the frame
  // counters, the initialised flag, the commands waiting and the failure are cleared.
  void Reset();
  // (Re)creates the queues and the check ring, empty, for the session's delay.
  void CreateQueues();
  // A guest takes the delay the host's start message carries (-1: none carried, its own stays),
  // its queues and its host's made anew for it.
  void TakeMessageDelay(int delay);
  bool CreatePlayer(const char* name);
  // The local player's short name ("" when it cannot be read).
  std::string GetPlayerName();

  // Begins a new outgoing frame message; false when the out queue is full.
  bool BeginFrameMessage();
  // A command for the next frame sent. One that would not fit (the frame keeps room for its
  // validation record and a clock message) waits for the following frame, in order.
  void AddMessage(const uint8_t* message, int length);
  void AddMessage(const CommandMessage& message) { AddMessage(message.bytes, message.length); }
  // The battle clock's counter, from any thread: the next SendFrame appends MSG_COUNTER.
  void PostCounter(int counter);
  // Keeps the validation record for the frame it will run in (frame + delay), then adds it.
  void AddValidateMessage(const CommandMessage& validation, int frame);
  // Stamps the frame message for frame + delay, sends it to the host, begins the next one.
  void SendFrame(int frame);

  // Runs the host frame message of the frame, waiting for it (resend requests every half
  // second, window messages pumped) or, without waiting, one pass. While the battle's record
  // is played back, the recorded frame runs instead; without any session the frame passes
  // with nothing run. False when the battle failed or the application is quitting, and when
  // the frame has not come within a slice of a tenth of a second: the battle then goes back
  // to the main loop (its screens and keys stay alive) and asks again in its next update.
  // A frame awaited longer than the stall limit ends the battle: the other players are lost.
  bool RunFrame(int frame, bool wait);
  // The same as non-blocking steps: BeginRun, then RunStep until it is not pending. Beginning
  // the frame already awaited goes on with its wait.
  void BeginRun(int frame);
  NetWait RunStep(bool wait);
  // Waits for the start message (network only).
  bool WaitForStart();

  // The receive loop, and the handling of one message or system message.
  void Receive();
  void HandleMessage(platform::NetPlayerId from, const uint8_t* data, size_t size) override;
  void HandleSystemMessage(const platform::NetSystemMessage& message) override;
  void ResendFrame(int frame);

  bool SendToHost(const uint8_t* message, size_t size);
  bool SendToAll(const uint8_t* message, size_t size);
  // The own spell list to every player of the battle (PlayersOfTheBattle), and again to each
  // such player who joins the session later while the battle loads: a machine that joined just
  // before the start may not have been heard of here yet, and would wait for the list for ever.
  bool SendSpellList(const uint8_t* message, size_t size);
  bool SendChatToAll(const char* text);
  // To the player of that name; true without sending when there is none.
  bool SendChat(const char* text, const char* playerName);

  // Runs a frame message (host or client) after checking it whole: its validation records,
  // commands and nested client frames, in order; the outermost one goes to the playback
  // record when it carries a command. A frame that fails the check is not run. False when the
  // machines disagree: the battle has been told to end.
  bool RunBattleMessage(const uint8_t* message, size_t size);
  // The battle could not go on (the machines disagree, or the playback record broke).
  bool Failed() const { return failed_; }
  // This machine hosts the battle, and the frame it waits for waits on a machine that has not
  // begun the battle yet.
  bool AwaitsAMachineNotBegun() const { return session.isHost && host_ && host_->AwaitsAClientNotBegun(); }
  // This machine's battle has ended: a player lost from here on (one that quit after its own
  // end, its goodbye lost on the way) ends nothing and is no word to this player.
  void MarkBattleOver() { battleOver_ = true; }
  // The player that went last since the start message came (or in the battle) went because its
  // link fell silent: no goodbye has come since from another that left.
  bool LastWentSilent() const { return lastWentSilent_; }
  // The host dropped this machine from the battle after its start message, before it began
  // (its load screen still waited): it plays no part in that battle.
  bool DroppedBeforeTheBattle() const { return droppedEarly_; }
  // This machine took the host role before its battle began (the start message here, its
  // spell box or load screen still showing): it serves as the host once it begins.
  bool HostsBeforeTheBattle() const {
    return hostedBeforeTheBattle_ && session.isHost && session.phase != kNetPhaseBattle;
  }
  // Such a host that has not begun its battle within the patience a host has with a machine
  // that has not begun (counted from the role's taking, or from loadBegunAt when later): when
  // the spell lists it awaits are of players that have not begun either, it drops them once
  // their spell boxes have closed and that patience has passed again (they never begin: the
  // start message never reached them, or their lists never went), and begins without them.
  // Otherwise the lack is here: it leaves the session, dropped from the battle as that host
  // would drop it, and the role goes on to another machine. With no list awaited any more (the
  // players awaited have left the session) nothing holds a loaded machine back: it begins, and
  // only one whose own load has not ended (loaded false) has the lack. True when it left
  // (DroppedBeforeTheBattle tells so from then on).
  bool GiveUpHostingUnbegun(uint32_t loadBegunAt, bool loaded = true);
  // The players of the battle whose spell lists this machine awaits before it loads the battle:
  // named by the start message (this machine's own aside), their lists not come, still in the
  // session, and not sent away by this machine as their host.
  int AwaitedSpellLists() { return static_cast<int>(PlayersAwaited().size()); }
  // The names of the players this machine, hosting before its battle began, dropped as never
  // beginning (GiveUpHostingUnbegun), in order.
  const std::vector<std::string>& DroppedUnbegun() const { return droppedUnbegun_; }
  // The host told this player to leave before its start message came (it has no part in the
  // battle, if one begins).
  bool SentAwayBeforeTheStart() const { return sentAway_; }
  // This machine's client index in the battle, as the start message gave it (-1 before).
  int OwnIndex() const { return ownIndex_; }
  // Why the host told this player to leave before the start message (unsaid when it did not
  // say, or did not tell it to leave).
  LeaveReason SentAwayBecause() const { return sentAwayBecause_; }

  // Host migration: the host frames this client ran last (delay + 2) into a host's queue.
  void CopyRunFramesTo(CNetMessageQueue& queue);
  // A host frame of the frame that a host which has since left sent this machine, run here or
  // still waiting to run; null when there is none.
  const CNetMessageQueue::Entry* DepartedHostFrame(int frame);
  // The last frame of this machine's own frame messages sent (-1: none yet).
  int LastFrameSent();
  // The players of the battle here now: those the start message named (the first player of
  // each name), or every player when it named none; `unseen` gets the names of none here.
  std::vector<platform::NetPlayerId> PlayersOfTheBattle(std::vector<std::string>& unseen);
  // The player is one of PlayersOfTheBattle.
  bool OfTheBattle(platform::NetPlayerId player);

  uint32_t lastResendTime = 0;
  CNetSession& session;
  platform::NetPlayerId ownPlayer = 0;
  CNetMessageQueue frameQueue;  // host frame messages awaited
  CNetMessageQueue outQueue;    // own frame messages, kept for resends and migration
  int wantedFrame = 0;
  CNetFrameCheckRing checkRing;
  int framesRun = 0;     // the next frame to run
  int framesQueued = 0;  // the next host frame message expected
  uint8_t initialised = 0;
  int validationsAgreed = 0;  // validation records found equal to this machine's
  int commandsRefused = 0;    // commands for another player's creatures, not run
  // One bit per army whose player's own frames have run in this battle: the players who took
  // part, the same on every machine (a player who left before the battle began has none).
  uint32_t armiesRun = 0;
  // When a frame last set the battle clock here (or the battle began): a host's clock can have
  // counted no more seconds since than have passed.
  uint32_t clockSetAt = 0;

 private:
  bool IsNetworked() const { return session.IsOpen(); }
  bool PlayingBack();
  NetWait PlaybackStep();
  // Runs the awaited frame when it is there; answers whether it has been run.
  bool TryRunWanted();
  NetWait RunStepOnce(bool wait);
  void RequestResendFromHost(int frame);
  bool SendSetup(platform::NetPlayerId to, const uint8_t* message, size_t size);
  void HandleHostFrame(const uint8_t* data, size_t size);
  void HandleSetupMessage(int32_t type, const uint8_t* data, size_t size);
  void HandleSpellList(platform::NetPlayerId from, const uint8_t* data, size_t size);
  void HandleSpellListOf(const std::string& sender, const uint8_t* data, size_t size);
  std::vector<platform::NetPlayerId> PlayersAwaited();
  // Takes the host role, in the battle or before it (MayHostBeforeTheBattle).
  void BecomeHost();
  // The start message is here, the battle not begun, and this machine is still of it.
  bool MayHostBeforeTheBattle() const;
  // The host left the battle: the frames held from it are marked as its.
  void NoteHostDeparted();
  // In the battle, no other player is left in the session.
  bool AloneInBattle();
  // The battle ends with the words that the other players are lost.
  void EndLost();
  // How long a frame may be awaited before the others count as lost.
  uint32_t StallLimitMs() const;
  // Moves waiting commands into the newest out entry, as many as fit.
  void FlushPending();
  int RoomForCommands() const;
  void Fail(const char* text, const char* caption);
  // A frame message's commands; a nested one's are its player's, and a host frame that marks
  // the host's own frame (hostMarked) lets no other set the battle clock.
  bool RunChecked(const uint8_t* message, bool nested, bool hostMarked);
  bool CheckValidation(const uint8_t* record, int frame);
  // A record against another: the battle ends (for this machine) when they differ.
  bool CheckAgainst(const uint8_t* record, const uint8_t* reference);
  // The validation records of a host frame that marks the host's own, weighed together.
  bool CheckSentRecords(const uint8_t* hostFrame);
  // A player whose record alone differs: the host drops it.
  void DropOutOfStep(int army);
  // The caption of the box that stops a battle whose validation record disagrees.
  const char* DivergenceCaption();
  void RunCommand(const uint8_t* command);

  static constexpr int kPendingBytes = 4 * kClientFrameBytes;
  static constexpr int kNoCounter = -0x7fffffff;
  CNetHost* host_ = nullptr;
  CNetMessageQueue runFrames_;  // the host frames run last, for a new host to resend
  uint8_t pending_[kPendingBytes] = {};
  int pendingUsed_ = 0;
  std::atomic<int> postedCounter_{kNoCounter};
  uint32_t spellListsFrom_ = 0;           // players whose spell list arrived
  std::string clientNames_[kMaxClients];  // the players by client index, from the start message
  int ownIndex_ = -1;                     // this machine's client index, from the start message
  uint32_t startCameAt_ = 0;              // when the start message came
  uint32_t selectionMs_ = 0;              // how long the spell boxes it opens may stay
  std::vector<std::string> droppedUnbegun_;
  struct EarlyList {
    std::string sender;
    std::vector<uint8_t> bytes;
  };
  std::vector<EarlyList> earlyLists_;  // lists that came before the start message
  std::vector<uint8_t> ownSpellList_;  // as sent, for players who join after it went out
  bool failed_ = false;
  bool waiting_ = false;         // a frame is awaited (RunFrame returned before it came)
  uint32_t waitingSince_ = 0;    // when its wait began, or a new host frame last came
  bool lastWentSilent_ = false;  // the player that went last went because its link fell silent
  bool droppedEarly_ = false;    // told to leave between the start message and the battle
  bool sentAway_ = false;        // told to leave before the start message: none is taken
  // The reason the host gave it.
  LeaveReason sentAwayBecause_ = LeaveReason::kUnsaid;
  bool battleOver_ = false;     // this machine's battle ended (MarkBattleOver)
  bool heardFromHost_ = false;  // a host frame has come since the battle began
  // The frames up to this one held here when their host left the battle came from that host
  // (-1: no host left): a new host that asks for one never had it.
  int departedHostUpTo_ = -1;
  bool hostGone_ = false;               // the host has left and no new one is known yet
  bool hostedBeforeTheBattle_ = false;  // took the host role before its battle began
  uint32_t hostSince_ = 0;              // ... at this time
  bool runningRecord_ = false;          // the frame message run comes from the playback record
  uint8_t receiveBuffer_[kHostFrameBytes] = {};
  uint8_t playbackBuffer_[kHostFrameBytes] = {};
};
