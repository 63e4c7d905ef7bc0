#pragma once
// A chart object whose abstract operations do nothing, for tests and the
// slot probe to derive from; each subclass supplies its own Clone.
#include <string>

#include "DrawObj.h"

namespace kvctest {

class StubDrawObj : public CDrawObj {
 public:
  using CDrawObj::operator=;
  std::string GetTipText(_ST_DRAW_PARAM*, CDrawObj*, CPoint) override { return {}; }
  void GetScaleInfo(_ST_SCALEINFO*) override {}
  void CalcMinMax(int, int, _ST_SCALEINFO*, int) override {}
  void CalcMinMax(int, int, int) override {}
  void* GetSelRawData() override { return nullptr; }
  void* FreeSelRawData() override { return nullptr; }
  void* SetSelRawData(void*, double) override { return nullptr; }
  void* SetSelRawData(_ST_DRAW_PARAM*, CAxisUnit*, CAxisUnit*, CPoint, int) override { return nullptr; }
  void ChangeRawData(_ST_DRAW_PARAM*, CAxisUnit*, CAxisUnit*, CPoint) override {}
  int CanNextProc(_ST_DRAW_PARAM*, CAxisUnit*, CAxisUnit*, CPoint) override { return 0; }
};

}  // namespace kvctest
