// The front end's magic items are the magic subsystem's table and deal.
#include "game/MagicItemsHandOver.h"

#include "frontend/FrontEndMagic.h"
#include "magic/MagicItems.h"

namespace {

class CMagicItemsHandOver : public IFrontEndMagic {
 public:
  void DrawItems(int32_t& count, uint8_t items[kMagicItemCount], int32_t mana) override {
    LoadMagicItems(count, items, mana);
  }
  int ItemSpell(int item, int alignment) override {
    // Three alignments per item (0 to 2); an item or alignment out of range answers -1, as an item
    // without a spell does.
    if (item < 0 || item >= kMagicItemRows || alignment < 0 || alignment > 2) return -1;
    // The spell lists are read on the first request only; the flag's clearing lets later calls
    // reuse the loaded table.
    if (g_magicItemsFirstLoad) {
      CMagicItems::ReadSpellLists("cfg\\MItems.cfg", g_magicItems);
      g_magicItemsFirstLoad = false;
    }
    const int spell = g_magicItems.spells[item][alignment];
    // Entries outside 0 to kMagicItemSpellLimit also come back as -1.
    return spell >= 0 && spell <= kMagicItemSpellLimit ? spell : -1;
  }
};

CMagicItemsHandOver g_magicHandOver;

}  // namespace

void InstallMagicItemsHandOver() { g_frontEndMagic.Install(&g_magicHandOver); }
