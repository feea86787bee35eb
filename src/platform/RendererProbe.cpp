#include "platform/RendererProbe.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/Display.h"

extern char** environ;

namespace platform::detail {
namespace {

constexpr char kProbeVariable[] = "VRASK_RENDERER_PROBE";
constexpr std::string_view kHardwareAnswer = "hardware\n";
constexpr std::string_view kProcessorAnswer = "processor\n";
// Long enough for a GL stack's first start on a busy machine (a checked build takes a second
// or two); a child that has not answered by then counts as one that cannot tell.
constexpr auto kAnswerTimeLimit = std::chrono::seconds(15);

// The name the GL implementation behind a renderer gives itself; empty when it is not GL.
std::string GlRendererName(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name || SDL_strncmp(info.name, "opengl", 6) != 0) return {};
  // The renderer's context is current on this thread from its creation on.
  using GetString = const unsigned char* (*)(unsigned);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (!getString) return {};
  constexpr unsigned kGlRenderer = 0x1F01;
  const unsigned char* name = getString(kGlRenderer);
  return name ? reinterpret_cast<const char*>(name) : "";
}

// The child's part: the accelerated renderer of a hidden window, told on stdout.
[[noreturn]] void AnswerProbe() {
  bool processor = true;
  if (SDL_Init(SDL_INIT_VIDEO) == 0) {
    SDL_Window* window =
        SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1, 1, SDL_WINDOW_HIDDEN);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    if (renderer) processor = DrawsOnTheProcessor(renderer) || IsSoftwareRasterizer(GlRendererName(renderer));
  }
  const std::string_view answer = processor ? kProcessorAnswer : kHardwareAnswer;
  const bool told = ::write(STDOUT_FILENO, answer.data(), answer.size()) == static_cast<ssize_t>(answer.size());
  // Nothing more of the program runs in the child: no exit handlers, no destructors.
  ::_exit(told ? 0 : 1);
}

// A process started as the probe answers as its static objects are made, before the program's
// main ever runs.
[[maybe_unused]] const bool g_isProbe = [] {
  if (std::getenv(kProbeVariable)) AnswerProbe();
  return false;
}();

// The environment of the child: the program's own, with the probe's variable.
std::vector<std::string> ProbeEnvironment() {
  std::vector<std::string> variables;
  const std::string marker = std::string(kProbeVariable) + "=";
  for (char** variable = environ; variable && *variable; ++variable)
    if (std::strncmp(*variable, marker.c_str(), marker.size()) != 0) variables.emplace_back(*variable);
  variables.push_back(marker + "1");
  return variables;
}

// What the child writes before it closes its end of the pipe; false when it has not done so
// within the time limit.
bool ReadAnswer(int fd, std::string& answer) {
  const auto deadline = std::chrono::steady_clock::now() + kAnswerTimeLimit;
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) return false;
    pollfd ready{fd, POLLIN, 0};
    const int polled = ::poll(&ready, 1, static_cast<int>(left));
    if (polled < 0 && errno == EINTR) continue;
    if (polled <= 0) return false;
    char buffer[64];
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return got == 0;
    answer.append(buffer, static_cast<size_t>(got));
    if (answer.size() > kProcessorAnswer.size()) return false;  // no answer of the probe's
  }
}

}  // namespace

bool DrawsOnTheProcessor(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  return SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

AcceleratedRenderer ProbeAcceleratedRenderer() {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return AcceleratedRenderer::kUnknown;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
  std::vector<std::string> variables = ProbeEnvironment();
  std::vector<char*> environment;
  for (std::string& variable : variables) environment.push_back(variable.data());
  environment.push_back(nullptr);
  char name[] = "vrask-renderer-probe";
  char* arguments[] = {name, nullptr};
  pid_t child = -1;
  const bool started = ::posix_spawn(&child, "/proc/self/exe", &actions, nullptr, arguments, environment.data()) == 0;
  posix_spawn_file_actions_destroy(&actions);
  ::close(ends[1]);
  AcceleratedRenderer result = AcceleratedRenderer::kUnknown;
  if (started) {
    std::string answer;
    const bool answered = ReadAnswer(ends[0], answer);
    if (!answered) ::kill(child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (answered && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
      if (answer == kHardwareAnswer) result = AcceleratedRenderer::kHardware;
      if (answer == kProcessorAnswer) result = AcceleratedRenderer::kProcessor;
    }
  }
  ::close(ends[0]);
  return result;
}

}  // namespace platform::detail

namespace platform {

bool IsSoftwareRasterizer(const std::string& glRendererName) {
  std::string name = glRendererName;
  for (char& c : name) c = static_cast<char>(SDL_tolower(static_cast<unsigned char>(c)));
  for (const char* rasterizer : {"llvmpipe", "softpipe", "swrast", "software", "swiftshader"})
    if (name.find(rasterizer) != std::string::npos) return true;
  return false;
}

}  // namespace platform
