// What a creature's behaviour finds lying about it: the world objects on the map, and the
// totems of war whose beams drive it off. Both are walked in index order, as the decisions
// walk them: the objects of the object pool, the effects of the effect pool.
#include "creatures/CreatureSurroundings.h"
#include "creatures/MapObject.h"
#include "magic/EffectCreatures.h"
#include "magic/EffectManager.h"

namespace {

namespace s = effect_state;
namespace w = effect_word;

// The totem whose beam strikes hostile creatures: it stands as an effect of the tile kind
// carrying its spell.
constexpr int kWarTotemSpell = 70;

bool IsWarTotem(const CEffect& effect) {
  return effect.active && effect.kind == effect_kind::kAffectsTile && effect.params[w::kSpell] == kWarTotemSpell;
}

// A walk that goes 0, 1, 2 ... over the records of a pool that pass a test: each answer
// starts after the record the last one found.
class IndexWalk {
 public:
  template <class Passes>
  int Find(int i, int records, Passes passes) {
    int seen = 0, record = 0;
    if (i > 0 && i == lastIndex_ + 1) {
      seen = i;
      record = lastRecord_ + 1;
    }
    for (; record < records; ++record) {
      if (!passes(record) || seen++ != i) continue;
      lastIndex_ = i;
      lastRecord_ = record;
      return record;
    }
    lastIndex_ = -2;
    return -1;
  }

 private:
  int lastIndex_ = -2, lastRecord_ = -1;
};

class CreatureSurroundingsAnswers : public ICreatureSurroundings {
 public:
  bool Object(int i, SurroundingObject& out) override {
    const int slot = objects_.Find(i, g_mapObjects.highWater, [](int n) { return g_mapObjects.InUse(n) != nullptr; });
    const CMapObject* object = g_mapObjects.InUse(slot);
    if (!object) return false;
    out.kind = object->kind;
    out.x = object->cellX;
    out.y = object->cellY;
    out.level = object->level;
    return true;
  }
  // The totems of war on the map; their owner is the army they shoot for.
  bool Threat(int i, ThreatEffect& out) override {
    const int index =
        threats_.Find(i, g_effectManager.Count(), [](int n) { return IsWarTotem(*g_effectManager.At(n)); });
    const CEffect* totem = g_effectManager.At(index);
    if (!totem) return false;
    out.x = totem->cellX;
    out.y = totem->cellY;
    out.level = totem->cellLevel;
    out.ownerArmy = totem->state[s::kArmy];
    return true;
  }

 private:
  IndexWalk objects_, threats_;
};

CreatureSurroundingsAnswers g_creatureSurroundingsAnswers;

}  // namespace

void InstallCreatureSurroundings() { g_creatureSurroundings.Install(&g_creatureSurroundingsAnswers); }
