// A stop that comes while a block is being written into a FIFO takes effect at once: the
// write could wait on its reader for ever.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "block_output.h"
#include "program_start.h"
#include "testutil.h"

TEST(BlockOutput, AStopDuringAWriteIntoAFifoEndsTheRunAtOnce) {
  testutil::TempDir dir;
  const std::string fifo = dir.file("out.fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Four times what a pipe holds: the writer is still inside its write when the stop comes.
  const std::string big(4 << 16, 'a');
  for (int sig : {SIGTERM, SIGINT}) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      signal(sig, SIG_DFL);
      BlockOutput out;
      if (!out.open(fifo.c_str())) _exit(2);
      for (const std::string &block : {big, std::string("next block")}) {
        fputs(block.c_str(), out.block());
        out.endBlock();
      }
      _exit(0);
    }
    const int fd = open(fifo.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    std::string got;
    char buf[4096];
    for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0; got.append(buf, (size_t)n))
      if (got.empty()) kill(pid, sig);
    close(fd);
    int st = 0;
    waitpid(pid, &st, 0);
    EXPECT_TRUE(WIFSIGNALED(st) && WTERMSIG(st) == sig) << st;
    EXPECT_LT(got.size(), big.size());
    EXPECT_EQ(big.compare(0, got.size(), got), 0);
  }
}

// A write past a file-size limit into a file that can't be cut back to its last whole block
// (sealed against shrinking): the message says it may end inside a block.
TEST(BlockOutput, AFileNotCutBackIsSaid) {
  const int fd = memfd_create("out", MFD_ALLOW_SEALING);
  ASSERT_EQ(fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK), 0);
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  auto run = [&] {
    testutil::stdoutToStderr();
    startProgram();
    const struct rlimit limit = {6000, 6000};
    setrlimit(RLIMIT_FSIZE, &limit);
    BlockOutput out;
    if (!out.open(path.c_str())) _exit(2);
    for (int i = 0; i < 3; i++) {
      fputs(std::string(4000, 'a').c_str(), out.block());
      out.endBlock();
    }
  };
  EXPECT_EXIT(run(), testing::ExitedWithCode(11),
              "\n Can't write " + path + ": File too large; it may end inside a block\n");
  struct stat st;
  EXPECT_EQ(fstat(fd, &st) == 0 ? st.st_size : -1, 6000);
  close(fd);
}

// A pipe left non-blocking by whoever made it is full for a while, not failed: every byte
// reaches a slow reader.
TEST(BlockOutput, AFullNonBlockingPipeIsWaitedFor) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  fcntl(fds[1], F_SETFL, O_NONBLOCK);
  const std::string big(1 << 18, 'a');
  const pid_t pid = fork();
  if (pid == 0) _exit(writeWhole(fds[1], big.data(), big.size()));
  close(fds[1]);
  size_t got = 0;
  char buf[4096];
  for (ssize_t n; usleep(200), (n = read(fds[0], buf, sizeof buf)) > 0;) got += (size_t)n;
  int st = 0;
  waitpid(pid, &st, 0);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(got, big.size());
}
