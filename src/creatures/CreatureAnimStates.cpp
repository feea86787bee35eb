// A creature's animation states: which block of its type's animation plays for each state,
// the per-frame handler of each, and what their animation events mean (a blow lands, a
// missile leaves, a sound plays). At the end of a cycle a handler hands control to the
// current order's handler.
#include <algorithm>

#include "core/Options.h"
#include "creatures/AttachedObject.h"
#include "creatures/CreatureArray.h"
#include "creatures/CreatureCommon.h"
#include "creatures/CreatureHooks.h"
#include "creatures/CreatureOrders.h"
#include "creatures/Mapelem.h"
#include "creatures/SpellDefinition.h"
#include "map/Map.h"
#include "map/MapUnits.h"

namespace anim = creature_anim;

namespace {

using namespace creature_common;

// Table cells holding kNoBase keep the first attack block.
constexpr int kNoBase = -1;
// WAIT on the ground picks one of this many idle blocks at random, each 8 sequences after the one
// before.
constexpr int kIdleBlocks = 6;

// Hand-to-hand bases of a large attacker by the opponent's place: row 2 - dx, column dy + 2;
// -1 takes the first attack block.
constexpr int kLargeVsSmall[5][5] = {
    {-1, -1, -1, -1, -1}, {24, 32, 40, 24, -1}, {40, -1, -1, 32, -1}, {32, -1, -1, 40, -1}, {24, 40, 32, 24, -1},
};
// Same layout as kLargeVsSmall, used when the opponent is also 2 x 2.
constexpr int kLargeVsLarge[5][5] = {
    {24, 32, 24, 40, 24}, {40, -1, -1, -1, 32}, {24, -1, -1, -1, 24}, {32, -1, -1, -1, 40}, {24, 40, 24, 32, 24},
};

// Cells around a 2 x 2 footprint where a breakable object may stand, searched level by level.
constexpr int kLargeRing[12][2] = {{0, -1}, {1, -1}, {2, 0},   {2, 1},  {1, 2}, {0, 2},
                                   {-1, 1}, {-1, 0}, {-1, -1}, {2, -1}, {2, 2}, {-1, 2}};
// The same level first, then the one above, then the one below.
constexpr int kRingLevels[3] = {0, 1, -1};

// The sound of a blow's event 4 by attacker type, 0 none.
int BlowSound(int type) {
  // Types not listed answer 0, and AnimHthAttack then plays no blow sound.
  switch (type) {
    case 3:
      return 419;
    case 5:
      return 279;
    case 8:
      return 1;
    case 14:
      return 125;
    case 19:
      return 252;
    case 21:
      return 198;
    default:
      return 0;
  }
}

// The overlay entry of a state in overlay mode 1, -1 to leave the overlay as it is.
int OverlayEntry(int state) {
  // In overlay mode 1 hand-to-hand states show the strike overlay, the listed states keep the
  // overlay that is running, and every other state shows the wait overlay.
  switch (state) {
    case ANIM_HTH_ATTACK:
    case ANIM_ENGAGED:
      return kStrikeOverlay;
    case ANIM_DEAD:
    case ANIM_RISING:
    case ANIM_NONE:
    case ANIM_PICKUP:
    case ANIM_FLINCH:
    case ANIM_VICTORY:
    case ANIM_TRACKING:
    case ANIM_EXPLORING:
      return -1;
    default:
      return kWaitOverlay;
  }
}

}  // namespace

// States not listed, such as NONE or PICKUP, get a null handler.
CCreature::AnimStateHandler CCreature::GetAnimStateHandler(int state) {
  switch (state) {
    case ANIM_WAIT:
    case ANIM_TAUNT:
    case ANIM_DIP_CAP:
    case ANIM_TROLL_EAT:
    case ANIM_DYING:
    case ANIM_RISING:
    case ANIM_HTH_RECOVER:
      return &CCreature::AnimCycle;
    case ANIM_WALK:
      return &CCreature::AnimWalk;
    case ANIM_DEAD:
      return &CCreature::AnimDead;
    case ANIM_LRC_ATTACK_CREAT:
      return &CCreature::AnimLrcCreature;
    case ANIM_LRC_ATTACK_TERRAIN:
      return &CCreature::AnimLrcTerrain;
    case ANIM_HTH_ATTACK:
      return &CCreature::AnimHthAttack;
    case ANIM_TRAPPED:
      return &CCreature::AnimTrapped;
    case ANIM_STUNNED:
      return &CCreature::AnimStunned;
    case ANIM_STAND:
      return &CCreature::AnimStand;
    case ANIM_BLOB_ATTACK:
      return &CCreature::AnimBlobAttack;
    case ANIM_ENGAGED:
      return &CCreature::AnimEngaged;
    case ANIM_RETREAT:
      return &CCreature::AnimRetreat;
    case ANIM_LIFTED:
      return &CCreature::AnimLifted;
    case ANIM_DROPPED:
      return &CCreature::AnimDropped;
    default:
      return nullptr;
  }
}

void CCreature::StartAnimAt(int base, int backwards) {
  animationBase = base;
  // Each block holds one sequence per view facing, so the facing is added to the base.
  bodyAnim.Start(base + viewFacing, backwards);
}

int CCreature::StartHandToHandAnim(const CCreature* opponent) {
  // Small attackers always use the first attack block; only 2 x 2 types pick a block by where the
  // opponent stands.
  int base = anim::kAttack;
  if (type && type->TileSizeXY == 2) {
    int ox = 0, oy = 0;
    bool found = false, largeOpponent = false;
    if (opponent) {
      ox = opponent->cellX;
      oy = opponent->cellY;
      largeOpponent = opponent->type && opponent->type->TileSizeXY == 2;
      found = true;
    } else {
      // A breakable object: the small-opponent table serves, as for one cell.
      for (int dz : kRingLevels) {
        // With no creature opponent, the first breakable object in kLargeRing order, by level,
        // gives the place.
        for (const auto& offset : kLargeRing) {
          const int x = cellX + offset[0], y = cellY + offset[1];
          if (g_creatureEffects->FindEffectAt(x, y, level + dz, kBreakableObject) < 0) continue;
          ox = x;
          oy = y;
          found = true;
          break;
        }
        if (found) break;
      }
    }
    if (found) {
      // dx and dy are wrapped deltas between the two cells; an opponent more than 2 cells away on
      // either axis keeps the default block.
      const int dx = WrapDeltaX(ox, cellX), dy = WrapDeltaY(oy, cellY);
      if (dx >= -2 && dx <= 2 && dy >= -2 && dy <= 2) {
        // Row 2 - dx, column dy + 2: dx 1 and dy 0 against a small opponent read row 1, column 2,
        // base 40.
        const int value = (largeOpponent ? kLargeVsLarge : kLargeVsSmall)[2 - dx][dy + 2];
        if (value != kNoBase) base = value;
      }
    }
  }
  StartAnimAt(base, 0);
  // The chosen base is returned as well as started.
  return base;
}

void CCreature::RefreshViewFacing() {
  SetFacing(facing);
  // Attached pictures follow the facing just set: spell state 3 restarts its flight overlay at the
  // new view facing, state 2 turns the attached object.
  if (spellState == 3) {
    int first = 0;
    if (CAnimation* flight = g_creatureEffects->EffectAnimEntry(kFlightOverlay, first)) {
      attachAnim2.SetAnimation(flight);
      attachAnim2.Start(first + viewFacing, 0);
    }
  } else if (spellState == 2 && attachedObject) {
    attachedObject->TurnTo(viewFacing);
  }
}

// Leaving WALK records walked and the step speed as the charge speed; leaving any state but STAND
// clears walked.
CCreature::AnimStateHandler CCreature::SetAnimState(int state) {
  // A charge lives on through STAND; any other state ends it.
  if (animState == ANIM_WALK) {
    orderState.walked = 1;
    orderState.chargeSpeed = stepSpeed;
  } else if (animState != ANIM_STAND) {
    orderState.walked = 0;
  }
  animState = state;
  // Movement is zeroed for every state but WALK, so no other state keeps leftover motion.
  if (state != ANIM_WALK) std::fill(std::begin(movement), std::end(movement), 0);

  switch (state) {
    case ANIM_WAIT:
      // Airborne or flying creatures wait in the air block when their type can fly, else stand;
      // grounded ones take a random idle block, which costs a battle draw.
      if (airborne > 0 || orderState.flying)
        StartAnimAt(type && type->CanFly ? anim::kAirWait : anim::kStand, 0);
      else
        StartAnimAt(anim::kIdle + 8 * BattleRoll(kIdleBlocks, __LINE__), 0);
      break;
    case ANIM_DEAD:
      // The dead block steps by 8 per death stage, which AnimDead advances.
      StartAnimAt(anim::kDead + 8 * orderState.deathStage, 0);
      break;
    case ANIM_TAUNT:
      StartAnimAt(anim::kTaunt, 0);
      break;
    case ANIM_LRC_ATTACK_CREAT:
    case ANIM_LRC_ATTACK_TERRAIN:
      StartAnimAt(anim::kRangedAttack, 0);
      // rangedAttack stays 1 until the cycle's last event in AnimLrcCreature or AnimLrcTerrain.
      rangedAttack = 1;
      break;
    case ANIM_HTH_ATTACK:
    case ANIM_ENGAGED: {
      // HTH_ATTACK takes its opponent from target, ENGAGED from engagedWith; with no opponent in
      // use the creature still animates but counts against nobody.
      CCreature* opponent = CreatureInUse(state == ANIM_HTH_ATTACK ? target : engagedWith);
      StartHandToHandAnim(opponent);
      if (opponent) {
        // engaged marks that the attacker count was raised, so AnimHthAttack lowers it once, at
        // the blow.
        orderState.engaged = 1;
        AdjustAttackerCount(*opponent, 1);
      }
      break;
    }
    case ANIM_TRAPPED:
      StartAnimAt(anim::kTrapped, 0);
      break;
    case ANIM_STUNNED:
      StartAnimAt(anim::kStunned, 0);
      break;
    case ANIM_STAND:
    case ANIM_LIFTED:
    case ANIM_DROPPED:
      StartAnimAt(anim::kStand, 0);
      break;
    case ANIM_DIP_CAP:
      StartAnimAt(anim::kDipCap, 0);
      break;
    case ANIM_TROLL_EAT:
    case ANIM_HTH_RECOVER:
      StartAnimAt(anim::kRangedAttack, 0);
      break;
    case ANIM_BLOB_ATTACK:
      StartHandToHandAnim(nullptr);
      break;
    case ANIM_DYING:
      StartAnimAt(anim::kDying, 0);
      break;
    case ANIM_RETREAT:
      StartAnimAt(anim::kRetreat, 0);
      break;
    case ANIM_RISING:
      // RISING plays the dying block backwards.
      StartAnimAt(anim::kDying, 1);
      break;
    default:
      break;  // NONE, WALK and the states never entered keep their sequence
  }

  const int entry = OverlayEntry(state);
  // Only spell state 1 shows these overlays, and entry -1 leaves whatever overlay is running.
  if (spellState == 1 && entry >= 0) {
    int first = 0;
    if (CAnimation* overlay = g_creatureEffects->EffectAnimEntry(entry, first)) {
      overlayAnim.SetAnimation(overlay);
      overlayAnim.Start(first + viewFacing, 0);
    }
  }
  // Stored as the per-frame handler of the new state and also returned.
  animStateHandler = GetAnimStateHandler(state);
  return animStateHandler;
}

void CCreature::StandFor(int frames) {
  SetAnimState(ANIM_STAND);
  // AnimStand counts this down each frame and runs the order handler when it reaches 0.
  orderState.standCountdown = frames;
}

namespace {

void AdvanceOverlay(CCreature& creature) {
  // Advanced only in spell state 1 with a playing overlay.
  if (creature.spellState == 1 && creature.overlayAnim.animation && creature.overlayAnim.playing)
    creature.overlayAnim.Advance();
}

}  // namespace

void CCreature::AnimCycle() {
  // Advance answers this frame's animation event: 3 and 6 play sounds, 1 ends the cycle.
  const int event = bodyAnim.Advance();
  if (event == 3) {
    switch (animState) {
      case ANIM_WAIT:
        g_creatureSounds->PlayIdle(*this, bodyAnim.sequence);
        break;
      case ANIM_TAUNT:
        g_creatureSounds->PlayTaunt(*this);
        break;
      case ANIM_DIP_CAP:
        g_creatureSounds->PlayAt(creature_sound::kDipCap, cellX, cellY);
        break;
      case ANIM_TROLL_EAT:
        g_creatureSounds->PlayAt(creature_sound::kTrollEat, cellX, cellY);
        break;
      case ANIM_DYING:
        g_creatureSounds->PlayDeath(*this);
        break;
      default:
        break;
    }
    return;
  }
  if (event == 6) {
    g_creatureSounds->PlayAt(creature_sound::kCycleEvent6, cellX, cellY);
    return;
  }
  if (event != 1) return;

  // At a cycle's end a waiting creature, unless panicking or static, looks for an adjacent foe
  // first and only then for a ranged target.
  if (order == ORDER_WAIT && !orderState.panicking && typeNumber != creature_kind::kStatic) {
    int reaction = ORDER_REACTION_HTH;
    int foe = FindAdjacentFoe();
    if (foe < 0) {
      reaction = ORDER_REACTION_LRC;
      foe = FindRangedTarget();
    }
    if (foe >= 0) {
      // The unseen type leaves its held state on finding a foe instead of attacking.
      if (typeNumber == creature_kind::kUnseen) {
        EndHeldState();
        return;
      }
      // Held, drifting without flight, panicking, earth-bound or line-moving creatures ignore the
      // foe and skip the order handler for this cycle.
      if (heldKind || IsAirborneWithoutFlight() || orderState.panicking || orderState.earthBound || orderState.lineMove)
        return;
      ReleaseEngagement();
      // The engagement is released before the reaction order is set.
      SetOrder(reaction);
      return;
    }
  }
  // No foe found, or not waiting: the order decides what comes next.
  RunOrderHandler();
}

void CCreature::AnimDead() {
  // The dead sequence loops while the body countdown runs; once it drops below 1 the next death
  // stage starts through the order handler.
  if (bodyAnim.Advance() == 1) bodyAnim.Restart();
  if (--orderState.bodyCountdown < 1) {
    ++orderState.deathStage;
    RunOrderHandler();
  }
}

void CCreature::AnimTrapped() {
  AdvanceOverlay(*this);
  const int event = bodyAnim.Advance();
  if (event == 1)
    RunOrderHandler();
  else if (event == 3 && typeNumber == 9)
    g_creatureSounds->PlayAt(creature_sound::kTrappedBug, cellX, cellY);
  // The order handler may have ended the trap or freed the creature, so the trap check runs only
  // while it is still trapped and in use.
  if (!inUse || order != ORDER_TRAPPED) return;

  // Free once no trap (a breakable object, a web, a pit) holds any of its cells.
  static constexpr int kTrapKinds[3] = {26, 62, 65};
  // A 2 x 2 creature checks four cells: columns 0..3 give offsets (0,0), (1,0), (0,1), (1,1)
  // through column & 1 and column >> 1.
  const int columns = type && type->TileSizeXY == 2 ? 4 : 1;
  for (int column = 0; column < columns; ++column)
    for (int kind : kTrapKinds)
      if (g_creatureEffects->FindEffectAt(cellX + (column & 1), cellY + (column >> 1), level, kind) >= 0) return;
  // None of the three trap kinds lies on any of its cells, so the hold ends.
  EndHeldState();
}

void CCreature::AnimStunned() {
  AdvanceOverlay(*this);
  const int event = bodyAnim.Advance();
  if (event == 1) {
    // A hold taken after the last one ran out (the stun was already on its way out of its
    // loop) is a stun of its own: it plays again until that hold runs out too. The countdown
    // runs only here, so a creature sent back to its order would stay held for good.
    if (heldTime > 0) {
      SetAnimState(ANIM_STUNNED);
      return;
    }
    // The pending order is taken and cleared before any new order is set.
    const int resume = pendingOrder;
    pendingOrder = ORDER_NONE;
    // A creature stunned in the air gets its remaining airborne frames back as a new levitation.
    if (airborne > 0) {
      const int frames = airborne;
      airborne = 0;
      Levitate(frames);
    }
    // Walk and trapped orders resume once their walk markers are released; an attack resumes only
    // with a target; anything else ends the held state.
    if (resume == ORDER_WALK_TO_POS || resume == ORDER_TRAPPED) {
      ReleaseWalkMarkers();
      if (selected) HideWaypointMarkers();
      SetOrder(resume);
    } else if (resume == ORDER_ATTACK_CREATURE && target != -1) {
      SetOrder(ORDER_ATTACK_CREATURE);
    } else {
      EndHeldState();
    }
    return;
  }
  // Event 100 shows the held colour; event 3 plays the action sound.
  if (event == 100) ShowHeldColour();
  if (event == 3) g_creatureSounds->PlayAction(*this);
  // On reaching 0 the loop is exited so the cycle can reach event 1, and the held colour and kind
  // are cleared.
  if (heldTime > 0 && --heldTime == 0) {
    bodyAnim.ExitLoop();
    TakeOffHeldColour();
    heldKind = 0;
  }
}

void CCreature::AnimStand() {
  AdvanceOverlay(*this);
  // At each cycle's end the stand block restarts while frames remain.
  if (bodyAnim.Advance() == 1) {
    if (orderState.standCountdown <= 0)
      RunOrderHandler();
    else
      StartAnimAt(anim::kStand, 0);
  }
  // The order handler may have freed the creature.
  if (!inUse) return;
  if (orderState.standCountdown > 0) --orderState.standCountdown;
  if (orderState.standCountdown <= 0) RunOrderHandler();
}

void CCreature::AnimLrcCreature() {
  const int event = bodyAnim.Advance();
  if (event == 2) {
    // Event 2 is the moment of release: the spell is cast from the stored attack data.
    g_creatureEffects->CastSpell(attack[0], attack[4], attack[5], attack[6], index, attack[8]);
    return;
  }
  if (event != 1) return;
  rangedAttack = 0;
  // The next shot waits FireRate frames from now, or none without a type.
  nextActionFrame = BattleNow() + (type ? type->FireRate : 0);
  // A creature floating without flight keeps drifting after shooting, for longer the higher
  // airborne is; any other goes back to its order.
  if (IsAirborneWithoutFlight())
    StartDrift(0, g_spellDefs[spell_tuning::kLevitate].SpellStrength,
               airborne * g_spellDefs[spell_tuning::kLevitate].SpellStrength / 2304 + 2);
  else
    RunOrderHandler();
}

void CCreature::AnimLrcTerrain() {
  const int event = bodyAnim.Advance();
  if (event == 2) {
    // castSuppressed cancels the shot but not the end of the cycle.
    if (!orderState.castSuppressed) g_creatureEffects->CastSpell(attack[0], attack[4], attack[5], attack[6], index, -1);
    return;
  }
  if (event != 1) return;
  rangedAttack = 0;
  nextActionFrame = BattleNow() + (type ? type->FireRate : 0);
  RunOrderHandler();
}

void CCreature::AnimHthAttack() {
  // In spell state 1 the overlay's event 2 lands an extra mighty blow on the target with a hit
  // effect; if that kills it, the body animation does not advance this frame.
  if (spellState == 1 && overlayAnim.animation && overlayAnim.playing && overlayAnim.Advance() == 2) {
    if (CCreature* victim = CreatureInUse(target)) {
      victim->TakeDamage(g_spellDefs[spell_tuning::kMightyBlow].Damage, army, carriedItems[0], carriedItems[1]);
      int x, y, z;
      victim->CentrePoint(x, y, z);
      g_creatureEffects->SpawnEffect(40, x, y, z, victim->index);
      if (!victim->IsAlive()) return;
    }
  }
  const int event = bodyAnim.Advance();
  switch (event) {
    case 2:
      if (CCreature* victim = CreatureInUse(target)) {
        // The attacker count raised in SetAnimState is lowered once, at the first blow.
        if (orderState.engaged) {
          orderState.engaged = 0;
          AdjustAttackerCount(*victim, 0);
        }
        if (!orderState.castSuppressed) ResolveHandToHandBlow();
        // A victim that survived records its attacker as index + 1.
        if (victim->inUse && victim->IsAlive()) victim->orderState.engagedBy = index + 1;
      }
      break;
    case 3:
      g_creatureSounds->PlayEvent(*this);
      break;
    case 4:
      if (!orderState.castSuppressed && BlowSound(typeNumber) != 0)
        g_creatureSounds->PlayAt(BlowSound(typeNumber), cellX, cellY);
      break;
    case 1: {
      ReleaseEngagement();
      // Slowed creatures rest 32 plus a roll, others 2 plus a roll.
      const int rest = (slow > 0 ? 32 : 2) + BattleRoll(3, __LINE__);
      StandFor(rest);
      break;
    }
    default:
      break;
  }
}

void CCreature::AnimBlobAttack() {
  const int event = bodyAnim.Advance();
  if (event == 2) {
    // Event 2 hits the object in the blob's cell; event 3 plays two sounds.
    BlobHitCellObject();
  } else if (event == 3) {
    g_creatureSounds->PlayEvent(*this);
    g_creatureSounds->PlayAt(creature_sound::kBlobHit, cellX, cellY);
  } else if (event == 1) {
    // A pending replan request fixes the rest at 10 instead of 2 plus a roll.
    StandFor(orderState.replanRequest ? 10 : 2 + BattleRoll(3, __LINE__));
  }
}
