// The region entry screen: the region's name from the realm's names file, the difficulty's
// radio buttons, the buttons of the first campaign region, and the quick battle's mode, in
// which going on fills the battle set-up record and loads the battle.
#include <gtest/gtest.h>

#include "FrontEndTestSupport.h"
#include "battle/TooltipManager.h"
#include "forge/SetupScreenLayouts.h"
#include "frontend/FrontEndBattle.h"
#include "frontend/RegionEntry.h"
#include "frontend/SpellBox.h"
#include "ui/RadioButton.h"

using namespace frontend_test;

namespace {

class RegionEntry : public FrontEnd {
 protected:
  void TearDown() override {
    g_regionEntry->mode = CRegionEntryScreen::kFromRealmView;
    g_difficulty = 0;
    FrontEnd::TearDown();
  }
};

TEST(RegionNames, ALineOfTheNamesFileNamesTheRegion) {
  const std::string invalid = CRegionEntryScreen::kInvalidRegionName;
  struct Case {
    const char* what;
    std::string text;
    int region;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"first line", "Moorland\nFenside\nHighcrag", 1, "Moorland"},
      {"third line", "Moorland\nFenside\nHighcrag", 3, "Highcrag"},
      {"region 4 of three lines", "Moorland\nFenside\nHighcrag", 4, invalid},
      {"region 0", "Moorland\nFenside\nHighcrag", 0, invalid},
      {"a negative region", "Moorland\n", -3, invalid},
      {"carriage returns and line feeds", "Moorland\r\nFenside\r\nHighcrag\r\n", 2, "Fenside"},
      {"the last of CRLF lines", "Moorland\r\nFenside\r\n", 2, "Fenside"},
      {"an empty line at the end", "Moorland\r\nFenside\r\n", 3, invalid},
      {"a name stops at a zero", std::string("Moor\0land\nFen", 13), 1, "Moor"},
      {"a name stops at the text's end", "Moorland\nFen", 2, "Fen"},
      {"an empty file", "", 1, invalid},
  };
  for (const Case& c : cases) EXPECT_EQ(RegionNameFromText(c.text, c.region), c.expected) << c.what;
}

TEST(RegionNames, StoredDifficultiesPickTheirRadioButton) {
  const std::pair<int, int> cases[] = {{7, 3}, {-2, 0}, {0, 0}, {1, 1}, {2, 2}, {3, 3}};
  for (const auto& [difficulty, button] : cases) EXPECT_EQ(DifficultyButton(difficulty), button) << difficulty;
}

TEST_F(RegionEntry, TheQuickBattleRegionIsNamedFromTheMultiplayerRealm) {
  g_regionEntry->PrepareQuickBattle(3, "Multiplayer");
  EXPECT_EQ(g_regionEntry->regionName, "The Great Moor");
  g_regionEntry->PrepareQuickBattle(1, "multiplayer");  // realm names are file names: any case
  EXPECT_EQ(g_regionEntry->regionName, "Moor Gate");
  Open(g_regionEntry);
  EXPECT_EQ(g_regionEntry->Label(0)->text, "Moor Gate");
  EXPECT_NE(g_regionEntry->BackgroundPath().find("multiplayer_Region_01.JPG"), std::string::npos);
}

TEST_F(RegionEntry, TheFirstMoorlandRegionHidesTheSpellBoxAndCharacterButtons) {
  struct Case {
    const char* realm;
    int region;
    int controls;  // two text buttons, the standard buttons shown and four radio buttons
  };
  for (const Case& c :
       {Case{"Moorland", 1, 7}, Case{"moorland", 1, 7}, Case{"Moorland", 2, 9}, Case{"Moorland", 12, 9}}) {
    g_regionEntry->mode = CRegionEntryScreen::kFromRealmView;
    g_regionEntry->realmName = c.realm;
    g_regionEntry->region = c.region;
    g_difficulty = 7;
    Open(g_regionEntry);
    EXPECT_EQ(g_regionEntry->controls.Count(), c.controls) << c.realm << " " << c.region;
    auto* fourth = static_cast<CRadioButton*>(g_regionEntry->ControlOf(kWidgetRadioButton, 3));
    EXPECT_TRUE(fourth->Selected());
    // A region without a picture of its own shows the first Moorland region's.
    const char* picture = c.region == 2 ? "oorland_Region_02.JPG" : "oorland_Region_01.JPG";
    EXPECT_NE(g_regionEntry->BackgroundPath().find(picture), std::string::npos);
    while (g_screenCount > 0) PopScreen();
  }
}

// The three picture buttons each open their own screen and name it in a tooltip: the spell box
// opens untimed on the player's wizard record.
TEST_F(RegionEntry, ThePictureButtonsOpenTheirScreensAndNameThem) {
  const forge::ScreenLayout layout = forge::RegionEntryLayout();
  g_regionEntry->mode = CRegionEntryScreen::kFromRealmView;
  g_regionEntry->realmName = "Moorland";
  g_regionEntry->region = 2;
  Open(g_regionEntry);
  const char* names[3] = {"Grimoire", "Spell Box", "Character"};
  for (int b = 0; b < 3; ++b) {
    const CControl* button = g_regionEntry->ControlOf(kWidgetStandardButton, b);
    ASSERT_NE(button, nullptr);
    EXPECT_STREQ(g_tooltipManager.texts.Get(button->tooltipId), names[b]) << b;
  }
  // Three pictures of their own, not one arrow thrice.
  const forge::Widget* icons[3] = {};
  for (const forge::Widget& w : layout.Widgets())
    if (w.kind == forge::WidgetKind::kStandardButton) icons[w.number - 1] = &w;
  EXPECT_NE(icons[0]->spriteIndexes[0], icons[1]->spriteIndexes[0]);
  EXPECT_NE(icons[1]->spriteIndexes[0], icons[2]->spriteIndexes[0]);

  g_spellBox->timedMode = 1;
  ClickWidget(layout, forge::WidgetKind::kStandardButton, 2);
  EXPECT_EQ(FramesUntilChange(), g_spellBox);
  EXPECT_EQ(g_spellBox->timedMode, 0);
  while (g_screenCount > 0) PopScreen();
}

TEST_F(RegionEntry, AQuickBattlesPictureHasNoPlatesWhereNothingIsDrawn) {
  // In a quick battle the difficulty is not drawn: where its radio buttons stand in the campaign
  // the picture shows the dark band below the landscape, not a plate waiting for a caption.
  const forge::ScreenLayout layout = forge::RegionEntryLayout();
  for (int region = 1; region <= 5; ++region) {
    SCOPED_TRACE(region);
    g_regionEntry->PrepareQuickBattle(region, "Multiplayer");
    Open(g_regionEntry);
    Frames(2);
    if (region == 1) SaveFrame("region_entry_quick_battle.png");
    for (int radio = 1; radio <= 4; ++radio) {
      const forge::LayoutPoint at = forge::WidgetCentre(layout, forge::WidgetKind::kRadioButton, radio, true);
      const uint16_t pixel = graphics_test::PixelAt(g_backBuffer, at.x, at.y);
      EXPECT_LT(pixel >> 11, 12) << "a light plate under radio button " << radio;
    }
    // The buttons that are drawn keep theirs.
    const forge::LayoutPoint goOn = forge::WidgetCentre(layout, forge::WidgetKind::kTextButton, 1, true);
    EXPECT_GT(graphics_test::PixelAt(g_backBuffer, goOn.x - 80, goOn.y) >> 11, 20);
    while (g_screenCount > 0) PopScreen();
  }
}

}  // namespace
