/*
 * Watches the creature records after each battle frame and answers trace lines. Look walks every
 * creature slot and keeps a Seen record per slot with the last frame's cell, countdowns and hold
 * times. Its order matters: the throw test and the bind's first step compare against the previous
 * cell before it is overwritten, and the hold time is saved before it is replaced so that a new
 * hold can be spotted.
 */
#include "battle/MotionProbe.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "creatures/Mapelem.h"
#include "map/MapUnits.h"

namespace {

// snprintf cuts any line past 159 characters.
std::string Line(const char* format, auto... values) {
  char text[160];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

}  // namespace

bool CMotionProbe::HeldPastLimitOutsideAStun(int tick, const CCreature& c, Seen& was) {
  // In the air a hold brings the creature down, or a flyer walks down to land, before it stuns.
  const bool stranded =
      c.heldKind != 0 && c.order != ORDER_STUNNED && c.IsAlive() && c.airborne <= 0 && !c.orderState.flying;
  if (!stranded) {
    was.strandedSince = -1;
    was.strandTold = false;
    return false;
  }
  // The first tick seen starts the count and stays until the condition clears.
  if (was.strandedSince < 0) was.strandedSince = tick;
  // From tick 1000 the line comes at tick 1101, not 1100, and only once, until the hold ends and
  // comes back.
  if (was.strandTold || tick - was.strandedSince <= kStrandedHoldTicks) return false;
  was.strandTold = true;
  return true;
}

// Examples: was 10, now 9 gives kSame; was 10, now 10 gives kLaid; was 0, now 5 gives kLaid; was
// 1, now 0 gives kEnded; was 0, now 0 gives kSame.
CMotionProbe::Countdown CMotionProbe::FollowCountdown(int now, int& was) {
  // A countdown falls a frame at a time: one that did not fall was laid (again).
  const Countdown seen = now > 0 && now >= was ? Countdown::kLaid
                         : now <= 0 && was > 0 ? Countdown::kEnded
                                               : Countdown::kSame;
  was = now;
  return seen;
}

void CMotionProbe::FollowEarthBind(int frame, const CCreature& c, Seen& was, std::vector<std::string>& lines) {
  const int slot = c.index;
  if (!c.IsAlive()) {  // a body's bind runs down unseen: it binds no one
    was.earthBind = 0;
    was.freed = false;
    return;
  }
  switch (FollowCountdown(c.earthBind, was.earthBind)) {
    case Countdown::kLaid:
      lines.push_back(Line("frame %d bound c%d t%d army %d for %d at %d,%d,%d", frame, slot, c.typeNumber, c.army,
                           c.earthBind, c.cellX, c.cellY, c.level));
      was.freed = false;
      break;
    case Countdown::kEnded:
      lines.push_back(Line("frame %d unbound c%d t%d army %d at %d,%d,%d", frame, slot, c.typeNumber, c.army, c.cellX,
                           c.cellY, c.level));
      was.freed = true;
      break;
    case Countdown::kSame:
      // was.x still holds last frame's cell here, because Look calls this before it updates the
      // position.
      if (was.freed && (c.cellX != was.x || c.cellY != was.y || c.level != was.level)) {
        lines.push_back(Line("frame %d freed c%d t%d army %d walks from %d,%d,%d to %d,%d,%d", frame, slot,
                             c.typeNumber, c.army, was.x, was.y, was.level, c.cellX, c.cellY, c.level));
        was.freed = false;
      }
      break;
  }
}

void CMotionProbe::FollowInvisibility(int frame, const CCreature& c, Seen& was, std::vector<std::string>& lines) {
  if (!c.IsAlive()) {  // a body is no longer seen or unseen
    was.invisible = 0;
    return;
  }
  switch (FollowCountdown(c.invisible, was.invisible)) {
    case Countdown::kLaid:
      lines.push_back(Line("frame %d invisible c%d t%d army %d for %d at %d,%d,%d", frame, c.index, c.typeNumber,
                           c.army, c.invisible, c.cellX, c.cellY, c.level));
      break;
    case Countdown::kEnded:
      lines.push_back(Line("frame %d visible c%d t%d army %d at %d,%d,%d", frame, c.index, c.typeNumber, c.army,
                           c.cellX, c.cellY, c.level));
      break;
    case Countdown::kSame:
      break;
  }
}

std::vector<std::string> CMotionProbe::Look(int frame, int tick, const CPlacementNotes& placed) {
  // The first frame after -2 cannot follow, so each run starts afresh.
  const bool follows = frame == lastFrame_ + 1;
  lastFrame_ = frame;
  std::vector<std::string> lines;
  for (int slot = 0; slot < kCreatureCapacity; ++slot) {
    const CCreature* c = g_creatureArray.At(slot);
    Seen& was = seen_[static_cast<size_t>(slot)];
    const bool inUse = c && c->inUse;
    // A gap in frames, or a slot that was empty last frame, wipes the record, so no throw is
    // judged against an old cell.
    if (!follows || !inUse || !was.inUse) was = Seen{};
    if (!inUse) continue;
    // Creatures set down in this frame are skipped, because a placement is not a throw.
    if (follows && was.inUse && !placed.test(static_cast<size_t>(slot))) {
      // Counts the larger of the two cell distances: from 2,3 to 8,4 (no wrap) gives 6, which is a
      // throw.
      const int cells = std::max(std::abs(WrapDeltaX(was.x, c->cellX)), std::abs(WrapDeltaY(was.y, c->cellY)));
      if (cells >= kThrowCells)
        lines.push_back(Line("frame %d thrown c%d t%d army %d from %d,%d,%d to %d,%d,%d cells %d", frame, slot,
                             c->typeNumber, c->army, was.x, was.y, was.level, c->cellX, c->cellY, c->level, cells));
    }
    // These run before the cell is updated, because the first step after a bind compares against
    // the old cell.
    FollowEarthBind(frame, *c, was, lines);
    FollowInvisibility(frame, *c, was, lines);
    was.inUse = true;
    was.x = c->cellX;
    was.y = c->cellY;
    was.level = c->level;
    // Saved before it is overwritten, so that a longer hold time below shows a new hold.
    const int heldBefore = was.heldTime;
    was.heldTime = c->heldTime;
    if (HeldPastLimitOutsideAStun(tick, *c, was))
      lines.push_back(Line("frame %d strandedhold c%d t%d army %d kind %d since tick %d", frame, slot, c->typeNumber,
                           c->army, c->heldKind, was.strandedSince));
    // Any order other than stunned resets the stun count.
    if (c->order != ORDER_STUNNED) {
      was.stunnedSince = -1;
      was.stunTold = false;
      continue;
    }
    // A new hold (another shot, say) lengthens the time left: the stun is counted from it.
    if (was.stunnedSince < 0 || c->heldTime > heldBefore) {
      was.stunnedSince = tick;
      was.stunTold = false;
    }
    // Stunned from tick 500, the line comes at tick 801.
    if (!was.stunTold && tick - was.stunnedSince > kLongStunTicks) {
      was.stunTold = true;
      lines.push_back(Line("frame %d longstun c%d t%d army %d since tick %d", frame, slot, c->typeNumber, c->army,
                           was.stunnedSince));
    }
  }
  return lines;
}
