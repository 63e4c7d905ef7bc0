// The main of the benchmark programs that need nothing before their run.
#include "BenchMain.h"

int main(int argc, char** argv) { return qnbench::RunBenchmarks(argc, argv); }
