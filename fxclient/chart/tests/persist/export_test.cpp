// The spreadsheet export: the host's display command opens the progress
// dialog, whose start tick writes the chart's bars into a workbook that
// the desktop's spreadsheet program is asked to open; the layout's export
// without the dialog; Stop, the system menu, a chart without data and a
// workbook that cannot be written.
#include <gtest/gtest.h>

#include <QProgressBar>
#include <QWidget>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ControlFixture.h"
#include "ExcelDialog.h"
#include "platform/mfc/app.h"
#include "platform/mfc/commctrl.h"
#include "platform/win.h"
#include "qntest/LayoutFaults.h"
#include "qntest/QtApplication.h"
#include "qntest/WorkbookSheet.h"

QNTEST_QT_APPLICATION();

namespace {

class ExportTest : public kvctest::ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    ASSERT_EQ(Create(), 1);
    previousModal = platform::mfc::SetModalHook([this](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
      if (loop.kind != platform::mfc::ModalLoop::Dialog) return std::nullopt;
      dialog = dynamic_cast<CExcelDialog*>(loop.window);
      if (!dialog) return std::nullopt;
      ++dialogs;
      if (before) before(*dialog);
      // The start tick, as the dialog's timer gives it.
      dialog->SendMessage(WM_TIMER, CExcelDialog::kStartTimer, 0);
      ranAfterTick = dialog->m_bRun;
      progressAfter = dialog->GetDlgItem(CExcelDialog::kProgress)
                          ? static_cast<int>(dialog->GetDlgItem(CExcelDialog::kProgress)->SendMessage(PBM_GETPOS))
                          : -1;
      // The close it posted ends it.
      platform::PumpThreadMessages();
      return std::nullopt;
    });
    previousShell = platform::mfc::SetShellHook([this](const CString& verb, const CString& target, const CString&) {
      opened.push_back(verb.str() + " " + target.str());
      workbook = target.str();
      return TRUE;
    });
  }
  void TearDown() override {
    platform::mfc::SetModalHook(previousModal);
    platform::mfc::SetShellHook(previousShell);
    if (!workbook.empty()) std::remove(workbook.c_str());
    ControlTest::TearDown();
  }
  std::string Texts() const { return qntest::SharedStringsXml(workbook); }
  std::string Sheet() const { return qntest::SheetXml(workbook); }

  platform::mfc::ModalHook previousModal;
  platform::mfc::ShellHook previousShell;
  std::function<void(CExcelDialog&)> before;
  CExcelDialog* dialog = nullptr;
  int dialogs = 0, ranAfterTick = -1, progressAfter = -1;
  std::vector<std::string> opened;
  std::string workbook;
};

TEST_F(ExportTest, TheChartsBarsGoIntoAWorkbookTheDesktopOpens) {
  ASSERT_EQ(Feed(30), 1);
  std::vector<std::string> faults;
  before = [&](CExcelDialog& d) {
    // The dialog as the user sees it before the export starts.
    ASSERT_NE(d.GetDlgItem(IDC_STATIC), nullptr);
    CString text, stop;
    d.GetDlgItem(IDC_STATIC)->GetWindowText(text);
    d.GetDlgItem(CExcelDialog::kStop)->GetWindowText(stop);
    EXPECT_EQ(text.str(), "Exporting to Excel...");
    EXPECT_EQ(stop.str(), "Stop");
    faults = qntest::LayoutFaults(d);
    if (const char* folder = std::getenv("QN_KVC_PICTURES"))
      d.GetWidget()->grab().toImage().save(QString::fromStdString(std::string(folder) + "/export-dialog.png"));
  };
  EXPECT_EQ(SEF_ProcDType(ctrl, 9, 0), 0);
  EXPECT_EQ(dialogs, 1);
  EXPECT_TRUE(faults.empty()) << faults.front();
  EXPECT_EQ(ranAfterTick, 1);
  EXPECT_EQ(progressAfter, 96) << "the last bar's share of the range 0..100";
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].rfind("open /", 0), 0u) << opened[0];
  EXPECT_NE(workbook.find(".xlsx"), std::string::npos);
  const std::string texts = Texts(), sheet = Sheet();
  ASSERT_FALSE(sheet.empty()) << "a workbook was written";
  // The bars as the price object writes them: the dates as texts, the
  // prices at the chart's decimals.
  EXPECT_NE(texts.find("2025/01/01"), std::string::npos) << texts;
  EXPECT_NE(texts.find("2025/02/02"), std::string::npos) << "the thirtieth bar";
  _ST_DODPRICE* info = nullptr;
  ASSERT_TRUE(gate->GetPriceObj()->GetPriceInfo(&info));
  char close[32];
  std::snprintf(close, sizeof close, "%.2f", info->arrBars[29].dValue[PRICE_CLOSE]);
  EXPECT_NE(texts.find(close), std::string::npos) << close;
  EXPECT_FALSE(::IsWindow(dialog ? dialog->m_hWnd : nullptr)) << "the dialog closed itself";
}

// The layout's own export, without the dialog: every bar is written (no
// Stop is asked of the chart window), the desktop is asked to open the
// workbook, and a chart without a writable folder says 0 and opens nothing.
TEST_F(ExportTest, TheLayoutsExportWritesTheWholeChartWithoutTheDialog) {
  ASSERT_EQ(Feed(30), 1);
  ASSERT_EQ(gate->GetLayout()->ExportExcel(), 1);
  EXPECT_EQ(dialogs, 0) << "no progress dialog";
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].rfind("open /", 0), 0u) << opened[0];
  const std::string texts = Texts();
  EXPECT_NE(texts.find("2025/01/01"), std::string::npos) << texts;
  EXPECT_NE(texts.find("2025/02/02"), std::string::npos) << "the thirtieth bar";

  std::remove(workbook.c_str());
  workbook.clear();
  opened.clear();
  const char* old = std::getenv("TMPDIR");
  const std::string saved = old ? old : "";
  ::setenv("TMPDIR", base.Write("plain-file", "x").c_str(), 1);
  EXPECT_EQ(gate->GetLayout()->ExportExcel(), 0);
  if (old) ::setenv("TMPDIR", saved.c_str(), 1);
  else ::unsetenv("TMPDIR");
  EXPECT_TRUE(opened.empty());
  EXPECT_TRUE(boxes.empty()) << "the layout's export shows nothing";
}

// Stop before the first cell: nothing is written past the check, the run
// flag is down, and the dialog closes. Closing from the system menu does
// nothing: the export still runs.
TEST_F(ExportTest, StopEndsTheExportAndTheSystemMenuDoesNot) {
  ASSERT_EQ(Feed(30), 1);
  struct Case {
    const char* name;
    std::function<void(CExcelDialog&)> action;
    int run;
    bool bars;
  };
  const Case cases[] = {
      {"Stop", [](CExcelDialog& d) { d.SendMessage(WM_COMMAND, MAKEWPARAM(CExcelDialog::kStop, BN_CLICKED), 0); }, 0,
       false},
      {"system close",
       [](CExcelDialog& d) {
         d.SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
         EXPECT_TRUE(::IsWindowVisible(d.m_hWnd));
       },
       1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    opened.clear();
    before = c.action;
    EXPECT_EQ(SEF_ProcDType(ctrl, 9, 0), 0);
    EXPECT_EQ(ranAfterTick, c.run);
    ASSERT_EQ(opened.size(), 1u) << "what was written is shown";
    EXPECT_EQ(Texts().find("2025/01/01") != std::string::npos, c.bars);
    std::remove(workbook.c_str());
  }
  EXPECT_EQ(dialogs, 2);
}

// A chart without bars gives an empty workbook; a workbook that cannot be
// made is reported and nothing is opened.
TEST_F(ExportTest, WithoutDataAndWithoutAWritableFolder) {
  EXPECT_EQ(SEF_ProcDType(ctrl, 9, 0), 0);
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(opened.size(), 1u);
  EXPECT_TRUE(boxes.empty());

  opened.clear();
  const char* old = std::getenv("TMPDIR");
  const std::string saved = old ? old : "";
  const std::string notAFolder = base.Write("plain-file", "x");
  ::setenv("TMPDIR", notAFolder.c_str(), 1);
  ASSERT_EQ(Feed(10), 1);
  EXPECT_EQ(SEF_ProcDType(ctrl, 9, 0), 0);
  if (old) ::setenv("TMPDIR", saved.c_str(), 1);
  else ::unsetenv("TMPDIR");
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(boxes, std::vector<std::string>{"The Excel file could not be written."});
  EXPECT_EQ(dialogs, 2);
}

}  // namespace
