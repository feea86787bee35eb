// The battles of the Moorland's regions after the first, each won and lost by its own ending, in
// the real program with no display. The player's wizard starts the campaign where the region's
// holder waits (the realm's start file changed for the road alone), so that the region's entry
// opens at once and Go On fights its battle. In the battle the script answers the speeches and
// gives the player's orders: the army sent at each enemy wizard standing. Once they have fallen,
// the portal that opens beside Edric ends the battle: walked onto by Edric's own order, it wins
// it; left alone until it closes, it loses it (the same battle, up to the portal, as the win's).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "CampaignBattleRoad.h"
#include "battle/Script.h"
#include "forge/MoorlandRealm.h"
#include "forge/ScriptWriter.h"

namespace campaign_region_road_test {
namespace {

#ifdef VRASK_PROGRAM

using e2e::BattlePlay;
using e2e::kBattle;
using e2e::kBattleEnd;
using e2e::kMainMenu;
using e2e::kRealmView;
using e2e::kRegionEntry;
using e2e::kSaveGame;

constexpr int kEdric = 0;  // the player's wizard, wizard 0 of the realm

// The experience points the region's script awards in all, as its end screen gives them.
int AwardsOf(int region) {
  std::string path = testing_support::ForgedDataDir() + "/" + forge::CampaignScriptPath(region);
  std::replace(path.begin(), path.end(), '\\', '/');
  CScript script;
  LoadScriptEventsFrom(script, path);
  return script.GetTotalExperience();
}

// The front end's seed of a region's battle, the same for its victory and its defeat. Fought by
// the player's orders alone, every region's enemy wizard falls with it and Edric stands (at 4242
// he falls in region 7, and the battles of regions 3 and 4 outlast the road). Seed 1 serves every
// region but the keep's: on the maps whose path nodes reach the floors of roofed rooms, region
// 2's battle at seed 1 is lost after 4555 frames, Edric's army spent; at seed 2 it is won in 1042.
// (Seed 2 for every region loses region 7's battle, seed 5 region 4's.)
int SeedOf(int region) { return region == 2 ? 2 : 1; }

class CampaignRegionRoad : public e2e::CampaignBattleRoad, public testing::WithParamInterface<int> {
 protected:
  // The battle's length in frames, from its first frame to its end screen's, for the report.
  void ReportBattleFrames(const char* how) {
    const int start = FrameOn(kBattle), end = FrameOn(kBattleEnd);
    std::printf("region %d %s: the battle ran %d frames\n", GetParam(), how, end - start);
  }
};

TEST_P(CampaignRegionRoad, IsWonByItsOwnEndingWhenEdricGoesThroughThePortal) {
  const int region = GetParam();
  ASSERT_NO_FATAL_FAILURE(StandIn(region));
  BattlePlay play;
  play.attack = true;
  play.toPortal = true;
  Run(e2e::ToTheCampaignBattle(true, SeedOf(region)) + e2e::CampaignBattleOrders(play) +
      e2e::AtTheBattleEnd("end.png") + e2e::SaveFromTheRealm(3, 10, "won") + "10 close\n" + e2e::EndOnALoss());
  const std::string name = "campaign_region" + std::to_string(region) + "_won.png";
  ASSERT_TRUE(EndedAs(true, "end.png", name)) << "region " << region << " was not won";
  const std::vector<int> expected = {kMainMenu,  kRealmView, kRegionEntry, kRealmView, kBattle,
                                     kBattleEnd, kBattle,    kRealmView,   kSaveGame,  kRealmView};
  ASSERT_EQ(Screens(), expected) << ScreenLog();
  ReportBattleFrames("won");

  // The victory reached the realm: the region is the player's and complete, and its awards are
  // the wizard's experience to spend, one victory more toward its rank.
  e2e::SavedCampaign saved;
  ASSERT_NO_FATAL_FAILURE(ReadSaved("won", saved));
  EXPECT_EQ(saved.realm.OwnerOf(region), kEdric);
  EXPECT_TRUE(saved.RegionCompleted(region));
  const CWizard* edric = saved.Wizard("Edric");
  ASSERT_NE(edric, nullptr);
  EXPECT_GT(edric->experience, 0);
  EXPECT_LE(edric->experience, AwardsOf(region));
  EXPECT_EQ(edric->rankCounter, 1);
}

TEST_P(CampaignRegionRoad, IsLostWhenThePortalClosesBeforeEdricGoesThrough) {
  const int region = GetParam();
  ASSERT_NO_FATAL_FAILURE(StandIn(region));
  BattlePlay play;
  play.attack = true;
  Run(e2e::ToTheCampaignBattle(true, SeedOf(region)) + e2e::CampaignBattleOrders(play) +
      e2e::AtTheBattleEnd("end.png") + "on 4 3\n30 close\n");
  const std::string name = "campaign_region" + std::to_string(region) + "_lost.png";
  ASSERT_TRUE(EndedAs(false, "end.png", name)) << "region " << region << " was not lost";
  std::vector<int> expected = {kMainMenu, kRealmView, kRegionEntry, kRealmView,
                               kBattle,   kBattleEnd, kBattle,      kRealmView};
  // The region's holder still waits where the player's wizard stands: its entry opens again.
  // (The last region's is the realm's end: the view shows the realm and opens no region.)
  if (region != forge::kMoorlandLastRegion) expected.push_back(kRegionEntry);
  ASSERT_EQ(Screens(), expected) << ScreenLog();
  ReportBattleFrames("lost");
}

INSTANTIATE_TEST_SUITE_P(Moorland, CampaignRegionRoad, testing::Range(2, 8),
                         [](const testing::TestParamInfo<int>& info) { return "Region" + std::to_string(info.param); });

// The first region, a newcomer's first battle, on Easy (the campaign's default) by the plainest
// play: the army sent at Ysbail, Edric kept back, then through the portal. At front-end seed 8
// the map deals Edric the castle's start, which lay within Ysbail's walls, where her hall guard
// and the dragon she summons fell on him; it now lies outside them, and she comes without the
// dragon. At seed 10 the army fights its way into her hall, where on Easy she stands without
// the crowned phoenix she keeps from Normal up.
class FirstRegionRoad : public e2e::CampaignBattleRoad, public testing::WithParamInterface<int> {};

TEST_P(FirstRegionRoad, IsWonByThePlainestPlay) {
  BattlePlay play;
  play.attack = true;
  play.toPortal = true;
  Run(e2e::ToTheCampaignBattle(true, GetParam()) + e2e::CampaignBattleOrders(play) + e2e::AtTheBattleEnd("end.png") +
      "on 4 3\n30 close\n");
  const std::string name = "campaign_region1_seed" + std::to_string(GetParam()) + ".png";
  ASSERT_TRUE(EndedAs(true, "end.png", name)) << "region 1 was not won";
  const std::vector<int> expected = {kMainMenu, kRealmView, kRegionEntry, kRealmView,
                                     kBattle,   kBattleEnd, kBattle,      kRealmView};
  ASSERT_EQ(Screens(), expected) << ScreenLog();
}

INSTANTIATE_TEST_SUITE_P(Moorland, FirstRegionRoad, testing::Values(8, 10),
                         [](const testing::TestParamInfo<int>& info) { return "Seed" + std::to_string(info.param); });

// What a region's script does to the ways the army takes, each met by the player's own order
// alone: the army sent once into a place, on Easy, and left to itself, is counted in it every
// so many frames. Where the script opens a way in, most of the army comes to stand in the place;
// where its trap holds the creatures that set it off, some are counted held fast there. The
// battle goes on by what the creatures and the computer players do; the road ends once the army
// has been counted a while, or with the battle when it ends first.
struct ScriptedWay {
  const char* name;
  int region;
  int seed;           // the front end's seed of the battle
  const char* place;  // the event area the army is sent into and counted in
  int sendAt;         // the battle's frame of the order
  int frames;         // how long the orders and the counts go on
  bool held;          // counted: the creatures held fast in the place (else all in it)
  int censusEvery;    // frames between counts
  // With a frame, the picture of the battle then, kept as campaign_<name>.png: the view where
  // the battle took it, which shows the way in when the script's change moved it there.
  int pictureAt = 0;
};

const ScriptedWay kScriptedWays[] = {
    // Region 3: the shepherd's hut door gives way, to the first of the army come beside it (a
    // door with nothing in its way opens to a walker) or to Morvane's fireball later; the army
    // walks in over the doorway's floor. At seed 47 most of the army stands in the hut from frame
    // 800 until the battle ends. (The view stays at Edric's start, far from the hut: no picture.)
    {"Region3HutThroughItsDoorway", 3, 47, "Hut", 300, 3000, false, 100},
};

void PrintTo(const ScriptedWay& way, std::ostream* out) { *out << way.name; }

class ScriptedWayRoad : public e2e::CampaignBattleRoad, public testing::WithParamInterface<ScriptedWay> {};

TEST_P(ScriptedWayRoad, TheArmySentIntoThePlaceWalksInThroughTheWayTheScriptOpens) {
  const ScriptedWay& way = GetParam();
  if (way.region != 1) ASSERT_NO_FATAL_FAILURE(StandIn(way.region));
  BattlePlay play;
  play.sendTo = way.place;
  play.sendAt = way.sendAt;
  play.frames = way.frames;
  play.censusEvery = way.censusEvery;
  const std::string picture = way.pictureAt ? std::to_string(way.pictureAt) + " png way.png\n" : "";
  Run(e2e::ToTheCampaignBattle(true, way.seed) + e2e::CampaignBattleOrders(play) + picture + "on " +
      std::to_string(kBattleEnd) + "\n10 close\n");
  if (way.pictureAt) Picture("way.png", std::string("campaign_") + way.name + ".png");
  int most = 0, living = 0;
  for (const auto& c : Censuses()) {
    std::printf("frame %d: %d of %d in the %s, %d held\n", c.frame, c.inPlace, c.living, way.place, c.held);
    const int counted = way.held ? c.held : c.inPlace;
    if (c.frame > play.sendAt && counted > most) most = counted, living = c.living;
  }
  if (way.held) {
    EXPECT_GT(most, 0) << "no creature was held in the " << way.place << "\n" << ScreenLog();
  } else {
    EXPECT_GT(most, 0) << "no creature came into the " << way.place << "\n" << ScreenLog();
    EXPECT_GE(2 * most, living) << "most of the army stayed out";
  }
}

INSTANTIATE_TEST_SUITE_P(Moorland, ScriptedWayRoad, testing::ValuesIn(kScriptedWays),
                         [](const testing::TestParamInfo<ScriptedWay>& info) { return std::string(info.param.name); });

// A room behind a door, the army sent into it by the player from wherever it stands when the
// battle has run a while: the order given again every so often, as a player clicks again on a
// place the army has not all come into, until the door has given way (to the first of the army
// come beside it) and two thirds of the living army stand in the room. Whatever the map, the
// army is sent into the first room of the name it holds: a region's own hut, or one of the huts
// the map draws at random.
struct RoomSentInto {
  const char* name;
  int region;
  int seed;  // the front end's seed of the battle
  const char* room;
};

const RoomSentInto kRoomsSentInto[] = {
    // Region 3: the shepherd's hut, where the army starts a map's width away.
    {"Region3TheShepherdsHut", 3, 47, "Hut"},
    // Regions 4 and 7 draw huts at random about their fixed sections.
    {"Region4AHutOnTheBarrowMoor", 4, 48, "Hut"},
    {"Region7AHutBelowTheCrag", 7, 48, "Hut"},
};

void PrintTo(const RoomSentInto& room, std::ostream* out) { *out << room.name; }

class RoomSentIntoRoad : public e2e::CampaignBattleRoad, public testing::WithParamInterface<RoomSentInto> {};

TEST_P(RoomSentIntoRoad, TwoThirdsOfTheArmyWalkInFromWhereItStands) {
  // The army first stands where the battle put it; a player sends it once the battle's opening
  // is over, again every 400 frames, and looks every 100.
  constexpr int kFirstSend = 300, kSendEvery = 400, kCensusEvery = 100, kFrames = 1600;
  const RoomSentInto& room = GetParam();
  if (room.region != 1) ASSERT_NO_FATAL_FAILURE(StandIn(room.region));
  BattlePlay play;
  play.sendTo = room.room;
  play.sendAt = kFirstSend;
  play.sendEvery = kSendEvery;
  play.censusEvery = kCensusEvery;
  play.frames = kFrames;
  Run(e2e::ToTheCampaignBattle(true, room.seed) + e2e::CampaignBattleOrders(play) + "on " + std::to_string(kBattleEnd) +
      "\n10 close\n");
  std::optional<e2e::CampaignBattleRoad::Census> reached;
  for (const auto& c : Censuses()) {
    std::printf("frame %d: %d of %d in the %s\n", c.frame, c.inPlace, c.living, room.room);
    if (!reached && c.frame > play.sendAt && c.living > 0 && 3 * c.inPlace >= 2 * c.living) reached = c;
  }
  ASSERT_TRUE(reached) << "two thirds of the living army never stood in the " << room.room << "\n" << ScreenLog();
  std::printf("two thirds in the %s at frame %d: %d of %d\n", room.room, reached->frame, reached->inPlace,
              reached->living);
}

INSTANTIATE_TEST_SUITE_P(Moorland, RoomSentIntoRoad, testing::ValuesIn(kRoomsSentInto),
                         [](const testing::TestParamInfo<RoomSentInto>& info) { return std::string(info.param.name); });

#endif

}  // namespace
}  // namespace campaign_region_road_test
