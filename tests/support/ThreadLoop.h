#pragma once
// Sends a running program's thread into a jump to itself, as a debugger can, from the test
// itself: the thread spins on a processor for good, making no progress, while the program's
// other threads go on. How a program that loops looks from outside is tested so, without any
// switch in the program for it.
#include <elf.h>
#include <sys/ptrace.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <sys/user.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

namespace testing_support {

// "" once the thread loops; else why it could not be made to (the system refused to trace it,
// or the processor is not one this knows). The instruction at the place where the thread
// stands becomes a jump to itself: where it stood in a system call, the call ends (or is made
// again) first. A thread of a stopped process (SIGSTOP) loops once the process is continued.
inline std::string SendIntoAJumpToItself(pid_t thread) {
#if defined(__x86_64__) || defined(__aarch64__)
  if (::ptrace(PTRACE_SEIZE, thread, nullptr, nullptr) != 0)
    return std::string("the thread could not be traced: ") + std::strerror(errno);
  int status = 0;
  if (::ptrace(PTRACE_INTERRUPT, thread, nullptr, nullptr) != 0 || ::waitpid(thread, &status, __WALL) != thread) {
    ::ptrace(PTRACE_DETACH, thread, nullptr, nullptr);
    return std::string("the thread could not be stopped: ") + std::strerror(errno);
  }
  // A signal that stopped it on its way is given back to it.
  const int signal = status >> 16 == PTRACE_EVENT_STOP ? 0 : WSTOPSIG(status);
  user_regs_struct registers{};
  iovec io{&registers, sizeof registers};
  std::string failure;
  if (::ptrace(PTRACE_GETREGSET, thread, reinterpret_cast<void*>(NT_PRSTATUS), &io) != 0) {
    failure = std::string("its registers could not be read: ") + std::strerror(errno);
  } else {
#if defined(__x86_64__)
    const uintptr_t at = registers.rip;
    const unsigned char jump[] = {0xEB, 0xFE};  // jmp .
#else
    const uintptr_t at = registers.pc;
    const unsigned char jump[] = {0x00, 0x00, 0x00, 0x14};  // b .
#endif
    errno = 0;
    long word = ::ptrace(PTRACE_PEEKTEXT, thread, reinterpret_cast<void*>(at), nullptr);
    if (errno == 0) {
      std::memcpy(&word, jump, sizeof jump);  // the first bytes of the word, on a little-endian processor
      if (::ptrace(PTRACE_POKETEXT, thread, reinterpret_cast<void*>(at), reinterpret_cast<void*>(word)) != 0)
        failure = std::string("its code could not be written: ") + std::strerror(errno);
    } else {
      failure = std::string("its code could not be read: ") + std::strerror(errno);
    }
  }
  ::ptrace(PTRACE_DETACH, thread, nullptr, reinterpret_cast<void*>(static_cast<intptr_t>(signal)));
  return failure;
#else
  (void)thread;
  return "this processor's jump to itself is not known here";
#endif
}

}  // namespace testing_support
