#pragma once
// The crash report program's two dialogs: the error report dialog that
// describes the crash and sends (or does not send) the report, and the
// report contents dialog that lists the files with a check box each and
// shows a file as text or as a hexadecimal dump.
#include <string>

#include "ReportControls.h"
#include "ReportFiles.h"
#include "platform/mfc/commctrl.h"
#include "platform/mfc/dialog.h"

namespace qncrashreport {

// Text when at most `limit` - 1 of the first `length` bytes (never more
// than 10,000 nor than `size`) lie outside low..high and 9..13.
bool IsAsciiFile(const char* text, int size, int length, int limit, int low, int high);
// Lines of 16 bytes: "0x%08x: ", four little-endian words "%08x ", the
// bytes as characters ('.' below 32, from 127 up), CR LF; the last line is
// completed with zero bytes, and a CR LF ends the dump.
std::string HexDump(const unsigned char* bytes, size_t count);

}  // namespace qncrashreport

// Drops the keys that would change the text: letters and digits, space,
// backspace, delete, the numeric keypad and codes above 183; Ctrl+C,
// arrows and page keys pass, so the text can be read, selected and copied.
class CViewerEdit : public CEdit {
  DECLARE_DYNAMIC(CViewerEdit)

 public:
  BOOL PreTranslateMessage(MSG* msg) override;
  static bool Dropped(UINT key, bool control);
};

class CDetails : public CDialog {
  DECLARE_DYNAMIC(CDetails)

 public:
  enum { IDD = 103 };
  CDetails(std::vector<std::unique_ptr<qncrashreport::ReportFile>>& files, CWnd* parent = nullptr);
  CListCtrl& List() { return list_; }
  CViewerEdit& Viewer() { return viewer_; }
  // What a double click on the row shows (-1: beside the rows).
  void Open(int row);
  // The header's box: all rows checked unless all are.
  void ToggleAll();
  BOOL HeaderChecked() const;
  // The registered message a toggled box sends the dialog (wParam the
  // row, lParam the column).
  static UINT CheckboxClickedMessage();
  // The header image of column 0: 1 unchecked box, 2 checked box.
  int HeaderImage() const { return headerImage_; }

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void OnDblClick(NMHDR* header, LRESULT* result);
  void OnColumnClick(NMHDR* header, LRESULT* result);
  void OnItemChanged(NMHDR* header, LRESULT* result);
  DECLARE_MESSAGE_MAP()

 private:
  void FillList();
  void UpdateHeader();
  int headerImage_ = 1;
  void KeepFlags();
  CXColorStatic banner_;
  CListCtrl list_;
  CViewerEdit viewer_;
  std::vector<std::unique_ptr<qncrashreport::ReportFile>>& files_;
  CFont viewerFont_;
};

class CDlg : public CDialog {
  DECLARE_DYNAMIC(CDlg)

 public:
  enum { IDD = 102 };
  CDlg(qncrashreport::CrashReport& report, CWnd* parent = nullptr);
  int FilesAdded() const { return added_; }
  CString Title() const { return title_; }
  CXColorStatic& Banner() { return banner_; }
  // The report's sending, as the send button does it.
  void SendReport();

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override {}
  // Escape does nothing: only the two buttons close the dialog.
  void OnCancel() override {}
  void OnSendButton() { SendReport(); }
  void OnDontSend() { EndDialog(IDCANCEL); }
  void OnIconClicked() {}
  LRESULT OnLinkClicked(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  void InitBanner();
  qncrashreport::CrashReport& report_;
  CEdit email_, description_;
  CXHyperLink link_;
  CXColorStatic banner_, icon_, ask_;
  CString title_;
  int added_ = 0;
};
