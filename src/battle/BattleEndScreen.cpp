// The victory and defeat screen of a campaign battle, and the defeat messages.
#include "battle/BattleEndScreen.h"

#include <cstdio>
#include <string>

#include "battle/Battle.h"
#include "core/ErrorBox.h"
#include "core/Options.h"
#include "graphics/Display.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/Process.h"
#include "platform/Profile.h"
#include "ui/Cursor.h"
#include "ui/RadioButton.h"
#include "ui/SharedArt.h"
#include "ui/WidgetControls.h"

DEFINE_HOOK_SLOT(IBattleEndFacts, g_battleEndFacts, NeutralBattleEndFacts);

// --- the defeat messages ----------------------------------------------------------------------

CDefeatMessages g_defeatMessages;

// Loads the table once: a non-null texts means it is already read. A missing file, or one that
// fails to load, shows a warning box and ends the program with code 1, so every later Get works on
// a loaded table.
void CDefeatMessages::EnsureLoaded() {
  if (texts) return;
  if (!platform::FileExists(kFile) || !Load(kFile)) {
    platform::ShowMessageBox("battle defeat messages.cfg not found", "INITIALISATION ERROR", WarningBoxFlags());
    platform::ExitProcess(1);
  }
}

// The first defeat message asked for loads the file, so a battle that never fails never reads it.
const char* GetDefeatMessage(int index) {
  g_defeatMessages.EnsureLoaded();
  return g_defeatMessages.Get(index);
}

// Nothing is stored while no battle exists. A null text stores an empty string, and since the
// check looks only at the first character, an empty reason leaves the slot open for the next one.
void SetBattleEndMessage(const char* text) {
  // The first reason given stands: a key character or the wizard falling in the end's countdown
  // does not hide that the player left the field, or the reason before.
  if (!g_battle || g_battle->endScreen.battleEndMessage[0] != '\0') return;
  // snprintf always ends the copy with a terminator and cuts a longer reason to 255 characters.
  std::snprintf(g_battle->endScreen.battleEndMessage, sizeof g_battle->endScreen.battleEndMessage, "%s",
                text ? text : "");
}

// --- the screen -------------------------------------------------------------------------------

namespace {

// Puts the screen size as a subfolder after the given folder: "Interface\\BattleEnd\\" at 800x600
// gives "Interface\\BattleEnd\\800x600\\". A path longer than 255 bytes is cut.
std::string ResolutionFolder(const char* folder) {
  char path[256];
  std::snprintf(path, sizeof path, "%s%ix%i\\", folder, ScreenWidth(), ScreenHeight());
  return path;
}

// The heading's rectangle: the whole screen below the band the picture leaves for it.
platform::Rect HeadingRect() { return {0, ScreenWidth() == 800 ? 24 : 19, ScreenWidth() - 1, ScreenHeight() - 1}; }

}  // namespace

CBattleEndScreen::CBattleEndScreen() { id = kBattleEndScreenId; }

CBattleEndScreen::~CBattleEndScreen() { Unload(); }

// closeRequested is cleared before loading so that a request left from the last showing does not
// close the screen at once. loaded is raised only after the first Draw.
void CBattleEndScreen::Enter() {
  closeRequested = 0;
  pendingPush = nullptr;
  SetCursorKind(kCursorNormal);
  Load();
  Draw();
  loaded = 1;
}

// A resumed screen drops any pending push and rebuilds everything through Enter.
void CBattleEndScreen::Resume() {
  pendingPush = nullptr;
  Enter();
}

// Frees the items sprite here, which Load keeps across reloads, and raises closeRequested after
// the release.
void CBattleEndScreen::Exit() {
  loaded = 0;
  itemsSprite.Free();
  Unload();
  closeRequested = 1;
}

const char* CBattleEndScreen::LayoutFile() const {
  return won ? "Interface\\BattleEnd\\screen (Battle End - Victory).cfg"
             : "Interface\\BattleEnd\\screen (Battle End - Defeat).cfg";
}

// For example, a victory at 1024x768 gives "Interface\\BattleEnd\\1024x768\\Battle Victory Screen
// 1024-768.jpg".
std::string CBattleEndScreen::PicturePath() const {
  char name[128];
  std::snprintf(name, sizeof name, "Battle %s Screen %i-%i%s", won ? "Victory" : "Defeat", ScreenWidth(),
                ScreenHeight(), ".jpg");
  return ResolutionFolder("Interface\\BattleEnd\\") + name;
}

// Builds 21 configs: text widgets 1-20 of the file fill indexes 0-19, and text button 1 fills
// index 20.
void CBattleEndScreen::ReadConfig(const char* fileName) {
  widgetConfigs.assign(kLabels + 1, CWidgetConfig{});
  const platform::ProfileReadBatch reads;  // every key of every widget, one look at the file
  for (int n = 0; n < kLabels; ++n)
    LoadWidgetConfig(fileName, &widgetConfigs[static_cast<size_t>(n)], kWidgetText, n + 1);
  LoadWidgetConfig(fileName, &widgetConfigs[kLabels], kWidgetTextButton, 1);
}

// Without installed facts the realm name is empty, so the file read is "<current
// directory>\\Interface\\BattleEnd\\.cfg".
void CBattleEndScreen::ReadTexts() {
  ReadTextsFrom(platform::CurrentDirectory() + "\\Interface\\BattleEnd\\" + g_battleEndFacts->RealmName() + ".cfg",
                g_battleEndFacts->Region());
}

void CBattleEndScreen::ReadTextsFrom(const std::string& file, int region) {
  // A realm file without its header texts still names the outcome.
  const std::string outcome =
      platform::ReadProfileString("HEADER", won ? "VictoryText" : "DefeatText", won ? "Victory" : "Defeat", file);
  std::snprintf(outcomeText, sizeof outcomeText, "%s", outcome.c_str());
  // Widened before subtracting so the smallest int cannot overflow. Region 3 reads ITEM_2, and
  // region 0 reads ITEM_-1.
  const std::string item = "ITEM_" + std::to_string(int64_t{region} - 1);
  const std::string title = platform::ReadProfileString(item, "Title", kMissingTitle, file);
  std::snprintf(regionTitle, sizeof regionTitle, "%s", title.c_str());
  // A heading too long for its buffer is cut at its end.
  const std::string text = std::string(outcomeText) + "  ( " + regionTitle + " )";
  std::snprintf(heading, sizeof heading, "%s", text.c_str());
}

// Every award adds to the sum, even those past the seven rows. Award i fills labels 2+2i (name)
// and 3+2i (points), so award 6 fills labels 14 and 15. On a defeat the points show 0 and the
// total label keeps its layout text. lastItemAward can point past the shown rows.
void CBattleEndScreen::ShowAwards() {
  IBattleEndFacts& facts = *g_battleEndFacts;
  const int count = facts.AwardCount();
  int sum = 0;
  lastItemAward = -1;
  for (int i = 0; i < count; ++i) {
    const BattleAward award = facts.Award(i);
    sum += award.value;
    if (award.item >= 0) lastItemAward = i;
    if (i >= kAwardRows) continue;  // labels 16 and up are the total's
    labels_[2 + 2 * i].SetText(award.name.c_str());
    labels_[3 + 2 * i].SetNumber(won ? award.value : 0);
  }
  if (won) labels_[kTotalLabel].SetNumber(sum);
  labels_[kOutOfLabel].SetText(("/ " + std::to_string(facts.TotalExperience())).c_str());
}

void CBattleEndScreen::Load() {
  Unload();  // a resumed screen loads afresh
  SurfaceDesc desc;
  desc.flags = kDescCaps | kDescWidth | kDescHeight;
  desc.caps = kCapsOffscreenPlain | kCapsSystemMemory;
  desc.width = ScreenWidth();
  desc.height = ScreenHeight();
  backgroundSurface_.Create(&desc);
  background = &backgroundSurface_;
  const std::string picture = PicturePath();
  if (!backgroundSurface_.LoadJpeg(picture.c_str())) ShowFileLoadError(picture.c_str());
  const std::string items = ResolutionFolder("Interface\\SpellBox\\") + "MItems.spr";
  // The sprite is loaded only when it is not already held, so a resume does not read it again.
  if (!itemsSprite.IsLoaded() && !itemsSprite.Load(items.c_str(), 2)) ShowFileLoadError(items.c_str());
  ReadTexts();

  ReadConfig(LayoutFile());
  for (int n = 0; n < kLabels; ++n) {
    labels_[n] = MakeWidgetLabel(widgetConfigs[static_cast<size_t>(n)]);
    shown_[n] = true;
  }
  if (won)
    shown_[kReasonLabel] = false;
  else
    labels_[kReasonLabel].SetText(battleEndMessage);
  headingLabel_ = CTextLabel{};
  headingLabel_.SetSurface(&g_backBuffer);
  headingLabel_.SetFont(&g_headingFont);
  headingLabel_.SetRect(HeadingRect());
  headingLabel_.textFlags = kTextCentre;  // along the top, not in the screen's middle
  headingLabel_.SetColour(250, 214, 120);
  headingLabel_.SetText(heading);

  // The button keeps a raw pointer to this callback. Unload therefore resets button_ before
  // callback_.
  callback_ = std::make_unique<CFunctionCallback>([this](int) { closeRequested = 1; });
  CRadioGroup noRadios;
  button_ = MakeWidgetControl(kWidgetTextButton, widgetConfigs[kLabels], kButtonControl, callback_.get(), noRadios);
  controls.Reserve(1);
  if (button_) controls.Add(button_.get(), 1);
  ShowAwards();
}

void CBattleEndScreen::Unload() {
  // The control list is cleared first, so it never holds the button after the button is freed.
  controls.Clear();
  button_.reset();
  callback_.reset();
  background = nullptr;
  backgroundSurface_.Release();
  widgetConfigs.clear();
}

// Draws back to front: the background, then the heading, the labels not hidden, and the button on
// top.
void CBattleEndScreen::Draw() {
  if (!g_backBuffer.IsCreated()) return;
  if (background) background->BlitTo(&g_backBuffer, 0, 0);
  headingLabel_.Draw();
  for (int n = 0; n < kLabels; ++n)
    if (shown_[n]) labels_[n].Draw();
  if (button_) button_->Draw();
}

void ShowBattleEndScreen(CBattle& battle) {
  // The outcome is set before the push, so Enter's Load chooses the victory or defeat layout and
  // picture. Without a back buffer nothing is pushed, but endScreenShown is still raised.
  battle.endScreen.won = battle.victory;
  battle.endScreenWon = battle.victory;
  battle.endScreenShown = 1;
  if (g_backBuffer.IsCreated()) PushScreen(&battle.endScreen);
}
