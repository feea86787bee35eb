/*
 * Runs the single-player battle setup screen. Row 0 holds the player's name, portrait and colour.
 * The other rows get random portraits and names from wizardnames.cfg. The rule sliders write
 * straight into g_gameSettings, and each row has its own handicap slider. Enter resets the player
 * slots and loads the layout; the AfterLoad hook then loads the button sprite and names, applies
 * the saved single-battle defaults and fills every row. Choose Map, or Start with region 0, pushes
 * the map selection and keeps this screen loaded. Start either opens a timed spell box and sets
 * goToBattle so Resume hands over afterwards, or hands over at once by queuing the region entry
 * with the quick-battle menu to pop back to.
 */
#include "frontend/SinglePlayerBattle.h"

#include <cstdio>
#include <cstring>

#include "core/ErrorBox.h"
#include "core/GameSettings.h"
#include "core/Options.h"
#include "core/PlayerSlot.h"
#include "core/Preferences.h"
#include "core/Random.h"
#include "core/StringTable.h"
#include "frontend/BattleSetupButtons.h"
#include "frontend/MultiplayerRegions.h"
#include "frontend/QuickBattleDefaults.h"
#include "frontend/QuickBattleMagic.h"
#include "frontend/QuickBattleMenu.h"
#include "frontend/RegionEntry.h"
#include "frontend/ScreenTable.h"
#include "frontend/SpellBoxHandOver.h"
#include "graphics/Display.h"
#include "platform/MessageBox.h"
#include "platform/Process.h"
#include "ui/Button.h"
#include "ui/Cursor.h"
#include "ui/EditBox.h"
#include "ui/SliderBar.h"

CSinglePlayerBattleScreen* g_singlePlayerBattle = nullptr;

namespace {

constexpr int kPictureBoxes = 6;
constexpr const char* kWizardNamesFile = "Interface\\SinglePlayerBattle\\wizardnames.cfg";

// Builds the layout's widget list in focus order: 3 text buttons, 4 standard buttons, 17 sliders,
// 40 text labels, the picture boxes and one edit box. Numbers in this list start at 1, while
// lookups such as ControlOf in this file count from 0; for example, the four standard buttons are
// 0 to 3 and the edit box is 0.
std::vector<MenuWidget> SetUpWidgets() {
  std::vector<MenuWidget> widgets;
  for (int n = 1; n <= 3; ++n) widgets.push_back({kWidgetTextButton, n, true});
  for (int n = 1; n <= 4; ++n) widgets.push_back({kWidgetStandardButton, n, true});
  for (int n = 1; n <= 17; ++n) widgets.push_back({kWidgetSliderBar, n, true});
  for (int n = 1; n <= 40; ++n) widgets.push_back({kWidgetText, n, false});
  for (int n = 1; n <= kPictureBoxes; ++n) widgets.push_back({kWidgetPictureBox, n, false});
  widgets.push_back({kWidgetEditBox, 1, true});  // the player's name, last in the focus order
  return widgets;
}

// Gives a button three frames from one base: normal, normal + 2, and normal + 1 in the alternate
// set, so a base of 24 gives 24, 26 and 25. A null button is ignored.
void SetButtonFrames(CButton* button, int normal) {
  if (!button) return;
  button->SetFrames(normal, normal + 2, -1);
  button->SetAltFrames(-1, normal + 1, -1);
}

}  // namespace

CSinglePlayerBattleScreen::CSinglePlayerBattleScreen()
    : CFrontEndMenu(kScreenSinglePlayerBattle, "Interface\\SinglePlayerBattle\\", "screen (Single Player Battle).cfg",
                    SetUpWidgets()) {}

CSinglePlayerBattleScreen::~CSinglePlayerBattleScreen() { Unload(); }

CSliderBar* CSinglePlayerBattleScreen::Slider(int index) const {
  return static_cast<CSliderBar*>(ControlOf(kWidgetSliderBar, index));
}

// Does nothing when already loaded, so a repeated Enter keeps the current rows. Otherwise it
// clears every pending request and the player slots before the layout loads and AfterLoad fills
// them again.
void CSinglePlayerBattleScreen::Enter() {
  if (loaded) return;
  closeRequested = 0;
  pendingPush = nullptr;
  pendingPopTo = nullptr;
  goToBattle = 0;
  ResetPlayerSlots();
  Load();
}

void CSinglePlayerBattleScreen::Suspend() {
  // Above it the map selection tells it the chosen map, so it stays loaded for that one.
  if (!mapSelectionAbove_) Unload();
  // Cleared on every suspension, so only the one caused by opening the map selection skips the
  // unload.
  mapSelectionAbove_ = false;
}

// pendingPush is dropped on every return. A pending pop means the screen is being left, so it
// stays unloaded. goToBattle means the return is from the timed spell box that Start opened, so
// the battle handover runs instead of a reload.
void CSinglePlayerBattleScreen::Resume() {
  pendingPush = nullptr;
  if (loaded || pendingPopTo) return;
  if (goToBattle) {
    HandOverToRegionEntry();
    return;
  }
  SetCursorKind(kCursorNormal);
  Load();
}

// Returns at once when not loaded, so the destructor may call it after an earlier Unload. Besides
// the base layout, it frees what AfterLoad made: the picture boxes, the button sprite and the
// names table.
void CSinglePlayerBattleScreen::Unload() {
  if (!loaded) return;
  CFrontEndMenu::Unload();
  for (CPictureBox& picture : pictures_) picture = CPictureBox{};
  buttonSprite_.Free();
  wizardNames_.reset();
}

// Runs after the base layout loads. Any load failure goes to FailSetUp. The names table needs at
// least kSlotPortraits entries because SetUpPlayers names each later row by its portrait index.
void CSinglePlayerBattleScreen::AfterLoad() {
  char spritePath[256];
  std::snprintf(spritePath, sizeof spritePath,
                "Interface\\MultiplayerBattleSetup\\MultiPBattle Screen buttons %i-%i.spr", ScreenWidth(),
                ScreenHeight());
  if (!buttonSprite_.Load(spritePath, 2)) FailSetUp("Unable to load sprite in mutliPbattle screen");
  wizardNames_ = std::make_unique<CStringTable>();
  if (!wizardNames_->Load(kWizardNamesFile) || wizardNames_->Count() < kSlotPortraits)
    FailSetUp("Unable to load wizard names in single play battle");

  // All four standard buttons draw from one sprite. The two remove buttons then get base frame 24,
  // while ShowRow sets the portrait and colour buttons.
  for (int b = 0; b < 4; ++b)
    if (auto* button = static_cast<CButton*>(ControlOf(kWidgetStandardButton, b)))
      button->SetFrameSprite(&buttonSprite_);
  SetButtonFrames(static_cast<CButton*>(ControlOf(kWidgetStandardButton, kRemoveRow2)), 24);
  SetButtonFrames(static_cast<CButton*>(ControlOf(kWidgetStandardButton, kRemoveRow3)), 24);
  // Each picture box takes its rect from the layout, or an empty rect when the layout has none for
  // it, and draws into the back buffer.
  for (int i = 0; i < kPictureBoxes; ++i) {
    const CWidgetConfig* config = WidgetConfig(kWidgetPictureBox, i);
    pictures_[i].Create(config ? config->Rect() : platform::Rect{}, &buttonSprite_, 0);
    pictures_[i].SetSurface(&g_backBuffer);
  }
  for (bool& removed : removed_) removed = false;

  // Slider n governs settings field n + 1. The ranges read from the sliders go to the defaults
  // loader before the sliders are placed from g_gameSettings below.
  SettingRange ranges[kGameSettingsTuningFields];
  CSliderBar* rules[kGameSettingsTuningFields];
  for (int n = 0; n < kRuleSliders; ++n) rules[n] = Slider(n);
  SettingRangesOf(rules, ranges);
  LoadQuickBattleDefaults(QuickBattleSection::kSingle, ranges);

  // An unknown region index shows No Map and is reset to 0, which makes Start open the map
  // selection instead of starting.
  char mapName[kRegionNameSize];
  if (!GetMultiplayerRegionName(g_gameSettings.regionIndex, mapName)) {
    std::snprintf(mapName, sizeof mapName, "No Map");
    g_gameSettings.regionIndex = 0;
  }
  if (CTextLabel* label = Label(13)) label->SetText(mapName);

  SetUpPlayers();
  // Rule sliders and their number labels (27 onward) follow the settings as loaded. Handicap
  // sliders and labels (4 onward) start at 0 for every row.
  for (int n = 0; n < kRuleSliders; ++n) {
    const int value = *GameSettingsField(g_gameSettings, n + 1);
    if (CSliderBar* slider = Slider(n)) slider->PlaceValue(value);
    if (CTextLabel* label = Label(27 + n)) label->SetNumber(value);
  }
  for (int row = 0; row < kPlayerSlotCount; ++row) {
    if (CSliderBar* slider = Slider(kFirstHandicapSlider + row)) slider->PlaceValue(0);
    if (CTextLabel* label = Label(4 + row)) label->SetNumber(0);
  }
}

// Row 0 takes the saved preference name with portrait 0 and colour 0. Each later row draws a
// random start, masked to non-negative before the modulo so it stays in 0 to kSlotPortraits - 1,
// and NextFreeLook searches from there. Rows are filled in order, so each search sees the looks of
// earlier rows. The row's name is the table entry at its chosen portrait.
void CSinglePlayerBattleScreen::SetUpPlayers() {
  CPlayerSlot& player = g_playerSlots[0];
  player.SetName(g_prefs.playerName.c_str());
  player.portrait = 0;
  player.handicap = 0;
  player.colour = 0;
  ShowRow(0);
  for (int row = 1; row < kPlayerSlotCount; ++row) {
    CPlayerSlot& slot = g_playerSlots[row];
    const int32_t drawn = static_cast<int32_t>((g_random.Next() & 0x7fffffffu) % kSlotPortraits);
    slot.portrait = NextFreeLook(g_playerSlots, kPlayerSlotCount, SlotLook::kPortrait, drawn);
    slot.SetName(wizardNames_->Get(slot.portrait));
    slot.handicap = 0;
    slot.colour = NextFreeLook(g_playerSlots, kPlayerSlotCount, SlotLook::kColour, 0);
    ShowRow(row);
  }
}

// Row 0 shows its look on the portrait and colour buttons. Later rows use two picture boxes: the
// portrait in box row - 1 and the colour in box row + 2. So row 1 uses boxes 0 and 3, and row 3
// uses boxes 2 and 5.
void CSinglePlayerBattleScreen::ShowRow(int row) {
  const CPlayerSlot& slot = g_playerSlots[row];
  if (row == 0) {
    // The player's name is typed in its box; the label under it stays empty.
    CEditBox* box = NameBox();
    if (box) box->SetText(slot.name);
    // The name falls back to label 0 only when there is no edit box.
    if (CTextLabel* name = Label(0)) name->SetText(box ? "" : slot.name);
  } else if (CTextLabel* name = Label(row)) {
    name->SetText(slot.name);
  }
  if (row == 0) {
    SetButtonFrames(static_cast<CButton*>(ControlOf(kWidgetStandardButton, kPortrait)), PortraitFrame(slot.portrait));
    SetButtonFrames(static_cast<CButton*>(ControlOf(kWidgetStandardButton, kColour)), ColourFrame(slot.colour));
    return;
  }
  // An empty row shows no pictures.
  pictures_[row - 1].SetFrame(slot.portrait >= 0 ? PortraitFrame(slot.portrait) : -1);
  pictures_[row + 2].SetFrame(slot.colour >= 0 ? ColourFrame(slot.colour) : -1);
}

// Only rows from 2 on can be removed, and each only once, since removed_ blocks a repeat. The
// row's handicap slider and button are withdrawn, and portrait and colour become -1, which ShowRow
// draws as no picture.
void CSinglePlayerBattleScreen::RemoveRow(int row) {
  if (row < 2 || row >= kPlayerSlotCount || removed_[row]) return;
  removed_[row] = true;
  CPlayerSlot& slot = g_playerSlots[row];
  slot.SetName(kNoPlayerName);
  slot.portrait = -1;
  slot.handicap = 0;
  slot.colour = -1;
  WithdrawControl(kWidgetSliderBar, kFirstHandicapSlider + row);
  WithdrawControl(kWidgetStandardButton, row);  // the remove button of the row
  if (CTextLabel* handicap = Label(4 + row)) handicap->SetText("");
  ShowRow(row);
}

// Picture boxes draw after the base menu, so they sit on top of it.
void CSinglePlayerBattleScreen::Draw() {
  CFrontEndMenu::Draw();
  for (CPictureBox& picture : pictures_) picture.Draw();
}

// Ignores clicks while unloaded. Standard buttons other than portrait and colour are taken as
// remove buttons whose index is the row; RemoveRow rejects any other index. Clicking portrait or
// colour searches onward from the current value.
void CSinglePlayerBattleScreen::OnClick(int type, int index) {
  if (!loaded) return;
  if (type == kWidgetSliderBar) {
    OnSlider(index);
  } else if (type == kWidgetStandardButton) {
    CPlayerSlot& player = g_playerSlots[0];
    if (index == kPortrait) {
      player.portrait = NextFreeLook(g_playerSlots, kPlayerSlotCount, SlotLook::kPortrait, player.portrait);
      ShowRow(0);
    } else if (index == kColour) {
      player.colour = NextFreeLook(g_playerSlots, kPlayerSlotCount, SlotLook::kColour, player.colour);
      ShowRow(0);
    } else {
      RemoveRow(index);
    }
  } else if (type == kWidgetEditBox) {
    // Any event from the name box stores the trimmed name at once.
    KeepPlayerName();
  } else if (type == kWidgetTextButton) {
    if (index == kBack) {
      LeaveClosing();
    } else if (index == kChooseMap || (index == kStart && g_gameSettings.regionIndex == 0)) {
      // With no map chosen, Start asks for one first.
      g_mapSelection->SetCaller(kScreenSinglePlayerBattle, this);
      // Tells Suspend to keep this screen loaded while the map selection is above it.
      mapSelectionAbove_ = true;
      LeaveTo(g_mapSelection);
    } else if (index == kStart) {
      Start();
    }
  }
}

// Rule slider n writes settings field n + 1 and label 27 + n, and the lives slider also copies its
// value into every slot. Any other slider is a handicap with row = index - kFirstHandicapSlider.
// It is ignored for removed rows and out-of-range rows.
void CSinglePlayerBattleScreen::OnSlider(int index) {
  CSliderBar* slider = Slider(index);
  if (!slider) return;
  const int value = slider->value;
  if (index < kRuleSliders) {
    *GameSettingsField(g_gameSettings, index + 1) = value;
    if (CTextLabel* label = Label(27 + index)) label->SetNumber(value);
    if (index == kLivesSlider)
      for (CPlayerSlot& slot : g_playerSlots) slot.lives = value;
    return;
  }
  const int row = index - kFirstHandicapSlider;
  if (row < 0 || row >= kPlayerSlotCount || removed_[row]) return;
  g_playerSlots[row].handicap = value;
  if (CTextLabel* label = Label(4 + row)) label->SetNumber(value);
}

// Label 13 is the same map-name label AfterLoad fills.
void CSinglePlayerBattleScreen::ShowMapName(const char* name) {
  if (CTextLabel* label = Label(13)) label->SetText(name);
}

CEditBox* CSinglePlayerBattleScreen::NameBox() const { return static_cast<CEditBox*>(ControlOf(kWidgetEditBox, 0)); }

// Trims spaces at both ends, so "  Ann " becomes "Ann". In a box of only spaces, find_first_not_of
// gives npos and the first erase clears everything. find_last_not_of then gives npos, and npos + 1
// wraps to 0. ShowRow then puts the kept name back in the box.
void CSinglePlayerBattleScreen::KeepPlayerName() {
  const CEditBox* box = NameBox();
  if (!box) return;
  std::string name = box->Text();
  name.erase(0, name.find_first_not_of(' '));
  name.erase(name.find_last_not_of(' ') + 1);
  // An emptied box keeps the name the player had.
  if (!name.empty()) {
    g_playerSlots[0].SetName(name.c_str());
    // The comparison uses the name the slot stored rather than the typed text, so the preference
    // holds exactly what SetName kept.
    if (g_prefs.playerName != g_playerSlots[0].name) {
      g_prefs.playerName = g_playerSlots[0].name;
      g_prefs.SaveOrTell();
    }
  }
  ShowRow(0);
}

// Magic is dealt and the timed spell box opened only when magic items are on and at least one
// talisman setting is above 0. If the box opens, goToBattle makes Resume do the handover once it
// closes. If it does not open, or magic is off, the screen fades and hands over now.
void CSinglePlayerBattleScreen::Start() {
  KeepPlayerName();
  const bool talismans =
      g_gameSettings.lawTalisman > 0 || g_gameSettings.neutralTalisman > 0 || g_gameSettings.vraskTalisman > 0;
  if (g_gameSettings.magicItems > 0 && talismans) {
    DealQuickBattleMagic(g_gameSettings, g_playerSlots, g_random);
    if (CScreen* spellBox = OpenTimedSpellBox(0, g_gameSettings.selectionTime)) {
      goToBattle = 1;
      LeaveTo(spellBox);
      return;
    }
  }
  BeginFadeOut();
  HandOverToRegionEntry();
}

// Saves the current rules as the single-battle defaults and marks the game as non-network quick
// battle. It then queues the stack change: the region entry is pushed, with the quick-battle menu
// as the screen to pop back to.
void CSinglePlayerBattleScreen::HandOverToRegionEntry() {
  SaveQuickBattleDefaults(QuickBattleSection::kSingle);
  g_networkGame = 0;
  g_gameMode = kGameModeQuickBattle;
  // Every player starts with the lives of the rules, whether or not their slider moved.
  for (CPlayerSlot& slot : g_playerSlots) slot.lives = g_gameSettings.lives;
  g_regionEntry->PrepareQuickBattle(g_gameSettings.regionIndex, g_realmName);
  pendingPush = g_regionEntry;
  pendingPopTo = g_quickBattleMenu;
}
