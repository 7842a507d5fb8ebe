#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>

#include "platform/engine/core/Debug.h"
#include "platform/engine/prefs/SqlitePrefsStore.h"
#include "support/ScratchFolder.h"

namespace {

class GroupedPrefsWriteTest : public ScratchFolderTest {
 protected:
  GroupedPrefsWriteTest() : ScratchFolderTest("tramline-grouped") {}
};

// A child writes the same number under three keys in one grouped write, over
// and over, reporting each write through a pipe, and is killed mid-loop.
// The store then holds the three keys equal, at the last reported number or
// later: never some keys of a write without the others. Several rounds, so a
// store that writes the keys one by one is caught whatever the kills hit.
TEST_F(GroupedPrefsWriteTest, AKillLeavesAGroupedWriteWholeOrNotAtAll) {
  const auto db = root / "prefs.db";
  std::mt19937 rng(7);
  int start = 1;
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      engine::Debug::SetEcho(false);
      auto r = engine::SqlitePrefsStore::Open(db);
      if (!r.store) _exit(2);
      for (int i = start;; ++i) {
        // A text beside the numbers makes each write span several pages.
        if (!r.store->SetAll({{"a", i}, {"note", std::string(3000 + i % 500, char('a' + i % 26))}, {"b", i}, {"c", i}}))
          _exit(3);
        if (write(fds[1], &i, sizeof i) != sizeof i) _exit(4);
      }
    }
    close(fds[1]);
    int last = 0, received = 0;
    auto read1 = [&](int timeoutMs) {
      pollfd p{fds[0], POLLIN, 0};
      if (poll(&p, 1, timeoutMs) <= 0) return false;
      int i = 0;
      if (read(fds[0], &i, sizeof i) != sizeof i) return false;
      last = i;
      ++received;
      return true;
    };
    while (received < 100 && read1(10000)) {
    }
    // Killed right after a report, the writer would always die at the same
    // point of its loop; a pause puts the kill anywhere in it.
    std::this_thread::sleep_for(std::chrono::microseconds(rng() % 3000));
    ASSERT_EQ(kill(pid, SIGKILL), 0);
    while (read1(1000)) {
    }
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself: " << WEXITSTATUS(status);
    ASSERT_GE(received, 100);

    auto r = engine::SqlitePrefsStore::Open(db);
    ASSERT_TRUE(r.store) << r.error;
    auto value = [&](const char* key) {
      auto v = r.store->Get(key);
      return v ? std::get<int>(*v) : -1;
    };
    const int a = value("a");
    EXPECT_GE(a, last);
    EXPECT_EQ(value("b"), a);
    EXPECT_EQ(value("c"), a);
    auto note = r.store->Get("note");
    ASSERT_TRUE(note);
    EXPECT_EQ(std::get<std::string>(*note), std::string(size_t(3000 + a % 500), char('a' + a % 26)));
    start = a + 1;
  }
}

}  // namespace
