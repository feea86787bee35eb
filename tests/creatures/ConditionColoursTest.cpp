// The colours a creature wears for its conditions, with the forged print effects: every
// condition that puts a colour on (iron skin, blood lust, a slow, a hold in stone or in ice, an
// item's stone skin) wears it exactly while the condition lasts, however it ends: running out,
// taken off early (dispelled, the hold ended, iron skin and blood lust cut short by a hold),
// early in its first frames or late, and with other looks coming and going over it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "OrdersWorld.h"
#include "creatures/Artifact.h"
#include "graphics/PrintFX.h"

namespace creature_test {
namespace {

constexpr int kFrames = 60;  // how long each condition is started for
constexpr int kItemStoneSkin = 17;

// How many entries of the colour the creature's colour stack holds above its own bottom one.
int Wears(const CCreature& c, int colour) {
  const int* colours = c.printFX.colours;
  return static_cast<int>(
      std::count(colours + std::min(c.printFX.colourCount, 1), colours + c.printFX.colourCount, colour));
}

// What may befall a condition during its time; most end it early.
struct Ending {
  const char* name;
  std::function<void(CCreature&)> end;
};

// A condition that puts a colour on: how it starts, for how many frames, while when it lasts,
// and what may befall it meanwhile. The colour is on from the frame the condition starts (a
// hold's too, before its stun shows its first picture) to the frame it ends.
struct Pusher {
  const char* name;
  int colour;
  std::function<void(CCreature&, int frames)> start;
  std::function<bool(const CCreature&)> lasts;
  std::vector<Ending> endings;
};

class ConditionColours : public OrdersWorld {
 protected:
  void SetUp() override {
    OrdersWorld::SetUp();
    LoadPrintFX();  // the forged table: which print effects wear which colour, and how long
    ASSERT_GT(g_printFXCount, 0);
  }
  void TearDown() override {
    FreePrintFX();
    OrdersWorld::TearDown();
  }
  // The print effects a creature ran while its condition was followed.
  std::set<int> started;
  void NoteEffects(const CCreature& c) {
    for (int i = 0; i < c.printFX.effectCount; ++i) started.insert(c.printFX.effects[i]);
  }
};

void UseItem(CCreature& c, int kind, int amount) {
  CCreatureEvent item;
  item.kind = kind;
  item.value1 = amount;
  item.active = 1;
  ApplyItemEvent(item, c);
}

// An item's stone skin lasting `skin` frames, and a hold in stone `held` frames.
void StoneSkinAndHold(CCreature& c, int skin, int held) {
  UseItem(c, kItemStoneSkin, skin);
  c.Immobilise(held, 1);
}
bool StoneSkinOrHold(const CCreature& c) { return c.heldKind == 1 || c.orderState.printTimers[0] > 0; }

const Ending kHeld{"held in stone", [](CCreature& c) { c.Immobilise(30, 1); }};
// Every road out of a hold before its time (a teleport, a raising, a landing, a change of
// side) goes through EndHeldState.
const Ending kHoldEnded{"its hold ended", [](CCreature& c) { c.EndHeldState(); }};

TEST_F(ConditionColours, EachConditionWearsItsColourExactlyWhileItLasts) {
  const std::vector<Pusher> pushers = {
      {"iron skin",
       CFX_METAL,
       [](CCreature& c, int n) { c.SetIronSkin(n); },
       [](const CCreature& c) { return c.ironSkin > 0; },
       {{"dispelled", [](CCreature& c) { c.SetIronSkin(0); }}, kHeld}},
      {"blood lust",
       CFX_REDTINT,
       [](CCreature& c, int n) { c.SetBloodLust(n); },
       [](const CCreature& c) { return c.bloodLust > 0; },
       {{"dispelled", [](CCreature& c) { c.SetBloodLust(0); }}, kHeld}},
      {"slow",
       CFX_BLUE,
       [](CCreature& c, int n) { c.SetSlow(n); },
       [](const CCreature& c) { return c.slow > 0; },
       {{"dispelled", [](CCreature& c) { c.SetSlow(0); }}}},
      {"a hold in stone",
       CFX_STONE,
       [](CCreature& c, int n) { c.Immobilise(n, 1); },
       [](const CCreature& c) { return c.heldKind == 1; },
       {kHoldEnded}},
      {"a hold in ice",
       CFX_BLUE,
       [](CCreature& c, int n) { c.Immobilise(n, 2); },
       [](const CCreature& c) { return c.heldKind == 2; },
       // A dispel ends a slow, and leaves a hold in ice be.
       {kHoldEnded, {"dispelled", [](CCreature& c) { c.SetSlow(0); }}}},
      {"a hold in ice of a slowed creature",
       CFX_BLUE,
       [](CCreature& c, int n) {
         c.SetSlow(n / 2);
         c.Immobilise(n, 2);
       },
       [](const CCreature& c) { return c.heldKind == 2 || c.slow > 0; },
       {kHoldEnded}},
      {"a hold in stone of a creature in an item's stone skin",
       CFX_STONE,
       [](CCreature& c, int n) { StoneSkinAndHold(c, n, n / 2); },
       StoneSkinOrHold,
       {kHoldEnded}},
      {"an item's stone skin running out on a creature held in stone",
       CFX_STONE,
       [](CCreature& c, int n) { StoneSkinAndHold(c, 8, n); },
       StoneSkinOrHold,
       {kHoldEnded}},
      {"an item's stone skin",
       CFX_STONE,
       [](CCreature& c, int n) { UseItem(c, kItemStoneSkin, n); },
       [](const CCreature& c) { return c.orderState.printTimers[0] > 0; },
       {}},
      {"an item's stone skin running out under blood lust's flare",
       CFX_STONE,
       [](CCreature& c, int n) {
         UseItem(c, kItemStoneSkin, 8);
         c.SetBloodLust(n);
       },
       [](const CCreature& c) { return c.orderState.printTimers[0] > 0; },
       {}},
      {"iron skin under an item's stone skin running out",
       CFX_METAL,
       [](CCreature& c, int n) {
         UseItem(c, kItemStoneSkin, 8);
         c.SetIronSkin(n);
       },
       [](const CCreature& c) { return c.ironSkin > 0; },
       {}},
  };
  for (const Pusher& pusher : pushers) {
    std::vector<Ending> endings = {{"running out", nullptr}};
    endings.insert(endings.end(), pusher.endings.begin(), pusher.endings.end());
    for (const Ending& ending : endings)
      for (int endAt : {0, 3, kFrames * 3 / 4}) {
        if (!ending.end && endAt != 0) continue;
        SCOPED_TRACE(std::string(pusher.name) + ", " + ending.name + " at frame " + std::to_string(endAt));
        g_creatureArray.ReleaseAll();
        CCreature& c = C(Place(kBrownie, 0, 5, 5));
        for (int f = 0; f < 30; ++f) Frame();  // its arrival's looks are over
        const int before = Wears(c, pusher.colour);
        pusher.start(c, kFrames);
        ASSERT_TRUE(pusher.lasts(c));
        ASSERT_GT(Wears(c, pusher.colour), before) << "no colour in the frame it started";
        int lasted = 0, frame = 0;
        for (; frame < 4 * kFrames; ++frame) {
          if (ending.end && frame == endAt) ending.end(c);
          Frame();
          NoteEffects(c);
          const bool lasts = pusher.lasts(c), wears = Wears(c, pusher.colour) > before;
          lasted += lasts;
          ASSERT_EQ(wears, lasts) << "frame " << frame
                                  << (lasts ? ": no colour" : ": the colour without its condition");
          if (!lasts) ASSERT_EQ(Wears(c, pusher.colour), before) << "frame " << frame;
          if (!lasts && frame > endAt + 30) break;
        }
        if (!ending.end) EXPECT_GT(lasted, 0) << "the condition never came on";
        EXPECT_LT(frame, 4 * kFrames) << "the condition never ended";
      }
  }
  // Every print effect of the forged table that wears a colour until it is taken off (not a
  // flash that ends by itself) is one a condition above started, or the look an illusion shows
  // its owner, which lasts as long as the illusion.
  constexpr int kOwnIllusionWatery = 12;
  for (int effect = 0; effect < g_printFXCount; ++effect) {
    const PrintFXRecord& record = g_printFX[effect];
    if (record.colourFX == 0 || record.endCondition != kPrintFXLoop || effect == kOwnIllusionWatery) continue;
    EXPECT_TRUE(started.count(effect)) << "print effect " << effect << " wears colour " << record.colourFX
                                       << " until taken off, and no condition here starts it";
  }
}

}  // namespace
}  // namespace creature_test
