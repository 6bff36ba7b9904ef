// plevit: supermotif report of a motif file.
#include "plevit.h"
#include "program_start.h"

int main(int argc, char **argv) {
  startProgram();
  return run_plevit(argc, argv);
}
