// What the map and the map view learn of the creatures through their hooks.
#include <gtest/gtest.h>

#include <vector>

#include "CreatureWorld.h"
#include "creatures/CreatureMapHooks.h"
#include "map/MapHooks.h"
#include "map/MapViewHooks.h"

namespace creature_test {
namespace {

class MapSide : public CreatureWorld {
 protected:
  void SetUp() override {
    CreatureWorld::SetUp();
    InstallCreatures();
  }
  MapHooksScope mapHooks{InstalledMapHooks()};
  MapViewHooksScope viewHooks{InstalledMapViewHooks()};
};

TEST_F(MapSide, TheMapWalksPlacesAndJudgesTheCreatures) {
  UseArmy(0, true);
  UseArmy(1);
  UseArmy(2);
  g_armyTable.armies[2].SetAlliance(0, 1);
  g_armyTable.armies[2].SetSharedVision(0, 1);
  const int own = Place(18, 0, 4, 4);  // 2 x 2
  const int gone = Place(1, 1, 9, 4);
  const int enemy = Place(1, 1, 12, 4);
  const int ally = Place(1, 2, 15, 4);
  C(gone).Detach();
  std::vector<int> walked;
  ForEachCreatureInUse([&](int c) { walked.push_back(c); });
  EXPECT_EQ(walked, (std::vector<int>{own, enemy, ally}));

  IMapCreatures& map = *g_mapCreatureHooks;
  CreaturePlace place;
  ASSERT_TRUE(map.GetPlace(own, place));
  EXPECT_EQ(place.size, 2);
  EXPECT_EQ(place.height, g_creatureTypes[18].TileHeight);
  EXPECT_FALSE(map.GetPlace(gone, place));
  EXPECT_TRUE(map.IsEnemyOf(own, enemy));
  EXPECT_FALSE(map.IsEnemyOf(own, ally));
  EXPECT_TRUE(map.IsLitForViewer(own));
  EXPECT_TRUE(map.IsLitForViewer(ally));  // shares the player's vision
  EXPECT_FALSE(map.IsLitForViewer(enemy));
  CreatureBody body;
  ASSERT_TRUE(map.GetBody(enemy, body));
  EXPECT_EQ(body.cornerX, 12 * 32);
  EXPECT_TRUE(body.shape.Contains(16, 16, 4));
  EXPECT_EQ(map.HasRoomAt(enemy, 12, 4, 0), 1);  // its own cells
  EXPECT_EQ(map.HasRoomAt(enemy, 15, 4, 0), 0);  // the ally's
  map.Relocate(enemy, 20, 20, 0);
  EXPECT_EQ(g_map.CellAt(20, 20, 0).occupant, enemy);
}

TEST_F(MapSide, TheViewDrawsAndOrdersThem) {
  UseArmy(0, true);
  const int slot = Place(1, 0, 6, 6);
  C(slot).group = 4;
  IMapViewCreatures& view = *g_mapViewCreatureHooks;
  CreatureDrawInfo draw;
  ASSERT_TRUE(view.GetDrawInfo(slot, 0, draw));
  EXPECT_TRUE(static_cast<bool>(draw.body.frame));
  EXPECT_EQ(draw.x, 6 * 32 + 16);
  EXPECT_EQ(draw.owner, 0);
  // Turning the view turns the body's sequence with it.
  const int facing = C(slot).facing;
  ASSERT_TRUE(view.GetDrawInfo(slot, 1, draw));
  EXPECT_EQ(C(slot).viewFacing, (facing - 2) & 7);
  EXPECT_EQ(C(slot).bodyAnim.sequence, C(slot).animationBase + C(slot).viewFacing);

  CreatureOrderInfo order;
  ASSERT_TRUE(view.GetOrderInfo(slot, order));
  EXPECT_TRUE(order.active);
  EXPECT_EQ(order.group, 5);
  view.Select(slot);
  EXPECT_EQ(C(slot).selected, 1);
  view.Deselect(slot);
  EXPECT_EQ(C(slot).selected, 0);
  EXPECT_EQ(view.LocalWizard(), -1);
  const int wizard = PlaceWizard(0, 10, 10);
  EXPECT_EQ(view.LocalWizard(), wizard);

  // Another army's living creature takes clicks and attack orders too: a click inspects it; a
  // dead one takes none.
  UseArmy(1);
  const int enemy = Place(1, 1, 14, 14);
  ASSERT_TRUE(view.GetOrderInfo(enemy, order));
  EXPECT_TRUE(order.active) << "an enemy the player may attack";
  view.Select(enemy);
  EXPECT_EQ(C(enemy).selected, 0);
  EXPECT_EQ(C(enemy).inspected, 1);
  C(enemy).health = 0;
  ASSERT_TRUE(view.GetOrderInfo(enemy, order));
  EXPECT_FALSE(order.active);
}

// The cell route search asks a creature how a turn slows a step: its own turn factor.
TEST_F(MapSide, TheRouteSearchAsksTheCreatureForTheTurnOfAStep) {
  UseArmy(0, true);
  const int slot = Place(1, 0, 6, 6);
  IMapCreatures& map = *g_mapCreatureHooks;
  EXPECT_EQ(map.GetMoveTime(slot, 0), 4);
  EXPECT_EQ(map.GetMoveTime(slot, -2), 2);
  C(slot).haste = 3;
  EXPECT_EQ(map.GetMoveTime(slot, 0), 8);
  EXPECT_EQ(map.GetMoveTime(999, 0), 1);  // no such creature: the plain cost
}

// The bodies lying in a cell come to the view one after another; a hasted creature leaves a
// trail of the places the view drew it at, which it forgets when the haste ends.
TEST_F(MapSide, TheViewFindsTheBodiesOfACellAndTheTrailOfAHastedCreature) {
  UseArmy(0, true);
  const int a = Place(1, 0, 6, 6), b = Place(1, 0, 8, 6), c = Place(1, 0, 6, 9);
  for (int slot : {a, b, c}) C(slot).health = 0;
  C(b).SetPosition(6, 6, 0, C(b).typeNumber);
  for (int slot : {c, b, a}) g_creatureArray.AddBody(slot);  // the list: a, b, c
  IMapViewCreatures& view = *g_mapViewCreatureHooks;
  EXPECT_EQ(view.NextInCell(6, 6, 0, -1), a);
  EXPECT_EQ(view.NextInCell(6, 6, 0, a), b);
  EXPECT_EQ(view.NextInCell(6, 6, 0, b), -1);
  EXPECT_EQ(view.NextInCell(6, 9, 0, -1), c);
  EXPECT_EQ(view.NextInCell(7, 7, 0, -1), -1);

  const int runner = Place(1, 0, 12, 12);
  C(runner).haste = 10;
  CreatureDrawInfo draw;
  for (int frame = 0; frame < 3; ++frame) {
    view.PrepareDraw(runner);
    ASSERT_TRUE(view.GetDrawInfo(runner, 0, draw));
    view.AfterDraw();
    C(runner).unitX += 8;  // it runs on
  }
  view.PrepareDraw(runner);
  ASSERT_TRUE(view.GetDrawInfo(runner, 0, draw));
  int trail = 0;
  for (const DrawLayer& layer : draw.trail) trail += layer.frame ? 1 : 0;
  EXPECT_EQ(trail, 3);
  EXPECT_LT(draw.trail[0].offsetX, 0);  // behind it, on the way it came
  EXPECT_LT(draw.trail[2].offsetX, draw.trail[0].offsetX);
  C(runner).haste = 0;
  view.AfterDraw();
  CreatureDrawInfo later;
  ASSERT_TRUE(view.GetDrawInfo(runner, 0, later));
  EXPECT_FALSE(later.trail[0].frame);
}

}  // namespace
}  // namespace creature_test
