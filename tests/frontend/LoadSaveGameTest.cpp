// The load and save screens: the list of saved games, the names they accept, overwriting,
// failures shown in their box and never costing the old file, and where a loaded game goes on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "FrontEndTestSupport.h"
#include "battle/Battle.h"
#include "battle/BattleKeys.h"
#include "core/SavedGame.h"
#include "forge/CampaignMenus.h"
#include "forge/MiniMenuArt.h"
#include "frontend/LoadSaveGame.h"
#include "frontend/MainMenu.h"
#include "frontend/MiniMenu.h"
#include "frontend/RealmView.h"
#include "frontend/ScreenTable.h"
#include "platform/Display.h"
#include "ui/EditBox.h"
#include "ui/ListBox.h"
#include "ui/Screen.h"

namespace {

namespace fs = std::filesystem;
using forge::WidgetKind;
using frontend_test::BottomScreen;
using frontend_test::FrontEnd;

class LoadSaveGame : public FrontEnd {
 protected:
  void TearDown() override {
    platform::SetReplacementFaultForTesting(nullptr);
    FrontEnd::TearDown();
  }
  // A saved game whose file was last written the given number of minutes ago.
  static void SaveAged(const std::string& name, int minutesAgo) {
    ASSERT_EQ(WriteSavedGame(name.c_str(), 1), 1) << name;
    fs::last_write_time("Save/" + name + ".sav", fs::file_time_type::clock::now() - std::chrono::minutes(minutesAgo));
  }
  static std::vector<uint8_t> Bytes(const std::string& name) {
    std::vector<uint8_t> bytes;
    platform::ReadWholeFile("Save/" + name + ".sav", bytes);
    return bytes;
  }
  std::vector<std::string> Listed(CSavedGameScreen* screen) {
    std::vector<std::string> names;
    for (int i = 0; i < screen->GameList()->ItemCount(); ++i)
      names.push_back(screen->GameList()->items[static_cast<size_t>(i)].text);
    return names;
  }
  void Type(CSavedGameScreen* screen, const char* name) { screen->NameBox()->SetText(name); }
  void Press(const forge::ScreenLayout& layout, int number) {
    Frames(1);
    ClickWidget(layout, WidgetKind::kTextButton, number);
    Frames(1);
  }

  const forge::ScreenLayout loadLayout_ = forge::LoadGameLayout();
  const forge::ScreenLayout saveLayout_ = forge::SaveGameLayout();
};

TEST_F(LoadSaveGame, SavedGamesListNewestFirstWhateverOrderTheFolderGives) {
  // Names in the folder's order are the reverse of their ages.
  SaveAged("Castle", 1);
  SaveAged("Bridge", 30);
  SaveAged("Abbey", 60 * 24);
  SaveAged("a.b", 5);  // only ".sav" is cut off
  platform::WriteWholeFile("Save/.sav", "x", 1);
  Open(g_loadGameScreen);
  EXPECT_EQ(Listed(g_loadGameScreen), (std::vector<std::string>{"Castle", "a.b", "Bridge", "Abbey"}));
  EXPECT_STREQ(g_loadGameScreen->NameBox()->Text(), "Castle");
  SaveFrame("load_game_800.png");
  // A game whose name holds a dot loads by that name.
  Type(g_loadGameScreen, "a.b");
  Press(loadLayout_, 1);
  EXPECT_EQ(FramesUntilChange(), &bottom_);
  EXPECT_EQ(g_loadGameScreen->DialogText(), "");
}

TEST_F(LoadSaveGame, OnlyTheFirstHundredFilesAreConsidered) {
  fs::create_directory("Save");
  for (int i = 0; i < 101; ++i) platform::WriteWholeFile("Save/game" + std::to_string(1000 + i) + ".sav", "x", 1);
  const std::vector<std::string> names = ListSavedGames();
  ASSERT_EQ(names.size(), 100u);
  EXPECT_EQ(std::count(names.begin(), names.end(), "game1100"), 0);
}

TEST_F(LoadSaveGame, ClickingAListedGameCopiesItsNameAndClickingItAgainLoadsIt) {
  SaveAged("Castle", 1);
  SaveAged("Bridge", 2);
  Open(g_loadGameScreen);
  CListBox* list = g_loadGameScreen->GameList();
  list->Select(1);
  g_loadGameScreen->OnClick(kWidgetListBox, 0);
  EXPECT_STREQ(g_loadGameScreen->NameBox()->Text(), "Bridge");
  EXPECT_EQ(g_loadGameScreen->loadRequested, 0);
  g_loadGameScreen->OnClick(kWidgetListBox, 0);
  EXPECT_EQ(g_loadGameScreen->loadRequested, 1);
  EXPECT_EQ(g_loadGameScreen->busy, 1);
  EXPECT_EQ(FramesUntilChange(), &bottom_);
}

TEST_F(LoadSaveGame, ALoadThatFailsShowsItsBoxAndTheScreenStays) {
  Open(g_loadGameScreen);  // no games: an empty list and name
  EXPECT_EQ(g_loadGameScreen->GameList()->ItemCount(), 0);
  Press(loadLayout_, 1);
  EXPECT_EQ(g_loadGameScreen->DialogText(), CLoadGameScreen::kFailure);
  EXPECT_EQ(g_loadGameScreen->busy, 0);
  SaveFrame("load_game_failure.png");
  g_loadGameScreen->ChooseDialogButton(0);
  EXPECT_EQ(g_loadGameScreen->DialogText(), "");
  Frames(3);
  EXPECT_EQ(g_currentScreen, g_loadGameScreen);
}

// Wherever a game is loaded, the main menu puts it on as after its own Load Game: the screens the
// running game's road put between the menu and the load screen go without a call (the quick
// battle menu's leaving would bring the start wizard into the loaded table), and a battle among
// them is given up for a game that goes on in the realm view. The realm view starts afresh.
TEST_F(LoadSaveGame, ALoadedGameGoesOnFromTheMainMenuWhereverItWasLoaded) {
  SaveAged("Castle", 1);  // a game of the realm view: no battle
  CBattle battle;
  CBattle* const before = std::exchange(g_battle, &battle);
  BottomScreen road, miniMenu;
  struct Case {
    const char* what;
    std::vector<CScreen*> between;  // above the main menu, below the load screen
  };
  const Case cases[] = {
      {"the main menu", {}},
      {"the realm view's mini menu", {&road, &miniMenu}},
      {"a quick battle", {&road, &battle, &miniMenu}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    g_mainMenu->resumeInRealmView = 0;
    g_realmView->leaveRequested = 1;
    g_realmView->battlePending = 1;
    g_realmView->state = CRealmView::kRealmFinished;
    std::vector<CScreen*> stack = {&bottom_, g_mainMenu};
    stack.insert(stack.end(), test.between.begin(), test.between.end());
    stack.push_back(g_loadGameScreen);
    ResetScreenStack();
    for (CScreen* screen : stack) g_screenStack[++g_screenCount] = screen;
    g_currentScreen = g_loadGameScreen;
    g_loadGameScreen->Enter();
    Press(loadLayout_, 1);
    EXPECT_EQ(g_loadGameScreen->DialogText(), "");
    EXPECT_EQ(g_mainMenu->resumeInRealmView, 1);
    EXPECT_EQ(g_realmView->leaveRequested, 0);
    EXPECT_EQ(g_realmView->battlePending, 0);
    EXPECT_EQ(g_realmView->state, CRealmView::kMap);
    // What lay above the battle stays, to close over it as it does.
    const bool withBattle = ScreenOnStack(&battle);
    const std::vector<CScreen*> left(g_screenStack + 1, g_screenStack + 1 + g_screenCount);
    const std::vector<CScreen*> withItsBattle = {&bottom_, g_mainMenu, &battle, &miniMenu, g_loadGameScreen};
    const std::vector<CScreen*> alone = {&bottom_, g_mainMenu, g_loadGameScreen};
    EXPECT_EQ(left, withBattle ? withItsBattle : alone);
    EXPECT_EQ(battle.leavingForLoadedGame,
              withBattle ? CBattle::LoadedGameLeave::kGivenUp : CBattle::LoadedGameLeave::kNone);
    EXPECT_EQ(road.resumed + miniMenu.resumed, 0);
    battle.leavingForLoadedGame = CBattle::LoadedGameLeave::kNone;
    g_loadGameScreen->Exit();
    ResetScreenStack();
  }
  g_mainMenu->resumeInRealmView = 0;
  g_battle = before;
  // Cancel from the main menu clears its flag.
  g_loadGameScreen->callerId = kScreenMainMenu;
  g_mainMenu->resumeInRealmView = 1;
  Open(g_loadGameScreen);
  Press(loadLayout_, 2);
  EXPECT_EQ(g_mainMenu->resumeInRealmView, 0);
}

TEST_F(LoadSaveGame, SavingUnderAListedNameAsksFirstAndNoKeepsTheFile) {
  SaveAged("Castle", 1);
  std::vector<uint8_t> before = Bytes("Castle");
  before[20] ^= 0x5A;  // marked, so that a rewrite shows
  platform::WriteWholeFile("Save/Castle.sav", before.data(), before.size());
  Open(g_saveGameScreen);
  EXPECT_STREQ(g_saveGameScreen->NameBox()->Text(), "Castle");
  Press(saveLayout_, 1);
  EXPECT_EQ(g_saveGameScreen->DialogText(), CSaveGameScreen::kExists);
  EXPECT_EQ(g_saveGameScreen->overwriteConfirmed, 1);
  SaveFrame("save_game_overwrite.png");
  g_saveGameScreen->ChooseDialogButton(1);  // No
  EXPECT_EQ(Bytes("Castle"), before);
  EXPECT_EQ(g_saveGameScreen->overwriteConfirmed, 0);
  Frames(3);
  EXPECT_EQ(g_currentScreen, g_saveGameScreen);
  Press(saveLayout_, 1);
  g_saveGameScreen->ChooseDialogButton(0);  // Yes: saved on the next frame, under the busy text
  EXPECT_EQ(g_saveGameScreen->busy, 1);
  Frames(1);
  EXPECT_NE(Bytes("Castle"), before);
  EXPECT_EQ(FramesUntilChange(), &bottom_);
}

TEST_F(LoadSaveGame, NamesThatCannotBeGamesFailAndTouchNoFile) {
  const std::string tooLong(201, 'n');
  for (const char* name : {"", "   ", "..", "a/b", "a\\b", "../up", "tab\there", tooLong.c_str()}) {
    SCOPED_TRACE(name);
    Open(g_saveGameScreen);
    Type(g_saveGameScreen, name);
    Press(saveLayout_, 1);
    // No name at all is answered with what to do.
    const bool blank = std::string(name).find_first_not_of(' ') == std::string::npos;
    EXPECT_EQ(g_saveGameScreen->DialogText(), blank ? CSaveGameScreen::kNoName : CSaveGameScreen::kFailure);
    g_saveGameScreen->ChooseDialogButton(0);
    while (g_screenCount > 0) PopScreen();
  }
  EXPECT_TRUE(ListSavedGames().empty());
  EXPECT_FALSE(fs::exists("up.sav"));
  // Leading blanks are not part of the name.
  Open(g_saveGameScreen);
  Type(g_saveGameScreen, "  Keep");
  Press(saveLayout_, 1);
  EXPECT_TRUE(fs::exists("Save/Keep.sav"));
}

// The save screen takes the player's typing at once: its name box has the focus, and the
// first character typed replaces the newest game's name that the box offers; Enter saves.
TEST_F(LoadSaveGame, TheSaveScreenTakesTheNameTypedAtOnce) {
  SaveAged("qsave1", 1);
  Open(g_saveGameScreen);
  Frames(1);
  EXPECT_STREQ(g_saveGameScreen->NameBox()->Text(), "qsave1");
  for (char c : std::string("camp1")) {
    g_currentScreen->OnMessage(nullptr, platform::WM_KEYDOWN, static_cast<uintptr_t>(std::toupper(c)), 0);
    g_currentScreen->OnMessage(nullptr, platform::WM_CHAR, static_cast<uintptr_t>(c), 0);
    g_currentScreen->OnMessage(nullptr, platform::WM_KEYUP, static_cast<uintptr_t>(std::toupper(c)), 0);
  }
  EXPECT_STREQ(g_saveGameScreen->NameBox()->Text(), "camp1");
  Key(platform::VK_RETURN);
  Frames(1);
  EXPECT_EQ(g_saveGameScreen->DialogText(), "");
  EXPECT_TRUE(fs::exists("Save/camp1.sav"));
}

// A save waits for its file to be read back, a load reads its file: the busy text alone is in
// the window meanwhile (the buttons and the list gone), shown before the file is touched.
TEST_F(LoadSaveGame, TheFileIsSavedOrLoadedWhileTheBusyTextIsInTheWindow) {
  // What the window showed when the file was reached.
  struct Seen {
    int busy = -1, shownFrames = -1;
    std::vector<uint16_t> shown;
    void Note(const CSavedGameScreen* screen) {
      busy = screen->busy;
      shownFrames = platform::PresentedFrameCount();
      shown = graphics_test::Pixels(g_primary);
    }
  };
  struct WatchingReadBack : NeutralSavedGameReadBack {
    Seen seen;
    bool ReadsBack(const char*) override {
      seen.Note(g_saveGameScreen);
      return true;
    }
  } readBack;
  struct WatchingParts : NeutralSavedGameParts {
    Seen seen;
    int ReadWizards(FILE*) override {
      seen.Note(g_loadGameScreen);
      return 0;
    }
  } parts;
  HookScope<ISavedGameReadBack> readBackScope(g_savedGameReadBack, readBack);
  HookScope<ISavedGameParts> partsScope(g_savedGameParts, parts);
  SaveAged("Older", 1);  // a second listed game, under the list's first line
  for (CSavedGameScreen* screen :
       {static_cast<CSavedGameScreen*>(g_saveGameScreen), static_cast<CSavedGameScreen*>(g_loadGameScreen)}) {
    const bool saving = screen == g_saveGameScreen;
    SCOPED_TRACE(saving ? "save" : "load");
    const forge::ScreenLayout& layout = saving ? saveLayout_ : loadLayout_;
    Open(screen);
    Type(screen, "Castle");
    Frames(1);
    const std::vector<uint16_t> idle = graphics_test::Pixels(g_primary);
    ClickWidget(layout, WidgetKind::kTextButton, 1);
    const int shownBefore = platform::PresentedFrameCount();
    Frames(1);
    const Seen& seen = saving ? readBack.seen : parts.seen;
    ASSERT_EQ(seen.busy, 1) << "the file was not reached, or not under the busy text";
    EXPECT_GT(seen.shownFrames, shownBefore) << "the busy frame was not in the window";
    // The screen's background alone, to tell what was drawn over it.
    screen->background->BlitTo(&g_backBuffer, 0, 0);
    const std::vector<uint16_t> plain = graphics_test::Pixels(g_backBuffer);
    testing_support::WritePng565(testing_support::TestOutputDir() + (saving ? "/save" : "/load") + "_game_busy.png",
                                 g_primary.width, g_primary.height, seen.shown);
    const auto drawnIn = [&](const std::vector<uint16_t>& frame, const forge::LayoutRect& r) {
      int drawn = 0;
      for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
          const size_t at = static_cast<size_t>(y) * g_primary.width + x;
          drawn += frame[at] != plain[at];
        }
      return drawn;
    };
    const forge::LayoutRect busyText = forge::WidgetRect(layout, WidgetKind::kText, 1, true);
    const forge::LayoutRect list = forge::WidgetRect(layout, WidgetKind::kListBox, 1, true);
    const forge::LayoutRect button = forge::WidgetRect(layout, WidgetKind::kTextButton, 1, true);
    EXPECT_GT(drawnIn(seen.shown, busyText), 200) << "no busy text";
    EXPECT_GT(drawnIn(idle, list), 200) << "the idle screen shows its list";
    const forge::LayoutRect listBelowText{list.left, busyText.bottom, list.right, list.bottom};
    EXPECT_EQ(drawnIn(seen.shown, listBelowText), 0) << "the list is drawn while busy";
    EXPECT_EQ(drawnIn(seen.shown, button), 0) << "the button is drawn while busy";
    EXPECT_EQ(FramesUntilChange(), &bottom_);
    while (g_screenCount > 0) PopScreen();
  }
  EXPECT_TRUE(fs::exists("Save/Castle.sav"));
}

TEST_F(LoadSaveGame, AFailedWriteShowsItsBoxAndKeepsTheOldGame) {
  SaveAged("Castle", 1);
  const std::vector<uint8_t> before = Bytes("Castle");
  platform::SetReplacementFaultForTesting([](platform::ReplacementStep step) {
    return step == platform::ReplacementStep::kWrite || step == platform::ReplacementStep::kRename;
  });
  Open(g_saveGameScreen);
  Press(saveLayout_, 1);
  g_saveGameScreen->ChooseDialogButton(0);  // Yes, overwrite: it fails
  Frames(1);
  EXPECT_EQ(g_saveGameScreen->DialogText(), CSaveGameScreen::kFailure);
  EXPECT_EQ(Bytes("Castle"), before);
  EXPECT_EQ(ListSavedGames(), std::vector<std::string>{"Castle"});
}

TEST_F(LoadSaveGame, TheMiniMenuOpensThemAndClosesWhenTheyReturn) {
  PushScreen(&bottom_);
  g_miniMenu->mode = CMiniMenuScreen::kBattleMode;
  PushScreen(g_miniMenu);
  Frames(1);
  const forge::ScreenLayout mini = forge::MiniMenuLayout();
  ClickWidget(mini, WidgetKind::kTextButton, 2);  // Save game
  EXPECT_EQ(FramesUntilChange(), g_saveGameScreen);
  Press(saveLayout_, 2);  // cancel
  FramesUntilChange();
  EXPECT_EQ(FramesUntilChange(), &bottom_) << "the mini menu closes after the screen it opened";
  PushScreen(g_miniMenu);
  Frames(1);
  ClickWidget(mini, WidgetKind::kTextButton, 1);  // Load game
  EXPECT_EQ(FramesUntilChange(), g_loadGameScreen);
  EXPECT_EQ(g_loadGameScreen->callerId, kScreenMiniMenu);
}

TEST_F(LoadSaveGame, F2AndF3OpenThemInABattleButNeverInANetworkOne) {
  InstallMiniMenu();
  for (int network : {0, 1}) {
    SCOPED_TRACE(network);
    g_networkGame = network;
    PushScreen(&bottom_);
    g_battleScreens->PushSaveScreen();
    EXPECT_EQ(g_currentScreen, network ? static_cast<CScreen*>(&bottom_) : g_saveGameScreen);
    while (g_screenCount > 0) PopScreen();
    PushScreen(&bottom_);
    g_battleScreens->PushLoadScreen();
    EXPECT_EQ(g_currentScreen, network ? static_cast<CScreen*>(&bottom_) : g_loadGameScreen);
    while (g_screenCount > 0) PopScreen();
  }
  g_battleScreens.Install(nullptr);
  g_networkGame = 0;
}

}  // namespace
