// Motions of the beasts: four-legged figures, birds, bats and the floating eye.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "forge/CreatureMotion.h"
#include "forge/FigureParts.h"
#include "forge/ForgeMath.h"

namespace forge {

namespace {

// The leg length scales gait and flight offsets. For a quadruped it is the shorter of its two
// heights, so the shorter pair of legs sets the stride. A bird uses its hip height, and every
// other plan uses a fixed 4 before Sz.
double LegLength(const CreatureLook& look) {
  switch (look.plan) {
    case BodyPlan::kQuadruped:
      return Sz(look, std::min(look.shoulderHeight, look.hipHeight));
    case BodyPlan::kBird:
      return Sz(look, look.hipHeight);
    default:
      return Sz(look, 4);
  }
}

// Legs 0 and 1 are fore legs and 2 and 3 are hind legs; even legs go on the +y side and odd legs
// on the -y side. Example: a quadruped fore leg with chestRadius 6 and sprawl 0 sits Sz(3.3) out
// and half the body length ahead. For other plans every foot sits under the body's centre, half a
// chest radius to each side.
Vec3 Rest(const CreatureLook& look, int leg) {
  if (look.plan != BodyPlan::kQuadruped) {
    const double side = leg % 2 == 0 ? 1 : -1;
    return {0, side * Sz(look, look.chestRadius) * 0.5, 0};
  }
  const bool fore = leg < 2;
  const double side = leg % 2 == 0 ? 1 : -1;
  const double width = Sz(look, (fore ? look.chestRadius : look.hipRadius) * 0.55 + look.sprawl);
  return {Sz(look, look.bodyLength) * (fore ? 0.5 : -0.5), side * width, 0};
}

// Every pose builder calls this first, so the actions below only need to adjust the feet that move
// away from rest.
void RestFeet(const CreatureLook& look, CreaturePose& pose) {
  pose.feetSet = true;
  for (int leg = 0; leg < 4; ++leg) pose.foot[leg] = Rest(look, leg);
}

bool Winged(const CreatureLook& look) { return look.wingSpan > 0; }

// Wings folded on the ground, half open when the body needs balance.
void GroundWings(const CreatureLook& look, CreaturePose& pose, double open) {
  if (!Winged(look)) return;
  // With open 0 the wings stay nearly shut (spread 0.12, flap 0); with open 1 they reach spread
  // 0.62 and flap 0.3.
  pose.wingSpread = 0.12 + open * 0.5;
  pose.wingFlap = open * 0.3;
}

// GaitFor picks the number of cycles for the stride and leg length, and step is the distance
// covered in one cycle. Each foot's phase is offset, and fmod wraps it into one cycle. Only x and
// z of the offset are used, so the feet keep their rest width.
void Walk(const CreatureLook& look, const Motion& m, CreaturePose& pose) {
  RestFeet(look, pose);
  const Gait gait = GaitFor(m.stride, LegLength(look));
  const double step = m.stride / gait.cycles;
  // Four feet in the walk's order: left hind, left fore, right hind, right fore.
  static constexpr double kPhase[4] = {0.25, 0.75, 0.0, 0.5};
  const int legs = look.plan == BodyPlan::kQuadruped ? 4 : 2;
  for (int leg = 0; leg < legs; ++leg) {
    // A two-legged walker alternates its feet at phases 0 and 0.5.
    const double phase = legs == 4 ? kPhase[leg] : leg * 0.5;
    const Vec3 f = FootAt(std::fmod(m.t * gait.cycles + phase, 1.0), step, gait);
    pose.foot[leg] = Rest(look, leg) + Vec3{f.x, 0, f.z};
  }
  const double p = 2 * kPi * m.t * gait.cycles;
  // The body bobs twice per cycle, and the bob grows with the step up to a step of 16. For
  // example, a step of 8 halves it to 0.15.
  pose.root.z = -0.3 * std::cos(2 * p) * std::min(1.0, step / 16);
  pose.headPitch = 0.06 * std::sin(2 * p);
  pose.tailSwing = 0.35 * std::sin(p);
  pose.tilt = 0.03 * std::sin(p);
  GroundWings(look, pose, 0);
}

// Flight: the legs drawn up, the wings beating (twice a cycle for small flyers).
void Fly(const CreatureLook& look, const Motion& m, CreaturePose& pose, bool moving) {
  RestFeet(look, pose);
  const double leg = LegLength(look);
  // Bats, and flyers whose scaled span is under 30 (scale 1, span 24, for example), beat twice per
  // cycle; all others beat once.
  const int beats = look.plan == BodyPlan::kBat || look.scale * look.wingSpan < 30 ? 2 : 1;
  const double a = 2 * kPi * m.t * beats;
  for (int k = 0; k < 4; ++k) {
    const bool fore = k < 2;
    // The fore feet tuck forward and up by 0.35 and 0.55 of the leg length; the hind feet trail
    // back and up by 0.45 each.
    pose.foot[k] = Rest(look, k) + Vec3{fore ? leg * 0.35 : -leg * 0.45, 0, leg * (fore ? 0.55 : 0.45)};
  }
  // The down stroke is quicker than the up stroke: a beat's two halves look apart.
  pose.wingSpread = 1;
  pose.wingFlap = std::cos(a + 0.45 * std::sin(a));
  // The body rides 0.35 of a leg length up and bobs 0.6 radians behind the wing. The bob shrinks
  // for legs shorter than 6.
  pose.root.z = leg * 0.35 - 0.9 * std::cos(a - 0.6) * std::min(1.0, leg / 6);
  // Fly and Glide lean forward; Hover leans back.
  pose.lean = moving ? 0.1 : -0.1;
  pose.tailSwing = 0.2 * std::sin(a);
  pose.tailLift = 0.3;
  pose.headPitch = moving ? -0.1 : 0.05;
}

// Chop gives a bite, Swing a reared swipe of foot 0, and any other action reaching here (Thrust) a
// head-down charge. Each follows a wind-up near t 0.35 and a strike near 0.55, and every key
// returns to 0 at t 1.
void BeastAttack(const CreatureLook& look, const Motion& m, CreaturePose& pose) {
  RestFeet(look, pose);
  const double t = m.t, leg = LegLength(look);
  switch (m.action) {
    case Action::kChop:  // a bite
      pose.root.x = Keyed(t, {{0, 0}, {0.35, -Sz(look, 1.5)}, {0.55, Sz(look, 3)}, {0.8, Sz(look, 1)}, {1, 0}});
      pose.headPitch = Keyed(t, {{0, 0}, {0.35, -0.35}, {0.55, 0.35}, {1, 0}});
      pose.jaw = Keyed(t, {{0, 0}, {0.4, 1}, {0.55, 0.1}, {0.8, 0.3}, {1, 0}});
      pose.crouch = Keyed(t, {{0, 0}, {0.35, 0.2}, {0.55, 0}, {1, 0}});
      break;
    case Action::kSwing:  // a swipe of a fore leg, reared up
      pose.lean = Keyed(t, {{0, 0}, {0.35, -0.35}, {0.55, -0.1}, {1, 0}});
      pose.foot[0] = Keyed(t, {{0, Rest(look, 0)},
                               {0.35, Rest(look, 0) + Vec3{leg * 0.4, -leg * 0.1, leg * 0.9}},
                               {0.55, Rest(look, 0) + Vec3{leg * 0.9, -leg * 0.3, leg * 0.3}},
                               {0.8, Rest(look, 0) + Vec3{leg * 0.3, 0, 0}},
                               {1, Rest(look, 0)}});
      pose.foot[1] =
          Keyed(t, {{0, Rest(look, 1)}, {0.35, Rest(look, 1) + Vec3{leg * 0.1, 0, leg * 0.6}}, {0.6, Rest(look, 1)}});
      pose.jaw = Keyed(t, {{0, 0}, {0.35, 1}, {0.7, 0.2}, {1, 0}});
      pose.headPitch = Keyed(t, {{0, 0}, {0.35, -0.3}, {0.6, 0.2}, {1, 0}});
      break;
    default:  // a charge, head down
      pose.root.x = Keyed(t, {{0, 0}, {0.35, -Sz(look, 2)}, {0.55, Sz(look, 4.5)}, {0.8, Sz(look, 2)}, {1, 0}});
      pose.crouch = Keyed(t, {{0, 0}, {0.35, 0.35}, {0.55, 0.05}, {1, 0}});
      pose.headPitch = Keyed(t, {{0, 0}, {0.35, 0.2}, {0.55, 0.6}, {0.8, 0.3}, {1, 0}});
      pose.lean = Keyed(t, {{0, 0}, {0.55, 0.12}, {1, 0}});
      // The charge adds to the rest x instead of replacing the foot, so foot 0 moves forward while
      // keeping its rest side and height.
      pose.foot[0].x += Keyed(t, {{0, 0}, {0.55, Sz(look, 3)}, {1, 0}});
      pose.foot[1].x += Keyed(t, {{0, 0}, {0.55, Sz(look, 2)}, {1, 0}});
      pose.tailLift = Keyed(t, {{0, 0}, {0.55, 1}, {1, 0}});
      break;
  }
  // One full tail swing per attack, back at 0 when t reaches 1.
  pose.tailSwing = 0.5 * std::sin(2 * kPi * t);
  // sin(πt) peaks at t 0.5, so the wings open most at the strike.
  GroundWings(look, pose, std::sin(kPi * t));
}

void BeastRanged(const CreatureLook& look, const Motion& m, CreaturePose& pose) {
  RestFeet(look, pose);
  const double t = m.t;
  // This branch returns early, so it sets no root motion and no wings.
  if (look.scorpionTail) {
    // The tail draws back over the body and flicks its spines forward.
    pose.tailLift = Keyed(t, {{0, 0}, {0.4, -0.8}, {0.6, 1.4}, {1, 0}});
    pose.lean = Keyed(t, {{0, 0}, {0.4, -0.1}, {0.6, 0.12}, {1, 0}});
    pose.jaw = Keyed(t, {{0, 0}, {0.55, 1}, {1, 0}});
    return;
  }
  // Breath or a spit: the head drawn back, then thrust out with the mouth open.
  pose.root.x = Keyed(t, {{0, 0}, {0.4, -Sz(look, 1.5)}, {0.6, Sz(look, 1.5)}, {1, 0}});
  pose.headPitch = Keyed(t, {{0, 0}, {0.4, -0.5}, {0.6, 0.1}, {1, 0}});
  pose.jaw = Keyed(t, {{0, 0}, {0.4, 0.3}, {0.55, 1}, {0.85, 1}, {1, 0}});
  pose.crouch = Keyed(t, {{0, 0}, {0.6, 0.15}, {1, 0}});
  GroundWings(look, pose, Keyed(t, {{0, 0}, {0.5, 0.8}, {1, 0}}));
}

// Idle motions reach their fullest at t = 0.75; the sequence plays them out and back.
void BeastIdle(const CreatureLook& look, const Motion& m, CreaturePose& pose) {
  RestFeet(look, pose);
  const double u = Keyed(m.t / 0.75, {{0, 0}, {1, 1}}), leg = LegLength(look);
  // Six idle variants; variant 6 repeats variant 0.
  switch (m.variant % 6) {
    case 0:  // a deep breath
      pose.root.z = 0.45 * u;
      pose.tailSwing = 0.3 * u;
      pose.headPitch = -0.15 * u;
      break;
    case 1:  // a look aside
      pose.headYaw = 0.9 * u;
      break;
    case 2:  // a sniff at the ground
      pose.headPitch = 0.9 * u;
      pose.root.x = Sz(look, 0.8) * u;
      break;
    case 3:  // a hind foot raised to scratch
      // Foot 2 is a hind foot, the rear leg on the +y side in Rest's numbering.
      pose.foot[2] = Rest(look, 2) + Vec3{leg * 0.6 * u, 0, leg * 0.55 * u};
      pose.headYaw = 0.6 * u;
      pose.tilt = 0.1 * u;
      break;
    case 4:  // a yawn
      pose.headPitch = -0.5 * u;
      pose.jaw = u;
      GroundWings(look, pose, u);
      // Returns here so the closing GroundWings call with 0 does not fold the wings the yawn
      // opened.
      return;
    default:  // a swish of the tail, a glance back
      pose.tailSwing = -0.9 * u;
      pose.tailLift = 0.5 * u;
      pose.headYaw = -0.5 * u;
      pose.tilt = -0.06 * u;
      break;
  }
  GroundWings(look, pose, 0);
}

// Picks a branch by action. Actions that match no case keep the rest feet and the pose's initial
// values.
CreaturePose FourLegsPose(const CreatureLook& look, const Motion& m) {
  CreaturePose pose;
  RestFeet(look, pose);
  const double t = m.t;
  switch (m.action) {
    case Action::kStand:
      GroundWings(look, pose, 0);
      break;
    case Action::kWalk:
      Walk(look, m, pose);
      break;
    case Action::kFly:
    case Action::kGlide:
      Fly(look, m, pose, true);
      break;
    case Action::kHover:
      Fly(look, m, pose, false);
      break;
    case Action::kChop:
    case Action::kSwing:
    case Action::kThrust:
      BeastAttack(look, m, pose);
      break;
    case Action::kRanged:
      BeastRanged(look, m, pose);
      break;
    case Action::kIdle:
      BeastIdle(look, m, pose);
      break;
    case Action::kTaunt:  // reared up, roaring
      pose.lean = Keyed(t, {{0, 0}, {0.3, -0.45}, {0.75, -0.45}, {1, 0}});
      // Both fore feet rise to 0.8 and 0.7 of the leg length and stay up from t 0.3 to 0.75 while
      // the body leans back.
      pose.foot[0] =
          Rest(look, 0) +
          Vec3{0, 0, Keyed(t, {{0, 0}, {0.3, LegLength(look) * 0.8}, {0.75, LegLength(look) * 0.8}, {1, 0}})};
      pose.foot[1] =
          Rest(look, 1) +
          Vec3{0, 0, Keyed(t, {{0, 0}, {0.35, LegLength(look) * 0.7}, {0.75, LegLength(look) * 0.7}, {1, 0}})};
      pose.jaw = Keyed(t, {{0, 0}, {0.3, 1}, {0.8, 1}, {1, 0}});
      pose.headPitch = -0.4 * std::sin(kPi * t);
      pose.tailLift = std::sin(kPi * t);
      GroundWings(look, pose, std::sin(kPi * t));
      break;
    case Action::kStunned: {
      const double a = 2 * kPi * t;
      pose.tilt = 0.12 * std::sin(a);
      pose.headPitch = 0.45 + 0.15 * std::sin(a);
      pose.headYaw = 0.4 * std::cos(a);
      pose.crouch = 0.25;
      pose.root.y = Sz(look, 0.8) * std::sin(a);
      GroundWings(look, pose, 0.3);
      break;
    }
    case Action::kTrapped: {
      const double a = 2 * kPi * t;
      pose.tilt = 0.15 * std::sin(a);
      pose.lean = 0.15 * std::cos(a);
      pose.headYaw = 0.6 * std::sin(a);
      pose.crouch = 0.35;
      pose.jaw = 0.6 + 0.4 * std::sin(a);
      pose.tailSwing = std::sin(2 * a);
      GroundWings(look, pose, 0.6 + 0.4 * std::sin(a));
      break;
    }
    case Action::kRetreat:
      pose.root.x = Keyed(t, {{0, 0}, {0.3, -Sz(look, 2)}, {1, 0}});
      pose.lean = Keyed(t, {{0, 0}, {0.3, -0.2}, {1, 0}});
      pose.headPitch = Keyed(t, {{0, 0}, {0.3, -0.4}, {1, 0}});
      pose.jaw = Keyed(t, {{0, 0}, {0.3, 1}, {1, 0}});
      GroundWings(look, pose, Keyed(t, {{0, 0}, {0.3, 1}, {1, 0}}));
      break;
    case Action::kDying:
    case Action::kDead: {
      // Dead takes Dying's final frame (d = 1) and adds the dead stage from the variant.
      const double d = m.action == Action::kDead ? 1.0 : t;
      pose.crouch = Keyed(d, {{0, 0}, {0.4, 0.7}, {1, 0.2}});
      pose.fall = Keyed(d, {{0, 0}, {0.4, 0.05}, {1, 1}});
      // The head sinks; a long snout only a little, or it would dig into the ground.
      const double reach = std::clamp(4 / look.snout, 0.0, 1.0);
      pose.headPitch = Keyed(d, {{0, 0}, {0.25, -0.5}, {1, 0.6}}) * reach * reach - (1 - reach) * 0.25 * d;
      pose.jaw = Keyed(d, {{0, 0}, {0.25, 1}, {1, 0.5}});
      pose.glow = 1 - d;
      pose.settle = true;
      // Wings fold as the body rolls, or one would point at the sky.
      pose.wingSpread = Keyed(d, {{0, 0.1}, {0.5, 0}});
      pose.wingFlap = -d;
      // The fore feet slide forward and the hind feet back, by up to 0.3 of the leg length at d =
      // 1.
      for (int leg = 0; leg < 4; ++leg)
        pose.foot[leg] = Rest(look, leg) + Vec3{(leg < 2 ? 1 : -1) * d * LegLength(look) * 0.3, 0, 0};
      // This overrides the fall and wing values set just above. A sprawling flier then has its
      // fall and crouch overridden again by the lizard branch, because that branch runs second.
      if (look.plan == BodyPlan::kBat || look.plan == BodyPlan::kBird) {
        // A flier drops onto its breast, wings spread on the ground.
        pose.fall = 0;
        pose.root.z = -LegLength(look) * d;
        pose.wingSpread = Keyed(d, {{0, 0.4}, {1, 1}});
        pose.wingFlap = Keyed(d, {{0, 0.6}, {1, -0.1}});
        pose.lean = 0.4 * d;
      }
      if (look.sprawl > 0) {
        // A lizard does not roll over: it sinks flat, legs splayed, chin on the ground.
        pose.fall = 0;
        pose.crouch = Keyed(d, {{0, 0}, {0.4, 0.5}, {1, 0.9}});
        // The feet spread out to 1.6 times their rest width at d = 1.
        for (int leg = 0; leg < 4; ++leg) pose.foot[leg].y *= 1 + 0.6 * d;
      }
      if (m.action == Action::kDead) pose.deadStage = m.variant;
      break;
    }
    default:
      break;
  }
  return pose;
}

// The eye sets no feet. The body bobs 0.8 once per cycle, and every action keeps tailLift equal to
// t because no case assigns it.
CreaturePose EyePose(const CreatureLook& look, const Motion& m) {
  CreaturePose pose;
  const double t = m.t, a = 2 * kPi * t;
  pose.root.z = 0.8 * std::sin(a);
  pose.tailLift = t;
  switch (m.action) {
    case Action::kWalk:
    case Action::kFly:
    case Action::kGlide:
      pose.lean = 0.15;
      pose.tailSwing = 0.5 * std::sin(a);
      pose.root.x = 0;
      break;
    case Action::kChop:
    case Action::kSwing:
    case Action::kThrust:
      pose.root.x = Keyed(t, {{0, 0}, {0.35, -Sz(look, 2)}, {0.55, Sz(look, 4)}, {1, 0}});
      pose.lean = Keyed(t, {{0, 0}, {0.35, -0.3}, {0.55, 0.3}, {1, 0}});
      pose.glow = Keyed(t, {{0, 1}, {0.35, 0.4}, {0.55, 1}, {1, 1}});
      pose.tailSwing = m.action == Action::kSwing ? std::sin(a) * 1.5 : 0.3 * std::sin(a);
      break;
    case Action::kIdle: {
      const double u = Keyed(t / 0.75, {{0, 0}, {1, 1}});
      // Odd variants look aside, variants 2, 5, 8 and so on pitch the eye, and multiples of 3 dim
      // the glow to 0.2. Every variant rises 0.6.
      pose.headYaw = m.variant % 2 ? 0.8 * u : 0;
      pose.headPitch = m.variant % 3 == 2 ? 0.5 * u : 0;
      pose.glow = m.variant % 3 == 0 ? 1 - 0.8 * u : 1;
      pose.root.z = 0.6 * u;
      break;
    }
    case Action::kTaunt: {
      const double raise = Keyed(t, {{0, 0}, {0.25, 1}, {0.75, 1.1}});
      // The shake starts only at t 0.25, once the rise has reached its first key.
      const double shake = t < 0.25 ? 0 : std::cos(4 * kPi * t);
      pose.lean = -0.3 * raise;
      pose.root.z = 2 * raise;
      pose.tailSwing = 1.5 * shake;
      break;
    }
    case Action::kStunned:
    case Action::kTrapped:
      pose.headYaw = 0.5 * std::sin(a);
      pose.tilt = 0.2 * std::cos(a);
      pose.glow = 0.5;
      // Stunned or trapped, the eye sinks by 0.3 of its hover height.
      pose.root.z = -Sz(look, look.hover) * 0.3;
      break;
    case Action::kRetreat:
      pose.root.x = Keyed(t, {{0, 0}, {0.3, -Sz(look, 2.5)}, {1, 0}});
      pose.lean = Keyed(t, {{0, 0}, {0.3, -0.4}, {1, 0}});
      break;
    case Action::kDying:
    case Action::kDead: {
      const double d = m.action == Action::kDead ? 1.0 : t;
      pose.settle = true;
      // By d = 1 the eye has dropped its whole hover height.
      pose.root.z = -Sz(look, look.hover) * Keyed(d, {{0, 0}, {0.3, 0.1}, {1, 1}});
      pose.glow = 1 - d;
      pose.lean = d * 0.8;
      pose.tailSwing = 0;
      if (m.action == Action::kDead) pose.deadStage = m.variant;
      break;
    }
    default:
      break;
  }
  return pose;
}

}  // namespace

// The eye has its own motions; every other plan starts from the four-legged pose. A body with a
// human torso takes its hands, weapon aim, draw, twist and cape from HumanoidPose, except while
// dying or dead. The head follows that humanoid pose only when idle.
CreaturePose BeastPose(const CreatureLook& look, const Motion& m) {
  if (look.plan == BodyPlan::kEye) return EyePose(look, m);
  CreaturePose pose = FourLegsPose(look, m);
  if (look.humanTorso && m.action != Action::kDying && m.action != Action::kDead) {
    // The centaur's arms and weapon do what a rider's would.
    const CreaturePose upper = HumanoidPose(look, m);
    for (int side = 0; side < 2; ++side) pose.hand[side] = upper.hand[side];
    pose.weaponAim = upper.weaponAim;
    pose.draw = upper.draw;
    pose.twist = upper.twist;
    pose.capeLift = upper.capeLift;
    if (m.action == Action::kIdle) {
      pose.headYaw = upper.headYaw;
      pose.headPitch = upper.headPitch;
    }
  }
  return pose;
}

}  // namespace forge
