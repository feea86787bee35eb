/*
 * Runs the shared set-up screen of a network battle, where both host and guest sides show the four
 * places and the rules. It reflects g_playerSlots and g_gameSettings into labels, row buttons and
 * a handicap slider for the own place. Local clicks go to the transport as requests, and the
 * host's decisions come back through UpdatePlayerRow, OnGameSettings and OnSetSlot, which redraw
 * the rows. AfterDraw pumps the network each frame. OnInitialise ends the set-up by storing the
 * battle record and pushing the spell box or the load screen; Resume later sends the item list and
 * leaves after the battle.
 */
#include "frontend/MultiplayerBattleSetup.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/ErrorBox.h"
#include "core/GameSettings.h"
#include "core/PlayerSlot.h"
#include "frontend/BattleSetupButtons.h"
#include "frontend/FrontEndWizards.h"
#include "frontend/MultiplayerRegions.h"
#include "frontend/NetLoadScreen.h"
#include "frontend/QuickBattleMenu.h"
#include "frontend/ScreenTable.h"
#include "frontend/SpellBoxHandOver.h"
#include "graphics/Display.h"
#include "net/NetClient.h"
#include "net/NetMachine.h"
#include "net/NetMessages.h"
#include "net/NetTransport.h"
#include "platform/MessageBox.h"
#include "platform/Process.h"
#include "ui/Button.h"
#include "ui/Cursor.h"
#include "ui/DialogBox.h"
#include "ui/EditBox.h"
#include "ui/ListBox.h"
#include "ui/SharedArt.h"
#include "ui/SliderBar.h"
#include "ui/WidgetControls.h"

namespace {

constexpr const char* kSetupLayout = "screen (MultiPlayer Battle Setup).cfg";
constexpr int kHandicapSliderId = 900;

// The common widgets come first and each side's own are appended after them, so common indices
// stay fixed on both sides: Label(n) is TEXT_(n+1) and RowButton(n) is STANDARDBUTTON_(n+1).
std::vector<MenuWidget> SetupWidgets(std::vector<MenuWidget> own) {
  std::vector<MenuWidget> widgets;
  for (int n = 1; n <= 40; ++n) widgets.push_back({kWidgetText, n, false});
  for (int n = 1; n <= 2; ++n) widgets.push_back({kWidgetTextButton, n, true});
  widgets.push_back({kWidgetMessageListBox, 1, false});
  widgets.push_back({kWidgetEditBox, 1, true});
  for (int n = 1; n <= 8; ++n) widgets.push_back({kWidgetStandardButton, n, true});
  widgets.insert(widgets.end(), own.begin(), own.end());
  return widgets;
}

// A frame number n gives pressed frame n+2 in the main set and n+1 in the alternate set, so normal
// 6 sets frames 6, 8 and alt 6, 7. Any negative number blanks both sets.
void SetPlaceButtonFrames(CButton* button, int normal) {
  if (!button) return;
  // An empty place shows no picture.
  if (normal < 0) {
    button->SetFrames(-1, -1, -1);
    button->SetAltFrames(-1, -1, -1);
    return;
  }
  button->SetFrames(normal, normal + 2, -1);
  button->SetAltFrames(normal, normal + 1, -1);
}

}  // namespace

// Counts occupied places in order. With places 0 and 2 seated, client 0 maps to place 0 and client
// 1 to place 2, while client 2 (or any negative index) finds none and returns -1.
int PlaceOfClient(int clientIndex) {
  int seen = 0;
  for (int place = 0; place < kPlayerSlotCount; ++place)
    if (!g_playerSlots[place].IsEmpty() && seen++ == clientIndex) return place;
  return -1;
}

CMultiplayerBattleSetupScreen::CMultiplayerBattleSetupScreen(int screenId, std::vector<MenuWidget> ownWidgets)
    : CFrontEndMenu(screenId, "Interface\\MultiplayerBattleSetup\\", kSetupLayout,
                    SetupWidgets(std::move(ownWidgets))) {
  ResetPlayerSlots();
}

CMultiplayerBattleSetupScreen::~CMultiplayerBattleSetupScreen() { Unload(); }

CMessageListBox* CMultiplayerBattleSetupScreen::ChatList() const {
  return static_cast<CMessageListBox*>(ControlOf(kWidgetMessageListBox, 0));
}

CEditBox* CMultiplayerBattleSetupScreen::ChatLine() const {
  return static_cast<CEditBox*>(ControlOf(kWidgetEditBox, 0));
}

CButton* CMultiplayerBattleSetupScreen::RowButton(int index) const {
  return static_cast<CButton*>(ControlOf(kWidgetStandardButton, index));
}

// An already loaded screen keeps its state. Otherwise every flag and slot is reset before the
// side's OnEnter and before Load, so AfterLoad never sees a previous visit's place or slider.
void CMultiplayerBattleSetupScreen::Enter() {
  if (loaded) return;
  closeRequested = 0;
  pendingPush = nullptr;
  pendingPopTo = nullptr;
  magicItemsPending = 0;
  started = 0;
  leave = 0;
  ownPlace = 0;
  hasPlace_ = false;
  shownColour = shownPortrait = -1;
  ResetPlayerSlots();
  OnEnter();
  Load();
  if (!transport) return;
  const std::string status = transport->GetPlayerName();
  if (!status.empty()) SetStatusText(status.c_str());
  transport->RefreshPlayers();
}

// The slots are cleared before OnExit, so the side's exit code sees empty places.
void CMultiplayerBattleSetupScreen::Exit() {
  Unload();
  ResetPlayerSlots();
  OnExit();
  pendingPush = nullptr;
  // The lobby's game ends with its set-up screen: the next game the chat leads to makes or
  // joins a session of its own. (On the direct road the session screens below release it.)
  if (cameFrom == kScreenLobby) {
    g_netSession.Release();
    g_netSession.phase = kNetPhaseNone;
  }
}

void CMultiplayerBattleSetupScreen::Suspend() {
  // The map selection tells the host of the chosen region: the screen stays loaded under it.
  if (!keepLoadedOnSuspend_) Unload();
  // The flag is cleared on every suspend, so only the one suspend that set it keeps the screen
  // loaded.
  keepLoadedOnSuspend_ = false;
}

// The order matters. A pending spell box comes first, and its return sends the items and moves on
// to the load screen. Then a return from the battle ends the set-up. Only after both does a plain
// return reload the widgets and redraw every row and setting from the globals.
void CMultiplayerBattleSetupScreen::Resume() {
  pendingPush = nullptr;
  if (magicItemsPending) {
    magicItemsPending = 0;
    SendOwnItems();
    pendingPush = g_netLoadScreen;
    return;
  }
  if (started) {
    // Back from the battle (its load screen has gone): the set-up is over.
    started = 0;
    if (cameFrom == kScreenLobby)
      leave = 1;
    else
      pendingPopTo = g_quickBattleMenu;
    return;
  }
  if (loaded) return;
  SetCursorKind(kCursorNormal);
  Load();
  for (int place = 0; place < kPlayerSlotCount; ++place) ShowRow(place);
  ShowSettings();
}

void CMultiplayerBattleSetupScreen::Update() {
  // Leaving waits until the fade-out has finished, then asks for the close.
  if (leave && !fading) {
    leave = 0;
    closeRequested = 1;
  }
  CFrontEndMenu::Update();
}

// The dialog is closed before the base unload. The handicap slider, its callback and the sprite
// are released after it, and AfterLoad or OnSetSlot builds them again.
void CMultiplayerBattleSetupScreen::Unload() {
  if (!loaded) return;
  if (dialogBox) {
    dialogBox->Close();
    dialogBox = nullptr;
  }
  CFrontEndMenu::Unload();
  handicapSlider_.reset();
  handicapCallback_.reset();
  buttonSprite_.Free();
}

void CMultiplayerBattleSetupScreen::AfterLoad() {
  // The sprite name carries the screen size, for example "…buttons 800-600.spr". A failed load
  // goes to FailSetUp.
  char spritePath[256];
  std::snprintf(spritePath, sizeof spritePath,
                "Interface\\MultiplayerBattleSetup\\MultiPBattle Screen buttons %i-%i.spr", ScreenWidth(),
                ScreenHeight());
  if (!buttonSprite_.Load(spritePath, 2)) FailSetUp("Unable to load sprite in mutliPbattle screen");
  // Every row button starts blank and disabled. ShowRow later enables only the own row, and only
  // while its rules allow.
  for (int b = 0; b < kRowButtons; ++b)
    if (CButton* button = RowButton(b)) {
      button->SetFrameSprite(&buttonSprite_);
      SetPlaceButtonFrames(button, -1);
      button->Disable();
    }
  const std::string file = LayoutFile();
  // Place p takes the layout of SLIDERBAR_(p+1), so the slider can be rebuilt over whichever place
  // the host assigns.
  for (int place = 0; place < kPlayerSlotCount; ++place) {
    handicapConfigs_[place] = CWidgetConfig{};
    LoadWidgetConfig(file.c_str(), &handicapConfigs_[place], kWidgetSliderBar, place + 1);
  }
  if (CTextLabel* status = Label(12)) status->SetText("");
  // After a reload the own place is already known, so its slider comes back.
  if (hasPlace_) MakeHandicapSlider();
}

void CMultiplayerBattleSetupScreen::MakeHandicapSlider() {
  if (handicapSlider_) controls.Remove(handicapSlider_.get());
  handicapSlider_.reset();
  // While unloaded, the slider is built only when OnSetSlot asks for it through building_.
  if (!loaded && !building_) return;
  const CWidgetConfig& config = handicapConfigs_[ownPlace];
  // The callback is made once and reused by every slider built later.
  if (!handicapCallback_) handicapCallback_ = std::make_unique<CFunctionCallback>([this](int) { OnHandicapSlider(); });
  auto control = MakeWidgetControl(kWidgetSliderBar, config, kHandicapSliderId, handicapCallback_.get(), sliderGroup_);
  handicapSlider_.reset(static_cast<CSliderBar*>(control.release()));
  if (!handicapSlider_) return;
  // A stored handicap outside the slider's range is pulled to its ends, so 150 on a 0-100 slider
  // shows 100.
  const int value =
      std::clamp<int>(g_playerSlots[ownPlace].handicap, handicapSlider_->minValue, handicapSlider_->maxValue);
  handicapSlider_->PlaceValue(value);
  controls.Add(handicapSlider_.get(), false);
  // The slider stands where the place's label stood.
  if (CTextLabel* label = Label(8 + ownPlace)) label->SetText("");
  const CPlayerSlot& own = g_playerSlots[ownPlace];
  // Greyed rather than disabled: a disabled slider is not drawn at all.
  if (own.ready || own.colour < 0) handicapSlider_->GreyOut();
}

void CMultiplayerBattleSetupScreen::Draw() {
  CFrontEndMenu::Draw();
  if (handicapSlider_) handicapSlider_->Draw();
  if (dialogBox) dialogBox->Draw();
}

void CMultiplayerBattleSetupScreen::AfterDraw() {
  // The host and client readers run only in the set-up phase, which OnInitialise sets. Before
  // that, only the transport is pumped.
  if (!transport) return;
  transport->Pump();
  if (g_netSession.phase == kNetPhaseSetup) {
    g_netHost.Receive();
    g_netClient.Receive();
  }
}

void CMultiplayerBattleSetupScreen::OnClick(int type, int index) {
  if (!loaded) return;
  // Row button index modulo four gives the place, so index 6 is the colour button of place 2.
  // Clicks on any other place's buttons are ignored.
  if (type == kWidgetStandardButton && index >= 0 && index < kRowButtons) {
    const int place = index % kPlayerSlotCount;
    if (place != ownPlace) return;
    CPlayerSlot& own = g_playerSlots[ownPlace];
    if (index < kFirstColourButton) {
      // The next free look after the one last shown is displayed at once. The request names only
      // the place, and the host's decision arrives later through UpdatePlayerRow, which overwrites
      // this display.
      shownPortrait = NextFreeLook(g_playerSlots, kPlayerSlotCount, SlotLook::kPortrait, shownPortrait);
      SetPlaceButtonFrames(RowButton(kFirstPortraitButton + place), PortraitFrame(shownPortrait));
      if (transport) transport->RequestPortrait(ownPlace);
    } else {
      shownColour = NextFreeLook(g_playerSlots, kPlayerSlotCount, SlotLook::kColour, shownColour);
      SetPlaceButtonFrames(RowButton(kFirstColourButton + place), ColourFrame(shownColour));
      if (transport) transport->RequestColour(ownPlace);
    }
    (void)own;
    return;
  }
  if (type == kWidgetEditBox) {
    SendChatLine();
    return;
  }
  if (type == kWidgetTextButton && index == kSend) {
    SendChatLine();
    return;
  }
  if (type == kWidgetTextButton && index == kBack) {
    GoBack();
    return;
  }
  OnOwnClick(type, index);
}

void CMultiplayerBattleSetupScreen::OnHandicapSlider() {
  if (!handicapSlider_) return;
  const int value = handicapSlider_->value;
  // Label(4 + place) is the place's handicap number, updated locally before the host confirms it.
  if (CTextLabel* label = Label(4 + ownPlace)) label->SetNumber(value);
  if (transport) transport->SetHandicap(ownPlace, value);
}

void CMultiplayerBattleSetupScreen::SendChatLine() {
  CEditBox* line = ChatLine();
  if (!line) return;
  const std::string text = line->Text();
  // An empty line is neither sent nor cleared. A non-empty line is cleared even when there is no
  // transport.
  if (text.empty()) return;
  if (transport) transport->SendChat(text.c_str());
  line->SetText("");
}

void CMultiplayerBattleSetupScreen::GoBack() {
  // The fade starts first. A lobby screen then closes itself through Update, while a direct set-up
  // pops back to the quick battle menu.
  BeginFadeOut();
  if (cameFrom != kScreenLobby)
    pendingPopTo = g_quickBattleMenu;
  else
    leave = 1;
  if (transport) transport->Leave();
}

void CMultiplayerBattleSetupScreen::AddConsoleLine(const char* text, int red, int green, int blue) {
  if (CMessageListBox* list = ChatList()) list->AddMessage(text, red, green, blue);
}

void CMultiplayerBattleSetupScreen::ShowMessageBox(const char* text, int value) {
  if (!loaded) return;
  // The callback is made once. Pressing OK closes the box and clears dialogBox, so Draw stops
  // drawing it.
  if (!boxCallback_)
    boxCallback_ = std::make_unique<CFunctionCallback>([this](int) {
      if (dialogBox) dialogBox->Close();
      dialogBox = nullptr;
    });
  // Opening replaces a box that is open already.
  box_.SetSurface(&g_backBuffer);
  box_.SetFont(&g_bodyFont);
  // The set-up shows its one fixed text, whatever the transport passed.
  box_.Open(boxCallback_.get(), kDialogBoxPicture, "Refer to refrenece manual", "OK", nullptr);
  dialogBox = &box_;
}

void CMultiplayerBattleSetupScreen::UpdatePlayerRow(int place, const CPlayerSlot& slot) {
  if (place < 0 || place >= kPlayerSlotCount) return;
  // The record may be the place itself.
  const CPlayerSlot record = slot;
  CPlayerSlot& target = g_playerSlots[place];
  // Only name, colour, portrait, handicap and ready are taken from the record. Any other field of
  // the place keeps its value.
  target.SetName(record.name);
  target.colour = record.colour;
  target.portrait = record.portrait;
  target.handicap = record.handicap;
  target.ready = record.ready;
  ShowRow(place);
}

void CMultiplayerBattleSetupScreen::ShowRow(int place) {
  const CPlayerSlot& slot = g_playerSlots[place];
  if (CTextLabel* name = Label(place)) {
    name->SetText(slot.name);
    // Place 0's name is always drawn red, and any other place's name only once it is ready.
    if (slot.ready || place == 0)
      name->SetColour(180, 0, 0);
    else
      name->SetColour(0, 0, 0);
  }
  // An empty place has no handicap to show, whatever number its record carries: neither the
  // number nor its caption (where the own slider does not stand over it).
  const bool seated = !slot.IsEmpty();
  if (CTextLabel* handicap = Label(4 + place)) {
    if (seated && slot.handicap >= 0)
      handicap->SetNumber(slot.handicap);
    else
      handicap->SetText("");
  }
  if (!(handicapSlider_ && place == ownPlace))
    if (CTextLabel* caption = Label(8 + place)) caption->SetText(seated ? "Handicap" : "");
  CButton* portrait = RowButton(kFirstPortraitButton + place);
  CButton* colour = RowButton(kFirstColourButton + place);
  SetPlaceButtonFrames(portrait, slot.portrait >= 0 ? PortraitFrame(slot.portrait) : -1);
  SetPlaceButtonFrames(colour, slot.colour >= 0 ? ColourFrame(slot.colour) : -1);
  // The own row is editable only after the host assigned it, while it has a colour and until it is
  // ready. Its shown values are synced so the next click cycles on from the host's choice.
  const bool mine = hasPlace_ && place == ownPlace && slot.colour != -1 && !slot.ready;
  for (CButton* button : {portrait, colour}) {
    if (!button) continue;
    if (mine)
      button->Enable();
    else
      button->Disable();
  }
  if (mine) {
    shownColour = slot.colour;
    shownPortrait = slot.portrait;
  }
  if (handicapSlider_ && place == ownPlace) {
    if (mine)
      handicapSlider_->Restore();
    else
      handicapSlider_->GreyOut();
  }
}

void CMultiplayerBattleSetupScreen::OnGameSettings(const CGameSettings& settings) {
  g_gameSettings = settings;
  ShowSettings();
}

void CMultiplayerBattleSetupScreen::ShowSettings() {
  // Label(27 + n) takes settings field n+1, so n = 0 puts field 1 on TEXT_28 and n = 12 puts field
  // 13 on TEXT_40.
  for (int n = 0; n < kSettingCount; ++n)
    if (CTextLabel* label = Label(27 + n)) label->SetNumber(*GameSettingsField(g_gameSettings, n + 1));
  char name[kRegionNameSize];
  // Any region that GetMultiplayerRegionName cannot name shows "No Map".
  const bool named = GetMultiplayerRegionName(g_gameSettings.regionIndex, name) != nullptr;
  if (CTextLabel* region = Label(13)) region->SetText(named ? name : "No Map");
}

void CMultiplayerBattleSetupScreen::OnSetSlot(int place) {
  if (place < 0 || place >= kPlayerSlotCount) return;
  // The label of the place the slider stood over before comes back.
  if (hasPlace_ && handicapSlider_ && place != ownPlace)
    if (CTextLabel* label = Label(8 + ownPlace)) label->SetText("Handicap");
  ownPlace = place;
  hasPlace_ = true;
  // building_ lets MakeHandicapSlider build the slider even while the screen is not loaded.
  building_ = true;
  MakeHandicapSlider();
  building_ = false;
  ShowRow(place);
}

void CMultiplayerBattleSetupScreen::SetStatusText(const char* text) {
  if (CTextLabel* status = Label(12)) status->SetText(text ? text : "");
}

void CMultiplayerBattleSetupScreen::LockControls() {
  // Only buttons ownPlace and ownPlace+4 are disabled, which are the own portrait and colour.
  // Unlocking goes through ShowRow, so it re-applies the ready and colour rules rather than
  // enabling blindly.
  for (int b = 0; b < kRowButtons; ++b)
    if ((b % kPlayerSlotCount) == ownPlace)
      if (CButton* button = RowButton(b)) button->Disable();
  if (handicapSlider_) handicapSlider_->GreyOut();
  LockOwnControls();
}

void CMultiplayerBattleSetupScreen::UnlockControls() {
  ShowRow(ownPlace);
  UnlockOwnControls();
}

// The received settings are limited before they replace the globals. A slot record that fails to
// read leaves that place as it was.
void CMultiplayerBattleSetupScreen::OnInitialise(const InitialiseView& message) {
  g_netSession.phase = kNetPhaseSetup;
  CGameSettings settings;
  ReadGameSettings(message.settings, kGameSettingsBytes, settings);
  LimitPeerGameSettings(settings);
  g_gameSettings = settings;
  for (int place = 0; place < kPlayerSlotCount; ++place) {
    CPlayerSlot slot;
    if (ReadPlayerSlot(message.slots[place], kPlayerSlotBytes, slot)) g_playerSlots[place] = slot;
  }
  BattleSetupRecord setup;
  setup.region = message.setup[0];
  setup.mapSeed = message.setup[1];
  setup.battleSeed = message.setup[2];
  setup.armies = message.setup[3];
  setup.players = message.setup[kSetupClientCount];
  setup.localArmy = message.setup[kSetupOwnIndex];
  g_pendingNetBattle = setup;
  std::copy(message.items, message.items + kMaxWizardSpells, g_netOffer);
  // ApplyStartMarks is called only after the record and the offer have been stored.
  g_netMachine.ApplyStartMarks();
  // The lists of players quicker than this machine may come from now on.
  if (g_netLoadScreen) g_netLoadScreen->arrivedFrom = 0;
  g_networkGame = 1;
  g_gameMode = kGameModeLobby;
  started = 1;

  const int own = setup.localArmy;
  const bool talismans = settings.lawTalisman != 0 || settings.neutralTalisman != 0 || settings.vraskTalisman != 0;
  BeginFadeOut();
  // Items are handed out only when magic items are on and at least one talisman is set.
  if (settings.magicItems != 0 && talismans) {
    const int ownSlot = PlaceOfClient(own);
    const int handicap = ownSlot >= 0 ? g_playerSlots[ownSlot].handicap : 0;
    // Never more than the offer holds, whatever the settings said.
    const int share =
        std::clamp(settings.magicItems - settings.magicItems * std::clamp(handicap, 0, 100) / 100, 0, kMaxWizardSpells);
    for (int j = 0; j < share; ++j) FrontEndWizards().AddItem(own, g_netOffer[j]);
    FrontEndWizards().SetTalismans(own, settings.lawTalisman, settings.neutralTalisman, settings.vraskTalisman);
    // When a spell box opens, the list is sent from Resume once that box returns.
    if (CScreen* spellBox = OpenTimedSpellBox(own, settings.selectionTime)) {
      magicItemsPending = 1;
      pendingPush = spellBox;
      return;
    }
  }
  // No spell box: the empty list goes out at once, so that the others' load screens do not wait for it.
  SendOwnItems();
  pendingPush = g_netLoadScreen;
}

void CMultiplayerBattleSetupScreen::SendOwnItems() {
  const int own = g_pendingNetBattle.localArmy;
  int pool[kMaxWizardSpells];
  // A negative count sends nothing. Copying stops at the first id outside 0 to kSpellCount-1, so
  // no entry after it is sent either.
  const int count = std::clamp(FrontEndWizards().SpellPool(own, pool, kMaxWizardSpells), 0, kMaxWizardSpells);
  uint8_t spells[kMaxWizardSpells];
  int used = 0;
  for (int i = 0; i < count && pool[i] >= 0 && pool[i] < kSpellCount; ++i)
    spells[used++] = static_cast<uint8_t>(pool[i]);
  const NetBytes message = MakeWizardSpellsMessage(own, spells, used);
  g_netClient.SendSpellList(message.data(), message.size());
}
