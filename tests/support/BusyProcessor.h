#pragma once
// A machine whose processors are all busy, made small: busy loops on one processor, which the
// programs a test runs are made to share. A program there stands ready to run most of its time
// and gets only its share of the processor, as on a machine with more work than processors.
#include <sched.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

#include "support/ProcessTree.h"

namespace testing_support {

// While it lives, the calling thread, and the processes it starts, run on one processor beside
// so many busy loops.
class BusyProcessor {
 public:
  explicit BusyProcessor(int loops) {
    ::sched_getaffinity(0, sizeof before_, &before_);
    CPU_ZERO(&one_);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
      if (CPU_ISSET(cpu, &before_)) {
        CPU_SET(cpu, &one_);
        break;
      }
    ::sched_setaffinity(0, sizeof one_, &one_);
    for (int i = 0; i < loops; ++i) {
      const pid_t loop = ::fork();
      if (loop == 0)
        for (volatile unsigned long turn = 0;; turn = turn + 1) {
        }
      loops_.push_back(loop);
    }
  }
  ~BusyProcessor() {
    for (pid_t loop : loops_) {
      ::kill(loop, SIGKILL);
      ::waitpid(loop, nullptr, 0);
    }
    ::sched_setaffinity(0, sizeof before_, &before_);
  }
  BusyProcessor(const BusyProcessor&) = delete;
  BusyProcessor& operator=(const BusyProcessor&) = delete;

  // Makes every thread of a process started elsewhere share the processor too.
  void Share(pid_t pid) const {
    for (pid_t thread : ThreadsOf(pid)) ::sched_setaffinity(thread, sizeof one_, &one_);
  }

 private:
  cpu_set_t before_, one_;
  std::vector<pid_t> loops_;
};

}  // namespace testing_support
