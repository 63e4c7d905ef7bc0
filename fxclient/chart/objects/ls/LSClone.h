#pragma once
// Helpers the line-study classes share: copies of a study and the "EXTRA"
// section of their own settings.
#include <string>

#include "LineStudy.h"
#include "SaveText.h"

namespace kvcls {

// A new object of the study's class with the class defaults, copied from
// the source through the studies' copy assignment.
template <class T>
CDrawObj* CloneAs(T* source) {
  auto* copy = new T;
  copy->SetType(static_cast<int>(static_cast<unsigned>(source->GetType()) >> 16), source->GetType() & 0xFFFF);
  copy->SetDrawStyle(source->GetDrawStyle());
  copy->InitDrawObj(1);
  static_cast<CDOLS&>(*copy) = static_cast<const CDOLS&>(*source);
  return copy;
}

// The self-closed "EXTRA" section, one attribute a line.
class ExtraWriter {
 public:
  explicit ExtraWriter(int indent)
      : tabs_(indent > 0 ? indent : 0, '\t'), prefix_("\r\n" + tabs_ + '\t'), text_(tabs_ + GetSecStartStr("EXTRA")) {}
  ExtraWriter& Int(const char* key, int value) {
    text_ += GetPropStr(prefix_, key, value);
    return *this;
  }
  ExtraWriter& Real(const char* key, double value, int decimals) {
    text_ += GetPropStr(prefix_, key, value, decimals);
    return *this;
  }
  ExtraWriter& Text(const char* key, const std::string& value) {
    text_ += GetPropStr(prefix_, key, value);
    return *this;
  }
  std::string End() const { return text_ + GetSecEndStr(); }

 private:
  std::string tabs_;
  std::string prefix_;
  std::string text_;
};

}  // namespace kvcls
