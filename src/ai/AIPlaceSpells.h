#pragma once
// The spell decisions that cast at a place rather than at a creature: a cell beside an enemy
// where that enemy could stand (spells 68 and 75), the place of one of the side's groups
// (spells 70 and 69), or a place near an enemy group while the side holds a region of power
// (spells 91 and 92). Each searches a cell to cast from, walks there and casts at the place's
// cell (the frame's cell-target Step).

#include <vector>

#include "ai/AISpellDecision.h"

inline constexpr int kAISpell68DecisionType = 33;
inline constexpr int kAISpell69DecisionType = 34;
inline constexpr int kAISpell70DecisionType = 35;
inline constexpr int kAISpell75DecisionType = 40;
inline constexpr int kAISpell91DecisionType = 55;
inline constexpr int kAISpell92DecisionType = 56;

// A value from a spell record used as a count of tiles: negative values count as 0, and the
// sum of value x factor + extra is held within an int.
int PlaceTiles(int value, int factor = 1, int extra = 0);

// --- beside an enemy -----------------------------------------------------------------------

// The enemies the side sees within the spell's Range of the caster, each the candidate for the
// cell one tile from it towards the caster where it could stand.
class CAIBesideEnemySpell : public CAISpellDecision {
 public:
  static constexpr int kAllowance = 50;

  CAIBesideEnemySpell(int type, int spell) : CAISpellDecision(type, spell) {}
  void Prepare(CAIGroupNode* group, CAIPlayerMemory* players, int tick) override;
  bool Evaluate(float* score, CAIBudget& budget, int tick) override;

  // The enemy beside which the working candidate's cell lies.
  const CAICreatureRef& WorkingEnemy() const { return enemy; }
  // Whether the enemy could stand at the cell: not blocked, nobody in it, ground below its
  // footprint, room for it and no water keeping it out.
  static bool CouldStandAt(const CCreature& enemy, int x, int y, int level);

 protected:
  bool TakeCandidate(bool first) override;
  int SearchAllowance() const override { return kAllowance; }
  int ExtraDelay() const override { return 50; }
  // An enemy the decision passes over.
  virtual bool Skips(const CCreature&) const { return false; }
  // Whether the cell will do from where the caster stands: within the spell's Range.
  virtual bool AcceptsCell(const CCreature& caster, const CAICell& cell) const;
  // The member's terms for the working candidate; false passes the candidate over.
  virtual bool ScoreCell(CAIBudget& budget, float& weight, float& certainty) = 0;

  CAIGroupNode* casterNode = nullptr;
  CAICreatureRef enemy;
};

// Spell 68 about an enemy not under its effect already, worth the more the more enemies and
// the fewer friends stand about the cell.
class CAISpell68Decision final : public CAIBesideEnemySpell {
 public:
  static constexpr int kSpell = 68;
  static constexpr int kCrowdRange = 20;  // tiles about the cell whose creatures count

  CAISpell68Decision() : CAIBesideEnemySpell(kAISpell68DecisionType, kSpell) {}
  CAIDecision* NewInstance() const override { return new (std::nothrow) CAISpell68Decision(); }

 protected:
  bool Skips(const CCreature& candidate) const override { return candidate.slow > 0; }
  bool ScoreCell(CAIBudget& budget, float& weight, float& certainty) override;
};

// Spell 75 beside an enemy more than seven tiles away, worth the health of the kind it hits
// hardest and a flat value for the others about the surface above the cell.
class CAISpell75Decision final : public CAIBesideEnemySpell {
 public:
  static constexpr int kSpell = 75;
  static constexpr int kKeepAway = 7;  // tiles from the caster the cell must lie beyond
  static constexpr int kReach = 5;     // tiles about the surface whose creatures count

  CAISpell75Decision() : CAIBesideEnemySpell(kAISpell75DecisionType, kSpell) {}
  CAIDecision* NewInstance() const override { return new (std::nothrow) CAISpell75Decision(); }

  // The highest empty level above the cell that lies on a cell holding terrain; the cell's own
  // level when there is none.
  static int TopSurfaceLevel(int x, int y, int level);
  // What a cast is worth to the side among these enemies and own creatures.
  static int64_t Worth(CAIGroupNode* enemies, CAIGroupNode* own);

 protected:
  bool AcceptsCell(const CCreature& caster, const CAICell& cell) const override;
  bool ScoreCell(CAIBudget& budget, float& weight, float& certainty) override;
};

// --- at a group's place --------------------------------------------------------------------

// One candidate place: a group's position, and whether the group came from the side's record
// of the enemies it remembers (else it is one of the army's own).
struct CAIGroupPlace {
  CAICell at;
  bool fromRecord = false;
};

// What lies about a place among the active effects, as a decision noted it.
struct CAIPlaceNotes {
  bool effect65 = false;
  bool effect92 = false;
  bool alliedField = false;   // an allied effect of kind 70
  bool hostileField = false;  // an effect of kind 70 of an army not allied
};

// Which owners of an effect a test counts.
enum class EffectOwner { kAny, kAllied, kHostile };

// Whether an active effect of the kind lies within range tiles of the cell, of an owner the
// test counts (its owning creature's army allied to the army or not).
bool EffectNearPlace(int kind, const CAICell& at, int range, int army, EffectOwner owner);

// Whether the army holds a region of power: the army it last saw holding one is itself.
bool ArmyHoldsRegion(int army);

class CAIGroupPlaceSpell : public CAISpellDecision {
 public:
  static constexpr int kAllowance = 50;

  CAIGroupPlaceSpell(int type, int spell) : CAISpellDecision(type, spell) {}
  void Prepare(CAIGroupNode* group, CAIPlayerMemory* players, int tick) override;
  bool Evaluate(float* score, CAIBudget& budget, int tick) override;

  const std::vector<CAIGroupPlace>& Places() const { return places; }

 protected:
  bool TakeCandidate(bool first) override;
  int SearchAllowance() const override { return kAllowance; }
  // Whether the decision may apply for the caster at all.
  virtual bool Applies(const CCreature&) const { return true; }
  // The candidate places, in order.
  virtual void CollectPlaces(CAIPlayerMemory* players, int tick) = 0;
  // Judges the place (a member may move it) and notes the effects about it; false rejects it.
  virtual bool VetPlace(const CCreature& caster, CAICell& place, CAIPlaceNotes& notes) const = 0;
  // The member's terms over the own and the enemy creatures about the target cell.
  virtual void ScorePlace(CAIGroupNode* own, CAIGroupNode* enemies, float& weight, float& certainty) = 0;

  // The groups of the side's record of remembered enemies, and the army's own groups.
  void AddRecordPlaces(CAIPlayerMemory* players, int tick);
  void AddArmyPlaces();
  // With the caster's whole mana below the reference of its measure, that mana folded in at a
  // tenth of the weight so far.
  void FoldLowMana(float& weight, float& certainty) const;

  CAIGroupNode* casterNode = nullptr;
  std::vector<CAIGroupPlace> places;
  size_t nextPlace = 0;
  CAIGroupPlace workingPlace;
  CAIPlaceNotes notes;
};

// Spell 70 at a remembered enemy group or one of the army's own, where no allied effect of its
// kind stands already.
class CAISpell70Decision final : public CAIGroupPlaceSpell {
 public:
  static constexpr int kSpell = 70;
  CAISpell70Decision() : CAIGroupPlaceSpell(kAISpell70DecisionType, kSpell) {}
  CAIDecision* NewInstance() const override { return new (std::nothrow) CAISpell70Decision(); }

 protected:
  int ExtraDelay() const override { return 30; }
  void CollectPlaces(CAIPlayerMemory* players, int tick) override;
  bool VetPlace(const CCreature& caster, CAICell& place, CAIPlaceNotes& notes) const override;
  void ScorePlace(CAIGroupNode* own, CAIGroupNode* enemies, float& weight, float& certainty) override;
};

// Spell 69 at one of the army's own groups, worth the health its creatures miss and their
// burning.
class CAISpell69Decision final : public CAIGroupPlaceSpell {
 public:
  static constexpr int kSpell = 69;
  CAISpell69Decision() : CAIGroupPlaceSpell(kAISpell69DecisionType, kSpell) {}
  CAIDecision* NewInstance() const override { return new (std::nothrow) CAISpell69Decision(); }

  // The health the group's creatures miss (wizards whole, others half) and their burning.
  static int64_t HealthWanted(CAIGroupNode* own);

 protected:
  int ExtraDelay() const override { return 30; }
  void CollectPlaces(CAIPlayerMemory* players, int tick) override;
  bool VetPlace(const CCreature& caster, CAICell& place, CAIPlaceNotes& notes) const override;
  void ScorePlace(CAIGroupNode* own, CAIGroupNode* enemies, float& weight, float& certainty) override;
};

// Spells 91 and 92 at a remembered enemy group while the army holds a region of power.
class CAIRegionPlaceSpell : public CAIGroupPlaceSpell {
 public:
  using CAIGroupPlaceSpell::CAIGroupPlaceSpell;

 protected:
  int ExtraDelay() const override { return 50; }
  bool Applies(const CCreature& caster) const override;
  void CollectPlaces(CAIPlayerMemory* players, int tick) override;
};

class CAISpell91Decision final : public CAIRegionPlaceSpell {
 public:
  static constexpr int kSpell = 91;
  CAISpell91Decision() : CAIRegionPlaceSpell(kAISpell91DecisionType, kSpell) {}
  CAIDecision* NewInstance() const override { return new (std::nothrow) CAISpell91Decision(); }

 protected:
  bool VetPlace(const CCreature& caster, CAICell& place, CAIPlaceNotes& notes) const override;
  void ScorePlace(CAIGroupNode* own, CAIGroupNode* enemies, float& weight, float& certainty) override;
};

class CAISpell92Decision final : public CAIRegionPlaceSpell {
 public:
  static constexpr int kSpell = 92;
  static constexpr int kSettledTicks = 60;  // a holder this long settled leaves the place be
  static constexpr int kOtherHolderReach = 3;

  CAISpell92Decision() : CAIRegionPlaceSpell(kAISpell92DecisionType, kSpell) {}
  CAIDecision* NewInstance() const override { return new (std::nothrow) CAISpell92Decision(); }
  void Prepare(CAIGroupNode* group, CAIPlayerMemory* players, int tick) override;

  // Moves the place away from the first region of power within Duration + 1 tiles of it, one
  // tile at a time, until it lies beyond Duration + 1 tiles of the region (the caster's army
  // holding it) or beyond 3 tiles (another army). False when it never gets so far: after map
  // width + height moves the place is given up.
  static bool MoveFromRegion(const CCreature& caster, CAICell& place);
  bool KnowsStrikeSpell() const { return knowsStrikeSpell; }

 protected:
  bool VetPlace(const CCreature& caster, CAICell& place, CAIPlaceNotes& notes) const override;
  void ScorePlace(CAIGroupNode* own, CAIGroupNode* enemies, float& weight, float& certainty) override;

 private:
  bool knowsStrikeSpell = false;
};
