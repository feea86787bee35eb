/*
 * Fills a freshly built battle map from its deployment zone list: chance-gated objects and
 * scrolls, weighted random artifacts, creatures, regions of power and wizard sites, all drawing
 * from the battle's random generator. DeployAfterMapBuild runs the first three passes in a fixed
 * order. Wizards come later: the wizard records call CBattleWizardPlaces, which builds a
 * CBattleDeployment over g_map for each request, and DeployWizardArmy records the answer in
 * g_wizardSites. Taken wizard entries are erased from the zone list and taken places of power are
 * flagged, so neither is handed out twice. The placement logs are written only while
 * g_spoolMapGenInfo is on.
 */
#include "battle/BattleDeployment.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <set>
#include <string>

#include "battle/Battle.h"
#include "battle/BattleArmies.h"
#include "battle/BattleSystems.h"
#include "battle/BattleWizards.h"
#include "core/ErrorBox.h"
#include "core/GameSettings.h"
#include "core/Options.h"
#include "core/Random.h"
#include "creatures/Artifact.h"
#include "creatures/CreatureType.h"
#include "map/Map.h"
#include "map/MapHooks.h"
#include "map/MapUnits.h"
#include "map/MoveQuery.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/Process.h"

namespace pw = placement_word;

namespace {

constexpr int kMaxRegions = CMap::kMaxRegions;

// A placement log, written only while SpoolMapGenInfo is on.
class PlacementLog {
 public:
  // The file is opened only when spooling is on; Write does nothing without a file, so callers can
  // log unconditionally.
  PlacementLog(const char* name, const char* mode) {
    if (g_spoolMapGenInfo) file_ = platform::OpenFile(name, mode);
  }
  ~PlacementLog() {
    if (file_) std::fclose(file_);
  }
  PlacementLog(const PlacementLog&) = delete;
  PlacementLog& operator=(const PlacementLog&) = delete;
  // Argument indices 2 and 3 count the implicit this, so the compiler checks the format against
  // the variadic arguments.
  __attribute__((format(printf, 2, 3))) void Write(const char* format, ...) {
    if (!file_) return;
    va_list args;
    va_start(args, format);
    std::vfprintf(file_, format, args);
    va_end(args);
  }

 private:
  FILE* file_ = nullptr;
};

void DeploymentError(const char* text) { platform::ShowMessageBox(text, "DEPLOYMENT ERROR", WarningBoxFlags()); }

// The lobby mode counts as multiplayer even before the network game flag is set.
bool Multiplayer() { return g_networkGame != 0 || g_gameMode == kGameModeLobby; }
bool QuickOrMultiplayer() { return g_gameMode == kGameModeQuickBattle || Multiplayer(); }

// The move query of a creature type as deployment sees it.
CMoveQuery TypeQuery(int type) {
  CMoveQuery query;
  const CCreatureType& record = g_creatureTypes[type];
  query.height = std::max(1, record.TileHeight);
  query.size = record.TileSizeXY == 2 ? 2 : 1;
  query.airborne = record.CanFly;
  query.movementKind = std::clamp(record.SwimmingAbility, 0, 3);
  query.typeIndex = type;
  return query;
}

}  // namespace

int g_artifactObjects = 0;

// With the top bit cleared the draw fits a non-negative int, and the modulo picks below work on
// 31-bit values.
uint32_t DeployRandom() { return g_mapBattleHooks->BattleRandom().Next() & 0x7FFFFFFFu; }

// r % 99 lies in 0..98, so the entry passes when chance + adjustment >= r % 99 + 1. With chance 50
// and adjustment 0 it passes for r % 99 in 0..49, 50 of 99 values; chance 100 with no adjustment
// always passes; a positive adjustment raises the odds.
bool CBattleDeployment::PassesChance(uint32_t r, int chance, int adjustment) {
  return chance >= static_cast<int>(r % 99) - adjustment + 1;
}

// A cell outside the map counts as occupied, so nothing is placed there.
bool CBattleDeployment::CellHasObject(int x, int y, int level) const {
  const CMapCell* cell = map_.CellAtWrapped(x, y, level);
  return !cell || cell->object != kNoLink;
}

bool CBattleDeployment::CellIsLiquid(int x, int y, int level) const {
  const CMapCell* cell = map_.CellAtWrapped(x, y, level);
  return cell && TerrainOf(*cell).kind == kKindLiquid;
}

// Types outside the table's range get no adjustment.
int CBattleDeployment::ObjectAdjustment(int type) const { return type >= 0 && type < 123 ? map_.mapTable[type] : 0; }

int CBattleDeployment::CreatureAdjustment(int type) const {
  return type >= 0 && type < 28 ? map_.deploymentTable[type] : 0;
}

// --- objects and artifacts ----------------------------------------------------------------

void CBattleDeployment::DeployObjects(int seed) {
  // Each pass truncates its log, so the file holds only the latest deployment.
  PlacementLog log("objects.plc", "w");
  log.Write("Object Placement log\n");
  log.Write("------------------\n\n");
  log.Write("map generation seed: %d\n", g_battleSetup.mapSeed);
  log.Write("object placement seed: %d\n\n", seed);
  g_artifactObjects = 0;
  // Both lists are rebuilt on every pass, so a second deployment does not add to the first one's
  // zones and mana sites.
  artifactZones_.clear();
  map_.manaSpriteSites.clear();
  IMapObjects& objects = *g_mapObjectHooks;
  std::set<int> scrollsLying;  // the scrolls of lore placed, by the number of their text
  for (const auto& entry : map_.deploymentZones.items) {
    if (entry[pw::kKind] != kPlacementArtifact || entry[pw::kType] == kRegionOfPowerObject) continue;
    const int type = entry[pw::kType];
    const int x = entry[pw::kX], y = entry[pw::kY], level = entry[pw::kLevel];
    if (type == kArtifactObject) {
      // Artifact zones are recorded before the scroll, occupancy and chance checks, so zones whose
      // object is not placed still get mana sprites.
      artifactZones_.push_back({x, y, level});
      // Mana sprites appear where artifacts may lie.
      map_.manaSpriteSites.push_back(CManaSite{x, y, level});
    }
    // Multiplayer battles place no scrolls of lore at all.
    if (Multiplayer() && item_kind::IsScroll(type)) continue;
    // A scroll of lore lies on the map once: a section placed more than once holds it in one
    // place alone (the second copy of a text would be the first read again).
    if (item_kind::IsScroll(type) && scrollsLying.count(entry[pw::kData1])) continue;
    if (CellHasObject(x, y, level)) continue;
    if (CellIsLiquid(x, y, level)) break;
    // The random number is drawn only for entries that got past the checks above, so the skipped
    // entries change no later draw.
    if (!PassesChance(DeployRandom(), entry[pw::kChance], ObjectAdjustment(type))) {
      log.Write("Object missed %i Position : %i,%i,%i\n", type, x, y, level);
      continue;
    }
    const int object = objects.FindFree();
    // With no free object slot the entry is skipped, and the pass goes on to the next entries.
    if (object < 0) continue;
    objects.Place(object, CWrapCoord::WrapX(x), CWrapCoord::WrapY(y), level);
    objects.SetKind(object, type);
    if (type == 50) BattleSystems().SetObjectData(object, entry[pw::kData1], entry[pw::kData2]);
    if (item_kind::IsScroll(type)) {
      // A scroll keeps the number of its text in its first data word; the set of numbers in use
      // stops a second copy of the same text.
      BattleSystems().SetObjectData(object, entry[pw::kData1], 0);
      scrollsLying.insert(entry[pw::kData1]);
    }
    if (type == kArtifactObject) ++g_artifactObjects;
    log.Write("Object Deplaoyed %i Position : %i,%i,%i\n", type, x, y, level);
  }
}

void CBattleDeployment::DeployRandomArtifacts(int number) {
  std::vector<DeployPos> zones;
  for (const auto& entry : map_.deploymentZones.items) {
    if (entry[pw::kKind] != kPlacementRandomArtifactZone) continue;
    if (CellIsLiquid(entry[pw::kX], entry[pw::kY], entry[pw::kLevel])) continue;
    zones.push_back({entry[pw::kX], entry[pw::kY], entry[pw::kLevel]});
    artifactZones_.push_back(zones.back());
  }
  // The count is capped by the usable zones and the artifact setting; with no zones it drops to 0,
  // so the zone modulo below never divides by zero.
  number = std::min({number, static_cast<int>(zones.size()), g_gameSettings.Artefacts});
  int weightSum = 0;
  for (int type = 0; type < kWorldObjectTypes; ++type) weightSum += std::max(0, BattleSystems().ObjectWeight(type));
  if (weightSum <= 0) return;
  IMapObjects& objects = *g_mapObjectHooks;
  const int zoneCount = static_cast<int>(zones.size());
  for (int placed = 0; placed < number; ++placed) {
    // Weighted choice: with weights 3, 0 and 5 the sum is 8; picks 0..2 choose type 0 and picks
    // 3..7 choose type 2, and zero weights are never chosen. Since pick < weightSum, some type is
    // always reached.
    const uint32_t pick = DeployRandom() % static_cast<uint32_t>(weightSum);
    int chosen = 0, running = 0;
    for (int type = 0; type < kWorldObjectTypes; ++type) {
      const int weight = std::max(0, BattleSystems().ObjectWeight(type));
      if (weight == 0) continue;
      running += weight;
      if (pick < static_cast<uint32_t>(running)) {
        chosen = type;
        break;
      }
    }
    DeployPos zone{};
    // Up to twice the zone count draws look for an empty zone; if every draw hits an occupied one,
    // the last zone drawn is used anyway.
    for (int draw = 0; draw < 2 * zoneCount; ++draw) {
      zone = zones[DeployRandom() % static_cast<uint32_t>(zoneCount)];
      if (!CellHasObject(zone.x, zone.y, zone.level)) break;
    }
    // No world object left: the rest cannot be placed either.
    const int object = objects.FindFree();
    if (object < 0) return;
    objects.Place(object, CWrapCoord::WrapX(zone.x), CWrapCoord::WrapY(zone.y), zone.level);
    objects.SetKind(object, chosen);
    if (chosen == kArtifactObject) ++g_artifactObjects;
  }
}

// --- creatures --------------------------------------------------------------------------------

void CBattleDeployment::DeployCreatures(int army, int placesOfPower) {
  (void)army;
  (void)placesOfPower;
  PlacementLog log("Creature.plc", "w");
  log.Write("CreaturesPlacement log\n");
  log.Write("------------------\n\n\n");
  IBattleSystems& systems = BattleSystems();
  for (const auto& entry : map_.deploymentZones.items) {
    if (entry[pw::kKind] != kPlacementCreature) continue;
    const int type = entry[pw::kType];
    // The chance is drawn before the type is checked, so every creature entry uses exactly one
    // draw, including an invalid one.
    if (!PassesChance(DeployRandom(), entry[pw::kChance], CreatureAdjustment(type))) continue;
    if (type < 0 || type >= kCreatureTypes) continue;
    int x = CWrapCoord::WrapX(entry[pw::kX]), y = CWrapCoord::WrapY(entry[pw::kY]), level = entry[pw::kLevel];
    const CMoveQuery query = TypeQuery(type);
    // The entry's cell is only a starting point: the creature goes to a free position near it that
    // fits its type's query, and an entry with no such position is dropped.
    if (!map_.FindFreePositionNear(-1, query, x, y, level)) continue;
    if (!systems.LoadCreatureAnims(type)) {
      DeploymentError("Unable to load creature file");
      // A creature whose animations cannot load ends the program rather than deploying a creature
      // with no animations.
      platform::ExitProcess(1);
    }
    int creatureArmy = entry[pw::kArmy];
    if (creatureArmy < 0 || creatureArmy >= kArmyCount) {
      DeploymentError("creature army index out of range, placing in army 0");
      creatureArmy = 0;
    }
    const int creature = systems.CreateCreature(type, creatureArmy, x, y, level);
    if (creature < 0) continue;
    log.Write("Creature Deployed %i Position : %i,%i,%i\n", type, x, y, level);
    // The entry's two data words become the wander range and mode; its guard word makes it keep to
    // its home.
    systems.SetCreatureHome(creature, entry[pw::kData1], entry[pw::kData2], entry[pw::kGuard]);
  }
}

// --- regions of power -----------------------------------------------------------------------

void CBattleDeployment::DeployRegionsOfPower(int number) {
  PlacementLog log("region.plc", "w");
  log.Write("Region of power Placement log\n");
  log.Write("------------------\n\n\n");
  // The regions are cleared first, so region slots are filled from 0 and their count follows from
  // placed.
  number = std::min(number, kMaxRegions);
  for (CRegionOfPower& region : map_.regions) region = CRegionOfPower{};
  struct Candidate {
    DeployPos at;
    int pattern, chance, cumulative;
    bool used;
  };
  std::vector<Candidate> candidates;
  int placed = 0, weight = 0;
  auto place = [&](const DeployPos& at, int pattern) {
    map_.BuildRegionOfPower(at.x, at.y, at.level, pattern);
    CRegionOfPower& region = map_.regions[placed++];
    region.x = CWrapCoord::WrapX(at.x);
    region.y = CWrapCoord::WrapY(at.y);
    region.level = at.level;
    // fourth 0 marks the region as not yet handed to a wizard by PickPlaceOfPower.
    region.fourth = 0;  // not taken
    region.value = -1;
  };
  for (const auto& entry : map_.deploymentZones.items) {
    if (entry[pw::kKind] != kPlacementArtifact || entry[pw::kType] != kRegionOfPowerObject) continue;
    const DeployPos at{entry[pw::kX], entry[pw::kY], entry[pw::kLevel]};
    if (CellHasObject(at.x, at.y, at.level)) continue;
    if (CellIsLiquid(at.x, at.y, at.level)) break;
    if (placed >= kMaxRegions) break;
    // Outside quick and multiplayer battles, a chance of 100 places the region at once, in list
    // order, without counting against number; only kMaxRegions caps it.
    if (entry[pw::kChance] == 100 && !QuickOrMultiplayer()) {
      place(at, entry[pw::kArmy]);
    } else {
      weight += std::max(0, entry[pw::kChance]);
      // The cumulative field is stored but unused; the draw below sums only the chances not yet
      // used.
      candidates.push_back({at, entry[pw::kArmy], std::max(0, entry[pw::kChance]), weight, false});
    }
    log.Write("Region power deployed %i Position : %i,%i,%i\n", placed, at.x, at.y, at.level);
  }
  // Draws over the chances not yet taken; a draw that finds none (no chance left) ends it.
  while (placed < number && placed < kMaxRegions && weight > 0) {
    // Draws without replacement: with chances 30 and 70 the weight is 100; a pick of 45 passes 30
    // and stops at 100, so the second is placed and the weight drops to 30 for the next draw.
    const int pick = static_cast<int>(DeployRandom() % static_cast<uint32_t>(weight));
    int running = 0;
    Candidate* chosen = nullptr;
    for (Candidate& candidate : candidates) {
      if (candidate.used) continue;
      running += candidate.chance;
      if (running > pick) {
        chosen = &candidate;
        break;
      }
    }
    if (!chosen) break;
    chosen->used = true;
    weight -= chosen->chance;
    place(chosen->at, chosen->pattern);
  }
}

DeployPos CBattleDeployment::PickPlaceOfPower() {
  const int count = map_.CountRegionsOfPower();
  bool free = false;
  // The run stops with an error when every region is already taken, so the retry loop below has a
  // free region to find.
  for (int i = 0; i < count; ++i) free = free || map_.regions[i].fourth == 0;
  if (!free) {
    ShowGeneralError("not enough places of power");
    platform::ExitProcess(1);
  }
  for (;;) {
    CRegionOfPower& region = map_.regions[DeployRandom() % static_cast<uint32_t>(count)];
    if (region.fourth != 0) continue;
    // Marking the region taken keeps later wizards from being given the same place.
    region.fourth = 1;
    return {CWrapCoord::WrapX(region.x), CWrapCoord::WrapY(region.y), region.level};
  }
}

// --- wizards ---------------------------------------------------------------------------------

DeployPos CBattleDeployment::DeployWizard(int kind, int armyKey) {
  DeployPos at;
  // A required site: when none is left, TakeWizardSite ends the program instead of returning.
  TakeWizardSite(kind, armyKey, true, at);
  return at;
}

bool CBattleDeployment::TakeWizardSiteIfAny(int kind, int armyKey, DeployPos& at) {
  return TakeWizardSite(kind, armyKey, false, at);
}

bool CBattleDeployment::TakeWizardSite(int kind, int armyKey, bool required, DeployPos& at) {
  static bool logStarted = false;
  // The static flag makes the first spooled call truncate the log and later calls append, so one
  // file lists every wizard of the deployment.
  PlacementLog log("Wizard.plc", logStarted ? "a+" : "w");
  if (!logStarted && g_spoolMapGenInfo) {
    log.Write("WizardPlacement log\n");
    log.Write("------------------\n\n\n");
  }
  logStarted = logStarted || g_spoolMapGenInfo;
  if (kind == kWizardSiteFriendly)
    log.Write("** Trying to deploy Friendly Wizard **\n");
  else if (kind == kWizardSiteEnemy)
    log.Write("** Trying to deploy enemy Wizard    ** \n");
  else
    log.Write("** Error in placementment type      **\n");

  auto& items = map_.deploymentZones.items;
  struct Listed {
    size_t index;
    int cumulative;
  };
  std::vector<Listed> shortList;
  int candidates = 0, total = 0;
  auto isCandidate = [&](const CMapPlacement::Item& entry) {
    if (entry[pw::kKind] != kind) return false;
    // Enemy sites can be restricted to one army's key; -1 accepts an enemy site of any army.
    return kind != kWizardSiteEnemy || armyKey == -1 || entry[pw::kArmy] == armyKey;
  };
  // Far enough from every deployed wizard: both distances, the short way round the map, at
  // least half a section.
  auto wrapped = [](int a, int b, int size) {
    // Distance the short way round a wrapping axis: on width 64, 2 and 60 are 58 apart directly
    // and 6 by wrapping, so the result is 6.
    const int d = std::abs(a - b);
    return size > 0 ? std::min(d, size - d % size) : d;
  };
  auto farFromWizards = [&](const CMapPlacement::Item& entry) {
    const int half = map_.sectionSize / 2;
    for (int army = 0; army < kArmyCount; ++army) {
      const WizardSite& wizard = g_wizardSites[army];
      if (!g_armyTable.armies[army].inUse || !wizard.placed) continue;
      if (wrapped(entry[pw::kX], wizard.x, map_.width) < half || wrapped(entry[pw::kY], wizard.y, map_.height) < half) {
        log.Write("Position %i, %i to close to %i, %i\n", entry[pw::kX], entry[pw::kY], wizard.x, wizard.y);
        return false;
      }
    }
    return true;
  };
  size_t taken = items.size();
  // Pass 1 takes the first friendly entry with chance 100 outright, or else lists candidates,
  // keeping friendly ones only when far from the placed wizards. Pass 2 runs only when pass 1
  // found nothing, and it drops the distance rule.
  for (int pass = 1; pass <= 2 && taken == items.size() && shortList.empty(); ++pass) {
    candidates = total = 0;
    for (size_t i = 0; i < items.size(); ++i) {
      const auto& entry = items[i];
      if (pass == 1 && entry[pw::kKind] == kWizardSiteFriendly && entry[pw::kChance] == 100) {
        taken = i;
        break;
      }
      if (!isCandidate(entry)) continue;
      ++candidates;
      if (pass == 1 && kind == kWizardSiteFriendly && !farFromWizards(entry)) continue;
      total += std::max(0, entry[pw::kChance]);
      shortList.push_back({i, total});
    }
    log.Write("Total number in deployement List = %i,      Number in short list = %i\n", candidates,
              static_cast<int>(shortList.size()));
    if (pass == 1 && taken == items.size() && shortList.empty())
      log.Write("Failed to place wizards apart, deploying randomly\n");
  }
  if (taken == items.size()) {
    if (shortList.empty() && !required) {
      log.Write("No site left\n");
      return false;
    }
    if (shortList.empty()) {
      DeploymentError("No place to put wizard, see deploy.plc for wizard deployment count");
      log.Write("*** POSSIBLE CAUSE OF ERROR ****\n");
      log.Write(candidates == 0 ? "Too many wizards being deployed, deployments sites have run out\n"
                                : "Failed to deploy them far enough apart, then failed to pick any one randomly\n");
      platform::ExitProcess(1);
      return false;
    }
    // With a total of 0, pick is 0 and no cumulative value exceeds it, so the last listed entry is
    // taken.
    const int pick = total > 0 ? static_cast<int>(DeployRandom() % static_cast<uint32_t>(total)) : 0;
    taken = shortList.back().index;
    for (const Listed& listed : shortList)
      if (listed.cumulative > pick) {
        taken = listed.index;
        break;
      }
  }
  // The entry is copied before the erase below, which would invalidate a reference into the list.
  const auto entry = items[taken];
  at = DeployPos{CWrapCoord::WrapX(entry[pw::kX]), CWrapCoord::WrapY(entry[pw::kY]), entry[pw::kLevel]};
  log.Write("Wizard deployed at %i, %i, %i\n", at.x, at.y, at.level);
  // Erasing the taken entry keeps any later wizard, in this battle or the next call, from landing
  // on the same site.
  items.erase(items.begin() + static_cast<std::ptrdiff_t>(taken));
  log.Write("Item removed from list\n");
  return true;
}

void CBattleDeployment::DeployWizardArmy(int army, int kind, bool usePlacesOfPower) {
  // The army's wizard record deploys itself (CWizard::Deploy): it asks the battle's wizard
  // places (below) for a site of the kind or a place of power, and becomes its creature there.
  // An army without a record takes no place.
  const bool placeOfPower = usePlacesOfPower && map_.CountRegionsOfPower() > 0;
  // The flag is cleared first, so a site answered for an earlier army is not recorded for this
  // one.
  g_battleWizardPlaces.taken = false;
  bool hasRecord = false;
  DeployArmyWizardAtSite(army, kind, placeOfPower, hasRecord);
  // The site is recorded only when the army has a record and one of the place answers below was
  // actually given.
  if (hasRecord && g_battleWizardPlaces.taken) {
    const DeployPos& at = g_battleWizardPlaces.last;
    g_wizardSites[army] = WizardSite{1, at.x, at.y, at.level};
  }
}

bool CBattleWizardPlaces::DeployWizardSite(int site, int area, int deploymentKey, int& x, int& y, int& z) {
  (void)area;  // the map's sites are not kept by area
  // The deployment object is built per call over g_map; the state it changes lives in the map, so
  // nothing is lost when it goes.
  return Answer(CBattleDeployment(g_map).DeployWizard(site, deploymentKey), x, y, z);
}

bool CBattleWizardPlaces::PickPlaceOfPower(int area, int& x, int& y, int& z) {
  (void)area;
  return Answer(CBattleDeployment(g_map).PickPlaceOfPower(), x, y, z);
}

// Always answers true, and saves the place and the taken flag for DeployWizardArmy to read after
// the record deploys.
bool CBattleWizardPlaces::Answer(const DeployPos& at, int& x, int& y, int& z) {
  last = at;
  taken = true;
  x = at.x;
  y = at.y;
  z = at.level;
  return true;
}

CBattleWizardPlaces g_battleWizardPlaces;

void DeployAfterMapBuild(CMap& map, int seed) {
  CBattleDeployment deployment(map);
  // Fixed objects go first, so random artifacts avoid their cells; keeping this order keeps the
  // sequence of random draws the same on each run of the same seed.
  deployment.DeployObjects(seed);
  deployment.DeployRandomArtifacts(g_gameSettings.Artefacts);
  // Quick and multiplayer battles take their count of places of power from the game settings;
  // other battles use the map's maximum.
  const int wanted = QuickOrMultiplayer() ? g_gameSettings.placesOfPower : map.maxRegionsOfPower;
  deployment.DeployRegionsOfPower(wanted);
}
