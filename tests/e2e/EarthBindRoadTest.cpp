// Earth Bind from the player's side, in the real program's direct battle: the player's wizard,
// taught the spell, casts it by the script's clicks at the enemy standing right of it (as the
// Freeze road aims its spell), and the frame trace follows the bind: laid once, for what the
// spell gives that creature (Duration over its magic resistance), and never again while the
// creature lives; when it outlives the bind, the bind ends that many frames after it was laid.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "ProgramRoad.h"
#include "support/TestSupport.h"

namespace earth_bind_road_test {
namespace {

#ifdef VRASK_PROGRAM

using testing_support::ReadText;

constexpr int kEarthBind = 44;

class EarthBindRoad : public e2e::ProgramRoad {};

// The enemy right of the wizard in the direct battle of map seed 4242 is a zombie of
// resistance 30 at the front of the fight: bound for 4000 / 30 = 133 frames. The road runs on
// well past that; the trace's bind lines of the creature cast at are read.
TEST_F(EarthBindRoad, ABindThePlayerCastsIsLaidOnceForItsTime) {
  ASSERT_NO_FATAL_FAILURE(GiveStartWizardSpell(kEarthBind));                // the sixth of its spells
  std::ofstream(dir_.File("road.txt")) << "40 key TAB\n50 click 332 572\n"  // the strip, its sixth spell
                                       << "57 move 656 392\n62 rclick 656 392\n64 move 500 200\n"
                                       << "90 png bound.png\n400 close\n";
  const int status = std::system(Program("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy VRASK_SCRIPT=road.txt "
                                         "VRASK_BATTLE_TRACE=trace.txt",
                                         "/win direct mapseed=4242")
                                     .c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadText(dir_.File("stderr.txt"));
  KeepPicture("bound.png", "earth_bind_road_bound.png");
  int castFrame = -1, spell = -1, caster = -1, target = -1;
  std::vector<std::string> bound, unbound;
  const std::vector<std::string> lines = e2e::Lines(ReadText(dir_.File("trace.txt")));
  for (const std::string& line : lines)
    if (line.find(" cast spell ") != std::string::npos)
      ASSERT_EQ(
          std::sscanf(line.c_str(), "frame %d cast spell %d caster %d target %d", &castFrame, &spell, &caster, &target),
          4)
          << line;
  ASSERT_EQ(spell, kEarthBind) << "the player's wizard cast no Earth Bind";
  ASSERT_GE(target, 0) << "the cast names no creature";
  const std::string who = " c" + std::to_string(target) + " ";
  for (const std::string& line : lines) {
    if (line.find(" bound" + who) != std::string::npos) bound.push_back(line);
    if (line.find(" unbound" + who) != std::string::npos) unbound.push_back(line);
  }
  ASSERT_EQ(bound.size(), 1u) << "laid " << bound.size() << " times";
  int laid = 0, type = 0, army = 0, frames = 0;
  ASSERT_EQ(std::sscanf(bound[0].c_str(), "frame %d bound c%*d t%d army %d for %d", &laid, &type, &army, &frames), 4)
      << bound[0];
  EXPECT_GT(laid, castFrame) << "the spell flies to it first";
  EXPECT_EQ(frames, 133) << "Duration 4000 over a zombie's resistance of 30";
  // Bound to its end, or to its death in the fight before.
  ASSERT_LE(unbound.size(), 1u);
  if (!unbound.empty()) {
    int over = 0;
    ASSERT_EQ(std::sscanf(unbound[0].c_str(), "frame %d", &over), 1);
    EXPECT_EQ(over, laid + frames);
  }
}

#endif

}  // namespace
}  // namespace earth_bind_road_test
