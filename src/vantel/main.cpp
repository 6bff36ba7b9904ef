// vantel: keyword and feature-table prediction for one query.
#include "vantel.h"
#include "program_start.h"

int main(int argc, char **argv) {
  startProgram();
  return run_vantel(argc, argv);
}
