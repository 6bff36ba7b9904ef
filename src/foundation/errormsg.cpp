/*
 * Fatal exits: fatalExit prints to standard output, flushes and exits with a code. The write
 * checks turn a failed flush or close into exit 11 with the errno reason, while closeWritten
 * returns that reason instead.
 */
#include "errormsg.h"

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

void fatalExit(int code, const char *fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  vprintf(fmt, ap);
  va_end(ap);
  fflush(stdout);
  exit(code);
}

void noRoom(long long size) {
  // Clamped so the %d cast cannot wrap a larger size into a negative count.
  if (size > INT_MAX) size = INT_MAX;
  fatalExit(kExitNoMemory, "\n Not enough rooms for new %d", (int)size);
}

void checkWrite(FILE *f, const char *what) {
  if (f && (fflush(f) != 0 || ferror(f))) {
    int err = errno;
    fatalExit(kExitBadData, "\n Can't write %s: %s\n", what ? what : "output", strerror(err));
  }
}

int closeWritten(FILE *f) {
  const bool earlier = ferror(f) != 0;
  errno = 0;
  // An earlier stream error whose errno is gone is reported as EIO.
  int err = fflush(f) != 0 || earlier ? (errno ? errno : EIO) : 0;
  // The first failure wins: a close error counts only when flushing succeeded.
  if (fclose(f) != 0 && !err) err = errno;
  return err;
}

void closeOutput(FILE *f, const char *what) {
  checkWrite(f, what);
  if (fclose(f) != 0) {
    const int err = errno;
    fatalExit(kExitBadData, "\n Can't write %s: %s\n", what ? what : "output", strerror(err));
  }
}
