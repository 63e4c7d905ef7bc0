// The dialogs of the crash report program, run modally as the program runs
// them: the title, sending (to the loopback SMTP server, or message 109),
// the contents dialog's boxes and viewer; the viewer's text rules; and the
// program started without an argument.
#include <QApplication>
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "ReportDialogs.h"
#include "platform/mfc/app.h"
#include "platform/mfc/rc.h"
#include "platform/registry.h"
#include "platform/sjis.h"
#include "platform/win.h"
#include "qntest/LayoutFaults.h"
#include "qntest/PeerProcess.h"
#include "qntest/QtApplication.h"

namespace fs = std::filesystem;
using qncrashreport::CrashReport;

namespace {

// Runs the report dialogs inside their modal loops and checks what they show, pack and mail,
// besides the viewer's text rules and the program's exit without an argument. DialogTest gives
// each of its tests a folder with crash files and a registry file, and collects message boxes
// instead of showing them. Run() opens the error report dialog and steps in through the modal
// hook, so a test's lambda drives the controls while the dialog is open. The outcome is then read
// from the result, the collected boxes, the report object and the disk.
QNTEST_QT_APPLICATION();

void WriteFile(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}
std::string Utf8(const CString& sjis) { return platform::FromSjis(sjis.GetString()).toStdString(); }

// With a limit of 5, four odd bytes among the first 100 still count as text and five do not. The
// ten control bytes of the 110-byte case lie behind the 100 examined and change nothing, and an
// empty file is no text.
TEST(Viewer, TextOrDump) {
  struct Case {
    std::string bytes;
    int size;  // bytes read
    bool text;
  } cases[] = {
      {"plain text\r\n\tmore", 18, true},
      {std::string(4, '\0') + std::string(96, 'a'), 100, true},
      {std::string(5, '\0') + std::string(95, 'a'), 100, false},
      {std::string(95, 'a') + "\x82\xa0\x82\xa2\x82", 100, false},
      {std::string(100, 'a') + std::string(10, '\x01'), 110, true},
      {"", 0, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(qncrashreport::IsAsciiFile(c.bytes.data(), c.size, 100, 5, 32, 126), c.text) << c.bytes.size();
  // A limit of 0 admits no file, since even zero odd bytes are not below it. The reversed range in
  // the next check must be refused as such: its three odd bytes alone would stay below the limit
  // of 5.
  EXPECT_FALSE(qncrashreport::IsAsciiFile("abc", 3, 100, 0, 32, 126));
  EXPECT_FALSE(qncrashreport::IsAsciiFile("abc", 3, 100, 5, 126, 32));

  unsigned char bytes[17];
  for (int i = 0; i < 17; ++i) bytes[i] = static_cast<unsigned char>(i == 0 ? 'A' : i == 1 ? 0x80 : i);
  EXPECT_EQ(qncrashreport::HexDump(bytes, 16),
            "0x00000000: 03028041 07060504 0b0a0908 0f0e0d0c A...............\r\n\r\n");
  EXPECT_EQ(qncrashreport::HexDump(bytes, 17),
            "0x00000000: 03028041 07060504 0b0a0908 0f0e0d0c A...............\r\n"
            "0x00000010: 00000010 00000000 00000000 00000000 ................\r\n\r\n");

  // The numbers are virtual key codes, not characters: 46 is Delete, 100 a key of the numeric
  // keypad, and 190 lies above the bound of 183. C appears twice because Ctrl turns it from
  // dropped to passed.
  struct Key {
    UINT key;
    bool control, dropped;
  } keys[] = {{'C', false, true}, {'C', true, false}, {'A', false, true}, {'5', false, true}, {VK_SPACE, false, true},
              {VK_BACK, false, true}, {46, false, true}, {100, false, true}, {190, false, true},
              {0x25 /* left */, false, false}, {0x22 /* page down */, false, false}, {0x24 /* home */, false, false}};
  for (const Key& k : keys) EXPECT_EQ(CViewerEdit::Dropped(k.key, k.control), k.dropped) << k.key;
}

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = fs::temp_directory_path() / ("qnreportdlg_" + std::to_string(::getpid()) + "_" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    fs::create_directories(folder / "CrashDumps");
    ::setenv("QN_REGISTRY_FILE", (folder / "registry").c_str(), 1);
    WriteFile(folder / "CrashDumps" / "ERRORLOG.TXT", "Unhandled exception\r\n");
    WriteFile(folder / "CrashDumps" / "CRASH.DMP", std::string("QNCRASH1") + std::string(40, '\0'));
    WriteFile(folder / "OskavinPRO", "not a program file");
    AfxWinInit();
    app = std::make_unique<CWinApp>("QNCrashReport_tests");
    // Answers each box with IDOK at once, so no test waits for a user, and keeps its text as UTF-8
    // in the order shown.
    previousBox = platform::SetMessageBoxHook([this](HWND, const std::string& text, const std::string&, UINT) {
      boxes.push_back(platform::FromSjis(text).toStdString());
      return IDOK;
    });
  }
  void TearDown() override {
    platform::SetMessageBoxHook(previousBox);
    // The hook set by Run() refers to that call's local variables, so it has to be gone before
    // anything else opens a modal loop.
    platform::mfc::SetModalHook(nullptr);
    app.reset();
    ::unsetenv("QN_REGISTRY_FILE");
    fs::remove_all(folder);
  }
  // Runs the error report dialog; `act` runs inside its modal loop (nested
  // dialogs are answered by `inner`). The dialog's result.
  INT_PTR Run(CrashReport& report, const std::function<void(CDlg&)>& act,
              const std::function<void(CDetails&)>& inner = {}) {
    AfxResourceModule scope("QNCrashReport", 0);
    CDlg dialog(report);
    platform::mfc::SetModalHook([&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
      // A contents dialog opened from within act has its own modal loop and arrives here while the
      // outer call is still running. It is closed with IDOK after inner, and act goes on once it
      // is gone.
      if (auto* details = dynamic_cast<CDetails*>(loop.window)) {
        if (inner) inner(*details);
        details->SendMessage(WM_COMMAND, IDOK);
        return std::nullopt;
      }
      if (loop.window != &dialog) return std::nullopt;
      act(dialog);
      return INT_PTR{-2};
    });
    return dialog.DoModal();
  }
  fs::path folder;
  std::unique_ptr<CWinApp> app;
  std::vector<std::string> boxes;
  platform::MessageBoxHook previousBox;
};

// No INI file means no sender's address, so the send button can only point to the archive. No
// registry key is created here, which leaves the two crash files as the whole list.
TEST_F(DialogTest, WithoutIniTheReportCannotBeSentAndSaysWhereTheArchiveIs) {
  CrashReport report(folder.string(), "OskavinPRO");
  const INT_PTR result = Run(report, [&](CDlg& dialog) {
    EXPECT_EQ(dialog.Title(), "OskavinPRO") << "no version note: the file name";
    CString caption;
    dialog.GetWindowText(caption);
    EXPECT_EQ(caption, "OskavinPRO");
    CString banner;
    dialog.Banner().GetWindowText(banner);
    EXPECT_EQ(Utf8(banner), "OskavinPROに問題が生じたのでプログラムを終了します。ご迷惑をおかけします。\n");
    EXPECT_EQ(dialog.FilesAdded(), 2) << "the two crash files";
    dialog.GetWidget()->grab().toImage().save(QString(QN_BIN_DIR) + "/../crash_report.png");
    for (const std::string& fault : qntest::LayoutFaults(dialog)) ADD_FAILURE() << fault;
    dialog.SendMessage(WM_KEYDOWN, VK_ESCAPE);
    // IDCANCEL is the command Escape becomes in a dialog; OnCancel is empty, so the window must
    // stay open.
    dialog.SendMessage(WM_COMMAND, IDCANCEL);
    EXPECT_TRUE(dialog.IsWindowVisible()) << "Escape does nothing";
    dialog.SendMessage(WM_COMMAND, 1009);
  });
  EXPECT_EQ(result, IDOK);
  ASSERT_EQ(boxes.size(), 1u);
  const std::string zip = folder.string() + "/CrashDumps/OskavinPRO.zip";
  EXPECT_EQ(boxes[0], "エラーレポートを送ることができません。 \r\n'" + zip + "'\r\nファイルを''に送ってください。");
  EXPECT_TRUE(fs::exists(zip));
  // Packing happens twice, at the start and again on sending, and the second run first copies the
  // earlier archive aside.
  EXPECT_TRUE(fs::exists(folder / "CrashDumps" / "OskavinPRO.zip.0001")) << "the start's archive, kept";
}

// Without crash files, INI file and registry key the list is empty, and no description is entered,
// so SendReport() must complain and return. Only button 1010 then ends the dialog.
TEST_F(DialogTest, NothingToSendKeepsTheDialogOpen) {
  fs::remove(folder / "CrashDumps" / "ERRORLOG.TXT");
  fs::remove(folder / "CrashDumps" / "CRASH.DMP");
  CrashReport report(folder.string(), "OskavinPRO");
  const INT_PTR result = Run(report, [&](CDlg& dialog) {
    dialog.SendReport();
    EXPECT_TRUE(dialog.IsWindowVisible());
    dialog.SendMessage(WM_COMMAND, 1010);
  });
  EXPECT_EQ(result, IDCANCEL);
  ASSERT_GE(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "Please select a file to send, or enter  \r\na message describing the problem.");
}

TEST_F(DialogTest, TheReportIsMailedWithItsArchive) {
  qntest::PeerProcess peer("smtppeer", std::chrono::seconds(30));
  // The peer tells its port first, so it must be running before the INI file can be written;
  // substr(5) cuts off the five characters of the PORT prefix.
  const std::string line = peer.NextLine();
  ASSERT_EQ(line.rfind("PORT ", 0), 0u);
  peer.Command("folder " + folder.string());
  ASSERT_TRUE(peer.Expect("OK"));
  WriteFile(folder / "QNCrashReport.ini",
            "[Email]\nSendFromName=Client\nSendFromAddress=client@example.com\nSendToAddress=support@example.com\n"
            "EmailHost=127.0.0.1:" + line.substr(5) + "\n");
  CrashReport report(folder.string(), "OskavinPRO");
  Run(report, [&](CDlg& dialog) {
    dialog.SetDlgItemText(1000, "  no-at-sign  ");
    dialog.SetDlgItemText(1007, platform::ToSjis(QString::fromUtf8("チャートを開いていた")).c_str());
    dialog.SendMessage(WM_COMMAND, 1009);
  });
  EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? "" : boxes[0]);
  ASSERT_TRUE(peer.Expect("MAIL 1"));
  EXPECT_EQ(ReadFile(folder / "1.from"), "client@example.com") << "an address without at sign is ignored";
  const std::string mail = ReadFile(folder / "1.eml");
  EXPECT_NE(mail.find("Subject: Error report for OskavinPRO\r\n"), std::string::npos);
  EXPECT_NE(mail.find("filename=\"OskavinPRO.zip\""), std::string::npos);
}

TEST_F(DialogTest, TheContentsDialogListsShowsAndClearsFiles) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Dravelle", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                            nullptr),
            0);
  RegCloseKey(key);
  CrashReport report(folder.string(), "OskavinPRO");
  Run(
      report,
      [&](CDlg& dialog) {
        // Acts as a click on link 1008. The call returns only after the contents dialog has run
        // and closed, and then 1010 closes the outer dialog.
        dialog.SendMessage(CXHyperLink::ClickedMessage(), 1008);
        dialog.SendMessage(WM_COMMAND, 1010);
      },
      [&](CDetails& details) {
        CListCtrl& list = details.List();
        ASSERT_EQ(list.GetItemCount(), 3) << "log, dump and registry";
        EXPECT_EQ(list.GetItemText(0, 1), "ERRORLOG.TXT");
        EXPECT_EQ(list.GetItemText(1, 3), "DMP File");
        EXPECT_EQ(list.GetItemText(0, 4), "1 KB ");
        EXPECT_TRUE(details.HeaderChecked());
        details.Open(0);
        CString text;
        details.Viewer().GetWindowText(text);
        EXPECT_EQ(text.Left(19), "Unhandled exception");
        CString name;
        details.GetDlgItemText(1012, name);
        EXPECT_EQ(name, "ERRORLOG.TXT");
        details.Open(1);
        details.Viewer().GetWindowText(text);
        // The file starts with the letters QNCR, bytes 51 4e 43 52, which taken lowest first give
        // 52434e51. The 47 characters are 12 for the offset and four words of 9, less the last
        // space.
        EXPECT_EQ(text.Left(47), "0x00000000: 52434e51 31485341 00000000 00000000");
        details.Open(7);
        details.Viewer().GetWindowText(text);
        EXPECT_EQ(text, "") << "beside the rows: an empty viewer";
        details.GetWidget()->grab().toImage().save(QString(QN_BIN_DIR) + "/../crash_report_contents.png");
        for (const std::string& fault : qntest::LayoutFaults(details)) ADD_FAILURE() << fault;
        EXPECT_EQ(details.HeaderImage(), 2) << "the header's box is checked";
        // All rows are checked at this point, so toggling clears them; with one box clear it would
        // check them all.
        details.ToggleAll();
        EXPECT_FALSE(list.GetCheck(0));
        EXPECT_FALSE(list.GetCheck(2));
        EXPECT_EQ(details.HeaderImage(), 1);
        list.SetCheck(2, TRUE);
        // A box the user toggles is reported to the dialog.
        NMLISTVIEW change{};
        change.hdr = NMHDR{list.m_hWnd, 1011, LVN_ITEMCHANGED};
        change.iItem = 2;
        // A list view keeps the check box in the state bits from 12 up, 1 for unchecked and 2 for
        // checked, so this describes row 2 going from clear to checked.
        change.uOldState = 1u << 12;
        change.uNewState = 2u << 12;
        change.uChanged = LVIF_STATE;
        details.SendMessage(WM_NOTIFY, 1011, reinterpret_cast<LPARAM>(&change));
        EXPECT_EQ(details.HeaderImage(), 1) << "not all boxes are checked";
      });
  // The report outlives both dialogs, so its send flags show the boxes as the contents dialog left
  // them: rows 0 and 1 cleared, row 2 set again.
  ASSERT_EQ(report.Files().size(), 3u);
  EXPECT_EQ(report.Files()[0]->send, 0);
  EXPECT_EQ(report.Files()[2]->send, 1);
  EXPECT_EQ(report.ZipFiles(), 1) << "only the checked file is packed";
}

TEST(Program, WithoutArgumentItEndsAtOnce) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child turns into the report program; if that fails it ends with 126, so a program that
  // can't be started doesn't pass for the expected exit code 0.
  if (child == 0) {
    ::execl(QN_CRASH_REPORT, QN_CRASH_REPORT, static_cast<char*>(nullptr));
    ::_exit(126);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
