#include "program_start.h"

#include <signal.h>

#include <cstdio>

void startProgram() {
  signal(SIGXFSZ, SIG_IGN);
  // Messages begin with their line end, so line buffering would hold back the last one.
  setvbuf(stdout, nullptr, _IONBF, 0);
}
