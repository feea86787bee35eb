#pragma once
// A part of a subsystem that the subsystem's own tests stand in for: the sounds its code plays,
// the store its computer player learns into, the steps its scheduler runs. Not a hook (see
// core/Hooks.h): no higher subsystem implements it, so there is nothing the game could forget
// to install. A seam holds the subsystem's own object from the start and falls back to it; the
// part is a class whose virtual methods do the real work, and a test derives a stand-in from it
// and puts it in for a scope with SeamScope.
//
//   class CThingSounds { public: virtual ~CThingSounds() = default; virtual void Play(int id); };
//   extern Seam<CThingSounds> g_thingSounds;
//   // its source
//   CThingSounds g_ownThingSounds;
//   constinit Seam<CThingSounds> g_thingSounds{&g_ownThingSounds};
//   // test
//   RecordedSounds recorded; SeamScope<CThingSounds> scope(g_thingSounds, recorded);

template <class Part>
class Seam {
 public:
  // Constant-initialised, so that a seam is ready before any global's constructor runs.
  constexpr explicit Seam(Part* own) : own_(own), installed_(own) {}
  Seam(const Seam&) = delete;
  Seam& operator=(const Seam&) = delete;

  Part* operator->() const { return installed_; }
  Part& operator*() const { return *installed_; }
  Part* Get() const { return installed_; }
  // Puts a stand-in in; null puts the subsystem's own object back.
  void Install(Part* standIn) { installed_ = standIn ? standIn : own_; }

 private:
  Part* own_;
  Part* installed_;
};

// Puts a stand-in in for the scope and puts back what was there before.
template <class Part>
class SeamScope {
 public:
  SeamScope(Seam<Part>& seam, Part& standIn) : seam_(seam), saved_(seam.Get()) { seam.Install(&standIn); }
  ~SeamScope() { seam_.Install(saved_); }
  SeamScope(const SeamScope&) = delete;
  SeamScope& operator=(const SeamScope&) = delete;

 private:
  Seam<Part>& seam_;
  Part* saved_;
};
