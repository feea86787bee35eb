// The creature code's calls about the local wizard, as the battle's panels answer them: the
// face's gauge and mana bar, the spell buttons' fills, the item buttons, the spell list and
// the control limit.
#include <gtest/gtest.h>

#include "SelectPanelFixtures.h"
#include "battle/Battle.h"
#include "battle/SelectBarIcons.h"
#include "creatures/CreatureHooks.h"
#include "creatures/MapObject.h"

using namespace panel_test;

namespace {

class CreaturePanels : public SelectPanels {
 protected:
  void SetUp() override {
    SelectPanels::SetUp();
    saved_ = g_creatureBattle.Get();
    InstallBattlePanels();
    battle_.SetSpells({3, 41});
    battle_.wizard.health = 100;
    battle_.wizard.maxHealth = 100;
    battle_.wizard.mana = 10 * 256;
    battle_.wizard.maxMana = 100 * 256;
    StartBattle();
  }
  void TearDown() override {
    g_creatureBattle.Install(saved_);
    SelectPanels::TearDown();
  }
  ICreatureBattle* saved_ = nullptr;
};

TEST_F(CreaturePanels, HealthManaAndTheSpellsCostReachTheFace) {
  ICreatureBattle& panels = *g_creatureBattle;
  panels.ShowWizardHealth(40);
  EXPECT_EQ(g_wizardFacePanel.health, 40);
  panels.ShowWizardMaxMana(200);
  panels.ShowWizardMana(100);
  EXPECT_EQ(g_wizardFacePanel.FilledEnd(), 64);
  EXPECT_EQ(g_selectBar.popup[1].overlayFrames[0], spl_icons::kManaFill + 31);  // Heal is paid for
  panels.ShowSpellCost(20);
  EXPECT_EQ(g_wizardFacePanel.YellowEnd(), 51);
  // The aimed spell given up: its mark goes, a mark round another spell stays.
  g_selectBar.TogglePopup();
  g_selectBar.ClickPopup(1, false);
  panels.ShowCurrentSpell(3);
  EXPECT_EQ(g_selectBar.selectedPopup, 1);
  panels.ShowCurrentSpell(41);
  EXPECT_EQ(g_selectBar.selectedPopup, -1);
  EXPECT_EQ(g_selectBar.popup[1].highlight, kPanelPlain);
}

TEST_F(CreaturePanels, ItemsTakenAndUsedMoveTheirButtons) {
  ICreatureBattle& panels = *g_creatureBattle;
  EXPECT_EQ(panels.EventPanelCount(), 2);
  // An item taken into slot 4, then another of its kind into slot 6.
  battle_.Carry(4, 7, 2);
  panels.NotifyEvent(kWizard, 7);
  EXPECT_EQ(panels.EventPanelCount(), 3);
  EXPECT_EQ(g_selectBar.popup[2].kind, 7);
  EXPECT_EQ(g_selectBar.popup[2].carrySlot, 4);
  battle_.Carry(6, 7, 4);
  panels.NotifyEvent(kWizard, 7);
  EXPECT_EQ(g_selectBar.popup[2].m_count, 2);
  // Another creature's notices are not the wizard's.
  panels.NotifyEvent(kWizard + 1, 9);
  EXPECT_EQ(panels.EventPanelCount(), 3);
  // Slot 4 used once, then used up.
  battle_.Carry(4, 7, 1);
  panels.RefreshEventPanel();
  EXPECT_EQ(g_selectBar.popup[2].overlayFrames[0], spl_icons::kCharge + 1);
  battle_.Carry(4, -1, 0);
  panels.RefreshEventPanel();
  EXPECT_EQ(g_selectBar.popup[2].highlight, kPanelInactive);
  Frames(kRemovalDelayFrames);
  EXPECT_EQ(g_selectBar.popup[2].m_count, 1);
  EXPECT_EQ(g_selectBar.popup[2].carrySlot, 6);
  // Set by slot and updated by slot.
  battle_.Carry(8, 12, 1);
  panels.AddItemButton(8, 12);
  EXPECT_EQ(g_selectBar.popup[3].kind, 12);
  battle_.Carry(8, 12, 0);
  panels.UpdateItemButton(8);
  EXPECT_EQ(g_selectBar.popup[3].highlight, kPanelInactive);
}

TEST_F(CreaturePanels, TheSpellListAndTheControlLimitReachTheBar) {
  ICreatureBattle& panels = *g_creatureBattle;
  panels.ControlLimitReached();
  EXPECT_EQ(g_selectBar.popup[0].highlight, kPanelInactive);
  panels.ControlLimitLeft();
  EXPECT_EQ(g_selectBar.popup[0].highlight, kPanelPlain);
  battle_.SetSpells({41, 42, 43});
  panels.RebuildSpellPopup();
  EXPECT_EQ(panels.EventPanelCount(), 3);
  EXPECT_EQ(g_selectBar.popup[2].kind, 43);
}

// A charge mark shows how much of its kind's charges an item has left: the game's panels take
// each kind's charges from its object type (Data4 of cfg\\objects.cfg, the charges a world
// object of the kind carries), so a wand used once no longer shows full.
TEST_F(CreaturePanels, ChargeMarksCountAgainstTheChargesOfTheKindsObjectType) {
  ASSERT_EQ(g_mapObjects.LoadTypes("cfg\\objects.cfg"), 1);
  InstallBattle();
  IPanelBattle* game = g_panelBattle.Get();
  UninstallBattle();
  g_panelBattle.Install(&battle_);
  InstallBattlePanels();
  battle_.chargesFrom = game;

  struct Kind {
    int kind, charges;
  };
  for (const Kind& k : {Kind{0, 1}, Kind{7, 2}, Kind{9, 3}, Kind{10, 5}}) {
    ASSERT_NE(g_mapObjects.Type(k.kind), nullptr);
    EXPECT_EQ(g_mapObjects.Type(k.kind)->Data4, k.charges) << k.kind;
    EXPECT_EQ(game->ItemMaxCharge(k.kind), k.charges) << k.kind;
  }
  EXPECT_EQ(game->ItemMaxCharge(g_mapObjects.TypeCount()), 0);
  EXPECT_EQ(game->ItemMaxCharge(-1), 0);

  struct Case {
    int slot, kind, charges, step;
  };
  // 4 of a wand's 5, 1 of a crystal's 3, an amulet's 2 of 2.
  const Case cases[] = {{4, 10, 4, 4}, {5, 9, 1, 1}, {6, 7, 2, 5}};
  ICreatureBattle& panels = *g_creatureBattle;
  for (const Case& c : cases) {
    battle_.Carry(c.slot, c.kind, c.charges);
    panels.NotifyEvent(kWizard, c.kind);
  }
  for (int i = 0; i < 3; ++i) {
    const CSelectButton& button = g_selectBar.popup[2 + i];
    EXPECT_EQ(button.kind, cases[i].kind);
    EXPECT_EQ(button.overlayFrames[0], spl_icons::kCharge + cases[i].step) << "kind " << cases[i].kind;
  }
  // The wand used once more: 3 of 5.
  battle_.Carry(4, 10, 3);
  panels.UpdateItemButton(4);
  EXPECT_EQ(g_selectBar.popup[2].overlayFrames[0], spl_icons::kCharge + 3);
}

}  // namespace
