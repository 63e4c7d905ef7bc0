#include "ObjFactory.h"

#include "PriceBar.h"

CDrawObj* EC_CreateDrawObj(int kind, int code) {
  CDrawObj* obj = nullptr;
  int withComment = 0;
  switch (kind) {
    case 0:
      obj = new CDOPriceBar;
      withComment = 1;
      break;
    default: return nullptr;
  }
  obj->SetType(kind, code);
  obj->SetDrawStyle(code);
  obj->InitDrawObj(withComment);
  return obj;
}
