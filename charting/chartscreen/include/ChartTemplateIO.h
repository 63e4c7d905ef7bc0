#pragma once
// Chart templates: a flat table of entries (id, parent id, key, value)
// forming a tree, kept either as a ".pit" archive file or as the "$$$"
// text form the chart screen stores in its workspace. One object holds one
// table; it collects the table from a chart (SaveTemplate, ToTemplateText)
// or applies it to a chart (LoadTemplate, FromTemplateText).
#include <map>
#include <string>
#include <vector>

#include "platform/mfc/cstring.h"
#include "platform/mfc/object.h"

class CArchive;
class CWnd;
class CQuorvChartCtrl;

// One entry of a template table; the four texts in file order.
struct TemplateEntry {
  CString id;
  CString parentId;
  CString key;
  CString value;
};

// What a template file holds, for the template dialogs: an indicator or
// strategy signal name and its class code.
struct TemplateItem {
  CString name;
  CString clsCode;
};

// Scopes of collecting and applying: 0 everything, 1 without trend lines,
// 2 only the chart-wide settings and price series, 3 indicators and
// strategy with trend lines, 4 indicators and strategy.
enum TemplateScope {
  kTemplateScopeAll = 0,
  kTemplateScopeNoLines = 1,
  kTemplateScopeChartOnly = 2,
  kTemplateScopeIndicatorsLines = 3,
  kTemplateScopeIndicators = 4,
};

class CChartTemplateIO : public CObject {
 public:
  // The version text of the current file format.
  static constexpr const char* kVersion = "VER_4_0";

  explicit CChartTemplateIO(CWnd* owner);
  ~CChartTemplateIO() override;

  // Appends an entry; its id is the entry count + 1, returned.
  CString AddEntry(const CString& parentId, const CString& key, const CString& value);
  CString AddIntEntry(const CString& parentId, const CString& key, int value);
  // Appends copies of the entries whose parent is `parentId`, in table order.
  void GetChildEntries(std::vector<TemplateEntry>& out, const CString& parentId) const;
  // Writes or reads the table; 1 on success, 0 after an archive error
  // (reported to the user). The end of the file while reading is success
  // here; the file readers below take such a file for damaged.
  int SerializeEntries(CArchive& ar);

  // The notes of a template file.
  BOOL ReadNotes(const CString& path);
  BOOL WriteNotes(const CString& path);
  // The indicators and strategy signals a template file holds.
  std::vector<TemplateItem> ReadTemplateItems(const CString& path);

  // Collecting a chart (m_pChartCtrl) into a file or the text form.
  BOOL SaveTemplate(const CString& path, int scope);
  CString ToTemplateText(int scope);
  int CollectChart(int scope, BOOL textForm);

  // Applying a file or the text form to the chart (m_pChartCtrl).
  BOOL LoadTemplate(const CString& path, int scope);
  BOOL FromTemplateText(const CString& text, int scope);
  BOOL ApplyToChart(int scope);
  void ApplyAreaEntry(double size, const CString& areaId, std::map<int, int> seriesMap, int scope);

  // One field of the text form and back: a field holding "$$$" (or
  // ending in "$") is written so that it reads back whole; a field
  // without such dollars is written as it is.
  static CString EscapeTextField(const CString& field);
  static CString UnescapeTextField(const CString& field);

  CWnd* m_pOwner;
  std::vector<TemplateEntry> m_entries;
  CString m_strVersion;
  CQuorvChartCtrl* m_pChartCtrl = nullptr;
  CString m_strNotes;
  // When not empty, only the indicators and strategy signals with these
  // titles are collected.
  std::map<std::string, std::string> m_titleFilter;

 private:
  // Reads the file into the table (cleared first); FALSE when it cannot be
  // opened, else `readOk` tells whether the archive read succeeded and the
  // file was whole. A damaged file is said in a message box and leaves the
  // table as it was.
  BOOL ReadFile(const CString& path, BOOL& readOk);
  // Writes the table to the file, creating its folder; FALSE when the file
  // cannot be opened or an archive error occurred.
  BOOL WriteFile(const CString& path);
  const TemplateEntry* FindTopEntry(const char* key) const;
  // Set by a loading SerializeEntries: the file held the entries it states
  // and nothing after them.
  bool whole_ = false;
};
