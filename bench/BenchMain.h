#pragma once
// The run every benchmark program ends in.
namespace qnbench {

// Runs the benchmarks the command line names (every one by default) and
// reports them in the format it asks for. A case that reported an error
// (SkipWithError: it delivered nothing, or not what it measures) is listed
// again at the end on stderr and makes the result 1, so a run that measured
// nothing cannot pass for a good one; 0 otherwise.
int RunBenchmarks(int argc, char** argv);

}  // namespace qnbench
