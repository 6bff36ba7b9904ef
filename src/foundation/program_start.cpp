#include "program_start.h"

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "block_output.h"
#include "errormsg.h"

namespace {

// Every message goes through here, so a log that can't be written is a failed run however
// many messages follow, and the reason is the write's own.
ssize_t writeStdout(void *, const char *buf, size_t len) {
  const int err = writeWhole(STDOUT_FILENO, buf, len);
  if (err == 0) return (ssize_t)len;
  fprintf(stderr, "\n Can't write standard output: %s\n", strerror(err));
  exit(kExitBadData);
}

}  // namespace

void startProgram() {
  signal(SIGXFSZ, SIG_IGN);
  // A stream of our own over descriptor 1: glibc's would only set a flag nobody reads.
  const cookie_io_functions_t io = {nullptr, writeStdout, nullptr, nullptr};
  if (FILE *out = fopencookie(nullptr, "w", io)) stdout = out;
  // Messages begin with their line end, so line buffering would hold back the last one.
  setvbuf(stdout, nullptr, _IONBF, 0);
}
