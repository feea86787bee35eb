// The end screens of a battle in a real window on the virtual X display: the victory screen
// of a campaign battle with its awards, and the results of a quick battle, each text of theirs
// shown in the window in its colour. The screenshots go to the test output folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "MapWindow.h"
#include "XScreen.h"
#include "battle/Battle.h"
#include "battle/BattleEndScreen.h"
#include "battle/QuickBattleEndScreen.h"
#include "core/Hooks.h"
#include "core/PlayerSlot.h"
#include "support/Needs.h"
#include "support/Png.h"
#include "ui/SharedArt.h"

namespace battle_end_window_test {
namespace {

struct WindowAwards : NeutralBattleEndFacts {
  int AwardCount() override { return 4; }
  BattleAward Award(int index) override {
    const char* deeds[4] = {"Held the stone circle", "Slew the enemy wizard", "Took the artefact", "Lost no creature"};
    return {deeds[index], 50 + 25 * index, -1};
  }
  int TotalExperience() override { return 400; }
  std::string RealmName() override { return "moorland"; }
  int Region() override { return 2; }
};

// The window showing the back buffer, kept under the name; its pixels (empty when it never showed).
std::vector<uint8_t> Shoot(e2e::MapWindow& scene, const char* name) {
  e2e::Screenshot shot;
  if (!scene.ShowAndShoot(shot)) {
    ADD_FAILURE() << "the window never showed " << name;
    return {};
  }
  return e2e::KeepScreen(shot, name, name);
}

// The pixels of the window within the label's rectangle that show the label's colour: its text.
int TextShown(const std::vector<uint8_t>& screen, const CTextLabel& label) {
  int shown = 0;
  for (int y = label.rect.top; y < label.rect.bottom && !screen.empty(); ++y)
    for (int x = label.rect.left; x < label.rect.right; ++x)
      shown +=
          e2e::Near(screen.data() + (static_cast<size_t>(y) * 800 + x) * 3, label.red, label.green, label.blue, 24);
  return shown;
}

// A label that holds text shows it in the window, in its colour.
void ExpectTextShown(const std::vector<uint8_t>& screen, const CTextLabel& label, int number) {
  if (label.hasText && !label.text.empty())
    EXPECT_GT(TextShown(screen, label), 5) << "label " << number << ": " << label.text;
}

TEST(BattleEndWindow, TheVictoryScreenAndTheResults) {
  const char* display = e2e::VirtualDisplay();
  VRASK_FAIL_IF_MISSING(!display, "no virtual X display (VRASK_X_DISPLAY)");
  e2e::MapWindow scene(display);
  ASSERT_TRUE(scene.ready);
  LoadSharedFontsAndButtons();
  WindowAwards awards;
  HookScope<IBattleEndFacts> scope(g_battleEndFacts, awards);
  CBattle battle;
  CBattle* saved = g_battle;
  g_battle = &battle;

  battle.endScreen.won = 1;
  battle.endScreen.Enter();
  battle.endScreen.Draw();
  const std::vector<uint8_t> victory = Shoot(scene, "battle-end-victory-screen.png");
  for (int i = 0; i < CBattleEndScreen::kLabels; ++i)
    if (battle.endScreen.LabelShown(i)) ExpectTextShown(victory, battle.endScreen.Label(i), i);
  battle.endScreen.Exit();

  ResetPlayerSlots();
  const char* names[3] = {"Edric", "Morgana", "Tam"};
  for (int i = 0; i < 3; ++i) {
    g_playerSlots[i].SetName(names[i]);
    g_playerSlots[i].portrait = 2 * i;
    g_playerSlots[i].kills = 3 + i;
    g_playerSlots[i].deaths = 2 - i;
    g_playerSlots[i].handicap = 50 * i;
    g_playerSlots[i].score = 100 + 40 * i;
  }
  CQuickBattleEndScreen& results = QuickBattleEndScreen();
  results.returned = 0;
  results.hasArmy = 1;
  results.Load();
  results.Draw();
  const std::vector<uint8_t> ranked = Shoot(scene, "quick-battle-results-screen.png");
  for (int i = 0; i < CQuickBattleEndScreen::kLabels; ++i) ExpectTextShown(ranked, results.Label(i), i);
  results.Unload();
  ResetPlayerSlots();
  g_battle = saved;
  FreeSharedButtons();
}

// A window shown and gone leaves the environment of the programs later tests start as it was.
TEST(BattleEndWindow, TheWindowPutsTheEnvironmentBack) {
  const char* display = e2e::VirtualDisplay();
  VRASK_FAIL_IF_MISSING(!display, "no virtual X display (VRASK_X_DISPLAY)");
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  unsetenv("DISPLAY");
  { e2e::MapWindow scene(display); }
  EXPECT_EQ(std::getenv("DISPLAY"), nullptr);
  EXPECT_STREQ(std::getenv("SDL_VIDEODRIVER"), "dummy");
}

}  // namespace
}  // namespace battle_end_window_test
