// Blood sprays and drops, gore that lands on the terrain and fades, and the body parts and
// offal of a creature torn apart.
#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>

#include "core/Options.h"
#include "creatures/CreatureType.h"
#include "graphics/Sprite.h"
#include "graphics/SpritePrinter.h"
#include "graphics/TypePrinters.h"
#include "magic/EffectCommon.h"
#include "magic/ParticleKinds.h"
#include "magic/ParticleManager.h"
#include "map/Map.h"
#include "map/MapUnits.h"
#include "map/TerrainType.h"

namespace {

using namespace effect_common;

// Floored at 1 because it is the divisor in the floor countdown, both priorities and the body
// part's fading.
int TimeOnFloorSetting() { return std::max(g_goreTimeOnFloor, 1); }

}  // namespace

// --- the blood spray -----------------------------------------------------------------------------

CBloodSprayEmitter::CBloodSprayEmitter(int px, int py, int pz, int vx, int vy, int vz) : CParticle(px, py, pz) {
  velocity[0] = vx;
  velocity[1] = vy;
  velocity[2] = vz;
  // ParticleDraw(6) is 0-5, so the spray's scatter is 3 to 8 units.
  spread = 3 + ParticleDraw(6);
}

// With the defaults (10 frames, 20 drops, change -2): (40 - (-2) x 9) / 2 = 29, and 10 x 29 x 1024
// = 296960.
int CBloodSprayEmitter::Priority() const { return framesLeft * ((2 * drops - change * (framesLeft - 1)) / 2) * 1024; }

int CBloodSprayEmitter::Update() {
  ParticleCreature c;
  // While its creature lives the spray moves to the creature's centre, x and y wrapped and z
  // clamped into 0 to depth - 1.
  if (creature >= 0 && g_particleCreatures->Get(creature, c) && c.alive) {
    x = WrapInto(c.centreX, WorldWidth());
    y = WrapInto(c.centreY, WorldHeight());
    z = std::clamp(c.centreZ, 0, std::max(WorldDepth() - 1, 0));
  }
  for (int i = 0; i < drops; ++i) {
    int px = x + Spread(spread), py = y + Spread(spread), pz = z + Spread(spread);
    const int vx = velocity[0] + Spread(spread), vy = velocity[1] + Spread(spread), vz = velocity[2] + Spread(spread);
    const int r = colour[0] + Spread(colourSpread), g = colour[1] + Spread(colourSpread),
              b = colour[2] + Spread(colourSpread);
    // ParticleDraw(100) is 0-99, so g_percentAsGore 30 turns 31 draws in 100 into gore, and even 0
    // still makes one in 100.
    if (g_percentAsGore >= ParticleDraw(100)) {
      auto gore = std::make_unique<CGoreParticle>(px, py, pz, vx, vy, vz);
      gore->SetColour(r, g, b);
      // Once the manager refuses a particle, the rest of this frame's drops are skipped too.
      if (!g_particleManager.Add(gore)) break;
      if (!fresh) continue;
      bool refused = false;
      // Each trail drop is stepped one more velocity back than the one before, its height step and
      // vertical speed raised by one more each time, so g_goreTrail drops string out behind the
      // gore.
      for (int j = 0; j < g_goreTrail; ++j) {
        px -= vx;
        py -= vy;
        pz -= vz + j + 1;
        auto drop = std::make_unique<CBloodDropParticle>(px, py, pz, vx, vy, vz + j + 1);
        // Trail drops are 1x1 in mode 0; the plain drops below are 2x2 in mode 2.
        drop->light.width = drop->light.height = 1;
        drop->light.mode = 0;
        drop->SetColour(r, g, b);
        if (!g_particleManager.Add(drop)) {
          refused = true;
          break;
        }
      }
      if (refused) break;
    } else if (fresh) {
      auto drop = std::make_unique<CBloodDropParticle>(px, py, pz, vx, vy, vz);
      drop->light.width = drop->light.height = 2;
      drop->light.mode = 2;
      drop->SetColour(r, g, b);
      if (!g_particleManager.Add(drop)) break;
    }
  }
  // Cleared here so the next frame has drops only if Draw marks the spray again.
  fresh = 0;
  const int before = framesLeft--;
  drops += change;
  // Defaults give 20, 18, ..., 2 drops over ten updates: on the tenth, before is 1 and drops falls
  // to 0, so it returns 0.
  return drops < 1 || before <= 1 ? 0 : 1;
}

// --- gore ------------------------------------------------------------------------------------------------

CGoreParticle::CGoreParticle(int px, int py, int pz, int vx, int vy, int vz)
    : CFallingParticle(px, py, pz, vx, vy, vz) {
  light.mode = 0;
  // The gore's square is clamped to 1-16 whatever the setting holds.
  light.width = light.height = std::clamp(g_goreSize, 1, 16);
  timeOnFloor = TimeOnFloorSetting();
  CacheCell(x / kUnitsPerTile, y / kUnitsPerTile, z / kUnitsPerLevel);
  SetColour(baseR, baseG, baseB);
  if (g_texturedGore) light.Build();
}

void CGoreParticle::CacheCell(int cx, int cy, int level) {
  cellX = cx;
  cellY = cy;
  cellLevel = level;
  // Outside the map the cell is null; terrain 0 leaves terrain null, so such gore never lands on a
  // voxel.
  cell = g_map.CellIfInside(cx, cy, level);
  terrain = cell && cell->terrain != 0 ? &TerrainOf(*cell) : nullptr;
  // Without cells, or outside the map, the light counts as 0, which leaves the colour unscaled.
  cellLight = g_map.cells && g_map.IsInside(cx, cy, level) ? g_map.LightAt(cx, cy, level) : 0;
}

void CGoreParticle::SetColour(int r, int g, int b) {
  baseR = r;
  baseG = g;
  baseB = b;
  // The factor is (light + 127) / 127: red 192 stays 192 at light 0, becomes 0 at -127 and 384 at
  // 127.
  light.SetColour(r * (cellLight + 127) / 127, g * (cellLight + 127) / 127, b * (cellLight + 127) / 127);
}

bool CGoreParticle::Landed() const { return landed != 0; }

int CGoreParticle::CountDownOnFloor() {
  const int before = timeOnFloor--;
  // With setting 100 the first floor frame leaves 99, giving 4 - 396 / 100 = 1; at 50 it is 2;
  // from 24 down 4 - 0 is capped to 3.
  light.mode = std::min(3, 4 - 4 * timeOnFloor / TimeOnFloorSetting());
  return before <= 1 ? 0 : 1;
}

// Gore in the air or just landed has 1024; each floor frame lowers it by one.
int CGoreParticle::Priority() const { return std::min(timeOnFloor - TimeOnFloorSetting() + 1024, 1024); }

int CGoreParticle::Update() {
  // Landed gore sticks where it came down: falling on from its resting place would only
  // touch the terrain every other frame.
  if (landed) return CountDownOnFloor();
  const int oldX = x, oldY = y, oldZ = z;
  // The falling update ending at the floor ends the gore there.
  if (!CFallingParticle::Update()) return 0;
  if (z >= WorldDepth()) return 1;  // above the map: no terrain to land on
  const int cx = x / kUnitsPerTile, cy = y / kUnitsPerTile, level = z / kUnitsPerLevel;
  const CMapCell* here = cell;
  const CTerrainType* type = terrain;
  int lightHere = cellLight;
  // The cached cell is reused while the gore stays in it, saving the map lookups.
  const bool cached = cx == cellX && cy == cellY && level == cellLevel;
  if (!cached) {
    here = g_map.CellIfInside(cx, cy, level);
    type = here && here->terrain != 0 ? &TerrainOf(*here) : nullptr;
    lightHere = here ? g_map.LightAt(cx, cy, level) : 0;
  }
  // A solid voxel at the new position puts the gore back at its last position, stopped, so it
  // rests on the surface rather than inside it.
  if (type && type->TestVoxel((x - kUnitsPerTile * cx) / 4, (y / 4) % 8, (z / 4) % 4)) {
    x = oldX;
    y = oldY;
    z = oldZ;
    vx = vy = vz = 0;
    landed = 1;
    return CountDownOnFloor();
  }
  // The cache moves to the new cell only after the voxel test found no landing.
  if (!cached) {
    cellX = cx;
    cellY = cy;
    cellLevel = level;
    cell = here;
    terrain = type;
    // Recoloured only when the light differs, since SetColour rescales the base colour by the
    // cell's light.
    if (lightHere != cellLight) {
      cellLight = lightHere;
      SetColour(baseR, baseG, baseB);
    }
  }
  return 1;
}

// --- body parts -------------------------------------------------------------------------------------------

CBodyPartParticle::CBodyPartParticle(const CGoreParticle& base, int partType, int partNumber)
    : CGoreParticle(base.x, base.y, base.z, base.vx, base.vy, base.vz), type(partType), part(partNumber) {}

bool CBodyPartParticle::CurrentFrame(CSpriteFrame& out) const {
  const CSprite* own = BodyPartSprite(type);
  if (!own) return false;
  // Each part has 9 frames, 8 for its flight and one for its landing: 27 frames give 3 own parts,
  // and part 1 at frame 4 shows frame 13.
  const int ownParts = own->FrameCount() / 9;
  if (part < ownParts) {
    const int n = 9 * part + animFrame;
    out = own->GetFrame(n < own->FrameCount() ? n : 0);
    return static_cast<bool>(out);
  }
  // Parts past the sprite's own cycle through the offal: 3 own parts and 2 offal parts send part 5
  // to offal part (5 - 3) % 2 = 0.
  const CSprite* offal = OffalSprite(BodyPartTileSize(type) == 1);
  const int offalParts = offal ? offal->FrameCount() / 9 : 0;
  if (offalParts <= 0) return false;
  out = offal->GetFrame((part - ownParts) % offalParts * 9 + animFrame);
  return static_cast<bool>(out);
}

int CBodyPartParticle::Width() const {
  CSpriteFrame frame;
  return CurrentFrame(frame) ? frame.Width() : 0;
}

int CBodyPartParticle::Height() const {
  CSpriteFrame frame;
  return CurrentFrame(frame) ? frame.Height() : 0;
}

// Each trail drop a frame weighs 1024: 3 drops on fresh gore give 3072 + 1024.
int CBodyPartParticle::Priority() const { return 1024 * trailPerFrame + timeOnFloor - TimeOnFloorSetting() + 1024; }

void CBodyPartParticle::EmitTrail() {
  for (int i = 0; i < trailPerFrame; ++i) {
    // Trail drops start within 2 units of the part and move at -2 to 2 on each axis.
    const int px = x + ParticleDraw(5) - 2, py = y + ParticleDraw(5) - 2, pz = z + ParticleDraw(5) - 2;
    const int dvx = ParticleDraw(5) - 2, dvy = ParticleDraw(5) - 2, dvz = ParticleDraw(5) - 2;
    auto drop = std::make_unique<CGoreParticle>(px, py, pz, dvx, dvy, dvz);
    // With g_percentAsGore 30, draws 31-99 cut a drop's floor time to a random 0 to setting - 1.
    if (g_percentAsGore < ParticleDraw(100)) drop->timeOnFloor = ParticleDraw(TimeOnFloorSetting());
    // One draw a statement: the order of a call's arguments is the compiler's, not ours.
    const int red = trailColour[0] + Spread(trailSpread);
    const int green = trailColour[1] + Spread(trailSpread);
    const int blue = trailColour[2] + Spread(trailSpread);
    drop->SetColour(red, green, blue);
    if (!g_particleManager.Add(drop)) break;
  }
}

int CBodyPartParticle::Update() {
  // Only a flying part trails blood.
  if (!landed) EmitTrail();
  if (!CGoreParticle::Update()) return 0;
  // Over a cell with an occupant the part keeps only its vertical movement.
  if (cell && cell->occupant != kNoLink) vx = vy = 0;
  // Frames 0-7 loop in flight; a landed part shows frame 8.
  animFrame = Landed() ? 8 : (animFrame + 1) % 8;
  return 1;
}

void CBodyPartParticle::Draw(int sx, int sy) {
  CSpriteFrame frame;
  if (!CurrentFrame(frame)) return;
  // e is the percentage of floor time left; type 13 halves it, so it fades sooner: at setting 100
  // with 60 left, e is 60 and trans75 draws it.
  int e = timeOnFloor * 100 / TimeOnFloorSetting();
  if (type == 13) e /= 2;
  const int lightLevel = cellLight;
  if (e >= 76) {
    // Light -127 draws the frame black, as the gore's colour scale would make it.
    if (lightLevel == -127) {
      PrintSpriteBlack(frame, sx, sy);
      return;
    }
    if (!frame.tables) {
      PrintSpriteFrame(frame, sx, sy, lightLevel, printParameter);
      return;
    }
    // A frame with tables goes through g_printSprite, which may ask for the portable printer
    // instead.
    if (g_printSprite(frame, sx, sy, lightLevel, printParameter) == kPrintRetryPortable)
      PrintSpriteFrameC(frame, sx, sy, lightLevel, printParameter);
    return;
  }
  const SpritePrinter printer = e >= 51   ? g_typePrinters.trans75
                                : e >= 26 ? g_typePrinters.trans50
                                          : g_typePrinters.trans25;
  if (printer(frame, sx, sy, lightLevel, printParameter) == kPrintRetryPortable)
    PrintSpriteFrameC(frame, sx, sy, lightLevel, printParameter);
}

void SpawnBodyParts(int type, int x, int y, int z, int trailR, int trailG, int trailB, int trailSpread,
                    int printParameter, const uint8_t* velocities, int velocityCount) {
  // IsWizardType covers the types the header lists as wizards.
  if (IsWizardType(type)) return;
  const CSprite* sprite = BodyPartSprite(type);
  if (!sprite) return;
  const CSprite* offal = OffalSprite(BodyPartTileSize(type) == 1);
  const int ownParts = sprite->FrameCount() / 9, offalParts = offal ? offal->FrameCount() / 9 : 0;
  if (!velocities) velocityCount = 0;
  // 3 own parts and 5 velocity entries make 5 parts, the last two from the offal.
  const int parts = std::max(ownParts, velocityCount);
  int entry = velocityCount;
  for (int i = 0; i < parts; ++i) {
    int vx, vy, vz;
    if (entry > 0) {
      --entry;
      float v[3];
      // Entries are read from the last backwards; memcpy reads floats at any alignment: entry 2's
      // velocity starts at byte 68.
      std::memcpy(v, velocities + 28 * entry + 12, sizeof v);
      vx = static_cast<int>(v[0]);
      vy = static_cast<int>(v[1]);
      vz = static_cast<int>(v[2]);
    } else {
      // Without an entry a part flies at 2-7 units either way on x and y and rises at 5-12.
      vx = ParticleSign(2 + ParticleDraw(6));
      vy = ParticleSign(2 + ParticleDraw(6));
      vz = 5 + ParticleDraw(8);
    }
    const CGoreParticle base(x, y, z, vx, vy, vz);
    auto bodyPart = std::make_unique<CBodyPartParticle>(base, type, i);
    // g_percentAsGore 30 gives 3 trail drops a frame.
    bodyPart->trailPerFrame = g_percentAsGore / 10;
    bodyPart->trailColour[0] = trailR;
    bodyPart->trailColour[1] = trailG;
    bodyPart->trailColour[2] = trailB;
    bodyPart->trailSpread = trailSpread;
    bodyPart->printParameter = printParameter;
    bodyPart->animFrame = ParticleDraw(8);
    // The skip comes after the part's random draws, so g_viewRandom advances the same either way.
    if (i >= ownParts && offalParts <= 0) continue;  // no offal to show for the extra entries
    g_particleManager.Add(bodyPart);
  }
}
