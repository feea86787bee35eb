/*
 * Builds speech boxes from numbered layouts read once from cfg\\speechbox.cfg into
 * g_speechBoxLayouts, which stay until FreeSpeechBoxConfig. Show picks a layout, either the
 * request's fixed number or the one that best places the box's hot spot on the speaker, scales it
 * for the low-resolution screen, and creates the box and portrait surfaces. Compose then loads
 * their pictures and prints the heading and body into the box. The box registers itself as the
 * surface's restorer, and Free releases it. Missing pictures and bad layouts are each reported
 * once per loaded set.
 */
#include "ui/SpeechBox.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "core/ErrorBox.h"
#include "core/Options.h"
#include "core/Preferences.h"
#include "graphics/Display.h"
#include "graphics/Font.h"
#include "graphics/PrintTarget.h"
#include "platform/MessageBox.h"
#include "platform/Process.h"
#include "platform/Profile.h"
#include "platform/Text.h"
#include "ui/SharedArt.h"

std::vector<CSpeechBoxLayout> g_speechBoxLayouts;
bool g_speechBoxLayoutsLoaded = false;

namespace {

constexpr int kMaxLayouts = 500;
// Positions and sizes of a layout are kept within this of 0: far beyond any screen, and far
// enough from the ends of the integer range that placing a box can never overflow.
constexpr int kLayoutCoordinateLimit = 1 << 16;

// Fills count fields from a key, each kept within -limit..limit; a missing key leaves them
// as they are.
void ReadNumbers(const std::string& path, const std::string& section, const char* key, int32_t* fields, int count,
                 int limit = kLayoutCoordinateLimit) {
  // A value with fewer numbers than fields sets the rest to 0: "10,20" read into four fields gives
  // 10, 20, 0, 0.
  const std::string value = platform::ReadProfileString(section, key, "", path);
  if (value.empty()) return;
  const std::vector<int> numbers = platform::NumberList(value);
  for (int i = 0; i < count; ++i)
    fields[i] = i < static_cast<int>(numbers.size()) ? std::clamp(numbers[static_cast<size_t>(i)], -limit, limit) : 0;
}

// A -1 in either coordinate, the loader's default, means no hot spot, and ChooseLayout then never
// picks that layout.
bool HasHotSpot(const CSpeechBoxLayout& layout) { return layout.hotSpotX != -1 && layout.hotSpotY != -1; }

// What was reported about the box set now loaded; forgotten with the set.
std::set<std::string> g_reportedMissing;

// Reports a missing picture once per file; the box goes on without it.
void ReportMissingOnce(const std::string& path) {
  // insert gives false for a path already in the set, so each path or message is shown only once
  // until FreeSpeechBoxConfig.
  if (!g_reportedMissing.insert(path).second) return;
  platform::ShowMessageBox("Unable to load file: " + path, "FILE LOAD ERROR", WarningBoxFlags());
}

// Maps 800x600 coordinates to 640x480, truncating: 100 gives 80, and 799 gives 639.
int Scaled(int v) { return static_cast<int>(v * 0.8); }

// The print target and clip rectangle, put back as they were when the scope ends.
struct SavedPrintTarget {
  // Saved at construction, so the destructor puts the target back on every return from Compose,
  // including the early one when Lock fails.
  SavedPrintTarget()
      : target(g_spriteTarget),
        pitch(g_spritePitch),
        rows(g_spriteRows),
        top(g_clipTop),
        left(g_clipLeft),
        right(g_clipRight),
        bottom(g_clipBottom) {}
  ~SavedPrintTarget() {
    SetSpriteTarget(target, pitch, rows);
    SetSpriteClipRect(top, left, right, bottom);
  }
  uint16_t* target;
  int pitch, rows, top, left, right, bottom;
};

}  // namespace

void LoadSpeechBoxConfig() {
  if (g_speechBoxLayoutsLoaded) return;
  char path[512];
  MakeCurrentDirPath("cfg\\speechbox.cfg", path, sizeof path);
  g_speechBoxLayouts.clear();
  int count = platform::ReadProfileInt("HEADER", "NumberBoxes", 0, path);
  // A count below 1 gives no layouts; 500 or more gives 500.
  count = count < 1 ? 0 : count >= kMaxLayouts ? kMaxLayouts : count;
  for (int n = 1; n <= count; ++n) {
    const std::string section = "SPEECHBOX_" + std::to_string(n);
    // Every section is kept, even one with no keys, so box n always sits at index n-1.
    CSpeechBoxLayout layout;
    int32_t hotSpot[2] = {-1, -1};
    int32_t limit = 0x7FFFFFFF;
    ReadNumbers(path, section, "Heading", layout.heading, 4);
    ReadNumbers(path, section, "Body", layout.body, 4);
    int32_t pair[2] = {};
    ReadNumbers(path, section, "PicturePos", pair, 2);
    layout.pictureX = pair[0], layout.pictureY = pair[1];
    // pair is cleared between reads, so a missing key gives 0 rather than the previous key's
    // numbers.
    pair[0] = pair[1] = 0;
    ReadNumbers(path, section, "BoxPos", pair, 2);
    layout.boxX = pair[0], layout.boxY = pair[1];
    pair[0] = pair[1] = 0;
    ReadNumbers(path, section, "Size640", pair, 2);
    layout.width640 = pair[0], layout.height640 = pair[1];
    pair[0] = pair[1] = 0;
    ReadNumbers(path, section, "Size800", pair, 2);
    layout.width800 = pair[0], layout.height800 = pair[1];
    ReadNumbers(path, section, "HotSpot", hotSpot, 2);
    // StrLen keeps the full int range; without the key a layout takes text of any length.
    ReadNumbers(path, section, "StrLen", &limit, 1, 0x7FFFFFFF);
    layout.hotSpotX = hotSpot[0];
    layout.hotSpotY = hotSpot[1];
    layout.textLimit = limit;
    g_speechBoxLayouts.push_back(layout);
  }
  g_speechBoxLayoutsLoaded = true;
}

void FreeSpeechBoxConfig() {
  g_speechBoxLayouts.clear();
  // Forgetting the reports lets a newly loaded set report its missing files again.
  g_reportedMissing.clear();
  g_speechBoxLayoutsLoaded = false;
}

const CSpeechBoxLayout* SpeechBoxLayout(int boxNumber) {
  // Box numbers start at 1; 0, negatives and numbers past the loaded count give nullptr.
  if (boxNumber < 1 || boxNumber > static_cast<int>(g_speechBoxLayouts.size())) return nullptr;
  return &g_speechBoxLayouts[static_cast<size_t>(boxNumber - 1)];
}

std::string SpeechBoxArtPath(int layoutNumber, int width, int height) {
  char path[128];
  // For an 800x600 screen, a 300x150 box and layout 3 this gives
  // "Speechbox\\800x600\\Speech300x150-3.jpg".
  std::snprintf(path, sizeof path, "Speechbox\\%ix%i\\Speech%ix%i-%i.jpg", ScreenWidth(), ScreenHeight(), width, height,
                layoutNumber);
  return path;
}

std::string PortraitPath(const std::string& name) {
  // High resolution gives "portraits\\80x100\\<name> 80x100.JPG"; otherwise the size is 64x80.
  const int w = HighRes() ? 80 : 64, h = HighRes() ? 100 : 80;
  char size[32];
  std::snprintf(size, sizeof size, "%ix%i", w, h);
  return std::string("portraits\\") + size + "\\" + name + " " + size + ".JPG";
}

void BlitSpeechSurface(CSurface& source, CSurface* target, int x, int y) {
  if (!target || !source.IsCreated()) return;
  if (g_prefs.transparentBlits)
    source.BlitToKeyed(target, x, y);
  else
    source.BlitTo(target, x, y);
}

int CSpeechBox::ChooseLayout(int left, int top, int right, int bottom, int x, int y, int textLength) {
  // Works in 800x600 coordinates with the 800 sizes. Each box is placed so its hot spot lies on
  // (x, y) and must fall strictly inside the bounds. Its score is the distance of the box's centre
  // from the point halfway across and a quarter down, which is (400, 150) for 800x600.
  int best = -1;
  int32_t limit = 0x7FFFFFFF;
  int bestScore = 0;
  const int centreX = (left + right) / 2, focusY = top + (bottom - top) / 4;
  for (size_t i = 0; i < g_speechBoxLayouts.size(); ++i) {
    const CSpeechBoxLayout& layout = g_speechBoxLayouts[i];
    // limit holds the best layout's text limit, so once one is chosen, layouts that allow longer
    // text are passed over; the others replace it only with a lower score, so the first one wins a
    // tie.
    if (layout.textLimit < textLength || layout.textLimit > limit || !HasHotSpot(layout)) continue;
    // A box without a size would "fit" anywhere, and cannot be drawn.
    if (layout.width800 <= 0 || layout.height800 <= 0) continue;
    const int boxLeft = x - layout.hotSpotX, boxTop = y - layout.hotSpotY;
    const int boxRight = boxLeft + layout.width800, boxBottom = boxTop + layout.height800;
    if (boxLeft <= left || boxTop <= top || boxRight >= right || boxBottom >= bottom) continue;
    const int score = std::abs((boxLeft + boxRight) / 2 - centreX) + std::abs((boxTop + boxBottom) / 2 - focusY);
    if (best < 0 || score < bestScore) {
      best = static_cast<int>(i);
      bestScore = score;
      limit = layout.textLimit;
    }
  }
  // Returns an index counted from 0, or -1 when no layout fits.
  return best;
}

bool CSpeechBox::Show(const SpeechRequest& request, int speakerX, int speakerY) {
  Free();
  request_ = request;
  if (!HighRes()) {
    // Low-resolution speaker positions are brought to 800x600: (320, 240) becomes (400, 300).
    speakerX = speakerX * 100 / 80;
    speakerY = speakerY * 100 / 80;
  }
  int number = request.boxNumber;
  if (!request.fixedBox) {
    const int chosen = ChooseLayout(0, 0, 800, 600, speakerX, speakerY, static_cast<int>(request.text.size()));
    if (chosen >= 0) {
      // Turns the index into a box number. When nothing fits, the request's own box number is
      // used, with the speaker moved to the screen's centre.
      number = chosen + 1;
    } else {
      speakerX = 400;
      speakerY = 300;
    }
  }
  const CSpeechBoxLayout* chosenLayout = SpeechBoxLayout(number);
  if (!chosenLayout) return false;  // a box number beyond the file's count
  // A copy, so scaling for low resolution leaves the loaded layout unchanged.
  CSpeechBoxLayout layout = *chosenLayout;
  int boxX = layout.boxX, boxY = layout.boxY;
  // Fixed and centred boxes keep the file's BoxPos; the others put their hot spot on the speaker.
  if (!request.fixedBox && !request.centred && HasHotSpot(layout)) {
    boxX = speakerX - layout.hotSpotX;
    boxY = speakerY - layout.hotSpotY;
  }
  int width = layout.width800, height = layout.height800;
  if (!HighRes()) {
    for (int32_t* v : {&layout.heading[0], &layout.heading[1], &layout.heading[2], &layout.heading[3], &layout.body[0],
                       &layout.body[1], &layout.body[2], &layout.body[3], &layout.pictureX, &layout.pictureY})
      *v = Scaled(*v);
    boxX = Scaled(boxX);
    boxY = Scaled(boxY);
    width = layout.width640;
    height = layout.height640;
  }
  if (width <= 0 || height <= 0 || width > ScreenWidth() || height > ScreenHeight()) {
    // A layout without a size, or larger than the screen, cannot be drawn: reported, and no
    // box is built.
    ReportMissingOnce("cfg\\speechbox.cfg: SPEECHBOX_" + std::to_string(number) + " has no size that fits the screen");
    return false;
  }
  layout_ = layout;
  layoutNumber_ = number;

  SurfaceDesc desc;
  desc.flags = kDescCaps | kDescWidth | kDescHeight;
  desc.caps = kCapsOffscreenPlain | kCapsSystemMemory;
  desc.width = width;
  desc.height = height;
  // If the surface cannot be created, the process ends with exit code 1.
  if (!boxSurface.Create(&desc)) {
    ShowGeneralError("Failed to create surface");
    platform::ExitProcess(1);
  }
  boxSurface.x = boxX;
  boxSurface.y = boxY;
  artPath_ = SpeechBoxArtPath(number, width, height);
  // Only the paths are kept here; Compose loads the pictures from them, so calling it again
  // rebuilds the whole box.
  hasArt_ = true;
  hasPortrait_ = false;
  if (!request.portrait.empty()) {
    SurfaceDesc portrait = desc;
    portrait.width = HighRes() ? 80 : 64;
    portrait.height = HighRes() ? 100 : 80;
    if (!portraitSurface.Create(&portrait)) {
      ShowGeneralError("Failed to create surface");
      platform::ExitProcess(1);
    }
    portraitPath_ = PortraitPath(request.portrait);
    hasPortrait_ = true;
  }
  Compose();
  boxSurface.restorer = this;
  return true;
}

bool CSpeechBox::LoadArt(CSurface& surface, const std::string& path) {
  // The fill stays if the picture fails to load, and the colour key is set either way.
  surface.Fill(31);
  surface.SetColourKey(0, 0, 255);
  if (surface.LoadJpeg(path.c_str())) {
    surface.SnapToColourKey(0, 0, 255, 20);
    return true;
  }
  ReportMissingOnce(path);
  return false;
}

void CSpeechBox::Compose() {
  if (hasArt_ && !LoadArt(boxSurface, artPath_)) {
    // Without its art the box is a plain dark panel, so that the words stay readable.
    boxSurface.FillGradientV(0, 0, boxSurface.width, boxSurface.height, 60, 50, 40, 30, 24, 18);
    platform::Rect frame{0, 0, boxSurface.width, boxSurface.height};
    boxSurface.DrawBevel(frame, 60, 1, 0);
  }
  // A portrait that fails to load is reported and left out, and the box is still drawn.
  if (hasPortrait_ && LoadArt(portraitSurface, portraitPath_))
    BlitSpeechSurface(portraitSurface, &boxSurface, layout_.pictureX, layout_.pictureY);

  SavedPrintTarget saved;
  uint16_t* pixels = boxSurface.Lock();
  if (!pixels) return;
  // The pitch is in bytes; halved, it counts the 16-bit pixels that the print target works in.
  SetSpriteTarget(pixels, boxSurface.pitch / 2, boxSurface.height);
  const TextRect heading{layout_.heading[0], layout_.heading[1], layout_.heading[2], layout_.heading[3]};
  // Each text area gets its own clip rectangle, so long text is cut at that area's edges instead
  // of spilling over the art.
  SetSpriteClipRect(heading.top, heading.left, heading.right, heading.bottom);
  // An unloaded font leaves that area blank.
  if (g_headingFont.IsLoaded())
    g_headingFont.PrintText(request_.heading.c_str(), heading, 90, 40, 10, kTextCentre | kTextCentreVertically);
  const TextRect body{layout_.body[0], layout_.body[1], layout_.body[2], layout_.body[3]};
  SetSpriteClipRect(body.top, body.left, body.right, body.bottom);
  if (g_bodyFont.IsLoaded()) g_bodyFont.PrintText(request_.text.c_str(), body, 36, 28, 20, kTextWordWrap);
  boxSurface.Unlock(pixels);
}

void CSpeechBox::RestoreSurface(int) { Compose(); }

void CSpeechBox::Draw(CSurface* target) { BlitSpeechSurface(boxSurface, target, boxSurface.x, boxSurface.y); }

void CSpeechBox::Free() {
  // Cleared before the release, so the released surface keeps no pointer back to this box.
  boxSurface.restorer = nullptr;
  boxSurface.Release();
  portraitSurface.Release();
  layoutNumber_ = 0;
}
