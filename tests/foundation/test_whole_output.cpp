// Outputs written whole: what the program tables don't reach (links in another folder, a
// run that never commits).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "testutil.h"
#include "whole_output.h"

using testutil::readFile;
using testutil::writeFile;

TEST(WholeOutput, LinksAreFollowedFromTheirOwnFolder) {
  testutil::TempDir d;
  std::filesystem::create_directory(d.file("sub"));
  ASSERT_EQ(symlink("t", d.file("sub/l").c_str()), 0);
  ASSERT_EQ(symlink("sub/l", d.file("l2").c_str()), 0);  // a link to a link
  writeFile(d.file("kept"), "old");
  {
    WholeOutput out;
    fputs("new", out.open("x", d.file("l2").c_str()));
    fputs("new", out.open("y", d.file("kept").c_str()));  // never committed
  }
  EXPECT_EQ(readFile(d.file("kept")), "old");
  EXPECT_FALSE(std::filesystem::exists(d.file("sub/t")));
  WholeOutput out;
  fputs("new", out.open("x", d.file("l2").c_str()));
  out.commit();
  EXPECT_EQ(readFile(d.file("sub/t")), "new");
  EXPECT_TRUE(std::filesystem::is_symlink(d.file("l2")));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(d.file("sub")), {}), 2);
}

// A stop that comes once the first new file exists waits for the last rename: the run leaves
// every new output and no new file beside them.
TEST(WholeOutput, AStopDuringTheRenamesLeavesEveryNewOutput) {
  testutil::TempDir d;
  writeFile(d.file("a"), "old");
  writeFile(d.file("b"), "old");
  const std::string big(64 << 20, 'x');  // written long after the new file is made
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    WholeOutput out;
    fwrite(big.data(), 1, big.size(), out.open("a", d.file("a").c_str()));
    fputs("new", out.open("b", d.file("b").c_str()));
    out.commit();
    _exit(0);
  }
  auto made = [&] {
    for (const auto &e : std::filesystem::directory_iterator(d.path()))
      if (e.path().filename().string().find(".unfinished-") != std::string::npos) return true;
    return false;
  };
  int st = 0;
  while (!made() && waitpid(pid, &st, WNOHANG) == 0) usleep(100);
  kill(pid, SIGTERM);
  waitpid(pid, &st, 0);
  EXPECT_TRUE(WIFSIGNALED(st) || WEXITSTATUS(st) == 0) << st;
  EXPECT_EQ(readFile(d.file("b")), "new");
  EXPECT_EQ(readFile(d.file("a")).size(), big.size());
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(d.path()), {}), 2);
}
