// A series-creation engine for the tests, built only against the chart
// library's public headers as the indicator engine is. It serves the
// indicator (0), non-time (4) and accumulated-volume (6) kinds; its series
// carry in their name what the engine read: the name it was given, the
// "period" of the parameter node's first child and the value of its "line"
// decode word looked up in the manager's decode map. Id 0x1FFFF throws, as
// a failing engine might; id 0x1FFFE is one the engine does not serve.
#include <stdexcept>
#include <string>

#include "DrawObj.h"
#include "StubDrawObj.h"
#include "XmlPack.h"
#include "platform/mfc/coll.h"
#include "platform/mfc/cstring.h"

namespace {

class EngineSeries : public kvctest::StubDrawObj {
 public:
  CDrawObj* Clone() override {
    auto* copy = new EngineSeries;
    *copy = *this;
    return copy;
  }
};

}  // namespace

extern "C" __attribute__((visibility("default"))) CDrawObj* CreateSeries(int kind, int id, const char* name,
                                                                          void* node, void* decodeMap) {
  if (kind != 0 && kind != 4 && kind != 6) return nullptr;
  if (id == 0x1FFFF) throw std::runtime_error("engine failure");
  if (id == 0x1FFFE) return nullptr;
  std::string period, line = "none";
  auto* parameters = static_cast<CXmlNode*>(node);
  if (parameters && parameters->GetChildNode()) {
    CXmlNode* first = parameters->GetChildNode();
    period = first->GetParam("period");
    int value = 0;
    auto* map = static_cast<CMap<CString, const char*, int, int>*>(decodeMap);
    if (map && map->Lookup(first->GetParam("line").c_str(), value)) line = std::to_string(value);
  }
  auto* series = new EngineSeries;
  series->SetType(1, kind == 4 ? 4 : 0);
  series->SetExtraID(id);
  series->SetName(std::string(name ? name : "") + " period=" + period + " line=" + line);
  return series;
}
