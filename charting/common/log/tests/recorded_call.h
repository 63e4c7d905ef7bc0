#pragma once
// One CallFunction call as the stand-in screens record it.
#include <string>

struct RecordedCall {
  int code;
  std::string text;
  int kind;
  unsigned value;
  long extra;
};
