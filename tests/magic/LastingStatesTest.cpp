// Every lasting state a spell leaves on a creature, cast through its real effect in a battle
// played frame by frame: it comes on at its first delivery, lasts what the spell gives for
// that creature from there, ends, and the creature then walks where its player sends it.
// The spells are those of the forged spell table: every priced spell is cast at every kind of
// target it takes, and each state that comes over a creature from it must have its row.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "CastBattle.h"
#include "core/Preferences.h"
#include "creatures/CreatureType.h"
#include "creatures/SpellDefinition.h"
#include "graphics/PrintFX.h"
#include "magic/MagicHooks.h"
#include "map/MapViewHooks.h"
#include "support/DrawnLook.h"
#include "support/MapViewCanvas.h"

namespace magic_test {
namespace lasting_states {

constexpr int kHero = 5;    // magic resistance 45, neither flies nor shoots
constexpr int kTroll = 21;  // 280 health: outlives a flame strike and a rain of fire
constexpr int kEarthBind = 44;

// The states a spell can leave on a creature, as the creature record holds them: a state is
// on while its reading is not 0. A countdown falls by one a frame: when it does not, it was
// laid again; any other reading is laid again when it comes back on.
struct State {
  const char* name;
  int (*reading)(const CCreature&);
  bool countdown = true;
};
const State kStates[] = {
    {"blood lust", [](const CCreature& c) { return c.bloodLust; }},
    {"earth bind", [](const CCreature& c) { return c.earthBind; }},
    {"held", [](const CCreature& c) { return c.heldTime; }},
    {"provoked", [](const CCreature& c) { return c.provokeTimer; }},
    {"iron skin", [](const CCreature& c) { return c.ironSkin; }},
    {"levitation", [](const CCreature& c) { return c.airborne; }},
    {"haste", [](const CCreature& c) { return c.haste; }},
    {"slow", [](const CCreature& c) { return c.slow; }},
    {"invisibility", [](const CCreature& c) { return c.invisible; }},
    {"spell state", [](const CCreature& c) { return c.spellState; }, false},
    {"pest flies", [](const CCreature& c) { return c.pestered; }, false},
    {"panic", [](const CCreature& c) { return c.orderState.panicking; }, false},
    {"trapped", [](const CCreature& c) { return c.order == ORDER_TRAPPED ? 1 : 0; }, false},
    {"burning", [](const CCreature& c) { return c.orderState.burnTimer; }},
    {"drain", [](const CCreature& c) { return c.orderState.drainState; }, false},
    {"poison", [](const CCreature& c) { return c.orderState.poisonPoints; }, false},
};

const State& StateNamed(const std::string& name) {
  for (const State& s : kStates)
    if (name == s.name) return s;
  ADD_FAILURE() << "no state " << name;
  return kStates[0];
}

// Who or where a row casts at: the foe (a Hero of the other army), a friend (a Hero of the
// caster's army), the caster itself, or the cell the foe stands in.
enum class Aim { kFoe, kFriend, kSelf, kFoesCell };

// What the row holds of the state's time.
enum class Lasts {
  kItsTime,     // its figure from its latest delivery to the frame it is over
  kAtMost,      // over by its figure from its latest delivery, sooner as the battle goes
  kUntilSpent,  // no time of its own (spent, or left to chance): it holds no one
  kToItsDeath,  // holds its creature until it dies of it, within its figure
};

// One spell and the state it leaves. The figure is read from the creature in the frame of the
// state's latest delivery (its resistance then, the hold its hit gave). A state laid once is
// delivered by its cast once; others come again while their effect lasts (a fire burning on
// under the creature, an orb bouncing back, a breath sweeping over it), never after it.
struct LastingState {
  int spell;
  const char* state;
  Aim aim;
  Lasts lasts;
  int (*figure)(int spell, const CCreature& target);
  bool once;
  // How the real renderer draws the creature's body (the passes of its picture and their
  // colour): each look it shows while the state lasts, in the order they first show, and its
  // look from the frame the state is over.
  const char* looks;
  const char* after;
  const char* why;
  bool sentOff = false;  // walks out of the spell's fire once it is on
  int type = kHero;      // of the creature it is cast at
};

int ItsDuration(int spell, const CCreature& target) { return SpellLastsOn(spell, target.magicResistance); }
int TheHoldGiven(int, const CCreature& target) { return target.heldTime; }
int ABriefStun(int, const CCreature&) { return 20; }
int ItsBurnTime(int, const CCreature& target) { return target.type->BurnTime; }
// The pit holds while it is open, and its creature sees it closed in the frame after.
int ThePitsTime(int spell, const CCreature&) { return g_spellDefs[spell].Duration + 1; }
int NoTime(int, const CCreature&) { return 0; }

// The creature's own picture, and the look column of a state that has no end of its own.
constexpr const char* kPlain = "PRT_NORMAL in CFX_NORMAL";
constexpr const char* kNoEnd = "no end of its own";

// The table: every state a priced spell of the forged table leaves on a creature.
const std::vector<LastingState>& Table() {
  static const std::vector<LastingState> rows = {
      // The opening pit takes its creature, lets it go while it opens, and takes it again once open.
      {33, "trapped", Aim::kFoesCell, Lasts::kToItsDeath, ThePitsTime, false, kPlain, kPlain,
       "its bites kill within Duration, and the frame it closes"},
      {42, "blood lust", Aim::kFriend, Lasts::kItsTime, ItsDuration, true,
       "PRT_NORMAL in CFX_REDTINT; PRT_NORMAL + PRT_OUTLINE_PINK in CFX_REDTINT", kPlain, "Duration"},
      {44, "earth bind", Aim::kFoe, Lasts::kItsTime, ItsDuration, true, kPlain, kPlain, "Duration / resistance"},
      {46, "held", Aim::kFoe, Lasts::kItsTime, ItsDuration, true, "PRT_NORMAL in CFX_STONE", kPlain,
       "Duration / resistance, in stone"},
      {50, "provoked", Aim::kFoe, Lasts::kItsTime, ItsDuration, true, kPlain, kPlain, "Duration"},
      {58, "burning", Aim::kFoe, Lasts::kItsTime, ItsBurnTime, false, kPlain, kPlain,
       "BurnTime of its type, from its last fire", true},
      {65, "pest flies", Aim::kFoesCell, Lasts::kUntilSpent, NoTime, true, kPlain, kPlain, "the flies leave by chance"},
      {68, "slow", Aim::kFoesCell, Lasts::kItsTime, ItsDuration, false, "PRT_NORMAL in CFX_BLUE", kPlain,
       "Duration, from the breath's last sweep"},
      {71, "held", Aim::kFoe, Lasts::kItsTime, ABriefStun, true, kPlain, kPlain, "a stun of 20 frames"},
      {72, "burning", Aim::kFoesCell, Lasts::kItsTime, ItsBurnTime, false, kPlain, kPlain,
       "BurnTime of its type, from its last fire", true, kTroll},
      {73, "held", Aim::kFoe, Lasts::kItsTime, ABriefStun, false, kPlain, kPlain,
       "a stun of 20 frames, from the orb's last hit"},
      {74, "iron skin", Aim::kFriend, Lasts::kItsTime, ItsDuration, true,
       "PRT_NORMAL in CFX_METAL; PRT_INC in CFX_METAL", kPlain, "Duration"},
      {77, "panic", Aim::kFoe, Lasts::kAtMost, ItsDuration, true, kPlain, kPlain,
       "while in the terror, which lasts Duration"},
      {78, "spell state", Aim::kFriend, Lasts::kUntilSpent, NoTime, true, kPlain, kNoEnd,
       "the bolts ride on until dispelled"},
      {79, "drain", Aim::kFoe, Lasts::kUntilSpent, NoTime, true, kPlain, kNoEnd, "drains its creature to its death"},
      {80, "levitation", Aim::kFoe, Lasts::kItsTime, ItsDuration, true, kPlain, kPlain, "Duration / resistance"},
      {82, "haste", Aim::kFriend, Lasts::kItsTime, ItsDuration, true, kPlain, kPlain, "Duration"},
      {83, "spell state", Aim::kFriend, Lasts::kUntilSpent, NoTime, true, kPlain, kNoEnd, "spent by the next blow"},
      {84, "spell state", Aim::kFriend, Lasts::kUntilSpent, NoTime, true, kPlain, kNoEnd,
       "Duration, counted in flight"},
      {85, "invisibility", Aim::kFriend, Lasts::kItsTime, ItsDuration, true,
       "PRT_TRANS25 in CFX_NORMAL; PRT_NORMAL in CFX_NORMAL; PRT_NORMAL + PRT_OUTLINE_PINK in CFX_NORMAL", kPlain,
       "Duration"},
      {88, "burning", Aim::kFoesCell, Lasts::kItsTime, ItsBurnTime, false, kPlain, kPlain,
       "BurnTime of its type, from its last fire", true, kTroll},
      {97, "held", Aim::kFoe, Lasts::kItsTime, TheHoldGiven, true, kPlain, kPlain, "the hit / resistance"},
      {101, "held", Aim::kFoe, Lasts::kItsTime, TheHoldGiven, true, "PRT_NORMAL in CFX_BLUE", kPlain,
       "the hit / resistance, in ice"},
      {102, "pest flies", Aim::kFoe, Lasts::kUntilSpent, NoTime, true, kPlain, kPlain, "the flies leave by chance"},
  };
  return rows;
}

// The creature type whose ranged attack the spell is, -1 for a wizard's spell.
int ShooterOf(int spell) {
  for (int type = 0; type < kCreatureTypes; ++type)
    if (RangedAttackSpellOfType(type) == spell) return type;
  return -1;
}

class LastingStates : public CastBattle {
 protected:
  // The scene of a cast: the wizard of army 0, the creature aimed at (a Hero of the other army
  // for the foe and the foe's cell, of the wizard's own for a friend), seen by all, and the
  // spell's caster: the wizard, or for a creature's ranged attack a creature of its type beside
  // it. A friend stands alone with its side, so that what the spell gives it (a blood lust) has
  // no foe to take it to. Answers the creature aimed at, -1 for the foe's cell.
  int Scene(uint32_t seed, int spell, Aim aim, int type = kHero) {
    Arrange(seed);
    foe = friend_ = -1;
    if (aim == Aim::kFriend)
      friend_ = Place(type, 0, 12, 13);
    else if (aim != Aim::kSelf)
      foe = Place(type, 1, 15, 10);
    caster = wizard;
    if (const int shooter = ShooterOf(spell); shooter >= 0) caster = Place(shooter, 0, 10, 12);
    for (int slot : {foe, friend_, caster})
      if (slot >= 0) SeenByAll(slot);
    aimed = aim == Aim::kFriend ? friend_ : aim == Aim::kSelf ? caster : foe;
    return aim == Aim::kFoesCell ? -1 : aimed;
  }
  void CastAt(int spell, int target) {
    ASSERT_TRUE(MayCast(spell, caster, target, C(aimed).cellX, C(aimed).cellY)) << "the cast is refused";
    Cast(spell, caster, target, C(aimed).cellX, C(aimed).cellY);
  }
  // The row cast by its caster at its creature, on a field made ready (prepare) before the
  // cast, until its state comes; a shooter's next shot put off, so that the row sees one cast.
  // A cast the creature resists, or a state left to chance that does not come, is cast again
  // on a field arranged anew with the battle's generator seeded otherwise. Answers the frame
  // the state came on, -1 when it never did or a fatal failure stopped it.
  int CastUntilOn(const LastingState& row, const std::function<void()>& prepare = nullptr) {
    const State& state = StateNamed(row.state);
    for (uint32_t seed = 866; seed < 866 + 20; ++seed) {
      Scene(seed, row.spell, row.aim, row.type);
      if (prepare) prepare();
      if (!HasFatalFailure()) CastAt(row.spell, row.aim == Aim::kFoesCell ? -1 : aimed);
      if (HasFatalFailure()) return -1;
      if (caster != wizard) C(caster).nextActionFrame = 1 << 30;
      if (FramesUntil(300, [&] { return state.reading(C(aimed)) != 0; })) return frame;
    }
    return -1;
  }

  // The states that come over a creature from each priced spell of the forged table, cast at
  // each kind of target it takes: the foe, a friend, the foe's cell, or for a spell that takes
  // none of these its caster. Only the frames before any blow is struck count, so that what a
  // fight brings (a knock-back's stun) is not taken for the spell's.
  std::set<std::pair<int, std::string>> StatesLeft() {
    std::set<std::pair<int, std::string>> left;
    for (int spell = 0; spell < kSpellCount; ++spell) {
      const CSpellDefinition& def = g_spellDefs[spell];
      if (def.ManaCost <= 0) continue;
      std::vector<Aim> aims;
      if (def.AllowedTargets & spell_targets::kHostileCreature) aims.push_back(Aim::kFoe);
      if (def.AllowedTargets & spell_targets::kOwnCreature) aims.push_back(Aim::kFriend);
      if (def.AllowedTargets & (spell_targets::kPlace | spell_targets::kStandablePlace)) aims.push_back(Aim::kFoesCell);
      if (aims.empty()) aims.push_back(Aim::kSelf);
      for (Aim aim : aims) {
        const int target = Scene(4242, spell, aim);
        std::vector<int> watched;
        g_creatureArray.ForEachInUse([&](CCreature& c) { watched.push_back(c.index); });
        if (!MayCast(spell, caster, target, C(aimed).cellX, C(aimed).cellY)) continue;
        Cast(spell, caster, target, C(aimed).cellX, C(aimed).cellY);
        for (int n = 0; n < 300 && Blows() == 0; ++n) {
          Frame();
          // A missile's first hit is its own; any other blow starts a fight, and a creature
          // the cast brought does what it does of its own.
          if ((Blows() > 0 && caster == wizard) || Newcomers(watched)) break;
          for (int slot : watched)
            for (const State& state : kStates)
              if (C(slot).inUse && state.reading(C(slot)) != 0) left.insert({spell, state.name});
        }
      }
    }
    return left;
  }

  // Whether a creature is in play that was not there at the cast.
  static bool Newcomers(const std::vector<int>& watched) {
    bool any = false;
    g_creatureArray.ForEachInUse(
        [&](CCreature& c) { any |= std::find(watched.begin(), watched.end(), c.index) == watched.end(); });
    return any;
  }

  int foe = -1, friend_ = -1, caster = -1, aimed = -1;
};

// Earth Bind cast at a Hero of resistance 45 holds it to the ground for 4000 / 45 = 88
// frames from the frame its effect first delivers the bind (after the spell's flight); the
// effect stays on the Hero meanwhile, without binding it anew; then the bind is over, the
// effect is gone, and the Hero walks when ordered.
TEST_F(LastingStates, EarthBindOnAHeroEndsItsTimeAfterItsDeliveryAndTheHeroWalks) {
  const int hero = Scene(866, kEarthBind, Aim::kFoe);
  CCreature& h = C(hero);
  ASSERT_EQ(h.magicResistance, 45);
  ASSERT_NO_FATAL_FAILURE(CastAt(kEarthBind, hero));
  ASSERT_TRUE(FramesUntil(100, [&] { return h.earthBind > 0; })) << "the bind never came";
  const int delivered = frame;
  const int lasts = SpellLastsOn(kEarthBind, 45);
  EXPECT_EQ(lasts, 88);
  EXPECT_EQ(h.earthBind, lasts);
  EXPECT_GT(delivered, 1) << "the spell flies to the Hero first";
  ASSERT_TRUE(FramesUntil(1200, [&] { return h.earthBind == 0; })) << "still bound at frame " << frame;
  EXPECT_EQ(frame - delivered, lasts);
  EXPECT_EQ(h.orderState.earthBound, 0);
  EXPECT_TRUE(FramesUntil(40, [&] { return ActiveEffects() == 0; })) << "the bind's effect stays";
  EXPECT_TRUE(Walks(hero, 20, 10, 100)) << "the Hero does not walk";
}

// Every state a priced spell of the forged table leaves on a creature has its row, and every
// row's spell leaves its state.
TEST_F(LastingStates, EveryStateAPricedSpellLeavesHasItsRow) {
  std::set<std::pair<int, std::string>> listed;
  for (const LastingState& row : Table()) listed.insert({row.spell, row.state});
  const std::set<std::pair<int, std::string>> left = StatesLeft();
  for (const auto& [spell, state] : left)
    EXPECT_TRUE(listed.count({spell, state}))
        << "spell " << spell << " (" << g_spellDefs[spell].TextName << ") leaves " << state << ", which has no row";
  for (const auto& [spell, state] : listed)
    EXPECT_TRUE(left.count({spell, state})) << "spell " << spell << " leaves no " << state;
}

// Each row cast at its creature (a Hero) by its caster, through the one cast routine and its
// real effect, in a battle run frame by frame: the state comes on, lasts what the row gives
// from the frame of its latest delivery, is over, and the creature, once it has come to rest
// (out of its stun's cycle, down from the air), walks where it is sent; a state without a time
// of its own holds no one. A shooter's next shot is put off, so that the row sees one cast. A
// cast the Hero resists, or a state left to chance that does not come, is cast again on a
// field arranged anew with the battle's generator seeded otherwise.
TEST_F(LastingStates, EachStateLastsItsTimeFromItsDeliveryEndsAndItsCreatureWalks) {
  for (const LastingState& row : Table()) {
    const char* name = g_spellDefs[row.spell].TextName;
    SCOPED_TRACE(testing::Message() << "spell " << row.spell << " (" << name << "), " << row.state);
    const State& state = StateNamed(row.state);
    const int first = CastUntilOn(row);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_GE(first, 0) << "the state never came";
    CCreature& c = C(aimed);
    if (row.lasts == Lasts::kUntilSpent) {
      EXPECT_TRUE(Walks(aimed, c.cellX + 5, c.cellY + 2, 100)) << "it does not walk while " << row.state;
      std::printf("spell %d %s: %s, no time of its own (%s)\n", row.spell, name, row.state, row.why);
      continue;
    }
    if (row.sentOff) EXPECT_TRUE(Walks(aimed, c.cellX + 6, c.cellY + 3, 100)) << "it does not walk out of the fire";
    // Frame by frame until it has been over for a while, each laying of it a delivery.
    constexpr int kSettled = 60, kMostFrames = 2000;  // past any figure of the table
    int latest = first, over = -1, deliveries = 1, figure = row.figure(row.spell, c);
    for (int was = state.reading(c);
         c.inUse && (over < 0 || frame - over < kSettled) && frame - first <= kMostFrames;) {
      Frame();
      const int now = c.inUse ? state.reading(c) : 0;
      const bool laid = state.countdown ? now != 0 && now >= was : now != 0 && was == 0;
      if (laid) {
        latest = frame;
        ++deliveries;
        figure = row.figure(row.spell, c);
      }
      if (now == 0 && over < 0) over = frame;
      if (now != 0) over = -1;
      was = now;
    }
    if (row.lasts == Lasts::kToItsDeath) {
      EXPECT_TRUE(!c.inUse || !c.IsAlive()) << "it outlived " << row.state;
      EXPECT_LE(frame - latest, figure) << row.why;
      std::printf(
          "spell %d %s: %s until its creature dies of it, %d frames from its latest of %d deliveries; within %d "
          "(%s)\n",
          row.spell, name, row.state, frame - latest, deliveries, figure, row.why);
      continue;
    }
    ASSERT_TRUE(c.inUse && c.IsAlive()) << "the creature did not live through it";
    ASSERT_GE(over, 0) << "still on at frame " << frame << ", " << row.why;
    const int lasted = over - latest;
    if (row.once) EXPECT_EQ(deliveries, 1) << "laid again by its cast";
    if (row.lasts == Lasts::kItsTime)
      EXPECT_EQ(lasted, figure) << row.why;
    else
      EXPECT_LE(lasted, figure) << row.why;
    std::printf(
        "spell %d %s: %s for %d frames from its latest of %d deliveries (%d from the first); its figure %d "
        "(%s)\n",
        row.spell, name, row.state, lasted, deliveries, over - first, figure, row.why);
    EXPECT_TRUE(FramesUntil(100, [&] { return c.order == ORDER_WAIT; })) << "it never comes to rest";
    EXPECT_TRUE(Walks(aimed, c.cellX + 5, c.cellY + 2, 100)) << "it does not walk";
  }
}

constexpr int kLookX = 400, kLookY = 300;  // where a sheet's crop is centred

// The table's states as the player sees them, with the forged print effects: each row cast as
// above, its creature's body as the real renderer draws it read frame by frame (the passes of
// its picture and the colour they are printed in) from the frame the state comes on until it
// has been over a while. The look is on from the state's first frame to its last and gone in
// the frame it is over.
class LastingLooks : public LastingStates {
 protected:
  void SetUp() override {
    LastingStates::SetUp();
    LoadPrintFX();
    ASSERT_GT(g_printFXCount, 0);
    canvas_ = std::make_unique<testing_support::MapViewCanvas>();
    ASSERT_TRUE(canvas_->ready);
    views_ =
        std::make_unique<MapViewHooksScope>(MapViewHooks{g_mapViewCreatureHooks.Get(), &effectView_, nullptr, nullptr});
    g_prefs.isHighRes = 1;
  }
  void TearDown() override {
    views_.reset();
    canvas_.reset();
    FreePrintFX();
    LastingStates::TearDown();
  }
  // The field lit evenly and the view on it.
  void Light() {
    g_map.ResetLight();
    std::fill(g_map.light[CMap::kLightShown].begin(), g_map.light[CMap::kLightShown].end(), static_cast<int8_t>(0));
    canvas_->Attach(0);
  }
  // How the creature is drawn this frame ("gone" out of play).
  std::string LookOf(int slot) {
    const CCreature& c = C(slot);
    if (!c.inUse) return "gone";
    g_mapView.SetCameraCell(c.cellX, c.cellY, c.level);
    return testing_support::ReadDrawnLook(slot).Text();
  }
  // The view drawn centred on the creature's cell, the creature brought to the screen point
  // (kLookX, kLookY) for a sheet of crops.
  std::vector<uint16_t> Picture(int slot) {
    const CCreature& c = C(slot);
    std::vector<uint16_t> pixels = canvas_->Draw(0, c.cellX, c.cellY, c.level);
    const ScreenPoint at = g_mapView.MapToScreen(c.unitX + 16, c.unitY + 16, c.unitZ);
    std::vector<uint16_t> moved(pixels.size(), 0);
    const int dx = at.x - kLookX, dy = at.y - 16 - kLookY, w = testing_support::kScreenWidth;
    const int h = testing_support::kScreenHeight;
    for (int y = 0; y < h && !pixels.empty(); ++y)
      for (int x = 0; x < w; ++x)
        if (x + dx >= 0 && x + dx < w && y + dy >= 0 && y + dy < h)
          moved[static_cast<size_t>(y) * w + x] = pixels[static_cast<size_t>(y + dy) * w + x + dx];
    return moved;
  }

 private:
  std::unique_ptr<testing_support::MapViewCanvas> canvas_;
  CEffectViewHooks effectView_;
  std::unique_ptr<MapViewHooksScope> views_;
};

// Looks read in the order they first show, each once, "; " between them.
void Note(std::string& looks, const std::string& look) {
  if (("; " + looks + "; ").find("; " + look + "; ") == std::string::npos) looks += (looks.empty() ? "" : "; ") + look;
}

// Each row's creature is drawn with the looks of its row while its state lasts, the first of
// them in the frame the state comes on, and with its look after from the frame it is over; a
// state with no end of its own is watched for a while and found still on. The sheet shows each
// row's creature as the state comes, later on, and once it is over.
TEST_F(LastingLooks, EachStateIsDrawnWithItsLookWhileItLastsAndPlainAfter) {
  std::vector<std::vector<std::vector<uint16_t>>> sheet;
  for (const LastingState& row : Table()) {
    const char* name = g_spellDefs[row.spell].TextName;
    SCOPED_TRACE(testing::Message() << "spell " << row.spell << " (" << name << "), " << row.state);
    const State& state = StateNamed(row.state);
    const int first = CastUntilOn(row, [&] {
      Light();
      ASSERT_TRUE(FramesUntil(40, [&] { return C(aimed).printFX.GetCurrentEffect() == 0; }))
          << "its arrival's look never ends";
    });
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_GE(first, 0) << "the state never came";
    if (row.sentOff) C(aimed).WalkTo(C(aimed).cellX + 6, C(aimed).cellY + 3, C(aimed).level);  // out of the fire
    const std::string atFirst = LookOf(aimed);
    std::string during = atFirst, after;
    std::vector<std::vector<uint16_t>> pictures{Picture(aimed)};
    const bool endless = std::string(row.after) == kNoEnd;
    int over = -1, n = 0;
    constexpr int kAfter = 30, kWatched = 300, kMost = 2000;
    for (; n < (endless ? kWatched : kMost) && (over < 0 || frame - over < kAfter); ++n) {
      Frame();
      if (C(aimed).inUse && state.reading(C(aimed)) != 0) {
        over = -1;
        Note(during, LookOf(aimed));
        if (n == 30) pictures.push_back(Picture(aimed));
        continue;
      }
      if (over < 0) {
        over = frame;
        after.clear();
        pictures.push_back(Picture(aimed));
      }
      Note(after, LookOf(aimed));
    }
    sheet.push_back(pictures);
    EXPECT_EQ(atFirst, std::string(row.looks).substr(0, std::string(row.looks).find(';')))
        << "not its look in the frame it came on";
    EXPECT_EQ(during, row.looks);
    if (endless)
      EXPECT_LT(over, 0) << "it ended at frame " << over;
    else
      EXPECT_EQ(after, row.after) << "its look after, from frame " << over;
    std::printf("spell %d %s: %s drawn %s while it lasts; after: %s\n", row.spell, name, row.state, during.c_str(),
                endless ? ("on still after " + std::to_string(n) + " frames").c_str() : after.c_str());
  }
  testing_support::WriteCrops("lasting-states-looks.png", kLookX, kLookY, sheet, 2);
}

}  // namespace lasting_states
}  // namespace magic_test
