#pragma once
// An object hung on a creature for the frame it was made in (a picture the effects draw with
// it): the creature names it until the creature pool lets go of every creature's objects at
// the start of the next battle frame and when the battle ends (ReleaseAnimObjects). A saved
// game keeps only whether a creature had one.

class CAttachedObject {
 public:
  virtual ~CAttachedObject() = default;
  // The creature lets go of it: the object's own release (its maker decides what becomes of
  // it). The creature names it no more afterwards.
  virtual void Release() = 0;
  // Turned with its creature (spell state 2) to the creature's view facing.
  virtual void TurnTo(int viewFacing) {}
};
