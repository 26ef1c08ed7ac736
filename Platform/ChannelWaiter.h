#pragma once
// The wait of a thread that serves a named channel (UserObjects.h) and that another thread must
// be able to end at any moment: the channel and a wake-up pipe are watched together.

class TChannelWaiter {
public:
  enum class TResult { Connection, Woken, Failed };

  // Where no wake-up pipe can be made, Wake does nothing and a wait ends only on a connection.
  TChannelWaiter();
  ~TChannelWaiter();
  TChannelWaiter(const TChannelWaiter&) = delete;
  TChannelWaiter& operator=(const TChannelWaiter&) = delete;

  // Blocks until a connection waits on the listening descriptor (Connection, also when Wake
  // came at the same time), Wake is called or a signal arrives (Woken), or the wait itself
  // fails (Failed).
  TResult Wait(int listenerFd);
  // Ends the wait in progress and every later one at once. Safe from any thread.
  void Wake();

private:
  int wakeRead_ = -1;
  int wakeWrite_ = -1;
};
