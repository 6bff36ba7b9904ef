/*
 * Calls startProgram first, then hands the command line to run_search and exits with its return
 * code.
 */
#include "search.h"
#include "program_start.h"

int main(int argc, char **argv) {
  startProgram();
  return run_search(argc, argv);
}
