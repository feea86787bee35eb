#include "frontend/LoadSaveGame.h"

#include <algorithm>
#include <cstring>

#include "battle/Battle.h"
#include "core/SavedGame.h"
#include "frontend/MainMenu.h"
#include "frontend/RealmView.h"
#include "frontend/ScreenTable.h"
#include "graphics/Display.h"
#include "platform/Files.h"
#include "ui/Cursor.h"
#include "ui/EditBox.h"
#include "ui/ListBox.h"
#include "ui/Screen.h"
#include "ui/SharedArt.h"
#include "ui/TextButton.h"

CLoadGameScreen* g_loadGameScreen = nullptr;
CSaveGameScreen* g_saveGameScreen = nullptr;

namespace {

constexpr const char* kEnding = ".sav";

std::vector<MenuWidget> SavedGameWidgets() {
  return {{kWidgetTextButton, 1, true}, {kWidgetTextButton, 2, true}, {kWidgetEditBox, 1, true},
          {kWidgetListBox, 1, true},    {kWidgetText, 1, false},      {kWidgetText, 2, false}};
}

// The name the player typed, without its leading blanks.
std::string TypedName(const CEditBox* box) {
  const char* text = box ? box->Text() : "";
  while (*text == ' ' || *text == '\t') ++text;
  return text;
}

}  // namespace

bool BattleOnStack() { return ScreenOnStack(g_battle); }

std::vector<std::string> ListSavedGames() {
  std::vector<std::string> files = platform::ListDirectory("Save", "*.sav");
  if (files.size() > static_cast<size_t>(kMaxListedGames)) files.resize(kMaxListedGames);
  std::vector<std::pair<int64_t, std::string>> dated;
  for (const std::string& file : files) {
    const size_t ending = std::strlen(kEnding);
    if (file.size() <= ending) continue;                   // ".sav" alone names no game
    if (!platform::FileExists("Save\\" + file)) continue;  // nor a link that leads to no file
    dated.emplace_back(platform::FileWriteTime("Save\\" + file), file.substr(0, file.size() - ending));
  }
  std::stable_sort(dated.begin(), dated.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<std::string> names;
  for (auto& entry : dated) names.push_back(std::move(entry.second));
  return names;
}

// --- the twins' common part ------------------------------------------------------------------

CSavedGameScreen::CSavedGameScreen(int screenId, const char* folder, const char* layoutName)
    : CFrontEndMenu(screenId, folder, layoutName, SavedGameWidgets()) {}

CEditBox* CSavedGameScreen::NameBox() const { return static_cast<CEditBox*>(ControlOf(kWidgetEditBox, 0)); }

void CSavedGameScreen::AfterLoad() {
  CListBox* list = GameList();
  if (!list) return;
  list->Clear();
  const std::vector<std::string> names = ListSavedGames();
  for (const std::string& name : names) list->AddItem(name.c_str());
  if (!names.empty()) {
    list->Select(0);
    if (CEditBox* box = NameBox()) box->SetText(names.front().c_str());
  }
}

void CSavedGameScreen::Unload() {
  CloseDialog();
  dialogCallback_.reset();
  CFrontEndMenu::Unload();
}

void CSavedGameScreen::Draw() {
  if (!g_backBuffer.IsCreated()) return;
  if (background) background->BlitTo(&g_backBuffer, 0, 0);
  // While busy only the busy text (TEXT_1); otherwise everything but it.
  if (busy) {
    if (CTextLabel* busyText = Label(0)) busyText->Draw();
    return;
  }
  for (int type : {kWidgetTextButton, kWidgetEditBox, kWidgetListBox})
    for (int index = 0; index < 2; ++index)
      if (CControl* control = ControlOf(type, index)) control->Draw();
  if (CTextLabel* idleText = Label(1)) idleText->Draw();
  if (dialogBox) dialogBox->Draw();
}

void CSavedGameScreen::AfterDraw() {
  if (dialogChoice_ < 0) return;
  const int choice = dialogChoice_;
  dialogChoice_ = -1;
  CloseDialog();
  OnDialogChoice(choice);
}

void CSavedGameScreen::ChooseDialogButton(int index) {
  if (dialog_ && dialog_->IsOpen() && dialog_->owner) dialog_->owner->Invoke(index);
  AfterDraw();
}

void CSavedGameScreen::OnClick(int type, int index) {
  if (type == kWidgetTextButton) {
    if (index == kAction) Act();
    if (index == kCancel) LeaveClosing();
    return;
  }
  if (type == kWidgetEditBox) {
    Act();
    return;
  }
  if (type == kWidgetListBox) {
    CListBox* list = GameList();
    CEditBox* box = NameBox();
    const char* chosen = list ? list->FirstSelected() : nullptr;
    if (!chosen || !*chosen || !box) return;
    // A game chosen a second time is loaded or saved.
    if (std::strcmp(chosen, box->Text()) == 0)
      Act();
    else
      box->SetText(chosen);
  }
}

void CSavedGameScreen::OpenDialog(const char* text, const char* first, const char* second) {
  CloseDialog();
  if (!dialogCallback_)
    dialogCallback_ = std::make_unique<CFunctionCallback>([this](int index) {
      if (index == 0 || index == 1) dialogChoice_ = index;
    });
  dialog_ = std::make_unique<CDialogBox>();
  dialog_->SetSurface(&g_backBuffer);
  dialog_->SetFont(&g_bodyFont);
  dialog_->Open(dialogCallback_.get(), kDialogBoxPicture, text, first, second);
  dialogBox = dialog_.get();
}

void CSavedGameScreen::CloseDialog() {
  dialogBox = nullptr;
  if (dialog_) dialog_->Close();
  dialog_.reset();
}

void CSavedGameScreen::BeginBusy() {
  if (CListBox* list = GameList()) list->Disable();
  busy = 1;
}

// --- loading ---------------------------------------------------------------------------------

CLoadGameScreen::CLoadGameScreen()
    : CSavedGameScreen(kScreenLoadGame, "Interface\\LoadGame\\", "screen (Load Game).cfg") {}

void CLoadGameScreen::Enter() {
  if (loaded) return;
  loadRequested = 0;
  CSavedGameScreen::Enter();
  busy = 0;
  if (background && g_backBuffer.IsCreated()) background->BlitTo(&g_backBuffer, 0, 0);
}

void CLoadGameScreen::Act() {
  if (loadRequested) return;
  BeginBusy();
  // The load waits until the busy text is on the screen.
  loadRequested = 1;
}

void CLoadGameScreen::AfterDraw() {
  CSavedGameScreen::AfterDraw();
  if (!loadRequested) return;
  loadRequested = 0;
  LoadChosenGame();
}

void CLoadGameScreen::LoadChosenGame() {
  // The main loop shows a frame in the window after the screen's update: the busy text goes
  // there now, before the file is read.
  ShowPrimary();
  loadedState = 0;
  const bool inBattle = BattleOnStack();
  if (LoadSavedGame(TypedName(NameBox()).c_str())) {
    AfterLoadedGame(inBattle);
    LeaveClosing();
    return;
  }
  OpenDialog(kFailure, "OK", nullptr);
  busy = 0;
}

void CLoadGameScreen::AfterLoadedGame(bool inBattle) {
  // The realm view starts afresh on the loaded realm: no leaving, no battle of the running
  // game's to take the result of, on its map.
  if (g_realmView) {
    g_realmView->leaveRequested = 0;
    g_realmView->battlePending = 0;
    g_realmView->state = CRealmView::kMap;
  }
  // Wherever it was loaded (the main menu, the realm view, a battle or its mini menu), the
  // loaded game goes on as after the main menu's own Load Game: the main menu puts on the
  // screens of its kind (a campaign's realm view, a quick battle's menu, or a battle of the
  // command line over the menu), and the battle's enter takes its end checks, panels and
  // clock from it. The screens the running game's road had put between the main menu and
  // here go without a word; a battle among them leaves at its next frame, set aside for the
  // loaded game when that goes on in it, given up otherwise.
  if (!g_mainMenu || !ScreenOnStack(g_mainMenu)) return;
  g_mainMenu->resumeInRealmView = 1;
  DropScreensBetween(g_mainMenu, inBattle ? static_cast<CScreen*>(g_battle) : this);
  if (inBattle) g_battle->LeaveForLoadedGame(loadedState == 1);
}

void CLoadGameScreen::OnClick(int type, int index) {
  if (type == kWidgetTextButton && index == kCancel && callerId == kScreenMainMenu && g_mainMenu)
    g_mainMenu->resumeInRealmView = 0;
  CSavedGameScreen::OnClick(type, index);
}

// --- saving ----------------------------------------------------------------------------------

CSaveGameScreen::CSaveGameScreen()
    : CSavedGameScreen(kScreenSaveGame, "Interface\\SaveGame\\", "screen (Save Game).cfg") {}

void CSaveGameScreen::Enter() {
  if (loaded) return;
  CSavedGameScreen::Enter();
  busy = 0;
  overwriteConfirmed = 0;
  saveRequested = 0;
  if (background && g_backBuffer.IsCreated()) background->BlitTo(&g_backBuffer, 0, 0);
}

void CSaveGameScreen::AfterLoad() {
  CSavedGameScreen::AfterLoad();
  // The player names the game at once: the typing goes to the name.
  CEditBox* box = NameBox();
  if (!box) return;
  controls.SetFocus(box);
  offeredName_ = *box->Text() != '\0';
}

int CSaveGameScreen::OnMessage(platform::WindowHandle window, unsigned message, uintptr_t wParam, intptr_t lParam) {
  CEditBox* box = NameBox();
  if (offeredName_ && box && !dialogBox && controls.Focused() == box) {
    const int key = static_cast<int>(wParam);
    if (message == platform::WM_CHAR && key >= ' ') {
      box->SetText("");
      offeredName_ = false;
    } else if (message == platform::WM_KEYDOWN && (key == platform::VK_BACK || key == platform::VK_DELETE)) {
      offeredName_ = false;
    }
  }
  return CSavedGameScreen::OnMessage(window, message, wParam, lParam);
}

void CSaveGameScreen::OnClick(int type, int index) {
  CSavedGameScreen::OnClick(type, index);
  if (type == kWidgetListBox) offeredName_ = true;
}

void CSaveGameScreen::Act() {
  if (saveRequested) return;
  BeginBusy();
  if (TypedName(NameBox()).empty()) {
    // Nothing to save under: the player is told what to do, and no file is touched.
    OpenDialog(kNoName, "OK", nullptr);
    busy = 0;
    return;
  }
  // The save waits until the busy text is on the screen: reading the file back takes a while.
  // Whether it overwrites is settled now, as the player answered.
  saveRequested = 1;
  overwriteRequested_ = overwriteConfirmed != 0;
}

void CSaveGameScreen::AfterDraw() {
  if (saveRequested) {
    saveRequested = 0;
    SaveChosenGame();
  }
  CSavedGameScreen::AfterDraw();
}

void CSaveGameScreen::SaveChosenGame() {
  // As for a load: the busy text in the window before the wait.
  ShowPrimary();
  // A name that would not make a file inside the Save folder fails without touching any file.
  const int result = WriteSavedGame(TypedName(NameBox()).c_str(), overwriteRequested_ ? 1 : 0);
  if (result == 1) {
    LeaveClosing();
  } else if (result == 2) {
    OpenDialog(kExists, "Yes", "No");
    overwriteConfirmed = 1;
  } else {
    OpenDialog(kFailure, "OK", nullptr);
  }
  busy = 0;
}

void CSaveGameScreen::OnDialogChoice(int index) {
  if (index == 0 && overwriteConfirmed) Act();
  overwriteConfirmed = 0;
}
