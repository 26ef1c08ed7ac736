#pragma once
// Test helper: waiting on another process, thread or server. A test never sleeps for a fixed
// time and hopes the other side has finished; it polls the condition it needs until a deadline,
// so a slow, loaded machine only makes it wait longer, and a fault still ends it.

#include <chrono>
#include <thread>

// True as soon as condition() holds; false when it still does not once limit has passed.
// The condition is checked once more at the deadline, so a limit of zero asks exactly once.
template <class Condition>
bool WaitFor(Condition condition, std::chrono::milliseconds limit,
             std::chrono::milliseconds interval = std::chrono::milliseconds(20)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(interval);
  }
  return true;
}
