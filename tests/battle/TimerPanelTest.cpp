// The battle timer's dial and the control-limit counter: which dial frame a time shows, a
// time beyond the total, repainting only on a change, the forged art, and the counter's text.
#include <gtest/gtest.h>

#include <vector>

#include "PanelTestSupport.h"
#include "SelectPanelFixtures.h"
#include "battle/ChatConsole.h"
#include "battle/ControlLimitPanel.h"
#include "battle/ScrollPanel.h"
#include "battle/TimerPanel.h"
#include "support/Png.h"
#include "support/TestSupport.h"
#include "ui/SharedArt.h"

using namespace panel_test;
using graphics_test::PixelAt;

namespace {

// Each case checks the share of time used, times 92 over the total, held between 0 and 91. For
// example, total 100 and current 50 give 50 x 92 / 100 = 46. Current 0 would give 92 and shows 91,
// and -40 would give 128 and also shows 91. A current of 150 gives a negative share and shows
// frame 0.
TEST(TimerDial, FrameFollowsTheTimeLeft) {
  struct Case {
    int total, current, frame;
  };
  const Case cases[] = {{100, 50, 46}, {100, 0, 91}, {100, 100, 0}, {100, 150, 0}, {92, 91, 1}, {100, -40, 91}};
  for (const Case& c : cases) EXPECT_EQ(CTimerPanel::DialFrame(c.total, c.current), c.frame) << c.current;
}

// The panels are globals that outlive a test, so they are released both before and after each
// test, along with the shared fonts and buttons.
class TimerPanels : public PanelDisplay {
 protected:
  void SetUp() override {
    PanelDisplay::SetUp();
    // A battle test before may leave the panels loaded, the dial among them.
    g_timerPanel.Release();
    g_controlLimitPanel.Release();
    LoadSharedFontsAndButtons();
  }
  void TearDown() override {
    g_timerPanel.Release();
    g_controlLimitPanel.Release();
    FreeSharedButtons();
    PanelDisplay::TearDown();
  }
  // As a member, this enters the forged data folder when the fixture is built, before SetUp, and
  // goes back only after TearDown has released the panels.
  InFolder data_{testing_support::ForgedDataDir()};
  DisplayPrefs prefs_{1, 0};
};

TEST_F(TimerPanels, ATimeBeyondTheTotalShowsTheFullDialAndBecomesTheTotal) {
  g_timerPanel.Load();
  EXPECT_EQ(g_timerPanel.surface.x, 704);
  EXPECT_EQ(g_timerPanel.surface.y, 422);
  EXPECT_EQ(g_timerPanel.dial.FrameCount(), kTimerDialFrames);
  g_timerPanel.Start(100);
  EXPECT_EQ(g_timerPanel.LastFrame(), 0);
  g_timerPanel.SetTime(50);
  EXPECT_EQ(g_timerPanel.LastFrame(), 46);
  g_timerPanel.SetTime(150);
  EXPECT_EQ(g_timerPanel.LastFrame(), 0);
  EXPECT_EQ(g_timerPanel.Total(), 100);
  // The time of 150 left the total at 100 and raises it only on the next call, so 75 shows (150 -
  // 75) x 92 / 150 = 46.
  g_timerPanel.SetTime(75);  // the total is raised to 150 first
  EXPECT_EQ(g_timerPanel.Total(), 150);
  EXPECT_EQ(g_timerPanel.LastFrame(), 46);
}

TEST_F(TimerPanels, AnEqualTimeOrFrameDoesNotRepaint) {
  g_timerPanel.Load();
  g_timerPanel.Start(100);
  g_timerPanel.SetTime(50);
  // The green spot around pixel (20, 20) stays only as long as nothing repaints the dial.
  const platform::Rect spot{18, 18, 22, 22};
  g_timerPanel.surface.FillRect(&spot, kGreen);
  g_panelRedrawFrames = 0;
  g_timerPanel.SetTime(50);  // the same time
  g_timerPanel.SetTime(49);  // (100 - 49) x 92 / 100 = 46: the same frame
  EXPECT_EQ(PixelAt(g_timerPanel.surface, 20, 20), kGreen);
  EXPECT_EQ(g_panelRedrawFrames, 0);
  // (100 - 40) x 92 / 100 = 55, a new frame, so the dial is repainted and the counter moves.
  g_timerPanel.SetTime(40);
  EXPECT_NE(PixelAt(g_timerPanel.surface, 20, 20), kGreen);
  EXPECT_EQ(g_panelRedrawFrames, 2);
}

TEST_F(TimerPanels, TheBackgroundKeepsItsCornersTransparent) {
  g_timerPanel.Load();
  g_timerPanel.Start(100);
  // The corners must stay the key colour after the background is drawn, while the middle does not.
  EXPECT_EQ(PixelAt(g_timerPanel.surface, 0, 0), kPanelKeyColour);
  EXPECT_EQ(PixelAt(g_timerPanel.surface, 39, 39), kPanelKeyColour);
  EXPECT_NE(PixelAt(g_timerPanel.surface, 20, 20), kPanelKeyColour);
}

TEST_F(TimerPanels, AMissingBackgroundIsReportedAndTheDialGoesOn) {
  testing_support::TempDir empty(true);
  testing_support::BoxRecorder boxes;
  // Start loads the background into the surface, so without a surface it neither loads nor
  // reports.
  g_timerPanel.Start(100);  // no surface yet: nothing to load into, nothing reported
  EXPECT_EQ(boxes.Count(), 0u);
  // With a surface, the background that cannot be found is reported once in a box, yet the total
  // is still set.
  CreatePanelSurface(g_timerPanel.surface, kTimerSize, kTimerSize, 0, 0);
  g_timerPanel.Start(100);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, "Could not load timer background");
  EXPECT_EQ(boxes.Boxes()[0].caption, "INITIALISATION ERROR");
  EXPECT_EQ(g_timerPanel.Total(), 100);
}

// Unlike the background, a dial sprite that cannot be found ends the program with code 1.
TEST_F(TimerPanels, AMissingDialSpriteEndsTheProgram) {
  testing_support::TempDir empty(true);
  testing_support::BoxRecorder boxes;
  EXPECT_EQ(testing_support::ExitCodeOf([] { g_timerPanel.Load(); }), 1);
  EXPECT_TRUE(boxes.Saw("INITIALISATION ERROR"));
}

TEST_F(TimerPanels, TheCounterPrintsCountAndLimitAndRepaintsOnlyOnAChange) {
  g_controlLimitPanel.Load();
  EXPECT_EQ(g_controlLimitPanel.surface.x, 714);
  EXPECT_EQ(g_controlLimitPanel.surface.y, 442);
  g_controlLimitPanel.SetLimit(12);
  g_controlLimitPanel.SetValue(7);
  const std::vector<uint16_t> painted = graphics_test::Pixels(g_controlLimitPanel.surface);
  g_controlLimitPanel.SetValue(8);
  EXPECT_NE(graphics_test::Pixels(g_controlLimitPanel.surface), painted);  // the text changed
  // The counter is painted green and then given the value and limit it already holds; the green
  // surviving at (24, 11) shows that neither call repainted.
  g_controlLimitPanel.surface.Fill(kGreen);
  g_controlLimitPanel.SetValue(8);
  g_controlLimitPanel.SetLimit(12);
  EXPECT_EQ(PixelAt(g_controlLimitPanel.surface, 24, 11), kGreen);
  EXPECT_EQ(g_controlLimitPanel.Value(), 8);
}

// Both dials over a battlefield at the bottom right, written for a person to look at.
TEST_F(TimerPanels, PictureOfTheDialsOverTheField) {
  g_backBuffer.FillGradientV(0, 0, 800, 600, 70, 120, 60, 40, 80, 35);
  g_timerPanel.Load();
  g_controlLimitPanel.Load();
  g_timerPanel.Start(120);
  g_timerPanel.SetTime(45);
  g_controlLimitPanel.SetLimit(15);
  g_controlLimitPanel.SetValue(9);
  g_timerPanel.Draw();
  g_controlLimitPanel.Draw();
  // A strip of dials at every eighth frame beside them.
  for (int i = 0; i < 12; ++i) {
    g_timerPanel.SetPosition(20 + 44 * i, 500);
    g_timerPanel.SetTime(120 - i * 10);
    g_timerPanel.Draw();
  }
  const std::vector<uint16_t> shot = graphics_test::Pixels(g_backBuffer);
  // Only rows 400 to 599 of the 800-wide back buffer go into the 800 x 200 picture.
  std::vector<uint16_t> corner;
  for (int y = 400; y < 600; ++y)
    for (int x = 0; x < 800; ++x) corner.push_back(shot[static_cast<size_t>(y) * 800 + x]);
  ASSERT_TRUE(testing_support::WritePng565(testing_support::TestOutputDir() + "/battle_timer.png", 800, 200, corner));
  // The dial is placed at x 704, so x 724 lies on its face, 20 pixels in, while x 704 lies on its
  // edge.
  EXPECT_NE(PixelAt(g_backBuffer, 724, 442), PixelAt(g_backBuffer, 704, 442));  // the dial's face over the field
}

}  // namespace

namespace {

// At 640 x 480 the dials, the console and the scroll take their places for that screen.
class LowResolutionPanels : public PanelDisplay {
 protected:
  // The preference is switched before PanelDisplay::SetUp so the whole setup sees the low
  // resolution. The value saved here is put back only after TearDown.
  void SetUp() override {
    highRes_ = false;
    savedHighRes_ = g_prefs.isHighRes;
    g_prefs.isHighRes = 0;
    PanelDisplay::SetUp();
    LoadSharedFontsAndButtons();
  }
  void TearDown() override {
    g_timerPanel.Release();
    g_controlLimitPanel.Release();
    g_chatConsole.Release();
    FreeSharedButtons();
    PanelDisplay::TearDown();
    g_prefs.isHighRes = savedHighRes_;
  }
  int savedHighRes_ = 1;
  InFolder data_{testing_support::ForgedDataDir()};
};

TEST_F(LowResolutionPanels, EachPanelTakesItsPlace) {
  g_timerPanel.Load();
  g_controlLimitPanel.Load();
  g_chatConsole.Init();
  g_chatConsole.Load();
  // Each dial sits 160 left and 120 up from its place at high resolution (704, 422 and 714, 442),
  // the difference between 800 x 600 and 640 x 480.
  EXPECT_EQ(g_timerPanel.surface.x, 544);
  EXPECT_EQ(g_timerPanel.surface.y, 302);
  EXPECT_EQ(g_controlLimitPanel.surface.x, 554);
  EXPECT_EQ(g_controlLimitPanel.surface.y, 322);
  // The console's x is (436 - 400) / 2 = 18.
  EXPECT_EQ(g_chatConsole.surface.x, (436 - 400) / 2);
  EXPECT_EQ(g_chatConsole.surface.y, 340 + 20);
  EXPECT_EQ(g_scrollPanel.PlaceX(), 60);
  EXPECT_EQ(g_scrollPanel.PlaceY(), 58);
}

}  // namespace
