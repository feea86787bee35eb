// What the player's wizard record notes (creatures first sighted, events), the regions of
// power's holders, and the battle's end clearing the pool.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "CreatureWorld.h"
#include "map/Map.h"

namespace creature_test {
namespace {

// Replaces the wizard hook so that every NoteSeen call is kept in order. The tests compare the
// whole vector, which checks both how many notes there are and their order.
struct RecordingWizards : NeutralCreatureWizards {
  std::vector<std::pair<int, int>> notes;  // (kind, number)
  void NoteSeen(int kind, int number) override { notes.push_back({kind, number}); }
};

class Notes : public CreatureWorld {
 protected:
  RecordingWizards wizards;
  // The members are built in order, so wizards exists before the scope installs it into
  // g_creatureWizards. The scope is also destroyed first, which removes the hook before wizards is
  // gone.
  HookScope<ICreatureWizards> scope{g_creatureWizards, wizards};
};

TEST_F(Notes, AFirstSightingForThePlayerIsNotedOnceAndAlliesSharingVisionSeeToo) {
  UseArmy(0, true);
  UseArmy(1);
  UseArmy(2);
  UseArmy(3);
  // Army 2 is allied with army 0, the player's, and shares its vision, so army 2's sightings count
  // for the player. Army 3 has neither.
  g_armyTable.armies[2].SetAlliance(0, 1);
  g_armyTable.armies[2].SetSharedVision(0, 1);
  const int spotter = Place(1, 2, 3, 3);
  const int seen = Place(7, 1, 5, 3);
  C(seen).SetSeenByArmy(1, 2, spotter);  // the ally's sighting is the player's too
  // Exactly one note is expected, and its number 7 is the one passed to Place for the seen
  // creature.
  EXPECT_EQ(wizards.notes, (std::vector<std::pair<int, int>>{{4, 7}}));
  EXPECT_EQ(C(seen).sightingCounters[2], kSightingFull);
  EXPECT_EQ(C(seen).sightingCounters[0], kSightingFull);
  EXPECT_EQ(C(seen).sightingCounters[3], 0);
  EXPECT_EQ(C(seen).spottedBy[2], spotter);
  C(seen).SetSeenByArmy(1, 0, spotter);  // already seen: no second note
  EXPECT_EQ(wizards.notes.size(), 1u);
  // A first argument of 0 takes the sighting back, which resets the counter to 0 and spottedBy to
  // -1.
  C(seen).SetSeenByArmy(0, 0, spotter);
  EXPECT_EQ(C(seen).sightingCounters[0], 0);
  EXPECT_EQ(C(seen).spottedBy[0], -1);
  wizards.notes.clear();
  C(seen).SetSeenByArmy(1, 3, spotter);  // a stranger's sighting is not the player's
  EXPECT_TRUE(wizards.notes.empty());
}

TEST_F(Notes, ThePlayersEventsAreNotedByTheirGroup) {
  UseArmy(0, true);
  UseArmy(1);
  const int own = Place(1, 0, 3, 3);
  const int other = Place(1, 1, 6, 3);
  // Each case pairs an event kind with the note it should give. Several kinds share one note
  // number, so kind 30 is noted as 28, while kind 99 gives note kind 6.
  const std::pair<int, std::pair<int, int>> cases[] = {
      {3, {7, 1}},   {17, {7, 17}}, {30, {7, 28}}, {52, {7, 51}},
      {55, {7, 53}}, {70, {7, 62}}, {90, {7, 90}}, {99, {6, 3}},
  };
  for (auto [kind, note] : cases) {
    SCOPED_TRACE(kind);
    wizards.notes.clear();
    // Every event slot is cleared and set inactive, so AddEvent always finds a free slot and
    // returns 1.
    C(own).ClearSpellsAndEvents();
    for (CCreatureEvent& event : C(own).events) event.active = 0;
    ASSERT_EQ(C(own).AddEvent(kind, 0, 0, 0, 1, 0), 1);
    EXPECT_EQ(wizards.notes, (std::vector<std::pair<int, int>>{note}));
  }
  wizards.notes.clear();
  // This creature belongs to army 1, not the player's, so its event gives no note.
  C(other).AddEvent(3, 0, 0, 0, 1, 0);
  EXPECT_TRUE(wizards.notes.empty());
}

TEST_F(Notes, ARegionOfPowerIsHeldByAManaSourceWithinThreeCells) {
  // The destructor puts region 0 and its holders back when the test ends, leaving the shared g_map
  // as it was found.
  struct Holders {
    ~Holders() {
      g_map.regions[0] = CRegionOfPower{};
      for (int j = 0; j < CMap::kPlayers; ++j) g_map.regionHolders[0][j] = -1;
    }
  } restore;
  g_map.regions[0] = CRegionOfPower{20, 20, 0};
  for (int j = 0; j < CMap::kPlayers; ++j) g_map.regionHolders[0][j] = -1;
  // At (22,22) the source is two cells from the region's (20,20) in each axis, within three.
  const int source = Place(1, 3, 22, 22);
  const int watcher = Place(1, 5, 28, 20);   // within 10 cells
  const int stranger = Place(1, 6, 40, 40);  // too far
  const int idle = Place(1, 4, 20, 21);      // near but no mana source
  C(source).SetManaSource(1);
  // A cursor of 7 is out of range, so the pass starts at region 0 and leaves the cursor at 1.
  g_map.regionCursor = 7;  // out of range: starts again at the first region
  g_creatureArray.UpdateRegionsOfPower();
  // The value 3 is the source's army. The watcher's and idle creature's armies get it too, but the
  // far stranger's does not.
  EXPECT_EQ(g_map.regionHolders[0][5], 3);
  EXPECT_EQ(g_map.regionHolders[0][3], 3);
  EXPECT_EQ(g_map.regionHolders[0][4], 3);
  EXPECT_EQ(g_map.regionHolders[0][6], -1);
  EXPECT_EQ(g_map.regionCursor, 1);
  // The source walks away: the region has no holder.
  C(source).Relocate(26, 20, 0);
  g_creatureArray.UpdateRegionsOfPower();
  EXPECT_EQ(g_map.regionHolders[0][5], -1);
  (void)watcher;
  (void)stranger;
  (void)idle;
}

TEST_F(Notes, KillAllAndReleaseAllEmptyThePool) {
  UseArmy(0);
  for (int n = 0; n < 5; ++n) Place(18, 0, n * 4, 8);
  g_creatureArray.AddBody(2);
  g_creatureArray.KillAll();
  g_creatureArray.ForEachInUse([](CCreature& c) { EXPECT_EQ(c.health, 0); });
  // KillAll zeroes each creature's health but leaves the body list filled. ReleaseAll then empties
  // the list and resets highWater.
  EXPECT_TRUE(g_creatureArray.HasListed());
  g_creatureArray.ReleaseAll();
  EXPECT_EQ(g_creatureArray.highWater, 0);
  EXPECT_FALSE(g_creatureArray.HasListed());
  for (int n = 0; n < kCreatureCapacity; ++n) EXPECT_EQ(C(n).inUse, 0);
}

TEST_F(Notes, BodiesAreFoundByCellAndRemoved) {
  for (int n = 0; n < 3; ++n) Place(1, 0, 5, 5 + n);
  // Creature 2 now shares (5,5) with creature 0, and creature 1 stays at (5,6).
  C(2).Relocate(5, 5, 0);  // two bodies at one cell
  for (int n = 0; n < 3; ++n) g_creatureArray.AddBody(n);
  std::vector<int> atCell;
  // The cursor must be reset before the walk. NextAtCell returns null once no body is left at the
  // cell.
  g_creatureArray.ResetCellCursor();
  while (CCreature* body = g_creatureArray.NextAtCell(5, 5, 0)) atCell.push_back(body->index);
  EXPECT_EQ(atCell, (std::vector<int>{2, 0}));  // the newest first
  g_creatureArray.RemoveBody(0);
  g_creatureArray.RemoveBody(7);  // not listed: nothing
  std::vector<int> listed;
  g_creatureArray.ResetListCursor();
  while (CCreature* body = g_creatureArray.NextListed()) listed.push_back(body->index);
  // Removing 0 leaves 2 and 1, newest first.
  EXPECT_EQ(listed, (std::vector<int>{2, 1}));
}

}  // namespace
}  // namespace creature_test
