#pragma once
// The one way a lower subsystem calls a higher one while the game runs.
//
// The lower one declares an interface whose methods are pure, and beside it a class of its
// own, Neutral + the interface's name without its I, that answers each with a harmless value.
// A slot holds the implementation in use: it starts at an object of the neutral class and never
// holds null. The higher one implements the interface itself, so that a method it forgets does
// not compile, and installs it in its Install...() function, which the spine (src/game) calls at
// start-up. Tests derive their fakes from the neutral class, overriding only what they need, and
// put them in for a scope with HookScope. A slot is defined only with DEFINE_HOOK_SLOT, which
// registers it: tests/game's slot test runs the program's own installation and names every slot
// that still holds its neutral object.
//
//   // low, the header beside the caller
//   class IThingHooks { public: virtual ~IThingHooks() = default; virtual int Count() = 0; };
//   class NeutralThingHooks : public IThingHooks { public: int Count() override { return 0; } };
//   extern HookSlot<IThingHooks> g_thingHooks;
//   // low, its source
//   DEFINE_HOOK_SLOT(IThingHooks, g_thingHooks, NeutralThingHooks);
//   ... g_thingHooks->Count() ...
//   // high
//   class CThings : public IThingHooks { int Count() override; };
//   void InstallThings() { static CThings things; g_thingHooks.Install(&things); }
//   // test
//   class FakeThings : public NeutralThingHooks { int Count() override { return 3; } };
//   FakeThings fake; HookScope<IThingHooks> scope(g_thingHooks, fake);
//
// A slot may also hold an object of a lower subsystem that a higher one chose for it: the battle
// installs the map view as the speech control's camera and as the sound cues' listener, since
// its speeches and sounds take place on its map.
//
// Beside the slots stands a second, smaller mechanism, Seam (core/Seam.h), for a part of a
// subsystem that only its own tests replace: the sounds its code plays, the store its computer
// player learns into, the steps its scheduler runs. The subsystem's own object is there from the
// start and the program never installs anything, so a seam has no neutral class and no entry in
// the slot registry; a test puts a stand-in in for a scope with SeamScope. A call that goes up
// the layers is always a slot, never a seam.

class HookSlotEntry;

template <class Interface>
class HookSlot {
 public:
  // Constant-initialised, so that a slot is ready before any global's constructor runs. The
  // entry is the slot's registration (see DEFINE_HOOK_SLOT): there is no slot without one.
  constexpr HookSlot(Interface* neutral, const HookSlotEntry& entry)
      : neutral_(neutral), installed_(neutral), entry_(entry) {}
  HookSlot(const HookSlot&) = delete;
  HookSlot& operator=(const HookSlot&) = delete;

  Interface* operator->() const { return installed_; }
  Interface& operator*() const { return *installed_; }
  Interface* Get() const { return installed_; }
  Interface* Neutral() const { return neutral_; }
  bool HoldsNeutral() const { return installed_ == neutral_; }
  const HookSlotEntry& Entry() const { return entry_; }
  // Installs an implementation that lives as long as it stays installed; null puts the
  // neutral one back.
  void Install(Interface* implementation) { installed_ = implementation ? implementation : neutral_; }

 private:
  Interface* neutral_;
  Interface* installed_;
  const HookSlotEntry& entry_;
};

// A slot's registration: its name and whether it holds its neutral object. The entries form an
// intrusive list built while globals are initialised, without the heap; its head is constant-
// initialised, so the order in which the entries link themselves does not matter.
class HookSlotEntry {
 public:
  template <class Interface>
  HookSlotEntry(const char* name, const HookSlot<Interface>& slot)
      : name_(name), slot_(&slot), holdsNeutral_(&HoldsNeutralOf<Interface>), next_(first_) {
    first_ = this;
  }
  HookSlotEntry(const HookSlotEntry&) = delete;
  HookSlotEntry& operator=(const HookSlotEntry&) = delete;

  const char* Name() const { return name_; }
  bool HoldsNeutral() const { return holdsNeutral_(slot_); }
  const HookSlotEntry* Next() const { return next_; }
  // Every slot of the program, the last defined first.
  static const HookSlotEntry* First() { return first_; }

 private:
  template <class Interface>
  static bool HoldsNeutralOf(const void* slot) {
    return static_cast<const HookSlot<Interface>*>(slot)->HoldsNeutral();
  }

  const char* name_;
  const void* slot_;
  bool (*holdsNeutral_)(const void*);
  const HookSlotEntry* next_;
  static constinit inline HookSlotEntry* first_ = nullptr;
};

// Defines a slot of the interface, its neutral object (of the class given) and its registration,
// at namespace scope in the lower subsystem's source.
#define DEFINE_HOOK_SLOT(Interface, slot, NeutralClass) \
  extern HookSlot<Interface> slot;                      \
  namespace {                                           \
  NeutralClass slot##NeutralObject;                     \
  HookSlotEntry slot##Entry(#slot, slot);               \
  }                                                     \
  constinit HookSlot<Interface> slot(&slot##NeutralObject, slot##Entry)

// Installs a fake for the scope and puts back what was installed before.
template <class Interface>
class HookScope {
 public:
  HookScope(HookSlot<Interface>& slot, Interface& fake) : slot_(slot), saved_(slot.Get()) { slot.Install(&fake); }
  ~HookScope() { slot_.Install(saved_); }
  HookScope(const HookScope&) = delete;
  HookScope& operator=(const HookScope&) = delete;

 private:
  HookSlot<Interface>& slot_;
  Interface* saved_;
};
