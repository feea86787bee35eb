#pragma once
// What the front end asks of the magic item table (cfg\MItems.cfg): the items a quick battle
// offers and the three spells of an item. The spine installs the real calls at start-up
// (InstallMagicItemsHandOver); the neutral table offers items 0, 1, 2 ... and knows no spells.
// Tests install fakes with HookScope.

#include <cstdint>

#include "core/Hooks.h"

inline constexpr int kMagicItemCount = 21;  // items 0-20

class IFrontEndMagic {
 public:
  virtual ~IFrontEndMagic() = default;
  // Limits count to 0..21 in place and writes that many drawn item numbers into items,
  // among the items whose spells all cost at most the mana.
  virtual void DrawItems(int32_t& count, uint8_t items[kMagicItemCount], int32_t mana) = 0;
  // The item's spell of an alignment (kAlignLaw, kAlignNeutral, kAlignVrask of
  // creatures/SpellDefinition.h); -1 when there is none.
  virtual int ItemSpell(int item, int alignment) = 0;
};

class NeutralFrontEndMagic : public IFrontEndMagic {
 public:
  int ItemSpell(int item, int alignment) override { return -1; }
  void DrawItems(int32_t& count, uint8_t items[kMagicItemCount], int32_t mana) override;
};

extern HookSlot<IFrontEndMagic> g_frontEndMagic;
inline IFrontEndMagic& FrontEndMagic() { return *g_frontEndMagic; }
