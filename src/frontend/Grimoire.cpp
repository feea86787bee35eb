/*
 * The grimoire screen: a book whose spreads show sections of the grimoire text, drawn onto
 * half-screen page surfaces in two pairs, the spread shown and the spread a turn draws into, which
 * swap when a turn ends. OpenGrimoire pushes the screen and records a request; Enter loads
 * pictures, text, sprites and buttons, and each Update draws backdrop, tabs, edges and pages,
 * advances any turn and only then carries out the request. Every button reports to OnButton: close
 * dims the book and pops the screen, the page-turn buttons step through spreads and visible
 * sections, and the tabs jump to a chapter. chapter, section, page, moreText and the two turn
 * progress counters are the state all of these read and change.
 */
#include "frontend/Grimoire.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/ErrorBox.h"
#include "frontend/ScreenTable.h"
#include "graphics/Display.h"
#include "graphics/Pictures.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/Messages.h"
#include "platform/Numbers.h"
#include "platform/Profile.h"
#include "platform/Text.h"
#include "sound/SoundManager.h"
#include "ui/Cursor.h"
#include "ui/Flatwin.h"
#include "ui/SharedArt.h"

CGrimoire* g_grimoire = nullptr;

namespace {

constexpr const char* kGrimoireFolder = "Interface\\Grimoire\\";
// A turn's progress runs from 1 until it passes 100; at 50 the old page has folded flat against
// the spine and the new one starts to unfold.
constexpr int kTurnTop = 100;
constexpr int kTurnHalf = 50;
constexpr int kMaxSpreads = 200;  // a section laid out to its end stops here whatever it holds
// The number of frames the book is dimmed on closing before the screen below returns.
constexpr int kFadeFrames = 6;

bool FileThere(const std::string& path) { return platform::FileExists(path); }

// A surface already created is left as it is, whatever width and height are asked for; callers
// test IsCreated afterwards since creation may fail.
void CreateSurface(CSurface& surface, int width, int height) {
  if (surface.IsCreated()) return;
  SurfaceDesc desc;
  desc.flags = kDescCaps | kDescWidth | kDescHeight;
  desc.caps = kCapsOffscreenPlain | kCapsSystemMemory;
  desc.width = width;
  desc.height = height;
  surface.Create(&desc);
}

}  // namespace

// Without a grimoire object nothing opens; the request is only recorded here and Update goes to it
// once no turn is under way.
void OpenGrimoire(int chapter, int section) {
  if (!g_grimoire) return;
  PushScreen(g_grimoire);
  g_grimoire->RequestOpen(chapter, section);
}

CGrimoire::CGrimoire() { id = kScreenGrimoire; }
CGrimoire::~CGrimoire() { Release(); }

// For an 800 by 600 display this answers "Interface\Grimoire\800x600\".
std::string CGrimoire::ResolutionFolder() const {
  return std::string(kGrimoireFolder) + std::to_string(ScreenWidth()) + "x" + std::to_string(ScreenHeight()) + "\\";
}

// Only stores the target; Update calls GoTo with it when the book is loaded and still.
void CGrimoire::RequestOpen(int chapterNumber, int sectionNumber) {
  openRequested = true;
  requestChapter = chapterNumber;
  requestSection = sectionNumber;
}

// A failed load shows a message, frees what was made and pops the screen at once, so Update never
// runs with loaded_ false and a half-built book.
void CGrimoire::Enter() {
  closing = false;
  fading = 0;
  loaded_ = Load();
  if (!loaded_) {
    platform::ShowMessageBox("The Grimoire could not be loaded", "Grimoire", WarningBoxFlags());
    Release();
    PopScreen();
  }
}

void CGrimoire::Exit() {
  Release();
  loaded_ = false;
}

// Frees everything Load made; resetting the buttons to null makes DrawFrame and UpdatePageButtons
// skip them until the next Load.
void CGrimoire::Release() {
  ClearEntries();
  close_.reset();
  back_.reset();
  forward_.reset();
  for (auto& pair : tabs_)
    for (auto& tab : pair) tab.reset();
  callback_.reset();
  composer_.reset();
  areas_.reset();
  text_.reset();
  backdrop_.Release();
  for (CSurface& s : pages_) s.Release();
  for (CSurface& s : edges_) s.Release();
  icons_.Free();
  entryIcons_.Free();
  pageTurns_.Free();
}

// The JPEG of the base name is tried first, then the BMP; false when neither exists or loads.
bool CGrimoire::LoadPicture(CSurface& surface, const std::string& base) const {
  if (FileThere(base + ".JPG") && surface.LoadJpeg((base + ".JPG").c_str())) return true;
  return FileThere(base + ".BMP") && surface.LoadBitmap((base + ".BMP").c_str());
}

// Counts numbered generic pictures from 01 until the first missing number: with GenericL01,
// GenericL02 and GenericL04 the left count is 2.
void CGrimoire::CountGenericPages() {
  auto count = [&](char side) {
    int n = 0;
    for (;; ++n) {
      char name[32];
      std::snprintf(name, sizeof name, "Generic%c%02i", side, n + 1);
      const std::string base = ResolutionFolder() + name;
      if (!FileThere(base + ".JPG") && !FileThere(base + ".BMP")) break;
    }
    return n;
  };
  genericLeftCount = count('L');
  genericRightCount = count('R');
}

// Loads text, page and backdrop surfaces and sprites, checks them all, shows the closed book, then
// makes buttons and draws chapter 0 section 0.
bool CGrimoire::Load() {
  RestoreCursorBackground();
  text_ = LoadGrimoireText(kGrimoireTextPath, kGrimoireCfgPath);
  areas_ = std::make_unique<CRectQueue>();
  composer_ = std::make_unique<CGrimoirePage>();
  const int width = ScreenWidth(), height = ScreenHeight();
  for (CSurface& s : pages_) {
    CreateSurface(s, width / 2, height);
    // Pure blue is the page's transparent colour when it is blitted keyed onto the back buffer.
    s.SetColourKey(0, 0, 255);
  }
  // Surfaces 1 and 3 are right-hand pages; DrawPage and AddPageIcon add this x to reach screen
  // coordinates.
  pages_[1].x = pages_[3].x = width / 2;
  CountGenericPages();
  CreateSurface(backdrop_, width, height);
  const bool backdrop = backdrop_.IsCreated() && LoadPicture(backdrop_, ResolutionFolder() + "BACKDROP");
  icons_.Load((ResolutionFolder() + "Icons.spr").c_str(), 2);
  entryIcons_.Load((std::string(kGrimoireFolder) + "Generic\\Icons.spr").c_str(), 2);
  pageTurns_.Load((std::string(kGrimoireFolder) + "Generic\\PageTurns.spr").c_str(), 2);
  const bool pages = std::all_of(pages_.begin(), pages_.end(), [](const CSurface& s) { return s.IsCreated(); });
  // Each generic count must be at least 1, because DrawPage falls back on a generic picture
  // whenever a page has none of its own.
  if (!text_ || !areas_ || !backdrop || !composer_ || genericLeftCount < 1 || genericRightCount < 1 || !pages ||
      !entryIcons_.IsLoaded() || !pageTurns_.IsLoaded())
    return false;
  composer_->database = text_.get();
  composer_->iconSprite = &entryIcons_;
  composer_->icons = this;
  composer_->font = &g_bodyFont;
  composer_->headingFont = &g_headingFont;
  composer_->screenWidth = width;
  composer_->screenHeight = height;

  // The closed book while the pages are made.
  CSurface closed;
  CreateSurface(closed, width, height);
  // The closed book is presented only when its picture loads; a missing one is not an error.
  if (closed.IsCreated() && LoadPicture(closed, ResolutionFolder() + "ClosedBook") && g_backBuffer.IsCreated()) {
    closed.BlitTo(&g_backBuffer, 0, 0);
    PresentWorkSurface();
  }
  // Old edges go so SetEdges below loads those of chapter 0.
  for (CSurface& e : edges_) e.Release();
  MakeButtons();
  shown_ = 0;
  chapter = 0;
  section = 0;
  page = 1;
  forwardProgress = backwardProgress = turnSpeed = 0;
  // GoTo animates only when loaded_ is set, and Enter sets loaded_ from this result only after
  // Load returns.
  SetEdges(0);
  GoTo(0, 0, true);
  return true;
}

// Reads a layout number from the cfg file; a missing key or a number outside 0 to limit shows an
// error box and answers 0, so the button sits at that edge of the screen: limit 800 with "850"
// gives 0.
int ReadGrimoireLayoutValue(const char* cfgPath, const char* sectionName, const std::string& key, int limit) {
  const std::string value = platform::ReadProfileString(sectionName, key, "", cfgPath);
  char message[768];
  if (value.empty()) {
    std::snprintf(message, sizeof message, "%s Missing from [%s] in %s", key.c_str(), sectionName, cfgPath);
    platform::ShowMessageBox(message, "Error", WarningBoxFlags());
    return 0;
  }
  // A button's corner is added to its picture's size: it must lie on the screen.
  const int number = platform::TextToInt(value);
  if (number >= 0 && number <= limit) return number;
  std::snprintf(message, sizeof message, "%s in [%s] of %s is %s: it must lie within 0 to %d", key.c_str(), sectionName,
                cfgPath, value.c_str(), limit);
  platform::ShowMessageBox(message, "Error", WarningBoxFlags());
  return 0;
}

int CGrimoire::LayoutValue(const char* sectionName, const std::string& key, int limit) const {
  return ReadGrimoireLayoutValue(kGrimoireCfgPath, sectionName, key, limit);
}

// Layout keys carry the resolution: at 800 by 600 the close button reads CLOSE_GRIMOIRE's
// "800x600_X" and "800x600_Y". Tab n uses sprite frames from b = 2 + 4(n - 1): its right-hand
// button b and b + 1, its left-hand one b + 2 and b + 3, so tab 2 uses 6-7 and 8-9. A tab's id is
// its chapter times 100, which OnButton reads back as that chapter's section 0.
void CGrimoire::MakeButtons() {
  callback_ = std::make_unique<CFunctionCallback>([this](int id) { OnButton(id); });
  const std::string res = std::to_string(ScreenWidth()) + "x" + std::to_string(ScreenHeight()) + "_";
  auto make = [&](std::unique_ptr<CPanelButton>& button, CSprite* sprite, int normal, int lit, int id, int x, int y) {
    button = std::make_unique<CPanelButton>();
    button->SetSurface(&g_backBuffer);
    button->SetFrameSprite(sprite);
    button->SetStateFrames(normal, lit, -1, -1);
    // A missing frame gives a 1 by 1 button rather than an empty rectangle.
    const int w = std::max(1, sprite->GetFrame(normal) ? sprite->GetFrame(normal).Width() : 1);
    const int h = std::max(1, sprite->GetFrame(normal) ? sprite->GetFrame(normal).Height() : 1);
    button->Create(id, {x, y, x + w, y + h}, callback_.get(), nullptr, 1);
  };
  const int w = ScreenWidth(), h = ScreenHeight();
  make(close_, &icons_, 0, 1, kGrimoireCloseId, LayoutValue("CLOSE_GRIMOIRE", res + "X", w),
       LayoutValue("CLOSE_GRIMOIRE", res + "Y", h));
  for (int n = 1; n <= kGrimoireTabs; ++n) {
    const int b = 2 + 4 * (n - 1);
    const std::string tab = res + std::to_string(n);
    make(tabs_[static_cast<size_t>(n - 1)][1], &icons_, b, b + 1, (n - 1) * 100, LayoutValue("TABS", tab + "RX", w),
         LayoutValue("TABS", tab + "RY", h));
    make(tabs_[static_cast<size_t>(n - 1)][0], &icons_, b + 2, b + 3, (n - 1) * 100, LayoutValue("TABS", tab + "LX", w),
         LayoutValue("TABS", tab + "LY", h));
  }
  make(back_, &pageTurns_, 0, 1, kGrimoireBackId, LayoutValue("PAGETURN_LEFT", res + "X", w),
       LayoutValue("PAGETURN_LEFT", res + "Y", h));
  make(forward_, &pageTurns_, 2, 3, kGrimoireForwardId, LayoutValue("PAGETURN_RIGHT", res + "X", w),
       LayoutValue("PAGETURN_RIGHT", res + "Y", h));
}

// Loads EDGE<chapter>L.BMP and EDGE<chapter>R.BMP; a picture that is missing leaves that edge
// released, and DrawFrame then skips it.
void CGrimoire::SetEdges(int chapterNumber) {
  const std::string folder = ResolutionFolder();
  for (int side = 0; side < 2; ++side) {
    CSurface& edge = edges_[static_cast<size_t>(side)];
    edge.Release();
    char name[32];
    std::snprintf(name, sizeof name, "EDGE%i%c.BMP", chapterNumber, side == 0 ? 'L' : 'R');
    CDibBitmap bitmap;
    if (!bitmap.Load((folder + name).c_str())) continue;
    CreateSurface(edge, bitmap.Width(), bitmap.Height());
    if (!edge.IsCreated()) continue;
    edge.DrawDib(bitmap);
    edge.SetColourKey(0, 0, 255);
    // The right edge is placed so its right side meets the screen's right border.
    edge.x = side == 0 ? 0 : ScreenWidth() - bitmap.Width();
  }
  // Chapters passed stick out on the left, those ahead on the right.
  for (int n = 0; n < kGrimoireTabs; ++n) {
    auto& pair = tabs_[static_cast<size_t>(n)];
    if (!pair[0] || !pair[1]) continue;
    // The current chapter counts as passed, so its tab shows on the left; exactly one of each pair
    // is enabled, and DrawFrame draws only enabled tabs.
    const bool passed = n <= chapterNumber;
    if (passed) {
      pair[0]->Enable();
      pair[1]->Disable();
    } else {
      pair[1]->Enable();
      pair[0]->Disable();
    }
  }
}

// Null for no section; otherwise what VisibleGrimoireText gives at the chapter's knowledge level,
// and callers treat null as a section the player may not see.
const char* CGrimoire::VisibleText(int chapterNumber, const CGrimoireSection* shown) const {
  return shown ? VisibleGrimoireText(shown, GrimoireKnowledgeLevel(chapterNumber, shown->number)) : nullptr;
}

const CGrimoireSection* CGrimoire::Current() const { return text_ ? text_->FindSection(chapter, section) : nullptr; }

void CGrimoire::ClearEntries() { entries_.clear(); }

void CGrimoire::AddPageIcon(int x, int y, int id, int frame, CSurface* surface) {
  // Icons beyond kGrimoireMaxEntries, or with no surface, are dropped.
  if (static_cast<int>(entries_.size()) >= kGrimoireMaxEntries || !surface) return;
  auto button = std::make_unique<CPanelButton>();
  button->SetSurface(surface);
  button->SetFrameSprite(&entryIcons_);
  button->SetStateFrames(frame, frame, -1, -1);
  const CSpriteFrame image = entryIcons_.GetFrame(frame);
  // A missing icon frame still gets a 36 by 36 click area.
  const int w = image ? image.Width() : 36, h = image ? image.Height() : 36;
  // The position is relative to the page surface, so an icon on a right-hand page moves by half
  // the screen width.
  const int left = surface->x + x, top = surface->y + y;
  button->Create(id, {left, top, left + w, top + h}, callback_.get(), nullptr, 1);
  entries_.push_back(std::move(button));
}

void CGrimoire::DrawPage(int chapterNumber, const CGrimoireSection* shown, int pageNumber, CSurface* surface) {
  const std::string folder = ResolutionFolder();
  // The section's own picture for the page, the first in name order; else a generic one.
  char pattern[64];
  // Chapter 2, section 5, page 3 gives the pattern "C2S05P3*.*".
  std::snprintf(pattern, sizeof pattern, "C%iS%02iP%i*.*", chapterNumber, shown ? shown->number : 0, pageNumber);
  std::vector<std::string> own = platform::ListDirectory(folder, pattern);
  std::sort(own.begin(), own.end());
  bool drawn = false;
  for (const std::string& name : own) {
    const std::string path = folder + name;
    const bool jpeg = name.size() > 4 && platform::EqualNoCase(name.substr(name.size() - 4), ".JPG");
    drawn = jpeg ? surface->LoadJpeg(path.c_str()) : surface->LoadBitmap(path.c_str());
    // Only the first name in order is tried; if it fails to load, the generic picture is used
    // instead.
    break;
  }
  if (!drawn) {
    // Spreads begin on odd pages, so an even page is a right-hand one.
    const bool right = pageNumber % 2 == 0;
    const int count = right ? genericRightCount : genericLeftCount;
    char name[32];
    std::snprintf(name, sizeof name, "Generic%c%02i", right ? 'R' : 'L',
                  count > 0 ? (chapterNumber + (shown ? shown->number : 0) + pageNumber) % count + 1 : 1);
    LoadPicture(*surface, folder + name);
  }
  // The text windows show plain paper: the backdrop under them.
  areas_->ScanKeyAreas(surface);
  surface->SnapToColourKey(0, 0, 255, 10);
  for (int i = 0; i < areas_->Count(); ++i) {
    const platform::Rect& w = areas_->At(i);
    // The backdrop covers the whole screen while the page covers half, so a right-hand page's
    // source is shifted by its x.
    const platform::Rect source{w.left + surface->x, w.top, w.right + surface->x, w.bottom};
    backdrop_.BlitRectTo(surface, &source, w.left, w.top);
  }
  // Text is given to the composer only on page 1; later pages continue where the page before
  // stopped, so pages must be drawn in order from page 1.
  if (pageNumber == 1) composer_->SetText(VisibleText(chapterNumber, shown));
  // Once the text has ended, a page gets its picture only.
  if (moreText || pageNumber == 1) {
    composer_->SetPage(areas_.get(), surface);
    if (pageNumber == 1 && shown && shown->name) composer_->AddText(shown->name->c_str());
    moreText = composer_->RenderAll();
  }
}

void CGrimoire::DrawSpread(int chapterNumber, const CGrimoireSection* shown, int pageNumber, bool intoTurn) {
  // The previous spread's icons are dropped before the new pages add theirs.
  ClearEntries();
  CSurface* left = intoTurn ? TurnPage(0) : ShownPage(0);
  CSurface* right = intoTurn ? TurnPage(1) : ShownPage(1);
  if (pageNumber == 1) moreText = false;
  DrawPage(chapterNumber, shown, pageNumber, left);
  DrawPage(chapterNumber, shown, pageNumber + 1, right);
}

// Draws spreads from page 1 until it reaches pageNumber, or with pageNumber 0 until the text ends,
// at most kMaxSpreads spreads; answers the first page of the last spread drawn: pageNumber 5 with
// enough text draws 1, 3 and 5 and answers 5.
int CGrimoire::LayOut(int chapterNumber, const CGrimoireSection* shown, int pageNumber, bool intoTurn) {
  int p = 1;
  DrawSpread(chapterNumber, shown, p, intoTurn);
  for (int spreads = 1; spreads < kMaxSpreads; ++spreads) {
    if (pageNumber > 0 ? p >= pageNumber : !moreText) break;
    if (!moreText) break;
    p += 2;
    DrawSpread(chapterNumber, shown, p, intoTurn);
  }
  return p;
}

// A later slot of the current chapter with visible text comes first; in later chapters only slot 0
// is looked at. A current section not found in its chapter skips straight to later chapters.
const CGrimoireSection* CGrimoire::FindNextSection(int& chapterOut) const {
  if (!text_) return nullptr;
  const CGrimoireChapter& own = text_->chapters[static_cast<size_t>(chapter)];
  const int slot = own.SlotOf(Current());
  for (int s = slot + 1; slot >= 0 && s < kGrimoireSlots && own.Slot(s); ++s)
    if (VisibleText(chapter, own.Slot(s))) {
      chapterOut = chapter;
      return own.Slot(s);
    }
  for (int c = chapter + 1; c < kGrimoireChapters; ++c) {
    const CGrimoireSection* first = text_->chapters[static_cast<size_t>(c)].Slot(0);
    if (first && VisibleText(c, first)) {
      chapterOut = c;
      return first;
    }
  }
  return nullptr;
}

const CGrimoireSection* CGrimoire::FindPreviousSection(int& chapterOut) const {
  if (!text_) return nullptr;
  const CGrimoireChapter& own = text_->chapters[static_cast<size_t>(chapter)];
  // When SlotOf answers -1 the loop starts at -2 and does not run.
  for (int s = own.SlotOf(Current()) - 1; s >= 0 && own.Slot(s); --s)
    if (VisibleText(chapter, own.Slot(s))) {
      chapterOut = chapter;
      return own.Slot(s);
    }
  for (int c = chapter - 1; c >= 0; --c) {
    const CGrimoireChapter& earlier = text_->chapters[static_cast<size_t>(c)];
    if (!earlier.Slot(0)) continue;
    const CGrimoireSection* last = nullptr;
    // Of an earlier chapter, the last visible slot is the one chosen.
    for (int s = 0; s < kGrimoireSlots && earlier.Slot(s); ++s)
      if (VisibleText(c, earlier.Slot(s))) last = earlier.Slot(s);
    if (last) {
      chapterOut = c;
      return last;
    }
  }
  return nullptr;
}

void CGrimoire::StartTurn(bool forwardTurn) {
  // Exactly one counter is nonzero while a turn runs, and it also says the direction.
  forwardProgress = forwardTurn ? 1 : 0;
  backwardProgress = forwardTurn ? 0 : 1;
  turnSpeed = 0;
  if (g_soundManager) g_soundManager->Play(kGrimoireTurnSound, 0, 0, nullptr, 0);
}

void CGrimoire::NextPage() {
  // Ignored while a turn is under way, because the turn pages are being shown.
  if (!text_ || forwardProgress || backwardProgress) return;
  if (moreText) {
    page += 2;
    // Continues the composer from the shown spread into the turn pages.
    DrawSpread(chapter, Current(), page, true);
  } else {
    int nextChapter = chapter;
    const CGrimoireSection* next = FindNextSection(nextChapter);
    if (!next) return;
    if (nextChapter != chapter) SetEdges(nextChapter);
    chapter = nextChapter;
    section = next->number;
    page = 1;
    DrawSpread(chapter, next, page, true);
  }
  StartTurn(true);
  UpdatePageButtons();
}

void CGrimoire::PreviousPage() {
  if (!text_ || forwardProgress || backwardProgress) return;
  if (page >= 3) {
    page -= 2;
    // The composer only goes forward, so going back within a section lays the section out again
    // from page 1.
    LayOut(chapter, Current(), page, true);
  } else {
    int previousChapter = chapter;
    const CGrimoireSection* previous = FindPreviousSection(previousChapter);
    if (!previous) return;
    if (previousChapter != chapter) SetEdges(previousChapter);
    chapter = previousChapter;
    section = previous->number;
    // Page 0 lays out the whole previous section, so going back lands on its last spread.
    page = LayOut(chapter, previous, 0, true);
  }
  StartTurn(false);
  UpdatePageButtons();
}

// The direction of the turn: a later chapter, or leaving section 0 of the same chapter, turns
// forward; an earlier chapter or a target of section 0 turns back; otherwise the names are
// compared, so "Fire" before "Frost" turns forward, and a missing name shows the spread without a
// turn.
void CGrimoire::GoTo(int chapterNumber, int sectionNumber, bool forced) {
  if (!text_ || chapterNumber < 0 || chapterNumber >= kGrimoireChapters) return;
  if (!forced && chapterNumber == chapter && sectionNumber == section) return;
  const CGrimoireSection* target = text_->FindSection(chapterNumber, sectionNumber);
  if (!target || !VisibleText(chapterNumber, target)) return;
  const CGrimoireSection* current = Current();
  // The book being opened shows its first spread at once; a turn under way is not interrupted.
  bool animate = loaded_ && !forwardProgress && !backwardProgress;
  bool forwardTurn = true;
  if (chapterNumber > chapter || (chapterNumber == chapter && section == 0)) {
    forwardTurn = true;
  } else if (chapterNumber < chapter || sectionNumber == 0) {
    forwardTurn = false;
  } else if (!target->name || !current || !current->name) {
    animate = false;
  } else {
    forwardTurn = std::strcmp(target->name->c_str(), current->name->c_str()) > 0;
  }
  // Edges change with the chapter, and are redone when the spread is drawn directly.
  if (chapterNumber != chapter || !animate) SetEdges(chapterNumber);
  chapter = chapterNumber;
  section = sectionNumber;
  page = 1;
  if (animate) {
    DrawSpread(chapter, target, page, true);
    StartTurn(forwardTurn);
  } else {
    // Drawing straight into the shown pages ends any turn state.
    forwardProgress = backwardProgress = 0;
    DrawSpread(chapter, target, page, false);
  }
  UpdatePageButtons();
}

void CGrimoire::OnButton(int id) {
  // Once closing, no button does anything more.
  if (closing) return;
  if (id == kGrimoireCloseId) {
    BeginFadeOut();
    closing = true;
  } else if (id == kGrimoireBackId) {
    PreviousPage();
  } else if (id == kGrimoireForwardId) {
    NextPage();
  } else if (id >= 0 && id < kGrimoireChapters * 100) {
    // Tab id 200 goes to chapter 2, section 0.
    GoTo(id / 100, id % 100, false);
  }
}

// Back is enabled everywhere but the first spread of chapter 0 section 0; forward whenever text
// remains or a later visible section exists.
void CGrimoire::UpdatePageButtons() {
  if (!back_ || !forward_) return;
  back_->Disable();
  forward_->Disable();
  // A turn within the section shows the other frame of its button: the lit one.
  back_->SetStateFrames(page >= 3 ? 1 : 0, 1, -1, -1);
  forward_->SetStateFrames(moreText ? 3 : 2, 3, -1, -1);
  if (page > 1 || chapter != 0 || section != 0) back_->Enable();
  int ignored = 0;
  if (moreText || FindNextSection(ignored)) forward_->Enable();
}

// Speed climbs by 2 up to 40 before the spine and falls by 2 down to 2 after it: from 1 the
// progress runs 3, 7, 13, 21, 31, 43, 57, 69, 79, 87, 93, 97, 99, 101, fourteen frames.
void CGrimoire::AdvanceTurn() {
  int* progress = forwardProgress ? &forwardProgress : backwardProgress ? &backwardProgress : nullptr;
  if (!progress) return;
  if (turnSpeed < 40 && *progress < kTurnHalf)
    turnSpeed += 2;
  else if (turnSpeed > 2 && *progress > kTurnHalf)
    turnSpeed -= 2;
  *progress += turnSpeed;
  if (*progress > kTurnTop) {
    forwardProgress = backwardProgress = 0;
    turnSpeed = 0;
    // At the end the turn pages become the shown spread.
    shown_ = 1 - shown_;
  }
}

void CGrimoire::DrawTurn() {
  const int half = ScreenWidth() / 2, height = ScreenHeight();
  CSurface* oldLeft = ShownPage(0);
  CSurface* oldRight = ShownPage(1);
  CSurface* newLeft = TurnPage(0);
  CSurface* newRight = TurnPage(1);
  auto whole = [&](CSurface* s, int x) { s->BlitToKeyed(&g_backBuffer, x, 0); };
  // A page squeezed against the spine: its whole picture in the visible width.
  auto squeezed = [&](CSurface* s, bool leftOfSpine, int visible) {
    if (visible <= 0) return;
    platform::Rect source{0, 0, half, height};
    platform::Rect target{leftOfSpine ? half - visible : half, 0, leftOfSpine ? half : half + visible, height};
    s->StretchBlitToKeyed(&g_backBuffer, &source, &target);
  };
  const bool forwardTurn = forwardProgress > 0;
  const int p = forwardTurn ? forwardProgress : backwardProgress;
  // With half 400 and p 25, folding is 200 and unfolding clamps to 0; from p 50 the folding page
  // is gone.
  const int folding = std::clamp(half * (kTurnHalf - p) / kTurnHalf, 0, half);
  const int unfolding = std::clamp(half * (p - kTurnHalf) / kTurnHalf, 0, half);
  // Forward: the old left page and the new right one lie flat while the old right page folds
  // towards the spine and the new left unfolds from it; back mirrors this.
  if (forwardTurn) {
    whole(oldLeft, 0);
    whole(newRight, half);
    squeezed(oldRight, false, folding);
    squeezed(newLeft, true, unfolding);
  } else {
    whole(newLeft, 0);
    whole(oldRight, half);
    squeezed(oldLeft, true, folding);
    squeezed(newRight, false, unfolding);
  }
}

void CGrimoire::DrawFrame() {
  // Drawing order: backdrop, enabled tabs, edges, pages, then buttons on top.
  if (!g_backBuffer.IsCreated()) return;
  backdrop_.BlitTo(&g_backBuffer, 0, 0);
  for (auto& pair : tabs_)
    for (auto& tab : pair)
      if (tab && tab->state != kStateDisabled) tab->Draw();
  for (CSurface& edge : edges_)
    if (edge.IsCreated()) edge.BlitToKeyed(&g_backBuffer, edge.x, 0);
  if (forwardProgress || backwardProgress) {
    DrawTurn();
  } else {
    ShownPage(0)->BlitToKeyed(&g_backBuffer, 0, 0);
    ShownPage(1)->BlitToKeyed(&g_backBuffer, ScreenWidth() / 2, 0);
  }
  // Close is drawn in every state, the page-turn buttons only when enabled.
  if (close_) close_->Draw();
  if (back_ && back_->state != kStateDisabled) back_->Draw();
  if (forward_ && forward_->state != kStateDisabled) forward_->Draw();
}

void CGrimoire::Update() {
  if (!loaded_) return;
  if (closing) {
    // The book dims for six frames, then the screen below comes back.
    if (fading && fadeStep < kFadeFrames) {
      if (g_backBuffer.IsCreated()) g_backBuffer.Dim();
      ++fadeStep;
      PresentWorkSurface();
      return;
    }
    fading = 0;
    PopScreen();
    return;
  }
  // The frame is drawn before the turn advances, so each frame shows the progress the last Update
  // left.
  DrawFrame();
  AdvanceTurn();
  // A requested section is gone to only when no turn runs.
  if (!forwardProgress && !backwardProgress && openRequested) {
    openRequested = false;
    GoTo(requestChapter, requestSection, false);
  }
  DrawSoftwareCursor();
  PresentWorkSurface();
  DispatchMouseEvents();
}

int CGrimoire::OnMessage(platform::WindowHandle, unsigned message, uintptr_t wParam, intptr_t) {
  // Escape acts like the close button, but only while loaded and not already closing; every
  // message answers 0.
  if (message == platform::WM_KEYDOWN && static_cast<int>(wParam) == platform::VK_ESCAPE && loaded_ && !closing)
    OnButton(kGrimoireCloseId);
  return 0;
}
