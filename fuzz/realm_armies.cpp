// Feeds arbitrary text to the reader of a campaign region's armies (the keys Army_0 to Army_7
// of a realm file's REGION<n> section: a name, a colour 0-7 and one alliance code a column).
// Whatever the text, the table holds at most eight armies, each with a terminated name, a
// colour of the eight and alliance bytes of 0 or 1; a refused entry is told, never read on.
#include <cstdint>
#include <cstring>

#include "GameDataFuzz.h"
#include "creatures/Armies.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::DataFolder("realm_armies", {"realms"});
  fuzz::WriteInputAs({"realms/fuzz.cfg"}, data, size);
  static CArmyTable* table = new CArmyTable;
  for (int region : {0, 1, 2, -1}) {
    table->InitFromRealmFile("realms/fuzz.cfg", region);
    for (const CArmy& army : table->armies) {
      fuzz::Expect(std::memchr(army.name, '\0', sizeof army.name) != nullptr);
      fuzz::Expect(army.colour >= 0 && army.colour < kArmyCount);
      for (uint8_t alliance : army.alliance) fuzz::Expect(alliance <= 1);
    }
  }
  return 0;
}
