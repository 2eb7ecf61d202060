/*
 * Passes the command line to runBenchmarks and exits with its status.
 */
#include "bench/BenchRun.h"

int main(int argc, char** argv) {
  return bench::runBenchmarks(argc, argv);
}
