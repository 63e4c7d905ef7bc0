#include "ObjFactory.h"

CDrawObj* EC_CreateDrawObj(int kind, int code) {
  (void)kind;
  (void)code;
  return nullptr;
}
