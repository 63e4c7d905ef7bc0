// The main of the benchmark programs that draw screens: a Qt application
// on the offscreen platform (unless the environment names another), then
// the benchmarks given on the command line.
#include <QApplication>
#include <cstdlib>

#include "BenchMain.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  return qnbench::RunBenchmarks(argc, argv);
}
