/*
 * Starts and ends the battle screen's band selection and draws its outline. The start lets go of
 * the single selected creature and ends follow mode. The end clears the wizard's spell choice;
 * then, unless Ctrl is held and provided some mark counts, it deselects the selected and inspected
 * creatures and selects each marked one, telling the script of it. The outline comes from the
 * battle state's band rectangle.
 */
#include "battle/BandSelection.h"

#include "battle/Battle.h"
#include "battle/PanelBattle.h"
#include "core/Options.h"
#include "creatures/Armies.h"
#include "creatures/CreatureArray.h"
#include "creatures/Mapelem.h"
#include "graphics/BattleFacing.h"
#include "graphics/PixelFormat.h"
#include "graphics/Surface.h"

namespace {

// The script hears of each creature a band selected as interface command 7.
constexpr int kBandSelectedCommand = 7;

// Whether the band's marks count: the local player's creatures, or, with no wizard to command
// them and the computer playing every side (directAI), any creature.
bool MarkCounts(const CCreature& creature, bool anyCreature) {
  return creature.viewMark && (anyCreature || creature.army == g_localArmy);
}

}  // namespace

void StartBandSelection() {
  if (CCreature* selected = GetSelectedCreature()) selected->Deselect();
  g_followSelection = 0;
}

int EndBandSelection(bool ctrlHeld) {
  CCreature* wizard = g_armyTable.GetWizard(g_localArmy);
  if (wizard && wizard->inUse)
    wizard->SelectSpell(-1);
  else
    SetHasSelection(g_selectionCount != 0 ? kMouseModeCreatures : kMouseModeNone);
  if (ctrlHeld) return 0;
  // Any creature's mark counts only when no wizard is in use and directAI is set.
  const bool anyCreature = !(wizard && wizard->inUse) && g_directAI != 0;
  bool marked = false;
  g_creatureArray.ForEachInUse([&](CCreature& creature) { marked = marked || MarkCounts(creature, anyCreature); });
  // With no mark that counts, the band keeps the selection and answers 0. Past this point, every
  // marked creature in use is selected, whether its mark counts or not.
  if (!marked) return 0;
  g_creatureArray.ForEachInUse([](CCreature& creature) {
    if (creature.selected || creature.inspected) creature.Deselect();
  });
  int chosen = 0;
  g_creatureArray.ForEachInUse([&](CCreature& creature) {
    if (!creature.viewMark) return;
    creature.Select();
    OfferInterfaceCommand(kBandSelectedCommand, -1, creature.index);
    ++chosen;
  });
  // Only a band of two or more creatures flags the selection as changed.
  if (chosen > 1) g_creatureArray.selectionChanged = 1;
  return chosen;
}

void DrawBandRectangle(CSurface& surface) {
  const platform::Rect& band = BattleState().bandRect;
  // An empty or inverted rectangle draws nothing.
  if (band.right <= band.left || band.bottom <= band.top) return;
  const uint16_t red = PackColour(200, 0, 0);
  // Four one-pixel strips (top, bottom, left, right), each lying just inside the rectangle's
  // edges.
  const platform::Rect edges[4] = {{band.left, band.top, band.right, band.top + 1},
                                   {band.left, band.bottom - 1, band.right, band.bottom},
                                   {band.left, band.top, band.left + 1, band.bottom},
                                   {band.right - 1, band.top, band.right, band.bottom}};
  for (const platform::Rect& edge : edges) surface.FillRect(&edge, red);
}
