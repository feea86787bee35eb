#pragma once
// What the frame trace watches in the creatures' motion, frame after frame, reading the
// creature records and changing nothing: a creature whose cell moved 5 or more cells across
// (the short way round the map) in one frame without being set down there (PlacementNotes.h),
// thrown rather than walked, a creature stunned for more than 300 battle ticks on end since its
// last hold began (a creature held again and again under fire is held anew each time), and a
// living creature on the ground held in a kind (stone, ice) for more than 100 ticks on end
// without being stunned (the stun alone counts a hold down, so such a hold never ends). And
// the earth binds: each laying of one with the frames it gives and the creature's place, its end
// with the creature's place, and the creature's first step from there, a bound creature walking
// again; and each invisibility laid on a creature with the frames it gives and where the
// creature stands, and its end.

#include <array>
#include <string>
#include <vector>

#include "creatures/CreatureArray.h"
#include "creatures/PlacementNotes.h"

class CMotionProbe {
 public:
  static constexpr int kThrowCells = 5;
  static constexpr int kLongStunTicks = 300;
  static constexpr int kStrandedHoldTicks = 100;

  // Looks at the creatures after battle frame `frame` (tick `tick`), the creatures set down in
  // it; answers a trace line for each throw and each stun or stranded hold just past its limit.
  // A frame that does not follow the last one looked at (a new battle, a loaded one) starts
  // afresh.
  std::vector<std::string> Look(int frame, int tick, const CPlacementNotes& placed);

 private:
  struct Seen {
    bool inUse = false;
    int x = 0, y = 0, level = 0;
    int stunnedSince = -1;  // the tick its latest hold was first seen, -1 while not stunned
    int heldTime = 0;
    bool stunTold = false;
    int strandedSince = -1;  // the tick it was first seen held outside a stun, -1 while not
    bool strandTold = false;
    int earthBind = 0;
    bool freed = false;  // its bind is over, and it has not stepped off its cell since
    int invisible = 0;
  };
  enum class Countdown { kSame, kLaid, kEnded };
  // What became of a countdown since the last frame (`was`, which takes its value now): laid
  // (again) when it did not fall, ended when it ran out.
  static Countdown FollowCountdown(int now, int& was);
  // Follows a creature's earth bind; adds the lines of its laying, its end and the first step
  // after it.
  static void FollowEarthBind(int frame, const CCreature& c, Seen& was, std::vector<std::string>& lines);
  // Follows a creature's invisibility; adds the lines of its laying and its end.
  static void FollowInvisibility(int frame, const CCreature& c, Seen& was, std::vector<std::string>& lines);
  // Follows a creature held outside a stun; true in the tick it first passes the limit.
  static bool HeldPastLimitOutsideAStun(int tick, const CCreature& c, Seen& was);

  std::array<Seen, kCreatureCapacity> seen_{};
  int lastFrame_ = -2;
};
