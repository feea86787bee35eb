// A computer wizard in a battle of the forged moorland, run frame by frame as the battle runs
// it: knowing one spell at a time of those cast for the script, to heal, as a missile, over an
// area and on its own creatures, with enemies, an enemy group, wounded friends and a body about
// it, or walking far with its creatures, it casts the spell within a bound of frames (the
// battle trace's cast lines, by decision type); the same seed played again gives the same
// trace.
// Then the campaign script's command that sends Ysbail to meet Edric, given an item to carry:
// the creature-level controller walks her there, she gives the item on, and the event is armed
// again; sent again and attacked on the way, she gives the event back, armed. Last, the battle
// of the northern fells played from its own script: Tarran is brought in with his gold, the
// creature-level controller takes up the command that sends him to the troll's stones, he
// drops the gold there and the trolls are his; at his keep Cadoc falls and a portal takes him,
// and the frost of his hill's trap reaches the creature on the slope that sets it off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BattleSceneSupport.h"
#include "PanelTestSupport.h"
#include "ai/AIController.h"
#include "ai/AIDecision.h"
#include "ai/AIGroupNode.h"
#include "ai/AIScriptMoveDecision.h"
#include "ai/AISpellDecision.h"
#include "ai/Brain.h"
#include "battle/Battle.h"
#include "battle/BattleArmies.h"
#include "battle/BattleTrace.h"
#include "battle/Script.h"
#include "battle/ScriptActors.h"
#include "core/GameSettings.h"
#include "core/Main.h"
#include "core/Options.h"
#include "core/Random.h"
#include "creatures/Armies.h"
#include "creatures/CreatureAnims.h"
#include "creatures/CreatureArray.h"
#include "creatures/CreatureMapHooks.h"
#include "creatures/CreatureType.h"
#include "creatures/MapObject.h"
#include "creatures/SpellDefinition.h"
#include "creatures/WizardTable.h"
#include "forge/TerrainTypes.h"
#include "graphics/BattleFacing.h"
#include "magic/EffectCreatures.h"
#include "magic/EffectManager.h"
#include "magic/EffectSounds.h"
#include "magic/EffectWorld.h"
#include "magic/ParticleManager.h"
#include "map/Map.h"
#include "map/MapCell.h"
#include "map/MapPlacement.h"
#include "map/MapUnits.h"
#include "map/MapView.h"
#include "map/PathNetwork.h"
#include "map/RegionSettings.h"
#include "net/NetBattle.h"
#include "platform/Files.h"
#include "platform/Profile.h"
#include "support/TestSupport.h"
#include "ui/Flatwin.h"
#include "ui/Screen.h"
#include "ui/SpeechCtrl.h"

using namespace panel_test;

namespace {

constexpr int kFrameBound = 300;
constexpr int kSpellsSeed = 4242;
constexpr int kCasterArmy = 1, kEnemyArmy = 2, kFriendArmy = 3;
constexpr int kFlat = 20;  // the half side of the levelled square the scenes stand on
constexpr int kWalker = 3, kSturdy = 4, kHeldKind = 15;
constexpr int kScriptSpell = 34;  // the script's spell, cast at the centre of a named area

class ComputerWizardSpells;

struct Case {
  int type, spell;
  std::function<void(ComputerWizardSpells&)> scene;
};

class ComputerWizardSpells : public PanelDisplay {
 public:
  // A creature of the type for the army on the flat ground at (dx, dy) from the centre, seen
  // by every army.
  int Place(int type, int army, int dx, int dy) {
    CCreature* creature = g_creatureArray.FindFree();
    EXPECT_NE(creature, nullptr);
    if (!creature) return -1;
    creature->Reset(creature->index);
    creature->SetPosition(CWrapCoord::WrapX(cx_ + dx), CWrapCoord::WrapY(cy_ + dy), 0, type);
    creature->InitFromType(type, army);
    for (int army2 = 0; army2 < kArmyCount; ++army2) creature->sightingCounters[army2] = 30;
    return creature->index;
  }
  CCreature& C(int slot) { return *g_creatureArray.At(slot); }
  int Wizard() const { return wizard_; }
  void Pressed(int dx, int dy) {
    const int pressed = Place(kSturdy, kCasterArmy, dx, dy);
    const int enemy = Place(kWalker, kEnemyArmy, dx + 1, dy);
    C(enemy).AttackCreature(pressed);
  }
  // The creature walks far across the levelled ground.
  void WalkFar(int slot) { C(slot).WalkTo(CWrapCoord::WrapX(cx_ + kFlat - 2), C(slot).cellY, 0); }
  // A wall of stone across the levelled ground at dx, open only at the rows -1..1, as high as
  // four levels.
  void Wall(int dx) {
    for (int dy = -kFlat; dy <= kFlat; ++dy) {
      if (dy >= -1 && dy <= 1) continue;
      for (int level = 0; level < 4; ++level)
        g_map.CellAt(CWrapCoord::WrapX(cx_ + dx), CWrapCoord::WrapY(cy_ + dy), level).terrain = forge::terrain::kStone;
    }
  }
  // A command event of the script for the wizard: cast the spell at the centre of a named
  // area beside it, paid for.
  void ScriptCommand() {
    CEventAreas::Item area{};
    const int x = CWrapCoord::WrapX(cx_ + 3), y = cy_;
    area[0] = area[3] = x, area[1] = area[4] = y, area[2] = area[5] = 0;
    std::strncpy(reinterpret_cast<char*>(&area[6]), "Pyre", kScriptNameSize - 1);
    g_map.eventAreas.items.push_back(area);
    std::ofstream(data_->File("script.cfg"))
        << ("[EVENT_1]\nValid=True\nEventType=COMMAND\nNumberOfActions=-1\nCommandCharacter=Morvane\n"
            "SpellToCast=" +
            std::to_string(kScriptSpell) + "\nSpellTarget=LOCATION\nTargetLocation=Pyre\nManaBoost=True\nRating=90\n");
    platform::FlushProfileCache();
    LoadScriptEventsFrom(g_script, data_->File("script.cfg"));
    g_script.Prepare();
  }

 protected:
  void SetUp() override {
    PanelDisplay::SetUp();
    data_ = std::make_unique<testing_support::ForgedDataCopy>();
    realm_.emplace("realms\\moorland\\moorland.cfg", "moorland");
    ResetScreenStack();
    g_screenStack[1] = &caller_;
    g_screenCount = 1;
    g_currentScreen = &caller_;
    g_gameMode = kGameModeDirect;
    g_battleSetup = CBattleSetup{1, kSpellsSeed, kSpellsSeed, 1, 1, 0};
    before_ = g_battle;
    soundScope_ = std::make_unique<SeamScope<CEffectSounds>>(g_effectSounds, sounds_);
    // The battle's systems in place while it loads, once for both runs.
    InstallBattle();
    InstallCreatures();
    InstallEffectCreatures();
  }
  void TearDown() override {
    // The computer players let go of this battle's creatures, whose slots the next test's
    // creatures take: a controller still holding groups of them would go on deciding for those.
    for (CAIController* controller : {&g_aiUnitController, &g_aiSideController}) {
      controller->FreeContents();
      controller->Reset();
    }
    CloseBattleTrace();
    EndNetBattle();
    g_effectWorld.Install(nullptr);
    UninstallBattle();
    ClearLoadedBattle(battle_);
    g_battle = before_;
    g_skipThisFrame = 0;
    realm_.reset();
    g_gameMode = 0;
    g_battleSetup = CBattleSetup{};
    ResetGlobalOptions();
    soundScope_.reset();
    data_.reset();
    PanelDisplay::TearDown();
  }

  // The battle loaded from the forged data as the game loads it, running as the current
  // screen on the loopback network, the square about the map's centre levelled to grass.
  void LoadTheBattle() {
    EndNetBattle();
    ASSERT_TRUE(g_effectManager.ReadEffectsCfg() && g_effectManager.ReadEffectAniCfg());
    ASSERT_EQ(LoadSpells("cfg/spells.cfg", g_spellDefs), 1);
    ASSERT_EQ(ReadCreatureConfig("cfg/creature.cfg", "cfg/hth.cfg", g_creatureTypes), 1);
    std::snprintf(g_wizardAnimFileName, sizeof g_wizardAnimFileName, "%s", g_wizardAnimFiles[0][1]);
    battle_.ClearCellQueue();
    ASSERT_TRUE(LoadBattle(battle_));
    MakeBattleCurrent();
    g_skipThisFrame = 1;
    battle_.loaded = 1;
    battle_.graphicsFreed = 1;
    ASSERT_TRUE(StartSinglePlayerNet("Edric"));
    battle_.frameNumber = 0;  // the network starts again at its first frame
    battle_.paused = 0;
    // Steps, not time: the computer players decide alike on every machine.
    g_aiTimeSystem = kNotionalTime;
    g_aiTimeLimit = 4000;
    cx_ = g_map.width / 2;
    cy_ = g_map.height / 2;
    // The levelled square lies below the moorland's water level: a scene that takes a while
    // would drown its creatures, wizards first.
    g_map.waterLevel = 0;
  }

  void MakeBattleCurrent() {
    g_battle = &battle_;
    g_screenStack[2] = &battle_;
    g_screenCount = 2;
    g_currentScreen = &battle_;
  }

  // The scene of a case: everything of the last one gone, the ground levelled again, the
  // computer wizard knowing the one spell, its army and the enemy's hostile to every other.
  void Arrange(const Case& c) {
    g_script.Clear();
    g_scriptActors.Clear();
    g_effectManager.Reset();
    g_particleManager.Clear();
    g_creatureArray.ForEachInUse([](CCreature& creature) { creature.Detach(); });
    g_creatureArray.ReleaseAll();
    // Taking the last case's wizards away (or a wizard's fall in it) raised the end of a
    // battle of computers alone: this battle goes on with the new scene.
    g_aiOnlyEnd = 0;
    MakeBattleCurrent();
    for (int y = -kFlat; y <= kFlat; ++y)
      for (int x = -kFlat; x <= kFlat; ++x)
        for (int level = 0; level < g_map.levels; ++level) {
          CMapCell& cell = g_map.CellAt(CWrapCoord::WrapX(cx_ + x), CWrapCoord::WrapY(cy_ + y), level);
          cell.state &= static_cast<uint16_t>(~(state_bits::kField10 | state_bits::kField20));
          cell.terrain = level > 0 ? 0 : forge::terrain::kGrass;
        }
    for (int army = 0; army < kArmyCount; ++army) g_armyTable.armies[army].wizardCreature = -1;
    for (int army : {kCasterArmy, kEnemyArmy}) {
      CArmy& record = g_armyTable.armies[army];
      record.inUse = 1;
      record.human = 0;
      std::snprintf(record.name, sizeof record.name, "%s", army == kCasterArmy ? "Morvane" : "Raiders");
      record.SetRelationToAll(0);
    }
    // The player's wizard stands in a far corner of the levelled ground, out of the scene's
    // reach: a battle a person plays is never ended for the computers.
    const int local = Place(0, 0, 1 - kFlat, 1 - kFlat);
    g_armyTable.armies[0].wizardCreature = local;
    for (int army = 1; army < kArmyCount; ++army) C(local).sightingCounters[army] = 0;
    wizard_ = Place(0, kCasterArmy, 0, 0);
    CCreature& wizard = C(wizard_);
    g_armyTable.armies[kCasterArmy].wizardCreature = wizard_;
    wizard.spellCount = 0;
    wizard.AddSpell(c.spell);
    wizard.SetMaxMana(1000);
    wizard.AddMana(1000 * 256);
    wizard.aiWords[wizard_words::kControlLimit] = 25;
    c.scene(*this);
    // The case's own seed: a battle loaded a second time in the process leaves the battle's
    // generator elsewhere than the first (the loading draws differently), so each case starts
    // both generators afresh.
    g_battleRandom.Seed(static_cast<uint32_t>(kSpellsSeed + c.type));
    g_aiRandom.Seed(static_cast<uint32_t>(kSpellsSeed + c.type));
    g_aiUnitController.Start();
    g_aiSideController.Start();
    // Only the spell decisions compete: the wizard neither summons, nor keeps its mana, nor
    // leads its creatures.
    auto& decisions = g_aiSideController.decisions;
    for (auto it = decisions.begin(); it != decisions.end();) {
      const int type = (*it)->type;
      if (type > kAISummonDecisionType && type < kAIManaReserveDecisionType) {
        ++it;
      } else {
        delete *it;
        it = decisions.erase(it);
      }
    }
  }

  // Runs the battle until the wizard casts with the case's decision type or the bound passes;
  // the frames run, the trace of them in `trace`.
  int RunUntilCast(const Case& c, std::string& trace) {
    const std::string path = data_->File("trace.txt");
    OpenBattleTrace(path.c_str());
    const std::string cast = " type " + std::to_string(c.type) + " spell ";
    int frame = 0;
    for (; frame < kFrameBound && g_currentScreen == &battle_; ++frame) {
      const int tick = BattleState().gameTick;
      for (int tries = 0; tries < 4 && BattleState().gameTick == tick; ++tries) battle_.Update();
      if (testing_support::ReadText(path).find(cast) != std::string::npos) break;
      if (g_currentScreen != &battle_) {
        ADD_FAILURE() << "the battle ended at frame " << frame;
        break;
      }
    }
    CloseBattleTrace();
    trace = testing_support::ReadText(path);
    return frame;
  }

  QuietEffectSounds sounds_;
  std::unique_ptr<SeamScope<CEffectSounds>> soundScope_;
  CallerScreen caller_;
  CBattle battle_;
  CBattle* before_ = nullptr;
  std::unique_ptr<testing_support::ForgedDataCopy> data_;
  std::optional<RealmScope> realm_;
  int cx_ = 0, cy_ = 0;
  int wizard_ = -1;
};

TEST_F(ComputerWizardSpells, EachSpellIsCastWithinTheBoundAndOneSeedGivesOneTrace) {
  using T = ComputerWizardSpells;
  const auto enemyNear = [](T& t) { t.Place(kWalker, kEnemyArmy, 4, 0); };
  const auto enemyGroup = [](T& t) {
    for (int dy : {-1, 0, 1}) t.Place(kWalker, kEnemyArmy, 6, dy);
  };
  const auto pressedFriend = [](T& t) { t.Pressed(3, 0); };
  const std::vector<Case> cases = {
      {36, 71, enemyNear},
      {24, 46, [](T& t) { t.Place(kHeldKind, kEnemyArmy, 4, 0); }},
      {37, 72, enemyNear},
      {18, 34, enemyGroup},
      {50, 88, enemyGroup},
      {21, 41, [](T& t) { t.C(t.Place(kSturdy, kCasterArmy, 2, 0)).health = 20; }},
      {26, 52,
       [](T& t) {
         CCreature& body = t.C(t.Place(kWalker, kEnemyArmy, 3, 0));
         body.AdjustHealth(-body.health, 0, nullptr, 1);
       }},
      {39, 74, pressedFriend},
      {47, 83, pressedFriend},
      {43, 78, pressedFriend},
      {48, 84, pressedFriend},
      // A creature of the wizard's pressed by a crowd far enough from the wizard that its burst
      // reaches the crowd and not the wizard.
      {44, 79,
       [](T& t) {
         const int crowded = t.Place(kSturdy, kCasterArmy, 8, 0);
         for (int dy : {-1, 0, 1}) t.C(t.Place(kWalker, kEnemyArmy, 9, dy)).AttackCreature(crowded);
       }},
      {17, 33,
       [](T& t) {
         t.Wall(4);
         for (int dy : {-1, 0, 1}) t.Place(kWalker, kEnemyArmy, 8, dy);
       }},
      {30, 60,
       [](T& t) {
         t.Place(kWalker, kCasterArmy, 2, 0);
         t.C(t.Wizard()).AddMana(-500 * 256);
       }},
      {58, kScriptSpell, [](T& t) { t.ScriptCommand(); }},
      {46, 81, enemyGroup},
      {51, 85, pressedFriend},
      {52, 42, pressedFriend},
      {53, 82, [](T& t) { t.WalkFar(t.Wizard()); }},
      {54, 82,
       [](T& t) {
         t.WalkFar(t.Wizard());
         t.WalkFar(t.Place(kSturdy, kCasterArmy, 2, 0));
       }},
      {57, 86, [](T& t) { t.Place(kSturdy, kCasterArmy, 2, 0); }},
  };
  std::vector<std::string> traces[2];
  for (int run = 0; run < 2; ++run) {
    ASSERT_NO_FATAL_FAILURE(LoadTheBattle());
    for (const Case& c : cases) {
      SCOPED_TRACE("run " + std::to_string(run) + " type " + std::to_string(c.type));
      Arrange(c);
      std::string trace;
      const int frames = RunUntilCast(c, trace);
      EXPECT_LT(frames, kFrameBound) << "never cast";
      traces[run].push_back(trace);
    }
  }
  ASSERT_EQ(traces[0].size(), traces[1].size());
  for (size_t i = 0; i < traces[0].size(); ++i)
    EXPECT_EQ(traces[0][i], traces[1][i]) << "type " << cases[i].type << " played differently";
}

// The forged campaign script of the castle on the moor, its actors bound to the scene's
// creatures: Ysbail (the computer wizard) is sent to meet Edric once flag 3 is set; here the
// command also has her give Edric a key she carries, and every other event is left out.
class ScriptedMoveOnTheMoor : public ComputerWizardSpells {
 protected:
  static constexpr int kKey = 16;  // a grey key
  static constexpr int kFrames = 900;

  // The walks run past the battle's experience flush: nothing is learnt here, so no learning
  // file is written beside the data.
  void SetUp() override {
    ComputerWizardSpells::SetUp();
    learning_ = g_brain.Learning();
    g_brain.SetLearning(false);
    // The world objects' types, which the game reads at start-up: the key given on flies and
    // lands as one.
    ASSERT_EQ(g_mapObjects.LoadTypes("cfg\\objects.cfg"), 1);
  }
  void TearDown() override {
    g_mapObjects.LoadTypes("no objects.cfg");
    g_brain.Reset();
    g_brain.SetLearning(learning_);
    ComputerWizardSpells::TearDown();
  }

  // The scene: Edric some way off; the script read and its command found and given the key.
  // Edric is a creature of her own side, or with `wizard` the wizard of an army allied with
  // hers, played by the computer too.
  void Scene(int edricDx, bool wizard = false) {
    // The levelled ground lies under the moor's water and away from the nodes the map was
    // built with: nobody drowns on the way, and the nodes are laid again over the ground.
    g_map.waterLevel = 0;
    g_brain.SetLearning(false);  // the battle's loading may have turned it on
    g_pathNetwork.GenerateNodes(1);
    g_pathNetwork.ComputeCellKeys();
    g_pathNetwork.RebuildLinks(1, 0);
    // Edric stands for a creature of her own side here, or of an ally: an enemy would fight
    // her, and the command does not interrupt a fight.
    if (wizard) {
      CArmy& friends = g_armyTable.armies[kFriendArmy];
      friends.inUse = 1;
      friends.human = 0;
      std::snprintf(friends.name, sizeof friends.name, "%s", "Edric");
      friends.SetRelationToAll(0);
      friends.SetAlliance(kCasterArmy, 1);
      edric_ = Place(0, kFriendArmy, edricDx, 0);
      friends.wizardCreature = edric_;
    } else {
      edric_ = Place(kWalker, kCasterArmy, edricDx, 0);
    }
    LoadScriptEventsFrom(g_script, ScriptFileName("moorland", 1));
    g_script.Prepare();
    for (int r = 0; r < g_script.eventCount; ++r) {
      CScriptEvent& e = g_script.Event(r);
      if (e.inUse && e.type == kScriptCommand && std::strcmp(e.command.commandCharacter, "Ysbail") == 0)
        command_ = r;
      else
        e.inUse = 0;
    }
    ASSERT_GE(command_, 0) << "the campaign script sends no one";
    CScriptEvent& e = g_script.Event(command_);
    e.command.giveArtefact = 1;
    e.command.commandArtefact = kKey;
    e.command.spellToCast = -1;  // the walk alone: the wizard's spells are the other tests'
    for (const char* name : {"Ysbail", "Edric"}) ASSERT_NE(g_scriptActors.Register(name), nullptr);
    Bind("Ysbail", Wizard());
    Bind("Edric", edric_);
    g_scriptActors.SetFlag(3, true);
    C(Wizard()).AddEvent(kKey, 1, 2, 3, 4, 0);
  }
  void Bind(const char* name, int creature) {
    ScriptActor* actor = g_scriptActors.FindByName(name);
    actor->creature = creature;
    actor->state = kActorAliveInBattle;
  }
  // The carried key of a creature (Ysbail's by default), null when it carries none.
  const CCreatureEvent* Key(int slot = -1) {
    for (int i = 0; i < kCreatureEvents; ++i) {
      const CCreatureEvent* entry = C(slot < 0 ? Wizard() : slot).GetEvent(i);
      if (entry && entry->active && entry->kind == kKey) return entry;
    }
    return nullptr;
  }
  bool CarriesKey() { return Key() != nullptr; }
  int ScriptedDecision() { return DecisionType(GetGroupDecision(C(Wizard()), 0)); }
  int Distance() {
    const CCreature &a = C(Wizard()), &b = C(edric_);
    return MapWrappedDistance(a.cellX, a.cellY, a.level, b.cellX, b.cellY, b.level);
  }
  // Runs frames until the test holds or the bound passes; the frames run.
  int RunUntil(const std::function<bool()>& done) {
    int frame = 0;
    for (; frame < kFrames && g_currentScreen == &battle_ && !done(); ++frame) {
      const int tick = BattleState().gameTick;
      for (int tries = 0; tries < 4 && BattleState().gameTick == tick; ++tries) battle_.Update();
    }
    return frame;
  }

  int edric_ = -1, command_ = -1;
  bool learning_ = false;
};

// As on Cadoc's hill, the key goes from one wizard to another: the one it is given to carries
// it once it has flown to him.
TEST_F(ScriptedMoveOnTheMoor, YsbailWalksToEdricGivesHerKeyAndTheCommandIsArmedAgain) {
  g_useNodeMap = 1;  // the walk's routes go over the path nodes
  ASSERT_NO_FATAL_FAILURE(LoadTheBattle());
  Arrange({kAIScriptMoveDecisionType, 71, [this](ComputerWizardSpells&) { Scene(8, true); }});
  ASSERT_FALSE(HasFailure());
  const int startDistance = Distance();
  bool walked = false;
  const int frames = RunUntil([&] {
    walked = walked || ScriptedDecision() == kAIScriptMoveDecisionType;
    return !CarriesKey();
  });
  EXPECT_TRUE(walked) << "the creature level never took the command up";
  ASSERT_LT(frames, kFrames) << "the key was never given";
  EXPECT_LT(Distance(), startDistance) << "she gave it from afar";
  // The command acted once: armed again, or finished with its one action spent.
  EXPECT_NE(g_script.Event(command_).runState, kScriptRunning);

  ASSERT_LT(RunUntil([&] { return Key(edric_) != nullptr; }), kFrames) << "Edric never took the key";
  EXPECT_FALSE(CarriesKey());
  // Given, not dropped: no key lies on the ground.
  int x = 0, y = 0, z = 0;
  EXPECT_FALSE(FindMapObjectPosition(kKey, x, y, z)) << "the key lies at " << x << ", " << y << ", " << z;
}

// Handed to a wizard the computer plays, the key is his to carry: it flies to him and he takes
// it with its values, and none lies on the ground. The first time she comes every effect
// record is held and nothing can carry it: she keeps it, and gives it when sent again.
TEST_F(ScriptedMoveOnTheMoor, TheKeySheGivesAComputersWizardIsCarriedByHim) {
  g_useNodeMap = 1;  // the walk's routes go over the path nodes
  ASSERT_NO_FATAL_FAILURE(LoadTheBattle());
  Arrange({kAIScriptMoveDecisionType, 71, [this](ComputerWizardSpells&) { Scene(8, true); }});
  ASSERT_FALSE(HasFailure());
  CScriptEvent& command = g_script.Event(command_);
  command.actionsLeft = 2;
  std::vector<CEffect*> held;
  while (CEffect* effect = g_effectManager.AllocateEffect()) {
    effect->state[effect_state::kHold] = 1;
    held.push_back(effect);
  }
  RunUntil([&] { return command.runState == kScriptRunning; });
  RunUntil([&] { return command.runState != kScriptRunning; });
  ASSERT_EQ(command.actionsLeft, 1) << "she never came to him";
  EXPECT_TRUE(CarriesKey()) << "the key went with no effect to carry it";
  for (CEffect* effect : held) effect->state[effect_state::kHold] = 0;

  const int frames = RunUntil([&] { return Key(edric_) != nullptr; });
  ASSERT_LT(frames, kFrames) << "Edric never took the key";
  EXPECT_FALSE(CarriesKey());
  const CCreatureEvent* key = Key(edric_);
  EXPECT_EQ(std::vector<int>({key->value1, key->value2, key->value3, key->remaining}), (std::vector<int>{1, 2, 3, 4}));
  int x = 0, y = 0, z = 0;
  EXPECT_FALSE(FindMapObjectPosition(kKey, x, y, z)) << "the key lies at " << x << ", " << y << ", " << z;
}

TEST_F(ScriptedMoveOnTheMoor, AttackedOnTheWayYsbailGivesTheCommandBack) {
  g_useNodeMap = 1;  // the walk's routes go over the path nodes
  ASSERT_NO_FATAL_FAILURE(LoadTheBattle());
  Arrange({kAIScriptMoveDecisionType, 71, [this](ComputerWizardSpells&) { Scene(14); }});
  ASSERT_FALSE(HasFailure());
  ASSERT_EQ(g_script.Event(command_).command.interrupt, 0) << "the forged command may interrupt a fight";
  const int frames = RunUntil([&] { return g_script.Event(command_).runState == kScriptRunning; });
  ASSERT_LT(frames, kFrames) << "the command never ran";
  // A missile strikes her on the way: the command must not interrupt a fight.
  C(Wizard()).combat.attacker = edric_ + 1;
  C(Wizard()).combat.attackerMemory = 200;
  RunUntil([&] { return g_script.Event(command_).runState != kScriptRunning; });
  EXPECT_EQ(g_script.Event(command_).runState, kScriptArmed);
  // While she is attacked the command is not taken up again.
  int frame = 0;
  RunUntil([&] { return ++frame > 60 || g_script.Event(command_).runState != kScriptArmed; });
  EXPECT_EQ(g_script.Event(command_).runState, kScriptArmed);
  EXPECT_TRUE(CarriesKey());
}

// A campaign region's battle as its script plays it, with nothing arranged: the speeches are
// clicked away as a player would, and the computer players decide at the pace the game gives
// them.
class CampaignScriptBattle : public ComputerWizardSpells {
 protected:
  static constexpr int kFrames = 1500;

  void SetUp() override {
    ComputerWizardSpells::SetUp();
    learning_ = g_brain.Learning();
    g_brain.SetLearning(false);
    g_gameMode = kGameModeCampaign;
    // A campaign begun afresh: no flag of an earlier battle is set.
    g_scriptActors.Clear();
    wizards_.assign(std::begin(g_wizardTable.records), std::end(g_wizardTable.records));
  }
  void TearDown() override {
    std::copy(wizards_.begin(), wizards_.end(), g_wizardTable.records);
    g_mapObjects.LoadTypes("no objects.cfg");
    g_speechCtrl.Clear();
    g_brain.Reset();
    g_brain.SetLearning(learning_);
    ComputerWizardSpells::TearDown();
  }
  void Load(int region) {
    g_battleSetup = CBattleSetup{region, kSpellsSeed, kSpellsSeed, 1, 1, 0};
    g_useNodeMap = 1;
    // The world objects' types, which the game reads at start-up: what is dropped lies on the map.
    ASSERT_EQ(g_mapObjects.LoadTypes("cfg\\objects.cfg"), 1);
    ASSERT_NO_FATAL_FAILURE(LoadTheBattle());
    g_brain.SetLearning(false);  // the battle's loading may have turned it on
    // The region's own water: nothing here is levelled.
    g_map.waterLevel = g_regionSettings.waterLevel;
    g_aiTimeLimit = 10;
  }
  // The creature of a script character, null while it is not in the battle.
  CCreature* Actor(const char* name) {
    const ScriptActor* actor = g_scriptActors.FindByName(name);
    return actor && actor->state == kActorAliveInBattle ? g_creatureArray.InUse(actor->creature) : nullptr;
  }
  int Record(int section) const { return section - 1; }
  // Runs frames until the test holds or the bound passes; the frames run.
  int RunUntil(const std::function<bool()>& done) {
    int frame = 0;
    for (; frame < kFrames && g_currentScreen == &battle_ && !done(); ++frame) {
      if (g_speechCtrl.IsWaiting()) g_speechCtrl.OnMouse(MF_LEFT_DOWN, CMouseEvent{});
      const int tick = BattleState().gameTick;
      for (int tries = 0; tries < 4 && BattleState().gameTick == tick; ++tries) battle_.Update();
    }
    return frame;
  }

  bool learning_ = false;
  std::vector<CWizard> wizards_;  // the wizard table before the battle
};

TEST_F(CampaignScriptBattle, OnTheFellsTarranIsSentWithHisGoldToTheTrollsStonesAndBuysThem) {
  ASSERT_NO_FATAL_FAILURE(Load(5));
  constexpr int kGold = 23, kCommand = 6, kBought = 7;
  ASSERT_EQ(g_script.Event(Record(kCommand)).type, kScriptCommand);
  ASSERT_STREQ(g_script.Event(Record(kCommand)).command.commandCharacter, "Tarran");
  // The opening words, then Tarran and the troll are brought in, and the troll names its price.
  RunUntil([&] { return Actor("Tarran") && g_script.Event(Record(5)).runState == kScriptRetired; });
  CCreature* tarran = Actor("Tarran");
  ASSERT_NE(tarran, nullptr) << "Tarran was never brought in";
  ASSERT_NE(Actor("Fell Troll"), nullptr);
  bool carried = false;
  for (int i = 0; i < kCreatureEvents; ++i) {
    const CCreatureEvent* entry = tarran->GetEvent(i);
    carried = carried || (entry && entry->active && entry->kind == kGold);
  }
  EXPECT_TRUE(carried) << "Tarran came without his gold";

  const int frames = RunUntil([&] { return DecisionType(GetGroupDecision(*tarran, 0)) == kAIScriptMoveDecisionType; });
  ASSERT_LT(frames, kFrames) << "the creature level never took the command up";
  EXPECT_EQ(g_script.Event(Record(kCommand)).runState, kScriptRunning);

  // He walks to the stones and drops the gold there: the trolls are his.
  RunUntil([&] { return g_script.Event(Record(kBought)).runState == kScriptRetired || !Actor("Tarran"); });
  int x = 0, y = 0, z = 0;
  ASSERT_TRUE(FindMapObjectPosition(kGold, x, y, z)) << "the gold was never dropped";
  EXPECT_TRUE(g_script.IsPointInNamedArea("Troll Stones", x, y, z));
  EXPECT_EQ(g_script.Event(Record(kBought)).runState, kScriptRetired);
  const CArmy* wanderers = g_armyTable.FindByName("WANDERING");
  const CArmy* tarrans = g_armyTable.FindByName("Tarran");
  ASSERT_TRUE(wanderers && tarrans);
  EXPECT_TRUE(wanderers->IsAlliedWith(tarrans->index)) << "the trolls are not Tarran's friends";
}

// At his keep, Cadoc falls: a portal takes him away instead, and the campaign remembers it (the
// marsh's script meets him again).
TEST_F(CampaignScriptBattle, AtHisKeepCadocFallsAndAPortalTakesHimAway) {
  ASSERT_NO_FATAL_FAILURE(Load(2));
  constexpr int kPortal = 15, kRemembered = 14;
  ASSERT_EQ(g_script.Event(Record(kPortal)).type, kScriptPortal);
  RunUntil([&] { return Actor("Cadoc") != nullptr; });
  CCreature* cadoc = Actor("Cadoc");
  ASSERT_NE(cadoc, nullptr) << "Cadoc was never brought in";
  EXPECT_FALSE(g_scriptActors.FlagSet(kRemembered));
  cadoc->AdjustHealth(-cadoc->health, 0, nullptr, 1);
  RunUntil([&] { return g_scriptActors.FlagSet(kRemembered); });
  EXPECT_EQ(g_script.Event(Record(kPortal)).runState, kScriptRetired);
  EXPECT_EQ(g_scriptActors.FindByName("Cadoc")->state, kActorExited) << "Cadoc died in his keep";
  EXPECT_TRUE(g_scriptActors.FlagSet(kRemembered));
}

// On Cadoc's hill the frost of the keep's trap reaches the creature of Edric's that sets it off
// on the slope, wherever along the slope it stands: at the slope's middle and at its two ends
// farthest from the tower, one creature set down at each in turn, the trap firing for each.
TEST_F(CampaignScriptBattle, OnCadocsHillTheKeepsFrostSlowsTheCreatureThatClimbsTheSlope) {
  ASSERT_NO_FATAL_FAILURE(Load(2));
  constexpr int kFrost = 11;
  CScriptEvent& frost = g_script.Event(Record(kFrost));
  ASSERT_EQ(frost.type, kScriptTrap);
  ASSERT_EQ(frost.trap.trapSpell, 68);
  frost.actionsLeft = -1;  // as often as a creature comes: each place is tried on its own
  RunUntil([&] { return Actor("Cadoc") != nullptr && g_script.Event(0).runState == kScriptRetired; });
  ASSERT_NE(Actor("Cadoc"), nullptr) << "Cadoc was never brought in";

  // The slope's middle and the two of its corners farthest from the tower.
  const CEventAreas::Item* slope = nullptr;
  for (const CEventAreas::Item& item : g_map.eventAreas.items)
    if (script_names::SameName(reinterpret_cast<const char*>(&item[6]), "Keep Slope")) slope = &item;
  ASSERT_NE(slope, nullptr);
  int towerX = 0, towerY = 0, towerZ = 0, middleX = 0, middleY = 0, level = 0;
  ASSERT_TRUE(GetAreaCentreByName("Keep Tower", towerX, towerY, towerZ));
  ASSERT_TRUE(GetAreaCentreByName("Keep Slope", middleX, middleY, level));
  std::vector<std::pair<int, int>> corners = {
      {(*slope)[0], (*slope)[1]}, {(*slope)[3], (*slope)[1]}, {(*slope)[0], (*slope)[4]}, {(*slope)[3], (*slope)[4]}};
  const auto apart = [&](const std::pair<int, int>& cell) {
    return std::hypot(WrapDeltaX(towerX, cell.first), WrapDeltaY(towerY, cell.second));
  };
  std::sort(corners.begin(), corners.end(), [&](const auto& a, const auto& b) { return apart(a) > apart(b); });
  const std::pair<int, int> places[] = {{middleX, middleY}, corners[0], corners[1]};

  std::vector<int> climbers;
  const CArmy* edric = g_armyTable.FindByName("Edric");
  ASSERT_NE(edric, nullptr);
  g_creatureArray.ForEachInUse([&](CCreature& c) {
    if (c.army == edric->index && !c.IsWizard() && c.IsAlive() && !c.type->CanFly) climbers.push_back(c.index);
  });
  ASSERT_GE(climbers.size(), std::size(places));
  for (size_t n = 0; n < std::size(places); ++n) {
    SCOPED_TRACE("at " + std::to_string(places[n].first) + ", " + std::to_string(places[n].second) + ", " +
                 std::to_string(apart(places[n])) + " cells from the tower's middle");
    RunUntil([&] { return frost.runState == kScriptArmed; });
    ASSERT_EQ(frost.runState, kScriptArmed);
    CCreature& climber = C(climbers[n]);
    const int homeX = climber.cellX, homeY = climber.cellY, homeLevel = climber.level;
    int x = places[n].first, y = places[n].second, z = level;
    ASSERT_TRUE(g_map.FindFreePositionNear(climber.index, climber.MakeMoveQuery(), x, y, z, 1));
    climber.Relocate(x, y, z);
    // Stunned where it stands, so that it neither walks on nor turns from a foe before the
    // frost has come through the hill to it.
    climber.Immobilise(300, 0);
    ASSERT_TRUE(g_script.IsCreatureInNamedArea("Keep Slope", climber.index));
    RunUntil([&] { return frost.runState != kScriptArmed; });
    ASSERT_NE(frost.runState, kScriptArmed) << "the trap never fired";
    int frames = 0;
    RunUntil([&] { return climber.slow > 0 || !climber.IsAlive() || ++frames > 100; });
    EXPECT_GT(climber.slow, 0) << "the frost never reached the creature that set the trap off";
    // Off the slope again, so that the next creature sets the trap off.
    if (climber.inUse && climber.IsAlive()) climber.Relocate(homeX, homeY, homeLevel);
  }
}

// Every region's battle from its own script: the opening is spoken, and every wizard the script
// brings in arrives and stands in the battle.
class EveryCampaignRegion : public CampaignScriptBattle, public testing::WithParamInterface<int> {};

TEST_P(EveryCampaignRegion, TheOpeningIsSpokenAndTheScriptsWizardsArrive) {
  ASSERT_NO_FATAL_FAILURE(Load(GetParam()));
  std::vector<std::string> wizards;
  for (int r = 0; r < g_script.eventCount; ++r) {
    const CScriptEvent& e = g_script.Event(r);
    if (e.inUse && e.type == kScriptDeployment && e.deployment.wizard)
      wizards.push_back(e.deployment.deployedCharacter);
  }
  ASSERT_FALSE(wizards.empty());
  ASSERT_EQ(g_script.Event(0).type, kScriptDialogue);
  const int frames = RunUntil([&] {
    for (const std::string& name : wizards)
      if (!Actor(name.c_str())) return false;
    return g_script.Event(0).runState == kScriptRetired;
  });
  EXPECT_LT(frames, kFrames);
  EXPECT_EQ(g_script.Event(0).runState, kScriptRetired) << "the opening was never spoken";
  for (const std::string& name : wizards) {
    const CCreature* wizard = Actor(name.c_str());
    ASSERT_NE(wizard, nullptr) << name << " never came";
    EXPECT_TRUE(wizard->IsWizard()) << name;
    EXPECT_EQ(g_armyTable.GetArmy(wizard->army), g_armyTable.FindByName(name.c_str())) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(Moorland, EveryCampaignRegion, testing::Range(1, 8),
                         [](const testing::TestParamInfo<int>& info) { return "Region" + std::to_string(info.param); });

}  // namespace
