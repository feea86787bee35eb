/*
 * Builds the root screen in static storage and runs its entry and exit. Enter mixes its own loads
 * with calls on the installed hooks in a fixed order, starts the cursor timer only for the
 * software cursor, seeds the random generator and pushes the main menu. Exit undoes this and
 * destroys the main window.
 */
#include "ui/FrontEndRoot.h"

#include <new>

#include "core/Main.h"
#include "core/Options.h"
#include "core/Preferences.h"
#include "core/Random.h"
#include "graphics/BattleFacing.h"
#include "graphics/PrintFX.h"
#include "platform/Clock.h"
#include "ui/Cursor.h"
#include "ui/SharedArt.h"

CFrontEndRoot* g_frontEndRoot = nullptr;
CScreen* g_mainMenuScreen = nullptr;

DEFINE_HOOK_SLOT(IFrontEndRootHooks, g_frontEndRootHooks, NeutralFrontEndRootHooks);

namespace {
// Raw storage sized and aligned for one root: ConstructScreenObjects builds it with placement new
// and DestroyScreenObjects calls the destructor directly, so there is no heap allocation.
alignas(CFrontEndRoot) unsigned char g_rootStorage[sizeof(CFrontEndRoot)];

void StartSoftwareCursor(CMMTimer& timer) {
  // The cursor configuration is loaded before the timer that draws the cursor starts.
  LoadCursorsCfg();
  timer.SetPeriod(20, 5);
  timer.Start(CursorTimerCallback);
}

// The first menu: the front end's main menu.
void PushMainMenu() {
  if (g_mainMenuScreen) PushScreen(g_mainMenuScreen);
}
}  // namespace

void ConstructScreenObjects() {
  // A second call builds nothing while the root exists.
  if (!g_frontEndRoot) g_frontEndRoot = new (g_rootStorage) CFrontEndRoot;
}

void DestroyScreenObjects() {
  if (g_frontEndRoot) g_frontEndRoot->~CFrontEndRoot();
  g_frontEndRoot = nullptr;
}

void CFrontEndRoot::Enter() {
  IFrontEndRootHooks& hooks = *g_frontEndRootHooks;
  LoadSharedFontsAndButtons();
  hooks.LoadInterfacePanels();
  hooks.LoadEffectTables();
  if (g_softwareCursor) StartSoftwareCursor(cursorTimer);
  hooks.LoadCreatureTypes();
  LoadPrintFX();
  int rect[4];
  // BattleViewRect fills left, top, right and bottom from the window size and resolution, and the
  // map view is attached with that rectangle.
  BattleViewRect(g_prefs.windowSize, g_prefs.isHighRes != 0, rect);
  hooks.AttachMapView(rect[0], rect[1], rect[2], rect[3]);
  hooks.LoadBattlePanels();
  g_random.Seed(platform::SystemTimeMs());  // a fresh game every run
  PushMainMenu();
}

void CFrontEndRoot::Exit() {
  // The timer stops before the cursors it draws are freed.
  cursorTimer.Stop();
  FreeCursors();
  g_borderSprite.Free();
  g_frontEndRootHooks->FreeBattleShared();
  g_buttonSprite.Free();
  FreePrintFX();
  // The main window is destroyed only if it exists.
  if (g_mainWindow) platform::DestroyAppWindow(g_mainWindow);
}
