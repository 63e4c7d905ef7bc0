// A plug-in built only against the chart library's public headers, as the
// indicator and property plug-ins are: it overrides early, middle and late
// operations of the chart object and property classes, so a test can see
// that the library's own code reaches the overrides through the same slots.
#include "DrawObj.h"
#include "../StubDrawObj.h"
#include "PropObj.h"

namespace {

class ProbeProp : public CPropSeries {
 public:
  _ST_PENSTYLE* GetPenStyle() override { return &pen; }
  _ST_AXIS_INFO* GetAxisInfo() override { return &axis; }
  _ST_PENSTYLE pen{3, 7, 0x00ABCDEF};
  _ST_AXIS_INFO axis{{1.5, 2.5, 3.5}};
};

class ProbeObj : public kvctest::StubDrawObj {
 public:
  explicit ProbeObj(int drawsWithOwner) : drawsWithOwner_(drawsWithOwner) {}
  CDrawObj* Clone() override {
    auto* copy = new ProbeObj(drawsWithOwner_);
    copy->InitDrawObj(1);
    *copy = *this;
    return copy;
  }
  std::string GetTipText(_ST_DRAW_PARAM*, CDrawObj*, CPoint) override { return "probe tip"; }

  int DoIDrawWithPar() override { return drawsWithOwner_; }
  int GetPointVal() override { return 42; }
  int CanIDraw() override { return 0; }
  int VerifyParam(HWND__*, void*, double value, std::string* message) override {
    if (message) *message = "probe refuses " + std::to_string(static_cast<int>(value));
    return 0;
  }
  int EventCommand(void*, void*) override { return 77; }

 protected:
  CPropObj* CreatePropObj() override { return new ProbeProp; }
  CDrawObj* CreateComment() override { return drawsWithOwner_ ? nullptr : new ProbeObj(1); }

 private:
  int drawsWithOwner_;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) CDrawObj* KvcProbeCreate() {
  auto* obj = new ProbeObj(0);
  obj->SetType(2, 11);
  obj->SetDrawStyle(11);
  obj->InitDrawObj(1);
  return obj;
}
