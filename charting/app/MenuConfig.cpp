// The menu configuration: parsing the text and answering from its tables.
#include <cstdlib>

#include "QNMenuConfig.h"
#include "QNOutBarCtrl.h"
#include "QNResource.h"
#include "platform/mfc/menu.h"
#include "platform/sjis_bytes.h"

// Turns one menu text into two tables and answers from them. Parse fills records_, keyed by code
// text, from the top and sub sections, and groups_, in order of first appearance, from the group
// section. The two fill methods, the button and menu builders and the field getters then read
// these tables, so they give nothing until Initialize or Parse has run. A screen code links the
// tables, and a fixed list pairs some codes with command ids.
IMPLEMENT_DYNCREATE(CQNScreenButton, CXTPControlButton)

namespace {

// Longest line the sections carry; longer lines are cut there, as the
// fixed line buffers of the format allow no more.
constexpr size_t kRecordLineMax = 259;
constexpr size_t kGroupLineMax = 257;

// The position of `needle` in `text` at a character boundary of the
// Japanese code page (a trail byte never starts a match); npos when none.
size_t FindAtCharacter(const std::string& text, const std::string& needle, size_t from = 0) {
  // Shift-JIS trail bytes can have the value of '|', so a plain find could cut a field in the
  // middle of a character. A lead byte therefore moves the scan two bytes; one at the very end of
  // the text moves it one.
  for (size_t i = from; i < text.size();) {
    if (text.compare(i, needle.size(), needle) == 0) return i;
    i += platform::IsSjisLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
  }
  return std::string::npos;
}

bool Contains(const std::string& line, const char* marker) { return FindAtCharacter(line, marker) != std::string::npos; }

// The text's lines, each without any CR or LF byte and cut to `limit`.
std::vector<std::string> Lines(const CString& text, size_t limit) {
  std::vector<std::string> lines;
  std::string current;
  const std::string bytes = text.GetString();
  // The loop runs one step past the last byte so that a last line without a newline is still
  // stored. "a\n\nb" gives "a", "" and "b", while "a\n" gives only "a".
  for (size_t i = 0; i <= bytes.size(); ++i) {
    if (i == bytes.size() || bytes[i] == '\n') {
      if (i < bytes.size() || !current.empty()) {
        if (current.size() > limit) current.resize(limit);
        lines.push_back(current);
      }
      current.clear();
      continue;
    }
    if (bytes[i] != '\r') current += bytes[i];
  }
  return lines;
}

CString Trimmed(const std::string& field) {
  CString s(field.c_str());
  s.Trim();
  return s;
}

// Gives exactly kRecordFields trimmed fields whatever the line holds: missing ones are empty and
// surplus ones are dropped. Callers can index any record column without a size check.
CQNMenuConfig::Fields SplitRecord(const std::string& line) {
  CQNMenuConfig::Fields fields;
  size_t start = 0;
  while (fields.size() < CQNMenuConfig::kRecordFields) {
    size_t bar = FindAtCharacter(line, "|", start);
    fields.push_back(Trimmed(line.substr(start, bar == std::string::npos ? std::string::npos : bar - start)));
    if (bar == std::string::npos || bar + 1 >= line.size()) break;
    start = bar + 1;
  }
  fields.resize(CQNMenuConfig::kRecordFields);
  return fields;
}

// Unlike SplitRecord this keeps blanks around fields and any number of columns, with four as the
// minimum. "A|B" gives "A", "B" and two empty fields, so only columns from the fifth on need a
// size check.
CQNMenuConfig::Fields SplitGroup(const std::string& line) {
  CQNMenuConfig::Fields fields;
  size_t start = 0;
  for (;;) {
    size_t bar = FindAtCharacter(line, "|", start);
    fields.emplace_back(line.substr(start, bar == std::string::npos ? std::string::npos : bar - start).c_str());
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  if (fields.size() < 4) fields.resize(4);
  return fields;
}

// The number at the start of a code field ("120,130" reads 120).
int CodeOf(const CString& field) { return std::atoi(field.GetString()); }

struct CodeId {
  int code;
  UINT id;
};
// Each code and each id stands here once, so the lookup gives one answer in both directions. A
// code without an entry gets no button or menu item, though the lists can still show it.
constexpr CodeId kCommandIds[] = {
    {3100, 33001}, {3200, 33002}, {3300, 33003}, {2100, 33004}, {5020, 33005}, {3400, 33015},
    {9100, 33007}, {9900, 33006}, {9200, 33009}, {9910, 33013}, {9210, 33014}, {9211, 33016},
};

// Applies to the outlook bar and the new-window list only; ForEachMenuItem does not ask it.
bool HiddenFromLists(int code) { return code == 9210 || code == 9211; }

}  // namespace

// The tag holds the screen code that AddScreenButtons stored. The bar's tracking mode is ended
// before the screen is launched.
void CQNScreenButton::OnExecute() {
  if (CXTPCommandBar* bar = GetParent()) bar->SetTrackingMode(FALSE);
  CQNMenuConfig::Instance()->LaunchScreen(static_cast<int>(GetTag()), nullptr, SW_SHOWNORMAL);
}

// Created on the first call and not deleted, so the pointer stays valid until the process ends.
CQNMenuConfig* CQNMenuConfig::Instance() {
  static CQNMenuConfig* config = new CQNMenuConfig;
  return config;
}

BOOL CQNMenuConfig::Initialize() {
  CString text;
  if (!QNResourceManager()->GetMenuData(text)) return FALSE;
  return Parse(text);
}

// Both tables are emptied first, so a second parse replaces the old content. If only the group
// section is missing the answer is FALSE, but the records already read stay.
BOOL CQNMenuConfig::Parse(const CString& text) {
  groups_.clear();
  records_.clear();
  if (!ParseRecords(text)) return FALSE;
  return ParseGroups(text);
}

BOOL CQNMenuConfig::ParseRecords(const CString& text) {
  const std::vector<std::string> lines = Lines(text, kRecordLineMax);
  size_t i = 0;
  // Both lambdas share i and only move it forward, so the sub section is found only after the top
  // section.
  auto seek = [&](const char* marker) {
    while (i < lines.size() && !Contains(lines[i], marker)) ++i;
    if (i >= lines.size()) return false;
    ++i;
    return true;
  };
  auto records = [&](const char* end) {
    for (; i < lines.size(); ++i) {
      const std::string& line = lines[i];
      if (Contains(line, end)) {
        ++i;
        return;
      }
      if (line.empty() || line[0] == '#') continue;
      Fields fields = SplitRecord(line);
      // A later line with the same code replaces the earlier one, also across the two sections.
      // The move is only a cast until the assignment runs, so the key is still read from intact
      // fields.
      records_[fields[kCode].GetString()] = std::move(fields);
    }
  };
  if (!seek("TOPMENUSTART")) return FALSE;
  records("TOPMENUEND");
  // The sub section is optional; only a missing TOPMENUSTART makes the parse fail.
  if (seek("SUBMENUSTART")) records("SUBMENUEND");
  return TRUE;
}

BOOL CQNMenuConfig::ParseGroups(const CString& text) {
  const std::vector<std::string> lines = Lines(text, kGroupLineMax);
  size_t i = 0;
  while (i < lines.size() && !Contains(lines[i], "GROUPMENUSTART")) ++i;
  if (i >= lines.size()) return FALSE;
  for (++i; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (Contains(line, "GROUPMENUEND")) break;
    if (line.empty() || line[0] == '#') continue;
    Fields item = SplitGroup(line);
    // Looked up anew for each line, because push_back may move the groups and leave an older
    // pointer dangling. Lines of one group need not stand together.
    Group* group = nullptr;
    for (Group& g : groups_)
      if (g.name == item[kGroupName]) group = &g;
    if (!group) {
      groups_.push_back({item[kGroupName], {}});
      group = &groups_.back();
    }
    group->items.push_back(std::move(item));
  }
  return TRUE;
}

int CQNMenuConfig::FillOutlookBar(CQNOutBarCtrl* bar) {
  int folder = 0;
  for (const Group& group : groups_) {
    if (group.items.empty()) continue;
    bar->AddFolder(group.name.GetString(), static_cast<DWORD_PTR>(folder));
    int row = 0;
    for (const Fields& item : group.items) {
      // The code is added before the hidden check, so hidden items use up an entry but no row.
      // With 3100, 9210 and 3200 in an empty code table, the rows 0 and 1 carry the entries 0 and
      // 2.
      const int entry = static_cast<int>(bar->Codes().Add(item[kGroupCode]));
      if (HiddenFromLists(CodeOf(item[kGroupCode]))) continue;
      bar->InsertItem(folder, row++, item[kGroupLabel].GetString(), std::atoi(item[kGroupImage].GetString()),
                      static_cast<DWORD_PTR>(entry));
    }
    // A folder with only hidden items is taken out again and its number goes to the next group,
    // which keeps the numbers without gaps.
    if (row > 0)
      ++folder;
    else
      bar->RemoveFolder(folder);
  }
  return 1;
}

int CQNMenuConfig::FillNewWindowList(CQNNewWindowList* dialog) {
  // Groups go in backwards, each from row 0, so every group pushes the earlier ones down. For A
  // with a1, a2 and B with b1, b1 goes in first, then a1 and a2 above it: the list reads in file
  // order.
  for (auto group = groups_.rbegin(); group != groups_.rend(); ++group) {
    int row = 0;
    for (const Fields& item : group->items) {
      const int entry = static_cast<int>(dialog->m_codes.Add(item[kGroupCode]));
      if (HiddenFromLists(CodeOf(item[kGroupCode]))) continue;
      const int at = dialog->InsertRow(row, item[kGroupLabel], std::atoi(item[kGroupImage].GetString()));
      dialog->SetRowData(at, static_cast<DWORD_PTR>(entry));
      dialog->SetRowText(at, 1, item[kGroupLabel]);
      ++row;
    }
  }
  return 1;
}

template <typename Visit>
void CQNMenuConfig::ForEachMenuItem(int tools, Visit visit) const {
  for (const Group& group : groups_)
    for (const Fields& item : group.items) {
      const int code = CodeOf(item[kGroupCode]);
      UINT id = 0;
      if (!CodeToCommandId(code, id)) continue;
      // With tools 0 the tool codes are skipped, with any other value all codes that are not tool
      // codes.
      if ((tools == 0) == IsToolCode(code)) continue;
      visit(code, id, item[kGroupLabel]);
    }
}

int CQNMenuConfig::AddScreenButtons(CXTPControl* placeholder, int tools) {
  CXTPControls* controls = placeholder ? placeholder->GetControls() : nullptr;
  if (!controls) return 1;
  ForEachMenuItem(tools, [&](int code, UINT id, const CString& label) {
    CXTPControl* button = controls->Add(new CQNScreenButton, static_cast<int>(id));
    button->SetTag(static_cast<DWORD_PTR>(code));
    button->SetCaption(label.GetString());
    button->SetFlags(button->GetFlags() | xtpFlagManualUpdate);
  });
  return 1;
}

int CQNMenuConfig::AppendItemsToMenu(CMenu* menu, int tools) {
  if (!menu) return 1;
  // The entry carries only the command id; CommandIdToCode leads back to the screen code.
  ForEachMenuItem(tools, [&](int, UINT id, const CString& label) { menu->AppendMenu(MF_STRING, id, label); });
  return 1;
}

// On FALSE id keeps its old value, whereas CommandIdToCode sets code to -1.
BOOL CQNMenuConfig::CodeToCommandId(int code, UINT& id) {
  for (const CodeId& entry : kCommandIds)
    if (entry.code == code) {
      id = entry.id;
      return TRUE;
    }
  return FALSE;
}

BOOL CQNMenuConfig::CommandIdToCode(UINT id, int& code) {
  for (const CodeId& entry : kCommandIds)
    if (entry.id == id) {
      code = entry.code;
      return TRUE;
    }
  code = -1;
  return FALSE;
}

BOOL CQNMenuConfig::GetGroupItemField(int code, int field, CString& text) const {
  for (const Group& group : groups_)
    for (const Fields& item : group.items)
      if (CodeOf(item[kGroupCode]) == code) {
        if (field < 0 || field >= static_cast<int>(item.size())) return FALSE;
        text = item[static_cast<size_t>(field)];
        return TRUE;
      }
  return FALSE;
}

const CQNMenuConfig::Fields* CQNMenuConfig::FindRecord(int code) const {
  // The key is compared as text, so a record written with code "0120" is not found by 120.
  auto it = records_.find(std::to_string(code));
  return it == records_.end() ? nullptr : &it->second;
}

CString CQNMenuConfig::GetRecordField(int code, int field) const {
  const Fields* record = FindRecord(code);
  if (!record || field < 0 || field >= kRecordFields) return CString();
  return (*record)[static_cast<size_t>(field)];
}

// Ignores case and returns the first match in table order. An empty result can mean no match, a
// field out of range or an empty column.
CString CQNMenuConfig::FindRecordFieldByModule(CString module, int field) const {
  if (field < 0 || field >= kRecordFields) return CString();
  module.MakeUpper();
  for (const auto& [code, record] : records_) {
    CString name = record[kModule];
    name.MakeUpper();
    if (name == module) return record[static_cast<size_t>(field)];
  }
  return CString();
}
