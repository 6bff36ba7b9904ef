#include "block_output.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "errormsg.h"

int writeWhole(int fd, const char *buf, size_t len) {
  for (size_t done = 0; done < len;) {
    const ssize_t n = write(fd, buf + done, len - done);
    if (n > 0)
      done += (size_t)n;
    else if (n == 0)
      return EIO;  // a file that takes nothing would be tried for ever
    else if (errno == EAGAIN || errno == EWOULDBLOCK) {
      // A descriptor left non-blocking by whoever opened it (a shell's pipe, a parent's):
      // full for now, not failed.
      struct pollfd p = {fd, POLLOUT, 0};
      poll(&p, 1, -1);
    } else if (errno != EINTR)
      return errno;
  }
  return 0;
}

StopsHeld::StopsHeld(bool hold) : held(hold) {
  if (!held) return;
  sigset_t stops;
  sigemptyset(&stops);
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&stops, sig);
  sigprocmask(SIG_BLOCK, &stops, &old);
}

StopsHeld::~StopsHeld() {
  if (held) sigprocmask(SIG_SETMASK, &old, nullptr);
}

BlockOutput::~BlockOutput() {
  if (fd >= 0) ::close(fd);
  if (mem) fclose(mem);
  free(buf);
}

bool BlockOutput::open(const char *name) {
  // The flags of fopen's "wb": a FIFO or a device ignores the truncation.
  fd = ::open(name, O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (fd < 0) return false;
  struct stat st;
  regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  whole = 0;
  path = name;
  return true;
}

FILE *BlockOutput::block() {
  if (!mem) {
    mem = open_memstream(&buf, &len);
    if (!mem) noRoom(BUFSIZ);
  }
  return mem;
}

void BlockOutput::endBlock() {
  if (!mem) return;
  // The stream's size is its position, so a block shorter than the last one is not padded.
  if (fflush(mem) != 0 || ferror(mem)) noRoom((long long)len + BUFSIZ);
  // Only a regular file's write has the stops held: it can't wait on anyone, while a pipe's
  // or a terminal's may wait on its reader for ever.
  int err;
  bool cut = true;
  {
    StopsHeld held(regular);
    err = writeWhole(fd, buf, len);
    if (err && regular) cut = ftruncate(fd, whole) == 0 && lseek(fd, whole, SEEK_SET) == whole;
    if (!err) whole += (off_t)len;
  }
  if (err) fail(err, cut);
  fseeko(mem, 0, SEEK_SET);
}

void BlockOutput::close() {
  if (fd < 0) return;
  const int rc = ::close(fd);
  fd = -1;
  if (rc != 0) fail(errno, !regular);
}

void BlockOutput::fail(int err, bool cut) {
  fatalExit(kExitBadData, "\n Can't write %s: %s%s\n", path.c_str(), strerror(err),
            cut ? "" : "; it may end inside a block");
}
