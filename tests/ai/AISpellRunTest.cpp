// The side controller with every decision class runs a small scene for a computer wizard that
// knows one spell, and the wizard casts it within a bound of frames; the same seed twice casts
// the same way.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "AIControllerWorld.h"
#include "AISpellScene.h"
#include "ai/AIAimedCreatureSpells.h"
#include "ai/AIBesideEnemySpells.h"
#include "ai/AIBlastSpells.h"
#include "ai/AIClusterSpellDecisions.h"
#include "ai/AIController.h"
#include "ai/AIDestinationSpellDecision.h"
#include "ai/AIFieldSpells.h"
#include "ai/AIHasteDecisions.h"
#include "ai/AIMissileSpells.h"
#include "ai/AIOwnCreatureSpells.h"
#include "ai/AIOwnSideSpells.h"
#include "ai/AIPlaceSpells.h"
#include "ai/AIRaiseDeadDecision.h"
#include "ai/AIRicochetDecision.h"
#include "ai/AISummoningPlaceDecision.h"
#include "core/Options.h"
#include "core/Random.h"
#include "creatures/CreatureType.h"
#include "creatures/SpellDefinition.h"
#include "creatures/Wizard.h"
#include "forge/TerrainTypes.h"
#include "magic/EffectManager.h"
#include "map/Map.h"
#include "map/PathNetwork.h"

namespace {

using ai_test::SpellScene;

constexpr int kFrameBound = 300;
constexpr int kStepsPerFrame = 2000;

class SpellRun : public SpellScene {
 public:
  // What the scenes of the cases use.
  using SpellScene::Enemy;
  using SpellScene::Friend;
  using SpellScene::PlaceWizard;
  using SpellScene::wizard;

  // An enemy on a step of ground one level up, which reaches one tile towards the wizard (the
  // spells aimed beside an enemy take no cell at level 0).
  CCreature& EnemyOnStep(int x, int y) {
    for (int dx : {0, -1}) g_map.CellAt(x + dx, y, 1).terrain = forge::terrain::kGrass;
    CCreature& c = Place(1, 2, x, y, 1);
    c.sightingCounters[1] = 1;
    return c;
  }

 protected:
  void SetUp() override {
    SpellScene::SetUp();
    savedTraining_ = g_trainingSpells;
    g_trainingSpells = 0;
    g_effectManager.Reset();
    for (int spell = 0; spell < kSpellCount; ++spell) g_spellDefs[spell].Range = std::max(g_spellDefs[spell].Range, 8);
  }
  void TearDown() override {
    ForgetUnitGroups();
    g_effectManager.Reset();
    g_pathNetwork.Clear();
    g_trainingSpells = savedTraining_;
    SpellScene::TearDown();
  }
  // Runs the side controller until the wizard casts with a decision of the type: the frame of
  // that cast and every cast before it as "type:spell:target" lines; -1 when none came.
  int Run(int type, std::vector<std::string>& trace) {
    g_aiRandom.Seed(4321);
    CAIController side(CAIController::kSideMode);
    side.Start();
    // Only the spell decisions compete: the wizard neither summons, nor keeps its mana, nor
    // leads its group.
    auto others = std::stable_partition(side.decisions.begin(), side.decisions.end(), [](const CAIDecision* d) {
      return d->type > kAISummonDecisionType && d->type < kAIManaReserveDecisionType;
    });
    for (auto other = others; other != side.decisions.end(); ++other) delete *other;
    side.decisions.erase(others, side.decisions.end());
    TakeAICastNotes();
    for (int frame = 0; frame < kFrameBound; ++frame) {
      side.Update(kStepsPerFrame);

      for (const CAICastNote& cast : TakeAICastNotes()) {
        trace.push_back(std::to_string(cast.type) + ":" + std::to_string(cast.spell) + ":" +
                        std::to_string(cast.target));
        if (cast.type == type) return frame;
      }
    }
    return -1;
  }

  // The creature-level controller holds no groups of an earlier scene.
  static void ForgetUnitGroups() {
    g_aiUnitController.FreeContents();
    g_aiUnitController.Reset();
  }
  // The creature-level controller forms its groups of the scene's creatures, all active.
  static void FormUnitGroups() {
    g_aiUnitController.Start();
    for (CAIGroupNode* group : g_aiUnitController.groups) ActivateAll(group);
  }
  static void WalkFar(CCreature& creature) {
    creature.order = ORDER_WALK_TO_POS;
    creature.orderState.goalX = creature.cellX + 20;
    creature.orderState.goalY = creature.cellY;
    creature.orderState.goalLevel = creature.level;
  }

  ai_test::RecordingExperience experience;
  SeamScope<IAIExperienceStore> experienceScope{g_aiExperience, experience};

 private:
  int savedTraining_ = 0;
};

TEST_F(SpellRun, AWizardKnowingOneSpellCastsItWithinTheBoundAndOneSeedCastsAlike) {
  struct Case {
    int type, spell;
    std::function<void(SpellRun&)> scene;
  };
  const auto enemyNear = [](SpellRun& t) { t.Enemy(14, 10); };
  const auto pressedFriend = [](SpellRun& t) {
    CCreature& pressed = t.Friend(20, 20);
    pressed.health = 50;
    Attack(t.Enemy(21, 20), pressed);
  };
  const auto hostileField = [](SpellRun& t) {
    CCreature& rival = t.PlaceWizard(2, 40, 40);
    t.PutTotem(150, kAIFieldKindA, 13, 10, rival);
  };
  // A region of power the wizard's army holds, and an enemy group more than spell 92's Duration
  // off (within the wizard's sight).
  const auto regionHeld = [](SpellRun& t) {
    g_map.regions[0] = CRegionOfPower{30, 30, 0, 0, -1};
    g_map.regionHolders[0][1] = 1;
    g_spellDefs[91].Range = std::max(g_spellDefs[91].Range, 12);
    g_spellDefs[92].Range = std::max(g_spellDefs[92].Range, g_spellDefs[92].Duration + 6);
    t.Enemy(20, 12);
  };
  // A cluster of enemies out of a blast's reach of the wizard, whom the scene may mark.
  const auto cluster = [](std::function<void(CCreature&)> mark) {
    return [mark](SpellRun& t) {
      for (int y : {9, 10, 12}) mark(t.Enemy(18, y));
    };
  };
  const auto plain = [](CCreature&) {};
  const Case cases[] = {
      {kAISpell62DecisionType, 62, cluster(plain)},
      {kAISpell43DecisionType, 43, cluster([](CCreature& c) { c.ironSkin = 100; })},
      {kAISpell58DecisionType, 58, cluster([](CCreature& c) { g_creatureTypes[c.typeNumber].BurnDamage = 6; })},
      {kAISpell77DecisionType, 77, cluster(plain)},
      {kAISpell76DecisionType, 76, cluster([](CCreature&) { g_spellDefs[76].Damage = 20; })},
      {kAISpell38DecisionType, 38, cluster([](CCreature& c) { c.undead = 1; })},
      {kAIMissileDecisionType, 71, enemyNear},
      {kAIHoldDecisionType, 46, [](SpellRun& t) { t.Enemy(14, 10).orderState.flying = 1; }},
      {kAISpell72DecisionType, 72, enemyNear},
      {kAISpell88DecisionType, 88, hostileField},
      {kAISpell34DecisionType, 34, hostileField},
      {kAIHealingDecisionType, 41, [](SpellRun& t) { t.Friend(12, 10).health = 2; }},
      {kAIRaiseDeadDecisionType, 52,
       [](SpellRun& t) {
         t.wizard->aiWords[0] = 10;  // its control limit
         CCreature& body = t.Enemy(13, 10);
         body.health = 0;
         g_creatureArray.AddBody(body.index);
       }},
      {kAIIronSkinDecisionType, 74, pressedFriend},
      {kAIMightyBlowDecisionType, 83, pressedFriend},
      {kAISpell78DecisionType, 78, pressedFriend},
      {kAIFlightDecisionType, 84, pressedFriend},
      {kAIBlastDecisionType, 79, pressedFriend},
      {kAISpell68DecisionType, 68, [](SpellRun& t) { t.EnemyOnStep(14, 10); }},
      {kAISpell75DecisionType, 75, [](SpellRun& t) { t.EnemyOnStep(19, 10); }},
      {kAISpell70DecisionType, 70, enemyNear},
      {kAISpell69DecisionType, 69, [](SpellRun& t) { t.Friend(12, 10).health = 2; }},
      {kAISpell91DecisionType, 91, regionHeld},
      {kAISpell92DecisionType, 92, regionHeld},
      {kAIManaSourceDecisionType, 60,
       [](SpellRun& t) {
         t.Friend(12, 10);
         t.wizard->mana = 500 << 8;
       }},
      {kAISpell73DecisionType, 73, enemyNear},
      {kAISpell65DecisionType, 65,
       [](SpellRun& t) {
         // A cluster of enemies, one of them a flyer, while the side holds a place of power.
         t.Enemy(15, 10);
         t.Enemy(16, 11).orderState.flying = 1;
         g_map.regions[0] = {30, 30, 0, 0, -1};
         g_map.regionHolders[0][1] = 1;
       }},
      {kAISpell35DecisionType, 35,
       [](SpellRun& t) {
         // A wall of stone with a gap of three cells between the wizard and the enemies.
         g_spellDefs[35].Data1 = 2;
         for (int y = 0; y < g_map.height; ++y)
           for (int level = 0; level < 4 && (y < 9 || y > 11); ++level)
             g_map.CellAt(13, y, level).terrain = forge::terrain::kStone;
         t.Enemy(17, 10);
         t.Enemy(18, 11);
       }},
      {kAISpell55DecisionType, 55,
       [](SpellRun& t) {
         t.wizard->order = ORDER_WALK_TO_POS;
         t.wizard->orderState.goalX = 30;
         t.wizard->orderState.goalY = 10;
         t.wizard->orderState.goalLevel = 0;
       }},
      {kAISpell22DecisionType, 22,
       [](SpellRun& t) {
         t.wizard->aiWords[wizard_words::kControlLimit] = 20;
         for (int i = 0; i < 4; ++i) t.Friend(8, 6 + 2 * i);
         g_pathNetwork.Clear();
         for (int i = 0; i < 3; ++i) {
           CPathNode& node = g_pathNetwork.nodes[static_cast<size_t>(i)];
           node.inUse = 1;
           node.x = 12 + 2 * i;
           node.y = 14;
         }
         g_pathNetwork.count = 3;
       }},
      {kAISpell81DecisionType, 81, enemyNear},
      {kAISpell85DecisionType, 85, [](SpellRun& t) { t.Friend(12, 10); }},
      {kAISpell42DecisionType, 42, pressedFriend},
      {kAISpell82DecisionType, 82, [](SpellRun& t) { WalkFar(*t.wizard); }},
      {kAISpell82GroupDecisionType, 82,
       [](SpellRun& t) {
         WalkFar(*t.wizard);
         WalkFar(t.Friend(12, 12));
         FormUnitGroups();
       }},
      {kAISpell86DecisionType, 86, [](SpellRun& t) { t.Friend(12, 10); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    std::vector<std::string> first, second;
    for (std::vector<std::string>* trace : {&first, &second}) {
      ForgetUnitGroups();
      g_creatureArray.ReleaseAll();
      g_effectManager.Reset();
      g_map.regions[0] = CRegionOfPower{};
      for (int y = 0; y < g_map.height; ++y)
        for (int x = 0; x < g_map.width; ++x) g_map.CellAt(x, y, 1).terrain = 0;
      wizard = &PlaceWizard(1, 10, 10);
      wizard->SetMaxMana(1000);
      wizard->mana = 1000 << 8;
      wizard->AddSpell(c.spell);
      if (c.spell == 79) {
        g_spellDefs[79].Data1 = 1;
        g_spellDefs[79].SpellStrength = 20;
      }
      for (int spell : {93, 94, 95}) g_spellDefs[spell].Range = 3;
      c.scene(*this);
      EXPECT_GE(Run(c.type, *trace), 0);
    }
    EXPECT_EQ(first, second);
  }
}

}  // namespace
