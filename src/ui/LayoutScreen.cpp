/*
 * Runs a screen whose widgets come from a layout file. On Enter it reads the file's widget
 * sections into entries and builds each one: labels, pictures and bars go into their own lists,
 * and the rest become focusable controls that report through one shared callback and radio group.
 * A background picture sized for the screen is loaded on each Enter. Draw paints the whole screen
 * each frame. Exit or destruction releases everything Load built, while the parsed entries stay
 * until the next read.
 */
#include "ui/LayoutScreen.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "core/Options.h"
#include "core/Preferences.h"
#include "graphics/Display.h"
#include "platform/Files.h"
#include "platform/Profile.h"
#include "platform/Text.h"
#include "ui/Button.h"
#include "ui/ControlArt.h"
#include "ui/Cursor.h"
#include "ui/DialogBox.h"
#include "ui/EditBox.h"
#include "ui/ListBox.h"
#include "ui/RadioButton.h"
#include "ui/SharedArt.h"
#include "ui/SliderBar.h"
#include "ui/TextButton.h"
#include "ui/WidgetControls.h"

namespace {

// The widget type and number a section names, or false for another section.
bool ParseWidgetSection(const std::string& section, int& type, int& number) {
  // Prefixes are tried in table order, and a section is taken by the first prefix it starts with
  // (case ignored) whose remainder is all digits; a prefix followed by "12" gives number 12.
  for (int t = 0; t < kWidgetTypeCount; ++t) {
    const size_t length = std::strlen(kWidgetPrefixes[t]);
    // The section must be longer than the prefix, so a bare prefix with no number is skipped.
    if (section.size() <= length ||
        !platform::EqualNoCase(std::string_view(section).substr(0, length), kWidgetPrefixes[t]))
      continue;
    const std::string digits = section.substr(length);
    // Six digits at most keep atoi within int range: the largest number possible is 999999.
    bool allDigits = digits.size() <= 6;
    for (char c : digits) allDigits = allDigits && std::isdigit(static_cast<unsigned char>(c));
    if (!allDigits) continue;
    type = t;
    number = std::atoi(digits.c_str());
    return true;
  }
  return false;
}

std::string FolderOf(const std::string& file) {
  // Keeps the folder with its trailing separator, so "cfg\\menu.cfg" gives "cfg\\"; a bare file
  // name gives an empty folder, and the background path is then relative.
  const size_t slash = file.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

}  // namespace

CLayoutScreen::CLayoutScreen(std::string layoutFile) : layoutFile_(std::move(layoutFile)) {}

CLayoutScreen::~CLayoutScreen() { Unload(); }

void CLayoutScreen::Enter() {
  closeRequested = 0;
  pendingPush = nullptr;
  SetCursorKind(kCursorNormal);
  RestoreCursorBackground();
  // The layout file is read again on every Enter, so each visit rebuilds its widgets from the file
  // as it is then.
  ReadConfig(layoutFile_.c_str());
  Load();
}

void CLayoutScreen::Exit() { Unload(); }

void CLayoutScreen::ReadConfig(const char* fileName) {
  // Entries are rebuilt from scratch, and sections that name no widget are skipped.
  entries_.clear();
  char path[512];
  MakeCurrentDirPath(fileName, path, sizeof path);
  const platform::ProfileReadBatch reads;  // every key of every widget, one look at the file
  for (const std::string& section : platform::ReadProfileSectionNames(path)) {
    Entry entry;
    if (!ParseWidgetSection(section, entry.type, entry.number)) continue;
    LoadWidgetConfig(fileName, &entry.config, entry.type, entry.number);
    entries_.push_back(std::move(entry));
  }
}

// Only entries built as controls can match; labels, pictures and bars keep a null control here, so
// asking for one gives nullptr.
CControl* CLayoutScreen::ControlOf(int type, int number) const {
  for (const Entry& entry : entries_)
    if (entry.type == type && entry.number == number) return entry.control.get();
  return nullptr;
}

CTextLabel* CLayoutScreen::LabelOf(int number) {
  for (auto& [n, label] : labels_)
    if (n == number) return &label;
  return nullptr;
}

CPictureBox* CLayoutScreen::PictureOf(int number) {
  for (auto& [n, picture] : pictures_)
    if (n == number) return &picture;
  return nullptr;
}

CWidgetBar* CLayoutScreen::BarOf(int type, int number) {
  for (auto& [id, bar] : bars_)
    if (id == WidgetControlId(type, number)) return &bar;
  return nullptr;
}

void CLayoutScreen::LoadBackground() {
  backgroundPath_.clear();
  char stem[256] = {};
  ReadScreenGlobal("BackgroundFile", layoutFile_.c_str(), stem);
  // With no BackgroundFile no surface is made, and Draw fills the back buffer with 0 when
  // background is null.
  if (!stem[0]) return;
  const int width = ScreenWidth(), height = ScreenHeight();
  SurfaceDesc desc;
  desc.flags = kDescCaps | kDescWidth | kDescHeight;
  desc.caps = kCapsOffscreenPlain | kCapsSystemMemory;
  desc.width = width;
  desc.height = height;
  if (!backgroundSurface_.Create(&desc)) return;
  background = &backgroundSurface_;
  backgroundSurface_.Fill(0);
  char name[600];
  for (const char* extension : {".JPG", ".BMP"}) {
    // For an 800x600 screen and stem "menu" this builds "<folder>800x600\\menu 800-600.JPG" first,
    // then the same name ending ".BMP".
    std::snprintf(name, sizeof name, "%s%ix%i\\%s %i-%i%s", FolderOf(layoutFile_).c_str(), width, height, stem, width,
                  height, extension);
    if (!platform::FileExists(name)) continue;
    // A JPEG that exists but fails to load falls through to the BMP.
    const bool loaded = extension[1] == 'J' ? backgroundSurface_.LoadJpeg(name) : backgroundSurface_.LoadBitmap(name);
    if (loaded) {
      backgroundPath_ = name;
      return;
    }
  }
  // Reached when neither file loads; name holds the last one tried, the .BMP. background still
  // points at the surface, which stays filled with 0.
  ReportLoadError(name);
}

void CLayoutScreen::CreateControl(Entry& entry) {
  const CWidgetConfig& config = entry.config;
  // Labels, pictures and bars are held by value in their own lists and never take focus; every
  // other type becomes an owned control that shares the screen's callback and radio group.
  if (entry.type == kWidgetText)
    labels_.emplace_back(entry.number, MakeWidgetLabel(config));
  else if (entry.type == kWidgetPictureBox)
    pictures_.emplace_back(entry.number, MakeWidgetPicture(config));
  else if (entry.type == kWidgetStatBar || entry.type == kWidgetSpriteBar)
    bars_.emplace_back(WidgetControlId(entry.type, entry.number), MakeWidgetBar(entry.type, config, &g_buttonSprite));
  else
    entry.control =
        MakeWidgetControl(entry.type, config, WidgetControlId(entry.type, entry.number), callback_.get(), radioGroup_);
}

void CLayoutScreen::Load() {
  LoadBackground();
  callback_ = std::make_unique<CFunctionCallback>([this](int controlId) { OnControl(controlId); });
  controls.Reserve(static_cast<int>(entries_.size()));
  // With room for every entry, these lists do not reallocate while the loop below fills them, so a
  // label or picture already placed never moves.
  labels_.reserve(entries_.size());
  pictures_.reserve(entries_.size());
  radioGroup_.Reserve(static_cast<int>(
      std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.type == kWidgetRadioButton; })));
  for (Entry& entry : entries_) {
    CreateControl(entry);
    // The message log takes no keys: it is drawn, not focused.
    if (entry.control && entry.type != kWidgetMessageListBox)
      controls.Add(entry.control.get(), controls.Count() == 0 ? 1 : 0);
  }
  // The first radio button in file order starts selected.
  if (radioGroup_.Count() > 0) radioGroup_.Select(radioGroup_.buttons[0], false);
  loaded = 1;
}

void CLayoutScreen::Unload() {
  if (dialogBox) dialogBox->Close();
  // The focus list holds raw pointers to the entries' controls, so it is emptied before those
  // controls are destroyed.
  controls.Clear();
  for (Entry& entry : entries_) entry.control.reset();
  radioGroup_.Reserve(0);
  labels_.clear();
  pictures_.clear();
  bars_.clear();
  // Reset only after the controls, which were given a raw pointer to it, are gone.
  callback_.reset();
  backgroundSurface_.Release();
  background = nullptr;
  loaded = 0;
}

void CLayoutScreen::Draw() {
  if (!g_backBuffer.IsCreated()) return;
  if (background)
    background->BlitTo(&g_backBuffer, 0, 0);
  else
    g_backBuffer.Fill(0);
  // The drawing order sets the stacking: background, labels, pictures, bars, controls, then any
  // dialog box on top.
  for (auto& [number, label] : labels_) label.Draw();
  for (auto& [number, picture] : pictures_) picture.Draw();
  for (const auto& [id, bar] : bars_) bar.Draw(&g_backBuffer);
  for (const Entry& entry : entries_)
    if (entry.control) entry.control->Draw();
  if (dialogBox) dialogBox->Draw();
}
