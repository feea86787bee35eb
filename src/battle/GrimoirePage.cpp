/*
 * Lays grimoire text out onto the windows of a page picture. CRectQueue::ScanKeyAreas finds the
 * magenta-keyed windows of a surface. SetPage hands those windows and a target surface to
 * CGrimoirePage, whose pen moves through them one after another. SetText points the page at
 * marked-up text; ReadChunk pulls plain characters into a line buffer and turns ~ codes into
 * pending pictures, stat bars, entries and breaks, which DrawPending draws in a fixed order.
 * RenderAll alternates reading and drawing until the windows run out, keeping the read position
 * for the next SetPage, and each Print call, drawn bar and placed picture is recorded in printed,
 * barsDrawn or picturesDrawn.
 */
#include "battle/GrimoirePage.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "battle/GrimoireText.h"
#include "creatures/CreatureType.h"
#include "creatures/SpellDefinition.h"
#include "graphics/Font.h"
#include "graphics/Pictures.h"
#include "graphics/PixelFormat.h"
#include "graphics/Sprite.h"
#include "graphics/Surface.h"
#include "platform/Files.h"
#include "ui/ControlArt.h"
#include "ui/SharedArt.h"

namespace {

// A run of key pixels becomes a window only when it is at least 29 pixels across (29 + 4 = 33 >
// 32) and at least 13 down (13 + 4 = 17 > 16).
constexpr int kMinWindowWidth = 32;   // width + 4 must exceed it
constexpr int kMinWindowHeight = 16;  // height + 4 must exceed it
// Each window found grows by this many pixels on every side beyond its key run.
constexpr int kWindowMargin = 2;
// Passed to SnapToColourKey so that near-magenta pixels count as the key too.
constexpr int kMagentaTolerance = 15;
constexpr int kLabelGap = 8;
constexpr int kBarSpacing = 4;
constexpr int kEntryNameOffset = 42;
constexpr int kEntryMinRoom = 41;
constexpr const char* kGrimoireFolder = "Interface\\Grimoire\\";

// Half-open test: the right and bottom edges lie outside.
bool Inside(const platform::Rect& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }
using grimoire_markup::IsDigit;
using grimoire_markup::IsPrintable;
using grimoire_markup::Upper;

// Only the characters of s are upper-cased, so tail must be written in capitals; "wolf.bmp" ends
// with "BMP".
bool EndsWithNoCase(const std::string& s, const char* tail) {
  const size_t n = std::strlen(tail);
  if (s.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (Upper(s[s.size() - n + i]) != tail[i]) return false;
  return true;
}

// A picture name may only name a file of the grimoire's own folders.
bool IsPlainFileName(const std::string& name) {
  // Rejects path separators, drive colons and "..", so the name cannot leave the folder it is
  // joined to.
  return name.find_first_of("\\/:") == std::string::npos && name.find("..") == std::string::npos;
}

// Reads the ~D block's parts from a text position, never past its end.
class BlockReader {
 public:
  // Holds a reference to the caller's pointer, so every step taken here also advances the page's
  // read position; a failed read leaves it wherever it stopped.
  explicit BlockReader(const char*& position) : p_(position) {}

  void Spaces() {
    while (*p_ == ' ' || *p_ == '\t') ++p_;
  }
  // Copies at most limit characters but consumes the whole quoted run; false when the terminator
  // comes before a closing quote, with nothing read past it.
  bool Quoted(std::string& out, size_t limit) {
    if (*p_ != '"') return false;
    ++p_;
    while (*p_ && *p_ != '"') {
      if (out.size() < limit) out.push_back(*p_);
      ++p_;
    }
    if (*p_ != '"') return false;
    ++p_;
    return true;
  }
  // An optional minus and at least one digit; the magnitude is capped at 1000000 while reading, so
  // a long digit string cannot overflow.
  bool Number(int& out) {
    bool negative = false;
    if (*p_ == '-') negative = true, ++p_;
    if (!IsDigit(*p_)) return false;
    long value = 0;
    while (IsDigit(*p_)) {
      value = std::min<long>(value * 10 + (*p_ - '0'), 1000000);
      ++p_;
    }
    out = static_cast<int>(negative ? -value : value);
    return true;
  }
  // One character that separates two numbers (anything but the end of the text).
  bool Separator() {
    // A line feed also fails, so a block's numbers cannot run on to another line.
    if (!*p_ || *p_ == '\n') return false;
    ++p_;
    return true;
  }
  // c must be a capital, since only the text's character is upper-cased.
  bool Is(char c) const { return Upper(*p_) == c; }
  void Skip() {
    if (*p_) ++p_;
  }
  // Up to 32 non-blank characters; the rest of a longer word stays unread.
  std::string Word() {
    std::string word;
    while (*p_ && !std::isspace(static_cast<unsigned char>(*p_)) && word.size() < 32) word.push_back(*p_++);
    return word;
  }
  // Three numbers split by single characters, as in "255,0,128".
  bool Colour(int (&rgb)[3]) {
    return Number(rgb[0]) && Separator() && Number(rgb[1]) && Separator() && Number(rgb[2]);
  }

 private:
  const char*& p_;
};

// Range checks made before indexing g_creatureTypes and g_spellDefs.
bool IsType(int n) { return n >= 0 && n < kCreatureTypes; }
bool IsSpell(int n) { return n >= 0 && n < kSpellCount; }

}  // namespace

// Fails, storing nothing, once kCapacity rectangles are held.
bool CRectQueue::Push(const platform::Rect& rect) {
  if (count_ >= kCapacity) return false;
  rects_[static_cast<size_t>(count_++)] = rect;
  return true;
}

// Restarts the walk: GetNext then yields the rectangles after the first, in the order they were
// pushed.
bool CRectQueue::GetFirst(platform::Rect& out) {
  if (count_ == 0) return false;
  out = rects_[0];
  next_ = 1;
  return true;
}

bool CRectQueue::GetNext(platform::Rect& out) {
  if (next_ >= count_) return false;
  out = rects_[static_cast<size_t>(next_++)];
  return true;
}

// Clears the queue and scans the surface row by row for key pixels no window yet covers, turning
// each large enough run into a window. Returns the number of windows found, which can exceed what
// the queue holds; 0 when the surface is missing, not created or cannot be locked.
int CRectQueue::ScanKeyAreas(CSurface* surface) {
  Clear();
  if (!surface || !surface->IsCreated()) return 0;
  surface->SnapToColourKey(255, 0, 255, kMagentaTolerance);
  uint16_t* pixels = surface->Lock();
  if (!pixels) return 0;
  // The key in the surface's own format: 0xF81F in 5-6-5, 0x7C1F in 5-5-5.
  const uint16_t key = PackColour(255, 0, 255);
  // pitch is in bytes, halved to index 16-bit pixels.
  const int stride = surface->pitch / 2, width = surface->width, height = surface->height;
  auto isKey = [&](int x, int y) { return pixels[static_cast<size_t>(y) * static_cast<size_t>(stride) + x] == key; };
  // Every window counted, also those beyond 32, so that none of them is counted twice.
  std::vector<platform::Rect> found;
  int counted = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (!isKey(x, y)) continue;
      auto covering =
          std::find_if(found.begin(), found.end(), [&](const platform::Rect& r) { return Inside(r, x, y); });
      // A pixel inside a known window: jump to that window's right edge, so each row crosses a
      // window in one step.
      if (covering != found.end()) {
        x = std::max(x, covering->right - 1);
        continue;
      }
      // Extent along this row and down this column only: for a key block with its corner at
      // (10,20), 100 wide and 50 high, across is 100, down is 50 and the window becomes
      // {8,18,112,72}.
      int across = 0, down = 0;
      while (x + across < width && isKey(x + across, y)) ++across;
      while (y + down < height && isKey(x, y + down)) ++down;
      // Too small: skipped without moving x, so the next pixel of the same run is measured again.
      if (across + 2 * kWindowMargin <= kMinWindowWidth || down + 2 * kWindowMargin <= kMinWindowHeight) continue;
      const platform::Rect window{x - kWindowMargin, y - kWindowMargin, x + across + kWindowMargin,
                                  y + down + kWindowMargin};
      found.push_back(window);
      ++counted;
      // Push may fail when the queue is full; the window still goes into found and into the count.
      Push(window);
      // The loop's increment then resumes scanning at the window's right edge.
      x = window.right - 1;
    }
  }
  surface->Unlock(pixels);
  return counted;
}

// Fills bar with a value and the maximum it is drawn against, taken from g_typeMaxima and the
// spell maxima so bars of one kind share a scale. False, which drops the stat block, when an index
// is out of range or the keyword has nothing to show.
bool FillGrimoireStatBar(const std::string& keyword, int n, int m, CGradientBar& bar) {
  const CTypeMaxima& top = g_typeMaxima;
  const int ratingMax = std::max(top.hth, top.lrc);
  const int speedMax = std::max(top.GroundSpeed, top.FlyingSpeed);
  const int rangeMax = std::max({top.FireRange, top.ViewRange, g_maxSpellRange});
  auto type = [&](int i) -> const CCreatureType& { return g_creatureTypes[i]; };
  // value and secondValue both take the same value.
  auto set = [&](int value, int maximum) {
    bar.value = bar.secondValue = value;
    bar.maximum = maximum;
    return true;
  };
  if (keyword == "HTH" || keyword == "LRC") {
    if (!IsType(n) || !IsType(m)) return false;
    const int rating = keyword == "HTH" ? type(n).GetHthRating(m) : type(n).GetLrcRating(m);
    // An LRC rating of 0 means no bar at all; an HTH rating of 0 still gives an empty bar.
    return (keyword == "HTH" || rating != 0) && set(rating, ratingMax);
  }
  if (keyword == "SPELL_RANGE") return IsSpell(n) && set(g_spellDefs[n].Range, rangeMax);
  if (keyword == "MANA_COST") return IsSpell(n) && set(g_spellDefs[n].ManaCost, g_maxSpellCost);
  struct TypeKey {
    const char* keyword;
    int32_t CCreatureType::*field;
    int maximum;
  };
  // Pointer-to-member table: each keyword reads its field of creature type n. VIEW_RANGE is scaled
  // against fire and view range alone, FIRE_RANGE also against the longest spell range.
  const TypeKey typeKeys[] = {
      {"HEALTH", &CCreatureType::Health, top.Health},
      {"MAGIC_RESIST", &CCreatureType::MagicResist, top.MagicResist},
      {"INTELLIGENCE", &CCreatureType::Intelligence, top.Intelligence},
      {"WEIGHT", &CCreatureType::Weight, top.Weight},
      {"VIEW_RANGE", &CCreatureType::ViewRange, std::max(top.FireRange, top.ViewRange)},
      {"FIRE_RANGE", &CCreatureType::FireRange, rangeMax},
      {"GROUND_SPEED", &CCreatureType::GroundSpeed, speedMax},
      {"FLYING_SPEED", &CCreatureType::FlyingSpeed, speedMax},
      {"BRAVERY", &CCreatureType::Bravery, top.Bravery},
  };
  for (const TypeKey& key : typeKeys) {
    if (keyword != key.keyword) continue;
    if (!IsType(n)) return false;
    const int value = type(n).*key.field;
    if (keyword == "FLYING_SPEED" && value == 0) return false;  // a walker has no flying bar
    return set(value, key.maximum);
  }
  return true;  // an unknown keyword: the bar keeps its defaults
}

// Clears the text, code state, pending items, areas, target and records; SetText calls it before
// every new text.
void CGrimoirePage::Reset() {
  line_.clear();
  position_ = nullptr;
  commentDepth_ = 0;
  pendingCode_ = initialLetter_ = areaBreak_ = pageBreak_ = entry_ = false;
  entryChapter_ = entrySection_ = 0;
  picture_.clear();
  stat_.reset();
  areas_ = nullptr;
  hasArea_ = false;
  area_ = {};
  penX_ = penY_ = 0;
  target_ = nullptr;
  printed.clear();
  barsDrawn.clear();
  picturesDrawn.clear();
}

// A null text leaves nothing pending. Otherwise the first chunk is read at once, and the first
// letter printed becomes the initial.
void CGrimoirePage::SetText(const char* text) {
  Reset();
  position_ = text;
  initialLetter_ = true;
  if (position_) ReadChunk();
}

// Starts a page with the pen at the first area's top-left; without any area hasArea_ stays false
// and RenderAll draws nothing. The text position is kept, so one text continues page after page.
void CGrimoirePage::SetPage(CRectQueue* areas, CSurface* target) {
  areas_ = areas;
  target_ = target;
  printed.clear();
  barsDrawn.clear();
  picturesDrawn.clear();
  hasArea_ = areas_ && areas_->GetFirst(area_);
  penX_ = area_.left;
  penY_ = area_.top;
}

CFont* CGrimoirePage::BodyFont() const { return font ? font : &g_bodyFont; }

// At least 1, so loops that step by a line always advance.
int CGrimoirePage::LineHeight() const { return std::max(BodyFont()->GetLineHeight(), 1); }

// The pen moves to the new area's top-left; false once the queue is spent, which ends drawing on
// this page.
bool CGrimoirePage::NextArea() {
  hasArea_ = areas_ && areas_->GetNext(area_);
  penX_ = area_.left;
  penY_ = area_.top;
  return hasArea_;
}

void CGrimoirePage::NewLine() {
  // Acts only when something is already on the line, so repeated calls never leave blank lines.
  if (penX_ <= area_.left) return;
  penX_ = area_.left;
  penY_ += LineHeight();
}

// Every call is recorded first, even when nothing can be drawn, in which case x comes back
// unchanged. With kTextRight the text is set against right (the area's right edge when negative)
// across the whole area width; a negative red uses textRed. Drawing is clipped to the current
// area.
int CGrimoirePage::Print(CFont* with, const std::string& text, int x, int y, uint8_t flags, int right, int red) {
  printed.push_back({text, x, y});
  if (!target_ || !with->IsLoaded() || text.empty()) return x;
  SurfacePrinting printing(target_, area_);
  if (!printing) return x;
  const TextRect rect{flags & kTextRight ? area_.left : x, y, right < 0 ? area_.right : right, area_.bottom};
  TextPoint pen{x, y};
  with->PrintTextAt(text.c_str(), rect, x, red < 0 ? textRed : red, textGreen, textBlue, flags, &pen);
  // The pen stops where the run's ink ends (past a blank that ends it): a run that goes on
  // later starts there.
  return pen.x;
}

// Prints a centred, wrapped heading at the top of the current area and takes its lines off the
// area, so body text starts beneath it; with no heading one blank line is taken. Areas shorter
// than one heading line are passed over first. False when no area or target is left.
bool CGrimoirePage::AddText(const char* heading) {
  if (!hasArea_ || !target_) return false;
  CFont* with = headingFont ? headingFont : BodyFont();
  const int line = std::max(with->GetLineHeight(), 1);
  while (area_.bottom - area_.top < line)
    if (!NextArea()) return false;
  int lines = 1;
  if (heading && *heading) {
    Print(with, heading, area_.left, area_.top, kTextCentre | kTextWordWrap);
    lines = std::max(with->LineCount(), 1);
  }
  area_.top += lines * line;
  penX_ = area_.left;
  penY_ = area_.top;
  // A remainder too short for a body line is given up.
  if (area_.bottom - area_.top < LineHeight()) NextArea();
  return true;
}

bool CGrimoirePage::HasPending() const {
  // A picture name of four characters or fewer counts as nothing pending.
  return !line_.empty() || picture_.size() > 4 || areaBreak_ || pageBreak_ || stat_ || entry_;
}

// Alternates reading and drawing until the areas run out or both the text and the pending items
// are used up. True when something remains for the next page.
bool CGrimoirePage::RenderAll() {
  while (hasArea_) {
    if (!HasPending()) {
      if (!position_) break;
      ReadChunk();
      // Nothing came of this chunk, as after a comment: read on.
      if (!HasPending()) continue;
    }
    DrawPending();
  }
  return HasPending() || position_ != nullptr;
}

// Order matters: text read before a code is drawn before the item that code set. A page break ends
// the page before stat blocks and entries, which stay pending for the next page.
void CGrimoirePage::DrawPending() {
  DrawText();
  if (hasArea_ && picture_.size() > 4) DrawPicture();
  // Short names are never drawn, so they are dropped here.
  if (!picture_.empty() && picture_.size() <= 4) picture_.clear();
  if (hasArea_ && areaBreak_) {
    areaBreak_ = false;
    NextArea();
  }
  if (hasArea_ && pageBreak_) {
    pageBreak_ = false;
    hasArea_ = false;
    return;
  }
  if (hasArea_ && stat_) DrawStatBlock();
  if (hasArea_ && entry_) DrawEntry();
}

// Prints line_ one line at a time from the pen, wrapping at the area's right edge and moving to
// the next area when less than a line's height is left. An unloaded font discards the text.
void CGrimoirePage::DrawText() {
  CFont* with = BodyFont();
  if (!with->IsLoaded()) {
    line_.clear();
    return;
  }
  const int line = LineHeight();
  while (!line_.empty() && hasArea_) {
    if (area_.bottom - penY_ < line) {
      NextArea();
      continue;
    }
    if (initialLetter_) {
      // The first letter of a text is set by itself, in a deeper red.
      initialLetter_ = false;
      if (line_[0] != '\n') {
        // Red 140 for the initial; the pen continues right after it.
        penX_ = Print(with, line_.substr(0, 1), penX_, penY_, kTextLeft, -1, 140);
        line_.erase(0, 1);
        continue;
      }
    }
    // Blanks that open a run after something printed on the line: the font would drop them at
    // the start of its layout.
    while (penX_ > area_.left && !line_.empty() && line_[0] == ' ') {
      // Measured in an unbounded rect so the blank's width is taken alone.
      penX_ += with->MeasureText(" ", TextRect{0, 0, 1 << 20, line}, kTextLeft);
      line_.erase(0, 1);
    }
    if (line_.empty()) break;
    // One line at a time, from the pen to the area's right edge.
    const TextRect rest{penX_, penY_, area_.right, area_.bottom};
    // The font's first wrapped line tells how many characters fit between the pen and the right
    // edge.
    with->MeasureText(line_.c_str(), rest, kTextLeft | kTextWordWrap);
    const int count = with->LineLength(0);
    // Nothing fits at all: the text is dropped rather than looping forever.
    if (count <= 0) {
      line_.clear();
      break;
    }
    std::string run = line_.substr(0, static_cast<size_t>(count));
    const TextRect unbounded{0, 0, 1 << 20, line};
    if (penX_ > area_.left && with->MeasureText(run.c_str(), unbounded, kTextLeft) > area_.right - penX_) {
      NewLine();  // the word does not fit after what the line holds: it starts the next line
      continue;
    }
    line_.erase(0, static_cast<size_t>(count));
    // A run ends its line when it held a line feed or the wrap cut it; the buffer's last run does
    // not, so the next chunk carries on beside it. With "Fire burns" left and all of it fitting,
    // the pen stops after "burns".
    const bool endsLine = run.back() == '\n' || !line_.empty();
    if (run.back() == '\n') run.pop_back();
    const int end = run.empty() ? penX_ : Print(with, run, penX_, penY_, kTextLeft);
    if (endsLine) {
      penX_ = area_.left;
      penY_ += line;
    } else {
      penX_ = end;
    }
  }
}

// Draws the pending picture below the current line from a folder named for the screen size, else
// from GENERIC: at 800x600, "wolf.bmp" is looked for as Interface\Grimoire\800x600\wolf.bmp. Names
// not ending in BMP or PCX, names holding a path and images that fail to load are dropped.
void CGrimoirePage::DrawPicture() {
  const std::string name = picture_;
  picture_.clear();
  if (!(EndsWithNoCase(name, "BMP") || EndsWithNoCase(name, "PCX")) || !IsPlainFileName(name)) return;
  char path[600];
  std::snprintf(path, sizeof path, "%s%ix%i\\%s", kGrimoireFolder, screenWidth, screenHeight, name.c_str());
  if (!platform::FileExists(path)) std::snprintf(path, sizeof path, "%sGENERIC\\%s", kGrimoireFolder, name.c_str());
  CSurface picture;
  CDibBitmap bitmap;
  CPcxImage pcx;
  const bool isBmp = EndsWithNoCase(name, "BMP");
  int width = 0, height = 0;
  if (isBmp ? bitmap.Load(path) : pcx.Load(path)) {
    width = isBmp ? bitmap.Width() : pcx.width;
    height = isBmp ? bitmap.Height() : pcx.height;
  }
  if (width <= 0 || height <= 0) return;
  SurfaceDesc desc;
  desc.flags = kDescCaps | kDescWidth | kDescHeight;
  desc.caps = kCapsOffscreenPlain | kCapsSystemMemory;
  desc.width = width;
  desc.height = height;
  if (!picture.Create(&desc)) return;
  if (isBmp)
    picture.DrawDib(bitmap);
  else
    pcx.Draw(&picture);
  // Pure blue pixels are left out when blitted.
  picture.SetColourKey(0, 0, 255);
  NewLine();
  // At an area's top a picture is drawn even when it does not fit; lower down, one that does not
  // fit moves to the next area.
  const bool fresh = penY_ == area_.top;
  if (!fresh && (width > area_.right - area_.left || height > area_.bottom - penY_)) {
    if (!NextArea()) {
      picture_ = name;  // on the next page
      return;
    }
  }
  if (target_) {
    // Cut to the area: a picture larger than any window shows what fits.
    platform::Rect part{0, 0, std::min(width, area_.right - area_.left), std::min(height, area_.bottom - penY_)};
    if (part.right > 0 && part.bottom > 0) picture.BlitRectToKeyed(target_, &part, area_.left, penY_);
  }
  // The record keeps the full size, and the pen moves by the full height, even when the blit was
  // cut.
  picturesDrawn.push_back({area_.left, penY_, area_.left + width, penY_ + height});
  penY_ += height;
  penX_ = area_.left;
}

// Places the pending bar at its offset from the area's left and the pen, at least a line high.
// When it does not fit and the pen is below the area's top it moves to the next area; at an area's
// top it is drawn even if it overflows. The label is right-aligned to end kLabelGap pixels left of
// the bar.
void CGrimoirePage::DrawStatBlock() {
  NewLine();
  const int line = LineHeight();
  auto place = [&] {
    CGradientBar& bar = stat_->bar;
    bar.x0 = area_.left + stat_->x;
    bar.y0 = penY_ + stat_->y;
    bar.x1 = bar.x0 + stat_->width;
    bar.y1 = bar.y0 + std::max(stat_->height, line);
    return bar.x1 <= area_.right && bar.y1 <= area_.bottom;
  };
  if (!place() && penY_ != area_.top) {
    if (!NextArea()) return;  // stays pending for the next page
    place();
  }
  const CGradientBar bar = stat_->bar;
  if (!stat_->label.empty()) Print(BodyFont(), stat_->label, area_.left, bar.y0, kTextRight, bar.x0 - kLabelGap);
  if (target_) bar.Draw(target_);
  barsDrawn.push_back(bar);
  // The pen goes kBarSpacing below the bar.
  penY_ = bar.y1 + kBarSpacing;
  penX_ = area_.left;
  stat_.reset();
}

void CGrimoirePage::DrawEntry() {
  const CGrimoireSection* section = database ? database->FindSection(entryChapter_, entrySection_) : nullptr;
  if (!section || !VisibleGrimoireText(section, GrimoireKnowledgeLevel(entryChapter_, entrySection_))) {
    entry_ = false;
    return;
  }
  NewLine();
  if (area_.bottom - penY_ < kEntryMinRoom && !NextArea()) return;  // on the next page
  entry_ = false;
  const int top = penY_, left = area_.left;
  const bool hasIcon = section->icon >= 0 && iconSprite && iconSprite->IsLoaded();
  if (hasIcon) {
    // An icon index past the sprite's frames shows frame 0.
    const int frame = section->icon < iconSprite->FrameCount() ? section->icon : 0;
    if (icons) icons->AddPageIcon(left, top, entryChapter_ * 100 + entrySection_, frame, target_);
    if (target_) {
      SurfacePrinting printing(target_, area_);
      if (printing) PrintControlFrame(iconSprite, frame, left, top);
    }
  } else {
    // Vertically centred in the kEntryHeight row, as is the name.
    Print(BodyFont(), "X", left + 12, top + (kEntryHeight - LineHeight()) / 2, kTextLeft);
  }
  if (section->name)
    Print(BodyFont(), *section->name, left + kEntryNameOffset, top + (kEntryHeight - LineHeight()) / 2,
          kTextLeft | kTextWordWrap);
  penY_ = top + kEntryHeight;
  penX_ = area_.left;
}

// Copies printable characters into line_ until it reaches kLineBufferSize, the text ends or a code
// needs drawing. True when it stopped with text left; false at the end, where position_ becomes
// null. Line feeds in the text are dropped, so lines break only by ~NL or wrapping, and ~[
// comments nest by bracket depth.
bool CGrimoirePage::ReadChunk() {
  while (position_) {
    if (line_.size() >= static_cast<size_t>(kLineBufferSize)) return true;  // a full buffer is printed first
    const char c = *position_;
    if (c == '\0') {
      position_ = nullptr;
      return false;
    }
    ++position_;
    if (c == '\n' || c == '\r') continue;
    if (commentDepth_ > 0) {
      if (c == '[') ++commentDepth_;
      if (c == ']') --commentDepth_;
      continue;
    }
    if (pendingCode_) {
      pendingCode_ = false;
      const char letter = Upper(c);
      ReadCode(letter);
      // These codes end the chunk so that what came before is drawn before the item they set;
      // other codes read on.
      if (letter == 'D' || letter == 'G' || letter == 'I' || letter == 'N' || letter == 'C' || letter == 'L' ||
          letter == 'S' || letter == ']')
        return true;
      continue;
    }
    if (c == '~') {
      pendingCode_ = true;
      continue;
    }
    if (IsPrintable(c)) line_.push_back(c);
  }
  return false;
}

// Acts on the letter after a tilde, with position_ already past it; letters without a case are
// ignored.
void CGrimoirePage::ReadCode(char letter) {
  switch (letter) {
    case 'D':
      return ReadStatBlock();
    case 'G':
      return ReadPictureName();
    case 'I':
      return ReadEntry();
    case 'N': {
      // ~NB ends the area, ~NL breaks the line and ~NP ends the page; any other letter is consumed
      // and ignored. At the text's end nothing is consumed, so ReadChunk still sees the
      // terminator.
      const char kind = Upper(*position_);
      if (kind == '\0') return;
      ++position_;
      if (kind == 'B') areaBreak_ = true;
      if (kind == 'L') line_.push_back('\n');
      if (kind == 'P') pageBreak_ = true;
      return;
    }
    case '[':
      commentDepth_ = 1;
      return;
    default:
      return;
  }
}

// Blanks, then a quoted name cut to kPictureNameLimit; without the quotes nothing is set.
void CGrimoirePage::ReadPictureName() {
  std::string name;
  BlockReader reader(position_);
  reader.Spaces();
  if (reader.Quoted(name, kPictureNameLimit)) picture_ = name;
}

// Takes only the exact form d,dd, as in "~I3,07" for chapter 3 section 7; otherwise nothing is
// consumed and those characters print as text. Short-circuiting stops at the terminator before
// reading past it.
void CGrimoirePage::ReadEntry() {
  const char* p = position_;
  if (!IsDigit(p[0]) || p[1] != ',' || !IsDigit(p[2]) || !IsDigit(p[3])) return;
  entry_ = true;
  entryChapter_ = p[0] - '0';
  entrySection_ = (p[2] - '0') * 10 + (p[3] - '0');
  position_ += 4;
}

// Parses ~D "label" x[Xy] w?h r?g?b r?g?b KEYWORD n[?m], where ? is any one character, as in ~D
// "Health" 10X4 120,12 0,128,0 255,0,0 HEALTH 5. Any part that fails drops the block, with the
// characters read so far consumed.
void CGrimoirePage::ReadStatBlock() {
  auto block = std::make_unique<CGrimoireStatBlock>();
  BlockReader in(position_);
  int start[3] = {}, end[3] = {}, n = 0, m = 0;
  in.Spaces();
  if (!in.Quoted(block->label, kPictureNameLimit)) return;
  in.Spaces();
  if (!in.Number(block->x)) return;
  if (in.Is('X')) {
    in.Skip();
    if (!in.Number(block->y)) return;
  }
  in.Spaces();
  if (!in.Number(block->width) || !in.Separator() || !in.Number(block->height)) return;
  in.Spaces();
  if (!in.Colour(start)) return;
  in.Spaces();
  if (!in.Colour(end)) return;
  in.Spaces();
  const std::string keyword = in.Word();
  in.Spaces();
  if (!in.Number(n)) return;
  if ((keyword == "HTH" || keyword == "LRC") && !(in.Separator() && in.Number(m))) return;
  if (!FillGrimoireStatBar(keyword, n, m, block->bar)) return;
  // Below 800 pixels wide, placement and size shrink to 80%: a width of 120 becomes 96.
  if (screenWidth < 800) {
    for (int* v : {&block->x, &block->y, &block->width, &block->height}) *v = *v * 8 / 10;
  }
  // Sizes are kept within 0..4096 and offsets within -4096..4096.
  block->width = std::clamp(block->width, 0, 4096);
  block->height = std::clamp(block->height, 0, 4096);
  block->x = std::clamp(block->x, -4096, 4096);
  block->y = std::clamp(block->y, -4096, 4096);
  CGradientBar& bar = block->bar;
  bar.startRed = start[0], bar.startGreen = start[1], bar.startBlue = start[2];
  bar.endRed = end[0], bar.endGreen = end[1], bar.endBlue = end[2];
  stat_ = std::move(block);
}
