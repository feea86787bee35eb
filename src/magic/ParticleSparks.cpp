// The moving and falling bases, glows, spell sparks, the spark emitter and the auras.
#include <algorithm>
#include <memory>

#include "core/Options.h"
#include "core/Random.h"
#include "creatures/Armies.h"
#include "creatures/CreatureArray.h"
#include "magic/EffectCommon.h"
#include "magic/ParticleKinds.h"
#include "magic/ParticleManager.h"
#include "map/MapUnits.h"

namespace {

using namespace effect_common;

// The default provider: it reads g_creatureArray, and g_particleCreatures starts out holding it.
CParticleCreatures g_creaturesOfTheArray;

// The centre of an alive creature, or false.
bool AliveCreature(int creature, ParticleCreature& out) {
  return creature >= 0 && g_particleCreatures->Get(creature, out) && out.alive;
}

// Frames a particle at height z needs to reach the floor at vz: negative (no delay) when
// it rises, 0 when it stands still.
int FallDelay(int z, int vz) { return vz != 0 ? -(z / vz) : 0; }

// The followed axes of an emitter take its creature's centre.
void FollowCentre(CParticle& emitter, const int32_t follow[3], const ParticleCreature& c) {
  // Only followed axes move; x and y wrap into the world, z is only kept at 0 or above.
  if (follow[0]) emitter.x = WrapInto(c.centreX, CParticle::WorldWidth());
  if (follow[1]) emitter.y = WrapInto(c.centreY, CParticle::WorldHeight());
  if (follow[2]) emitter.z = std::max(c.centreZ, 0);
}

// What a glow emitter scatters its glows with.
struct GlowSpreads {
  const int32_t* velocity;        // x, y, z
  const int32_t* velocitySpread;  // x, y, z
  int positionSpread;
  const int32_t* colour;  // r, g, b
  int colourSpread;
  int width, height;  // of each glow
  int32_t creature;
  const int32_t* follow;  // x, y, z
};

// One glow let go by an emitter at (x, y, z): velocity, position and colour spread at random
// (the draws in this order), falling delay from the emitter's height, attached to its
// creature. With an anchor (the creature, alive) each of the first anchoredAxes followed
// axes keeps its offset from the creature's centre and does not move by itself.
std::unique_ptr<CAttachedGlowParticle> SpreadGlow(int x, int y, int z, const GlowSpreads& s,
                                                  const ParticleCreature* anchor, int anchoredAxes) {
  // x and y take Spread; z takes -s to s - 1 from the draw below, so spread 3 gives -3 to 2.
  const int vx = s.velocity[0] + Spread(s.velocitySpread[0]);
  const int vy = s.velocity[1] + Spread(s.velocitySpread[1]);
  const int vz =
      s.velocity[2] + (s.velocitySpread[2] != 0 ? ParticleDraw(2 * s.velocitySpread[2]) - s.velocitySpread[2] : 0);
  // Each axis lands within positionSpread of the emitter: 16 gives -16 to 16.
  const int px = x + ParticleDraw(2 * s.positionSpread + 1) - s.positionSpread;
  const int py = y + ParticleDraw(2 * s.positionSpread + 1) - s.positionSpread;
  const int pz = z + ParticleDraw(2 * s.positionSpread + 1) - s.positionSpread;
  auto glow = std::make_unique<CAttachedGlowParticle>(px, py, pz);
  glow->vx = vx;
  glow->vy = vy;
  glow->vz = vz;
  glow->glow.width = s.width;
  glow->glow.height = s.height;
  // One draw a statement: the order of a call's arguments is the compiler's, not ours.
  const int red = s.colour[0] + Spread(s.colourSpread);
  const int green = s.colour[1] + Spread(s.colourSpread);
  const int blue = s.colour[2] + Spread(s.colourSpread);
  glow->SetColour(red, green, blue);
  // z 120 falling at -12 gives 10 frames before the glow fades; a rising glow gets a negative
  // delay, which CGlowParticle::Update ignores.
  glow->delay = FallDelay(z, vz);
  glow->creature = s.creature;
  for (int axis = 0; axis < 3; ++axis) glow->follow[axis] = s.follow[axis];
  if (anchor) {
    // The comma sets the offset and zeroes that axis's velocity, so the axis moves only with the
    // creature.
    if (anchoredAxes > 0 && s.follow[0]) glow->offsetX = glow->x - anchor->centreX, glow->vx = 0;
    if (anchoredAxes > 1 && s.follow[1]) glow->offsetY = glow->y - anchor->centreY, glow->vy = 0;
    if (anchoredAxes > 2 && s.follow[2]) glow->offsetZ = glow->z - anchor->centreZ, glow->vz = 0;
  }
  return glow;
}

}  // namespace

constinit Seam<CParticleCreatures> g_particleCreatures{&g_creaturesOfTheArray};

// A creature in use without a type counts as none.
bool CParticleCreatures::Get(int creature, ParticleCreature& out) {
  const CCreature* c = g_creatureArray.InUse(creature);
  if (!c || !c->type) return false;
  out.x = c->unitX;
  out.y = c->unitY;
  out.z = c->unitZ;
  c->CentrePoint(out.centreX, out.centreY, out.centreZ);
  out.type = c->typeNumber;
  out.alive = c->health != 0;
  // An army index outside 0 to kSightingArmyCount - 1 means the local army sees nothing.
  out.seenByLocal = g_localArmy >= 0 && g_localArmy < kSightingArmyCount && c->sightingCounters[g_localArmy] > 0;
  out.pestered = c->pestered != 0;
  out.levitating = c->airborne > 0;
  out.earthBound = c->earthBind > 0;
  return true;
}

// The mask keeps the modulo non-negative: n 6 gives 0-5.
int ParticleDraw(int n) { return n > 0 ? static_cast<int>(g_viewRandom.Next() & 0x7FFFFFFFu) % n : 0; }

int ParticleSign(int v) { return (g_viewRandom.Next() & 1) ? -v : v; }

// --- moving and falling -------------------------------------------------------------------------

int CMovingParticle::Update() {
  // The sum is taken in 64 bits so WrapInto sees it before any int overflow.
  x = WrapInto(static_cast<int64_t>(x) + vx, WorldWidth());
  y = WrapInto(static_cast<int64_t>(y) + vy, WorldHeight());
  z += vz;
  if (z < 0) z = 0;
  // Rising or still, the particle ends above twice the depth; falling, it ends on reaching the
  // floor.
  if (vz >= 0) return z > 2 * WorldDepth() ? 0 : 1;
  return z == 0 ? 0 : 1;
}

int CFallingParticle::Update() {
  // Gravity comes after the move, so the first step uses the velocity given.
  const int moving = CMovingParticle::Update();
  vz -= 1;
  // Any particle at z 0 ends here, even one still rising.
  return moving && z > 0 ? 1 : 0;
}

// --- glows ----------------------------------------------------------------------------------------

CGlowParticle::CGlowParticle(int px, int py, int pz) : CMovingParticle(px, py, pz, 0, 0, 0) {
  glow.Set(2, 2, baseR, baseG, baseB);
  // a is 0-15 and b 0 to 15 - a, so the axes' magnitudes add up to 16: a 5, b 7 gives c 4.
  const int a = ParticleDraw(16), b = ParticleDraw(16 - a), c = 16 - a - b;
  // Random order of a and b keeps x from always getting the larger share.
  if (g_viewRandom.Next() & 1) {
    vx = a;
    vy = b;
  } else {
    vx = b;
    vy = a;
  }
  vz = c;
  vx = ParticleSign(vx);
  vy = ParticleSign(vy);
  vz = ParticleSign(vz);
}

int CGlowParticle::Update() {
  if (!CMovingParticle::Update()) return 0;
  // Delay frames pass without fading.
  if (delay > 0)
    --delay;
  else
    life -= decay;
  if (life <= 0) return 0;
  // Life 60 on base red 128 shows 76.
  glow.SetColour(life * baseR / 100, life * baseG / 100, life * baseB / 100);
  return 1;
}

// Frames of life left scaled so 20 (life 100, decay 5) gives 1024.
int CGlowParticle::Priority() const { return decay != 0 ? (life / decay) * 1024 / 20 : 1024; }

void CGlowParticle::SetColour(int r, int g, int b) {
  baseR = r;
  baseG = g;
  baseB = b;
  // At life 100, as built, the glow takes the colour as given; life 0 or less shows black and
  // avoids dividing by zero.
  if (life <= 0) {
    glow.SetColour(0, 0, 0);
    return;
  }
  glow.SetColour(r * 100 / life, g * 100 / life, b * 100 / life);
}

int CAttachedGlowParticle::Update() {
  ParticleCreature c;
  // Once its creature dies the glow keeps its own velocity and no longer follows.
  if (AliveCreature(creature, c)) {
    if (follow[0]) x = WrapInto(static_cast<int64_t>(c.centreX) + offsetX, WorldWidth());
    if (follow[1]) y = WrapInto(static_cast<int64_t>(c.centreY) + offsetY, WorldHeight());
    if (follow[2]) z = std::max(c.centreZ + offsetZ, 0);
  }
  return CGlowParticle::Update();
}

void CAttachedGlowParticle::Draw(int sx, int sy) {
  ParticleCreature c;
  // A glow on a living creature the local army does not see is not drawn, while its update goes
  // on.
  if (creature >= 0 && g_particleCreatures->Get(creature, c) && c.alive && !c.seenByLocal) return;
  glow.Draw(sx, sy);
}

// --- spell sparks ----------------------------------------------------------------------------------

CSpellSparkParticle::CSpellSparkParticle(int px, int py, int pz) : CFallingParticle(px, py, pz, 0, 0, 0) {
  lives = g_spellCastLives;
  glow.width = glow.height = 2;
  // These hold until SetColour gives the spark its colour.
  glow.r = 16;
  glow.g = ScaleGreen(128);
  glow.b = 4;
  NewHorizontalVelocity();
}

void CSpellSparkParticle::NewHorizontalVelocity() {
  // Speed is at least 1, where ParticleDraw(1) is 0 and the spark does not move sideways; at 10, a
  // is 0-9 and b 0 to 9 - a.
  const int speed = std::max(g_spellCastSpeed, 1);
  const int a = ParticleDraw(speed), b = ParticleDraw(speed - a);
  vx = ParticleSign(a);
  vy = ParticleSign(b);
}

void CSpellSparkParticle::SetColour(int r, int g, int b) {
  baseR = r;
  baseG = g;
  baseB = b;
  // Brightness flickers by -10 to 10; exactly 0 shows black and avoids dividing by zero.
  const int flicker = brightness + ParticleDraw(21) - 10;
  if (flicker == 0) {
    glow.SetColour(0, 0, 0);
    return;
  }
  glow.SetColour(r * 100 / flicker, g * 100 / flicker, b * 100 / flicker);
}

void CSpellSparkParticle::Draw(int sx, int sy) {
  // Only sparks drawn since their last renewal split in two.
  drawn = 1;
  glow.Draw(sx, sy);
}

int CSpellSparkParticle::Update() {
  if (!CFallingParticle::Update()) return 0;
  brightness -= g_spellCastDecay;
  int result = 1;
  // From a standstill vz is -k after k updates, so g_spellCastDelay 6 renews the spark on its
  // sixth update unless it dims first.
  if (vz <= -g_spellCastDelay || brightness <= 10) {
    // Each renewal spends a life; the last ends the spark.
    if (--lives >= 1) {
      brightness += g_spellCastBoost;
      NewHorizontalVelocity();
      vz = 0;
      // The twin shares brightness and lives and flies the mirrored horizontal way.
      if (drawn) {
        drawn = 0;
        auto twin = std::make_unique<CSpellSparkParticle>(x, y, z);
        twin->brightness = brightness;
        twin->lives = lives;
        twin->vx = -vx;
        twin->vy = -vy;
        twin->vz = 0;
        twin->SetColour(baseR, baseG, baseB);
        g_particleManager.Add(twin);  // a refused twin goes with its pointer
      }
    } else {
      result = 0;
    }
  }
  // Even a renewed spark ends if the boost leaves it at 10 or below.
  if (brightness <= 10) result = 0;
  const int flickered = brightness + ParticleDraw(21) - 10;
  // Brightness 75 with no flicker shows 75% of the base colour.
  glow.SetColour(flickered * baseR / 100, flickered * baseG / 100, flickered * baseB / 100);
  return result;
}

// --- the spark emitter -------------------------------------------------------------------------------

CSpellSparkEmitter::CSpellSparkEmitter(int px, int py, int pz) : CParticle(px, py, pz) {
  // Both the period and the first countdown are at least 1.
  period = countdown = std::max(g_indirectSpellParticlePeriod, 1);
}

int CSpellSparkEmitter::Update() {
  // Clamped to 0-1 so counts[s + 1] stays inside the array.
  const int s = std::clamp(stage, 0, 1);
  // Counts {0, 20, 0} over period 10: stage 0 rises from 0 to 10 at countdown 5, and stage 1 falls
  // from 20 back.
  const int n = counts[s] + (counts[s + 1] - counts[s]) * (period - countdown) / std::max(period, 1);
  ParticleCreature c;
  const bool attached = AliveCreature(creature, c);
  if (attached) FollowCentre(*this, follow, c);
  // Its glows live 100 and fade by 5 a frame, as every glow starts.
  const GlowSpreads spreads{velocity, velocitySpread, positionSpread, colour, colourSpread, 2, 2, creature, follow};
  // Three anchored axes hold every followed axis of each glow on the creature.
  for (int i = 0; i < n; ++i)
    if (!g_particleManager.Add(SpreadGlow(x, y, z, spreads, attached ? &c : nullptr, 3))) break;
  // Each stage lasts period updates, so the emitter runs 2 x period updates, the last returning 0
  // after emitting.
  if (countdown-- >= 2) return 1;
  countdown = period;
  return ++stage > 1 ? 0 : 1;
}

// --- auras ---------------------------------------------------------------------------------------------

CAuraEmitter::CAuraEmitter(int px, int py, int pz, const int colourAndSpread[4], const int* size, int vz)
    : CParticle(px, py, pz), glowSize(size) {
  for (int i = 0; i < 3; ++i) colour[i] = colourAndSpread[i];
  colourSpread = colourAndSpread[3];
  velocity[2] = vz;
}

void CAuraEmitter::SetVelocity(int vx, int vy, int vz, int spreadX, int spreadY, int spreadZ) {
  velocity[0] = vx;
  velocity[1] = vy;
  velocity[2] = vz;
  velocitySpread[0] = spreadX;
  velocitySpread[1] = spreadY;
  velocitySpread[2] = spreadZ;
}

int CAuraEmitter::Update() {
  ParticleCreature c;
  bool attached = false;
  if (creature >= 0) {
    // An attached aura ends when its creature dies or leaves the array, and, after moving to it,
    // when the condition is gone.
    if (!AliveCreature(creature, c)) return 0;
    FollowCentre(*this, follow, c);
    if (!HasCondition()) return 0;
    attached = true;
  }
  // Without a size each glow is 2x2; a given size is clamped to 0-16.
  const int width = glowSize ? std::clamp(glowSize[0], 0, 16) : 2;
  const int height = glowSize ? std::clamp(glowSize[1], 0, 16) : 2;
  const GlowSpreads spreads{velocity, velocitySpread, positionSpread, colour, colourSpread,
                            width,    height,         creature,       follow};
  // An aura's glows keep only their horizontal place on the creature: they rise or sink.
  for (int i = 0; i < perFrame; ++i)
    if (!g_particleManager.Add(SpreadGlow(x, y, z, spreads, attached ? &c : nullptr, 2))) break;
  return 1;
}

// A levitation aura takes its section's colour and size and rises at 12.
CLevitateEmitter::CLevitateEmitter(int px, int py, int pz)
    : CAuraEmitter(px, py, pz, g_levitateEffect.colour, g_levitateEffect.size, 12) {}

// The creature is read again each time, so the aura ends on the frame the condition clears.
int CLevitateEmitter::HasCondition() const {
  ParticleCreature c;
  return g_particleCreatures->Get(creature, c) && c.levitating ? 1 : 0;
}

// The section's colour is replaced by the arguments, and its glows sink at -12.
CEarthBindEmitter::CEarthBindEmitter(int px, int py, int pz, int r, int g, int b, int spread)
    : CAuraEmitter(px, py, pz, g_earthBindEffect.colour, g_earthBindEffect.size, -12) {
  colour[0] = r;
  colour[1] = g;
  colour[2] = b;
  colourSpread = spread;
}

int CEarthBindEmitter::HasCondition() const {
  ParticleCreature c;
  return g_particleCreatures->Get(creature, c) && c.earthBound ? 1 : 0;
}
