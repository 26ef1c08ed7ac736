/*
 * Due measures from construction until it first says true, then from its last true. With the
 * defaults it is true at 0.5 s at the earliest, then no sooner than 0.6 s.
 */
#include "bkSource/ProgressPace.h"

TProgressPace::TProgressPace(double showAfter, double interval)
    : start_(TClock::now()), last_(start_), showAfter_(showAfter), interval_(interval) {}

bool TProgressPace::Due() {
  const TClock::time_point now = TClock::now();
  if (!shown_ ? now - start_ < showAfter_ : now - last_ < interval_) return false;
  shown_ = true;
  last_ = now;
  return true;
}
