#pragma once
// When a long job shows its progress: not at all while it stays short (a job that ends within
// ShowAfter seconds shows nothing), then at most once every Interval seconds, so that showing the
// progress costs the job next to nothing however often it asks.

#include <chrono>

class TProgressPace {
public:
  explicit TProgressPace(double showAfter = 0.5, double interval = 0.1);

  // True when the progress is due to be shown (again) now.
  bool Due();
  // Whether Due has said true yet.
  bool Shown() const { return shown_; }

private:
  using TClock = std::chrono::steady_clock;

  TClock::time_point start_;
  TClock::time_point last_;
  std::chrono::duration<double> showAfter_;
  std::chrono::duration<double> interval_;
  bool shown_ = false;
};
