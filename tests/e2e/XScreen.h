#pragma once
// Real windows on the virtual X display of the end-to-end tests: screenshots of the whole
// screen, and input sent through the X server as a user's would be.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/TestSupport.h"

namespace e2e {

struct Screenshot {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  const unsigned char* At(int x, int y) const { return rgb.data() + (static_cast<size_t>(y) * width + x) * 3; }
};

// The whole X screen, through ImageMagick's import, as binary PPM.
inline bool TakeScreenshot(const std::string& display, const std::string& path, Screenshot& shot) {
  std::string command =
      "import -display " + display + " -window root -depth 8 " + testing_support::ShellWord("ppm:" + path) + " 2>/dev/null";
  if (std::system(command.c_str()) != 0) return false;
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  int maxValue = 0;
  bool ok = std::fscanf(file, "P6 %d %d %d", &shot.width, &shot.height, &maxValue) == 3 && maxValue == 255;
  std::fgetc(file);
  if (ok) {
    shot.rgb.resize(static_cast<size_t>(shot.width) * shot.height * 3);
    ok = std::fread(shot.rgb.data(), 1, shot.rgb.size(), file) == shot.rgb.size();
  }
  std::fclose(file);
  return ok;
}

inline bool Near(const unsigned char* pixel, int r, int g, int b, int tolerance = 8) {
  return std::abs(pixel[0] - r) <= tolerance && std::abs(pixel[1] - g) <= tolerance &&
         std::abs(pixel[2] - b) <= tolerance;
}

inline int Brightness(const unsigned char* pixel) { return pixel[0] + pixel[1] + pixel[2]; }

// The spread of a picture's brightness (rgb triples): a blank (or faded out) frame has next to
// none.
inline double PictureSpread(const std::vector<unsigned char>& rgb) {
  double sum = 0, squares = 0;
  const size_t pixels = rgb.size() / 3;
  if (pixels == 0) return 0;
  for (size_t i = 0; i < pixels; ++i) {
    const double v = rgb[3 * i] + rgb[3 * i + 1] + rgb[3 * i + 2];
    sum += v;
    squares += v * v;
  }
  const double mean = sum / pixels;
  return squares / pixels - mean * mean;
}

// The mean difference of two pictures of one size, per channel.
inline double PictureDifference(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
  double total = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) total += std::abs(static_cast<int>(a[i]) - b[i]);
  return a.empty() ? 0 : total / static_cast<double>(a.size());
}

// Runs xdotool on the display; false when it fails or is not installed.
inline bool XdoTool(const std::string& display, const std::string& arguments) {
  const std::string command = "xdotool " + arguments + " >/dev/null 2>&1";
  return std::system(("DISPLAY=" + display + " " + command).c_str()) == 0;
}

// What xdotool prints on the display (empty when it fails or is not installed).
inline std::string XdoToolOutput(const std::string& display, const std::string& arguments) {
  const std::string command = "DISPLAY=" + display + " xdotool " + arguments + " 2>/dev/null";
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    pclose(pipe);
  }
  return out;
}

inline bool HaveXdoTool() { return std::system("command -v xdotool >/dev/null 2>&1") == 0; }

// How long a test looks for what a window should show before it gives up: a bound for a run
// that hung, generous for a checked build on a busy machine (which can take half a minute to
// show its first screen, and as long to load a battle), never a margin a test relies on.
inline constexpr int kPatientSeconds = 90;

// Looks again and again, `everyMs` apart, until `seen` holds; false once `seconds` have gone by
// without it.
inline bool Patiently(const std::function<bool()>& seen, int everyMs = 100, int seconds = kPatientSeconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  for (;;) {
    if (seen()) return true;
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(everyMs));
  }
}

}  // namespace e2e
