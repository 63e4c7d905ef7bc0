#pragma once
// Neutral bodies for the operations CDrawObj leaves open, for objects that
// hold no data of their own (comments, marker packs). The template adds no
// virtual operation, so the slot order stays that of `Base`.
#include <string>

#include "DrawObj.h"

template <class Base>
class KvcNeutralObj : public Base {
 public:
  CDrawObj* Clone() override { return nullptr; }
  std::string GetTipText(_ST_DRAW_PARAM*, CDrawObj*, CPoint) override { return {}; }
  void GetScaleInfo(_ST_SCALEINFO*) override {}
  void CalcMinMax(int, int, _ST_SCALEINFO*, int) override {}
  void CalcMinMax(int, int, int) override {}
  void* GetSelRawData() override { return nullptr; }
  void* FreeSelRawData() override { return nullptr; }
  void* SetSelRawData(void*, double) override { return nullptr; }
  void* SetSelRawData(_ST_DRAW_PARAM*, CAxisUnit*, CAxisUnit*, CPoint, int) override { return nullptr; }
  void ChangeRawData(_ST_DRAW_PARAM*, CAxisUnit*, CAxisUnit*, CPoint) override {}
  int CanNextProc(_ST_DRAW_PARAM*, CAxisUnit*, CAxisUnit*, CPoint) override { return 1; }
};
