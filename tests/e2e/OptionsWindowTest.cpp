// The battle options in a real window on the virtual X display, worked with xdotool: choosing
// 640 x 480 shrinks the window to that client size and the menus draw at it; choosing 800 x 600
// brings it back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ProgramRoad.h"
#include "XScreen.h"
#include "forge/CampaignMenus.h"
#include "forge/FrontEndLayouts.h"
#include "platform/Clock.h"
#include "support/Png.h"
#include "support/TestSupport.h"

namespace options_window_test {
namespace {

#ifdef VRASK_PROGRAM

using e2e::ScreenIds;
using forge::WidgetKind;
using testing_support::ReadText;

class OptionsWindow : public e2e::ProgramWindow {
 protected:
  void StartLogged() {
    std::ofstream(dir_.File("log.txt")) << "log screens.txt\n";
    setenv("VRASK_SCRIPT", "log.txt", 1);
    Start("/win");
  }
  void TearDown() override {
    unsetenv("VRASK_SCRIPT");
    ProgramWindow::TearDown();
  }
  // Waits until the newest screen in the log is the one asked for and the window shows it
  // settled (the screen before it faded out, it drawn), and keeps what the window shows.
  bool WaitForScreen(int id, int count, const std::string& name, int width, int height) {
    for (int attempt = 0; attempt < kPatientTries; ++attempt) {
      const std::vector<int> ids = ScreenIds(ReadText(dir_.File("screens.txt")));
      if (static_cast<int>(ids.size()) >= count && ids.back() == id) {
        if (!Settled(width, height)) return false;
        testing_support::WritePng(testing_support::TestOutputDir() + "/" + name, width, height, shown_);
        return true;
      }
      platform::SleepMs(100);
    }
    return false;
  }
  // The window's client area as it shows now (empty when it cannot be taken).
  std::vector<uint8_t> Shown(int width, int height) {
    e2e::Screenshot shot;
    if (!e2e::TakeScreenshot(display_, dir_.File("shot.ppm"), shot)) return {};
    return Client(shot, width, height);
  }
  // Screenshots until two in a row, a few frames apart, show the client area alike; keeps the
  // last in shown_.
  bool Settled(int width, int height) {
    std::vector<uint8_t> before;
    for (int attempt = 0; attempt < kPatientTries; ++attempt) {
      shown_ = Shown(width, height);
      if (!shown_.empty() && shown_ == before) return true;
      before = shown_;
      platform::SleepMs(100);
    }
    return false;
  }
  // Screenshots until the radio button shows itself chosen: its dot, at its rectangle's left,
  // turns from grey to red once the button has taken the click.
  bool WaitUntilChosen(const forge::ScreenLayout& layout, int number, bool highRes) {
    const int width = highRes ? 800 : 640, height = highRes ? 600 : 480;
    const forge::LayoutRect radio = forge::WidgetRect(layout, WidgetKind::kRadioButton, number, highRes);
    auto redInTheDot = [&](const std::vector<uint8_t>& client) {
      int red = 0;
      for (int y = radio.top; y < radio.bottom; ++y)
        for (int x = radio.left; x < radio.left + 16; ++x) {
          const uint8_t* p = client.data() + (static_cast<size_t>(y) * width + x) * 3;
          red += p[0] > p[1] + 60 && p[0] > p[2] + 60;
        }
      return red;
    };
    for (int attempt = 0; attempt < kPatientTries; ++attempt) {
      const std::vector<uint8_t> now = Shown(width, height);
      if (!now.empty() && redInTheDot(now) >= 4) return true;
      platform::SleepMs(100);
    }
    return false;
  }
  void ClientSize(int& width, int& height) {
    std::istringstream lines(e2e::XdoToolOutput(display_, "getwindowgeometry --shell " + window_));
    std::string line;
    while (std::getline(lines, line)) {
      if (line.rfind("WIDTH=", 0) == 0) width = std::atoi(line.c_str() + 6);
      if (line.rfind("HEIGHT=", 0) == 0) height = std::atoi(line.c_str() + 7);
    }
  }
  void Click(const forge::ScreenLayout& layout, WidgetKind kind, int number, bool highRes) {
    ClickAt(forge::WidgetCentre(layout, kind, number, highRes));
  }

  std::vector<uint8_t> shown_;  // the client area as the last settled screen showed it
};

TEST_F(OptionsWindow, ChoosingTheOtherResolutionResizesTheWindow) {
  const forge::ScreenLayout main = forge::MainMenuLayout(), options = forge::BattleOptionsLayout();
  StartLogged();
  ASSERT_TRUE(FindWindow()) << ReadText(dir_.File("stderr.txt"));
  ASSERT_TRUE(WaitForScreen(3, 1, "options_window_main_800.png", 800, 600)) << ReadText(dir_.File("screens.txt"));
  Click(main, WidgetKind::kTextButton, 5, true);
  ASSERT_TRUE(WaitForScreen(10, 2, "options_window_800.png", 800, 600)) << ReadText(dir_.File("screens.txt"));
  Click(options, WidgetKind::kRadioButton, 2, true);
  ASSERT_TRUE(WaitUntilChosen(options, 2, true)) << "640 x 480 never shown chosen";
  Click(options, WidgetKind::kTextButton, 1, true);
  ASSERT_TRUE(WaitForScreen(3, 3, "options_window_main_640.png", 640, 480)) << ReadText(dir_.File("screens.txt"));
  int width = 0, height = 0;
  ClientSize(width, height);
  EXPECT_EQ(width, 640);
  EXPECT_EQ(height, 480);
  Click(main, WidgetKind::kTextButton, 5, false);
  ASSERT_TRUE(WaitForScreen(10, 4, "options_window_640.png", 640, 480)) << ReadText(dir_.File("screens.txt"));
  Click(options, WidgetKind::kRadioButton, 1, false);
  ASSERT_TRUE(WaitUntilChosen(options, 1, false)) << "800 x 600 never shown chosen";
  Click(options, WidgetKind::kTextButton, 1, false);
  ASSERT_TRUE(WaitForScreen(3, 5, "options_window_main_back.png", 800, 600)) << ReadText(dir_.File("screens.txt"));
  ClientSize(width, height);
  EXPECT_EQ(width, 800);
  EXPECT_EQ(height, 600);
  Click(main, WidgetKind::kTextButton, 6, true);
  EXPECT_EQ(WaitForExit(), 0) << ReadText(dir_.File("stderr.txt"));
}

#endif

}  // namespace
}  // namespace options_window_test
