/*
 * Holds the list of available signals, read from the index file and overlaid with the initial
 * values the user has saved. A signal is identified by its subcategory and its name, and the name
 * is not in the index: MakeSignalName composes it from the indicators and the message texts.
 * SaveInitialValues changes both the save file and the loaded list, while RestoreInstallValues
 * brings the index values back and removes the saved lines. Both files are found through
 * KestrinFolder.
 */
#include "SignalCatalogue.h"


#include "KestrinText.h"
#include "QNLog.h"
#include "platform/loader.h"
#include "platform/profile.h"

namespace {

std::unique_ptr<SignalCatalogue> g_catalogue;
std::string g_folder;

// Load copies these into texts by position, so their order has to be that of the Text values used
// as indexes, such as kTrend.
constexpr const char* kTextKeys[SignalCatalogue::kTextCount] = {
    "MWZT_TREND",
    "MWZT_REVERSAL",
    "MWZT_COMPARE",
    "MWZT_CROSS",
    "MWZT_CATEGORY_CANDLEPATTERN",
    "MWZT_CATEGORY_MONEY_MANAGEMENT",
    "MWZT_CATEGORY_TIME_MANAGEMENT",
    "MWZT_CATEGORY_POSITION_MANAGEMENT",
};

std::string BeforeComma(const std::string& field) { return field.substr(0, field.find(',')); }

bool SameSignal(const KTexts& fields, const std::string& subcategory, const std::string& signalName) {
  return FieldAt(fields, 0) == subcategory && FieldAt(fields, 1) == signalName;
}

}  // namespace

// The default folder is worked out on first use and then kept. Setting an empty folder brings the
// default back, but a catalogue already loaded keeps its records until Destroy and the next
// Instance.
std::string KestrinFolder() {
  if (g_folder.empty()) g_folder = platform::ModuleFolder() + "\\..\\data\\active\\";
  return g_folder;
}

void SetKestrinFolder(std::string folder) {
  if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
  g_folder = std::move(folder);
}

int KestrinSaveCopies() {
  return static_cast<int>(GetPrivateProfileIntA("Tamsel", "SAVFILE", 0, (KestrinFolder() + "Tamsel.ini").c_str()));
}

SignalCatalogue* SignalCatalogue::Instance() {
  if (!g_catalogue) {
    g_catalogue.reset(new SignalCatalogue);
    g_catalogue->Load();
  }
  return g_catalogue.get();
}

void SignalCatalogue::Destroy() { g_catalogue.reset(); }

std::string SignalCatalogue::IndexPath() const { return KestrinFolder() + "KestrinIndex.dat"; }
std::string SignalCatalogue::SavePath() const { return KestrinFolder() + "KestrinSave.dat"; }

// An unknown code leaves the condition type and its parameters empty. The parameters follow the
// field order that the generator reads, so 1,0,0,1 for a reversal means one bar back, direction 0,
// no hold, count 1.
void SignalCatalogue::SetDefaultParams(const std::string& typeCode, IndexData& record) const {
  struct TypeCode {
    const char* code;
    Text text;
    const char* params;
  };
  static const TypeCode kCodes[] = {
      {"T0", kTrend, "1,0,1"},   {"T1", kTrend, "1,0,1"}, {"R0", kReversal, "1,0,0,1"},
      {"P0", kCompare, "0,1"},   {"C0", kCross, "0,0,1"}, {"CP", kCandlePattern, "0,1"},
  };
  record.conditionType.clear();
  record.conditionParams.clear();
  for (const TypeCode& c : kCodes) {
    if (typeCode != c.code) continue;
    record.conditionType = texts[c.text];
    record.conditionParams = c.params;
    break;
  }
  record.defaultConditionParams = record.conditionParams;
}

// Equal indicators are numbered, so a comparison of RSI with itself is described by RSI 1 and RSI
// 2. Without a condition type the name is just the first indicator.
std::string SignalCatalogue::MakeSignalName(const IndexData& record) const {
  const std::string& type = record.conditionType;
  const std::string& a = record.indicator1;
  const std::string& b = record.indicator2;
  if (type == texts[kTrend] || type == texts[kReversal])
    return qnlog::FillMessageText(FGetIdMsg("MWZT_DESCRIPTION1"), {a, type});
  if (type == texts[kCompare] || type == texts[kCross]) {
    const std::string format = FGetIdMsg("MWZT_DESCRIPTION2");
    if (a == b) return qnlog::FillMessageText(format, {a + " 1", b + " 2", type});
    return qnlog::FillMessageText(format, {a, b, type});
  }
  return a;
}

IndexData SignalCatalogue::MakeRecord(const std::string& line) const {
  const KTexts fields = SplitFields(line, '~');
  IndexData record;
  record.category = FieldAt(fields, 0);
  record.subcategory = FieldAt(fields, 2);
  record.indicator1Def = FieldAt(fields, 4);
  record.indicator1Values = FieldAt(fields, 5);
  record.indicator2Def = FieldAt(fields, 6);
  record.indicator2Values = FieldAt(fields, 7);
  record.indicator1 = BeforeComma(record.indicator1Def);
  record.indicator2 = BeforeComma(record.indicator2Def);
  // This must come after the indicator names are set and before the signal name is made, since
  // MakeSignalName goes by the condition type set here.
  SetDefaultParams(FieldAt(fields, 1), record);
  record.signalName = MakeSignalName(record);
  return record;
}

void SignalCatalogue::Load() {
  records.clear();
  categories.clear();
  CTextLineFile index(IndexPath());
  for (int i = 0; i < kTextCount; ++i) texts[i] = FGetIdMsg(kTextKeys[i]);
  std::string previous;
  for (const std::string& line : index.Lines()) {
    records.push_back(MakeRecord(line));
    // A category is listed whenever it differs from the line before, so the lines of one category
    // must stand together in the index, or it would be listed twice.
    if (records.back().category != previous) categories.push_back(records.back().category);
    previous = records.back().category;
  }
  // Saved values go on top once the records exist. A saved line that matches no signal is ignored,
  // and of two lines for one signal the later one holds.
  CTextLineFile saved(SavePath());
  for (const std::string& line : saved.Lines()) {
    const KTexts fields = SplitFields(line, '~');
    for (IndexData& record : records) {
      if (record.subcategory != FieldAt(fields, 0) || record.signalName != FieldAt(fields, 1)) continue;
      record.indicator1Values = FieldAt(fields, 2);
      record.indicator2Values = FieldAt(fields, 3);
      break;
    }
  }
}

void SignalCatalogue::GetSignals(const std::string& category, std::vector<IndexData>& out) const {
  for (const IndexData& record : records)
    if (record.category == category) out.push_back(record);
}

int SignalCatalogue::Find(const std::string& subcategory, const std::string& signalName, IndexData& out) const {
  for (const IndexData& record : records) {
    if (record.subcategory != subcategory || record.signalName != signalName) continue;
    out = record;
    return 1;
  }
  return 0;
}

void SignalCatalogue::SaveInitialValues(const std::string& subcategory, const std::string& signalName,
                                        const std::string& values1, const std::string& values2) {
  CTextLineFile saved(SavePath());
  int found = -1;
  for (int i = 0; i < saved.GetCount() && found < 0; ++i)
    if (SameSignal(SplitFields(saved.GetLine(i), '~'), subcategory, signalName)) found = i;
  const std::string line = JoinTexts({subcategory, signalName, values1, values2}, "~");
  if (found >= 0) {
    saved.SetLine(found, line);
  } else {
    saved.AddLine(line);
  }
  // The values hold for this run even when the file cannot be written.
  if (saved.Write() == 0)
    FStrLog(1, "Strategy", "Fail! initial values of %s not written to %s", signalName.c_str(), SavePath().c_str());
  for (IndexData& record : records) {
    if (record.subcategory != subcategory || record.signalName != signalName) continue;
    record.indicator1Values = values1;
    record.indicator2Values = values2;
    break;
  }
}

void SignalCatalogue::RestoreInstallValues(const std::string& subcategory, const std::string& signalName) {
  CTextLineFile index(IndexPath());
  for (size_t i = 0; i < index.Lines().size(); ++i) {
    const IndexData installed = MakeRecord(index.Lines()[i]);
    if (installed.subcategory != subcategory || installed.signalName != signalName) continue;
    // Load makes one record per index line, so the line's position is also the record's. The check
    // skips the update if the index file has changed since then.
    if (i < records.size() && records[i].subcategory == subcategory && records[i].signalName == signalName) {
      records[i].indicator1Values = installed.indicator1Values;
      records[i].indicator2Values = installed.indicator2Values;
    }
    break;
  }
  CTextLineFile saved(SavePath());
  bool removed = false;
  // Going backwards, a removal does not shift the lines still to be visited, and duplicate lines
  // for the signal go as well.
  for (int i = saved.GetCount() - 1; i >= 0; --i) {
    if (!SameSignal(SplitFields(saved.GetLine(i), '~'), subcategory, signalName)) continue;
    saved.RemoveLine(i);
    removed = true;
  }
  if (removed && saved.Write() == 0)
    FStrLog(1, "Strategy", "Fail! initial values of %s not removed from %s", signalName.c_str(), SavePath().c_str());
}
