#pragma once
// Deployment: turning the placement entries of a battle map just built into world objects,
// random artifacts, regions of power, creatures and wizard positions. Every random choice
// draws from the battle's generator (g_battleRandom) in a fixed order, so that one seed gives
// one battle on every machine. With the SpoolMapGenInfo option each placement writes its
// text log (objects.plc, Creature.plc, region.plc, Wizard.plc).
//
// A placement entry is ten words: x, y, level (a cell), kind (1 friendly wizard site, 2
// enemy wizard site, 3 multiplayer wizard site, 4 creature, 5 object, 6 random-artifact
// zone), type (a world-object or creature type; object type 61 is a region of power, 19 an
// artifact), chance (percent, also a weight), army (0-7; the army key of an enemy wizard
// site, the pattern of a region of power), then two object data words, or a creature's two
// behaviour words and its guard word.

#include <cstdint>
#include <vector>

#include "creatures/Wizard.h"

class CMap;
struct CMoveQuery;

enum WizardSiteKind : int {
  kWizardSiteFriendly = 1,
  kWizardSiteEnemy = 2,
  kWizardSiteMultiplayer = 3,
};

namespace placement_word {
inline constexpr int kX = 0, kY = 1, kLevel = 2, kKind = 3, kType = 4, kChance = 5, kArmy = 6;
inline constexpr int kData1 = 7, kData2 = 8, kGuard = 9;
}  // namespace placement_word

inline constexpr int kPlacementRandomArtifactZone = 6;
inline constexpr int kRegionOfPowerObject = 61;
inline constexpr int kArtifactObject = 19;
inline constexpr int kWorldObjectTypes = 97;

// A cell position with its level.
struct DeployPos {
  int x = 0, y = 0, level = 0;
};

class CBattleDeployment {
 public:
  explicit CBattleDeployment(CMap& map) : map_(map) {}

  // Objects of the map's placements (kind 5 but regions of power).
  void DeployObjects(int seed);
  // `number` random artifacts at the random-artifact zones (at most the Artefacts setting).
  void DeployRandomArtifacts(int number);
  // The creatures of the placements (kind 4), each for its entry's army.
  void DeployCreatures(int army, int placesOfPower);
  // `number` regions of power (at most 15).
  void DeployRegionsOfPower(int number);
  // A wizard site of the kind; the program ends when none is left. A sure friendly site
  // (chance 100) is taken first whatever the kind; enemy sites answer to their army key (any
  // for -1); friendly sites keep away from the wizards already deployed while they can.
  DeployPos DeployWizard(int kind, int armyKey);
  // The same, but with no site of the kind left it answers false (nothing taken) and the
  // program goes on: a wizard coming back to a battle takes a site of its own while any is left.
  bool TakeWizardSiteIfAny(int kind, int armyKey, DeployPos& at);
  // A region of power not yet taken; the program ends when every one is taken.
  DeployPos PickPlaceOfPower();

  // The wizard of an army: its record deploys itself at a wizard site of the kind, or at a
  // place of power while the map has one and the set-up uses them; the place is noted in
  // g_wizardSites.
  void DeployWizardArmy(int army, int kind, bool usePlacesOfPower);

  // The chance test of objects and creatures: placed when chance >= r mod 99 - adjustment + 1.
  static bool PassesChance(uint32_t r, int chance, int adjustment);

 private:
  bool TakeWizardSite(int kind, int armyKey, bool required, DeployPos& at);
  bool CellHasObject(int x, int y, int level) const;
  bool CellIsLiquid(int x, int y, int level) const;
  int ObjectAdjustment(int type) const;
  int CreatureAdjustment(int type) const;
  CMap& map_;
  // The artifact zones (kind-6 entries and type-19 objects) as found by the object and
  // artifact placements.
  std::vector<DeployPos> artifactZones_;
};

// Where a wizard record deploying itself stands (g_wizardHooks): a site of the battle map's,
// or a place of power, taken as the map's deployment takes them. The last place answered is
// kept for the battle's own note of its wizard sites.
class CBattleWizardPlaces : public IWizardHooks {
 public:
  bool DeployWizardSite(int site, int area, int deploymentKey, int& x, int& y, int& z) override;
  bool PickPlaceOfPower(int area, int& x, int& y, int& z) override;

  DeployPos last;
  bool taken = false;

 private:
  bool Answer(const DeployPos& at, int& x, int& y, int& z);
};
extern CBattleWizardPlaces g_battleWizardPlaces;

// The artifacts (world objects of type 19) the deployment placed.
extern int g_artifactObjects;

// The battle's draw: the next value of g_battleRandom with its sign bit cleared.
uint32_t DeployRandom();

// The map's deployment after building: objects, random artifacts and regions of power; the
// mana sprites appear at the artifact sites.
void DeployAfterMapBuild(CMap& map, int seed);
