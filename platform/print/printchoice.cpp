/*
 * Asks for a system printer or a PDF file and for the page orientation, in a dialog whose template
 * is built in memory. AskPrintChoice runs the dialog; initialising it lists the system's printers
 * followed by one PDF entry, and OK turns the selection into a new QtPrinter. A list position
 * below the number of printers is also the index into printers_, so the two must stay in the same
 * order. The last PDF path is kept for the life of the process and offered by the next dialog.
 */
#include "printchoice.h"

#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>

#include <vector>

#include "platform/mfc/app.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/dialog.h"
#include "platform/sjis.h"

namespace platform::print {

namespace {

// The ids the system's print dialog gives these controls.
constexpr int kPrinterList = 1139, kFileName = 1152, kPortrait = 1056, kLandscape = 1057;

CString Sjis(const char* utf8) { return CString(platform::Utf8ToSjis(utf8)); }

// The last PDF file printed into, offered again by the next dialog.
std::string& LastPdfFile() {
  static std::string path;
  return path;
}

class PrintChoiceDialog : public CDialog {
 public:
  PrintChoiceDialog(CWnd* owner, const Printer* current, bool landscape)
      : CDialog(0u, owner), current_(current), landscape_(landscape) {
    auto t = std::make_unique<platform::mfc::DialogTemplate>();
    t->style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
    t->cx = 250;
    t->cy = 110;
    t->caption = Sjis("印刷");
    auto item = [&](const char* cls, const char* text, int id, DWORD style, int x, int y, int cx, int cy) {
      platform::mfc::DialogItemTemplate i;
      i.className = cls;
      i.text = Sjis(text);
      i.id = id;
      i.style = WS_CHILD | WS_VISIBLE | style;
      i.x = x;
      i.y = y;
      i.cx = cx;
      i.cy = cy;
      t->items.push_back(i);
    };
    item("Static", "プリンタ名(&N):", -1, 0, 7, 9, 52, 10);
    // The list has no CBS_SORT: sorting would break the match between list positions and
    // printers_.
    item("ComboBox", "", kPrinterList, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 60, 7, 183, 100);
    item("Static", "ファイル名(&F):", -1, 0, 7, 27, 52, 10);
    item("Edit", "", kFileName, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 60, 25, 183, 13);
    item("Button", "印刷の向き", -1, BS_GROUPBOX, 7, 43, 110, 40);
    // WS_GROUP on the first radio button and not on the second puts both in one group, so choosing
    // one clears the other.
    item("Button", "縦(&O)", kPortrait, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 15, 55, 90, 10);
    item("Button", "横(&L)", kLandscape, BS_AUTORADIOBUTTON, 15, 68, 90, 10);
    item("Button", "印刷", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 137, 89, 50, 14);
    item("Button", "キャンセル", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 193, 89, 50, 14);
    m_indirect = std::move(t);
  }

  PrintChoice chosen;

 protected:
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    auto* list = static_cast<CComboBox*>(GetDlgItem(kPrinterList));
    for (const QString& name : QPrinterInfo::availablePrinterNames()) {
      printers_.push_back(platform::ToSjis(name));
      list->AddString(printers_.back().c_str());
    }
    // Added last, so its position equals the number of printers: with two printers they are 0 and
    // 1 and the PDF entry is 2.
    pdfEntry_ = list->AddString(Sjis("PDF ファイル"));
    std::string file = LastPdfFile();
    // The PDF entry stays selected when the current printer is not one of Qt's or is no longer in
    // the list.
    int pick = pdfEntry_;
    if (const auto* qt = dynamic_cast<const QtPrinter*>(current_)) {
      QtPrinter& device = const_cast<QtPrinter&>(*qt);
      if (device.Device().outputFormat() == QPrinter::PdfFormat) {
        // The current printer's own file takes precedence over the last one printed into; if it
        // has none, the last one stays.
        if (!device.Device().outputFileName().isEmpty()) file = platform::ToSjis(device.Device().outputFileName());
      } else {
        for (size_t i = 0; i < printers_.size(); ++i)
          if (printers_[i] == platform::ToSjis(device.Device().printerName())) pick = static_cast<int>(i);
      }
    }
    list->SetCurSel(pick);
    SetDlgItemText(kFileName, file.c_str());
    CheckRadioButton(kPortrait, kLandscape, landscape_ ? kLandscape : kPortrait);
    // Has to follow SetCurSel, whose selection it reads, and precede the focus change below, since
    // a disabled field cannot take the focus.
    FollowChoice();
    // A PDF file is named first: the name is where the keys go.
    if (pick == pdfEntry_) {
      GotoDlgCtrl(GetDlgItem(kFileName));
      // FALSE tells the dialog manager that the focus is already set; TRUE would let it move to
      // the first control.
      return FALSE;
    }
    return TRUE;
  }

  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    if (LOWORD(wParam) == kPrinterList && HIWORD(wParam) == CBN_SELCHANGE) FollowChoice();
    return CDialog::OnCommand(wParam, lParam);
  }

  // Each rejected file name returns without EndDialog, so the dialog stays open with the focus on
  // the name to correct. A printer from the list needs no name and closes at once.
  void OnOK() override {
    const int pick = static_cast<CComboBox*>(GetDlgItem(kPrinterList))->GetCurSel();
    chosen.landscape = GetCheckedRadioButton(kPortrait, kLandscape) == kLandscape;
    if (pick >= 0 && pick < static_cast<int>(printers_.size())) {
      chosen.printer = QtPrinter::System(printers_[static_cast<size_t>(pick)]);
      EndDialog(IDOK);
      return;
    }
    CString typed;
    GetDlgItemText(kFileName, typed);
    typed.Trim();
    if (typed.IsEmpty()) {
      AfxMessageBox(Sjis("出力するファイルの名前を入力してください。"), MB_OK | MB_ICONWARNING);
      GotoDlgCtrl(GetDlgItem(kFileName));
      return;
    }
    QString path = platform::FromSjis(typed.GetString());
    // "report" becomes "report.pdf", while "report.txt" keeps its own ending.
    if (QFileInfo(path).suffix().isEmpty()) path += ".pdf";
    // A bare name goes into the user's documents folder rather than the working directory, which
    // the user does not see.
    if (QFileInfo(path).isRelative())
      path = QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath(path);
    const QFileInfo target(path);
    // Asked before the test for existence, as a folder exists too and would otherwise bring up the
    // question about overwriting.
    if (target.isDir()) {
      AfxMessageBox(Sjis("フォルダーの名前です。別のファイル名を入力してください。"), MB_OK | MB_ICONWARNING);
      GotoDlgCtrl(GetDlgItem(kFileName));
      return;
    }
    if (target.exists()) {
      const std::string question = platform::ToSjis(path) + Sjis(" は既に存在します。\n上書きしますか?").GetString();
      if (AfxMessageBox(question.c_str(), MB_YESNO | MB_ICONWARNING) != IDYES) {
        GotoDlgCtrl(GetDlgItem(kFileName));
        return;
      }
    }
    // Remembered only once the name has passed every check, and in full, with folder and ending.
    LastPdfFile() = platform::ToSjis(path);
    chosen.printer = QtPrinter::Pdf(platform::ToSjis(path));
    EndDialog(IDOK);
  }

 private:
  // The file name is asked for only for a PDF file.
  void FollowChoice() {
    // Called at the start and on each change of selection, so the field is enabled exactly while
    // the PDF entry is selected.
    const int pick = static_cast<CComboBox*>(GetDlgItem(kPrinterList))->GetCurSel();
    GetDlgItem(kFileName)->EnableWindow(pick == pdfEntry_);
  }

  const Printer* current_;
  bool landscape_;
  std::vector<std::string> printers_;
  int pdfEntry_ = -1;
};

}  // namespace

// *chosen is written only when the dialog ended with OK and a printer, so after a cancel the
// caller's value is unchanged.
bool AskPrintChoice(CWnd* owner, const Printer* current, bool landscape, PrintChoice* chosen) {
  PrintChoiceDialog dialog(owner, current, landscape);
  if (dialog.DoModal() != IDOK || !dialog.chosen.printer) return false;
  *chosen = dialog.chosen;
  return true;
}

}  // namespace platform::print
