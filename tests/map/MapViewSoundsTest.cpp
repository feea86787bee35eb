// The map view's looping sounds and its view-area test.
#include <memory>

#include "MapViewFixtures.h"
#include "core/Preferences.h"
#include "platform/AudioOutput.h"
#include "sound/SoundManager.h"
#include "support/TestSupport.h"

namespace map_test {
namespace {

// Fixture for the map view's sound tests: SetUp builds a 48 x 44 map of 8 levels, attaches the
// view at 800 x 600 and stops any loops, and TearDown stops the loops and detaches the map before
// it drops the sound manager and turns manual audio output off again.
class MapViewSounds : public MapTest {
 protected:
  void SetUp() override {
    MakeMap(48, 44, 8);
    g_mapView.Attach(&g_map, nullptr, nullptr, platform::Rect{0, 0, 800, 600}, 0);
    g_mapView.StopSounds();
  }
  void TearDown() override {
    g_mapView.StopSounds();
    ResetMouseInput();
    g_mapView.SetMap(nullptr);
    manager.reset();
    platform::SetManualAudioOutput(false);
    MapTest::TearDown();
  }
  // Manual audio output is switched on before the manager is made. A failed ASSERT here returns
  // only from this helper, so the test goes on and fails at its next check.
  void StartSound() {
    platform::SetManualAudioOutput(true);
    manager = std::make_unique<CSoundManager>();
    ASSERT_EQ(manager->Init(nullptr, nullptr, (testing_support::ForgedDataDir() + "/Sounds").c_str()), 0);
    ASSERT_EQ(manager->LoadLevelSounds(1), 0);
  }
  // Sets the view's counts by hand rather than by drawing, and clears the creature count so the
  // creature loop stays off.
  void Counts(int water, int group1, int group2, int group3) {
    g_mapView.waterCellCount = water;
    g_mapView.effectGroup1Count = group1;
    g_mapView.effectGroup2Count = group2;
    g_mapView.effectGroup3Count = group3;
    g_mapView.soundCreatureCount = 0;
  }
  std::unique_ptr<CSoundManager> manager;
  HookScope<ISoundListener> listener_{g_soundListener, g_mapView};  // as the battle installs it
};

TEST_F(MapViewSounds, LoopsFollowWhatTheViewShows) {
  StartSound();
  struct Case {
    int count;
    int waterVolume, effectVolume;
  };
  // Worked rows: at count 1 the water volume is 33 - 4500 = -4467 and the effect volume is 20 -
  // 1500 = -1480. The effect volume rises by 20 per count until it reaches 0 at 75. The water
  // volume is expected to be -1200 at 99 and -1666 from 100 on.
  const Case cases[] = {{1, 20000 / 600 - 4500, 10000 / 500 - 1500},
                        {74, 74 * 20000 / 600 - 4500, -20},
                        {75, 75 * 20000 / 600 - 4500, 0},
                        {99, -1200, 0},
                        {100, -1666, 0},
                        {500, -1666, 0}};
  for (const Case& c : cases) {
    // Water and effect groups 1 and 2 share the count and group 3 stays empty, so effect sounds 1
    // and 2 must end at the same volume.
    Counts(c.count, c.count, c.count, 0);
    g_mapView.UpdateSounds();
    ASSERT_NE(g_mapView.waterSound, nullptr);
    EXPECT_EQ(g_mapView.waterSound->id, 1021);
    EXPECT_EQ(g_mapView.waterSound->volume, c.waterVolume) << c.count;
    EXPECT_TRUE(g_mapView.waterSound->IsPlaying(0));
    EXPECT_EQ(g_mapView.effectSound1->volume, c.effectVolume) << c.count;
    EXPECT_EQ(g_mapView.effectSound2->volume, c.effectVolume) << c.count;
  }
  // The old instance is kept so the test can check that it stopped once the water count drops to
  // zero.
  CSoundInstance* water = g_mapView.waterSound;
  // A count of zero drops the water loop and the loop of group 1, while group 2 keeps its loop
  // until StopSounds.
  Counts(0, 0, 5, 0);
  g_mapView.UpdateSounds();
  EXPECT_EQ(g_mapView.waterSound, nullptr);
  EXPECT_FALSE(water->IsPlaying(0));
  EXPECT_EQ(g_mapView.effectSound1, nullptr);
  EXPECT_NE(g_mapView.effectSound2, nullptr);
  g_mapView.StopSounds();
  EXPECT_EQ(g_mapView.effectSound2, nullptr);
}

TEST_F(MapViewSounds, TheCreatureLoopPlaysAtItsCell) {
  StartSound();
  Counts(0, 0, 0, 0);
  // The preference is global, so the last line of the test sets it back.
  g_prefs.isHighRes = 1;  // the listener looks at the middle of 800 x 600
  g_mapView.SetCameraCell(20, 20, 0);
  int cx = 0, cy = 0;
  // The cell under the middle of the screen is the listener's cell. A creature 6 cells off it on
  // both axes is still at full volume, while 20 cells further it is quieter.
  g_mapView.ScreenToCell(400, 300, cx, cy);
  g_mapView.soundCreatureCount = 1;
  g_mapView.soundCreatureX = cx - 6;
  g_mapView.soundCreatureY = cy - 6;
  g_mapView.UpdateSounds();
  ASSERT_NE(g_mapView.creatureSound, nullptr);
  EXPECT_EQ(g_mapView.creatureSound->volume, 0);
  g_mapView.soundCreatureX += 20;  // moved away: re-levelled
  g_mapView.UpdateSounds();
  EXPECT_LT(g_mapView.creatureSound->volume, 0);
  g_mapView.soundCreatureCount = 0;
  g_mapView.UpdateSounds();
  EXPECT_EQ(g_mapView.creatureSound, nullptr);
  g_prefs.isHighRes = 0;
}

// Rectangles are in cells of the 48 x 44 map, and parts beyond a seam wrap. For example,
// {-3,5,4,10} gives {0,5,4,10} and {45,5,48,10}. Pieces are compared by index, so the order
// counts.
TEST_F(MapViewSounds, SplitWrappedRectCutsAtTheSeams) {
  struct Case {
    platform::Rect in;
    std::vector<platform::Rect> pieces;
  };
  const int w = 48, h = 44;
  const Case cases[] = {
      {{5, 5, 10, 10}, {{5, 5, 10, 10}}},
      {{-3, 5, 4, 10}, {{0, 5, 4, 10}, {w - 3, 5, w, 10}}},
      {{5, -2, 10, 3}, {{5, 0, 10, 3}, {5, h - 2, 10, h}}},
      {{45, 40, 52, 47}, {{0, 0, 4, 3}, {0, h - 4, 4, h}, {w - 3, 0, w, 3}, {w - 3, h - 4, w, h}}},
  };
  for (const Case& c : cases) {
    // Four pieces at most, when both seams are crossed.
    platform::Rect pieces[4];
    const int n = g_mapView.SplitWrappedRect(c.in, pieces);
    ASSERT_EQ(n, static_cast<int>(c.pieces.size()));
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(pieces[i].left, c.pieces[static_cast<size_t>(i)].left) << i;
      EXPECT_EQ(pieces[i].top, c.pieces[static_cast<size_t>(i)].top) << i;
      EXPECT_EQ(pieces[i].right, c.pieces[static_cast<size_t>(i)].right) << i;
      EXPECT_EQ(pieces[i].bottom, c.pieces[static_cast<size_t>(i)].bottom) << i;
    }
  }
}

TEST_F(MapViewSounds, SquaresInViewOverlapTheViewSquare) {
  // The small view keeps cellsAcross under the map's width of 48, so squares can fall outside it.
  g_mapView.SetViewRect(platform::Rect{0, 0, 320, 200});  // a view square smaller than the map
  const int c = g_mapView.cellsAcross;
  ASSERT_LT(c, 40);
  g_mapView.SetCameraCell(2, 3, 0);  // the view square crosses both seams
  struct Case {
    const char* name;
    int x, y, size, expected;
  };
  // A square of size 0 is never in view, even at the camera. The touching and beyond cases lie two
  // cells apart to pin the edge.
  const Case cases[] = {
      {"size 0", 2, 3, 0, 0},
      {"at the camera", 2, 3, 3, 1},
      {"across the seam", 47, 43, 5, 1},
      {"far away", 25, 24, 5, 0},
      {"just touching", 2 + c / 2 + 2, 3, 5, 1},
      {"just beyond", 2 + c / 2 + 4, 3, 5, 0},
      {"enclosing the whole view", 2, 3, c + 6, 1},
  };
  for (const Case& k : cases) EXPECT_EQ(g_mapView.IsSquareInView(k.x, k.y, k.size), k.expected) << k.name;
}

}  // namespace
}  // namespace map_test
