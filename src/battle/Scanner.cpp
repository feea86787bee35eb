/*
 * Draws the battle's scanner, a diamond-shaped minimap near the top right of the screen, and turns
 * clicks on it into camera moves or walk orders. Load sizes the tables from the map, colours each
 * cell from its terrain and water (FillCells), picks a background and gathers places of power and
 * markers. Each Draw then takes the turn and camera cell from the map view, notes the creatures
 * that may be shown, and paints terrain, outline, camera brackets, dots, places and markers into
 * the locked back buffer, then the edge sprite. Project and CellAtPixel map cells to pixels and
 * back through the same wrap and turn. The terrain picture is cached and laid out again only when
 * the turn or origin changes.
 */
#include "battle/Scanner.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "battle/PanelBattle.h"
#include "battle/PanelSounds.h"
#include "core/Preferences.h"
#include "creatures/Armies.h"
#include "creatures/CreatureArray.h"
#include "creatures/CreatureType.h"
#include "graphics/Display.h"
#include "graphics/Pictures.h"
#include "graphics/PixelFormat.h"
#include "magic/EffectManager.h"
#include "map/Map.h"
#include "map/MapCommands.h"
#include "map/MapHooks.h"
#include "map/MapView.h"
#include "map/MoveQuery.h"
#include "ui/ControlArt.h"

CScanner g_scanner;

namespace {

// Gap in pixels between the scanner's right end and the screen's right side, used by SetOrigin and
// by window_.
constexpr int kMargin = 8;
// Screen row of the diamond's top vertex.
constexpr int kTop = 6;
// DrawEdge clips to the lesser of this and the back buffer's height.
constexpr int kEdgeRows = 300;  // the edge sprite is cut to the top of the screen
// A remembered light value at or below this makes Unseen treat the cell as never seen.
constexpr int kUnseenLight = -127;
// Only active effects of these two kinds become markers in CollectMarkers.
constexpr int kMarkerKindA = 62, kMarkerKindB = 65;

// The army colours 0-7 and the local player's selection (8).
constexpr int kColourTable[9][3] = {{132, 255, 0},   {255, 39, 39},  {71, 189, 254},  {166, 166, 166}, {255, 161, 161},
                                    {214, 146, 255}, {246, 229, 40}, {240, 124, 187}, {255, 255, 255}};

// The terrain colours by layout: water, dark green, brown, orange-brown, grey.
constexpr uint16_t kTerrain555[5] = {2228, 7559, 10500, 18754, 8456};
// Same order as kTerrain555; BuildColours copies one of the two tables by the display's pixel
// format.
constexpr uint16_t kTerrain565[5] = {4436, 15111, 21028, 37506, 16904};
// Indexes into terrainColours_, in the order of the terrain tables.
enum TerrainColour { kWater, kDarkGreen, kBrown, kOrangeBrown, kGrey };

// The four corners' directions of the camera brackets.
constexpr int kBracketDirections[4][2] = {{1, 1}, {1, -1}, {-1, -1}, {-1, 1}};

// Maps a terrain's scannerClass to a TerrainColour index. -1 means no colour of its own, and
// FillCells then keeps whatever a lower level already gave the cell. Class 2 is checked further in
// FillCells.
int TerrainColourOfClass(int cls) {
  switch (cls) {
    case 8:
      return kDarkGreen;
    case 4:
      return kBrown;
    case 2:
    case 6:
      return kOrangeBrown;
    case 3:
      return kGrey;
    default:
      return -1;
  }
}

}  // namespace

// The locked back buffer: every write is clipped to it.
struct CScanner::Canvas {
  uint16_t* pixels = nullptr;
  int pitch = 0;  // in pixels
  int width = 0, height = 0;
  // Writes outside width x height are dropped, so the drawing steps need no clipping of their own;
  // pitch may exceed width.
  void Put(int x, int y, uint16_t colour) {
    if (x >= 0 && y >= 0 && x < width && y < height) pixels[y * pitch + x] = colour;
  }
};

// 16 is the cursor OnMouse picks when nothing is selected.
CScanner::CScanner() { cursorKind = 16; }
CScanner::~CScanner() = default;

// Clamps each channel to 0-255 and keeps its top bits: five each in 5-5-5, six for green in 5-6-5.
// Example: (255, 39, 39) in 5-6-5 gives 31<<11 | 9<<5 | 4 = 63780.
uint16_t CScanner::PackScannerColour(int r, int g, int b, bool is555) {
  r = std::clamp(r, 0, 255);
  g = std::clamp(g, 0, 255);
  b = std::clamp(b, 0, 255);
  if (is555) return static_cast<uint16_t>(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
  return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

// Must run before FillCells, which reads terrainColours_. Index 8 of colours_ is the selection
// colour that DrawDots uses.
void CScanner::BuildColours() {
  const bool is555 = g_is555 != 0;
  for (int i = 0; i < 9; ++i)
    colours_[i] = PackScannerColour(kColourTable[i][0], kColourTable[i][1], kColourTable[i][2], is555);
  std::copy(std::begin(is555 ? kTerrain555 : kTerrain565), std::end(is555 ? kTerrain555 : kTerrain565),
            terrainColours_);
}

// The origin is the diamond's top vertex. After an odd turn the map's height lies along the
// right-hand half, so that extent is subtracted. Example: a 100-wide map on a 640-pixel screen,
// unturned, gives originX = 640 - 100 - 8 = 532.
void CScanner::SetOrigin(int screenWidth) {
  originX_ = screenWidth - ((rotation_ & 1) ? height_ : width_) - kMargin;
  originY_ = kTop;
}

void CScanner::Load() {
  // Drops any earlier registration before the window is registered again below.
  Unregister(index);
  markerRadius_ = 1;
  width_ = g_map.width;
  height_ = g_map.height;
  dotCount_ = 0;
  blinkPhase_ = blinkToggle_ = blinkFrame_ = 0;
  places_.clear();
  markers_.clear();
  cells_.clear();
  notes_.clear();
  // A map outside the tables leaves the scanner hidden rather than writing past them.
  if (width_ <= 0 || height_ <= 0 || width_ > kScannerMaxMapSize || height_ > kScannerMaxMapSize || !g_map.cells) {
    width_ = height_ = 0;
    flag = 0;
    return;
  }
  // One note per cell. kScannerNoNote means that no creature has been noted there this frame.
  notes_.assign(static_cast<size_t>(width_ * height_), kScannerNoNote);
  rotation_ = g_mapView.rotation & 3;
  const int screenWidth = ScreenWidth();
  SetOrigin(screenWidth);
  BuildColours();
  // The window is w + h wide and (w + h) / 2 tall. Example: a 100x100 map on a 640-wide screen
  // gives left 432, right 632, top 6, bottom 106.
  window_ = {screenWidth - kMargin - width_ - height_, kTop, screenWidth - kMargin, kTop + (width_ + height_) / 2};
  Register(window_, 1);
  FillCells();
  ChooseBackground();
  const int regions = g_map.CountRegionsOfPower();
  for (int n = 0; n < regions; ++n) {
    PlaceOfPower place;
    g_map.GetRegionOfPowerPosition(n, place.x, place.y, place.level);
    places_.push_back(place);
  }
  CollectMarkers();
  // Made once and kept across Loads. When the surface needs restoring it runs ChooseBackground,
  // which rebuilds the background and drops the cached terrain.
  if (!restore_) restore_ = std::make_unique<CPanelRestoreCallback>([this] { ChooseBackground(); });
  background_.restorer = restore_.get();
  // Draw and OnMouse do nothing while flag is 0.
  flag = 1;
}

// The highest level whose class has a colour sets the cell's colour. A flooded column starts as
// water and ignores every level at or below the water. The visibility kept is the light index of
// the highest level with terrain. Clearing terrainKept_ makes the next Draw lay out and paint
// again.
void CScanner::FillCells() {
  terrainKept_ = false;
  cells_.assign(static_cast<size_t>(width_ * height_), Cell{});
  const int levels = g_map.levels;
  const int water = g_map.waterLevel;
  const std::vector<int8_t>& memory = g_map.light[CMap::kLightMemory];
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) {
      Cell& cell = cells_[static_cast<size_t>(y * width_ + x)];
      bool flooded = false;
      if (water >= 0 && water < levels) {
        const CMapCell& c = g_map.CellAt(x, y, water);
        // Flooded means the water level's cell is empty and not sealed.
        flooded = c.terrain == 0 && !(c.state & state_bits::kSealed);
        if (flooded) cell.colour = terrainColours_[kWater];
      }
      // A column with no terrain at all takes its light from level 0.
      int top = 0;
      for (int level = 0; level < levels; ++level) {
        const CMapCell& c = g_map.CellAt(x, y, level);
        if (c.terrain != 0) top = level;
        // The ground under the water does not show through it.
        if (flooded && level <= water) continue;
        const int cls = TerrainOf(c).scannerClass;
        int colour = TerrainColourOfClass(cls);
        // A class-2 cell is coloured orange-brown only over a class 1, 4 or 5 cell, or one with
        // state bit 1. At level 0 it is never coloured.
        if (cls == 2) {
          // A slope counts only over the right kind of ground.
          bool supported = false;
          if (level > 0) {
            const CMapCell& below = g_map.CellAt(x, y, level - 1);
            const int belowClass = TerrainOf(below).scannerClass;
            supported = belowClass == 1 || belowClass == 4 || belowClass == 5 || (below.state & 1);
          }
          if (!supported) colour = -1;
        }
        if (colour >= 0) cell.colour = terrainColours_[colour];
      }
      const int light = g_map.LightIndex(x, y, top);
      // A light index outside the memory table is not stored.
      if (light >= 0 && static_cast<size_t>(light) < memory.size()) cell.visibility = light;
    }
}

// Only 80x80 and 100x100 maps have a prepared bitmap and an edge sprite. Other sizes tile the
// background bitmap instead and get the gold outline in Draw, since prepared_ stays false.
void CScanner::ChooseBackground() {
  terrainKept_ = false;
  background_.Release();
  edge_.Free();
  prepared_ = false;
  // A width of 0 means Load found the map unusable.
  if (width_ <= 0) return;
  const char* prepared = nullptr;
  const char* edge = nullptr;
  if (width_ == 80 && height_ == 80) {
    prepared = "bitmaps\\scan4by4Middle.bmp";
    edge = "bitmaps\\scanSmallEdge.spr";
  } else if (width_ == 100 && height_ == 100) {
    prepared = "bitmaps\\scan5by5Middle.bmp";
    edge = "bitmaps\\scanLargeEdge.spr";
  }
  // Twice the width by the height: for a square map this is exactly the window's w + h by (w + h)
  // / 2.
  if (!CreatePanelSurface(background_, 2 * width_, height_, 0, 0)) return;
  background_.Fill(0);
  if (prepared) {
    prepared_ = true;
    background_.LoadBitmap(prepared);
    edge_.Load(edge, 2);
    return;
  }
  CDibBitmap tile;
  // When the tile cannot be read or is empty, the background stays filled with 0.
  if (!tile.Load("bitmaps\\Scanner BackGround.bmp") || tile.Width() <= 0 || tile.Height() <= 0) return;
  for (int y = 0; y < height_; y += tile.Height())
    for (int x = 0; x < 2 * width_; x += tile.Width()) background_.DrawDibAt(tile, x, y);
}

void CScanner::CollectMarkers() {
  markers_.clear();
  for (int i = 0; i < g_effectManager.Count(); ++i) {
    const CEffect* effect = g_effectManager.At(i);
    if (!effect || !effect->active || (effect->kind != kMarkerKindA && effect->kind != kMarkerKindB)) continue;
    // Effect cells are wrapped into the map, so a marker always has in-range coordinates.
    AddMarker(Wrap(effect->cellX, width_), Wrap(effect->cellY, height_));
  }
}

void CScanner::Release() {
  terrainKept_ = false;
  // The surface's pointer is cleared before the callback it points to is destroyed.
  background_.restorer = nullptr;
  restore_.reset();
  background_.Release();
  edge_.Free();
  Unregister(index);
}

void CScanner::Hide() {
  // Stops Draw and OnMouse. Deactivate is called only while the window is registered.
  flag = 0;
  if (index >= 0) Deactivate();
}

// Duplicates are kept; RemoveMarker erases only the first match.
void CScanner::AddMarker(int x, int y) { markers_.push_back({x, y}); }

void CScanner::RemoveMarker(int x, int y) {
  const auto at = std::find_if(markers_.begin(), markers_.end(), [&](const Point& p) { return p.x == x && p.y == y; });
  if (at != markers_.end()) markers_.erase(at);
}

// The map view draws its camera cell at the middle of the view, so that cell is the centre the
// scanner turns about: moved by half the view's extent it would sit off the view's middle and
// the camera brackets would mark another place than the one shown.
void CScanner::SetCameraCentre(int x, int y) {
  // Wrapped into the map, or 0 while the map is unusable.
  centreX_ = width_ > 0 ? Wrap(x, width_) : 0;
  centreY_ = height_ > 0 ? Wrap(y, height_) : 0;
}

// Turns a cell's offsets by rotation_ quarter turns. Example on a 100x100 map: with rotation 1,
// (10, 20) becomes (20, 90).
void CScanner::Turn(int& a, int& b) const {
  const int a0 = a, b0 = b;
  switch (rotation_) {
    case 1:
      a = b0, b = width_ - a0;
      break;
    case 2:
      a = width_ - a0, b = height_ - b0;
      break;
    case 3:
      a = height_ - b0, b = a0;
      break;
    default:
      break;
  }
}

// Undoes Turn for the same rotation_. Example: with rotation 1, (20, 90) goes back to (10, 20).
void CScanner::TurnBack(int& a, int& b) const {
  const int a1 = a, b1 = b;
  switch (rotation_) {
    case 1:
      a = width_ - b1, b = a1;
      break;
    case 2:
      a = width_ - a1, b = height_ - b1;
      break;
    case 3:
      a = b1, b = height_ - a1;
      break;
    default:
      break;
  }
}

// Shifts the cell so the camera cell lands at (w/2, h/2), wraps, turns, then maps it
// isometrically: x = a - b and y = (a + b) / 2 from the top vertex. Example on 100x100 with camera
// (60, 50), unturned: the cell (60, 50) gives a = b = 50 and lands at (originX, originY + 50).
CScanner::Point CScanner::Project(int cellX, int cellY) const {
  if (width_ <= 0) return {};
  int a = Wrap(cellX + width_ / 2 - centreX_, width_);
  int b = Wrap(cellY + height_ / 2 - centreY_, height_);
  Turn(a, b);
  return {originX_ + a - b, originY_ + (a + b) / 2};
}

// The exact inverse of Project: a click answers the cell drawn under the pointer. (Halving the
// column offset with truncation would send every click on an odd column one cell along the
// row, away from the dot the player aimed at.)
CScanner::Point CScanner::CellAtPixel(int px, int py) const {
  if (width_ <= 0) return {};
  // x = a - b and y = (a + b) / 2 rounded down: a + b has the parity of a - b.
  const int difference = px - originX_;
  // Example: the pixel offset (1, 50) gives difference 1 and sum 101, so a = 51 and b = 50, which
  // is what Project turns into (1, 50). For an offset of -1, the & 1 still yields 1 in two's
  // complement.
  const int sum = 2 * (py - originY_) + (difference & 1);
  int a = (sum + difference) / 2, b = (sum - difference) / 2;
  TurnBack(a, b);
  return {Wrap(a - width_ / 2 + centreX_, width_), Wrap(b - height_ / 2 + centreY_, height_)};
}

uint16_t CScanner::CellColour(int x, int y) const {
  // Outside the map the colour is 0.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return cells_[static_cast<size_t>(y * width_ + x)].colour;
}

bool CScanner::Fogged() const { return g_panelBattle->FogOfWar(); }

// A cell counts as unseen when its index falls outside the memory table or its remembered light is
// at or below kUnseenLight.
bool CScanner::Unseen(const Cell& cell) const {
  const std::vector<int8_t>& memory = g_map.light[CMap::kLightMemory];
  return cell.visibility < 0 || static_cast<size_t>(cell.visibility) >= memory.size() ||
         memory[static_cast<size_t>(cell.visibility)] <= kUnseenLight;
}

// Keeps one dot per cell: the first creature noted in a cell wins and later ones are dropped. It
// also refuses when the dot table is full or the cell lies off the map. Returns whether the dot
// was kept.
bool CScanner::NoteCreature(const Dot& dot) {
  if (dotCount_ >= kScannerMaxDots || width_ <= 0) return false;
  if (dot.x < 0 || dot.y < 0 || dot.x >= width_ || dot.y >= height_) return false;
  uint16_t& note = notes_[static_cast<size_t>(dot.y * width_ + dot.x)];
  if (note != kScannerNoNote) return false;
  note = dot.colour;
  dots_[dotCount_++] = dot;
  return true;
}

void CScanner::CollectCreatures() {
  const int local = g_panelBattle->LocalArmy();
  const bool fog = Fogged();
  g_creatureArray.ForEachInUse([&](CCreature& creature) {
    if (creature.health <= 0) return;
    const bool own = local >= 0 && creature.army == local;
    // Under fog, another army's creature shows only while the local army's sighting counter for it
    // is nonzero. With no valid local army, every other army's creature is hidden under fog.
    if (!own && fog && (local < 0 || local >= kSightingArmyCount || creature.sightingCounters[local] == 0)) return;
    Dot dot;
    // The colour its army's player chose (the army record's colour index).
    const CArmy* army = g_armyTable.GetArmy(creature.army);
    // Falls back to the army number when the army has no record, and clamps to the eight army
    // colours.
    dot.colour = static_cast<uint16_t>(std::clamp(army ? army->colour : creature.army, 0, 7));
    dot.x = creature.cellX;
    dot.y = creature.cellY;
    // Only the local army's creatures can be drawn in the selection colour.
    dot.selected = own && creature.selected ? 1 : 0;
    dot.wizard = IsWizardType(creature.typeNumber) ? 1 : 0;
    NoteCreature(dot);
  });
}

// Steps once every fifth call. blinkToggle_ therefore flips every five frames, and wizard crosses
// show for five frames out of ten.
void CScanner::AdvanceBlink() {
  if (++blinkFrame_ < 5) return;
  blinkFrame_ = 0;
  blinkPhase_ = (blinkPhase_ + 1) % 5;
  blinkToggle_ ^= 1;
}

void CScanner::Draw() {
  rotation_ = g_mapView.rotation & 3;
  SetCameraCentre(g_mapView.camCellX, g_mapView.camCellY);
  if (!flag || width_ <= 0) return;
  CollectCreatures();
  AdvanceBlink();
  Canvas canvas;
  canvas.pixels = g_backBuffer.Lock();
  // When the lock fails the frame's notes are still cleared, so the next frame can note creatures
  // afresh.
  if (!canvas.pixels) {
    for (int i = 0; i < dotCount_; ++i) notes_[static_cast<size_t>(dots_[i].y * width_ + dots_[i].x)] = kScannerNoNote;
    dotCount_ = 0;
    return;
  }
  // The back buffer's pitch is in bytes and each pixel takes two.
  canvas.pitch = g_backBuffer.pitch / 2;
  canvas.width = g_backBuffer.width;
  canvas.height = g_backBuffer.height;
  // The origin follows the current turn and screen width, so it is worked out again each frame
  // before anything is drawn.
  SetOrigin(ScreenWidth());
  DrawTerrain(canvas);
  if (!prepared_) DrawOutline(canvas);
  DrawCameraBrackets(canvas);
  DrawDots(canvas);
  DrawPlaces(canvas);
  // Notes are cleared after the dots and places are drawn, leaving an empty table for the next
  // frame.
  for (int i = 0; i < dotCount_; ++i) notes_[static_cast<size_t>(dots_[i].y * width_ + dots_[i].x)] = kScannerNoNote;
  dotCount_ = 0;
  DrawMarkers(canvas);
  g_backBuffer.Unlock(canvas.pixels);
  // Called after Unlock, because it prints through the surface rather than into the locked pixels.
  DrawEdge();
}

CScanner::TerrainView CScanner::CurrentTerrainView() const {
  return {centreX_, centreY_, rotation_, originX_, originY_, Fogged()};
}

// The box of the cells' pixels, each row's spans of covered pixels and the background under
// the box. They depend on the turn and the origin alone: the camera centre only changes
// which cell lands on which pixel.
void CScanner::LayOutTerrain() {
  // The box spans every projected cell. Because a - b and a + b share parity, no two cells land on
  // the same pixel, which lets PaintCells keep a single pixel per cell.
  int left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) {
      const Point p = Project(x, y);
      left = std::min(left, p.x), right = std::max(right, p.x);
      top = std::min(top, p.y), bottom = std::max(bottom, p.y);
    }
  pictureLeft_ = left, pictureTop_ = top;
  pictureWidth_ = right - left + 1, pictureHeight_ = bottom - top + 1;
  const size_t boxSize = static_cast<size_t>(pictureWidth_) * static_cast<size_t>(pictureHeight_);
  picture_.assign(boxSize, 0);
  std::vector<uint8_t> covered(boxSize, 0);
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) {
      const Point p = Project(x, y);
      covered[static_cast<size_t>((p.y - top) * pictureWidth_ + (p.x - left))] = 1;
    }
  spans_.clear();
  for (int y = 0; y < pictureHeight_; ++y) {
    const uint8_t* row = covered.data() + static_cast<size_t>(y) * pictureWidth_;
    for (int x = 0; x < pictureWidth_;) {
      if (!row[x]) {
        ++x;
        continue;
      }
      const int start = x;
      while (x < pictureWidth_ && row[x]) ++x;
      spans_.push_back({top + y, left + start, x - start});
    }
  }
  backgroundPicture_.assign(boxSize, 0);
  uint16_t* background = background_.IsCreated() ? background_.Lock() : nullptr;
  // A background that could not be read this frame is read again the next.
  terrainKept_ = background || !background_.IsCreated();
  if (!background) return;
  const int backgroundPitch = background_.pitch / 2;
  // Pixels of the box that lie outside the background stay 0.
  for (int y = 0; y < pictureHeight_; ++y)
    for (int x = 0; x < pictureWidth_; ++x) {
      const int bx = left + x - window_.left, by = top + y - window_.top;
      if (bx >= 0 && by >= 0 && bx < background_.width && by < background_.height)
        backgroundPicture_[static_cast<size_t>(y) * pictureWidth_ + x] = background[by * backgroundPitch + bx];
    }
  background_.Unlock(background);
}

// Every cell painted at its projected pixel (Project, worked out a row of cells at a time),
// under the fog of war the background in place of an unseen one.
void CScanner::PaintCells(const TerrainView& view) {
  cellPixel_.resize(cells_.size());
  cellUnseen_.resize(cells_.size());
  const int firstA = Wrap(width_ / 2 - centreX_, width_);
  for (int y = 0; y < height_; ++y) {
    const int b0 = Wrap(y + height_ / 2 - centreY_, height_);
    for (int x = 0, a0 = firstA; x < width_; ++x, a0 = a0 + 1 == width_ ? 0 : a0 + 1) {
      int a = a0, b = b0;
      Turn(a, b);
      const size_t i = static_cast<size_t>(y * width_ + x);
      const int pixel = (originY_ + (a + b) / 2 - pictureTop_) * pictureWidth_ + (originX_ + a - b - pictureLeft_);
      cellPixel_[i] = pixel;
      cellUnseen_[i] = view.fog && Unseen(cells_[i]) ? 1 : 0;
      picture_[static_cast<size_t>(pixel)] =
          cellUnseen_[i] ? backgroundPicture_[static_cast<size_t>(pixel)] : cells_[i].colour;
    }
  }
  keptView_ = view;
}

// Under the fog of war: the cells whose sight changed since the picture was painted.
void CScanner::RepaintChangedSight() {
  // Relies on cellPixel_ and cellUnseen_ from the last PaintCells, which DrawTerrain calls again
  // whenever the view changes.
  for (size_t i = 0; i < cells_.size(); ++i) {
    const uint8_t unseen = Unseen(cells_[i]) ? 1 : 0;
    if (unseen == cellUnseen_[i]) continue;
    cellUnseen_[i] = unseen;
    const size_t pixel = static_cast<size_t>(cellPixel_[i]);
    picture_[pixel] = unseen ? backgroundPicture_[pixel] : cells_[i].colour;
  }
}

// A dropped cache, a new turn or a moved origin lays out and paints. A moved camera or a fog
// change only paints. The same view under fog repaints the cells whose sight changed, and without
// fog the picture is reused. Each span is then copied row by row, clipped to the back buffer.
void CScanner::DrawTerrain(Canvas& canvas) {
  const TerrainView view = CurrentTerrainView();
  const bool laidOut = terrainKept_ && view.rotation == keptView_.rotation && view.originX == keptView_.originX &&
                       view.originY == keptView_.originY;
  if (!laidOut) LayOutTerrain();
  if (!laidOut || !(view == keptView_))
    PaintCells(view);
  else if (view.fog)
    RepaintChangedSight();
  for (const Span& span : spans_) {
    if (span.y < 0 || span.y >= canvas.height) continue;
    const int from = std::max(span.x, 0), to = std::min(span.x + span.count, canvas.width);
    if (from >= to) continue;
    const uint16_t* source =
        picture_.data() + static_cast<size_t>(span.y - pictureTop_) * pictureWidth_ + (from - pictureLeft_);
    std::memcpy(canvas.pixels + static_cast<ptrdiff_t>(span.y) * canvas.pitch + from, source,
                2 * static_cast<size_t>(to - from));
  }
}

void CScanner::DrawOutline(Canvas& canvas) const {
  const uint16_t gold = PackScannerColour(192, 154, 0, g_is555 != 0);
  // w and h are the turned map's extents along the two edges from the top vertex.
  const int w = (rotation_ & 1) ? height_ : width_, h = (rotation_ & 1) ? width_ : height_;
  // The four edges of the diamond, from the top vertex round, each two pixels thick.
  for (int i = 0; i <= w; ++i) {
    for (int t = 0; t < 2; ++t) {
      canvas.Put(originX_ + i, originY_ + i / 2 - 1 + t, gold);        // top right edge
      canvas.Put(originX_ - h + i, originY_ + (h + i) / 2 + t, gold);  // bottom left edge
    }
  }
  for (int i = 0; i <= h; ++i) {
    for (int t = 0; t < 2; ++t) {
      canvas.Put(originX_ - i, originY_ + i / 2 - 1 + t, gold);        // top left edge
      canvas.Put(originX_ + w - i, originY_ + (w + i) / 2 + t, gold);  // bottom right edge
    }
  }
}

void CScanner::DrawCameraBrackets(Canvas& canvas) const {
  // A mid-intensity green with no red or blue in either pixel format.
  const uint16_t green = g_is555 ? static_cast<uint16_t>(16 << 5) : static_cast<uint16_t>(32 << 5);
  // The brackets sit 2 * cols pixels left and right of the camera cell's pixel and rows pixels
  // above and below it. Example: a 640x480 view gives cols 6 and rows 7, so corners 12 pixels
  // across and 7 up or down.
  const int cols = (g_mapView.rect.right - g_mapView.rect.left) / 128 + 1;
  const int rows = (g_mapView.rect.bottom - g_mapView.rect.top) / 64;
  const Point middle = Project(centreX_, centreY_);
  for (const auto& d : kBracketDirections) {
    const int dx = d[0], dy = d[1];
    const int cornerX = middle.x - 2 * cols * dx;
    const int cornerY = middle.y - rows * dy - (dy >= 0 ? 1 : 0);
    for (int i = 0; i < 4; ++i) {
      // Each corner has two 4-pixel arms that point towards the middle.
      canvas.Put(cornerX + i * dx, cornerY, green);
      canvas.Put(cornerX, cornerY + i * dy, green);
    }
  }
}

void CScanner::DrawDots(Canvas& canvas) const {
  for (int i = 0; i < dotCount_; ++i) {
    const Dot& dot = dots_[i];
    // A selected own creature uses the selection colour in place of its army's.
    const uint16_t colour = colours_[dot.selected ? 8 : dot.colour];
    const Point p = Project(dot.x, dot.y);
    // A wizard blinks between the usual 2x2 block and this cross while blinkToggle_ is set.
    if (dot.wizard && blinkToggle_) {
      // A cross: the block one row lower and a point diagonally out from each corner.
      for (int y = 1; y <= 2; ++y)
        for (int x = 0; x <= 1; ++x) canvas.Put(p.x + x, p.y + y, colour);
      canvas.Put(p.x - 1, p.y, colour);
      canvas.Put(p.x + 2, p.y, colour);
      canvas.Put(p.x - 1, p.y + 3, colour);
      canvas.Put(p.x + 2, p.y + 3, colour);
      continue;
    }
    for (int y = 0; y <= 1; ++y)
      for (int x = 0; x <= 1; ++x) canvas.Put(p.x + x, p.y + y, colour);
  }
}

void CScanner::DrawPlaces(Canvas& canvas) const {
  const uint16_t orange = g_is555 ? 0x7e00 : 0xfc00;
  const bool fog = Fogged();
  for (const PlaceOfPower& place : places_) {
    const int x = Wrap(place.x, width_), y = Wrap(place.y, height_);
    // Under fog a place of power is hidden while its cell is unseen.
    if (fog && Unseen(cells_[static_cast<size_t>(y * width_ + x)])) continue;
    const Point p = Project(x, y);
    // A 5x5 ring of four 3-pixel sides, plus the centre pixel.
    for (int i = -1; i <= 1; ++i) {
      canvas.Put(p.x + i, p.y - 2, orange);
      canvas.Put(p.x + i, p.y + 2, orange);
      canvas.Put(p.x - 2, p.y + i, orange);
      canvas.Put(p.x + 2, p.y + i, orange);
    }
    canvas.Put(p.x, p.y, orange);
  }
}

// A strict test, so pixels on the diamond's border are outside. Example: a 200x100 window gives
// halfHeight 50, so at dy 0 the point is inside while |dx| < 100, and at dy 25 while |dx| < 50.
bool CScanner::InsideDiamond(int px, int py) const {
  const int halfHeight = (window_.bottom - window_.top) / 2;
  const int dx = px - (window_.left + window_.right) / 2, dy = py - (window_.top + window_.bottom) / 2;
  return std::abs(dx) < 2 * (halfHeight - std::abs(dy));
}

// All markers share one radius, which grows by one each Draw and goes back to 1 after
// kScannerMarkerMaxRadius, so the circles pulse. Points outside the diamond are skipped.
void CScanner::DrawMarkers(Canvas& canvas) {
  const uint16_t cyan = g_is555 ? 1023 : 2047;
  const int r = markerRadius_;
  for (const Point& marker : markers_) {
    const Point c = Project(marker.x, marker.y);
    auto plot = [&](int x, int y) {
      // Squashed to the diamond's 2:1.
      const int px = c.x + x, py = c.y + y / 2;
      if (InsideDiamond(px, py)) canvas.Put(px, py, cyan);
    };
    // The midpoint circle, eight ways.
    int x = r, y = 0, error = 1 - r;
    while (x >= y) {
      plot(x, y), plot(-x, y), plot(x, -y), plot(-x, -y);
      plot(y, x), plot(-y, x), plot(y, -x), plot(-y, -x);
      ++y;
      if (error < 0) {
        error += 2 * y + 1;
      } else {
        --x;
        error += 2 * (y - x) + 1;
      }
    }
  }
  markerRadius_ = markerRadius_ >= kScannerMarkerMaxRadius ? 1 : markerRadius_ + 1;
}

void CScanner::DrawEdge() {
  if (!edge_.IsLoaded()) return;
  SurfacePrinting printing(&g_backBuffer, {0, 0, g_backBuffer.width, std::min(kEdgeRows, g_backBuffer.height)});
  if (!printing) return;
  // Frame 0 of the edge sprite is printed at the origin's column, one row above the diamond's
  // middle row.
  PrintControlFrame(&edge_, 0, originX_, height_ / 2 + originY_ - 1);
}

// Returns 1 outside the diamond and 0 inside it.
int CScanner::IsTransparentAt(int x, int y) { return InsideDiamond(x, y) ? 0 : 1; }

void CScanner::OnMouse(int flags, CMouseEvent event) {
  if (!flag || width_ <= 0) return;
  // Cursor 1 while any creature is selected, 16 otherwise.
  cursorKind = g_selectionCount > 0 ? 1 : 16;
  const Point cell = CellAtPixel(event.x, event.y);
  const int pan = PanelPan(window_.left, window_.right - window_.left, ScreenWidth());
  // A left press moves the camera to the clicked cell and keeps the camera's level.
  if (flags & MF_LEFT_DOWN) {
    g_mapView.SetCameraCell(cell.x, cell.y, g_mapView.camLevel);
    g_panelSounds->Play(kScannerClickSound, pan, nullptr);
    return;
  }
  // A right press does nothing unless something is selected.
  if (!(flags & MF_RIGHT_DOWN) || g_selectionCount <= 0) return;
  g_panelSounds->Play(kScannerClickSound, pan, nullptr);
  // The ground under the cell, from the middle level down.
  int level = (g_map.levels - 1) / 2;
  while (level > 0 && g_map.CellAt(cell.x, cell.y, level).terrain == 0) --level;
  const int local = g_panelBattle->LocalArmy();
  // With shift held the walk is queued (MSG_Q_CREATURE_WALK) rather than sent as a plain walk.
  const int32_t kind = event.shift ? MSG_Q_CREATURE_WALK : MSG_CREATURE_WALK;
  g_creatureArray.ForEachInUse([&](CCreature& creature) {
    // Only selected, living, unheld creatures of the local army are sent.
    if (!creature.selected || creature.army != local || creature.heldTime > 0 || creature.health <= 0) return;
    CMoveQuery query;
    if (!g_mapCreatureHooks->GetMoveQuery(creature.index, query)) return;
    int x = cell.x, y = cell.y, z = level;
    // Each creature walks to the free position found near the cell, and is skipped when none is
    // found.
    if (!g_map.FindFreePositionNear(creature.index, query, x, y, z)) return;
    g_panelCommands->AddMessage(MakeCellCommand(kind, creature.index, x, y, z));
  });
}
