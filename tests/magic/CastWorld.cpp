/*
 * Sets up a battle for each casting test and takes it down again afterwards. SetUp loads the
 * forged effect tables and moves into the forged data directory. It builds the creature field and
 * resets the armies, creatures, options, effect pool, effect log and beam segments. It fields two
 * armies, 0 human and 1 not, and puts the game's hooks in place while keeping the old ones. Sounds
 * and notes go to the fixture's recorders. TearDown undoes this in reverse and returns to the
 * saved directory. Between the two, tests lay out scenes with Place, PlaceWizard, ClearTheField,
 * SeenByAll and EffectAt.
 */
#include "CastWorld.h"

#include <cstdio>

#include "MagicTestSupport.h"
#include "core/Options.h"
#include "core/Random.h"
#include "creatures/CreatureAnims.h"
#include "creatures/CreatureMapHooks.h"
#include "creatures/CreatureType.h"
#include "creatures/SpellDefinition.h"
#include "forge/TerrainTypes.h"
#include "magic/EffectCreatures.h"
#include "magic/EffectLog.h"
#include "magic/EffectParams.h"
#include "magic/EffectWorld.h"
#include "magic/ParticleManager.h"
#include "magic/SpellCast.h"
#include "map/Map.h"
#include "map/MapCell.h"
#include "map/SegmentPool.h"
#include "map/TerrainType.h"
#include "map/TileOverlay.h"
#include "platform/Files.h"
#include "support/CreatureField.h"
#include "support/TestSupport.h"

namespace magic_test {

void CastWorld::SetUp() {
  ASSERT_TRUE(LoadForgedEffectTables());
  here_ = platform::CurrentDirectory();
  // Relative data paths resolve against the forged directory from here on; here_ was taken first
  // so TearDown can go back.
  ASSERT_TRUE(platform::ChangeDirectory(testing_support::ForgedDataDir()));  // read only
  ASSERT_NO_FATAL_FAILURE(testing_support::MakeCreatureField());
  CParticle::SetWorldSize(48 * 32, 44 * 32, 8 * 16);
  g_armyTable.ResetAll();
  g_creatureArray.ReleaseAll();
  ResetGlobalOptions();
  ResetSpellSightings();
  g_alignmentBalance = 0;
  // A fixed seed makes every battle draw repeat from run to run.
  g_battleRandom.Seed(1234);
  g_effectManager.Reset();
  g_effectLog.Clear();
  g_segmentPool.Clear();  // no beam of an earlier test lingers in this one's pictures
  for (int army : {0, 1}) {
    CArmy& record = g_armyTable.armies[army];
    record.inUse = 1;
    record.human = army == 0 ? 1 : 0;
    std::snprintf(record.name, sizeof record.name, "army%d", army);
    // Each army's relation to all others is set to 0.
    record.SetRelationToAll(0);
  }
  g_armyTable.SetActiveArmy(0);
  // The hooks in place before InstallCreatures replaces them; TearDown reinstalls them.
  savedHooks_ = InstalledMapHooks();
  InstallCreatures();
  g_mapEffectHooks.Install(&effectHooks_);  // thrown spells plan their arcs with the effects' gravity
  InstallEffectCreatures();
  soundScope_ = std::make_unique<SeamScope<CEffectSounds>>(g_effectSounds, sounds);
  notesScope_ = std::make_unique<HookScope<ICreatureWizards>>(g_creatureWizards, notes);
}

// The recorder scopes end in the reverse of their creation order, before the saved map hooks
// return.
void CastWorld::TearDown() {
  g_effectManager.Reset();
  g_particleManager.Clear();
  g_creatureArray.ReleaseAll();
  g_armyTable.ResetAll();
  notesScope_.reset();
  soundScope_.reset();
  g_effectWorld.Install(nullptr);
  InstallMapHooks(savedHooks_);
  testing_support::ClearCreatureField();
  ResetGlobalOptions();
  platform::ChangeDirectory(here_);
}

int CastWorld::Place(int type, int army, int x, int y, int level) {
  return testing_support::PlaceCreature(type, army, x, y, level);
}

int CastWorld::PlaceWizard(int army, int x, int y, int mana) {
  // The wizard is a creature of type 0 on level 0, and its slot is recorded as the army's
  // wizardCreature.
  const int slot = Place(0, army, x, y);
  g_armyTable.armies[army].wizardCreature = slot;
  C(slot).maxMana = 1000;
  C(slot).mana = mana;
  return slot;
}

void CastWorld::ClearTheField() {
  g_creatureArray.ForEachInUse([](CCreature& c) { c.Detach(); });
  g_creatureArray.ReleaseAll();
  // Every level of the whole map is cleared, not just the scene: level 0 becomes grass and higher
  // levels hold no terrain.
  for (int level = 0; level < g_map.levels; ++level)
    for (int y = 0; y < g_map.height; ++y)
      for (int x = 0; x < g_map.width; ++x) {
        CMapCell& cell = g_map.CellAt(x, y, level);
        // Only the two field bits are cleared and the other state bits stay; the cast keeps the
        // result 16 bits wide after ~ widens it.
        cell.state &= static_cast<uint16_t>(~(state_bits::kField10 | state_bits::kField20));
        cell.terrain = level > 0 ? 0 : forge::terrain::kGrass;
      }
}

void CastWorld::SeenByAll(int slot) {
  // All eight army counters are set, not only those of the two fielded armies.
  for (int army = 0; army < 8; ++army) C(slot).sightingCounters[army] = 30;
}

CEffect& CastWorld::EffectAt(int x, int y, int level, int spell) {
  namespace w = effect_word;
  CEffectParams block;
  // Source and target are both the cell centre: cell (15, 22) on level 1 gives (496, 720, 16).
  block.SetPoint(w::kSourceX, x * 32 + 16, y * 32 + 16, level * 16);
  block.SetPoint(w::kTargetX, x * 32 + 16, y * 32 + 16, level * 16);
  block[w::kSpell] = spell;
  CEffect* e = g_effectManager.AllocateEffect();
  EXPECT_NE(e, nullptr);
  e->Activate(15, block);
  return *e;
}

}  // namespace magic_test
