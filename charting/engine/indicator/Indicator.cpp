/*
 * Loads an indicator from its formula row, runs its formula over a price series and hands out the
 * resulting lines. All state sits in one IndicatorImpl, which set-up and copying replace as a
 * whole, so references into it end there. Setup must come before ExecScript: it parses the row
 * into lines and parameters and creates the formula that later fills those lines. In the other
 * direction, the row's text columns are rebuilt from the live state before they are read or saved.
 * A signal set up here gets no formula.
 */
#include "Indicator.h"

#include <memory>

#include "FileManager.h"
#include "Formula.h"
#include "IndicatorImpl.h"
#include "OHLCData.h"
#include "QNUtility.h"
#include "SySignal.h"

namespace QN2 {

namespace {

const char kFieldSeparator[] = "\x1e";
// Start value of the minimum search, and its result when no drawn line has a value in the range.
constexpr double kNoMinimum = 3.4e38;

bool IsSignal(const Indicator* indicator) { return dynamic_cast<const SySignal*>(indicator) != nullptr; }

}  // namespace

Indicator::Indicator() : impl_(new IndicatorImpl) {}

Indicator::Indicator(const Indicator& other) : impl_(nullptr) {
  // The destructor does not run for an object whose constructor throws, so an implementation
  // already made by CopyFrom has to be freed here.
  try {
    CopyFrom(other);
  } catch (...) {
    delete impl_;
    throw;
  }
}

Indicator& Indicator::operator=(const Indicator& other) {
  // Assigning an indicator to itself would otherwise free the very state that is about to be
  // copied.
  if (&other == this) return *this;
  delete impl_;
  impl_ = nullptr;
  CopyFrom(other);
  return *this;
}

Indicator::~Indicator() { delete impl_; }

void Indicator::CopyFrom(const Indicator& other) {
  // The implementation comes first because MakeFormula stores the new formula in it.
  impl_ = new IndicatorImpl(*other.impl_);
  MakeFormula(other.impl_->row[FD_ID], other.impl_->row[FD_CLS]);
}

// A copy gets a formula of its own for the source's formula row. An
// indicator that was never set up names no formula, so its copy has none.
void Indicator::MakeFormula(const std::string& id, const std::string& cls) {
  if (id.empty() && cls.empty()) return;
  impl_->formula = CreateFormula(this, id, cls);
  if (impl_->formula) impl_->formula->OnSetupAsFunc(this);
}

// Like assignment, but the copy takes a unique id of its own, leaves preview mode and fills its
// lines through LineData::CopyLight instead of keeping full copies.
void Indicator::CopyLight(const Indicator& other) {
  if (&other == this) return;
  auto* fresh = new IndicatorImpl(*other.impl_);
  fresh->uniqueId = IndicatorImpl::NextUniqueId();
  fresh->previewMode = false;
  fresh->resultLines.assign(other.impl_->resultLines.size(), LineData());
  for (size_t i = 0; i < fresh->resultLines.size(); ++i) fresh->resultLines[i].CopyLight(other.impl_->resultLines[i]);
  fresh->baseLines.assign(other.impl_->baseLines.size(), LineData());
  for (size_t i = 0; i < fresh->baseLines.size(); ++i) fresh->baseLines[i].CopyLight(other.impl_->baseLines[i]);
  delete impl_;
  impl_ = fresh;
  if (!IsSignal(this)) MakeFormula(other.impl_->row[FD_ID], other.impl_->row[FD_CLS]);
}

void Indicator::Destroy() {
  auto* fresh = new IndicatorImpl;
  // The series and sequence numbers survive every new set-up, so the manager still finds the
  // indicator under the same number. Everything else returns to its defaults.
  fresh->ohlcId = impl_->ohlcId;
  fresh->seqId = impl_->seqId;
  delete impl_;
  impl_ = fresh;
}

void Indicator::Setup(const std::string& id, const std::string& cls, bool fromFactory) {
  // From here on the old row is gone, so id and cls must not refer to this indicator's own title
  // or class column.
  Destroy();
  try {
    const FormulaRow& stored = FileManager::GetInstance()->GetFile(id, cls, fromFactory, true);
    // A missing row leaves the fifteen empty columns of a fresh indicator,
    // so that every column stays readable.
    if (stored.size() != kFormulaRowSize)
      throw QN2Error("Indicator::Create [%s.%s] db query failed (field size:%d %d)", MessageHead(id).c_str(),
                     MessageHead(cls).c_str(),
                     kFormulaRowSize, static_cast<int>(stored.size()));
    impl_->row = stored;
    // Parsing precedes the formula's set-up call, which receives this indicator and so finds its
    // lines and parameters in place.
    impl_->ParseRow();
    // A signal's formula lives in its strategy.
    if (!IsSignal(this)) impl_->formula = CreateFormula(this, id, cls);
    if (impl_->formula) impl_->formula->OnSetupAsFunc(this);
    impl_->failed = false;
  } catch (...) {
    // The failure is recorded for IsFailed and still passed on to the caller.
    impl_->failed = true;
    throw;
  }
}

void Indicator::SetupAsFunc(const std::string& id, const std::string& cls, const TextMap& params) {
  // The map may be this indicator's own, which Destroy frees.
  TextMap taken = params;
  // No stored row is read here, so the title and class columns stay empty; the formula works from
  // the given parameters alone, which are in place before its set-up call.
  Destroy();
  impl_->formula = CreateFormula(this, id, cls);
  impl_->params = std::move(taken);
  if (impl_->formula) impl_->formula->OnSetupAsFunc(this);
}

void Indicator::GetFormula(const std::string& id, const std::string& cls) {
  // Leaves a bare formula: no row, no parameters and no OnSetupAsFunc call.
  Destroy();
  impl_->formula = CreateFormula(this, id, cls);
}

Formula* Indicator::GetFormula() { return impl_->formula; }

void Indicator::ExecScript(OHLCData& data) {
  // With no bars or no formula nothing runs, and the failure flag keeps the state of the last
  // attempt.
  if (data.GetLength() == 0 || !impl_->formula) return;
  try {
    impl_->formula->ExecIndicator(*this, data);
    impl_->failed = false;
  } catch (...) {
    impl_->failed = true;
    throw;
  }
}

void Indicator::ClearResult() {
  // The lines and their properties stay and only the values go, whereas InitResultData keeps the
  // length and overwrites each value with NO_VALUE. Neither touches the base lines.
  for (LineData& line : impl_->resultLines) line.resize(0);
  if (impl_->formula) impl_->formula->ClearResult(this);
}

void Indicator::InitResultData() {
  for (LineData& line : impl_->resultLines) {
    std::vector<double>& values = line.ResultVector();
    values.assign(values.size(), NO_VALUE);
  }
}

bool Indicator::IsFailed() const { return impl_->failed; }

const std::string& Indicator::GetTitle() const { return impl_->row[FD_ID]; }

const std::string& Indicator::GetIndicatorCls() const { return impl_->row[FD_CLS]; }

EN_INDITYPE Indicator::GetIndicatorType() const {
  const std::string& cls = impl_->row[FD_CLS];
  if (cls == "uid") return IT_UID;
  if (cls == "sho") return IT_SHO;
  // Any other class, an empty one included, counts as IT_BID.
  return IT_BID;
}

const std::string& Indicator::GetField(int column) {
  if (column < 0 || column >= static_cast<int>(impl_->row.size()))
    throw QN2Error("INV fieldId in Indicator::GetField");
  // The property column is rebuilt on every read, while the parameter and etc columns are rebuilt
  // only once marked dirty.
  if (column == FD_PROPERTY) impl_->RebuildProperties();
  if (column == FD_PARAMETER && impl_->paramsDirty) impl_->RebuildParameters();
  if (column == FD_ETC && impl_->miscDirty) impl_->RebuildEtc();
  return impl_->row[column];
}

void Indicator::Save() {
  impl_->RebuildParameters();
  impl_->RebuildProperties();
  impl_->RebuildEtc();
  FileManager::GetInstance()->SaveFile(impl_->row);
}

void Indicator::SaveField(PropFieldType column) {
  const std::string value = GetField(column);
  FileManager::GetInstance()->UpdateField(impl_->row[FD_ID], impl_->row[FD_CLS], column, value);
}

int Indicator::GetAttrSet() const { return ParseInt(impl_->row[FD_ATTRSET]); }

void Indicator::SetAttrSet(int bits) { impl_->row[FD_ATTRSET] = FormatString("%u", static_cast<unsigned>(bits)); }

std::string Indicator::SerializeProperties() {
  impl_->RebuildParameters();
  impl_->RebuildProperties();
  impl_->RebuildEtc();
  const FormulaRow& row = impl_->row;
  // RestoreProperties reads these six columns by position, so their order and number must change
  // in both places.
  return JoinStrings({row[FD_ID], row[FD_CLS], row[FD_TITLE], row[FD_PROPERTY], row[FD_PARAMETER], row[FD_ETC]},
                     kFieldSeparator);
}

void Indicator::RestoreProperties(const std::string& text) {
  const std::vector<std::string> pieces = SplitString(text, kFieldSeparator);
  if (pieces.size() != 6)
    throw QN2Error("Invalid saved property string(size=%d)", static_cast<int>(pieces.size()));
  // The stored row is loaded first because the text carries only six columns; the others come from
  // the store. If the row is missing there, the restore fails with Setup's error.
  Setup(pieces[0], pieces[1], false);
  // The parse rebuilds the lines from the restored columns. A saved text
  // without lines keeps the lines of the set-up: the price chart's four
  // price lines are made by its formula and are in no column, and the
  // price chart of a restored workspace would otherwise draw no bars.
  const std::vector<LineData> madeBySetup = impl_->resultLines;
  impl_->row[FD_TITLE] = pieces[2];
  impl_->row[FD_PROPERTY] = pieces[3];
  impl_->row[FD_PARAMETER] = pieces[4];
  impl_->row[FD_ETC] = pieces[5];
  impl_->ParseRow();
  if (impl_->resultLines.empty()) impl_->resultLines = madeBySetup;
}

std::vector<LineData>& Indicator::ResultLines() { return impl_->resultLines; }
std::vector<LineData>& Indicator::BaseLines() { return impl_->baseLines; }
// The index must lie within 0 to Dimension() - 1. The reference ends when SetPlotSize or a new
// set-up rebuilds the list.
LineData& Indicator::Line(int index) { return impl_->resultLines[index]; }
LineProperty& Indicator::LineProp(int index) { return impl_->resultLines[index].Property(); }
LineData& Indicator::BaseLine(int index) { return impl_->baseLines[index]; }
LineProperty& Indicator::BaseLineProp(int index) { return impl_->baseLines[index].Property(); }

LineData& Indicator::FindLine(const std::string& lineId) {
  for (LineData& line : impl_->resultLines)
    if (line.Property().id == lineId) return line;
  throw QN2Error("cannot find line[%s]", MessageHead(lineId).c_str());
}

LineProperty& Indicator::GetLineProperty(const std::string& lineId) {
  // Result lines are searched before base lines, so a result line wins when both have the id;
  // FindLine looks at result lines only.
  for (std::vector<LineData>* lines : {&impl_->resultLines, &impl_->baseLines})
    for (LineData& line : *lines)
      if (line.Property().id == lineId) return line.Property();
  throw QN2Error("No line with id(%s)", MessageHead(lineId).c_str());
}

int Indicator::Dimension() const { return static_cast<int>(impl_->resultLines.size()); }

int Indicator::GetLength() const {
  // The first result line stands for the length of all of them.
  if (impl_->resultLines.empty()) return 0;
  return static_cast<int>(impl_->resultLines[0].ResultVector().size());
}

// A negative count reads as 0. Shrinking drops lines from the end, and growing adds default ones.
void Indicator::SetPlotSize(int n) { impl_->resultLines.resize(n < 0 ? 0 : n); }

namespace {

// The drawn result lines with the range each covers.
template <typename Take>
void ForDrawnLines(std::vector<LineData>& lines, int firstBar, int lastBar, bool maximum, Take take) {
  for (LineData& line : lines) {
    const LineProperty& prop = line.Property();
    if (prop.style == 0 || prop.style == 11 || prop.bandRole == 3) continue;
    // Bars before the line's own start are left out: for a view of 100 to 200 and a beginBar of
    // 120, the range is 120 to 200.
    const int from = prop.beginBar >= firstBar ? prop.beginBar : firstBar;
    take(maximum ? line.GetMaximum(from, lastBar) : line.GetMinimum(from, lastBar));
  }
}

}  // namespace

double Indicator::GetMaximum(int firstBar, int lastBar) {
  double result = NO_VALUE;
  ForDrawnLines(impl_->resultLines, firstBar, lastBar, true, [&](double v) {
    if (v >= result) result = v;
  });
  return result;
}

double Indicator::GetMinimum(int firstBar, int lastBar) {
  double result = kNoMinimum;
  ForDrawnLines(impl_->resultLines, firstBar, lastBar, false, [&](double v) {
    // A line without values must not win the minimum, so NO_VALUE is skipped: 12.5, NO_VALUE and 9
    // give 9. The maximum needs no such test, since its search starts from NO_VALUE.
    if (v != NO_VALUE && v <= result) result = v;
  });
  return result;
}

}  // namespace QN2
