#pragma once
// What the countdown kinds (62 and 65: a portal on a place, counted down to the battle's end)
// ask of the battle: its scanner, its countdown panel, its end, and what it means when the
// portal takes the local player's wizard through. The battle installs its
// own answer at start-up; the neutral one does nothing, and tests install fakes.

#include "core/Hooks.h"

class IEffectBattle {
 public:
  virtual ~IEffectBattle() = default;
  // The scanner marks the place of a cell, and takes the mark away.
  virtual void AddScannerMarker(int x, int y, int level) = 0;
  virtual void RemoveScannerMarker(int x, int y, int level) = 0;
  // The countdown panel starts showing a value (placed for the game's screen size) and the
  // battle's countdown flag goes up; SetCountdown shows a new value.
  virtual void StartCountdown(int value) = 0;
  virtual void SetCountdown(int value) = 0;
  // The battle ends with a defeat message of the table.
  virtual void EndWithDefeatMessage(int index) = 0;
  // The portal is about to take the local player's wizard away from the field: the wizard has
  // left the battle it won.
  virtual void LocalWizardTakenThrough() = 0;
};

class NeutralEffectBattle : public IEffectBattle {
 public:
  void AddScannerMarker(int x, int y, int level) override {}
  void RemoveScannerMarker(int x, int y, int level) override {}
  void StartCountdown(int value) override {}
  void SetCountdown(int value) override {}
  void EndWithDefeatMessage(int index) override {}
  void LocalWizardTakenThrough() override {}
};

extern HookSlot<IEffectBattle> g_effectBattle;
