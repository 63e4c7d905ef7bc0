// Text records, catalogues, dictionary, indicator properties, groups,
// settings, control values and messages of the formula store.
#include <map>

#include "FileManager.h"
#include "FileManagerState.h"
#include "QN2Error.h"
#include "QNUtility.h"

namespace QN2 {

namespace {

using TextMap = std::map<std::string, std::string>;

constexpr char kLinePrefix[] = "LINE_";

std::vector<std::string> TrimmedLines(const std::string& record) {
  std::string text = TrimString(record);
  if (text.empty()) return {};
  return SplitString(text, "\n", 0);
}

TextMap ToMap(const std::vector<std::string>& entries) {
  TextMap map;
  ParseKeyValueLines(entries, map);
  return map;
}

// A line whose kind (second field) did not change keeps the stored display
// settings and takes only the new plot name (first field).
std::string MergeLineValue(const std::string& stored, const std::string& fresh) {
  std::vector<std::string> storedFields = SplitString(stored, ",", 0);
  std::vector<std::string> freshFields = SplitString(fresh, ",", 0);
  if (storedFields.size() < 2 || freshFields.size() < 2 || storedFields[1] != freshFields[1]) return fresh;
  storedFields[0] = freshFields[0];
  return JoinStrings(storedFields, ",");
}

}  // namespace

// ---- text records and catalogues (system database)

const FileManager::Texts& FileManager::GetTextKeys() {
  state_->RunQuery(state_->systemDb, Collect::kFirstColumn, "select key from text");
  return state_->results;
}

std::string FileManager::GetTextRecord(const std::string& key) {
  state_->RunQuery(state_->systemDb, Collect::kFirstColumn, "select value from text where key='%q'", key.c_str());
  return state_->FirstResult();
}

FileManager::Texts FileManager::GetDefaultLineProperties() { return TrimmedLines(GetTextRecord("DefaultLineProperty")); }

std::string FileManager::GetDefaultPlotPointProperty() { return GetTextRecord("DefaultPlotPointProperty"); }

std::string FileManager::GetDefaultPlotBarProperty() { return GetTextRecord("DefaultPlotBarProperty"); }

std::string FileManager::GetDefaultPlotTrendProperty() { return GetTextRecord("DefaultPlotTrendProperty"); }

FileManager::Texts FileManager::GetDefaultSignalProperties() {
  return TrimmedLines(GetTextRecord("DefaultSignalProperty"));
}

const FileManager::Texts& FileManager::BFuncNames() {
  state_->RunQuery(state_->systemDb, Collect::kFirstColumn, "select id from bfunction");
  return state_->results;
}

const FileManager::Texts& FileManager::BFuncPrototypes() {
  state_->RunQuery(state_->systemDb, Collect::kFirstColumn, "select prototype from bfunction");
  return state_->results;
}

const FileManager::Texts& FileManager::UFuncPrototypes() {
  state_->RunQuery(state_->userDb, Collect::kFirstColumn,
                   "select prototype from files where cls='lfn' and verified='1'");
  return state_->results;
}

const FileManager::Rows& FileManager::GetELReservedWords() {
  state_->RunQuery(state_->systemDb, Collect::kRows, "select lower(elword), qlword, class from el2ql_map ");
  return state_->rows;
}

const FileManager::Texts& FileManager::GetUserDataList() {
  state_->RunQuery(state_->systemDb, Collect::kFirstColumn, "select name from funcdict where category='UserData'");
  return state_->results;
}

// Table names come from callers: they go in as quoted identifiers (%w), so
// a name can only ever name a table.
const FileManager::Texts& FileManager::GetCategory(const std::string& table) {
  state_->RunQuery(state_->systemDb, Collect::kFirstColumn, "select distinct category from \"%w\" ", table.c_str());
  return state_->results;
}

const FileManager::Texts& FileManager::GetItems(const std::string& category, const std::string& table) {
  state_->RunQuery(state_->systemDb, Collect::kFirstColumn, "select distinct name from \"%w\" where category='%q'",
                   table.c_str(), category.c_str());
  return state_->results;
}

const FileManager::Texts& FileManager::GetItemInfo(const std::string& category, const std::string& name,
                                                   const std::string& table) {
  state_->RunQuery(state_->systemDb, Collect::kAllColumns, "select * from \"%w\" where category='%q' and name='%q'",
                   table.c_str(), category.c_str(), name.c_str());
  return state_->results;
}

const FileManager::Rows& FileManager::FindItem(const std::string& text, const std::string& table) {
  state_->RunQuery(state_->systemDb, Collect::kRows, "select * from \"%w\" where name like '%%%q%%' order by name asc",
                   table.c_str(), text.c_str());
  return state_->rows;
}

// ---- indicator properties

void FileManager::LoadIndiProperty(const std::string& id, const std::string& cls, Texts& lines, Texts& others) {
  Texts entries;
  const Texts& stored = GetField(id, cls, FD_PROPERTY);
  if (!stored.empty()) entries = SplitString(stored.front(), "\n", 0);
  lines = SelectByPrefix(entries, kLinePrefix, false);
  others = RemoveByPrefix(entries, kLinePrefix);
}

void FileManager::SaveIndiProperty(const std::string& id, const std::string& cls, const Texts& lines,
                                   const Texts& others) {
  Texts entries = lines;
  entries.insert(entries.end(), others.begin(), others.end());
  UpdateField(id, cls, FD_PROPERTY, JoinStrings(entries, "\n"));
}

void FileManager::UpdateIndiProperty(const std::string& id, const std::string& cls, const Texts& newLines,
                                     const Texts& newOthers) {
  Texts storedLines, storedOthers;
  LoadIndiProperty(id, cls, storedLines, storedOthers);
  const TextMap oldLineMap = ToMap(storedLines);
  TextMap otherMap = ToMap(storedOthers);

  Texts lines;
  for (const auto& [key, value] : ToMap(newLines)) {
    auto stored = oldLineMap.find(key);
    lines.push_back(key + "=" + (stored == oldLineMap.end() ? value : MergeLineValue(stored->second, value)));
  }

  for (const auto& [key, value] : ToMap(newOthers)) {
    auto stored = otherMap.find(key);
    if (stored == otherMap.end())
      otherMap[key] = value;
    else if (value.empty())
      otherMap.erase(stored);
    else
      stored->second = value;
  }
  SaveIndiProperty(id, cls, lines, FormatKeyValueLines(otherMap));
}

// ---- groups, settings and control values (user database)

const FileManager::Rows& FileManager::GetIndiGroupList() {
  state_->RunQuery(state_->userDb, Collect::kRows, "select key, date, desc from indigroup");
  return state_->rows;
}

const FileManager::Texts& FileManager::LoadIndiGroup(const std::string& key) {
  state_->RunQuery(state_->userDb, Collect::kAllColumns, "select * from indigroup where key='%q'", key.c_str());
  return state_->results;
}

void FileManager::SaveIndiGroup(const std::string& key, const std::string& desc, const std::string& value) {
  bool exists = !LoadIndiGroup(key).empty();
  std::string today = TodayText();
  if (exists) {
    state_->RunQuery(state_->userDb, Collect::kNothing,
                     "update indigroup set date='%q',desc='%q', value='%q' where key='%q'", today.c_str(),
                     desc.c_str(), value.c_str(), key.c_str());
    return;
  }
  state_->RunQuery(state_->userDb, Collect::kNothing, "insert into indigroup values('%q','%q','%q','%q')", key.c_str(),
                   today.c_str(), desc.c_str(), value.c_str());
}

void FileManager::DelIndiGroup(const std::string& key) {
  state_->RunQuery(state_->userDb, Collect::kNothing, "delete from indigroup where key='%q'", key.c_str());
}

std::string FileManager::GetINIField(const std::string& category, const std::string& name) {
  state_->RunQuery(state_->userDb, Collect::kFirstColumn,
                   "select value from inifile where category='%q' and name='%q'", category.c_str(), name.c_str());
  return state_->FirstResult();
}

// A setting that exists is updated, also when its stored value is empty, so
// that a pair never gets a second row that the lookup would not see.
void FileManager::SetINIField(const std::string& category, const std::string& name, const std::string& value) {
  state_->RunQuery(state_->userDb, Collect::kFirstColumn,
                   "select count(*) from inifile where category='%q' and name='%q'", category.c_str(), name.c_str());
  if (state_->FirstResult() != "0") {
    state_->RunQuery(state_->userDb, Collect::kNothing,
                     "update inifile set value='%q' where category='%q' and name='%q'", value.c_str(),
                     category.c_str(), name.c_str());
    return;
  }
  state_->RunQuery(state_->userDb, Collect::kNothing, "insert into inifile values('%q','%q','%q')", category.c_str(),
                   name.c_str(), value.c_str());
}

std::string FileManager::GetControlInfo(const std::string& key) {
  state_->RunQuery(state_->userDb, Collect::kFirstColumn, "select value from controlfile where key='%q'", key.c_str());
  return state_->FirstResult();
}

// ---- messages

std::string FileManager::GetMsg(const std::string& key, const std::string& table) {
  state_->RunQuery(state_->messageDb, Collect::kFirstColumn, "select value from \"%w\" where key='%q'", table.c_str(),
                   key.c_str());
  if (state_->results.empty()) throw QN2Error("Unknown msg key:%s", MessageHead(key).c_str());
  return state_->results.front();
}

}  // namespace QN2
