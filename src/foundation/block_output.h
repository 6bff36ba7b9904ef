// A result written in place, one whole block at a time: each block is formatted in memory and
// handed to the file by one write, with the stop signals held when the file is a regular one,
// so that a run stopped by a signal or a full disk leaves a file that ends at a whole block.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdio>
#include <string>

// Writes the len bytes of buf to fd, a write cut short or interrupted resumed, and one into a
// full non-blocking descriptor waited for: 0, or the errno of the write that failed (EIO for
// one that took no byte).
int writeWhole(int fd, const char *buf, size_t len);

// SIGINT, SIGTERM, SIGHUP and SIGQUIT held while it lives (when `hold`), so that a stop
// meanwhile takes effect right after. Only around writes that wait on nobody (regular files).
class StopsHeld {
 public:
  explicit StopsHeld(bool hold = true);
  ~StopsHeld();
  StopsHeld(const StopsHeld &) = delete;
  StopsHeld &operator=(const StopsHeld &) = delete;

 private:
  bool held;
  sigset_t old;
};

class BlockOutput {
 public:
  BlockOutput() = default;
  BlockOutput(const BlockOutput &) = delete;
  BlockOutput &operator=(const BlockOutput &) = delete;
  // Closes the file unchecked; a block begun and not ended is dropped.
  ~BlockOutput();

  // Opens path to be written in place: a link is followed, a FIFO or a device is written
  // into, a regular file is emptied; nothing is removed or replaced. path also names the file
  // in messages. False, with errno set, when it can't be opened.
  bool open(const char *path);

  // The stream the next block is formatted into: in memory, emptied after each block.
  // Exits 7 when memory runs out.
  FILE *block();

  // Writes the block formatted since the last one, whole. Into a regular file SIGINT, SIGTERM,
  // SIGHUP and SIGQUIT are held until it is written, so a stop meanwhile takes effect right
  // after it; into a pipe, a FIFO, a terminal or a device, whose write may wait on a reader
  // for ever, a stop takes effect at once. When the write fails (no room, a file-size limit,
  // an I/O error) a regular file is cut back to the end of its last whole block and the run
  // ends: "\n Can't write <path>: <reason>\n", exit 11; when it can't be cut back the message
  // ends "; it may end inside a block" instead.
  void endBlock();

  // Closes the file; a block not ended is dropped. A failed close ends the run as endBlock
  // does, a regular file said to perhaps end inside a block.
  void close();

 private:
  int fd = -1;
  bool regular = false;
  off_t whole = 0;  // bytes of the whole blocks in the file
  std::string path;
  FILE *mem = nullptr;
  char *buf = nullptr;
  size_t len = 0;

  // cut: the file ends at its last whole block (or is no regular file).
  [[noreturn]] void fail(int err, bool cut);
};
