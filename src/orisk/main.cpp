// orisk: keyword and feature statistics over motif power, learnt from a motif file.
#include "orisk.h"
#include "program_start.h"

int main(int argc, char **argv) {
  startProgram();
  return run_orisk(argc, argv);
}
