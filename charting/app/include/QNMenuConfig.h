#pragma once
// The menu configuration: every screen the shell opens from its menus,
// named by a decimal screen code in one text of the resource library.
//
// The text has three sections, each between a start and an end marker
// line: the group section (the shortcut groups of the outlook bar, the
// new-window list and the screen drop-downs), and the top and sub sections,
// whose lines are the menu records of twelve fields that say how each code
// opens. The text is parsed once, while the main frame is being created;
// from then on the object only answers questions and launches screens.
#include <map>
#include <string>
#include <vector>

#include "platform/mfc/coll.h"
#include "platform/mfc/cstring.h"
#include "platform/toolkit/commandbars.h"

class CMenu;
class CQNBaseDlg;
class CQNOutBarCtrl;
class CQNNewWindowList;

// A command-bar button whose tag holds a screen code; executing it launches
// that screen.
class CQNScreenButton : public CXTPControlButton {
  DECLARE_DYNCREATE(CQNScreenButton)

 public:
  void OnExecute() override;
};

// What the new-window dialog needs filled: rows of the list (label,
// image, data = index into the code array) and the code array.
class CQNNewWindowList {
 public:
  virtual ~CQNNewWindowList() = default;
  virtual int InsertRow(int row, const CString& label, int image) = 0;
  virtual void SetRowData(int row, DWORD_PTR data) = 0;
  virtual void SetRowText(int row, int column, const CString& text) = 0;
  CStringArray m_codes;
};

class CQNMenuConfig {
 public:
  // Fields of a record line and of a group line, 0-based.
  static constexpr int kRecordFields = 12;
  enum RecordField { kCode = 0, kParent, kLabel, kShortLabel, kType, kPathKey, kModule, kInitData, kMulti };
  enum GroupField { kGroupName = 0, kGroupLabel, kGroupImage, kGroupCode };

  using Fields = std::vector<CString>;
  struct Group {
    CString name;
    std::vector<Fields> items;
  };

  static CQNMenuConfig* Instance();

  // Reads the text from the resource library and parses it.
  BOOL Initialize();
  // Parses a text as Initialize does (tests; the resource's bytes).
  BOOL Parse(const CString& text);

  int FillOutlookBar(CQNOutBarCtrl* bar);
  int FillNewWindowList(CQNNewWindowList* dialog);
  int AddScreenButtons(CXTPControl* placeholder, int tools);
  int AppendItemsToMenu(CMenu* menu, int tools);

  static BOOL CodeToCommandId(int code, UINT& id);
  static BOOL CommandIdToCode(UINT id, int& code);
  static bool IsToolCode(int code) { return code == 9100 || code == 9200 || code == 9210 || code == 9211; }

  BOOL GetGroupItemField(int code, int field, CString& text) const;
  CString GetRecordField(int code, int field) const;
  CString FindRecordFieldByModule(CString module, int field) const;

  // Opens the screen of the code as its record's type letter says; the
  // screen for D, V and S, null otherwise and on every failure.
  CQNBaseDlg* LaunchScreen(int code, CMapStringToString* initMap, int showCommand);

  const std::vector<Group>& Groups() const { return groups_; }
  size_t RecordCount() const { return records_.size(); }

 protected:
  // One object per process (Instance); tests parse into their own.
  CQNMenuConfig() = default;

 private:
  BOOL ParseRecords(const CString& text);
  BOOL ParseGroups(const CString& text);
  const Fields* FindRecord(int code) const;
  // Visits the group items offered in menus and drop-downs for the flag:
  // those whose code has a command id and is (flag 1) or is not a tool code.
  template <typename Visit>
  void ForEachMenuItem(int tools, Visit visit) const;

  std::vector<Group> groups_;
  std::map<std::string, Fields> records_;  // byte order of the code texts
};
