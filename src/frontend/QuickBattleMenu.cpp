/*
 * Runs the quick battle menu screen. After loading, each entry whose destination screen is missing
 * from the screen table is greyed out. A click on a live entry leaves to that screen, and Back
 * closes the menu. Enter switches the front end to the multiplayer realm and, when resumeBattle is
 * set and a battle exists, queues that battle to be pushed. Exit restores the campaign realm and
 * calls LoadStartWizard(-1).
 */
#include "frontend/QuickBattleMenu.h"

#include "battle/Battle.h"
#include "frontend/CurrentRealm.h"
#include "frontend/FrontEndWizards.h"
#include "frontend/ScreenTable.h"
#include "ui/Cursor.h"
#include "ui/TextButton.h"

CQuickBattleMenuScreen* g_quickBattleMenu = nullptr;

namespace {

// Any index other than the two multiplayer entries maps to the single-player set-up, kBack
// included, so callers must handle kBack before calling this.
FrontEndScreen QuickBattleDestination(int button) {
  switch (button) {
    case CQuickBattleMenuScreen::kHostMultiplayer:
      return FrontEndScreen::kSetMultiplayer;
    case CQuickBattleMenuScreen::kJoinMultiplayer:
      return FrontEndScreen::kJoinMultiplayer;
    default:
      return FrontEndScreen::kSinglePlayerBattle;
  }
}

}  // namespace

CQuickBattleMenuScreen::CQuickBattleMenuScreen()
    : CFrontEndMenu(kScreenQuickBattleMenu, "Interface\\QuickBattleMainMenu\\", "Screen (Quick Battle Main Menu).cfg",
                    MenuOfButtons(CQuickBattleMenuScreen::kButtonCount, 1)) {}

void CQuickBattleMenuScreen::AfterLoad() {
  for (int button = 0; button < kBack; ++button)
    if (!FindFrontEndScreen(QuickBattleDestination(button))) GreyOutButton(button);
}

void CQuickBattleMenuScreen::Enter() {
  if (loaded) return;
  closeRequested = 0;
  pendingPush = nullptr;
  Load();
  SetCurrentRealm(kMultiplayerRealm);
  // A resume request with no live battle is dropped.
  if (resumeBattle) {
    if (g_battle)
      pendingPush = g_battle;
    else
      resumeBattle = 0;
  }
}

void CQuickBattleMenuScreen::Suspend() {
  Unload();
  // The wizards of a loaded battle are that battle's own.
  if (resumeBattle)
    resumeBattle = 0;
  else
    FrontEndWizards().ClearTable();
}

void CQuickBattleMenuScreen::Resume() {
  if (loaded) return;
  SetCursorKind(kCursorNormal);
  Load();
  pendingPush = nullptr;
}

void CQuickBattleMenuScreen::Exit() {
  Unload();
  FrontEndWizards().LoadStartWizard(-1);
  SetCurrentRealm(kCampaignRealm);
}

void CQuickBattleMenuScreen::OnClick(int type, int index) {
  if (type != kWidgetTextButton || index < 0 || index >= kButtonCount) return;
  if (index == kBack) {
    LeaveClosing();
    return;
  }
  if (CScreen* next = FindFrontEndScreen(QuickBattleDestination(index))) LeaveTo(next);
}
