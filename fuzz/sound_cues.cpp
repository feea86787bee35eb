// Feeds arbitrary text, as the sound sets' file, to the positional cues' tuning (section
// Tuning: MaxSoundDistance, MaxPanDistance), then places sounds all over a map and beyond it
// from every view rotation. Whatever the numbers, a distance is never 0 or less, and every
// volume and pan is one the sound manager takes: -5000 (inaudible) to 0, -10000 to 10000.
#include <cstdint>
#include <string>
#include <vector>

#include "GameDataFuzz.h"
#include "SavedBlock.h"
#include "sound/SoundCues.h"
#include "sound/SoundManager.h"

namespace {

class Listener : public NeutralSoundListener {
 public:
  void ListenerCell(int, int, int& cellX, int& cellY) override {
    cellX = 17;
    cellY = 40;
  }
  int ListenerOrientation() override { return orientation; }
  int ListenerMapWidth() override { return 60; }
  int ListenerMapHeight() override { return 90; }
  int orientation = 0;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::SeedEmptyCorpus(*argc, *argv, [](const std::string& folder) {
    const std::string tuning = "[Tuning]\nMaxSoundDistance=60\nMaxPanDistance=20\n";
    fuzz::WriteSeed(folder + "/tuning", std::vector<uint8_t>(tuning.begin(), tuning.end()));
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::DataFolder("sound_cues", {"sounds"});
  fuzz::WriteInputAs({"sounds/Sounds.ini"}, data, size);
  static CSoundManager* manager = [] {
    auto* made = new CSoundManager;
    made->enabled = 1;
    made->soundFilePath = "sounds\\Sounds.ini";
    return made;
  }();
  static Listener listener;
  CSoundManager* const before = g_soundManager;
  g_soundManager = manager;
  g_soundListener.Install(&listener);
  CSoundCues cues;
  cues.LoadTuning();
  fuzz::Expect(cues.maxSoundDistance > 0 && cues.maxPanDistance > 0);
  for (int orientation = 0; orientation < 4; ++orientation) {
    listener.orientation = orientation;
    for (int x : {-100000, -61, 0, 17, 45, 59, 60, 100000})
      for (int y : {-100000, -1, 0, 40, 89, 90, 100000}) {
        int32_t volume = 1, pan = 1;
        cues.PositionSound(x, y, volume, pan);
        fuzz::Expect(volume >= kInaudible && volume <= 0);
        fuzz::Expect(pan >= -10000 && pan <= 10000);
      }
  }
  g_soundListener.Install(nullptr);
  g_soundManager = before;
  return 0;
}
