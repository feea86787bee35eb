#pragma once
// CNetLoadScreen: what every machine shows after a network battle's start message until the
// other players' spell lists have arrived; then it loads the battle and hands over to it.
// While it waits it keeps the host's and the client's receive loops running. A player who
// leaves the session meanwhile is no longer waited for; lists that have not come a minute
// after the others' spell boxes closed never will (the screen says the others are lost and
// leaves), and Escape gives the battle up. A machine left alone before the battle, one of the
// others lost on the way (its link fell silent: its machine stopped, its cable pulled), plays
// no battle against armies nobody leads: it says the others are lost and leaves, as a battle
// does when its last other machine is lost. (Left alone by players who gave the battle up, it
// plays on.) A machine given the host role here hosts the battle once it begins; one that has
// not begun within a host's patience with a machine not begun leaves the session, dropped, and
// the role goes on to another. When the battle is popped, the next update pops this screen too.
//
// The battle it loads is the start message's (g_pendingNetBattle, with g_gameSettings and
// g_playerSlots as the set-up screen took them from it).

#include <cstdint>

#include "frontend/FrontEndBattle.h"
#include "graphics/Surface.h"
#include "net/NetMessages.h"
#include "ui/Screen.h"

struct WizardSpells;

class CNetLoadScreen : public CScreen {
 public:
  CNetLoadScreen();
  ~CNetLoadScreen() override;

  void Enter() override;
  void Exit() override;
  void Suspend() override;
  void Resume() override;
  void Update() override;
  int OnMessage(platform::WindowHandle, unsigned message, uintptr_t wParam, intptr_t lParam) override;

  void StartLoad();
  // A player's spell list was accepted: its spells join that player's wizard.
  void SpellListArrived(const WizardSpells& spells);
  // The lists still awaited from players who are in the session (and not sent away by this
  // machine as their host).
  int CountAwaited() const;
  // No other player of the battle is in the session, and one was lost (not gone on purpose).
  bool LeftAlone() const;

  int popOnUpdate = 0;
  int battleLoaded = 0;
  int awaitedSpellLists = 0;
  uint32_t arrivedFrom = 0;  // client indices whose list has come

 private:
  class Restorer;
  void LoadPicture();
  void FreeSurface();
  // The others are lost: said, and the battle given up.
  void LeaveLost();

  CSurface background_;
  Restorer* restorer_ = nullptr;
  uint32_t waitingSince_ = 0;
  bool hostingTold_ = false;  // the error output was told that this machine hosts from here
  size_t droppedTold_ = 0;    // ... and of the players it dropped as never beginning
};

// The battle the last start message described, and its offer of magic items.
extern BattleSetupRecord g_pendingNetBattle;
extern uint8_t g_netOffer[kMaxWizardSpells];

extern CNetLoadScreen* g_netLoadScreen;

// The set-up events of the receive loops as the front end hears them: those of the screen
// attached to the transport (NetTransport.h), and the spell lists for the load screen.
void InstallNetSetupEvents();
void RemoveNetSetupEvents();
