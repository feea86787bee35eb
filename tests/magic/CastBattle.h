#pragma once
// A cast played out as a battle plays it: the casting fixture's field, wizard and creatures,
// with every battle frame run as the battle runs its creatures and effects (each creature's
// update, the scheduler's planning, the effects, the particles, the sighting), the battle's
// frame counter counting. The spell goes through the one cast routine, after the question
// the player's pointer asks, and arrives through its real effect: its flight, its animation
// and its deliveries. A test steps the battle frame by frame and looks at any creature in
// between; a watcher set on the fixture sees every frame as it ends.

#include <functional>

#include "CastWorld.h"
#include "creatures/CreatureArray.h"
#include "creatures/CreatureHooks.h"

namespace magic_test {

// The battle's frame counter, which the creatures read for their timers, and the blows struck.
struct CountingBattle : NeutralCreatureBattle {
  int frame = 0;
  int blows = 0;  // blows struck and missiles that hit, since the field was arranged
  int FrameCounter() override { return frame; }
  void NoteBlow(int, bool) override { ++blows; }
};

// The scheduler's steps with the creatures' own choices left out: no creature sets out for a
// foe, a friend, an item or a body by itself, nor reacts to a foe it sees, so that what comes
// over a creature is the cast's and it walks only where it is sent. Its planning runs, and the
// panic a terror brings.
struct StillCreatures : CCreatureSteps {
  void Refresh(CCreature& creature) override;
  void React(CCreature&) override {}
};

class CastBattle : public CastWorld {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A clean field for a new cast: no creature, no effect, bare grass, the battle's generator
  // seeded and its frame counter at 0; then the wizard of army 0 at (10, 10) with mana to
  // spare. Answers the wizard.
  int Arrange(uint32_t seed);
  // Whether the caster may cast the spell at the creature (-1: at the cell's middle), as the
  // pointer asks before a player's cast goes; then the cast, paid as a wizard's own.
  bool MayCast(int spell, int caster, int target, int cellX, int cellY);
  void Cast(int spell, int caster, int target, int cellX, int cellY);
  // One battle frame.
  void Frame();
  // Frames until the test holds or the count runs out; answers whether it held.
  bool FramesUntil(int most, const std::function<bool()>& test);
  // Orders the creature to walk to the cell (on its level) and answers whether it set out:
  // took the order and stood in another cell within the frames given.
  bool Walks(int creature, int cellX, int cellY, int frames);
  // The spells' effects active, the creatures' markers in the reserved records aside.
  int ActiveEffects();
  // Blows struck and missiles that hit since the field was arranged.
  int Blows() const { return battle_.blows; }

  int frame = 0;  // frames run since Arrange
  int wizard = -1;
  // Called with the frame's number as each frame ends.
  std::function<void(int)> watch;

 private:
  CountingBattle battle_;
  std::unique_ptr<HookScope<ICreatureBattle>> battleScope_;
  StillCreatures steps_;
  std::unique_ptr<SeamScope<CCreatureSteps>> stepsScope_;
  ICreatureEffects* savedEffects_ = nullptr;
};

}  // namespace magic_test
