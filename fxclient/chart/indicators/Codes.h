#pragma once
// The series codes the engine serves: one table gives the class of every
// code, so the factory, the shipped series list and the tests agree.
class CDrawObj;

namespace kve {

using MakeFn = CDrawObj* (*)();

struct SeriesCode {
  int code;
  const char* className;
  MakeFn make;  // null: the code creates nothing here
};

// Indicator codes (kind 0), 0x10001..0x10041.
const SeriesCode* FindIndicatorCode(int code);
// Non-time codes (kind 4).
const SeriesCode* FindNonTimeCode(int code);

constexpr int kFirstIndicator = 0x10001, kLastIndicator = 0x10041;

}  // namespace kve
