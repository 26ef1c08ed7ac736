#pragma once
// A signal that interrupts a blocked system call instead of restarting it, as a handler
// installed without SA_RESTART does: the way to make read and write fail with EINTR or move
// fewer bytes than asked. While the object lives, SIGUSR1 is that signal.

#include <pthread.h>
#include <signal.h>

#include <atomic>

class TInterruptingSignal {
public:
  TInterruptingSignal() {
    Arrived() = false;
    struct sigaction action {};
    action.sa_handler = [](int) { Arrived() = true; };
    ::sigaction(SIGUSR1, &action, &previous_);
  }
  ~TInterruptingSignal() { ::sigaction(SIGUSR1, &previous_, nullptr); }
  TInterruptingSignal(const TInterruptingSignal&) = delete;
  TInterruptingSignal& operator=(const TInterruptingSignal&) = delete;

  // Delivers the signal to that thread.
  void Send(pthread_t thread) const { ::pthread_kill(thread, SIGUSR1); }
  // Whether a handler ran, so that a test knows its call really was interrupted.
  static std::atomic<bool>& Arrived() {
    static std::atomic<bool> arrived{false};
    return arrived;
  }

private:
  struct sigaction previous_ {};
};
