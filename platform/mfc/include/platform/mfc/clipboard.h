#pragma once
// The clipboard and common file dialogs.
//
// Clipboard: CF_TEXT (Shift-JIS text in global memory), CF_BITMAP (an
// HBITMAP of platform/gdi; the clipboard takes it over), CF_ENHMETAFILE (an
// HENHMETAFILE of platform/emf.h, taken over too; "image/x-emf" bytes) and
// formats registered by name go to Qt's clipboard (text, image, and
// "application/x-qn-<name>" bytes). Open, empty, set, close as the classic
// calls; a format is read back with GetClipboardData.
//
// CFileDialog::DoModal asks the modal hook (app.h) with the dialog; the
// hook sets the chosen path (SetPathName) and answers IDOK or IDCANCEL.
// Without a hook a Qt file dialog runs. A file dialog may carry an extra
// row of controls under its own (SetTemplate): a child dialog template
// made while DoModal runs (the hook finds its controls with GetDlgItem);
// the row's commands go to OnRowCommand.
#include <memory>
#include <utility>
#include <vector>

#include "platform/mfc/wnd.h"

using HGLOBAL = void*;
using HANDLE = void*;
constexpr UINT GMEM_MOVEABLE = 0x0002, GMEM_ZEROINIT = 0x0040, GHND = 0x0042;
// Global memory blocks for clipboard data.
HGLOBAL GlobalAlloc(UINT flags, size_t bytes);
void* GlobalLock(HGLOBAL block);
BOOL GlobalUnlock(HGLOBAL block);
HGLOBAL GlobalFree(HGLOBAL block);  // null on success
size_t GlobalSize(HGLOBAL block);

constexpr UINT CF_TEXT = 1, CF_BITMAP = 2, CF_DIB = 8, CF_UNICODETEXT = 13, CF_ENHMETAFILE = 14;
// A dropped or pasted data object: one global block per clipboard format.
class COleDataObject {
 public:
  // The block of the format (owned by the object); null when absent.
  HGLOBAL GetGlobalData(UINT format) const {
    for (const auto& [f, block] : blocks_)
      if (f == format) return block;
    return nullptr;
  }
  void SetGlobalData(UINT format, HGLOBAL block) { blocks_.emplace_back(format, block); }
  BOOL IsDataAvailable(UINT format) const { return GetGlobalData(format) != nullptr; }
  // TRUE when the object holds the data of the drag this process runs right
  // now (oledrop.h); only such blocks may be trusted to hold pointers.
  BOOL IsFromRunningDrag() const;

 private:
  friend class DragDataAccess;
  std::vector<std::pair<UINT, HGLOBAL>> blocks_;
  const void* dragSource_ = nullptr;  // the running drag's source it was made from
};

BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
BOOL EmptyClipboard();
// The clipboard owns the data afterwards; null on failure.
HANDLE SetClipboardData(UINT format, HANDLE data);
// Valid until the clipboard changes; null when the format is not there.
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
UINT RegisterClipboardFormatA(const char* name);
// The registered name of a format: at most max - 1 bytes and a zero; the
// length copied, 0 when the format has no registered name.
int GetClipboardFormatNameA(UINT format, char* name, int max);

constexpr DWORD OFN_READONLY = 0x1, OFN_OVERWRITEPROMPT = 0x2, OFN_HIDEREADONLY = 0x4, OFN_NOCHANGEDIR = 0x8,
                OFN_ALLOWMULTISELECT = 0x200, OFN_PATHMUSTEXIST = 0x800, OFN_FILEMUSTEXIST = 0x1000,
                OFN_EXPLORER = 0x80000, OFN_ENABLEHOOK = 0x20, OFN_ENABLETEMPLATE = 0x40;

class QFileDialog;
class CDialog;

class CFileDialog : public CObject {
  DECLARE_DYNAMIC(CFileDialog)
 public:
  // filter: "Text (*.txt)|*.txt|All (*.*)|*.*||"
  explicit CFileDialog(BOOL open, const char* defaultExt = nullptr, const char* fileName = nullptr,
                       DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, const char* filter = nullptr,
                       CWnd* parent = nullptr);
  ~CFileDialog() override;
  virtual INT_PTR DoModal();
  // The extra row: dialog template `id` of `module` (null: the resource
  // module current when DoModal runs); sets OFN_ENABLETEMPLATE.
  void SetTemplate(UINT id, HINSTANCE module = nullptr);
  // The row while DoModal runs (null otherwise, or when its template is
  // missing) and its controls.
  CWnd* GetRow() const;
  CWnd* GetDlgItem(int id) const;
  // After the row's controls are made.
  virtual void OnInitRow() {}
  // A command (BN_CLICKED...) of a row control; TRUE when handled.
  virtual BOOL OnRowCommand(UINT id, UINT code) {
    (void)id;
    (void)code;
    return FALSE;
  }
  // The Qt dialog DoModal runs without a hook, the row under its own
  // controls (built while the row exists; tests show it themselves).
  std::unique_ptr<QFileDialog> MakeQtDialog();
  CString GetPathName() const;
  CString GetFileName() const;
  CString GetFileExt() const;
  CString GetFileTitle() const;
  CString GetFolderPath() const;
  POSITION GetStartPosition() const;
  CString GetNextPathName(POSITION& pos) const;
  // What the user chose (the hook sets it; several paths when multi-select).
  void SetPathName(const char* path) { m_paths = {CString(path)}; }
  void SetPathNames(std::vector<CString> paths) { m_paths = std::move(paths); }

  BOOL m_bOpenFileDialog;
  CString m_strDefExt;
  CString m_strFileName;  // the initial name
  CString m_strFilter;
  CString m_strInitialDir;
  CString m_strTitle;
  DWORD m_dwFlags;
  CWnd* m_pParentWnd;
  int m_nFilterIndex = 1;

 private:
  bool MakeRow();
  std::vector<CString> m_paths;
  UINT m_nTemplateId = 0;
  HINSTANCE m_hTemplateModule = nullptr;
  std::unique_ptr<CDialog> m_pRow;
};
