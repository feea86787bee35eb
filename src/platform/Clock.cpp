#include "platform/Clock.h"

#include <time.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <thread>

namespace platform {
namespace {
// A test's clock is rare and the real one is read every frame, many times: the flag is read
// without the lock, which is taken only while a test's clock may be installed.
std::atomic<bool> g_sourceInstalled{false};
std::mutex g_sourceMutex;
std::function<uint32_t()> g_source;
const auto g_start = std::chrono::steady_clock::now();

// The test's clock's time, when one is installed.
bool ReadInstalledSource(uint32_t& now) {
  if (!g_sourceInstalled.load(std::memory_order_acquire)) return false;
  std::lock_guard<std::mutex> lock(g_sourceMutex);
  if (!g_source) return false;
  now = g_source();
  return true;
}
}  // namespace

uint32_t TickCount() {
  uint32_t installed;
  if (ReadInstalledSource(installed)) return installed;
  auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - g_start);
  return static_cast<uint32_t>(elapsed.count());
}

uint32_t SystemTimeMs() {
  uint32_t installed;
  if (ReadInstalledSource(installed)) return installed;
  auto now = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch());
  return static_cast<uint32_t>(now.count());
}

uint64_t MonotonicMicroseconds() {
  auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - g_start);
  return static_cast<uint64_t>(elapsed.count());
}

void SleepMs(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

void WaitTicks(uint32_t since, uint32_t period) {
  const uint32_t waited = TickCount() - since;
  if (waited >= period) return;
  if (g_sourceInstalled.load(std::memory_order_acquire)) {
    while (TickCount() - since < period) {  // a test's clock moves as it is read
    }
    return;
  }
  // The tick count reaches the deadline when the whole milliseconds since the start grow by
  // what is left: one sleep to that moment, which a late wake-up does not move.
  const auto now = std::chrono::steady_clock::now();
  const auto wholeMs = std::chrono::duration_cast<std::chrono::milliseconds>(now - g_start);
  const auto deadline = g_start + wholeMs + std::chrono::milliseconds(period - waited);
  const auto sinceEpoch = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline.time_since_epoch()).count();
  timespec at{};
  at.tv_sec = static_cast<time_t>(sinceEpoch / 1000000000);
  at.tv_nsec = static_cast<long>(sinceEpoch % 1000000000);
  // The steady clock is the monotonic one; a signal's interruption sleeps again to the same point.
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
  }
}

bool LockWithin(std::timed_mutex& mutex, uint32_t limitMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  while (!mutex.try_lock()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  return true;
}

void SetTickSource(std::function<uint32_t()> source) {
  std::lock_guard<std::mutex> lock(g_sourceMutex);
  g_source = std::move(source);
  g_sourceInstalled.store(static_cast<bool>(g_source), std::memory_order_release);
}

ManualClock::ManualClock(uint32_t start) : now_(start) {
  SetTickSource([this]() -> uint32_t { return now_.load(); });
}

ManualClock::~ManualClock() { SetTickSource({}); }

}  // namespace platform
