#pragma once
// The save-list dialog's folder list: a window listing a folder's files in
// a two-column list (row number, name) in which the user picks a file and
// renames it in place. A pick or a rename is told to the parent window
// with the configured message; the list tells its window of a rename with
// message 3024.
#include <string>
#include <vector>

#include "platform/mfc/commctrl.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/dc.h"
#include "platform/mfc/wnd.h"

struct IUXControl;

// One file of the listed folder.
struct _ST_STORAGE {
  std::string name;       // up to the last "."
  std::string path;       // folder + file name
  std::string extension;  // from the last "." on, with the dot
  std::string folder;     // the listed folder (notifications only)
  std::string newName;    // the typed name (rename notifications only)
  int reserved = 0;
  int row = -1;
};

// The small configuration interface of a folder list window.
class CExCtrl {
 public:
  virtual ~CExCtrl();
  virtual void SetInfo(const char* separator, int notifyMessage, int notifyWParam, const char* source,
                       const char* text1, int editable, int autoDelete, const char* title0, const char* title1);
  virtual int Query() { return 0; }
  virtual std::string Command(const char* text);
  virtual int GetSelectedPath(std::string* out);
  virtual void ApplyFont(const LOGFONT* font);
  virtual void SetFont(const LOGFONT* font);

  int ownsFont = 0;
  CFont* font = nullptr;
  int autoDelete = 1;
  std::string separator;
  std::string source;
  int notifyMessage = 0;
  int notifyWParam = 100;
  int editable = 0;
  std::string text1;
  std::string title0, title1;
};

class CUserEdit : public CEdit {};

class CEditListCtrl : public CListCtrl {
 public:
  static constexpr UINT kRenameMessage = 3024;
  static constexpr WPARAM kRenameWParam = 1000;

  CEditListCtrl(int editable, HWND owner) : editable_(editable), owner_(owner) {}
  ~CEditListCtrl() override;

  void SetColumnTitles(const std::string& title0, const std::string& title1);
  void SetValue(const std::vector<_ST_STORAGE>& entries);
  int GetValue(std::vector<_ST_STORAGE>* out) const;
  // Ends an edit in progress (keeping its text), then every row's name
  // into its entry.
  void Commit();
  // The first selected row and its entry; -1 without one.
  int GetSelectedItem(_ST_STORAGE* out) const;
  // A key of the user's: 1 when the list used it.
  int OnKey(const MSG* message);
  int EditedRow() const { return editRow_; }
  CUserEdit* Editor() { return editor_; }

 protected:
  int OnCreate(LPCREATESTRUCT create);
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  DECLARE_MESSAGE_MAP()

 private:
  void StartEdit(int row);
  void EndEdit(bool keep);
  void MoveEdit(int step);

  std::vector<_ST_STORAGE> entries_;
  CUserEdit* editor_ = nullptr;
  int editRow_ = -1;
  int editable_ = 0;
  HWND owner_ = nullptr;
  std::string title0_, title1_;
};

class CDirListWnd : public CWnd, public CExCtrl {
 public:
  CDirListWnd();
  ~CDirListWnd() override;
  void SetInfo(const char* separator, int notifyMessage, int notifyWParam, const char* source, const char* text1,
               int editable, int autoDelete, const char* title0, const char* title1) override;
  std::string Command(const char* text) override;
  int GetSelectedPath(std::string* out) override;
  void ApplyFont(const LOGFONT* font) override;
  int PreTranslateKey(const MSG* message);
  // The folder read again and shown.
  void Refresh();
  CEditListCtrl* List() { return list_; }
  const std::vector<_ST_STORAGE>& Entries() const { return entries_; }

 protected:
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void PostNcDestroy() override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  int OnCreate(LPCREATESTRUCT create);
  BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  void OnSize(UINT type, int cx, int cy);
  LRESULT OnRenameOrRefresh(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  void ReadFolder();
  void Notify(_ST_STORAGE entry);

  CEditListCtrl* list_ = nullptr;
  std::vector<_ST_STORAGE> entries_;
};

namespace scrchart {

// The entries of a folder listing: every file but "dummy", split at its
// last ".".
std::vector<_ST_STORAGE> ListStorages(const std::string& folder);
// The folder list a control holds, or null: a control's UsrData is taken
// for one only while that window lives.
CDirListWnd* DirListOf(IUXControl* control);

}  // namespace scrchart
