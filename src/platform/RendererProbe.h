#pragma once
// What the system's accelerated renderer would draw with on the current display, asked of a
// short-lived child process: the program itself started again, which makes a hidden window with
// that renderer, tells whether its GL runs on the processor and ends before the program's own
// start. The GL libraries it loads to answer (tens of megabytes of a rasterizer and its
// compiler, which stay mapped once loaded) thus never enter the game's process when the game
// then takes the software path. Shared by the display unit of the platform layer only.

#include "platform/SdlVideo.h"

namespace platform::detail {

// Whether a renderer is SDL's own software renderer.
bool DrawsOnTheProcessor(SDL_Renderer* renderer);

enum class AcceleratedRenderer {
  kHardware,   // a graphics card's GL
  kProcessor,  // a GL rasterizer on the processor, or SDL's own software renderer
  kUnknown,    // the child could not tell (it could not start, failed or took too long)
};

AcceleratedRenderer ProbeAcceleratedRenderer();

}  // namespace platform::detail
