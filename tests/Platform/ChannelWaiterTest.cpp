// The serving thread's wait: a waiting connection ends it, and so does a wake-up from another
// thread, at once and for good.

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <future>

#include "Platform/ChannelWaiter.h"

namespace {

// A pipe stands in for the listening socket: its read end is "ready" once a byte is in it.
class ChannelWaiterTest : public ::testing::Test {
protected:
  ChannelWaiterTest() { EXPECT_EQ(::pipe(channel), 0); }
  ~ChannelWaiterTest() override {
    ::close(channel[0]);
    ::close(channel[1]);
  }
  void Knock() { ASSERT_EQ(::write(channel[1], "x", 1), 1); }

  int channel[2] = {-1, -1};
  TChannelWaiter waiter;
};

}  // namespace

TEST_F(ChannelWaiterTest, AWaitingConnectionEndsTheWaitEvenWhenWokenAtTheSameTime) {
  Knock();
  EXPECT_EQ(waiter.Wait(channel[0]), TChannelWaiter::TResult::Connection);
  waiter.Wake();
  EXPECT_EQ(waiter.Wait(channel[0]), TChannelWaiter::TResult::Connection);
}

TEST_F(ChannelWaiterTest, WakeEndsAWaitInProgressAndEveryLaterOne) {
  auto waiting = std::async(std::launch::async, [&] { return waiter.Wait(channel[0]); });
  EXPECT_EQ(waiting.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
  waiter.Wake();
  ASSERT_EQ(waiting.wait_for(std::chrono::seconds(5)), std::future_status::ready);
  EXPECT_EQ(waiting.get(), TChannelWaiter::TResult::Woken);
  EXPECT_EQ(waiter.Wait(channel[0]), TChannelWaiter::TResult::Woken);
}
