/*
 * Draws the local wizard's health gauge and mana bar onto the select bar's surface. Load picks a
 * portrait and loads it into a keyed surface whose left half is full colour and right half faded.
 * UpdateHealthGauge and RedrawHealthGauge copy rows from either half, and the mana setters repaint
 * the bar from three sprites. PaintManaBar remembers the ends it last painted so each call
 * repaints only the steps that changed; RedrawHealthGauge resets those ends to force a full
 * repaint. Mouse input goes through OnMouse to the battle's selection and to the tooltip.
 */
#include "battle/WizardFacePanel.h"

#include <algorithm>
#include <cstdio>

#include "battle/PanelBattle.h"
#include "battle/SelectBar.h"
#include "core/ErrorBox.h"
#include "core/Preferences.h"
#include "platform/MessageBox.h"
#include "platform/Process.h"
#include "ui/Control.h"
#include "ui/ControlArt.h"

CWizardFacePanel g_wizardFacePanel;

// In quick and network battles an army's portrait number picks the entry; in other games the rank
// tier picks one of the first three.
const char* const kPortraitFiles[kPortraitCount] = {
    "bitmaps\\Edric Young.bmp", "bitmaps\\Edric Middle.bmp", "bitmaps\\Edric Old.bmp", "bitmaps\\druid.bmp",
    "bitmaps\\Enchantress.bmp", "bitmaps\\Apprentice.bmp",   "bitmaps\\Weaver.bmp",    "bitmaps\\champion.bmp",
    "bitmaps\\Paladin.bmp",     "bitmaps\\Overlord.bmp",     "bitmaps\\Usurper.bmp",   "bitmaps\\warden.bmp"};

namespace {

constexpr int kPortraitWidth = 164;
// The faded copy starts one column past the 80-wide full-colour copy.
constexpr int kFadedColumn = 81;
constexpr int kGaugeX = 102;  // where the gauge stands on the select bar's surface
constexpr int kGaugeY = 30;
constexpr int kManaBarLeft = 82;  // the mana bar's part of the select bar's surface
constexpr int kManaBarRight = 202;
constexpr int kGameQuickBattle = 1;
constexpr int kGameNetworkBattle = 2;

void LoadManaSprite(CSprite& sprite, const char* path, const char* name) {
  // A sprite that cannot be loaded is reported and the program goes on without it.
  if (sprite.IsLoaded() || sprite.Load(path, 2)) return;
  char text[64];
  std::snprintf(text, sizeof text, "Could not load %s", name);
  platform::ShowMessageBox(text, "INITIALISATION ERROR", WarningBoxFlags());
}

// value x steps / maximum within 0..steps, worked wide: a wizard's values may be as large as
// an int holds.
int Share(int64_t value, int steps, int maximum) {
  // Example: health 50 of 200 on the 80-pixel gauge gives 50 x 80 / 200 = 20. A maximum of 0
  // divides by 1, and the result is kept within 0 and steps.
  return static_cast<int>(std::clamp<int64_t>(value * steps / std::max(maximum, 1), 0, steps));
}

}  // namespace

void CWizardFacePanel::Init() {
  LoadManaSprite(manaYellow, "sprites\\ManaYellow.spr", "ManaYellow.spr");
  LoadManaSprite(manaDullYellow, "sprites\\ManaDullYellow.spr", "ManaDullYellow.spr");
  LoadManaSprite(manaBlack, "sprites\\manablack.spr", "manablack.spr");
  texts.Free();
  if (!texts.Load("cfg\\wizardface.cfg") || texts.Count() == 0)
    platform::ShowMessageBox("Unable to load wizardface.cfg", "LOAD ERROR", WarningBoxFlags());
  PlaceForResolution();
}

void CWizardFacePanel::PlaceForResolution() {
  // A 115 x 140 rectangle at (680, 460) in high resolution, otherwise at (520, 340).
  const int left = g_prefs.isHighRes ? 680 : 520, top = g_prefs.isHighRes ? 460 : 340;
  Register({left, top, left + 115, top + 140}, active);
}

void CWizardFacePanel::Activate() {
  flag = 1;
  // The window takes input only when its index is not -1.
  active = index != -1 ? 1 : 0;
}

void CWizardFacePanel::Release() {
  // The surface drops the callback before the callback is destroyed.
  portrait.restorer = nullptr;
  restore_.reset();
  portrait.Release();
  // With no wizard and not fallen, PaintManaBar paints nothing.
  wizard_ = -1;
  fallen_ = false;
  flag = 0;
  Deactivate();
}

void CWizardFacePanel::Load() {
  // The resolution may have changed since the last battle.
  PlaceForResolution();
  // If the surface cannot be made, the panel is left without a portrait or a restore callback.
  if (!CreatePanelSurface(portrait, kPortraitWidth, kGaugeSize, 0, 0)) return;
  if (!restore_)
    restore_ = std::make_unique<CPanelRestoreCallback>([this] {
      LoadPortrait();
      RedrawHealthGauge();
    });
  portrait.restorer = restore_.get();
  LoadPortrait();
}

void CWizardFacePanel::LoadPortrait() {
  portrait.Fill(kPanelKeyColour);
  portrait.SetColourKey(0, 0, 255);
  // The face of the player's army, whose wizard may have fallen: it stays on the panel, greyed.
  const int gameType = g_panelBattle->GameType(), army = g_panelBattle->PlayerArmy();
  int entry = 0;
  if (gameType == kGameQuickBattle || gameType == kGameNetworkBattle) {
    // With no player army the portrait stays filled with the key colour.
    if (army < 0) return;
    entry = g_panelBattle->ArmyPortrait(army);
    // A portrait number outside the table falls back to the first portrait.
    if (entry < 0 || entry >= kPortraitCount) entry = 0;
  } else if (army >= 0) {
    entry = std::clamp(g_panelBattle->ArmyRankTier(army), 0, 2);
  }
  // A picture that fails to load falls back to the first one; if that also fails, the program
  // ends.
  if (portrait.LoadBitmap(kPortraitFiles[entry]) || (entry != 0 && portrait.LoadBitmap(kPortraitFiles[0]))) return;
  platform::ShowMessageBox("Could not load wizard face bmp", "INITIALISATION ERROR", WarningBoxFlags());
  platform::ExitProcess(1);
}

void CWizardFacePanel::ShowFallen() {
  wizard_ = -1;
  fallen_ = true;
  // With health 0 the whole gauge is faded: the full-colour copy has its top equal to its bottom
  // and is skipped.
  health = 0;
  mana = 0;
  RedrawHealthGauge();
}

void CWizardFacePanel::SetHealthMax(int maximum) { healthMax = std::max(maximum, 1); }
void CWizardFacePanel::SetManaValue(int value) { mana = value; }

void CWizardFacePanel::CopyGauge(int left, int top, int right, int bottom, int atY) {
  // An empty row range copies nothing.
  if (top >= bottom) return;
  CopyPanelRect(portrait, {left, top, right, bottom}, g_selectBar.barSurface, kGaugeX, atY, true);
}

void CWizardFacePanel::UpdateHealthGauge(int value) {
  value = std::clamp(value, 0, healthMax);
  // Example with a maximum of 200: a fall from 150 to 100 gives filled 40 and top 40, and copies
  // faded rows 0-40 to y 30-70. A rise from 100 to 150 gives filled 60 and top 20, and copies
  // full-colour rows 20-80 to y 50-110.
  const int filled = Share(value, kGaugeSize, healthMax), top = kGaugeSize - filled;
  if (value < health) {
    // When health falls, a full gauge has nothing to fade, and the rows below top keep the full
    // colour painted earlier.
    if (filled != kGaugeSize) CopyGauge(kFadedColumn, 0, kFadedColumn + kGaugeSize, top, kGaugeY);
  } else if (filled != 0) {
    CopyGauge(0, top, kGaugeSize, kGaugeSize, kGaugeY + top);
  }
  health = value;
  RequestPanelRedraw();
}

void CWizardFacePanel::RedrawHealthGauge() {
  const int filled = Share(std::clamp(health, 0, healthMax), kGaugeSize, healthMax), top = kGaugeSize - filled;
  CopyGauge(kFadedColumn, 0, kFadedColumn + kGaugeSize, top, kGaugeY);
  CopyGauge(0, top, kGaugeSize, kGaugeSize, kGaugeY + top);
  // Ends of 0 and 128 make the next paint cover every step of the bar.
  lastYellowEnd = 0;
  lastFilledEnd = kManaBarSteps;
  PaintManaBar();
}

void CWizardFacePanel::SetManaLevel(int value) {
  // The value is 8.8 fixed point: 25600 becomes 100 points.
  mana = value / 256;
  PaintManaBar();
}

void CWizardFacePanel::SetManaLimit(int maximum) {
  manaMax = maximum;
  PaintManaBar();
}

void CWizardFacePanel::SetSpellCost(int cost) {
  spellCost = cost;
  PaintManaBar();
}

int CWizardFacePanel::YellowEnd() const {
  // A spell that would spend exactly the mana still leaves one yellow step.
  if (mana == spellCost) return 1;
  // Example: mana 100, cost 30 and maximum 200 give 70 x 128 / 200 = 44. A cost above the mana
  // clamps to 0.
  return Share(int64_t{mana} - spellCost, kManaBarSteps, manaMax);
}

int CWizardFacePanel::FilledEnd() const { return Share(mana, kManaBarSteps, manaMax); }

void CWizardFacePanel::PaintManaBar() {
  // Nothing is painted until a wizard is set or the wizard has fallen.
  if (wizard_ < 0 && !fallen_) return;
  // A fallen wizard's ring is empty: no mana, nothing a spell would spend.
  const int yellowEnd = fallen_ ? 0 : YellowEnd(), filledEnd = fallen_ ? 0 : FilledEnd();
  SurfacePrinting printing(&g_selectBar.barSurface, {kManaBarLeft, 0, kManaBarRight, 140});
  if (!printing) return;
  // Each frame is one step of the bar, placed by its own offset from the bar's corner.
  for (int i = lastYellowEnd; i < yellowEnd; ++i) PrintControlFrame(&manaYellow, i, kManaBarLeft, 0);
  for (int i = yellowEnd; i < filledEnd; ++i) PrintControlFrame(&manaDullYellow, i, kManaBarLeft, 0);
  for (int i = filledEnd; i < lastFilledEnd; ++i) PrintControlFrame(&manaBlack, i, kManaBarLeft, 0);
  lastYellowEnd = yellowEnd;
  lastFilledEnd = filledEnd;
  RequestPanelRedraw();
}

void CWizardFacePanel::OnMouse(int flags, CMouseEvent) {
  if ((flags & MF_LEFT_UP) && wizard_ >= 0) {
    g_selectBar.PressSelected();
    // The view is focused on the wizard only when the selection call returns true.
    if (g_panelBattle->SelectWizardAlone(wizard_)) g_panelBattle->FocusOnWizard(wizard_);
  }
  if ((flags & MF_ENTER) && wizard_ >= 0) {
    char text[256];
    // Shows the health, the mana maximum and the mana, labelled with the table's entries 0, 1 and
    // 3.
    std::snprintf(text, sizeof text, "%s : %i\n%s : %i\n%s : %i", texts.Get(0), health, texts.Get(1), manaMax,
                  texts.Get(3), mana);
    g_panelBattle->ShowTooltipText(text);
  }
  if (flags & MF_LEAVE) {
    RestartTooltipTimer();
    RequestPanelRedraw();
  }
}
