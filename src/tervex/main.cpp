// tervex: cross-motif screening of a sequence set.
#include "tervex.h"
#include "program_start.h"

int main(int argc, char **argv) {
  startProgram();
  return run_tervex(argc, argv);
}
