#pragma once
// CSpeechCtrl: the window object that runs a speech during a battle. The battle pauses, the
// camera glides toward the speaker at the player's dialogue speed, a speech box appears with
// the speaker's portrait, name and words, and a click dismisses it and runs the script's
// callback; the camera may then glide back to where it was. While the player reads a story
// scroll the box waits for it to be rolled up. One global object, g_speechCtrl.

#include <memory>

#include "core/Hooks.h"
#include "ui/Flatwin.h"
#include "ui/SpeechBox.h"

// The battle map's camera as the speech control moves it: the battle's map view answers (it sits
// above the screen framework).
class ISpeechCamera {
 public:
  virtual ~ISpeechCamera() = default;
  // The camera's tile and level.
  virtual void CameraTile(int& x, int& y, int& level) = 0;
  // Puts the camera at a position in map units.
  virtual void MoveCamera(int x, int y, int z) = 0;
  // The screen point of a position in map units under the current camera.
  virtual void ProjectToScreen(int x, int y, int z, int& screenX, int& screenY) = 0;
  virtual int MapWidthTiles() = 0;
  virtual int MapHeightTiles() = 0;
  // A straight line in map units the short way round the map; answers its steps.
  virtual int StartLine(int x0, int y0, int z0, int x1, int y1, int z1) = 0;
  // The next point of the line (x and y not yet wrapped).
  virtual void StepLine(int& x, int& y, int& z) = 0;
};

// No map view: a camera that stays at the map's corner, on a map without extent, where every
// position shows at one screen point and every line has no steps. A speech then shows its box
// where the camera is.
class NeutralSpeechCamera : public ISpeechCamera {
 public:
  void CameraTile(int& x, int& y, int& level) override { x = y = level = 0; }
  void MoveCamera(int x, int y, int z) override {}
  void ProjectToScreen(int x, int y, int z, int& screenX, int& screenY) override { screenX = screenY = 0; }
  int MapWidthTiles() override { return 0; }
  int MapHeightTiles() override { return 0; }
  int StartLine(int x0, int y0, int z0, int x1, int y1, int z1) override { return 0; }
  void StepLine(int& x, int& y, int& z) override {}
};
// The battle's map view (the battle installs it).
extern HookSlot<ISpeechCamera> g_speechCamera;

// What the speech control asks of the battle.
class ISpeechBattle {
 public:
  virtual ~ISpeechBattle() = default;
  // Hides the battle's panels while a speech shows; the select bar keeps the spell of that
  // kind selectable (-1: none).
  virtual void HideInterface(int spellKind) = 0;
  virtual void RestoreInterface() = 0;
  virtual void Pause() = 0;
  // The camera is back: the battle goes on.
  virtual void Resume() = 0;
  // Where the player reads something over the battle (the story scroll), empty when nothing is
  // read: a speech's box waits until it is gone, and the clicks there are its own.
  virtual platform::Rect ReadingArea() = 0;
};

class NeutralSpeechBattle : public ISpeechBattle {
 public:
  void HideInterface(int spellKind) override {}
  void RestoreInterface() override {}
  void Pause() override {}
  void Resume() override {}
  platform::Rect ReadingArea() override { return {}; }
};
// Never null: the neutral battle until the battle installs itself.
extern HookSlot<ISpeechBattle> g_speechBattle;

class CSpeechCtrl : public CFlatWin {
 public:
  CSpeechCtrl() = default;
  ~CSpeechCtrl() override = default;

  void LoadConfig() { LoadSpeechBoxConfig(); }
  // Starts a speech; ignored while a box waits for its click.
  void Say(const SpeechRequest& request, bool hideInterface, bool rememberOrigin);
  // The camera glides back to where the speech found it; the speech ends when it arrives.
  void ReturnCamera();
  // Once a battle frame.
  void Tick();
  void Draw(CSurface* target);
  // Puts the map view's camera where the glide has it.
  void ApplyCamera();
  // Ends any speech and frees the layouts.
  void Clear();

  void OnMouse(int flags, CMouseEvent event) override;
  // Over what the player reads the clicks go through to it.
  int IsTransparentAt(int x, int y) override;
  // Something is read over the battle: the box waits (it does not come up, or is not drawn and
  // takes no answer) until it is gone.
  static bool Reading();

  bool IsActive() const { return active; }
  bool IsWaiting() const { return waiting; }
  const CSpeechBox* Box() const { return box.get(); }

  bool active = false, returning = false, waiting = false;
  bool dismissed = false;  // the box was clicked away; the script has not answered yet
  int originX = -1, originY = -1, originZ = -1;
  int targetX = 0, targetY = 0, targetZ = 0;
  SpeechRequest request;
  // Where the box points, fixed when the speech begins: the speaker's screen point, as far
  // as it moves with the camera's glide (P - K + the screen centre).
  int anchorX = 0, anchorY = 0;
  std::unique_ptr<CSpeechBox> box;
  int cameraX = 0, cameraY = 0, cameraZ = 0;  // map units
  int speed = 0;                              // line steps a frame
  int ticks = 0;
  bool interfaceHidden = false;
  bool beenInTargetCell = false;
  int boxCountdown = 2;
  int stepsLeft = 0;  // of the line toward the target

 private:
  void RegisterFullScreen();
  void StartGlide(int x, int y, int z);
  void Glide();
  void AdaptSpeed();
  void ShowBox();
  void Dismiss();
  void EndSpeech();
  bool AtTarget() const { return cameraX == targetX && cameraY == targetY && cameraZ == targetZ; }
};

extern CSpeechCtrl g_speechCtrl;

// The glide speeds of a dialogue speed (0-2): the starting speed, its step and the maximum,
// from the options' speech box speeds.
int SpeechStartSpeed(int dialogSpeed);
int SpeechSpeedStep(int dialogSpeed);
int SpeechMaxSpeed(int dialogSpeed);
