#include "framework/state_registry.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace framework {
namespace {

struct Slot {
  std::mutex mutex;  // not movable: must be built in place
  int received = 0;
};

TEST(StateRegistry, RegistersOnlyWhenAbsent) {
  StateRegistry registry;
  EXPECT_EQ(registry.get<std::string>(), nullptr);
  EXPECT_TRUE(registry.manage<std::string>("first"));
  EXPECT_FALSE(registry.manage<std::string>("second"));
  ASSERT_NE(registry.get<std::string>(), nullptr);
  EXPECT_EQ(*registry.get<std::string>(), "first");
}

TEST(StateRegistry, KeysByExactType) {
  StateRegistry registry;
  EXPECT_TRUE(registry.manage<int>(1));
  EXPECT_TRUE(registry.manage<long>(2));
  EXPECT_EQ(*registry.get<int>(), 1);
  EXPECT_EQ(*registry.get<long>(), 2);
  EXPECT_EQ(registry.get<unsigned>(), nullptr);
}

TEST(StateRegistry, ValuesStayPutAsMoreAreAdded) {
  StateRegistry registry;
  ASSERT_TRUE(registry.emplace<Slot>());
  Slot* slot = registry.get<Slot>();
  slot->received = 7;
  EXPECT_TRUE(registry.manage<int>(1));
  EXPECT_TRUE(registry.manage<double>(2.0));
  EXPECT_EQ(registry.get<Slot>(), slot);
  EXPECT_FALSE(registry.emplace<Slot>());
  EXPECT_EQ(registry.get<Slot>()->received, 7);
}

TEST(StateRegistry, ExactlyOneOfManyRacingRegistrationsWins) {
  StateRegistry registry;
  std::vector<std::thread> threads;
  std::vector<int> won(16, 0);
  for (int i = 0; i < 16; ++i) {
    threads.emplace_back([&, i] { won[i] = registry.manage<int>(i) ? 1 : 0; });
  }
  for (auto& t : threads) t.join();
  int winners = 0;
  int winner = -1;
  for (int i = 0; i < 16; ++i) {
    winners += won[i];
    if (won[i]) winner = i;
  }
  EXPECT_EQ(winners, 1);
  EXPECT_EQ(*registry.get<int>(), winner);
}

}  // namespace
}  // namespace framework
