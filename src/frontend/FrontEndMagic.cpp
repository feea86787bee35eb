/*
 * The neutral magic table's draw ignores the mana and offers items 0 to count minus one, in order.
 */
#include "frontend/FrontEndMagic.h"

#include <algorithm>

void NeutralFrontEndMagic::DrawItems(int32_t& count, uint8_t items[kMagicItemCount], int32_t) {
  count = std::clamp<int32_t>(count, 0, kMagicItemCount);
  for (int32_t i = 0; i < count; ++i) items[i] = static_cast<uint8_t>(i);
}

DEFINE_HOOK_SLOT(IFrontEndMagic, g_frontEndMagic, NeutralFrontEndMagic);
