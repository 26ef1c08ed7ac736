/*
 * Watches the listening descriptor and the read end of a pipe in one poll. Wake writes a byte to
 * the pipe's write end, which makes the read end readable.
 */
#include "Platform/ChannelWaiter.h"

#include <cerrno>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

TChannelWaiter::TChannelWaiter() {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) == 0) {
    wakeRead_ = fds[0];
    wakeWrite_ = fds[1];
  }
}

TChannelWaiter::~TChannelWaiter() {
  if (wakeRead_ >= 0) ::close(wakeRead_);
  if (wakeWrite_ >= 0) ::close(wakeWrite_);
}

TChannelWaiter::TResult TChannelWaiter::Wait(int listenerFd) {
  pollfd waiting[2] = {{listenerFd, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
  // A timeout of -1 waits without limit. Without a pipe, only the listener is watched.
  const int ready = ::poll(waiting, wakeRead_ >= 0 ? 2 : 1, -1);
  // A signal that interrupts the poll counts as a wake-up rather than a failure.
  if (ready < 0) return errno == EINTR ? TResult::Woken : TResult::Failed;
  return (waiting[0].revents & POLLIN) != 0 ? TResult::Connection : TResult::Woken;
}

void TChannelWaiter::Wake() {
  // The byte is never read: the pipe stays readable, so every later wait ends at once too.
  const char signal = 1;
  if (wakeWrite_ >= 0) [[maybe_unused]] const auto written = ::write(wakeWrite_, &signal, 1);
}
