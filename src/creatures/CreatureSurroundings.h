#pragma once
// What a creature's own behaviour asks of things lying about it that other rules keep: the
// world objects on the map (items to pick up, places to visit) and the totems that threaten
// it. The effects, which see both, install the answers at start-up
// (g_creatureSurroundings.Install); tests put fakes in with HookScope.
#include "core/Hooks.h"

// A world object as the behaviour sees it.
struct SurroundingObject {
  int kind = 0;  // the object kind of cfg\objects.cfg
  int x = 0, y = 0, level = 0;
};

// A totem of war standing on the map, which a creature its beam struck gets away from.
struct ThreatEffect {
  int x = 0, y = 0, level = 0;  // its cell
  int ownerArmy = -1;
};

class ICreatureSurroundings {
 public:
  virtual ~ICreatureSurroundings() = default;
  // World objects in index order: i from 0; false past the last.
  virtual bool Object(int i, SurroundingObject& out) = 0;
  // The totems of war in the effect pool's order: i from 0; false past the last.
  virtual bool Threat(int i, ThreatEffect& out) = 0;
};

class NeutralCreatureSurroundings : public ICreatureSurroundings {
 public:
  bool Object(int i, SurroundingObject& out) override { return false; }
  bool Threat(int i, ThreatEffect& out) override { return false; }
};

extern HookSlot<ICreatureSurroundings> g_creatureSurroundings;
