// The main menu: its version label, its entries (greyed while their screens do not exist),
// the road to the quick battle menu and back, and Quit.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "FrontEndTestSupport.h"
#include "battle/Battle.h"
#include "battle/ScriptActors.h"
#include "core/GameSettings.h"
#include "frontend/CurrentRealm.h"
#include "frontend/LoadSaveGame.h"
#include "frontend/MainMenu.h"
#include "frontend/QuickBattleMenu.h"
#include "frontend/ScreenTable.h"
#include "frontend/SpellBox.h"
#include "ui/TextButton.h"

using namespace frontend_test;
using forge::WidgetKind;

namespace {

class MainMenu : public FrontEnd {
 protected:
  const forge::ScreenLayout layout_ = forge::MainMenuLayout();
};

TEST(VersionLabel, ShowsTheFileVersionNumberInThousandths) {
  EXPECT_EQ(FileVersionNumber("1, 0, 0, 3"), 1003);
  EXPECT_EQ(VersionLabelText(FileVersionNumber("1, 0, 0, 3")), "Version 1.003");
  EXPECT_EQ(VersionLabelText(FileVersionNumber("0, 1, 9, 0")), "Version 0.190");
  EXPECT_EQ(VersionLabelText(FileVersionNumber("no digits")), "Version -0.001");
}

TEST_F(MainMenu, ItsLabelShowsTheProgramsVersionAndOnlyLiveEntriesTakeTheFocus) {
  Open(g_mainMenu);
  ASSERT_NE(g_mainMenu->Label(0), nullptr);
  EXPECT_EQ(g_mainMenu->Label(0)->text, VersionLabelText(GetProgramFileVersion()));
  // Every entry's screen exists.
  for (int button : {CMainMenuScreen::kNewCampaign, CMainMenuScreen::kLoadGame, CMainMenuScreen::kQuickBattle,
                     CMainMenuScreen::kOnlineLobby, CMainMenuScreen::kBattleOptions, CMainMenuScreen::kQuit})
    EXPECT_EQ(g_mainMenu->Button(button)->state, kStateNormal) << button;
  EXPECT_EQ(g_mainMenu->controls.Focused(), g_mainMenu->Button(CMainMenuScreen::kNewCampaign));
  EXPECT_EQ(g_mainMenu->Button(CMainMenuScreen::kNewCampaign)->highlight, 1);
  for (int next : {CMainMenuScreen::kLoadGame, CMainMenuScreen::kQuickBattle, CMainMenuScreen::kOnlineLobby,
                   CMainMenuScreen::kBattleOptions, CMainMenuScreen::kQuit}) {
    Key(platform::VK_DOWN);
    EXPECT_EQ(g_mainMenu->controls.Focused(), g_mainMenu->Button(next));
  }
  Key(platform::VK_DOWN);
  EXPECT_EQ(g_mainMenu->controls.Focused(), g_mainMenu->Button(CMainMenuScreen::kNewCampaign));
  Frames(1);
  SaveFrame("main_menu_focus.png");
}

TEST_F(MainMenu, GreyedEntriesDoNothing) {
  // Without its screen the lobby's entry is greyed.
  SetFrontEndScreen(FrontEndScreen::kLobbyLogin, nullptr);
  Open(g_mainMenu);
  EXPECT_EQ(g_mainMenu->Button(CMainMenuScreen::kOnlineLobby)->state, kStateGreyed);
  for (int number : {4}) {
    ClickWidget(layout_, WidgetKind::kTextButton, number);
    Frames(8);
    EXPECT_EQ(g_currentScreen, g_mainMenu) << number;
    EXPECT_EQ(g_mainMenu->fading, 0) << number;
    EXPECT_EQ(g_mainMenu->pendingPush, nullptr) << number;
  }
  EXPECT_EQ(g_gameMode, kGameModeNone);
  EXPECT_EQ(g_networkGame, 0);
  // Enter on a greyed entry (the focus put there by hand) does nothing either.
  g_mainMenu->controls.focusIndex = CMainMenuScreen::kOnlineLobby;
  Key(platform::VK_RETURN);
  Frames(8);
  EXPECT_EQ(g_currentScreen, g_mainMenu);
  EXPECT_EQ(g_networkGame, 0);
}

TEST_F(MainMenu, QuickBattleOpensItsMenuAndBackReturns) {
  Open(g_mainMenu);
  ClickWidget(layout_, WidgetKind::kTextButton, 3);
  EXPECT_EQ(g_mainMenu->fading, 1);
  EXPECT_EQ(FramesUntilChange(), g_quickBattleMenu);
  EXPECT_EQ(g_currentScreen->id, 27);
  EXPECT_EQ(g_mainMenu->loaded, 0);  // covered: unloaded
  ClickWidget(forge::QuickBattleMenuLayout(), WidgetKind::kTextButton, 4);
  EXPECT_EQ(FramesUntilChange(), g_mainMenu);
  EXPECT_EQ(g_mainMenu->loaded, 1);
  EXPECT_EQ(g_mainMenu->pendingPush, nullptr);
}

TEST_F(MainMenu, QuitPopsTheMenuAndTheScreenBelowResumes) {
  Open(g_mainMenu);
  ClickWidget(layout_, WidgetKind::kTextButton, 6);
  // The fade: one frame drawn, five dimmed, then the close.
  Frames(6);
  EXPECT_EQ(g_currentScreen, g_mainMenu);
  Frames(1);
  EXPECT_EQ(g_currentScreen, &bottom_);
  EXPECT_EQ(bottom_.resumed, 1);
  EXPECT_EQ(g_mainMenu->loaded, 0);
}

TEST_F(MainMenu, EscapeQuitsToo) {
  Open(g_mainMenu);
  Key(platform::VK_ESCAPE);
  EXPECT_EQ(FramesUntilChange(), &bottom_);
}

TEST_F(MainMenu, EntriesLeadToTheirScreensOnceTheyExistAndSetTheKindOfGame) {
  struct Case {
    int button;
    FrontEndScreen destination;
    int32_t gameMode, networkGame;
  };
  const Case cases[] = {
      {CMainMenuScreen::kLoadGame, FrontEndScreen::kLoadGame, kGameModeCampaign, 0},
      {CMainMenuScreen::kOnlineLobby, FrontEndScreen::kLobbyLogin, kGameModeLobby, 1},
      {CMainMenuScreen::kBattleOptions, FrontEndScreen::kBattleOptions, kGameModeNone, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    BottomScreen stand;  // the screen the entry leads to
    SetFrontEndScreen(c.destination, &stand);
    g_gameMode = kGameModeNone;
    g_networkGame = 0;
    Open(g_mainMenu);
    ClickWidget(layout_, WidgetKind::kTextButton, c.button + 1);
    EXPECT_EQ(FramesUntilChange(), &stand);
    EXPECT_EQ(g_gameMode, c.gameMode);
    EXPECT_EQ(g_networkGame, c.networkGame);
    while (g_screenCount > 0) PopScreen();
    SetFrontEndScreen(c.destination, nullptr);
  }
}

// What a campaign played before in the same run leaves behind: its enemy wizard dead, its
// flags and its completed region, the spell box's choices.
TEST_F(MainMenu, ANewCampaignLoadsThePlayersWizardInTheCampaignRealmAndKeepsNothingOfTheLastOne) {
  BottomScreen realmView;
  SetFrontEndScreen(FrontEndScreen::kRealmView, &realmView);
  RecordedWizards wizards;
  HookScope<IFrontEndWizards> scope(g_frontEndWizards, wizards);
  g_scriptActors.Clear();
  g_scriptActors.Register("Ysbail")->state = kActorDeadInCampaign;
  g_scriptActors.SetFlag(5, true);
  g_scriptActors.regionCompletion[1] = 1;
  ASSERT_NE(g_spellBox, nullptr);
  g_spellBox->choices.columns[0][0] = 5;
  Open(g_mainMenu);
  ClickWidget(layout_, WidgetKind::kTextButton, 1);
  EXPECT_EQ(FramesUntilChange(), &realmView);
  EXPECT_STREQ(g_realmName, "Moorland");
  EXPECT_STREQ(g_realmFile, "realms\\Moorland\\Moorland.cfg");
  EXPECT_EQ(g_gameMode, kGameModeCampaign);
  // The table emptied as at start-up, then the player's wizard from its start file.
  EXPECT_EQ(wizards.calls, (std::vector<std::string>{"clear", "start 0"}));
  EXPECT_EQ(g_scriptActors.FindByName("Ysbail"), nullptr);
  EXPECT_FALSE(g_scriptActors.FlagSet(5));
  EXPECT_FALSE(g_scriptActors.RegionSet(1));
  EXPECT_EQ(g_spellBox->choices, SpellBoxChoices{});
  while (g_screenCount > 0) PopScreen();
  SetFrontEndScreen(FrontEndScreen::kRealmView, nullptr);
}

TEST_F(MainMenu, ALoadedGameGoesOnToTheRealmViewWhenTheMenuIsCurrentAgain) {
  BottomScreen realmView, loadScreen;
  SetFrontEndScreen(FrontEndScreen::kRealmView, &realmView);
  Open(g_mainMenu);
  PushScreen(&loadScreen);
  g_mainMenu->resumeInRealmView = 1;
  PopScreen();
  EXPECT_EQ(g_mainMenu->loaded, 0);
  EXPECT_EQ(FramesUntilChange(), &realmView);
  EXPECT_EQ(g_mainMenu->resumeInRealmView, 0);
  while (g_screenCount > 0) PopScreen();
  SetFrontEndScreen(FrontEndScreen::kRealmView, nullptr);
}

// A game loaded from the menu goes on as it was played: a campaign (in its battle or not) in the
// realm view; a quick battle under the quick battle menu, which puts the battle on and keeps the
// wizards the game brought; a battle of the command line over this menu.
TEST_F(MainMenu, ALoadedGameGoesOnWhereItWasPlayed) {
  BottomScreen realmView, loadScreen;
  SetFrontEndScreen(FrontEndScreen::kRealmView, &realmView);
  CBattle battle;
  CBattle* const before = std::exchange(g_battle, &battle);
  RecordedWizards wizards;
  HookScope<IFrontEndWizards> scope(g_frontEndWizards, wizards);
  struct Case {
    int gameMode, loadedState;
    CScreen* next;
  };
  const Case cases[] = {
      {kGameModeCampaign, 2, &realmView},
      {kGameModeCampaign, 1, &realmView},
      {kGameModeQuickBattle, 1, g_quickBattleMenu},
      {kGameModeDirect, 1, &battle},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(testing::Message() << "game mode " << test.gameMode << " state " << test.loadedState);
    Open(g_mainMenu);
    PushScreen(&loadScreen);
    g_gameMode = test.gameMode;
    g_loadGameScreen->SetLoadedState(test.loadedState);
    g_mainMenu->resumeInRealmView = 1;
    PopScreen();
    if (test.next == &battle) {
      // Pushed at the menu's next frame: the battle itself is not run here.
      EXPECT_EQ(g_mainMenu->pendingPush, &battle);
      g_mainMenu->pendingPush = nullptr;
    } else {
      EXPECT_EQ(FramesUntilChange(), test.next);
    }
    if (test.next == g_quickBattleMenu) {
      EXPECT_EQ(g_quickBattleMenu->pendingPush, &battle);
      g_quickBattleMenu->pendingPush = nullptr;
      PushScreen(&loadScreen);  // as the battle suspends the menu
      EXPECT_EQ(wizards.calls, std::vector<std::string>{}) << "the loaded battle's wizards were cleared";
      EXPECT_EQ(g_quickBattleMenu->resumeBattle, 0);
    }
    while (g_screenCount > 0) PopScreen();
    wizards.calls.clear();
  }
  g_loadGameScreen->SetLoadedState(0);
  g_gameMode = 0;
  g_battle = before;
  SetFrontEndScreen(FrontEndScreen::kRealmView, nullptr);
}

TEST_F(MainMenu, AnUnattendedBattleEndsTheProgramWhenItReturns) {
  g_directAI = 1;
  BottomScreen battle;
  Open(g_mainMenu);
  PushScreen(&battle);
  PopScreen();
  EXPECT_EQ(FramesUntilChange(), &bottom_);
}

TEST_F(MainMenu, TheLobbyPlaysInTheMultiplayerRealmAndGivesTheCampaignsRealmBack) {
  BottomScreen lobby;
  SetFrontEndScreen(FrontEndScreen::kLobbyLogin, &lobby);
  SetCurrentRealm("Highlands");  // a campaign's later realm, left for the menu
  Open(g_mainMenu);
  ClickWidget(layout_, WidgetKind::kTextButton, CMainMenuScreen::kOnlineLobby + 1);
  EXPECT_EQ(FramesUntilChange(), &lobby);
  // Its battles are multiplayer battles, without the campaign's story.
  EXPECT_STREQ(g_realmName, "Multiplayer");
  EXPECT_STREQ(g_realmFile, "realms\\Multiplayer\\Multiplayer.cfg");
  PopScreen();
  EXPECT_EQ(g_currentScreen, g_mainMenu);
  EXPECT_STREQ(g_realmName, "Highlands");
  EXPECT_STREQ(g_realmFile, "realms\\Highlands\\Highlands.cfg");
  while (g_screenCount > 0) PopScreen();
  SetFrontEndScreen(FrontEndScreen::kLobbyLogin, nullptr);
}

}  // namespace
