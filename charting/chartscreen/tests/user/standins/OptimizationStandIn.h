#pragma once
// What the stand-in optimisation screen records of its CallFunction calls:
// the code, the text and the two pointers it was given ("INIT": strategy
// and series; "SETCHART": the chart screen window).
#include <string>
#include <vector>

struct OptimizationCall {
  int code = 0;
  std::string text;
  void* first = nullptr;
  void* second = nullptr;
};

// Exports: "OptimizationCalls" (the list), "ChooseOptimizationResult"
// (posts the chosen-result message to the remembered chart screen).
using OptimizationCallsFn = std::vector<OptimizationCall>* (*)();
using ChooseOptimizationResultFn = void (*)();
