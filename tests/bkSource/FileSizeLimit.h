#pragma once
// Makes writes fail as on a full disk: while the object lives, writing past the given size of any
// file fails with EFBIG instead of ending the process with SIGXFSZ.

#include <sys/resource.h>

#include <csignal>

class TFileSizeLimit {
public:
  explicit TFileSizeLimit(rlim_t bytes) : previousHandler_(std::signal(SIGXFSZ, SIG_IGN)) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~TFileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previousHandler_);
  }
  TFileSizeLimit(const TFileSizeLimit&) = delete;
  TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

private:
  rlimit saved_{};
  void (*previousHandler_)(int);
};
