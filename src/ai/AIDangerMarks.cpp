// What the danger sweep marks on the path nodes for a side: the threat of each remembered
// enemy over the nodes one or two links from it, the totems that harm or turn creatures, and
// the totems of warding and luring and the spells that harm an area for a while for every
// side at once.
#include <algorithm>

#include "ai/AIController.h"
#include "ai/AIFieldSpells.h"
#include "creatures/Armies.h"
#include "creatures/CreatureArray.h"
#include "creatures/Mapelem.h"
#include "creatures/SpellDefinition.h"
#include "magic/EffectManager.h"
#include "magic/EffectParams.h"
#include "magic/TotemSites.h"
#include "map/MapUnits.h"
#include "map/PathNetwork.h"

namespace {

// The mark bytes of a node for a side: the danger on the ground and in the air, fire and
// what harms the living only (the order the node's rating reads them).
constexpr int kGroundDanger = 0, kAirDanger = 1, kFireDanger = 2, kLivingDanger = 3;
constexpr int kFliesTotem = 65, kWarTotem = 70, kWardingTotem = 91, kLuringTotem = 92;
constexpr int kTotemTurnValue = 25;
// The spells whose effects the manager keeps in lists of their own, and what one raises.
constexpr int kRainOfFire = 88, kMeteorShower = 34, kEarthquake = 75;
constexpr int kAreaHarmValue = 10;
constexpr int kFixedExtra = 2;  // the node value every creature's rating adds as it stands
// The fire every burning thing burns with: its damage is what a burning creature brings.
constexpr int kFireSpell = 58;
constexpr int kSpreadLinks = 2;

void Raise(uint8_t& byte, int64_t amount) { byte = static_cast<uint8_t>(std::clamp<int64_t>(byte + amount, 0, 255)); }

// Every active totem of one of the spells, with the nodes its reach covers.
template <class Visit>
void ForEachTotemReach(int spellA, int spellB, Visit&& visit) {
  for (int i = 0; i < g_effectManager.Count(); ++i) {
    const CEffect* effect = g_effectManager.At(i);
    const int spell = effect ? TotemSpellOf(*effect) : -1;
    if (!effect || !effect->active || (spell != spellA && spell != spellB)) continue;
    const CSpellDefinition& def = g_spellDefs[spell];
    for (int n = 0; n < g_pathNetwork.count; ++n) {
      CPathNode& node = g_pathNetwork.nodes[static_cast<size_t>(n)];
      if (CellsWithinRange(def.Duration, nullptr, effect->cellX, effect->cellY, effect->cellLevel, node.x, node.y,
                           node.level))
        visit(*effect, spell, def, node);
    }
  }
}

// Every active effect of one of the effect manager's lists, with the nodes within the reach
// (cells) of its cell.
template <class Visit>
void ForEachListedEffectReach(int list, int reach, Visit&& visit) {
  for (int index : g_effectManager.List(list)) {
    const CEffect* effect = g_effectManager.At(index);
    if (!effect || !effect->active) continue;
    for (int n = 0; n < g_pathNetwork.count; ++n) {
      CPathNode& node = g_pathNetwork.nodes[static_cast<size_t>(n)];
      if (CellsWithinRange(reach, nullptr, effect->cellX, effect->cellY, effect->cellLevel, node.x, node.y, node.level))
        visit(node);
    }
  }
}

}  // namespace

void CAIController::MarkEnemyDanger(const CCreature& copy, int64_t age) {
  const int node = copy.nodeRoute.NearestNode();
  const int wizardNode = dangerWizard->nodeRoute.NearestNode();
  // The threat: its combat value and the mana this side believes it holds (8.8, at most 64 times
  // its largest, which the record keeps in whole mana), fading with how far it may have gone
  // since it was seen.
  const int64_t speed = copy.type ? copy.ApplyHasteSlow(copy.type->maxSpeed) : 0;
  const int64_t mana =
      std::min<int64_t>(std::max(copy.manaStores[dangerPlayer], 0), 64LL * 256 * std::max(copy.maxMana, 0));
  const int64_t threat =
      (std::max<int64_t>(copy.strength.total, 0) + mana) * 20 / (speed * std::max<int64_t>(age, 0) + 10000);
  const int64_t distance = IntegerSqrt(WrappedDistanceSq(copy.cellX, copy.cellY, copy.level, dangerWizard->cellX,
                                                         dangerWizard->cellY, dangerWizard->level));
  const auto addToSum = [&](int64_t amount) {
    threatSum = static_cast<int>(std::clamp<int64_t>(threatSum + amount * 10 / (distance + 1), 0, INT32_MAX));
  };
  const bool shooter = copy.IsWizard() || copy.HasUsableMissile();
  const bool burning = copy.orderState.burnTimer > 0;
  if (shooter || burning) {
    g_pathNetwork.CollectNodesWithinLinks(node, kSpreadLinks, nullptr, dangerNodes);
    const bool route = g_pathNetwork.SearchNodeRouteOverAnyLink(node, wizardNode) != 0;
    const int fire = g_spellDefs[kFireSpell].Damage;
    for (int n : dangerNodes) {
      uint8_t* marks = g_pathNetwork.nodes[static_cast<size_t>(n)].currentMark;
      if (shooter) {
        Raise(marks[kGroundDanger], threat);
        Raise(marks[kAirDanger], threat);
      }
      if (burning) Raise(marks[kFireDanger], fire);
    }
    if (route && shooter) addToSum(threat);
    if (route && burning) addToSum(fire);
    return;
  }
  // A creature that comes to fight: the nodes its own way of moving reaches. It reaches the air
  // over the top node of a column only when it flies.
  const CMoveQuery query = copy.MakeMoveQuery();
  g_pathNetwork.CollectNodesWithinLinks(node, kSpreadLinks, &query, dangerNodes);
  for (int n : dangerNodes) {
    CPathNode& record = g_pathNetwork.nodes[static_cast<size_t>(n)];
    Raise(record.currentMark[kGroundDanger], threat);
    if (!record.topOfColumn || copy.mayFly) Raise(record.currentMark[kAirDanger], threat);
  }
  if (g_pathNetwork.SearchNodeRoute(node, wizardNode, query)) addToSum(threat);
}

void CAIController::MarkEffectDanger(int player) {
  ForEachTotemReach(kFliesTotem, kWarTotem,
                    [&](const CEffect& effect, int spell, const CSpellDefinition& def, CPathNode& node) {
                      if (spell == kFliesTotem) {
                        Raise(node.currentMark[kLivingDanger], def.Damage);
                        return;
                      }
                      const CCreature* owner = g_creatureArray.At(effect.params[effect_word::kCreature]);
                      if (!owner || owner->army != player) Raise(node.currentMark[kFireDanger], def.Damage);
                    });
}

void CAIController::MarkStaticDanger() {
  g_pathNetwork.ClearSearchState();
  ForEachTotemReach(kWardingTotem, kLuringTotem,
                    [](const CEffect&, int spell, const CSpellDefinition&, CPathNode& node) {
                      Raise(node.values[spell == kWardingTotem ? 0 : 1], kTotemTurnValue);
                    });
  // The effect manager's lists of the spells that lay harm on an area for a while: every rain
  // of fire and meteor shower adds to the fixed extra of the nodes under it, every earthquake
  // a tenth of the throw it gives the creatures about it. The nodes' first two values are the
  // totems' factors, so the third (the fixed extra every creature adds) is the one left.
  ForEachListedEffectReach(kListSpell88, SpellRadiusReach(kRainOfFire),
                           [](CPathNode& node) { Raise(node.values[kFixedExtra], kAreaHarmValue); });
  ForEachListedEffectReach(kListSpell34, SpellRadiusReach(kMeteorShower),
                           [](CPathNode& node) { Raise(node.values[kFixedExtra], kAreaHarmValue); });
  ForEachListedEffectReach(kListSpell75, g_spellDefs[kEarthquake].SpellStrength,
                           [](CPathNode& node) { Raise(node.values[kFixedExtra], CEffect::kShockwaveThrow / 10); });
}
