// The target scans against plain reference choices on random scenes of the forged moorland
// map: the same choice and the same draws of the battle's generator, creature by creature, the
// same reach answers and the same turn toward the nearest enemy; and lobbed shots planned
// between every pair of a scene and between any points, against the answers the planner gave
// when it walked every level of every column it crossed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

#include "ForgedMapScene.h"
#include "core/Random.h"
#include "creatures/CreatureArray.h"
#include "creatures/CreatureBehaviourRules.h"
#include "creatures/CreatureReach.h"
#include "creatures/Mapelem.h"
#include "creatures/SpellDefinition.h"
#include "map/LineWalker.h"
#include "map/Map.h"
#include "map/MapUnits.h"

namespace creature_test {
namespace {

// Shooters (two with missiles of their own, one that throws a lobbed spell) and fighters.
constexpr int kSceneTypes[] = {1, 2, 3, 5, 8, 16, 21};
constexpr int kScenes = 6;
constexpr int kCreaturesPerScene = 40;

class TargetScans : public ForgedMapScene {
 protected:
  // A scene: creatures of two hostile armies on free standing places of a 24 x 24 patch.
  void BuildScene(uint32_t seed) {
    g_creatureArray.ReleaseAll();
    std::mt19937 draw(seed);
    const int x0 = static_cast<int>(draw() % static_cast<uint32_t>(g_map.width));
    const int y0 = static_cast<int>(draw() % static_cast<uint32_t>(g_map.height));
    for (int n = 0; n < kCreaturesPerScene; ++n) {
      const int type = kSceneTypes[draw() % std::size(kSceneTypes)];
      // One draw a statement: the order of a call's arguments is the compiler's.
      const int dx = static_cast<int>(draw() % 24);
      const int dy = static_cast<int>(draw() % 24);
      Stand(type, n % 2, x0 + dx, y0 + dy);
    }
    g_creatureArray.ForEachInUse([&](CCreature& c) {
      for (int a = 0; a < kSightingArmyCount; ++a) c.sightingCounters[a] = draw() % 4 ? kSightingFull : 0;
      if (draw() % 3 == 0) c.health = static_cast<int>(draw() % 400) + 1;
      if (draw() % 4 == 0) c.nextActionFrame = 1000;  // not ready to shoot
    });
  }

  // On the lowest standing level of the cell, when it is free.
  static void Stand(int type, int army, int x, int y) {
    x = CWrapCoord::WrapX(x);
    y = CWrapCoord::WrapY(y);
    CCreature* creature = g_creatureArray.FindFree();
    if (!creature) return;
    creature->type = &g_creatureTypes[type];
    creature->typeNumber = type;
    const CMoveQuery query = creature->MakeMoveQuery();
    for (int z = 1; z < g_map.levels; ++z) {
      if (!g_map.CanOccupy(x, y, z, query) || !g_map.FindGroundSupport(x, y, z, query)) continue;
      const CMapCell* cell = g_map.CellAtWrapped(x, y, z);
      if (!cell || cell->occupant != kNoOccupant) return;
      creature->Reset(creature->index);
      creature->SetPosition(x, y, z, type);
      creature->InitFromType(type, army);
      return;
    }
    creature->type = nullptr;
  }

  // Creatures of any type one over another in the air over a cell, as many as fit.
  static void Stack(std::mt19937& draw, int army, int x, int y) {
    x = CWrapCoord::WrapX(x);
    y = CWrapCoord::WrapY(y);
    for (int z = 2; z + 2 < g_map.levels; z += 2) {
      bool free = true;
      for (int level = z; level < z + 3 && level < g_map.levels; ++level) {
        const CMapCell* cell = g_map.CellAtWrapped(x, y, level);
        free = free && cell && cell->occupant == kNoOccupant && cell->terrain == 0;
      }
      const int type = 1 + static_cast<int>(draw() % 23);
      CCreature* creature = free ? g_creatureArray.FindFree() : nullptr;
      if (!creature) continue;
      creature->type = &g_creatureTypes[type];
      creature->typeNumber = type;
      creature->Reset(creature->index);
      creature->SetPosition(x, y, z, type);
      creature->InitFromType(type, army);
    }
  }

  static bool Allied(const CCreature& a, const CCreature& b) {
    if (a.army == b.army) return true;
    const CArmy* own = g_armyTable.GetArmy(a.army);
    return own && own->IsAlliedWith(b.army);
  }

  static int Rating(const CCreature& c, const int32_t (&matrix)[kCreatureTypes], const CCreature& target) {
    const int value = matrix[target.typeNumber];
    return target.undead && !c.undead ? value / 3 : value;
  }

  static int Score(int rating, const CCreature& candidate) {
    const bool wizard = candidate.typeNumber == 0 || candidate.typeNumber >= 24;
    return 5 * rating + std::max(0, 500 - candidate.health) + (wizard ? 100 : 0) +
           static_cast<int>((g_battleRandom.Next() & 0x7FFFFFFF) % 50u);
  }

  // The plain ranged choice: every candidate in slot order, its line of fire traced.
  static int ReferenceRangedTarget(CCreature& c) {
    if (c.heldKind || c.IsAirborneWithoutFlight() || c.orderState.panicking || !c.HasUsableMissile()) return -1;
    const bool ready = c.IsReadyToShoot();
    int best = -1, bestScore = 0;
    for (int slot = 0; slot < kCreatureCapacity; ++slot) {
      CCreature* other = g_creatureArray.InUse(slot);
      if (!other || other == &c || !other->IsAlive() || Allied(c, *other) || !c.ArmySees(*other)) continue;
      if (!ready && best >= 0) continue;
      if (!c.HasLineOfFireToCreature(*other)) continue;
      if (!ready) {
        best = slot;
        continue;
      }
      const int rating = c.typeNumber == 8 || c.typeNumber == 20 ? 10 : Rating(c, c.type->LRC_Matrix, *other);
      const int score = Score(rating, *other);
      if (best < 0 || score > bestScore) best = slot, bestScore = score;
    }
    return best;
  }

  // The plain hand-to-hand choice.
  static int ReferenceAdjacentFoe(CCreature& c) {
    if (c.heldKind || c.IsAirborneWithoutFlight() || c.orderState.panicking || c.endFlight || !c.type) return -1;
    if (c.order == ORDER_ATTACK_CREATURE && c.movement[0] != 0) return -1;
    int best = -1, bestScore = 0;
    for (int slot = 0; slot < kCreatureCapacity; ++slot) {
      CCreature* other = g_creatureArray.InUse(slot);
      if (!other || other == &c || !other->IsAlive() || !c.IsEnemyOf(*other) || !c.ArmySees(*other)) continue;
      if (!c.InHandToHandContact(*other, c.cellX, c.cellY, c.level)) continue;
      const bool stepsToMe =
          other->midStep && other->target == c.index &&
          (other->order == ORDER_ATTACK_CREATURE ||
           (other->order == ORDER_BEHAVIOUR && (other->behaviourSubState == 1 || other->behaviourSubState == 5)));
      if (stepsToMe) continue;
      const int score = Score(Rating(c, c.type->HTH_Matrix, *other), *other);
      if (best < 0 || score > bestScore) best = slot, bestScore = score;
    }
    return best;
  }

  // The plain reach walk: from the creature's cell, the neighbours in their order, each that
  // comes closer than the best so far tried, until contact, a clear shot, or no way on.
  static bool ReferenceCanReach(CCreature& c, const CCreature& other) {
    int x = c.cellX, y = c.cellY, z = c.level;
    int fromX = -1, fromY = -1, fromZ = -1;
    int best = MapWrappedDistance(x, y, z, other.cellX, other.cellY, other.level);
    while (!(x == other.cellX && y == other.cellY && z == other.level)) {
      if (c.InHandToHandContact(other, x, y, z) || (c.HasUsableMissile() && c.ClearShotFrom(x, y, z, other)))
        return true;
      bool stepped = false;
      int nextX = 0, nextY = 0, nextZ = 0;
      for (const GridStep& step : kNeighbours26) {
        const int nz = z + step.dz;
        if (nz < 0 || nz >= g_map.levels) continue;
        const int nx = CWrapCoord::WrapX(x + step.dx), ny = CWrapCoord::WrapY(y + step.dy);
        if (nx == fromX && ny == fromY && nz == fromZ) continue;
        const int d = MapWrappedDistance(nx, ny, nz, other.cellX, other.cellY, other.level);
        if (d >= best || !c.CanMoveStraightTo(x, y, z, nx, ny, nz, nullptr, 0)) continue;
        best = d;
        nextX = nx, nextY = ny, nextZ = nz;
        stepped = true;
      }
      if (!stepped) return false;
      fromX = x, fromY = y, fromZ = z;
      x = nextX, y = nextY, z = nextZ;
    }
    return false;
  }

  // The plain reaction: every enemy seen, nearest first (slot order among equals), the first
  // the reach walk reaches; -1 when there is none or the creature would neither flee from it
  // nor go for it at that distance. `flees` says which of the two it does.
  static int ReferenceReaction(CCreature& c, bool& flees) {
    flees = false;
    std::vector<std::pair<int, int>> enemies;  // distance, slot
    for (int slot = 0; slot < kCreatureCapacity; ++slot) {
      CCreature* other = g_creatureArray.InUse(slot);
      if (!other || other == &c || !other->IsAlive() || !c.IsEnemyOf(*other) || !c.ArmySees(*other)) continue;
      enemies.emplace_back(MapWrappedDistance(c.cellX, c.cellY, c.level, other->cellX, other->cellY, other->level),
                           slot);
    }
    std::sort(enemies.begin(), enemies.end());
    int best = -1, bestDistance = 0;
    for (const auto& [distance, slot] : enemies)
      if (c.CanReach(*g_creatureArray.At(slot))) {
        best = slot;
        bestDistance = distance;
        break;
      }
    if (best < 0) return -1;
    const int b = c.type->FearHate_Matrix[g_creatureArray.At(best)->typeNumber] + c.combat.reactionModifier;
    flees = b < 1;
    return bestDistance <= (b < 1 ? -2 * b : 2 * b) ? best : -1;
  }

  // The plain goal of an attack on a victim in sight and out of contact: the first cell,
  // from the one beside the victim toward the attacker and then its 26 neighbours, from whose
  // whole free place search a place in contact comes; else the victim's own cell.
  static void ReferenceAttackGoal(CCreature& c, const CCreature& victim, int& x, int& y, int& z) {
    const CMoveQuery query = c.MakeMoveQuery();
    const auto contactFrom = [&](int cx, int cy, int cz) {
      if (cz < 0 || cz >= g_map.levels) return false;
      cx = CWrapCoord::WrapX(cx);
      cy = CWrapCoord::WrapY(cy);
      if (!g_map.FindFreePositionNear(c.index, query, cx, cy, cz)) return false;
      if (!c.InHandToHandContact(victim, cx, cy, cz)) return false;
      x = cx, y = cy, z = cz;
      return true;
    };
    const int dx = WrapDeltaX(victim.cellX, c.cellX), dy = WrapDeltaY(victim.cellY, c.cellY);
    if (contactFrom(victim.cellX + (dx > 0) - (dx < 0), victim.cellY + (dy > 0) - (dy < 0), victim.level)) return;
    for (const GridStep& d : kNeighbours26)
      if (contactFrom(victim.cellX + d.dx, victim.cellY + d.dy, victim.level + d.dz)) return;
    x = victim.cellX, y = victim.cellY, z = victim.level;
  }

  // The plain taunt choice: the draw, then every enemy in slot order that it sees and that is
  // near enough, each scored with a draw.
  static int ReferenceTaunt(CCreature& c) {
    if (c.heldKind || c.IsAirborneWithoutFlight() || c.orderState.panicking || c.endFlight || !c.type) return -1;
    if (c.order == ORDER_ATTACK_CREATURE && c.movement[0] != 0) return -1;
    const auto roll = [](int n) {
      return static_cast<int>((g_battleRandom.Next() & 0x7FFFFFFF) % static_cast<uint32_t>(n));
    };
    const int t = c.typeNumber;
    const bool taunts = (t >= 1 && t <= 10) || (t >= 13 && t <= 16) || t == 18 || t == 21 || t == 23;
    if (roll(100) > 10 || !taunts) return -1;
    int best = -1, bestScore = 0;
    for (int slot = 0; slot < kCreatureCapacity; ++slot) {
      CCreature* other = g_creatureArray.InUse(slot);
      if (!other || other == &c || !other->IsAlive() || !c.IsEnemyOf(*other) || !c.ArmySees(*other)) continue;
      const int taunt = c.type->Taunt_Matrix[other->typeNumber];
      int x, y, z;
      other->CentrePoint(x, y, z);
      if (!c.CanSeePoint(x, y, z)) continue;
      if (MapWrappedDistance(c.cellX, c.cellY, c.level, other->cellX, other->cellY, other->level) > 2 * taunt) continue;
      const int score = 4 * taunt + roll(50);
      if (best < 0 || score > bestScore) best = slot, bestScore = score;
    }
    return best;
  }

  // The plain turn toward the nearest enemy in sight: every enemy in slot order, its sight
  // line traced when it is near enough and nearer than the nearest seen so far.
  static int ReferenceFacing(CCreature& c) {
    const CCreature* nearest = nullptr;
    int best = 0;
    for (int slot = 0; slot < kCreatureCapacity; ++slot) {
      CCreature* other = g_creatureArray.InUse(slot);
      if (!other || other == &c || !other->IsAlive() || !c.IsEnemyOf(*other) || !behaviour::Sees(c, *other)) continue;
      const int d = behaviour::Distance(c, *other);
      if (d > 16 || (nearest && d >= best)) continue;
      int x, y, z;
      other->CentrePoint(x, y, z);
      if (!c.CanSeePoint(x, y, z)) continue;
      nearest = other;
      best = d;
    }
    const int kept = c.facing;
    if (nearest) {
      int x, y, z;
      nearest->CentrePoint(x, y, z);
      c.FacePoint(x, y);
    }
    const int facing = c.facing;
    c.facing = kept;
    return facing;
  }

  // Folds a word into a record of answers.
  static void Mix(uint64_t& fold, int32_t word) { fold = (fold ^ static_cast<uint32_t>(word)) * 1099511628211u; }

  // Folds what the planner answered for a lobbed shot: clear or not, the aim and the apex into
  // `answers`, the launch velocity into `launches`.
  static void FoldShot(int hit, const CProjectileResult& result, uint64_t& answers, uint64_t& launches) {
    Mix(answers, hit);
    for (const int32_t a : result.aim) Mix(answers, a);
    Mix(answers, result.apexHeight);
    for (const float v : result.velocity) {
      int32_t bits;
      std::memcpy(&bits, &v, sizeof bits);
      Mix(launches, bits);
    }
  }

  // Runs a scan and its reference from the same generator: the same answer and draws.
  template <class Scan, class Reference>
  static void ExpectSameChoice(CCreature& c, Scan scan, Reference reference, const char* what) {
    const CRandom start = g_battleRandom;
    const int expected = reference(c);
    const CRandom afterReference = g_battleRandom;
    g_battleRandom = start;
    EXPECT_EQ(scan(c), expected) << what << " of slot " << c.index;
    EXPECT_EQ(std::memcmp(&g_battleRandom, &afterReference, sizeof(CRandom)), 0) << what << " draws of " << c.index;
  }
};

TEST_F(TargetScans, ChooseWhatThePlainSlotOrderChoiceChooses) {
  int ranged = 0, adjacent = 0, taunts = 0;
  for (int scene = 0; scene < kScenes; ++scene) {
    BuildScene(1000u + static_cast<uint32_t>(scene));
    g_creatureArray.ForEachInUse([&](CCreature& c) {
      ExpectSameChoice(
          c, [](CCreature& s) { return s.FindRangedTarget(); }, ReferenceRangedTarget, "ranged");
      ExpectSameChoice(
          c, [](CCreature& s) { return s.FindAdjacentFoe(); }, ReferenceAdjacentFoe, "adjacent");
      // A taunt is tried on 11 draws in 100: each creature tries a few times.
      for (int attempt = 0; attempt < 10; ++attempt) {
        const CRandom before = g_battleRandom;
        taunts += ReferenceTaunt(c) >= 0;
        g_battleRandom = before;
        ExpectSameChoice(
            c, [](CCreature& s) { return s.PickTauntTarget(); }, ReferenceTaunt, "taunt");
      }
      ranged += c.FindRangedTarget() >= 0;
      adjacent += c.FindAdjacentFoe() >= 0;
    });
  }
  // The scenes hold shots, contacts and taunts to choose from.
  EXPECT_GT(ranged, 20);
  EXPECT_GT(adjacent, 5);
  EXPECT_GT(taunts, 20);
}

// Each waiting creature turns toward the nearest enemy it sees, as the plain slot-order look
// at every enemy turns it; the scenes' creatures face every way at first.
TEST_F(TargetScans, FaceTheNearestEnemyThePlainLookFinds) {
  int turned = 0, faced = 0;
  for (int scene = 0; scene < kScenes; ++scene) {
    BuildScene(6000u + static_cast<uint32_t>(scene));
    std::mt19937 draw(91u + static_cast<uint32_t>(scene));
    g_creatureArray.ForEachInUse([&](CCreature& c) {
      c.order = ORDER_WAIT;
      c.facing = static_cast<int>(draw() % 8);
      const int before = c.facing;
      const int expected = ReferenceFacing(c);
      c.FaceNearestEnemy();
      ASSERT_EQ(c.facing, expected) << "slot " << c.index;
      turned += c.facing != before;
      ++faced;
    });
  }
  EXPECT_GT(turned, faced / 4);
}

// Each creature's reaction to the nearest enemy it can reach, with fear and hate shifted so
// that enemies near and far are fled from, gone for or left alone: the reaction the plain
// nearest-first walk over every enemy gives.
TEST_F(TargetScans, ReactToTheEnemyThePlainNearestFirstWalkFinds) {
  int fled = 0, attacked = 0, ignored = 0;
  for (int scene = 0; scene < kScenes; ++scene) {
    BuildScene(4000u + static_cast<uint32_t>(scene));
    std::mt19937 draw(77u + static_cast<uint32_t>(scene));
    g_creatureArray.ForEachInUse([&](CCreature& c) {
      c.combat.reactionModifier = static_cast<int>(draw() % 25) - 12;
      bool flees = false;
      const int expected = ReferenceReaction(c, flees);
      c.target = -1;
      c.combat.fleeDistance = -1;
      c.ReactToNearestEnemy();
      ASSERT_EQ(c.target, expected) << "slot " << c.index;
      if (expected < 0) {
        EXPECT_EQ(c.combat.fleeDistance, -1) << "slot " << c.index;
        ++ignored;
      } else if (flees) {
        EXPECT_GE(c.combat.fleeDistance, 10) << "slot " << c.index;
        ++fled;
      } else {
        EXPECT_EQ(c.combat.fleeDistance, -1) << "slot " << c.index;
        ++attacked;
      }
    });
  }
  // The scenes hold every kind of reaction.
  EXPECT_GT(fled, 5);
  EXPECT_GT(attacked, 5);
  EXPECT_GT(ignored, 5);
}

// The behaviour finders asked one after another while none finds, sharing their reach walks,
// find what each finds alone: the same finder finds, with the same target and reach.
TEST_F(TargetScans, FindersSharingTheirWalksFindWhatEachFindsAlone) {
  using Finder = int (CCreature::*)(CReachWalks*);
  const Finder finders[] = {&CCreature::FindAllyToAssist, &CCreature::FindEnemyToFlee, &CCreature::FindEnemyToAttack};
  int found = 0, asked = 0;
  for (int scene = 0; scene < kScenes; ++scene) {
    BuildScene(8000u + static_cast<uint32_t>(scene));
    std::mt19937 draw(5u + static_cast<uint32_t>(scene));
    g_creatureArray.ForEachInUse([&](CCreature& c) {
      // Fear and hate shifted, so that some flee, some attack and some do neither.
      c.combat.reactionModifier = static_cast<int>(draw() % 25) - 12;
      const int target = c.target, reach = c.behaviour.reach, flee = c.combat.fleeDistance;
      const auto restore = [&] {
        c.target = target;
        c.behaviour.reach = reach;
        c.combat.fleeDistance = flee;
      };
      struct Outcome {
        int found, target, reach;
      };
      Outcome alone[std::size(finders)];
      for (size_t n = 0; n < std::size(finders); ++n) {
        alone[n] = {(c.*finders[n])(nullptr), c.target, c.behaviour.reach};
        restore();
      }
      CReachWalks walks;
      for (size_t n = 0; n < std::size(finders); ++n) {
        const Outcome shared{(c.*finders[n])(&walks), c.target, c.behaviour.reach};
        ASSERT_EQ(shared.found, alone[n].found) << "finder " << n << " of slot " << c.index;
        if (!shared.found) continue;
        EXPECT_EQ(shared.target, alone[n].target) << "finder " << n << " of slot " << c.index;
        EXPECT_EQ(shared.reach, alone[n].reach) << "finder " << n << " of slot " << c.index;
        ++found;
        break;
      }
      restore();
      ++asked;
    });
  }
  EXPECT_GT(found, asked / 5);
}

// The goal an attacker plans toward, for every pair of a scene out of contact and in sight,
// as the plain goal with whole free place searches gives it.
TEST_F(TargetScans, AttackGoalsAsTheWholeFreePlaceSearchesGiveThem) {
  int asked = 0, besideVictim = 0;
  for (int scene = 0; scene < kScenes; ++scene) {
    BuildScene(5000u + static_cast<uint32_t>(scene));
    g_creatureArray.ForEachInUse([&](CCreature& c) {
      g_creatureArray.ForEachInUse([&](CCreature& victim) {
        if (&c == &victim || !c.ArmySees(victim) || c.InHandToHandContact(victim, c.cellX, c.cellY, c.level)) return;
        c.order = ORDER_ATTACK_CREATURE;
        c.target = victim.index;
        int x = -1, y = -1, z = -1, ex = -1, ey = -1, ez = -1;
        ASSERT_TRUE(c.PlanningGoal(x, y, z));
        ReferenceAttackGoal(c, victim, ex, ey, ez);
        ASSERT_EQ(x, ex) << c.index << " at " << victim.index;
        ASSERT_EQ(y, ey) << c.index << " at " << victim.index;
        ASSERT_EQ(z, ez) << c.index << " at " << victim.index;
        besideVictim += !(x == victim.cellX && y == victim.cellY);
        ++asked;
      });
    });
  }
  EXPECT_GT(besideVictim, asked / 2);
}

// The reach test of every creature to every other of the scenes, as the plain walk answers;
// also when the walks of a creature toward all the others share their step tests and tiles.
TEST_F(TargetScans, ReachAnswersAsThePlainWalk) {
  int reached = 0, asked = 0;
  for (int scene = 0; scene < kScenes; ++scene) {
    BuildScene(3000u + static_cast<uint32_t>(scene));
    g_creatureArray.ForEachInUse([&](CCreature& c) {
      CReachWalks walks;
      g_creatureArray.ForEachInUse([&](CCreature& other) {
        if (&c == &other) return;
        const bool expected = ReferenceCanReach(c, other);
        ASSERT_EQ(c.CanReach(other), expected) << "from " << c.index << " to " << other.index;
        ASSERT_EQ(c.CanReach(other, &walks), expected) << "shared, from " << c.index << " to " << other.index;
        reached += expected;
        ++asked;
      });
    });
  }
  EXPECT_GT(reached, asked / 10);
  EXPECT_LT(reached, asked);
}

// Every pair of every scene, fine and coarse, from eye to centre: what the planner answers
// (clear or not, the aim and the apex; and the launch velocity) folded into two words,
// recorded from the planner that walked every level of each column. One record for every
// compiler: a battle must go the same way whatever built the program and forged its map.
TEST_F(TargetScans, LobbedShotsAnswerAsThePlainPlannerDid) {
  uint64_t answers = 1469598103934665603u, launches = 1, points = 1;
  int clear = 0, traced = 0;
  for (int scene = 0; scene < kScenes; ++scene) {
    BuildScene(2000u + static_cast<uint32_t>(scene));
    g_creatureArray.ForEachInUse([&](CCreature& shooter) {
      g_creatureArray.ForEachInUse([&](CCreature& target) {
        if (&shooter == &target) return;
        int ex, ey, ez, tx, ty, tz;
        shooter.EyePoint(ex, ey, ez);
        target.CentrePoint(tx, ty, tz);
        for (const int flags : {0, CLineWalker::kFineShot}) {
          CLineWalker walker;
          CProjectileResult result;
          const int hit = walker.TraceProjectile(ex, ey, ez, tx, ty, tz, shooter.index, g_spellDefs[94].Speed, 94,
                                                 target.index, flags, result);
          clear += hit;
          ++traced;
          FoldShot(hit, result, answers, launches);
          for (const int32_t p : {ex, ey, ez, tx, ty, tz}) Mix(points, p);
        }
      });
    });
  }
  EXPECT_GT(clear, traced / 4);
  EXPECT_LT(clear, traced);
  EXPECT_EQ(points, 0xd54a11e50be4f6d1u);
  EXPECT_EQ(answers, 0x2739a018a2dce676u);
  EXPECT_EQ(launches, 0x97cd9b752f2dc53eu);
}

// Lobbed shots between any two points of scenes with creatures of every type on the ground and
// stacked in the air: from eyes to centres and a little beside them, from and to column
// corners, along a row or a column, across the seam of the map, short and long, fine and
// coarse, slow and fast, with and without the tiles of earlier shots of the scene. Recorded
// from the planner that walked every column of the flight.
TEST_F(TargetScans, LobbedShotsBetweenAnyPointsAnswerAsThePlainPlannerDid) {
  uint64_t answers = 1469598103934665603u, launches = 1;
  const int width = g_map.width * kUnitsPerTile, height = g_map.height * kUnitsPerTile;
  const int speeds[] = {g_spellDefs[93].Speed, g_spellDefs[94].Speed, g_spellDefs[95].Speed, 1, 5, 10, 20, 200};
  int clear = 0, traced = 0;
  for (int scene = 0; scene < kScenes; ++scene) {
    g_creatureArray.ReleaseAll();
    std::mt19937 draw(7000u + static_cast<uint32_t>(scene));
    const int x0 = static_cast<int>(draw() % static_cast<uint32_t>(g_map.width));
    const int y0 = static_cast<int>(draw() % static_cast<uint32_t>(g_map.height));
    for (int n = 0; n < kCreaturesPerScene; ++n) {
      const int type = 1 + static_cast<int>(draw() % 23);
      const int dx = static_cast<int>(draw() % 24);
      const int dy = static_cast<int>(draw() % 24);
      Stand(type, n % 2, x0 + dx, y0 + dy);
    }
    for (int n = 0; n < 3; ++n) {
      const int dx = static_cast<int>(draw() % 24);
      const int dy = static_cast<int>(draw() % 24);
      Stack(draw, n % 2, x0 + dx, y0 + dy);
    }
    std::vector<int> slots;
    g_creatureArray.ForEachInUse([&](CCreature& c) { slots.push_back(c.index); });
    ASSERT_GT(slots.size(), 10u);
    CProjectileTiles tiles;
    for (int shot = 0; shot < 1500; ++shot) {
      const CCreature& from = *g_creatureArray.At(slots[draw() % slots.size()]);
      const CCreature& to = *g_creatureArray.At(slots[draw() % slots.size()]);
      int a[3], b[3];
      from.EyePoint(a[0], a[1], a[2]);
      to.CentrePoint(b[0], b[1], b[2]);
      switch (draw() % 6) {
        case 1:  // beside them
          for (int& v : a) v += static_cast<int>(draw() % 9) - 4;
          for (int& v : b) v += static_cast<int>(draw() % 9) - 4;
          break;
        case 2:  // from and to corners of fine columns
          for (int* p : {a, b}) p[0] &= ~3, p[1] &= ~3;
          break;
        case 3: {  // along a row or a column
          const int axis = static_cast<int>(draw() % 2);
          b[axis] = a[axis];
          break;
        }
        case 4:  // anywhere in the patch, at any height
          for (int* p : {a, b}) {
            p[0] = x0 * kUnitsPerTile + static_cast<int>(draw() % (26 * kUnitsPerTile));
            p[1] = y0 * kUnitsPerTile + static_cast<int>(draw() % (26 * kUnitsPerTile));
            p[2] = static_cast<int>(draw() % static_cast<uint32_t>(g_map.levels * kUnitsPerLevel));
          }
          break;
        case 5:  // anywhere on the map, often on tile corners
          for (int* p : {a, b}) {
            p[0] = static_cast<int>(draw() % static_cast<uint32_t>(width));
            p[1] = static_cast<int>(draw() % static_cast<uint32_t>(height));
            if (draw() % 2) p[0] &= ~(kUnitsPerTile - 1), p[1] &= ~(kUnitsPerTile - 1);
          }
          break;
        default:  // eye to centre
          break;
      }
      const int speed = speeds[draw() % std::size(speeds)];
      const int flags = draw() % 2 ? CLineWalker::kFineShot : 0;
      const int target = draw() % 4 ? to.index : -1;
      CProjectileTiles* shared = draw() % 2 ? &tiles : nullptr;
      CLineWalker walker;
      CProjectileResult result;
      const int hit = walker.TraceProjectile(a[0], a[1], a[2], b[0], b[1], b[2], from.index, speed, 94, target, flags,
                                             result, shared);
      clear += hit;
      ++traced;
      FoldShot(hit, result, answers, launches);
    }
  }
  EXPECT_GT(clear, traced / 5);
  EXPECT_LT(clear, traced);
  EXPECT_EQ(answers, 0x7f82e4e26177ef4au);
  EXPECT_EQ(launches, 0x883db060c2bdc126u);
}

}  // namespace
}  // namespace creature_test
