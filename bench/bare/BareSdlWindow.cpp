// The least a program of this kind does to show a frame: SDL's video started, a window of the
// game's size opened with a renderer and a streaming texture of the game's 16-bit format, one
// frame uploaded and presented, and out. The start-up bench times the game against it.
#include <SDL.h>

#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
  (void)argc;
  (void)argv;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "bare window: %s\n", SDL_GetError());
    return 1;
  }
  constexpr int kWidth = 800, kHeight = 600;
  SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kWidth, kHeight, 0);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
  SDL_Texture* texture =
      renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, kWidth, kHeight)
               : nullptr;
  if (!texture) {
    std::fprintf(stderr, "bare window: %s\n", SDL_GetError());
    SDL_Quit();
    return 1;
  }
  std::vector<Uint16> frame(static_cast<size_t>(kWidth) * kHeight, 0x001f);
  SDL_UpdateTexture(texture, nullptr, frame.data(), kWidth * 2);
  SDL_RenderClear(renderer);
  SDL_RenderCopy(renderer, texture, nullptr, nullptr);
  SDL_RenderPresent(renderer);
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
  }
  SDL_DestroyTexture(texture);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
