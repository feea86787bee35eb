// The forged campaign scripts of the moorland's seven regions: each read back as the forge
// wrote it, together every event type, only the forged portraits and wizards; each region's
// battle loaded in-process on maps of several seeds, its script checked by the game's own
// checker without a word, every place it names on the map with its trigger cells marked. Then
// region 1's battle, whose ticks fire the script's opening in order through its flag chain,
// and whose player's wizard at the gate sets off its trigger. Last the ways the scripts open
// for the player's army or cast their spells at, which hold ground its walkers cross once the
// scripts have changed the ground and their spells have struck, and once a wizard's thunder and
// lightning have fallen on those made of ground.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <queue>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "BattleSceneSupport.h"
#include "PanelTestSupport.h"
#include "battle/Battle.h"
#include "battle/BattleArmies.h"
#include "battle/BattleSystems.h"
#include "battle/Script.h"
#include "battle/ScriptActions.h"
#include "battle/ScriptActors.h"
#include "core/GameSettings.h"
#include "core/Options.h"
#include "creatures/Armies.h"
#include "creatures/CreatureAnims.h"
#include "creatures/CreatureArray.h"
#include "creatures/CreatureMapHooks.h"
#include "creatures/CreatureType.h"
#include "creatures/MapObject.h"
#include "creatures/Mapelem.h"
#include "creatures/SpellDefinition.h"
#include "forge/ScriptWriter.h"
#include "forge/SpeechBoxes.h"
#include "graphics/BattleFacing.h"
#include "magic/Effect.h"
#include "magic/EffectCreatures.h"
#include "magic/EffectManager.h"
#include "magic/EffectParams.h"
#include "magic/EffectSounds.h"
#include "magic/EffectWorld.h"
#include "magic/SpellCast.h"
#include "map/Map.h"
#include "map/MapCell.h"
#include "map/MapHooks.h"
#include "map/MapMaker.h"
#include "map/MapUnits.h"
#include "map/MapView.h"
#include "map/MapViewHooks.h"
#include "map/PathNetwork.h"
#include "map/TerrainType.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "support/NodeRoute.h"
#include "support/TestSupport.h"
#include "ui/Screen.h"

using namespace panel_test;

namespace {

// The actions re-arm as the neutral ones do, and say which event ran at which tick.
struct TickedActions : IScriptActions {
  std::vector<std::pair<int, int>> runs;  // record, tick
  void RunAction(CScript& script, int record, int) override {
    runs.push_back({record, BattleState().gameTick});
    script.RearmEvent(record);
  }
  void FinishSpeech() override {}
};

// The place names of an event: its locations of every kind.
std::vector<const char*> PlacesOf(const CScriptEvent& e) {
  std::vector<const char*> names = {e.dependentLocation, e.artefactLocation, e.changedLocation, e.triggerLocation};
  switch (e.type) {
    case kScriptCommand:
      names.insert(names.end(), {e.command.destinationLocation, e.command.targetLocation});
      break;
    case kScriptDialogue:
      names.push_back(e.dialogue.speechLocation);
      break;
    case kScriptDeployment:
      names.push_back(e.deployment.deploymentLocation);
      break;
    case kScriptPortal:
      names.push_back(e.portal.portalLocation);
      break;
    case kScriptTrap:
      names.insert(names.end(), {e.trap.trapTargetLocation, e.trap.sourceLocation});
      break;
    case kScriptExperience:
      names.push_back(e.experience.experienceLocation);
      break;
    default:
      break;
  }
  return names;
}

// The names the script gives in a key of its events, as written.
std::vector<std::string> KeyValues(const std::string& text, const std::string& key) {
  std::vector<std::string> values;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line))
    if (line.rfind(key + "=", 0) == 0) values.push_back(line.substr(key.size() + 1));
  return values;
}

TEST(ScriptCampaign, EveryRegionsScriptReadsBackAsWrittenAndTogetherTheyHoldEveryType) {
  const std::vector<forge::CampaignScript>& scripts = forge::MoorlandCampaignScripts();
  ASSERT_EQ(scripts.size(), 7u);
  const std::vector<std::string> portraits = forge::ForgedPortraitNames();
  std::set<int> types;
  int commands = 0;
  for (size_t i = 0; i < scripts.size(); ++i) {
    const forge::CampaignScript& forged = scripts[i];
    SCOPED_TRACE("region " + std::to_string(forged.region));
    EXPECT_EQ(forged.region, static_cast<int>(i) + 1);
    const std::string file = testing_support::ForgedDataDir() + "/" + forge::CampaignScriptPath(forged.region);
    std::string path = file;
    std::replace(path.begin(), path.end(), '\\', '/');
    CScript script;
    LoadScriptEventsFrom(script, path);
    const std::vector<forge::ScriptEventKeys> written = forged.events();
    ASSERT_EQ(script.eventCount, static_cast<int>(written.size()));
    std::set<std::string> commanded;
    for (const forge::ScriptEventKeys& event : written) {
      const CScriptEvent& e = script.Event(event.Section() - 1);
      EXPECT_EQ(e.inUse, 1) << event.Section();
      EXPECT_EQ(e.type, event.Type()) << event.Section();
      types.insert(e.type);
      if (e.type == kScriptCommand) commanded.insert(e.command.commandCharacter);
      // An award's text fits one row of the victory screen's deeds.
      if (e.type == kScriptExperience)
        EXPECT_LE(std::strlen(e.experience.experienceText), 30u) << e.experience.experienceText;
    }
    commands += !commanded.empty();
    // Every face a speech shows is a forged portrait, and every wizard the script brings in
    // has a wizard file of the region (the summoning finds it by its name).
    const std::string text = testing_support::ReadText(path);
    for (const std::string& portrait : KeyValues(text, "Portrait"))
      EXPECT_NE(std::find(portraits.begin(), portraits.end(), portrait), portraits.end()) << portrait;
    for (int r = 0; r < script.eventCount; ++r) {
      const CScriptEvent& e = script.Event(r);
      if (e.type != kScriptDeployment || !e.deployment.wizard) continue;
      bool found = false;
      for (int n = 1; n <= 9 && !found; ++n) {
        const std::string wizard = testing_support::ForgedDataDir() + "/wizards/moorland" +
                                   std::to_string(forged.region) + std::to_string(n) + ".wzd";
        found = platform::ReadProfileString("GENERAL", "Name", "", wizard) == e.deployment.deployedCharacter;
      }
      EXPECT_TRUE(found) << e.deployment.deployedCharacter << " has no wizard file";
    }
  }
  EXPECT_EQ(types, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 8, 9}));
  EXPECT_GE(commands, 2) << "regions whose computer wizards are given commands";

  // Region 1's script, field by field where its reading matters.
  CScript script;
  LoadScriptEventsFrom(script, testing_support::ForgedDataDir() + "/realms/moorland/moorlandScript1.cfg");
  EXPECT_FLOAT_EQ(script.Event(15).command.threshold, 0.6f);
  EXPECT_EQ(script.Event(11).trap.trapSpell, 71);
  EXPECT_EQ(script.Event(11).triggerTarget, 6);
  EXPECT_EQ(script.Event(2).deployment.creatureType, 25);
  EXPECT_EQ(script.Event(5).deployment.keyCharacter, 1);
  EXPECT_EQ(script.Event(16).dependentCharacterStatus, 2);
  EXPECT_STREQ(script.Event(12).diplomacy.friendlyArmy, "WANDERING");
}

// A campaign region's battle of the forged moorland, loaded in-process as the game loads it;
// region 1's on the map of seed 777 unless a test chooses another.
class RegionBattle : public PanelDisplay {
 protected:
  void SetUp() override {
    PanelDisplay::SetUp();
    data_ = std::make_unique<testing_support::ForgedDataCopy>();
    realm_.emplace("realms\\moorland\\moorland.cfg", "Moorland");
    ResetScreenStack();
    g_screenStack[1] = &caller_;
    g_screenCount = 1;
    g_currentScreen = &caller_;
    InstallBattle();
    platform::FlushProfileCache();
    g_scriptActors.Clear();
    g_gameMode = kGameModeCampaign;
    Choose(1, 777);
    // The creature types and the wizard's look, as the front end has them before a battle.
    ASSERT_EQ(ReadCreatureConfig("cfg/creature.cfg", "cfg/hth.cfg", g_creatureTypes), 1);
    std::snprintf(g_wizardAnimFileName, sizeof g_wizardAnimFileName, "%s", g_wizardAnimFiles[0][1]);
  }
  void TearDown() override {
    battle_.Exit();
    UninstallBattle();
    g_progressBar.Release();
    g_mapView.SetMap(nullptr);
    g_map.Clear();
    g_armyTable.ResetAll();
    ClearWizardSites();
    ResetScreenStack();
    g_script.Clear();
    g_scriptActors.Clear();
    for (auto& set : g_creatureTypeAnims) set.reset();
    for (CCreatureType& type : g_creatureTypes) type = CCreatureType{};
    g_wizardAnimFileName[0] = '\0';
    realm_.reset();
    g_gameMode = 0;
    g_battleSetup = CBattleSetup{};
    BattleState().gameTick = 0;
    data_.reset();
    PanelDisplay::TearDown();
  }
  static void Choose(int region, int seed) { g_battleSetup = CBattleSetup{region, seed, seed, 1, 1, 0}; }
  void Tick() {
    ++BattleState().gameTick;
    BattleSystems().ScriptTick();
  }
  // The region's battle loaded on the map of seed 777, the wizards named dead in the campaign
  // before it.
  void LoadWithDeadBefore(int region, const std::vector<const char*>& deadBefore) {
    Choose(region, 777);
    ASSERT_TRUE(LoadBattle(battle_));
    for (const char* wizard : deadBefore) {
      ScriptActor* actor = g_scriptActors.FindByName(wizard);
      ASSERT_NE(actor, nullptr) << wizard;
      actor->state = kActorDeadInCampaign;
    }
  }

  CallerScreen caller_;
  CBattle battle_;
  TickedActions actions_;
  std::unique_ptr<testing_support::ForgedDataCopy> data_;
  std::optional<RealmScope> realm_;

 private:
  SeamScope<IScriptActions> actionsScope_{g_scriptActions, actions_};
};

// Every region, on the maps of two seeds: the battle loads with the checker on and not a word
// from it, every place the script names lies on the map (the fixed section's), the cells of
// every place that sets an event off are marked, the player's wizard is the character named
// like its army, and the enemy wizards wait to be brought in.
class EveryRegionBattle : public RegionBattle, public testing::WithParamInterface<std::tuple<int, int>> {};

TEST_P(EveryRegionBattle, ItsScriptLoadsWithoutAWordFromTheCheckerAndNamesOnlyPlacesOfTheMap) {
  const auto [region, seed] = GetParam();
  Choose(region, seed);
  // The world objects, as start-up sets them up: the map's objects are placed by their types.
  ASSERT_EQ(g_mapObjects.LoadTypes("cfg\\objects.cfg"), 1);
  InstallMapObjects();
  struct Objects {
    ~Objects() {
      g_mapObjectHooks.Install(nullptr);
      g_mapObjects.LoadTypes("no objects.cfg");
    }
  } objects;
  testing_support::BoxRecorder boxes;
  const int validating = g_validateScripts;
  g_validateScripts = 1;
  const bool loaded = LoadBattle(battle_);
  g_validateScripts = validating;
  ASSERT_TRUE(loaded);
  for (const platform::MessageBoxCall& box : boxes.Boxes()) ADD_FAILURE() << box.caption << ": " << box.text;
  ASSERT_EQ(g_script.eventCount, static_cast<int>(forge::MoorlandCampaignScripts()[region - 1].events().size()));

  int places = 0;
  std::set<std::string> triggers;
  for (int r = 0; r < g_script.eventCount; ++r) {
    const CScriptEvent& e = g_script.Event(r);
    for (const char* place : PlacesOf(e)) {
      if (!*place) continue;
      ++places;
      int x, y, z;
      EXPECT_TRUE(GetAreaCentreByName(place, x, y, z)) << place;
    }
    if (e.triggerLocation[0]) triggers.insert(e.triggerLocation);
  }
  EXPECT_GE(places, 5);
  EXPECT_FALSE(triggers.empty());
  for (const std::string& trigger : triggers) {
    int cells = 0, marked = 0;
    ForEachNamedAreaCell(trigger.c_str(), [&](int x, int y, int z) {
      ++cells;
      marked += (g_map.CellAt(x, y, z).shape & shape_bits::kScriptTrigger) != 0;
      return true;
    });
    EXPECT_GT(cells, 0) << trigger;
    EXPECT_EQ(marked, cells) << trigger;
  }
  // Each scroll of lore lies on the map once, however often the section that holds it was
  // placed.
  std::map<int, int> scrolls;
  for (const CMapObject& object : g_mapObjects.records)
    if (object.inUse && object.kind >= 53 && object.kind <= 56) ++scrolls[object.data[0]];
  for (const auto& [scroll, copies] : scrolls) EXPECT_EQ(copies, 1) << "scroll " << scroll;
  // The player's wizard is the character named like its army; the enemy wizards are still to
  // come.
  const ScriptActor* edric = g_scriptActors.FindByName("Edric");
  ASSERT_NE(edric, nullptr);
  EXPECT_EQ(edric->state, kActorAliveInBattle);
  EXPECT_EQ(edric->creature, g_armyTable.FindByName("Edric")->wizardCreature);
  for (int r = 0; r < g_script.eventCount; ++r) {
    const CScriptEvent& e = g_script.Event(r);
    if (e.type != kScriptDeployment || !e.deployment.wizard) continue;
    ASSERT_NE(g_scriptActors.FindByName(e.deployment.deployedCharacter), nullptr);
    EXPECT_EQ(g_scriptActors.FindByName(e.deployment.deployedCharacter)->state, kActorAliveInCampaign);
    EXPECT_NE(g_armyTable.FindByName(e.deployment.deployedArmy), nullptr) << e.deployment.deployedArmy;
  }
}

INSTANTIATE_TEST_SUITE_P(Moorland, EveryRegionBattle,
                         testing::Combine(testing::Range(1, 8), testing::Values(777, 4242)),
                         [](const testing::TestParamInfo<std::tuple<int, int>>& info) {
                           return "Region" + std::to_string(std::get<0>(info.param)) + "Seed" +
                                  std::to_string(std::get<1>(info.param));
                         });

// A region's enemy wizards, some dead in the campaign before its battle (the battle never brings
// them in again), the others falling in it.
struct BeatenWizards {
  int region;
  std::vector<const char*> deadBefore;
  std::vector<const char*> fallen;
};

void PrintTo(const BeatenWizards& wizards, std::ostream* out) {
  *out << "region " << wizards.region << ", dead before:";
  for (const char* wizard : wizards.deadBefore) *out << " " << wizard;
  *out << "; falling:";
  for (const char* wizard : wizards.fallen) *out << " " << wizard;
}

std::string BeatenWizardsName(const testing::TestParamInfo<BeatenWizards>& info) {
  std::string name = "Region" + std::to_string(info.param.region);
  for (const char* wizard : info.param.deadBefore) name += std::string(wizard) + "DeadBefore";
  for (const char* wizard : info.param.fallen) name += std::string(wizard) + "Falls";
  return name;
}

class RegionWayOut : public RegionBattle, public testing::WithParamInterface<BeatenWizards> {
 protected:
  // Whether a portal the script opens for Edric has run.
  bool EdricsPortalOpened() const {
    for (const auto& [record, tick] : actions_.runs) {
      const CScriptEvent& e = g_script.Event(record);
      if (e.type == kScriptPortal && std::strcmp(e.portal.portalCharacter, "Edric") == 0) return true;
    }
    return false;
  }
};

// Edric's way out opens once every enemy wizard of the region is beaten, whether it fell in the
// battle or died in the campaign before (a wizard met in two regions, whatever their order);
// while one still stands, it waits.
TEST_P(RegionWayOut, OpensOnceEveryEnemyWizardIsBeaten) {
  const BeatenWizards& wizards = GetParam();
  ASSERT_NO_FATAL_FAILURE(LoadWithDeadBefore(wizards.region, wizards.deadBefore));
  while (BattleState().gameTick < 50) Tick();
  EXPECT_EQ(EdricsPortalOpened(), wizards.fallen.empty());
  for (const char* wizard : wizards.fallen) {
    ScriptActor* actor = g_scriptActors.FindByName(wizard);
    ASSERT_NE(actor, nullptr) << wizard;
    actor->state = kActorDeadInBattle;
  }
  while (BattleState().gameTick < 100) Tick();
  EXPECT_TRUE(EdricsPortalOpened());
}

INSTANTIATE_TEST_SUITE_P(Moorland, RegionWayOut,
                         testing::Values(BeatenWizards{4, {}, {"Morvane", "Gwyndor"}}, BeatenWizards{1, {"Ysbail"}, {}},
                                         BeatenWizards{2, {"Cadoc"}, {"Breccan"}}, BeatenWizards{3, {"Morvane"}, {}},
                                         BeatenWizards{4, {"Morvane"}, {"Gwyndor"}},
                                         BeatenWizards{4, {"Gwyndor"}, {"Morvane"}}, BeatenWizards{5, {"Tarran"}, {}},
                                         BeatenWizards{6, {"Gwyndor"}, {"Cadoc"}},
                                         BeatenWizards{6, {"Cadoc"}, {"Gwyndor"}}, BeatenWizards{7, {"Gwyndor"}, {}}),
                         BeatenWizardsName);

// A region fought with some of its wizards dead in the campaign before (each of these wizards
// is met in two regions, so a player meets that in the order of his own march), the others
// living: by the time its late lines are due, no speech of its script names a dead wizard, and
// Edric's opening words name each living one they speak of; a region whose wizards all died
// before has a deed of its own to show on its victory screen.
struct StoryOfTheLiving {
  int region;
  std::vector<const char*> deadBefore;
  std::vector<const char*> named;
  bool deed;
};

void PrintTo(const StoryOfTheLiving& story, std::ostream* out) {
  *out << "region " << story.region << ", dead before:";
  for (const char* wizard : story.deadBefore) *out << " " << wizard;
}

class RegionStory : public RegionBattle, public testing::WithParamInterface<StoryOfTheLiving> {};

TEST_P(RegionStory, SpeaksOnlyOfTheLivingAndHasADeedWithoutItsWizards) {
  const StoryOfTheLiving& story = GetParam();
  ASSERT_NO_FATAL_FAILURE(LoadWithDeadBefore(story.region, story.deadBefore));
  // Past the lines that come after a while (the moor's 500 ticks).
  while (BattleState().gameTick < 600) Tick();
  std::string spoken;
  bool deed = false;
  for (const auto& [record, tick] : actions_.runs) {
    const CScriptEvent& e = g_script.Event(record);
    deed |= e.type == kScriptExperience;
    if (e.type != kScriptDialogue) continue;
    spoken += std::string(e.dialogue.speakingCharacter) + ": " + e.dialogue.speech + "\n";
    for (const char* wizard : story.deadBefore) {
      EXPECT_EQ(std::strstr(e.dialogue.speech, wizard), nullptr) << "event " << record + 1 << ": " << e.dialogue.speech;
      EXPECT_STRNE(e.dialogue.speakingCharacter, wizard) << "event " << record + 1;
    }
  }
  for (const char* wizard : story.named) EXPECT_NE(spoken.find(wizard), std::string::npos) << wizard << "\n" << spoken;
  EXPECT_EQ(deed, story.deed) << "a deed of the region won with its wizards dead before";
}

INSTANTIATE_TEST_SUITE_P(
    Moorland, RegionStory,
    testing::Values(StoryOfTheLiving{2, {"Cadoc"}, {"Breccan"}, false},
                    StoryOfTheLiving{2, {}, {"Cadoc", "Breccan"}, false}, StoryOfTheLiving{3, {"Morvane"}, {}, true},
                    StoryOfTheLiving{3, {}, {"Morvane"}, false}, StoryOfTheLiving{4, {"Morvane"}, {"Gwyndor"}, false},
                    StoryOfTheLiving{4, {"Gwyndor"}, {"Morvane"}, false},
                    StoryOfTheLiving{4, {"Morvane", "Gwyndor"}, {}, true}, StoryOfTheLiving{6, {"Gwyndor"}, {}, false},
                    StoryOfTheLiving{6, {"Cadoc"}, {"Gwyndor"}, false},
                    StoryOfTheLiving{6, {"Gwyndor", "Cadoc"}, {}, true}, StoryOfTheLiving{7, {"Gwyndor"}, {}, true},
                    StoryOfTheLiving{7, {}, {"Gwyndor"}, false}),
    [](const testing::TestParamInfo<StoryOfTheLiving>& info) {
      std::string name = "Region" + std::to_string(info.param.region);
      for (const char* wizard : info.param.deadBefore) name += std::string(wizard) + "DeadBefore";
      if (info.param.deadBefore.empty()) name += "AllLiving";
      return name;
    });

using CastleBattle = RegionBattle;

TEST_F(CastleBattle, TheOpeningFiresInOrderThroughItsFlagChain) {
  ASSERT_TRUE(LoadBattle(battle_));
  Tick();
  // The opening words, then Ysbail, her gate guard and the captain, in one tick, and the scroll
  // of the realm's call laid beside Edric. On Easy, the battle's difficulty here, the crowned
  // phoenix that stands beside her from Normal up stays away.
  EXPECT_EQ(actions_.runs, (std::vector<std::pair<int, int>>{{0, 1}, {2, 1}, {4, 1}, {5, 1}, {21, 1}}));
  EXPECT_TRUE(g_scriptActors.FlagSet(1));
  EXPECT_TRUE(g_scriptActors.FlagSet(2));
  EXPECT_FALSE(g_scriptActors.FlagSet(3));
  while (BattleState().gameTick < 150) Tick();
  // The wall falls when the pre-pause of flag 3 is over, and leaves its rubble in the breach in
  // the same tick; the chain ends with flag 5.
  ASSERT_EQ(actions_.runs.size(), 7u);
  EXPECT_EQ(actions_.runs[5], (std::pair<int, int>{9, 101}));
  EXPECT_EQ(actions_.runs[6], (std::pair<int, int>{25, 101}));
  EXPECT_TRUE(g_scriptActors.FlagSet(3));
  EXPECT_FALSE(g_scriptActors.FlagSet(4));
  EXPECT_TRUE(g_scriptActors.FlagSet(5));
  // Ysbail was never brought in (no actions yet): no portal, no command, no speech of the dead.
  EXPECT_EQ(g_script.Event(16).runState, kScriptArmed);
  EXPECT_EQ(g_script.Event(15).runState, kScriptArmed);
}

TEST_F(CastleBattle, ThePlayersWizardAtTheGateSetsOffItsTrigger) {
  ASSERT_TRUE(LoadBattle(battle_));
  CCreature* wizard = g_creatureArray.InUse(g_armyTable.FindByName("Edric")->wizardCreature);
  ASSERT_NE(wizard, nullptr);
  wizard->OfferTriggerCell();
  EXPECT_EQ(g_script.Event(19).runState, kScriptArmed);  // not at the gate
  int x, y, z;
  ASSERT_TRUE(GetAreaCentreByName("Castle Gate", x, y, z));
  wizard->cellX = x, wizard->cellY = y, wizard->level = z;
  wizard->OfferTriggerCell();
  EXPECT_EQ(g_script.Event(19).runState, kScriptRetired);
}

// The ways a region's script opens on its map for the player's army, or casts its spells at: the
// breach a wall leaves when it falls, graves that break open where the enemy wizard is sent, a
// causeway that rises, the stair up the crag that stones rain on. Once the script has changed the
// ground and its spells have struck, and once a wizard's worst has struck a way of ground (a
// wizard on either side may cast at it, and the castle's breach is the only way in), every column
// of the way holds ground a walker of the army stands on, and each walker steps across it, from
// the cell before it to the cell past it, by the map's own step test and over the way's cells
// alone. A causeway is a bridge, which burns and breaks as every bridge does.
struct ScriptedWay {
  int region;
  const char* way;  // the event area of the cells a walker crosses by
  int dx, dy;       // the direction it is crossed in
  bool struck;      // the script casts a spell at the way
  bool ground;      // the way is ground, which a wizard's spells must not close
};

void PrintTo(const ScriptedWay& way, std::ostream* out) { *out << "region " << way.region << ", " << way.way; }

struct Cell {
  int x, y, z;
  bool operator<(const Cell& o) const { return std::tie(x, y, z) < std::tie(o.x, o.y, o.z); }
  bool operator==(const Cell& o) const { return x == o.x && y == o.y && z == o.z; }
};

// Along one axis of a way spanning lo..hi, crossed in direction d (0: along the other axis), the
// coordinate of the cell before it or past it (the middle of its width, for the other axis).
int Beside(int d, int lo, int hi, bool past) {
  if (d == 0) return (lo + hi) / 2;
  return (d > 0) == past ? hi + 1 : lo - 1;
}

// The level a walker stands on in a column, looked for from a level above the top of a way
// down to one below its ground (a way may climb); -1 for none.
int StandingLevel(const CMoveQuery& walker, int x, int y, int ground, int top) {
  for (int z = top + 1; z >= ground - 1; --z)
    if (g_map.IsInside(x, y, z) && g_map.CanOccupy(x, y, z, walker)) return z;
  return -1;
}

// The cells the walker reaches from a cell by the map's step test, over the columns `allowed`
// admits alone, until it has reached `to` or more than `most` cells.
std::set<Cell> Reach(const CMoveQuery& walker, Cell from, const std::function<bool(int x, int y)>& allowed,
                     size_t most = SIZE_MAX, std::optional<Cell> to = std::nullopt) {
  std::set<Cell> seen = {from};
  std::queue<Cell> open;
  open.push(from);
  while (!open.empty() && seen.size() <= most) {
    const Cell at = open.front();
    open.pop();
    if (to && at == *to) break;
    for (int dz = -1; dz <= 1; ++dz)
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const Cell next{CWrapCoord::WrapX(at.x + dx), CWrapCoord::WrapY(at.y + dy), at.z + dz};
          if (next.z < 0 || next.z >= g_map.levels || !allowed(next.x, next.y) || seen.count(next)) continue;
          int kind = kStepRefused, support = -1;
          if (!g_map.CanStepBetween(at.x, at.y, at.z, next.x, next.y, next.z, walker, &kind, &support)) continue;
          seen.insert(next);
          open.push(next);
        }
  }
  return seen;
}

// Whether the walker steps from one cell to the other by the map's step test, over the columns
// `allowed` admits alone.
bool WalksFromTo(const CMoveQuery& walker, Cell from, Cell to, const std::function<bool(int x, int y)>& allowed) {
  return Reach(walker, from, allowed, SIZE_MAX, to).count(to) != 0;
}

// The cells of a way: the first area of its name, the one whose centre the script aims at (a
// section the map holds more than once brings in its places once for each copy).
struct WayArea {
  std::set<std::pair<int, int>> columns;
  int ground = -1, top = -1;  // its lowest and highest level
  int x0 = INT_MAX, x1 = INT_MIN, y0 = INT_MAX, y1 = INT_MIN;
};

WayArea FirstAreaOf(const char* name) {
  WayArea way;
  int areas = 0;
  ForEachNamedAreaCell(
      name,
      [&](int x, int y, int z) {
        if (areas > 1) return false;
        way.columns.insert({x, y});
        way.ground = way.ground < 0 ? z : std::min(way.ground, z);
        way.top = std::max(way.top, z);
        way.x0 = std::min(way.x0, x), way.x1 = std::max(way.x1, x);
        way.y0 = std::min(way.y0, y), way.y1 = std::max(way.y1, y);
        return true;
      },
      [&](int, int, int) { ++areas; });
  return way;
}

class ScriptedWayBattle : public RegionBattle {
 protected:
  // The map is built with its path network, as the forged options have it, whose links are
  // tested for the creature types as the game's creatures answer for them; the spells and the
  // effects' tables are the game's, as it reads them at start-up.
  void SetUp() override {
    RegionBattle::SetUp();
    g_useNodeMap = 1;
    InstallCreatures();
    ASSERT_TRUE(g_effectManager.ReadEffectsCfg() && g_effectManager.ReadEffectAniCfg());
    ASSERT_EQ(LoadSpells("cfg/spells.cfg", g_spellDefs), 1);
    InstallEffectCreatures();
  }
  void TearDown() override {
    g_effectManager.Reset();
    g_effectWorld.Install(nullptr);
    g_mapCreatureHooks.Install(creatureHooks_);
    g_mapViewCreatureHooks.Install(viewCreatureHooks_);
    g_useNodeMap = 0;
    RegionBattle::TearDown();
  }
  // The script's terrain traps run in the order of its events, as its ticks run them once their
  // time comes; then each spell its traps cast at a place is cast as often as the trap may cast
  // it, each cast run to its end frame by frame, and the path network takes in what they
  // changed. Answers the cells the spells' effects stood in.
  static std::set<Cell> ChangeTheGround() {
    for (int r = 0; r < g_script.eventCount; ++r) {
      const CScriptEvent& e = g_script.Event(r);
      if (e.type == kScriptTrap && e.trap.terrainEvent != 0) g_scriptActionRunner.RunAction(g_script, r, -1);
    }
    std::set<Cell> struck;
    for (int r = 0; r < g_script.eventCount; ++r) {
      const CScriptEvent& e = g_script.Event(r);
      if (e.type != kScriptTrap || e.trap.trapSpell < 0 || e.trap.trapTarget != kTrapAtPlace) continue;
      for (int cast = std::max(e.actionsLeft, 1); cast > 0; --cast) {
        g_scriptActionRunner.RunAction(g_script, r, -1);
        RunEffectsOut(e.trap.trapSpell, struck);
      }
    }
    g_pathNetwork.FinishPendingChecks();
    return struck;
  }
  // What a wizard casts at ground to break it: a thunderclap at the centre of the way, then
  // lightning at each of its columns, again and again, each aimed at the ground the column has
  // left and run to its end; the path network takes in what they changed.
  static void StrikeWithAWizardsWorst(const char* way) {
    int x, y, z;
    ASSERT_TRUE(GetAreaCentreByName(way, x, y, z)) << way;
    const WayArea area = FirstAreaOf(way);
    for (int round = 0; round < kWizardsStrikes; ++round) {
      StrikeAt(kThunderclap, x, y, area.top);
      for (const auto& [cx, cy] : area.columns) StrikeAt(kLightning, cx, cy, area.top);
    }
    g_pathNetwork.FinishPendingChecks();
  }
  // The player's army's walkers: its wizard and every creature of it that does not fly.
  static std::vector<const CCreature*> Walkers() {
    std::vector<const CCreature*> walkers;
    const int army = g_armyTable.FindByName("Edric")->index;
    for (const CCreature& creature : g_creatureArray.records)
      if (creature.inUse && creature.IsAlive() && creature.army == army && creature.type && !creature.type->CanFly)
        walkers.push_back(&creature);
    return walkers;
  }

  // The effects run frame by frame, as the battle runs them, until none is left (a shower falls
  // for its whole time); the cells the effects of the spell stood in are noted, and `watch` sees
  // every frame.
  static void RunEffectsOut(int spell, std::set<Cell>& reached, const std::function<void()>& watch = {}) {
    for (int frame = 0; frame < kEffectFramesAtMost; ++frame) {
      bool running = false;
      for (int i = 0; i < g_effectManager.Count(); ++i) {
        CEffect* effect = g_effectManager.At(i);
        if (effect->active) effect->Update();
        if (!effect->active) continue;
        running = true;
        if (effect->params[effect_word::kSpell] == spell)
          reached.insert({effect->cellX, effect->cellY, effect->cellLevel});
      }
      if (watch) watch();
      if (!running) return;
    }
    ADD_FAILURE() << "the effects of spell " << spell << " still run after " << kEffectFramesAtMost << " frames";
  }

 private:
  static constexpr int kTrapAtPlace = 2;  // a trap that casts at the centre of its target place
  static constexpr int kLightning = 71, kThunderclap = 89;
  static constexpr int kWizardsStrikes = 3;
  static constexpr int kEffectFramesAtMost = 5000;
  // A spell cast at the ground of a column: its highest cell with terrain from the level down.
  static void StrikeAt(int spell, int x, int y, int z) {
    while (z > 0 && g_map.CellAt(x, y, z).terrain == 0) --z;
    std::set<Cell> reached;
    CSpellCast cast;
    cast.spell = spell;
    cast.sourceX = cast.targetX = x * kUnitsPerTile + kUnitsPerTile / 2;
    cast.sourceY = cast.targetY = y * kUnitsPerTile + kUnitsPerTile / 2;
    cast.sourceZ = cast.targetZ = z * kUnitsPerLevel;
    cast.mode = 0;  // free: the spell is what matters here, not who pays for it
    cast.Execute();
    RunEffectsOut(spell, reached);
  }

  QuietEffectSounds sounds_;
  SeamScope<CEffectSounds> soundsScope_{g_effectSounds, sounds_};
  IMapCreatures* creatureHooks_ = g_mapCreatureHooks.Get();
  IMapViewCreatures* viewCreatureHooks_ = g_mapViewCreatureHooks.Get();
};

class ScriptedWayAcross : public ScriptedWayBattle, public testing::WithParamInterface<ScriptedWay> {};

TEST_P(ScriptedWayAcross, HoldsGroundAWalkerStandsOnAndStepsAcross) {
  const ScriptedWay& way = GetParam();
  Choose(way.region, 777);
  ASSERT_TRUE(LoadBattle(battle_));
  const std::set<Cell> struck = ChangeTheGround();
  if (way.ground) ASSERT_NO_FATAL_FAILURE(StrikeWithAWizardsWorst(way.way));
  const WayArea area = FirstAreaOf(way.way);
  const std::set<std::pair<int, int>>& columns = area.columns;
  const int ground = area.ground, top = area.top;
  ASSERT_FALSE(columns.empty()) << way.way;
  // What the script casts at the way fell on it: its effects passed through the way's columns
  // above its ground.
  EXPECT_EQ(std::any_of(struck.begin(), struck.end(),
                        [&](const Cell& c) {
                          return columns.count({c.x, c.y}) && c.z > ground;
                        }),
            way.struck);
  // The cells before and past the way, in the middle of its width.
  const int fromX = Beside(way.dx, area.x0, area.x1, false), toX = Beside(way.dx, area.x0, area.x1, true);
  const int fromY = Beside(way.dy, area.y0, area.y1, false), toY = Beside(way.dy, area.y0, area.y1, true);
  const std::vector<const CCreature*> walkers = Walkers();
  ASSERT_FALSE(walkers.empty());
  for (const CCreature* walker : walkers) {
    SCOPED_TRACE("creature type " + std::to_string(walker->typeNumber));
    const CMoveQuery query = walker->MakeMoveQuery();
    for (const auto& [x, y] : columns) EXPECT_GE(StandingLevel(query, x, y, ground, top), 0) << x << "," << y;
    const Cell from{fromX, fromY, StandingLevel(query, fromX, fromY, ground, top)},
        to{toX, toY, StandingLevel(query, toX, toY, ground, top)};
    ASSERT_GE(from.z, 0) << "nowhere to stand before the way";
    ASSERT_GE(to.z, 0) << "nowhere to stand past the way";
    EXPECT_TRUE(WalksFromTo(query, from, to,
                            [&](int x, int y) {
                              return columns.count({x, y}) || (x == from.x && y == from.y) || (x == to.x && y == to.y);
                            }))
        << "from " << from.x << "," << from.y << "," << from.z << " to " << to.x << "," << to.y << "," << to.z;
  }
}

// The ways a region's script changes or strikes that the army crosses.
const ScriptedWay kScriptedWays[] = {
    {1, "Breach", 1, 0, false, true},
    {4, "Barrow Graves", 1, 0, false, true},
    {6, "Causeway", 0, 1, false, false},
    {7, "Crag Stair", 1, 0, true, true},
};

// The places a script changes or strikes that are no way across, each with what it is for.
const std::map<std::pair<int, std::string>, const char*> kNoWayAcross = {
    {{1, "East Wall"}, "the wall that falls: its rubble lies in the Breach, which is walked across"},
};

INSTANTIATE_TEST_SUITE_P(Moorland, ScriptedWayAcross, testing::ValuesIn(kScriptedWays),
                         [](const testing::TestParamInfo<ScriptedWay>& info) {
                           std::string name = "Region" + std::to_string(info.param.region) + info.param.way;
                           name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
                           return name;
                         });

// Every place of every region's script whose ground the script changes, or at which it casts a
// spell, is a way the table above walks across, or is said to be no way across and why: a
// place a new script changes or strikes joins the walk, or this check fails.
TEST(ScriptCampaign, EveryPlaceAScriptChangesOrStrikesIsWalkedAcrossOrSaidToBeNoWay) {
  constexpr int kTrapAtPlace = 2;
  std::set<std::pair<int, std::string>> walked;
  for (const ScriptedWay& way : kScriptedWays) walked.insert({way.region, way.way});
  std::set<std::pair<int, std::string>> found;
  for (const forge::CampaignScript& forged : forge::MoorlandCampaignScripts()) {
    std::string path = testing_support::ForgedDataDir() + "/" + forge::CampaignScriptPath(forged.region);
    std::replace(path.begin(), path.end(), '\\', '/');
    CScript script;
    LoadScriptEventsFrom(script, path);
    for (int r = 0; r < script.eventCount; ++r) {
      const CScriptEvent& e = script.Event(r);
      const bool changesGround = e.type == kScriptTrap && e.trap.terrainEvent != 0;
      const bool strikesPlace = e.type == kScriptTrap && e.trap.trapSpell >= 0 && e.trap.trapTarget == kTrapAtPlace;
      if (!changesGround && !strikesPlace) continue;
      const std::pair<int, std::string> place{forged.region, e.trap.trapTargetLocation};
      found.insert(place);
      EXPECT_TRUE(walked.count(place) || kNoWayAcross.count(place))
          << "region " << place.first << ", event " << r + 1 << ": \"" << place.second
          << "\" is changed or struck by its script, and neither walked across nor said to be no way";
    }
  }
  // The table names only places the scripts change or strike.
  for (const auto& place : walked) EXPECT_TRUE(found.count(place)) << place.first << " " << place.second;
  for (const auto& [place, why] : kNoWayAcross) EXPECT_TRUE(found.count(place)) << place.first << " " << place.second;
}

// Once Ysbail's east wall has fallen, and whatever a wizard's spells have done to the breach
// since, the way the army's walkers are sent into her hall goes through the breach: from beside
// the wall outside to the hall, over the path network's links the walker may take (its gate is
// shut).
using CastleBreach = ScriptedWayBattle;

TEST_F(CastleBreach, LeadsTheArmysWalkersFromOutsideTheWallIntoTheHall) {
  ASSERT_TRUE(LoadBattle(battle_));
  ChangeTheGround();
  ASSERT_NO_FATAL_FAILURE(StrikeWithAWizardsWorst("Breach"));
  int hallX, hallY, hallZ, wallX, wallY, wallZ;
  ASSERT_TRUE(GetAreaCentreByName("Castle Keep", hallX, hallY, hallZ));
  ASSERT_TRUE(GetAreaCentreByName("East Wall", wallX, wallY, wallZ));
  for (const CCreature* walker : Walkers()) {
    SCOPED_TRACE("creature type " + std::to_string(walker->typeNumber));
    CLocationRequest outside, hall;
    outside.mover.queryGiven = hall.mover.queryGiven = true;
    outside.mover.query = hall.mover.query = walker->MakeMoveQuery();
    outside.x = CWrapCoord::WrapX(wallX + 3), outside.y = wallY;
    outside.level = StandingLevel(outside.mover.query, outside.x, outside.y, wallZ, wallZ);
    hall.x = hallX, hall.y = hallY, hall.level = hallZ;
    const int from = g_pathNetwork.FindNearestReachableNode(outside), to = g_pathNetwork.FindNearestReachableNode(hall);
    ASSERT_GE(from, 0);
    ASSERT_GE(to, 0);
    EXPECT_FALSE(g_script.IsPointInNamedArea("Castle Keep", g_pathNetwork.nodes[static_cast<size_t>(from)].x,
                                             g_pathNetwork.nodes[static_cast<size_t>(from)].y, hallZ))
        << "the walk begins inside";
    EXPECT_EQ(g_pathNetwork.SearchNodeRoute(from, to, outside.mover.query), 1) << "no way into the hall";
  }
}

// Every door of a region's map, once the script has changed the ground and the door is broken
// (burnt, battered or blown in: a broken door and an opened one leave the same empty doorway),
// leaves a way through: each of the army's walkers stands in the doorway and steps through it,
// from the ground on one side of the door to the ground on the other, over the doorway's column
// alone. The doors are found on the map, so a door a section gains is checked as well.
struct Doorway {
  int x, y, bottom, top;  // the door's column and its lowest and highest door cell
};

std::vector<Doorway> DoorsOfTheMap() {
  std::vector<Doorway> doors;
  for (int y = 0; y < g_map.height; ++y)
    for (int x = 0; x < g_map.width; ++x)
      for (int z = 0; z < g_map.levels; ++z) {
        if (g_map.CellAt(x, y, z).terrain == 0 || TerrainOf(g_map.CellAt(x, y, z)).doorIndex == kNoDoor) continue;
        int top = z;
        while (top + 1 < g_map.levels && g_map.CellAt(x, y, top + 1).terrain != 0 &&
               TerrainOf(g_map.CellAt(x, y, top + 1)).doorIndex != kNoDoor)
          ++top;
        doors.push_back({x, y, z, top});
        z = top;
      }
  return doors;
}

// The two sides of a door, where a walker stands before it: the two ends of a line through the
// door with ground at both.
std::optional<std::pair<Cell, Cell>> DoorSides(const Doorway& door, const CMoveQuery& walker) {
  std::optional<std::pair<Cell, Cell>> found;
  for (const auto& [dx, dy] : {std::pair{0, 1}, std::pair{1, 0}}) {
    const int ax = CWrapCoord::WrapX(door.x - dx), ay = CWrapCoord::WrapY(door.y - dy);
    const int bx = CWrapCoord::WrapX(door.x + dx), by = CWrapCoord::WrapY(door.y + dy);
    const int az = StandingLevel(walker, ax, ay, door.bottom, door.bottom);
    const int bz = StandingLevel(walker, bx, by, door.bottom, door.bottom);
    if (az >= 0 && bz >= 0) found = std::pair{Cell{ax, ay, az}, Cell{bx, by, bz}};
  }
  return found;
}

class EveryRegionsDoors : public ScriptedWayBattle, public testing::WithParamInterface<int> {};

TEST_P(EveryRegionsDoors, LeaveAWayThroughOnceBroken) {
  Choose(GetParam(), 777);
  ASSERT_TRUE(LoadBattle(battle_));
  ChangeTheGround();
  const std::vector<Doorway> doors = DoorsOfTheMap();
  RecordProperty("doors", static_cast<int>(doors.size()));
  const std::vector<const CCreature*> walkers = Walkers();
  ASSERT_FALSE(walkers.empty());
  // The sides of each door, where the walkers stand before it is broken: the two ends of a line
  // through the door with ground at both.
  const CMoveQuery someWalker = walkers.front()->MakeMoveQuery();
  std::vector<std::pair<Cell, Cell>> sides;
  for (const Doorway& door : doors) {
    const std::optional<std::pair<Cell, Cell>> found = DoorSides(door, someWalker);
    ASSERT_TRUE(found) << "the door at " << door.x << "," << door.y << "," << door.bottom << " leads nowhere";
    sides.push_back(*found);
  }
  for (const Doorway& door : doors) g_map.CellAt(door.x, door.y, door.bottom).BreakDoor(kIndestructible);
  g_pathNetwork.FinishPendingChecks();
  for (size_t i = 0; i < doors.size(); ++i) {
    const Doorway& door = doors[i];
    const Cell from = sides[i].first, to = sides[i].second;
    SCOPED_TRACE("the door at " + std::to_string(door.x) + "," + std::to_string(door.y) + "," +
                 std::to_string(door.bottom));
    EXPECT_EQ(g_map.CellAt(door.x, door.y, door.bottom).terrain, 0) << "the door stands";
    for (const CCreature* walker : walkers) {
      SCOPED_TRACE("creature type " + std::to_string(walker->typeNumber));
      const CMoveQuery query = walker->MakeMoveQuery();
      EXPECT_GE(StandingLevel(query, door.x, door.y, door.bottom, door.top), 0) << "nowhere to stand in the doorway";
      EXPECT_TRUE(WalksFromTo(query, from, to,
                              [&](int x, int y) {
                                return (x == door.x && y == door.y) || (x == from.x && y == from.y) ||
                                       (x == to.x && y == to.y);
                              }))
          << "from " << from.x << "," << from.y << "," << from.z << " to " << to.x << "," << to.y << "," << to.z;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Moorland, EveryRegionsDoors, testing::Range(1, 8),
                         [](const testing::TestParamInfo<int>& info) { return "Region" + std::to_string(info.param); });

// Morvane's fireball, cast from before the shepherd's hut at its room as the script sends her to,
// burns the hut's wooden door; afterwards a walker of the army steps from before the door, over
// the burnt doorway, into the room where the chest stands.
using ShepherdsHut = ScriptedWayBattle;

TEST_F(ShepherdsHut, AWalkerStepsInOverTheBurntDoorway) {
  constexpr int kFireball = 58, kCastsAtMost = 10;
  Choose(3, 777);
  ASSERT_TRUE(LoadBattle(battle_));
  const WayArea room = FirstAreaOf("Hut"), before = FirstAreaOf("Hut Door");
  std::vector<Doorway> hutDoors;
  for (const Doorway& door : DoorsOfTheMap())
    if (door.x >= room.x0 - 1 && door.x <= room.x1 + 1 && door.y >= room.y0 - 1 && door.y <= room.y1 + 1)
      hutDoors.push_back(door);
  ASSERT_EQ(hutDoors.size(), 1u) << "the hut has one door";
  const Doorway door = hutDoors.front();
  int fromX, fromY, fromZ, toX, toY, toZ;
  ASSERT_TRUE(GetAreaCentreByName("Hut Door", fromX, fromY, fromZ));
  ASSERT_TRUE(GetAreaCentreByName("Hut", toX, toY, toZ));
  CSpellCast cast;
  cast.spell = kFireball;
  cast.sourceX = fromX * kUnitsPerTile + kUnitsPerTile / 2, cast.sourceY = fromY * kUnitsPerTile + kUnitsPerTile / 2;
  cast.sourceZ = fromZ * kUnitsPerLevel + kUnitsPerLevel;  // a caster's hands, above its feet
  cast.targetX = toX * kUnitsPerTile + kUnitsPerTile / 2, cast.targetY = toY * kUnitsPerTile + kUnitsPerTile / 2;
  cast.targetZ = toZ * kUnitsPerLevel + kUnitsPerLevel;
  cast.mode = 0;
  // She casts again while the door stands (each fire it lights catches on the wood by chance).
  std::set<Cell> reached;
  for (int casts = 0; casts < kCastsAtMost && g_map.CellAt(door.x, door.y, door.bottom).terrain != 0; ++casts) {
    cast.Execute();
    RunEffectsOut(kFireball, reached);
  }
  g_pathNetwork.FinishPendingChecks();
  ASSERT_EQ(g_map.CellAt(door.x, door.y, door.bottom).terrain, 0)
      << "the fireballs left the door standing; they reached " << reached.size() << " cells";
  for (const CCreature* walker : Walkers()) {
    SCOPED_TRACE("creature type " + std::to_string(walker->typeNumber));
    const CMoveQuery query = walker->MakeMoveQuery();
    const Cell from{fromX, fromY, StandingLevel(query, fromX, fromY, fromZ, fromZ)},
        to{toX, toY, StandingLevel(query, toX, toY, toZ, toZ)};
    ASSERT_GE(from.z, 0);
    ASSERT_GE(to.z, 0);
    EXPECT_TRUE(WalksFromTo(query, from, to, [&](int x, int y) {
      const auto in = [&](const WayArea& a) { return x >= a.x0 && x <= a.x1 && y >= a.y0 && y <= a.y1; };
      return in(room) || in(before) || (x == door.x && y == door.y);
    })) << "the walker stays outside";
  }
}

// Every room a door closes on a region's map (the shepherd's hut under its roof, the hall within
// the castle's walls, the keep's tower room), once its door has opened, is reached through the
// path network from where each walker of the army stands as the battle deploys it, as a player
// sends the army in: every floor cell of the room the walker stands on has a node it walks to
// from there, and the links the walker may take lead to that node from the node it enters the
// network by. The rooms are found on the map from its doors, and the region's battle is loaded
// on as many map seeds as it takes to build every section with a door that the region's map is
// drawn from, a fixed one or one it draws at random: a room a section gains, or a section with a
// door a region's map gains, is checked as well.
struct Room {
  Doorway door;  // the first door found that closes it
  std::set<Cell> floor;
  bool roofed;  // terrain stands over some of its floor
};

// Ground a walker reaches from beside a door without passing through a door is a room when it
// is walled in: no more cells than this (the castle's hall holds some 300).
constexpr size_t kRoomCellsAtMost = 1500;

std::vector<Room> RoomsOfTheMap() {
  const CMoveQuery walker = CMoveQuery::MinimalWalker();
  const std::vector<Doorway> doors = DoorsOfTheMap();
  std::set<std::pair<int, int>> doorColumns;
  for (const Doorway& door : doors) doorColumns.insert({door.x, door.y});
  const auto outsideDoors = [&](int x, int y) { return !doorColumns.count({x, y}); };
  std::vector<Room> rooms;
  for (const Doorway& door : doors) {
    const std::optional<std::pair<Cell, Cell>> sides = DoorSides(door, walker);
    if (!sides) continue;
    for (const Cell& side : {sides->first, sides->second}) {
      std::set<Cell> floor = Reach(walker, side, outsideDoors, kRoomCellsAtMost);
      const bool known = std::any_of(rooms.begin(), rooms.end(), [&](const Room& r) { return r.floor.count(side); });
      if (floor.size() > kRoomCellsAtMost || known) continue;
      const bool roofed = std::any_of(floor.begin(), floor.end(), [](const Cell& c) {
        for (int z = c.z + 1; z < g_map.levels; ++z)
          if (g_map.CellAt(c.x, c.y, z).terrain != 0) return true;
        return false;
      });
      rooms.push_back({door, std::move(floor), roofed});
    }
  }
  return rooms;
}

// The sections, by number, that a region's map is drawn from (its fixed ones and those it draws
// at random, as the map maker reads the realm's configuration) whose cells hold a door.
std::set<int> SectionsWithADoorOfRegion(int region) {
  auto maker = std::make_unique<CMapMaker>();
  std::set<int> sections;
  if (!maker->Generate(g_realmFile, region, 1)) return sections;
  for (const CMapMaker::SecInfo& info : maker->infos) {
    std::string path;
    CSectionImage image;
    if (info.SecNo < 0 || sections.count(info.SecNo) || !maker->FindSectionFile(info.SecNo, path) ||
        !g_map.ReadSectionFile(path.c_str(), image))
      continue;
    if (std::any_of(image.cells.begin(), image.cells.end(),
                    [](const CMapCell& c) { return c.terrain != 0 && TerrainOf(c).doorIndex != kNoDoor; }))
      sections.insert(info.SecNo);
  }
  return sections;
}

// The sections the region's map of a seed is built from, by number.
std::set<int> SectionsOfTheMapOfSeed(int region, int seed) {
  auto maker = std::make_unique<CMapMaker>();
  std::set<int> sections;
  if (!maker->Generate(g_realmFile, region, seed)) return sections;
  for (int x = 0; x < maker->sizeX; ++x)
    for (int y = 0; y < maker->sizeY; ++y)
      if (maker->grid[x][y].occupied) sections.insert(maker->grid[x][y].secNo);
  return sections;
}

class EveryRegionsRooms : public ScriptedWayBattle, public testing::WithParamInterface<int> {
 protected:
  static constexpr int kFirstSeed = 777, kSeedsAtMost = 200;

  // The region's battle on the map of another seed, loaded as the game loads the next battle.
  void LoadOnSeed(int seed) {
    battle_.Exit();
    g_armyTable.ResetAll();
    ClearWizardSites();
    g_script.Clear();
    g_scriptActors.Clear();
    Choose(GetParam(), seed);
    ASSERT_TRUE(LoadBattle(battle_)) << "seed " << seed;
  }

  // The rooms of the loaded map, their doors opened as a walker beside a door (or a wizard with
  // its key) opens them and the path network kept in step; each checked for every walker of the
  // army. Answers how many rooms there were.
  int CheckTheRooms(int seed) {
    const std::vector<Room> rooms = RoomsOfTheMap();
    const int army = g_armyTable.FindByName("Edric")->index;
    for (const Doorway& door : DoorsOfTheMap()) {
      int sound = -1;
      g_map.DestroyStructure(door.x, door.y, door.bottom, army, &sound);
    }
    g_pathNetwork.FinishPendingChecks();
    for (const Room& room : rooms) {
      SCOPED_TRACE("seed " + std::to_string(seed) + ", the " + (room.roofed ? "roofed " : "") + "room of " +
                   std::to_string(room.floor.size()) + " cells behind the door at " + std::to_string(room.door.x) +
                   "," + std::to_string(room.door.y) + "," + std::to_string(room.door.bottom));
      walkedLinks_.clear();
      int walkersIn = 0;
      for (const CCreature* walker : Walkers()) walkersIn += CheckTheRoomFrom(room, *walker);
      EXPECT_GT(walkersIn, 0) << "no walker of the army stands in the room";
    }
    return static_cast<int>(rooms.size());
  }

  // Whether the walker stands in the room at all. Every cell of it where it stands is checked:
  // the node it walks to from there, and the creature's own route over the nodes to that node
  // from where the walker stands.
  bool CheckTheRoomFrom(const Room& room, const CCreature& walker) {
    CLocationRequest at;
    at.mover.queryGiven = true;
    at.mover.query = walker.MakeMoveQuery();
    const CMoveQuery& query = at.mover.query;
    at.x = walker.cellX, at.y = walker.cellY, at.level = walker.level;
    const int from = g_pathNetwork.FindNearestReachableNode(at);
    EXPECT_GE(from, 0) << "creature type " << walker.typeNumber << " at " << walker.cellX << "," << walker.cellY << ","
                       << walker.level << " enters no node";
    std::map<int, bool> wayTo;  // by the node a cell of the room leads to
    int stands = 0, noNode = 0, noWay = 0;
    std::optional<Cell> firstMissed;
    for (const Cell& cell : room.floor) {
      if (!g_map.CanOccupy(cell.x, cell.y, cell.z, query)) continue;
      ++stands;
      at.x = cell.x, at.y = cell.y, at.level = cell.z;
      const int to = g_pathNetwork.FindNearestReachableNode(at);
      if (to >= 0 && !wayTo.count(to)) wayTo[to] = RouteIsWalked(from, to, query);
      noNode += to < 0;
      noWay += to >= 0 && !wayTo[to];
      if ((to < 0 || !wayTo[to]) && !firstMissed) firstMissed = cell;
    }
    EXPECT_EQ(noNode + noWay, 0) << "creature type " << walker.typeNumber << " from " << walker.cellX << ","
                                 << walker.cellY << "," << walker.level << ": of the " << stands
                                 << " cells it stands on, " << noNode << " reach no node, and to the nodes of " << noWay
                                 << " others the network leads no way it walks (the first missed "
                                 << (firstMissed
                                         ? std::to_string(firstMissed->x) + "," + std::to_string(firstMissed->y) + "," +
                                               std::to_string(firstMissed->z)
                                         : std::string("-"))
                                 << ")";
    return stands > 0;
  }

  // The creature's route over the nodes from one to the other reaches it, and each of its links
  // is a way the walker walks.
  bool RouteIsWalked(int from, int to, const CMoveQuery& query) {
    std::vector<int> route;
    if (from < 0 || testing_support::PlanNodeRoute(g_pathNetwork, from, to, query, kRouteBudget, route) != 1)
      return false;
    for (size_t i = 1; i < route.size(); ++i)
      if (!LinkIsWalked(route[i - 1], route[i], query)) return false;
    return true;
  }

  // The game's own test of the way between two nodes (a quick walk, else a cell route search, as
  // its upkeep tests a link) lets the walker through: a link the network holds that the test
  // would not find is one a creature cannot follow, its cell route search finding no way. The
  // test stores what it finds: the two nodes' links are put back as the game had them.
  bool LinkIsWalked(int a, int b, const CMoveQuery& query) {
    const auto key = std::make_tuple(a, b, query.height, query.size, query.airborne, query.movementKind);
    if (const auto known = walkedLinks_.find(key); known != walkedLinks_.end()) return known->second;
    CPathNode& na = g_pathNetwork.nodes[static_cast<size_t>(a)];
    CPathNode& nb = g_pathNetwork.nodes[static_cast<size_t>(b)];
    const std::vector<CPathLink> keptA(std::begin(na.links), std::end(na.links)),
        keptB(std::begin(nb.links), std::end(nb.links));
    g_pathNetwork.BuildLink(a, b, 1, 0);
    const bool walked = g_pathNetwork.building.Admits(query.height, query.size, query.airborne, query.movementKind);
    std::copy(keptA.begin(), keptA.end(), na.links);
    std::copy(keptB.begin(), keptB.end(), nb.links);
    return walkedLinks_[key] = walked;
  }

  static constexpr int kRouteBudget = 5000;  // node expansions: more than any map has nodes
  std::map<std::tuple<int, int, int, int, int, int>, bool> walkedLinks_;
};

TEST_P(EveryRegionsRooms, AreReachedThroughThePathNetworkFromWhereTheArmyStandsOnceTheirDoorIsOpen) {
  const int region = GetParam();
  Choose(region, kFirstSeed);
  ASSERT_TRUE(LoadBattle(battle_));
  const std::set<int> withADoor = SectionsWithADoorOfRegion(region);
  std::set<int> built;
  int rooms = 0;
  for (int seed = kFirstSeed, next = 1;;) {
    ASSERT_FALSE(Walkers().empty());
    rooms += CheckTheRooms(seed);
    for (const CPathSection& section : g_pathNetwork.sections)
      if (section.xEnd != 0) built.insert(section.values[0]);
    std::set<int> missing;
    std::set_difference(withADoor.begin(), withADoor.end(), built.begin(), built.end(),
                        std::inserter(missing, missing.end()));
    if (missing.empty()) break;
    // The next seed whose map holds a section with a door not yet built.
    for (seed = -1; next < kSeedsAtMost && seed < 0; ++next) {
      const std::set<int> sections = SectionsOfTheMapOfSeed(region, next);
      if (std::any_of(missing.begin(), missing.end(), [&](int s) { return sections.count(s) != 0; })) seed = next;
    }
    ASSERT_GE(seed, 0) << "no map of the first " << kSeedsAtMost << " seeds holds section " << *missing.begin();
    ASSERT_NO_FATAL_FAILURE(LoadOnSeed(seed));
  }
  RecordProperty("rooms", rooms);
  EXPECT_EQ(rooms > 0, !withADoor.empty()) << "a section with a door closes no room, or a room has no door";
}

INSTANTIATE_TEST_SUITE_P(Moorland, EveryRegionsRooms, testing::Range(1, 8),
                         [](const testing::TestParamInfo<int>& info) { return "Region" + std::to_string(info.param); });

// Every place a region's script waits for Edric or a creature of his to come into (where its
// story goes on: the crag's top, the stair, the barrows' gate) is walked into by Edric, sent
// there by a player from where he stands at the start, from each other such place and from
// every cell under the place's edge (where a walker sent at a height stops if the way up is
// missed): to the cell the player's order gives him, as `walk` gives it, the order given twice
// at once and again every so often, as a player clicks again while his wizard walks (quickly,
// now and then, seldom: an order given again partway along a leg plans the walk anew). Edric
// alone moves, as the battle moves him (his own update and the creatures' planning, the path
// network kept in step), and he must stand in the place within the frames a walk across the
// map takes. The places are read from the script, so a place it gains is walked into as well.
class EveryRegionsGoalPlaces : public ScriptedWayBattle, public testing::WithParamInterface<int> {
 protected:
  static constexpr int kFramesAtMost = 2500;
  static constexpr int kClickAgainEvery[] = {7, 29, 100};

  // The places the script's events wait for Edric or his army in.
  static std::vector<std::string> GoalPlaces() {
    std::vector<std::string> places;
    for (int r = 0; r < g_script.eventCount; ++r) {
      const CScriptEvent& e = g_script.Event(r);
      const bool edrics = std::strcmp(e.triggerCharacter, "Edric") == 0 || std::strcmp(e.triggerArmy, "Edric") == 0;
      if (edrics && e.triggerLocation[0] && std::find(places.begin(), places.end(), e.triggerLocation) == places.end())
        places.push_back(e.triggerLocation);
    }
    return places;
  }

  // Where a player's order to walk into the place sends the creature: the formation cell by the
  // place's centre.
  static std::optional<Cell> OrderedCell(const CCreature& creature, const std::string& place) {
    int x, y, z;
    CellPos goal;
    if (!GetAreaCentreByName(place.c_str(), x, y, z) ||
        !g_mapViewCreatureHooks->FindFormationCell(creature.index, x, y, z, goal))
      return std::nullopt;
    return Cell{goal.x, goal.y, goal.z};
  }

  // The cells under the place's edge where the walker stands: in the columns beside the place's
  // own, below its ground (where a walker sent at a height from afar comes to a stop).
  static std::vector<Cell> FootOf(const std::string& place, const CMoveQuery& walker) {
    const WayArea area = FirstAreaOf(place.c_str());
    std::set<std::pair<int, int>> beside;
    for (const auto& [x, y] : area.columns)
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          if (!area.columns.count({CWrapCoord::WrapX(x + dx), CWrapCoord::WrapY(y + dy)}))
            beside.insert({CWrapCoord::WrapX(x + dx), CWrapCoord::WrapY(y + dy)});
    std::vector<Cell> foot;
    for (const auto& [x, y] : beside)
      for (int z = 0; z < area.ground; ++z)
        if (g_map.CanOccupy(x, y, z, walker)) foot.push_back({x, y, z});
    return foot;
  }

  // Sets the creature down at a cell afresh, standing, with no route.
  static void SetDown(CCreature& creature, const Cell& at) {
    creature.UnmarkCells(creature.cellX, creature.cellY, creature.level);
    creature.SetPosition(at.x, at.y, at.z, creature.typeNumber);
    creature.MarkCells(at.x, at.y, at.z);
    creature.ResetState();
    creature.nodeRoute = CNodeRoute{};
  }

  // The frame the creature first stands in the place, sent there from where it stands; -1 when
  // it never does.
  static int WalkInto(CCreature& creature, const std::string& place, const Cell& goal, int clickAgainEvery) {
    for (int frame = 0; frame < kFramesAtMost; ++frame) {
      if (frame <= 1 || frame % clickAgainEvery == 0) creature.WalkTo(goal.x, goal.y, goal.z);
      creature.Update();
      g_creatureArray.ThinkAll();
      g_pathNetwork.Update();
      if (g_script.IsPointInNamedArea(place.c_str(), creature.cellX, creature.cellY, creature.level)) return frame;
    }
    return -1;
  }
};

TEST_P(EveryRegionsGoalPlaces, AreWalkedIntoFromWhereTheArmyStandsAndFromEachOther) {
  Choose(GetParam(), 777);
  ASSERT_TRUE(LoadBattle(battle_));
  CCreature* edric = g_armyTable.GetWizard(g_armyTable.FindByName("Edric")->index);
  ASSERT_NE(edric, nullptr);
  const std::vector<std::string> places = GoalPlaces();
  RecordProperty("places", static_cast<int>(places.size()));
  std::vector<std::pair<std::string, Cell>> starts = {
      {"where the army stands", {edric->cellX, edric->cellY, edric->level}}};
  for (const std::string& place : places) {
    const std::optional<Cell> cell = OrderedCell(*edric, place);
    ASSERT_TRUE(cell) << "no cell to send Edric to in " << place;
    starts.push_back({place, *cell});
  }
  for (const std::string& place : places) {
    std::vector<std::pair<std::string, Cell>> from = starts;
    for (const Cell& cell : FootOf(place, edric->MakeMoveQuery())) from.push_back({"the foot of " + place, cell});
    for (const auto& [name, start] : from) {
      if (name == place) continue;
      for (const int clickAgainEvery : kClickAgainEvery) {
        SCOPED_TRACE("from " + name + " (" + std::to_string(start.x) + "," + std::to_string(start.y) + "," +
                     std::to_string(start.z) + ") into " + place + ", ordered again every " +
                     std::to_string(clickAgainEvery) + " frames");
        SetDown(*edric, start);
        const std::optional<Cell> goal = OrderedCell(*edric, place);
        ASSERT_TRUE(goal);
        EXPECT_GE(WalkInto(*edric, place, *goal, clickAgainEvery), 0)
            << "Edric stops at " << edric->cellX << "," << edric->cellY << "," << edric->level << ", sent to "
            << goal->x << "," << goal->y << "," << goal->z;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Moorland, EveryRegionsGoalPlaces, testing::Range(1, 8),
                         [](const testing::TestParamInfo<int>& info) { return "Region" + std::to_string(info.param); });

// Every trap of every region's script that casts a spell, set off by a creature of Edric's
// standing where the script expects one (the place that sets it off), does what its spell is
// for: a freeze holds the creature, frost slows it, lightning, thunder and fire hurt it, a pit
// opens under it, a shower falls on the place it is cast at. The traps are read from the script,
// so a trap it gains is checked as well; a spell this table does not know fails it.
enum class TrapDeed { kHolds, kSlows, kHurts, kOpensAPit, kFallsOnThePlace };

std::optional<TrapDeed> DeedOf(int spell) {
  switch (spell) {
    case 46:
      return TrapDeed::kHolds;
    case 68:
      return TrapDeed::kSlows;
    case 58:
    case 71:
    case 87:
    case 89:
      return TrapDeed::kHurts;
    case 33:
      return TrapDeed::kOpensAPit;
    case 34:
      return TrapDeed::kFallsOnThePlace;
    default:
      return std::nullopt;
  }
}

class EveryRegionsTraps : public ScriptedWayBattle, public testing::WithParamInterface<int> {
 protected:
  static constexpr int kArmedPit = 25;
  // A cell of the place where the creature stands, the nearest to the place's centre.
  static std::optional<Cell> StandingPlaceIn(const char* place, const CCreature& creature) {
    int cx, cy, cz;
    if (!GetAreaCentreByName(place, cx, cy, cz)) return std::nullopt;
    const CMoveQuery query = creature.MakeMoveQuery();
    std::optional<Cell> best;
    int bestDistance = INT_MAX;
    int areas = 0;
    ForEachNamedAreaCell(
        place,
        [&](int x, int y, int z) {
          if (areas > 1) return false;
          const int distance = std::abs(x - cx) + std::abs(y - cy) + std::abs(z - cz);
          if (distance < bestDistance && g_map.CanOccupy(x, y, z, query)) best = Cell{x, y, z}, bestDistance = distance;
          return true;
        },
        [&](int, int, int) { ++areas; });
    return best;
  }
};

TEST_P(EveryRegionsTraps, DoWhatTheirSpellIsForToTheCreatureThatSetsThemOff) {
  Choose(GetParam(), 777);
  ASSERT_TRUE(LoadBattle(battle_));
  const std::vector<const CCreature*> walkers = Walkers();
  ASSERT_FALSE(walkers.empty());
  // One of the army's creatures, not its wizard when it has another.
  CCreature* creature = const_cast<CCreature*>(walkers.back());
  int traps = 0;
  for (int r = 0; r < g_script.eventCount; ++r) {
    const CScriptEvent& e = g_script.Event(r);
    if (e.type != kScriptTrap || e.trap.trapSpell < 0) continue;
    ++traps;
    SCOPED_TRACE("event " + std::to_string(r + 1) + ", spell " + std::to_string(e.trap.trapSpell));
    const std::optional<TrapDeed> deed = DeedOf(e.trap.trapSpell);
    ASSERT_TRUE(deed) << "what is the trap's spell for?";
    const char* place = e.triggerLocation[0] ? e.triggerLocation : e.trap.trapTargetLocation;
    ASSERT_TRUE(place[0]) << "the trap names no place where it is set off";
    const std::optional<Cell> stand = StandingPlaceIn(place, *creature);
    ASSERT_TRUE(stand) << "nowhere to stand in " << place;
    creature->UnmarkCells(creature->cellX, creature->cellY, creature->level);
    creature->SetPosition(stand->x, stand->y, stand->z, creature->typeNumber);
    creature->MarkCells(stand->x, stand->y, stand->z);
    creature->ResetState();
    const int health = creature->health;
    bool held = false, slowed = false, hurt = false, pit = false;
    std::set<Cell> reached;
    g_scriptActionRunner.RunAction(g_script, r, creature->index);
    RunEffectsOut(e.trap.trapSpell, reached, [&] {
      held |= creature->heldTime > 0;
      slowed |= creature->slow > 0;
      hurt |= creature->health < health;
      for (int i = 0; i < g_effectManager.Count(); ++i) {
        const CEffect* effect = g_effectManager.At(i);
        pit |= effect->active && effect->kind == kArmedPit && std::abs(effect->cellX - creature->cellX) <= 1 &&
               std::abs(effect->cellY - creature->cellY) <= 1;
      }
    });
    switch (*deed) {
      case TrapDeed::kHolds:
        EXPECT_TRUE(held) << "the creature in " << place << " is not held";
        break;
      case TrapDeed::kSlows:
        EXPECT_TRUE(slowed) << "the creature in " << place << " is not slowed";
        break;
      case TrapDeed::kHurts:
        EXPECT_TRUE(hurt) << "the creature in " << place << " is not hurt";
        break;
      case TrapDeed::kOpensAPit:
        EXPECT_TRUE(pit || hurt) << "no pit opens under the creature in " << place;
        break;
      case TrapDeed::kFallsOnThePlace: {
        const WayArea target = FirstAreaOf(e.trap.trapTargetLocation);
        EXPECT_TRUE(std::any_of(reached.begin(), reached.end(),
                                [&](const Cell& c) {
                                  return target.columns.count({c.x, c.y}) != 0;
                                }))
            << "nothing falls on " << e.trap.trapTargetLocation;
        break;
      }
    }
    creature->ResetState();
  }
  RecordProperty("traps", traps);
}

INSTANTIATE_TEST_SUITE_P(Moorland, EveryRegionsTraps, testing::Range(1, 8),
                         [](const testing::TestParamInfo<int>& info) { return "Region" + std::to_string(info.param); });

}  // namespace
