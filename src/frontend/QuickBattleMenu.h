#pragma once
// CQuickBattleMenuScreen: the quick battle menu. It leads to a multiplayer battle, a session
// over ENet (hosting or joining), and to the single-player battle set-up; entries whose
// screens are not in the screen table are greyed. While it is open the front end works in the
// multiplayer realm; every battle set up from here starts from an empty wizard table, and
// closing it puts the campaign's realm and the player's wizard back.

#include "frontend/FrontEndMenu.h"

class CQuickBattleMenuScreen : public CFrontEndMenu {
 public:
  enum Entry { kHostMultiplayer = 0, kJoinMultiplayer, kSinglePlayer, kBack, kButtonCount };

  CQuickBattleMenuScreen();

  void Enter() override;
  void Exit() override;
  void Suspend() override;
  void Resume() override;
  void OnClick(int type, int index) override;

  // Set by the main menu for a quick battle loaded from a saved game: the menu puts the battle
  // on as soon as it comes up, with the wizards the game brought, and the battle's results lead
  // back here.
  int resumeBattle = 0;

 protected:
  void AfterLoad() override;
};

extern CQuickBattleMenuScreen* g_quickBattleMenu;
