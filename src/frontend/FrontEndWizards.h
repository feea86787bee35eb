#pragma once
// What the front-end menus ask of the wizard table: the quick battle menu empties it when a
// battle is being set up from it and puts the player's wizard back when it closes; the new
// campaign loads the player's wizard; the quick battle set-up and the spell box give wizards
// their magic. The front end installs the wizard table's calls at start-up
// (InstallWizardTableCalls); before that a stand-in keeps the magic of the first eight records
// (their items, talismans and spell pools) and does nothing else, which is what the menus' own
// tests work on. Tests install fakes with HookScope.

#include "core/Hooks.h"

// The length of a wizard record's list of known items.
constexpr int kMaxKnownItems = 25;

class IFrontEndWizards {
 public:
  virtual ~IFrontEndWizards() = default;
  // Clears all 80 wizard records.
  virtual void ClearTable() = 0;
  // Loads the definition "_start.wzd" into a wizard record: the given one, or the first free
  // one for -1.
  virtual void LoadStartWizard(int record) = 0;
  // The record's knowledge (the grimoire sections it has seen) all forgotten.
  virtual void ForgetKnowledge(int record) = 0;

  // A quick battle's magic (records 0-3, one per player slot). A drawn magic item (0-20) joins
  // the record's list of 25 known items.
  virtual void AddItem(int record, int item) = 0;
  virtual void SetTalismans(int record, int law, int neutral, int vrask) = 0;
  // The record's known items (up to 25, ending at the first -1) into items; answers how many.
  virtual int KnownItems(int record, int items[kMaxKnownItems]) = 0;
  // The record's talisman levels: Law, Neutral, Vrask.
  virtual void Talismans(int record, int levels[3]) = 0;
  // The record's spell pool, the spells it carries into battle (up to max) into spells;
  // answers how many.
  virtual int SpellPool(int record, int* spells, int max) = 0;
  virtual void ClearSpellPool(int record) = 0;
  // Spells join the record's spell pool, as far as it has room.
  virtual void AddSpellsToPool(int record, const int* spells, int count) = 0;
  // The number of records whose group is the region (the wizards waiting there).
  virtual int CountInGroup(int group) = 0;
};

class NeutralFrontEndWizards : public IFrontEndWizards {
 public:
  void ClearTable() override {}
  void LoadStartWizard(int record) override {}
  void ForgetKnowledge(int record) override {}
  void AddItem(int record, int item) override {}
  void SetTalismans(int record, int law, int neutral, int vrask) override {}
  int KnownItems(int record, int items[25]) override { return 0; }
  void Talismans(int record, int levels[3]) override { levels[0] = levels[1] = levels[2] = 0; }
  int SpellPool(int record, int* spells, int max) override { return 0; }
  void ClearSpellPool(int record) override {}
  void AddSpellsToPool(int record, const int* spells, int count) override {}
  int CountInGroup(int group) override { return 0; }
};

extern HookSlot<IFrontEndWizards> g_frontEndWizards;
inline IFrontEndWizards& FrontEndWizards() { return *g_frontEndWizards; }
