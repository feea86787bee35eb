// Error boxes on a desktop without a dialog helper (no zenity, no kdialog on the PATH): the
// system's box cannot be shown, and the game shows the message in its own dialog in its window,
// where the player answers it. A data file missing at start-up shows its message there before
// the program ends with its error status.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ProgramRoad.h"
#include "support/TestSupport.h"

#ifdef VRASK_PROGRAM

namespace error_box_road_test {
namespace {

using testing_support::ReadText;

class ErrorBoxRoad : public e2e::ProgramWindow {};

bool WaitForText(const std::string& file, const std::string& text) {
  return e2e::Patiently([&] { return ReadText(file).find(text) != std::string::npos; });
}

// The dialog's parchment: a warm light colour.
bool IsParchment(const unsigned char* pixel) {
  return pixel[0] > 180 && pixel[1] > 160 && pixel[2] > 110 && pixel[2] < pixel[0];
}

TEST_F(ErrorBoxRoad, AMissingDataFileShowsItsMessageInTheWindowBeforeTheProgramEnds) {
  std::filesystem::remove(dir_.File("cfg/objects.cfg"));
  testing_support::TempDir tools;
  Start("/win", e2e::PathWithoutDialogHelpers(tools));
  ASSERT_TRUE(FindWindow()) << ReadText(dir_.File("stderr.txt"));
  ASSERT_TRUE(
      WaitForText(dir_.File("stderr.txt"), "[FILE LOAD ERROR] Unable to load file: cfg\\objects.cfg, Exiting Program"))
      << ReadText(dir_.File("stderr.txt"));
  // The game's dialog (360 x 180, centred) on the 800 x 600 client area, its parchment above
  // the text; the picture is kept for a person to look at.
  const std::string picture = testing_support::TestOutputDir() + "/error_box_missing_file.png";
  const bool shown = e2e::Patiently([&] {
    e2e::Screenshot shot;
    if (!e2e::TakeScreenshot(display_, dir_.File("shot.ppm"), shot)) return false;
    const std::vector<uint8_t> client = Client(shot, 800, 600);
    const bool parchment = !client.empty() && IsParchment(&client[(static_cast<size_t>(222) * 800 + 400) * 3]) &&
                           !IsParchment(&client[(static_cast<size_t>(100) * 800 + 100) * 3]);
    if (parchment)
      std::system(
          ("import -display " + display_ + " -window root " + testing_support::ShellWord("png:" + picture)).c_str());
    return parchment;
  });
  EXPECT_TRUE(shown) << lastGeometry_;
  // The program waits for the player's answer, then ends as a missing file makes it.
  EXPECT_EQ(WaitForExit(5), -2);
  e2e::XdoTool(display_, "key --window " + window_ + " Return");
  EXPECT_EQ(WaitForExit(), 1);
}

}  // namespace
}  // namespace error_box_road_test

#endif
