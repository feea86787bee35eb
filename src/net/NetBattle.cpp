/*
 * Starts and ends battles on the frame protocol, in single player over a loopback network and in
 * network play over the session the set-up screens made. Whether g_singlePlayerNetwork holds a
 * network is the test each function here uses to tell single player from network play.
 * StartSinglePlayerNet builds the session, its host player and its client player in that order,
 * then hands over to StartNetworkBattle, which both roads share.
 */
#include "net/NetBattle.h"

#include <algorithm>
#include <memory>

#include "core/ErrorBox.h"
#include "core/Options.h"
#include "core/Random.h"
#include "core/RecordLog.h"
#include "net/NetHooks.h"
#include "net/NetMachine.h"
#include "platform/Clock.h"
#include "platform/LoopbackNetwork.h"

namespace {

std::unique_ptr<platform::LoopbackNetwork> g_singlePlayerNetwork;

// Shows the box, undoes the half-made session and returns false, so that a caller can return its
// result directly.
bool Refuse(const char* text) {
  ShowGeneralError(text);
  EndNetBattle();
  return false;
}

}  // namespace

bool StartSinglePlayerNet(const char* playerName) {
  // Drops any loopback session left from an earlier battle before a new one is attached.
  EndNetBattle();
  g_singlePlayerNetwork = std::make_unique<platform::LoopbackNetwork>();
  g_netSession.Attach(g_singlePlayerNetwork->Connect(), true);
  g_netSession.messageDelay = 0;
  g_netSession.sessionName = "single player";
  g_netMachine.Reset();
  if (!g_netSession.CreateGame() || !g_netSession.CreateHostPlayer() || !g_netClient.CreatePlayer(playerName))
    return Refuse("network client could not create message");
  g_netHost.RefreshClients();
  // The only client's commands are the local army's.
  g_netHost.armies[0] = g_netCommandSink->LocalArmy();
  g_netMachine.ApplyStartMarks();
  // Refuse runs only when StartNetworkBattle returns false.
  return StartNetworkBattle() || Refuse("network client could not create message");
}

bool StartNetworkBattle() {
  if (!g_netClient.BeginFrameMessage()) return false;
  // Only a host of a real network closes the session to newcomers and lets the host role migrate;
  // the loopback session is left as it is.
  if (g_netSession.isHost && !g_singlePlayerNetwork)
    g_netSession.SetSessionFlags(platform::kSessionNewPlayersDisabled | platform::kSessionMigrateHost |
                                 platform::kSessionJoinDisabled | platform::kSessionKeepAlive);
  g_netClient.SendFrame(0);
  g_netSession.phase = kNetPhaseBattle;
  g_netHost.BeginBattle();
  return g_netHost.WaitForFrame(0, true);
}

void EndNetBattle() {
  if (g_singlePlayerNetwork) {
    g_netSession.Release();
    g_netSession.phase = kNetPhaseNone;
    g_singlePlayerNetwork.reset();
  } else if (g_netSession.phase == kNetPhaseBattle) {
    g_netSession.phase = kNetPhaseSetup;
  }
}

void ServeTheOthersToTheEnd(int framesRun) {
  g_netClient.MarkBattleOver();
  if (g_singlePlayerNetwork || g_netSession.phase != kNetPhaseBattle || !g_netSession.isHost) return;
  const uint32_t start = platform::TickCount();
  // A negative g_netKeepAlive counts as 0, so the wait ends at once; a keep-alive of 5000 allows
  // up to 10000 ticks. Serve returning false ends the wait before that.
  const uint32_t patience = 2u * static_cast<uint32_t>(std::max(g_netKeepAlive, 0));
  WaitInSteps([&] {
    if (!g_netMachine.Serve(framesRun)) return NetWait::kDone;
    return platform::TickCount() - start < patience ? NetWait::kPending : NetWait::kDone;
  });
}

void ServeTheOthersAfterTheEnd(int framesRun) {
  if (g_singlePlayerNetwork || g_netSession.phase != kNetPhaseBattle) return;
  g_netMachine.Serve(framesRun);
}

bool IsSinglePlayerNet() { return g_singlePlayerNetwork != nullptr; }

bool NetworkPlayUnderWay() {
  return !g_singlePlayerNetwork && g_netSession.IsOpen() && g_netSession.phase >= kNetPhaseSetup;
}

bool NetBattleValidates() {
  if (!g_singlePlayerNetwork) return true;
  CRecordLog* log = g_netBattleHooks->RecordLog();
  return log && log->isOpen;
}

CommandMessage MakeFrameValidation(int activeCreatures, int activeEffects) {
  return MakeValidateMessage(g_battleRandom.indexA ^ g_battleRandom.indexB, activeCreatures, activeEffects);
}
