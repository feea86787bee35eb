// Feeds arbitrary text, as the grimoire's layout file (Interface\Grimoire\Grimoire.cfg), to
// its readers: the places of its buttons at both resolutions (sections CLOSE_GRIMOIRE, TABS,
// PAGETURN_LEFT and PAGETURN_RIGHT) and the chapters' sorting flags. Whatever the numbers, a
// place lies on the screen (a missing or wrong one is told, and 0), and the text's chapters
// are sorted or not without harm.
#include <cstdint>
#include <string>
#include <utility>

#include "GameDataFuzz.h"
#include "battle/GrimoireText.h"
#include "frontend/Grimoire.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::DataFolder("grimoire_layout", {"Interface", "Interface/Grimoire"});
  fuzz::WriteInputAs({"Interface/Grimoire/Grimoire.cfg"}, data, size);
  static const bool text = [] {
    const char kText[] = "#1 One\n#2 Two\n";
    fuzz::WriteInput("Interface/Grimoire/grimoire.txt", reinterpret_cast<const uint8_t*>(kText), sizeof kText - 1);
    return true;
  }();
  (void)text;
  const char* cfg = "Interface\\Grimoire\\Grimoire.cfg";
  for (const auto& [width, height] : {std::pair{800, 600}, std::pair{640, 480}}) {
    const std::string res = std::to_string(width) + "x" + std::to_string(height) + "_";
    for (const char* section : {"CLOSE_GRIMOIRE", "PAGETURN_LEFT", "PAGETURN_RIGHT"}) {
      const int x = ReadGrimoireLayoutValue(cfg, section, res + "X", width);
      const int y = ReadGrimoireLayoutValue(cfg, section, res + "Y", height);
      fuzz::Expect(x >= 0 && x <= width && y >= 0 && y <= height);
    }
    for (int n = 1; n <= kGrimoireTabs; ++n)
      for (const char* side : {"RX", "LX"}) {
        const int x = ReadGrimoireLayoutValue(cfg, "TABS", res + std::to_string(n) + side, width);
        fuzz::Expect(x >= 0 && x <= width);
      }
  }
  LoadGrimoireText("Interface\\Grimoire\\grimoire.txt", cfg);
  return 0;
}
