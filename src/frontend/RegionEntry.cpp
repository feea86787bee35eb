/*
 * Shows one region of a realm before a battle: its picture, its name read from the realm's names
 * file, four difficulty radio buttons and the go-on, back and standard buttons. Opened by the
 * quick battle, it withdraws the standard and radio buttons, and going on builds a battle set-up
 * with fresh seeds and hands the loaded battle to pendingPush. Opened by the realm view, going on
 * passes the region to CRealmView::ChooseRegion, and the standard buttons lead to the grimoire,
 * the spell box or the character screen. Any click other than a radio button first copies the
 * selected radio button into g_difficulty. Enter and Resume load only while the screen is
 * unloaded, and Suspend unloads it like Exit, so coming back rebuilds every control.
 */
#include "frontend/RegionEntry.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "battle/TooltipManager.h"
#include "core/DataFile.h"
#include "core/ErrorBox.h"
#include "core/GameSettings.h"
#include "core/Options.h"
#include "core/Random.h"
#include "creatures/WizardTable.h"
#include "frontend/CharacterScreen.h"
#include "frontend/FrontEndBattle.h"
#include "frontend/FrontEndWizards.h"
#include "frontend/Grimoire.h"
#include "frontend/RealmView.h"
#include "frontend/ScreenTable.h"
#include "frontend/SpellBox.h"
#include "graphics/Display.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "ui/Cursor.h"
#include "ui/RadioButton.h"

CRegionEntryScreen* g_regionEntry = nullptr;

namespace {

constexpr int kRadioButtons = 4;
constexpr int kStandardButtons = 3;
// Indexes into the three standard buttons, withdrawn for the first region of Moorland.
constexpr int kHideInFirstRegion[] = {1, 2};  // the spell box and character buttons
constexpr int kGrimoireStandardButton = 0;
constexpr int kSpellBoxStandardButton = 1;
constexpr int kCharacterStandardButton = 2;
// The realm view's tooltips, whose buttons these are too: the spell box, the grimoire and the
// character screen, by standard button.
constexpr const char* kTooltipFile = "interface\\realmviewer\\realmviewtooltip.cfg";
// kButtonTooltips[b] is the tooltip id of standard button b, so the grimoire button (0) gets
// tooltip 1 and the spell box button (1) tooltip 0.
constexpr int kButtonTooltips[kStandardButtons] = {1, 0, 2};

std::vector<MenuWidget> RegionEntryWidgets() {
  return {{kWidgetTextButton, 1, true},     {kWidgetTextButton, 2, true},     {kWidgetStandardButton, 1, true},
          {kWidgetStandardButton, 2, true}, {kWidgetStandardButton, 3, true}, {kWidgetRadioButton, 1, true},
          {kWidgetRadioButton, 2, true},    {kWidgetRadioButton, 3, true},    {kWidgetRadioButton, 4, true},
          {kWidgetText, 1, false}};
}

// For a 800x600 screen, realm Moorland and region 3 this gives
// Interface\RegionEntry\800x600\Moorland_Region_03.JPG.
std::string RegionPicture(const std::string& realm, int region) {
  char path[512];
  std::snprintf(path, sizeof path, "Interface\\RegionEntry\\%ix%i\\%s_Region_%02d.JPG", ScreenWidth(), ScreenHeight(),
                realm.c_str(), region);
  return path;
}

}  // namespace

std::string RegionNameFromText(const std::string& text, int region) {
  if (region <= 0) return CRegionEntryScreen::kInvalidRegionName;
  size_t at = 0;
  // Skips region - 1 line feeds. For "North\r\nSouth\r\n" and region 2 the only feed is at 6, so
  // the name starts at 7 and ends at the carriage return at 12, giving "South".
  for (int k = region - 1; k > 0; --k) {
    const size_t feed = text.find('\n', at);
    if (feed == std::string::npos) return CRegionEntryScreen::kInvalidRegionName;
    at = feed + 1;
  }
  // Only one line-break character at the line's start is skipped.
  if (at < text.size() && (text[at] == '\r' || text[at] == '\n')) ++at;
  // A trailing line feed leaves an empty last line, which counts as missing.
  if (at >= text.size()) return CRegionEntryScreen::kInvalidRegionName;
  // The explicit length of 3 keeps the zero byte among the terminators; built from the literal
  // alone, the string would stop before it.
  const size_t end = text.find_first_of(std::string("\r\n\0", 3), at);
  return text.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

int DifficultyButton(int difficulty) { return difficulty < 0 ? 0 : difficulty > 2 ? 3 : difficulty; }

CRegionEntryScreen::CRegionEntryScreen()
    : CFrontEndMenu(kScreenRegionEntry, "Interface\\RegionEntry\\", "screen (Region Entry).cfg", RegionEntryWidgets()) {
}

// When the region has no picture at this resolution, Moorland's first region stands in; that
// fallback is not checked for existence.
std::string CRegionEntryScreen::BackgroundPath() const {
  const std::string picture = RegionPicture(realmName, region);
  if (platform::FileExists(picture)) return picture;
  return RegionPicture("Moorland", 1);
}

void CRegionEntryScreen::Enter() {
  if (loaded) return;
  closeRequested = 0;
  Load();
  pendingPush = nullptr;
}

void CRegionEntryScreen::Exit() {
  Unload();
  pendingPush = nullptr;
}

void CRegionEntryScreen::Suspend() { Exit(); }

void CRegionEntryScreen::Resume() {
  if (loaded) return;
  SetCursorKind(kCursorNormal);
  Load();
}

// A null realm is taken as empty; names are reread only when the region or the realm actually
// changed.
void CRegionEntryScreen::PrepareQuickBattle(int newRegion, const char* newRealm) {
  const std::string realm = newRealm ? newRealm : "";
  if (newRegion != region || realm != realmName) {
    region = newRegion;
    realmName = realm;
    ReadRegionNames();
  }
  mode = kFromQuickBattle;
}

void CRegionEntryScreen::ReadRegionNames() {
  if (realmName.empty()) return;
  char path[512];
  std::snprintf(path, sizeof path, "Realms\\%s\\regionNames.txt", realmName.c_str());
  CDataFile file;
  std::vector<uint8_t> bytes;
  // A failed open or read goes to the file-load error; the text is then parsed from whatever bytes
  // were read.
  if (!file.Open(path, "rb") || !file.ReadWhole(bytes)) ShowFileLoadError(path);
  regionName = RegionNameFromText(std::string(bytes.begin(), bytes.end()), region);
}

// Runs after Load has built the controls, so withdrawing, tooltip ids and the radio selection act
// on the fresh controls.
void CRegionEntryScreen::AfterLoad() {
  if (mode == kFromQuickBattle) {
    for (int b = 0; b < kStandardButtons; ++b) WithdrawControl(kWidgetStandardButton, b);
    for (int r = 0; r < kRadioButtons; ++r) WithdrawControl(kWidgetRadioButton, r);
  } else {
    // The screen below may have left a tooltip of its own showing.
    g_tooltipManager.Load();
    g_tooltipManager.RestartHoverTimer();
    g_tooltipManager.LoadTexts(kTooltipFile);
    for (int b = 0; b < kStandardButtons; ++b)
      if (CControl* button = ControlOf(kWidgetStandardButton, b)) button->tooltipId = kButtonTooltips[b];
    // Moorland is matched without regard to case.
    if (platform::EqualNoCase(realmName, "moorland") && region == 1)
      for (int b : kHideInFirstRegion) WithdrawControl(kWidgetStandardButton, b);
    auto* radio = static_cast<CRadioButton*>(ControlOf(kWidgetRadioButton, DifficultyButton(g_difficulty)));
    if (radio && radio->group) radio->group->Select(radio, false);
  }
  if (CTextLabel* label = Label(0); label && !regionName.empty()) label->SetText(regionName.c_str());
}

// Radio clicks only change the selection; every other click first stores the selected radio button
// as the difficulty. The character and spell box buttons leave at once, before the text buttons
// and the grimoire are looked at.
void CRegionEntryScreen::OnClick(int type, int index) {
  if (!loaded) return;
  if (type == kWidgetRadioButton) return;
  if (mode != kFromQuickBattle)
    for (int r = 0; r < kRadioButtons; ++r)
      if (auto* radio = static_cast<CRadioButton*>(ControlOf(kWidgetRadioButton, r)); radio && radio->Selected())
        g_difficulty = r;
  if (type == kWidgetStandardButton && index == kCharacterStandardButton && g_characterScreen) {
    LeaveTo(g_characterScreen);
    return;
  }
  if (type == kWidgetStandardButton && index == kSpellBoxStandardButton && mode != kFromQuickBattle && g_spellBox) {
    // A negative player wizard index is clamped to record 0.
    g_spellBox->wizardRecord = std::max(FindPlayerWizardIndex(), 0);
    g_spellBox->timedMode = 0;
    LeaveTo(g_spellBox);
    return;
  }
  if (type == kWidgetTextButton && index == kGoOn) {
    GoOn();
  } else if (type == kWidgetTextButton && index == kBack) {
    // Refusing the battle that waits in the player's own region leaves the campaign.
    if (mode == kFromRealmView && !elsewhere && g_realmView) {
      g_realmView->leaveRequested = 1;
      // Clearing battlePending keeps the realm view from starting the waiting battle once this
      // screen closes.
      g_realmView->battlePending = 0;
    }
    LeaveClosing();
  }
  // The grimoire opens at the region's own section.
  if (type == kWidgetStandardButton && index == kGrimoireStandardButton && mode != kFromQuickBattle && g_grimoire) {
    g_grimoire->RequestOpen(CRealmView::RealmIndex(realmName.c_str()), region);
    // The grimoire is pushed through pendingPush after the fade-out instead of being entered
    // directly.
    pendingPush = g_grimoire;
    BeginFadeOut();
  }
}

void CRegionEntryScreen::Draw() {
  CFrontEndMenu::Draw();
  // The buttons' tooltips, over everything else.
  if (mode != kFromQuickBattle) g_tooltipManager.Update();
}

void CRegionEntryScreen::GoOn() {
  if (mode == kFromQuickBattle) {
    BattleSetupRecord setup;
    // The quick battle's region comes from the game settings, not from this screen's region field.
    setup.region = g_gameSettings.regionIndex;
    // No one else seeds a quick battle: the map and the battle take their seeds here.
    setup.mapSeed = static_cast<int32_t>(g_random.Next() & 0x7fffffffu);
    setup.battleSeed = static_cast<int32_t>((g_random.Next() & 0x7fffffffu) % 9999u);
    setup.armies = FrontEndWizards().CountInGroup(setup.region) + 1;
    setup.players = 1;
    setup.localArmy = 0;
    g_lastBattleSetup = setup;
    // The loaded battle, or null if loading failed, waits in pendingPush while the screen closes.
    pendingPush = FrontEndBattle().LoadBattle(setup);
  } else if (g_realmView) {
    g_realmView->ChooseRegion(region);
  }
  LeaveClosing();
}
