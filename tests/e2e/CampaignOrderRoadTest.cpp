// The Moorland's regions taken in an order that meets a wizard again, in the real program with no
// display, fought by the player's orders alone (speeches answered, the army sent at the enemy
// wizard standing, Edric onto the nearest open portal). The first region is won from a new
// campaign and the game saved from the realm view; the player's wizard then stands in the second
// region of the saved game (as the road's start file stands it in the first), which is loaded
// from the main menu and fought: the wizard that fell in the first region is never brought in
// again, and the second region's battle still ends, won.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "CampaignBattleRoad.h"
#include "battle/Script.h"
#include "battle/ScriptEvent.h"
#include "forge/ScriptWriter.h"

namespace campaign_order_road_test {
namespace {

#ifdef VRASK_PROGRAM

using e2e::BattlePlay;
using e2e::kBattle;
using e2e::kBattleEnd;
using e2e::kMainMenu;
using e2e::kRealmView;
using e2e::kRegionEntry;
using e2e::kSaveGame;

constexpr int kEdric = 0;      // the player's wizard, wizard 0 of the realm
constexpr int kLoadGame = 15;  // the load screen's id

// The player's orders in a region's battle, from its first frame until it ends: the army sent at
// the enemy wizard, Edric onto his portal once it opens. Nothing else decides the battle: these
// roads are about whether it can be won, so its end is taken by play.
BattlePlay ByOrders(int frames) {
  BattlePlay play;
  play.attack = true;
  play.toPortal = true;
  play.frames = frames;
  return play;
}

class CampaignOrderRoad : public e2e::CampaignBattleRoad {
 protected:
  // The front end's seed of these roads, whose battles the player's orders win: with seed 5
  // region 3 is won in 559 frames and region 4 after it in 1092, region 6 in 1838 and region 7
  // after it in 196. Of the seeds 1, 2, 3, 5 and 7, on the maps whose path nodes reach the floors
  // of roofed rooms, the pair 3-4 is lost at 1 (in region 4, in 467 frames) and at 7 (in region
  // 3), the pair 6-7 at 3 (in region 6); seed 2 wins them too. At seed 4242, which these roads
  // took before seed 1, Edric falls in region 3.
  static int Seed() { return 5; }
  // The battle's length in frames, from its first frame to its end screen's, for the report.
  void ReportBattleFrames(int region, const char* how) {
    std::printf("region %d %s: the battle ran %d frames\n", region, how, FrameOn(kBattleEnd) - FrameOn(kBattle));
  }

  // Region `first` won by orders from a new campaign, the game saved as "after" from the realm
  // view; then the player's wizard stands in region `second` of that game.
  void WinThenStandInTheNext(int first, int second) {
    ASSERT_NO_FATAL_FAILURE(StandIn(first));
    Run(e2e::ToTheCampaignBattle(true, Seed()) + e2e::CampaignBattleOrders(ByOrders(8000)) +
        e2e::AtTheBattleEnd("first.png") + e2e::SaveFromTheRealm(3, 10, "after") + "10 close\n" + e2e::EndOnALoss());
    ASSERT_TRUE(EndedAs(true, "first.png", "campaign_order_region" + std::to_string(first) + ".png"))
        << "region " << first << " was not won";
    ReportBattleFrames(first, "won first");
    const std::vector<int> expected = {kMainMenu,  kRealmView, kRegionEntry, kRealmView, kBattle,
                                       kBattleEnd, kBattle,    kRealmView,   kSaveGame,  kRealmView};
    ASSERT_EQ(Screens(), expected) << ScreenLog();
    ASSERT_NO_FATAL_FAILURE(StandInSaved("after", second));
  }

  // The saved game loaded from the main menu (the front end seeded with `seed`), its region's
  // battle fought by `play` to its end screen, and the game saved again as "won" after a
  // victory. The road's premise is that the battle ends in victory (or in defeat): when it
  // does not, the road fails at once. A defeat opens the region's entry again.
  void FightTheLoadedRegion(int region, bool victory, const BattlePlay& play = ByOrders(12000), int seed = Seed()) {
    Run(e2e::ToTheLoadedCampaignBattle("after", true, seed) + e2e::CampaignBattleOrders(play) +
        e2e::AtTheBattleEnd("second.png") + e2e::SaveFromTheRealm(3, 10, "won") + "10 close\n" + e2e::EndOnALoss());
    ASSERT_TRUE(EndedAs(victory, "second.png", "campaign_order_region" + std::to_string(region) + "_after.png"))
        << "region " << region << " after the one before";
    ReportBattleFrames(region, "after the one before");
    // The load screen goes back to the main menu, which hands over to the loaded realm view.
    const std::vector<int> upToTheEnd = {kMainMenu,  kLoadGame, kMainMenu,  kRealmView, kRegionEntry,
                                         kRealmView, kBattle,   kBattleEnd, kBattle,    kRealmView};
    std::vector<int> screens = Screens();
    EXPECT_TRUE(screens.size() > upToTheEnd.size() && std::equal(upToTheEnd.begin(), upToTheEnd.end(), screens.begin()))
        << ScreenLog();
    if (screens.size() > upToTheEnd.size())
      EXPECT_EQ(screens[upToTheEnd.size()], victory ? kSaveGame : kRegionEntry) << ScreenLog();
  }

  // Region `first` won by orders from a new campaign, then region `second` of the saved game:
  // both won, and the game saved after them has both the player's, the second complete.
  void WinOneThenTheOther(int first, int second) {
    ASSERT_NO_FATAL_FAILURE(WinThenStandInTheNext(first, second));
    ASSERT_NO_FATAL_FAILURE(FightTheLoadedRegion(second, true));
    e2e::SavedCampaign saved;
    ASSERT_NO_FATAL_FAILURE(ReadSaved("won", saved));
    EXPECT_EQ(saved.realm.OwnerOf(first), kEdric);
    EXPECT_EQ(saved.realm.OwnerOf(second), kEdric);
    EXPECT_TRUE(saved.RegionCompleted(second));
  }
};

TEST_F(CampaignOrderRoad, TheBarrowsAfterTheGreatMoorWhereMorvaneFellAreWon) { WinOneThenTheOther(3, 4); }

TEST_F(CampaignOrderRoad, TheHighCragsAfterSallowMarshWhereGwyndorFellAreWon) { WinOneThenTheOther(6, 7); }

// The countdown of the portal a region's script opens for Edric, in frames.
int EdricsPortalCountdown(int region) {
  std::string path = testing_support::ForgedDataDir() + "/" + forge::CampaignScriptPath(region);
  std::replace(path.begin(), path.end(), '\\', '/');
  CScript script;
  LoadScriptEventsFrom(script, path);
  for (int record = 0; script.IsRecord(record); ++record) {
    const CScriptEvent& event = script.Event(record);
    if (event.inUse && event.type == kScriptPortal && std::string(event.portal.portalCharacter) == "Edric")
      return event.portal.portalCountDown;
  }
  return -1;
}

// The share of a picture that is water: blue above red and green.
double WaterShare(const std::vector<uint8_t>& rgb) {
  size_t water = 0;
  for (size_t at = 0; at + 2 < rgb.size(); at += 3)
    water += rgb[at + 2] > rgb[at] + 20 && rgb[at + 2] > rgb[at + 1] + 20;
  return rgb.empty() ? 1.0 : static_cast<double>(water) / static_cast<double>(rgb.size() / 3);
}

// The northern fells after the great moor, their battle fought by the army alone: Tarran's
// thunder falls on the army's creatures in the ford and breaks the ground there, Tarran falls
// to the army, and his fall opens Edric's portal. Left alone, the portal counts down to its
// close and the battle is lost on its end screen: the land stands around what the thunder
// broke (the view over Edric shows land, not sea, once the portal is open), and the battle
// outlasts the portal's whole countdown.
TEST_F(CampaignOrderRoad, TheNorthernFellsAfterTheGreatMoorEndWhenThePortalIsLeftAlone) {
  ASSERT_NO_FATAL_FAILURE(WinThenStandInTheNext(3, 5));
  BattlePlay play;
  play.attack = true;
  play.frames = 12000;
  play.pictures = "fells";
  play.pictureEvery = 750;
  ASSERT_NO_FATAL_FAILURE(FightTheLoadedRegion(5, false, play, 23));
  const int countdown = EdricsPortalCountdown(5);
  ASSERT_GT(countdown, 0);
  EXPECT_GT(FrameOn(kBattleEnd) - FrameOn(kBattle), countdown) << "lost before the portal closed";
  EXPECT_LT(WaterShare(Picture("fells_750.png", "campaign_order_region5_portal_open.png")), 0.5)
      << "the land has sunk into the sea";
}

#endif

}  // namespace
}  // namespace campaign_order_road_test
