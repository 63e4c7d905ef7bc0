// The strategy text: trade properties, then one record per signal.
#include <memory>

#include "IndiManager.h"
#include "OHLCData.h"
#include "QNUtility.h"
#include "Strategy.h"

namespace QN2 {

namespace {

const char kTradeMarker[] = "__QN@TRADE@PROPERTY__";
const char kExtMarker[] = "__QN@SYSIGNAL@EXTPROPERTY__";
const char kSignalMarker[] = "__QN@SYSIGNAL@PROPERTY__";
const char kFieldSeparator[] = "\x1e";

}  // namespace

std::string Strategy::SerializeProp(const std::map<std::string, std::string>& filter) {
  std::string text = GetTradeProp().SerializeProp() + kTradeMarker;
  for (SySignal* signal : signals_) {
    if (!filter.empty() && filter.find(signal->GetTitle()) == filter.end()) continue;
    text += signal->SerializeProperties() + kExtMarker + signal->SerializeExtProperties() + kSignalMarker;
  }
  return text;
}

// Every record is read before anything of the strategy changes, so that a
// text that fails half-way leaves the strategy as it was.
void Strategy::RestoreProp(const std::string& text) {
  const std::vector<std::string> parts = SplitString(text, kTradeMarker);
  if (parts.size() < 2) return;

  std::vector<std::unique_ptr<SySignal>> restored;
  for (const std::string& record : SplitString(parts[1], kSignalMarker)) {
    if (record.empty()) continue;
    const std::vector<std::string> pieces = SplitString(record, kExtMarker);
    std::unique_ptr<SySignal> signal(new SySignal);
    signal->RestoreProperties(pieces[0]);
    if (pieces.size() >= 2) signal->RestoreExtProperties(pieces[1]);
    restored.push_back(std::move(signal));
  }

  // A strategy without a formula takes over the text's trade properties.
  std::unique_ptr<Formula> formula;
  TradeProp prop;
  SySignal* first = !signals_.empty() ? signals_[0] : restored.empty() ? nullptr : restored[0].get();
  const bool takeOver = !formula_ && first;
  if (takeOver) {
    formula.reset(CreateFormula(first, first->GetTitle(), "lsi"));
    prop.RestoreProp(parts[0]);
    if (formula) formula->SetTradeProp(prop);
  }

  signals_.reserve(signals_.size() + restored.size());
  for (auto& signal : restored) signals_.push_back(signal.release());
  if (!takeOver) return;
  // The big point value reaches the series even when the factory made no
  // formula to keep the trade properties.
  formula_ = formula.release();
  OHLCData* series = indiMgr_ ? indiMgr_->GetOHLCData(0) : nullptr;
  if (series) {
    SymbolInfo info = series->GetSymbolInfo();
    info.bigPointValue = prop.bigPointValue;
    series->SetSymbolInfo(info);
  }
  tradePropChanged_ = true;
}

std::vector<std::string> Strategy::ExtractIdListFromTemplate(const std::string& text) {
  std::vector<std::string> ids;
  const std::vector<std::string> parts = SplitString(text, kTradeMarker);
  if (parts.size() < 2) return ids;
  for (const std::string& record : SplitString(parts[1], kSignalMarker)) {
    if (record.empty()) continue;
    const std::vector<std::string> fields = SplitString(SplitString(record, kExtMarker)[0], kFieldSeparator);
    if (fields.size() == 6) ids.push_back(fields[2]);
  }
  return ids;
}

}  // namespace QN2
