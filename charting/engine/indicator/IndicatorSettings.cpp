// Parameters, misc properties, menus and the plain settings of Indicator.
#include <algorithm>
#include <memory>

#include "FileManager.h"
#include "Formula.h"
#include "Indicator.h"
#include "IndicatorImpl.h"
#include "QNUtility.h"

namespace QN2 {

// The reference points into impl_, which copying a signal replaces, so it should not be kept
// across an assignment.
const Indicator::Texts& Indicator::GetIndiParamNameList(int titles) const {
  return titles ? impl_->paramTitles : impl_->paramNames;
}

// With titles set, the name is translated on the way in and the value on the way out, since a
// value can have a display title as well. An unknown parameter reads as empty text.
std::string Indicator::GetIndiParam(const std::string& name, int titles) const {
  const std::string key = titles ? impl_->NameOf(name) : name;
  auto it = impl_->params.find(key);
  const std::string value = it == impl_->params.end() ? std::string() : it->second;
  return titles ? impl_->TitleOf(value) : value;
}

// Changes one existing parameter and has a formula check it; a refused value is rolled back and
// reported as QN2Error. An unknown name adds nothing. An unknown name or an unchanged value still
// rewrites the column and marks it dirty, but skips the check.
void Indicator::SetIndiParam(const std::string& name, const std::string& value, int titles) {
  // The whole map is kept, so that the catch block can put back the state before the change.
  const TextMap before = impl_->params;
  const std::string key = titles ? impl_->NameOf(name) : name;
  const std::string newValue = titles ? impl_->NameOf(value) : value;
  bool changed = false;
  auto it = impl_->params.find(key);
  if (it != impl_->params.end() && it->second != newValue) {
    it->second = newValue;
    changed = true;
  }
  impl_->RebuildParameters();
  // Set after RebuildParameters, which clears it.
  impl_->paramsDirty = true;
  if (!changed) return;

  try {
    if (impl_->formula) {
      impl_->formula->OnSetupAsFunc(this);
      ClearResult();
    } else {
      // A signal has no formula of its own: a signal formula checks the
      // value and is dropped again. It reads the signal's own row, so a
      // system strategy's signal ("msi") is checked as one.
      const std::string probeType = GetIndicatorCls() == "msi" ? "msi" : "lsi";
      std::unique_ptr<Formula> probe(CreateFormula(this, GetTitle(), probeType));
      // The probe is only lent to impl_ and stays owned by the unique_ptr. Drop is declared after
      // it and so is destroyed first: impl_->formula is null again before the probe is deleted,
      // also when the check throws. Otherwise ~IndicatorImpl would delete the same formula a
      // second time.
      impl_->formula = probe.get();
      struct Drop {
        IndicatorImpl* impl;
        ~Drop() { impl->formula = nullptr; }
      } drop{impl_};
      // If the factory makes no formula there is nothing to check with, and the value is accepted.
      if (impl_->formula) impl_->formula->OnSetupAsFunc(this);
      ClearResult();
    }
    // Reached only when nothing threw, so an accepted value also clears an earlier failure.
    impl_->failed = false;
  } catch (const std::exception&) {
    // The check read the parameter column with the refused value; the
    // next build reads it again, so it gets the old values back.
    impl_->params = before;
    impl_->RebuildParameters();
    impl_->paramsDirty = true;
    impl_->failed = true;
    throw QN2Error("%s:invalid value (%s)", MessageHead(name).c_str(), MessageHead(value).c_str());
  }
}

// Values come in paramNames order, the order SetParameterVec expects. A listed name without a
// value is entered in params as empty text.
Indicator::Texts Indicator::GetParameterVec() {
  Texts values;
  for (const std::string& name : impl_->paramNames) values.push_back(impl_->params[name]);
  return values;
}

void Indicator::SetParameterVec(const Texts& values) {
  // Checked before the first write, so a list of the wrong size changes nothing.
  if (values.size() != impl_->paramNames.size())
    throw QN2Error("[%s]: parameter size is wrong(%d)", MessageHead(impl_->row[FD_ID]).c_str(), static_cast<int>(values.size()));
  for (size_t i = 0; i < values.size(); ++i) impl_->params[impl_->paramNames[i]] = values[i];
  if (impl_->formula) impl_->formula->OnSetupAsFunc(this);
}

const Indicator::TextMap& Indicator::GetParameters() const { return impl_->params; }
const Indicator::TextMap& Indicator::GetTitleMap() const { return impl_->titleMap; }
const Indicator::TextMap& Indicator::GetMiscMap() const { return impl_->miscProps; }
const Indicator::Texts& Indicator::GetIndiMiscPropNameList() const { return impl_->miscKeys; }

void Indicator::SetMiscProp(const std::string& name, const std::string& value) {
  // The lookup has to come before the assignment below, which inserts the name and would make it
  // look already listed.
  if (impl_->miscProps.find(name) == impl_->miscProps.end()) impl_->miscKeys.push_back(name);
  impl_->miscProps[name] = value;
  impl_->miscDirty = true;
}

std::string Indicator::GetUserString(const std::string& key) const {
  auto it = impl_->userStrings.find(key);
  return it == impl_->userStrings.end() ? std::string() : it->second;
}

void Indicator::SetUserString(const std::string& key, const std::string& value) { impl_->userStrings[key] = value; }

// With titles set, the parameter name and the items are both translated. The items are a copy, so
// the stored menu keeps its internal names.
Indicator::Texts Indicator::GetIndiMenu(const std::string& paramName, int titles) const {
  auto it = impl_->menus.find(titles ? impl_->NameOf(paramName) : paramName);
  if (it == impl_->menus.end()) return {};
  Texts items = it->second;
  if (titles)
    for (std::string& item : items) item = impl_->TitleOf(item);
  return items;
}

const Indicator::Texts& Indicator::GetMenuKeyList() { return FileManager::GetInstance()->GetTextKeys(); }

Indicator::Texts Indicator::GetMenuItemList(const std::string& key) {
  return SplitString(FileManager::GetInstance()->GetTextRecord(key), "\n");
}

// On is the default and is expressed by having no entry; off is stored as "0". ParseRow reads it
// back the same way.
void Indicator::SetUpdateEveryTick(bool on) {
  if (on) {
    // The key list and the map are kept in step, so the name leaves both.
    Texts& keys = impl_->miscKeys;
    keys.erase(std::remove(keys.begin(), keys.end(), std::string("UPDATE_EVERYTICK")), keys.end());
    impl_->miscProps.erase("UPDATE_EVERYTICK");
    // The etc column must drop the entry too when it is next read.
    impl_->miscDirty = true;
  } else {
    SetMiscProp("UPDATE_EVERYTICK", "0");
  }
  impl_->updateEveryTick = on;
}

bool Indicator::GetUpdateEveryTick() const { return impl_->updateEveryTick; }

// The display setters change only the member; the property column follows when RebuildProperties
// compares the member with the stored text.
void Indicator::SetDrawRegion(int region) { impl_->drawRegion = region; }
int Indicator::DrawRegion() const { return impl_->drawRegion; }
void Indicator::SetXAxisAsZero(int value) { impl_->xAxisAsZero = value; }
int Indicator::XAxisAsZero() const { return impl_->xAxisAsZero; }
void Indicator::SetDisplayDecimal(const std::string& text) { impl_->displayDecimal = text; }
std::string Indicator::DisplayDecimal() const { return impl_->displayDecimal; }
void Indicator::SetOhlcId(int id) { impl_->ohlcId = id; }
int Indicator::GetOhlcId() const { return impl_->ohlcId; }
void Indicator::SetSeqId(int id) { impl_->seqId = id; }
int Indicator::GetSeqId() const { return impl_->seqId; }
int Indicator::GetUniqueId() const { return impl_->uniqueId; }
void Indicator::SetPreviewMode(bool on) { impl_->previewMode = on; }
bool Indicator::GetPreviewMode() const { return impl_->previewMode; }
void Indicator::SetUsingIunderscorefxn(bool on) { impl_->usingIunderscorefxn = on; }
bool Indicator::GetUsingIunderscorefxn() const { return impl_->usingIunderscorefxn; }

void Indicator::SetAlert(const char* message) {
  impl_->alertOccurred = true;
  // A null message is stored as empty text, so GetAlertMessage has a string to return.
  impl_->alertMessage = message ? message : "";
}

// Only the flag is reset. The last message stays readable, so ask IsAlertOccurred first.
void Indicator::ClearAlert() { impl_->alertOccurred = false; }
bool Indicator::IsAlertOccurred() const { return impl_->alertOccurred; }
// The pointer belongs to the stored string and may go stale with the next SetAlert.
const char* Indicator::GetAlertMessage() const { return impl_->alertMessage.c_str(); }
std::vector<ST_TRENDLINE>& Indicator::GetTLVec() { return impl_->trendLines; }
std::vector<ST_DRAWTEXT>& Indicator::GetTEXTVec() { return impl_->texts; }
// The numbers are indexes into the result lines, not the line numbers written in PLOTBAR.
const std::vector<std::vector<int32_t>>& Indicator::GetPaintBarVec() const { return impl_->paintBars; }

}  // namespace QN2
