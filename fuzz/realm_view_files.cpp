// Feeds arbitrary text, as a realm's campaign files, to their readers: the realm view's start
// file (realmview.cfg: the wizards, where they stand, their flags and who owns each region),
// the region names the region entry and the realm view show, and the battle end screen's
// texts (the outcome and the region's title). Whatever the text, every count and number of
// the realm's record lies within what the record holds, and the record so read is one a
// saved game takes back; every name and text is terminated within its buffer.
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>

#include "GameDataFuzz.h"
#include "battle/BattleEndScreen.h"
#include "frontend/RealmState.h"
#include "frontend/RegionEntry.h"

namespace {

bool Terminated(const char* text, size_t size) { return std::memchr(text, '\0', size) != nullptr; }

void CheckRealmState(const CRealmState& state) {
  fuzz::Expect(state.wizardCount >= 0 && state.wizardCount <= kRealmWizards);
  fuzz::Expect(state.lastRegion >= -1 && state.lastRegion <= kRealmRegions);
  fuzz::Expect(Terminated(state.currentRealmName, sizeof state.currentRealmName));
  fuzz::Expect(Terminated(state.nextRealm, sizeof state.nextRealm));
  for (int w = 0; w < kRealmWizards; ++w) {
    fuzz::Expect(state.locations[w] >= 0 && state.locations[w] <= kRealmRegions);
    fuzz::Expect(state.flags[w] >= 0 && state.flags[w] <= kRealmMaxSequence);
    fuzz::Expect(state.icons[w] >= 0 && state.icons[w] <= kRealmMaxSequence);
  }
  for (int32_t owner : state.regionOwners) fuzz::Expect(owner >= 0 && owner < kRealmWizards);
  // What the start file gives, a saved game must give back.
  bytes::Writer out;
  state.Write(out);
  CRealmState back;
  fuzz::Expect(back.Read(out.Data().data(), out.Size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::DataFolder("realm_view_files", {"realms", "realms/fuzz", "Interface", "Interface/BattleEnd"});
  fuzz::WriteInputAs({"realms/fuzz/realmview.cfg", "Interface/BattleEnd/fuzz.cfg"}, data, size);

  CRealmState state;
  state.LoadFile("realms/fuzz/realmview.cfg");
  CheckRealmState(state);

  const std::string text(reinterpret_cast<const char*>(data), size);
  for (int region : {INT_MIN, -1, 0, 1, 2, 7, 20, INT_MAX}) {
    const std::string name = RegionNameFromText(text, region);
    fuzz::Expect(name.size() <= size || name == CRegionEntryScreen::kInvalidRegionName);
  }

  static CBattleEndScreen* screen = new CBattleEndScreen;
  for (int won : {0, 1})
    for (int region : {INT_MIN, 0, 1, 3, INT_MAX}) {
      screen->won = won;
      screen->ReadTextsFrom("Interface\\BattleEnd\\fuzz.cfg", region);
      fuzz::Expect(Terminated(screen->heading, sizeof screen->heading));
      fuzz::Expect(Terminated(screen->outcomeText, sizeof screen->outcomeText));
      fuzz::Expect(Terminated(screen->regionTitle, sizeof screen->regionTitle));
    }
  return 0;
}
