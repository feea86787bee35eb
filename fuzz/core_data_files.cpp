// Feeds arbitrary text, as each of the game's core data files at once, to the start-up check
// that tells the first of them that is missing or lacks a section (objects.cfg's count of
// numbered sections comes from its header). Whatever the text, the check answers one of the
// files or none, and never reads a count it did not bound.
#include <cstdint>
#include <cstring>

#include "GameDataFuzz.h"
#include "game/CoreDataFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::DataFolder("core_data_files", {"cfg", "wizards"});
  fuzz::WriteInputAs({"cfg/spells.cfg", "cfg/creature.cfg", "cfg/hth.cfg", "cfg/objects.cfg", "cfg/MItems.cfg",
                      "cfg/effects.cfg", "cfg/effectani.cfg", "wizards/_start.wzd"},
                     data, size);
  const char* damaged = FirstDamagedCoreDataFile();
  fuzz::Expect(damaged == nullptr || std::strlen(damaged) < 64);
  return 0;
}
