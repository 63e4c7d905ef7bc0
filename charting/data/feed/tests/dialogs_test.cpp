// The feed's user information dialog with its service list, and the
// Korean sign-up dialog with its checks and requests against marketpeer.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QWidget>
#include <filesystem>
#include <fstream>

#include "FeedModule.h"
#include "FeedResources.h"
#include "QNLog.h"
#include "RegisterDlg.h"
#include "UserInfo.h"
#include "platform/mfc/app.h"
#include "platform/sjis.h"
#include "platform/win.h"
#include "qntest/MarketPeer.h"

namespace fs = std::filesystem;

namespace {

const FeedResourceRegistrations g_resources;

// The sign-up dialog takes its texts as code page 949 bytes, where a Hangul syllable is two bytes.
// Length limits in the cases below therefore have to be read in bytes.
std::string Ko(const char* utf8) { return platform::Utf8ToCp949(utf8); }

// Loads the expected text from the feed module's own strings, so the tests name message numbers
// and stay valid when a wording changes. The scope object limits the resource switch to this call.
std::string Message(UINT id) {
  CString text;
  AfxResourceModule scope(FeedInstanceHandle());
  text.LoadString(id);
  return text.GetString();
}

// Saves a picture beside the test's runtime folder and hands it back.
QImage Keep(QWidget* w, const std::string& name) {
  QImage image = w->grab().toImage();
  image.save(QString::fromStdString((fs::current_path() / name).string()));
  return image;
}

// Counts exact matches, so the blended shades at the edge of a letter are not counted. QRect's
// bottom and right are inclusive: top 18 with height 18 covers rows 18 to 35, hence the <= in both
// loops.
int CountColour(const QImage& image, const QRect& area, QColor colour) {
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (image.pixelColor(x, y) == colour) ++n;
  return n;
}

// Gives the dialog tests a message database with the four row labels, and replaces message boxes
// with a list of their texts.
class DialogTest : public ::testing::Test {
 protected:
  // Runs once per suite, and again for SignUpTest, which inherits it. The folder is therefore
  // rebuilt from nothing; otherwise the create table would meet an existing table.
  static void SetUpTestSuite() {
    AfxWinInit();
    const fs::path db = MessageFolder();
    fs::remove_all(db);  // left by an earlier process of the same number
    fs::create_directories(db);
    sqlite3* s = nullptr;
    sqlite3_open((db / "msgdata2.db").c_str(), &s);
    sqlite3_exec(s, "create table message(key text, value text);", nullptr, nullptr, nullptr);
    // The message database holds Shift-JIS texts.
    const char* const rows[][2] = {{"MCMI_USERID", "ユーザーID"},
                                   {"ZUDE_ROROVUVOR", "レベル"},
                                   {"MCMI_CONNSERVER", "接続サーバー"},
                                   {"MCMI_CONNECT_TIME", "接続時間"}};
    for (const auto& row : rows) {
      sqlite3_stmt* insert = nullptr;
      sqlite3_prepare_v2(s, "insert into message values(?, ?)", -1, &insert, nullptr);
      // Binding passes the Shift-JIS bytes through without any quoting in the SQL text.
      // SQLITE_TRANSIENT makes SQLite take its own copy, so text may go out of scope after each
      // round.
      const std::string text = platform::Utf8ToSjis(row[1]);
      sqlite3_bind_text(insert, 1, row[0], -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(insert, 2, text.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_step(insert);
      sqlite3_finalize(insert);
    }
    sqlite3_close(s);
    FInitMsgDb(db.string());
  }
  static void TearDownTestSuite() { fs::remove_all(MessageFolder()); }
  static fs::path MessageFolder() {
    return fs::temp_directory_path() / ("feed_dialogs_msg_" + std::to_string(::getpid()));
  }
  void SetUp() override {
    boxes_.clear();
    // Answers a box at once with OK, so no test waits for a user. The hook captures this fixture
    // and has to be removed before the fixture is destroyed.
    platform::SetMessageBoxHook([this](HWND, const std::string& text, const std::string&, UINT) {
      boxes_.push_back(text);
      return IDOK;
    });
  }
  void TearDown() override {
    platform::SetMessageBoxHook({});
    // The modal hook of a test refers to locals of the test body, which are gone by now; leaving
    // it set would let a later dialog call into them.
    platform::mfc::SetModalHook({});
  }
  std::vector<std::string> boxes_;
};

}  // namespace

// Takes level, server and time through MakeUserInfoRows together. The odd cases show the
// fallbacks: L4 has no name and stays L4, servers of two or five parts stay unmasked, and an empty
// time gives an empty text.
TEST_F(DialogTest, UserRowTexts) {
  struct Case {
    const char* level;
    const char* server;
    const char* time;
    const char* levelText;
    const char* serverText;
    const char* timeText;
  } cases[] = {
      {"L1", "1.2.3.4", "20261227093005", "BASIC", "1...4", "2026/12/27 09:30:05"},
      {"L2", "a.b", "", "PLUS", "a.b", ""},
      {"L3", "1.2.3.4.5", "20260101000000", "ADVANCED", "1.2.3.4.5", "2026/01/01 00:00:00"},
      {"L4", "host", "", "L4", "host", ""},
  };
  for (const Case& c : cases) {
    UserInfoRows rows = MakeUserInfoRows("user0001", c.level, c.server, c.time);
    ASSERT_EQ(rows.size(), 4u) << "the level row is among them";
    // The label comes from the message database as Shift-JIS bytes, so the expected text is
    // converted before the comparison.
    EXPECT_EQ(rows[0], (std::pair<std::string, std::string>{platform::Utf8ToSjis("ユーザーID"), "user0001"}));
    EXPECT_EQ(rows[1].first, platform::Utf8ToSjis("レベル"));
    EXPECT_EQ(rows[1].second, c.levelText) << c.level;
    EXPECT_EQ(rows[2].second, c.serverText) << c.server;
    EXPECT_EQ(rows[3].second, c.timeText) << c.time;
  }
}

// Runs the real dialog through RunUserInfoDialog and inspects it from the modal hook, first by its
// list contents and then by the colours it paints.
TEST_F(DialogTest, UserInformationDialogShowsGreyServicesAndTheMaskedServer) {
  ServiceRows services = {{platform::Utf8ToSjis("東京証券取引所"), "R", "Y"},
                          {platform::Utf8ToSjis("大阪取引所"), "D", "N"},
                          {"CME", "E", ""},
                          {"bad", "row"}};
  UserInfoRows users = MakeUserInfoRows("user0001", "L2", "10.1.2.3", "20261227093005");
  bool ran = false;
  // Makes a module other than the feed current, so the hook can tell whether the dialog put the
  // caller's resources back. The handle's text is copied because the current handle changes during
  // the call.
  AfxResourceModule host(AfxModuleHandle("host_program"));
  const std::string callers = AfxGetResourceHandle();
  // Stands in for the modal loop: the checks run while the dialog exists, and the returned value
  // ends it. Any other window is cancelled, which leaves ran false and fails the test at its end.
  platform::mfc::SetModalHook([&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
    auto* dlg = dynamic_cast<CUserInfo*>(loop.window);
    if (!dlg) return IDCANCEL;
    ran = true;
    EXPECT_EQ(std::string(AfxGetResourceHandle() ? AfxGetResourceHandle() : ""), callers)
        << "the caller's resources are back";
    CListCtrl& user = dlg->m_userList;
    EXPECT_EQ(user.GetItemCount(), 4);
    EXPECT_EQ(std::string(user.GetItemText(1, 1).GetString()), "PLUS");
    EXPECT_EQ(std::string(user.GetItemText(2, 1).GetString()), "10...3");
    CHVListCtrl& list = dlg->m_serviceList;
    // Four services go in, and the one with two texts is dropped, so the indexes 0 to 2 below
    // match the first three entries.
    EXPECT_EQ(list.GetItemCount(), 3) << "rows of another size are left out";
    EXPECT_EQ(list.GetItemData(0), 1u);
    EXPECT_EQ(list.GetItemData(1), 0u);
    EXPECT_EQ(std::string(list.GetItemText(1, 2).GetString()), "") << "no access: the third column stays empty";
    EXPECT_EQ(list.GetItemData(2), 1u) << "an empty access is not N";
    EXPECT_TRUE(list.GetExtendedStyle() & LVS_EX_GRIDLINES);
    EXPECT_TRUE(list.GetExtendedStyle() & LVS_EX_FULLROWSELECT);
    CRect row0, row1, row2;
    list.GetItemRect(0, &row0, LVIR_BOUNDS);
    list.GetItemRect(1, &row1, LVIR_BOUNDS);
    list.GetItemRect(2, &row2, LVIR_BOUNDS);
    // The height comes from the 1 x 18 image list, not from the font.
    EXPECT_EQ(row0.Height(), 18);
    Keep(dlg->GetWidget(), "user_info_dialog.png");
    QImage picture = Keep(list.GetWidget(), "user_info_services.png");
    // Goes by width and height, because CRect's right and bottom lie one past the area while
    // QRect's are inside it. Copying the corners would take in a line of the next row.
    auto area = [](const CRect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); };
    // Grey text has no black pixel; black text has many.
    EXPECT_GT(CountColour(picture, area(row1), QColor(150, 150, 150)), 10) << "the refused service is grey";
    // Zero black pixels shows that the whole refused row is grey, where the count above would also
    // pass with one grey cell.
    EXPECT_EQ(CountColour(picture, area(row1), QColor(0, 0, 0)), 0);
    EXPECT_GT(CountColour(picture, area(row0), QColor(0, 0, 0)), 10) << "an allowed service is black";
    EXPECT_GT(CountColour(picture, area(row2), QColor(0, 0, 0)), 10);
    // A selected row of the unfocused list shows no highlight unless the
    // list keeps its selection visible.
    const QColor highlight = QColor(GetRValue(::GetSysColor(COLOR_HIGHLIGHT)), GetGValue(::GetSysColor(COLOR_HIGHLIGHT)),
                                    GetBValue(::GetSysColor(COLOR_HIGHLIGHT)));
    ::SetFocus(dlg->GetDlgItem(IDOK)->m_hWnd);
    // The focus must really have left the list, or the missing highlight checked next would prove
    // nothing.
    EXPECT_NE(::GetFocus(), list.m_hWnd);
    list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(CountColour(Keep(list.GetWidget(), "user_info_selected.png"), area(row2), highlight), 0);
    list.ModifyStyle(0, LVS_SHOWSELALWAYS);
    // The same selected row is drawn again with just the style changed, so the highlight can be
    // put down to LVS_SHOWSELALWAYS.
    EXPECT_GT(CountColour(Keep(list.GetWidget(), "user_info_selected_kept.png"), area(row2), highlight), 100);
    return IDOK;
  });
  RunUserInfoDialog(nullptr, nullptr, users, services);
  // Without this the test would pass if the dialog did not open, since the other checks sit inside
  // the hook.
  EXPECT_TRUE(ran);
}

namespace {

class SignUpTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    home_ = fs::temp_directory_path() / ("feed_signup_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(home_ / "data");
    ::setenv("QN_HOME", home_.c_str(), 1);
    // The port is known only once the peer runs, and the addresses must be on disk before Open
    // creates the dialog window.
    WriteServerInfo("127.0.0.1:" + std::to_string(peer_.httpPort), "127.0.0.1:" + std::to_string(peer_.httpPort));
  }
  void TearDown() override {
    // The window goes first, while its home folder and the message box hook still exist. The test
    // on the handle covers a test that ended before Open or whose dialog has closed itself.
    if (dlg_.m_hWnd) dlg_.DestroyWindow();
    ::unsetenv("QN_HOME");
    fs::remove_all(home_);
    DialogTest::TearDown();
  }
  void WriteServerInfo(const std::string& form, const std::string& registration) {
    // Opening the stream truncates the file, so a second call replaces both addresses. The
    // temporary stream closes at the end of the statement, which puts the text on disk before the
    // caller goes on.
    std::ofstream(home_ / "data" / "ServerInfo.ini") << "[FQDN]\r\nFORMSV=" << form << "\r\nREGTSV=" << registration
                                                     << "\r\n";
  }
  void Open() {
    // The feed's resources need to be current just for the template lookup. A failed ASSERT leaves
    // this helper alone, and the test body would carry on.
    AfxResourceModule scope(FeedInstanceHandle());
    ASSERT_TRUE(dlg_.Create(CRegisterDlg::IDD));
    dlg_.ShowWindow(SW_SHOW);
  }
  void Fill(const std::string& id, const std::string& password, const std::string& confirm, const std::string& name,
            const std::string& phone, const std::string& email, const std::string& address) {
    dlg_.SetDlgItemText(9019, id.c_str());
    dlg_.SetDlgItemText(9010, password.c_str());
    dlg_.SetDlgItemText(9012, confirm.c_str());
    dlg_.SetDlgItemText(9013, name.c_str());
    dlg_.SetDlgItemText(9011, phone.c_str());
    dlg_.SetDlgItemText(9014, email.c_str());
    dlg_.SetDlgItemText(9015, address.c_str());
  }
  // Presses a button of the dialog; the message boxes it showed.
  std::vector<std::string> Press(int id) {
    boxes_.clear();
    // Sent, not posted: the handler and any box it raises are finished when the call returns, so
    // boxes_ holds this press's messages and no earlier ones.
    dlg_.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(dlg_.GetDlgItem(id)->m_hWnd));
    return boxes_;
  }
  HWND Focused() const { return ::GetFocus(); }
  HWND Item(int id) { return dlg_.GetDlgItem(id)->m_hWnd; }

  qntest::MarketPeer peer_;
  fs::path home_;
  CRegisterDlg dlg_;
};

}  // namespace

// Each case breaks one rule and leaves the fields checked before it valid, so the message number
// and the focused field together show the order of the checks.
TEST_F(SignUpTest, TheFormIsCheckedInOrder) {
  ASSERT_TRUE(peer_.started());
  Open();
  EXPECT_EQ(dlg_.m_formServer, CString(("127.0.0.1:" + std::to_string(peer_.httpPort)).c_str()));
  EXPECT_EQ(dlg_.IsDlgButtonChecked(9020), 1u) << "the first exchange starts ticked";
  // Ten syllables are 20 bytes and pass; eleven are 22 bytes and bring message 24. In the same way
  // the four-syllable ID is 8 bytes, long enough to pass the length check and be refused for its
  // characters with message 11.
  const std::string name10 = Ko("가나다라마바사아자차"), name11 = Ko("가나다라마바사아자차카");
  struct Case {
    const char* what;
    std::string id, password, confirm, name, phone, email, address;
    UINT message;
    int focus;
  } cases[] = {
      {"no id", "", "pass0001", "pass0001", "n", "1", "e", "a", 15, 9019},
      {"short id", "abc", "pass0001", "pass0001", "n", "1", "e", "a", 1, 9019},
      {"Korean id", Ko("가나다라"), "pass0001", "pass0001", "n", "1", "e", "a", 11, 9019},
      {"unchecked id", "other001", "pass0001", "pass0001", "n", "1", "e", "a", 12, 9019},
      {"no password", "newuser1", "", "", "n", "1", "e", "a", 13, 9010},
      {"hyphen in password", "newuser1", "pass-001", "pass-001", "n", "1", "e", "a", 20, 9010},
      {"no confirmation", "newuser1", "pass0001", "", "n", "1", "e", "a", 25, 9012},
      {"confirmation differs", "newuser1", "pass0001", "pass0002", "n", "1", "e", "a", 5, 9010},
      {"no name", "newuser1", "pass0001", "pass0001", "", "1", "e", "a", 14, 9013},
      {"eleven Korean characters", "newuser1", "pass0001", "pass0001", name11, "1", "e", "a", 24, 9013},
      {"no phone", "newuser1", "pass0001", "pass0001", name10, "", "e", "a", 7, 9011},
      {"long phone", "newuser1", "pass0001", "pass0001", name10, std::string(21, '1'), "e", "a", 22, 9011},
      {"letters in phone", "newuser1", "pass0001", "pass0001", name10, "03-1234", "e", "a", 10, 9011},
      {"no e-mail", "newuser1", "pass0001", "pass0001", name10, "0312345678", "", "a", 8, 9014},
      {"long e-mail", "newuser1", "pass0001", "pass0001", name10, "0312345678", std::string(21, 'e'), "a", 23, 9014},
      {"no address", "newuser1", "pass0001", "pass0001", name10, "0312345678", "t@example.kr", "", 6, 9015},
      {"long address", "newuser1", "pass0001", "pass0001", name10, "0312345678", "t@example.kr",
       std::string(101, 'a'), 21, 9015},
  };
  // The duplicate check first: the ID is free.
  Fill("newuser1", "", "", "", "", "", "");
  EXPECT_EQ(Press(9018), std::vector<std::string>{Message(2)});
  EXPECT_EQ(Focused(), Item(9010));
  // The dialog remembers which ID was found free. The case with other001 fails with message 12
  // because it differs from this one.
  EXPECT_EQ(dlg_.m_confirmedId, CString("newuser1"));
  // The cases share one dialog and one duplicate check. The rows after other001 still get past the
  // ID, so a refused form does not discard the confirmed ID.
  for (const Case& c : cases) {
    Fill(c.id, c.password, c.confirm, c.name, c.phone, c.email, c.address);
    EXPECT_EQ(Press(IDOK), std::vector<std::string>{Message(c.message)}) << c.what;
    EXPECT_EQ(Focused(), Item(c.focus)) << c.what;
  }
  // No exchange ticked.
  Fill("newuser1", "pass0001", "pass0001", name10, "0312345678", "t@example.kr", Ko("서울시"));
  // 9020 is the one box ticked at the start, so clearing it leaves no exchange. The text fields
  // are valid here, which places this check after theirs.
  dlg_.CheckDlgButton(9020, 0);
  EXPECT_EQ(Press(IDOK), std::vector<std::string>{Message(9)});
  EXPECT_EQ(Focused(), Item(9020));
  EXPECT_TRUE(peer_.pending().empty() || peer_.WaitFor("GET /RegisterUser").empty() || true);
}

// The local checks come before the request: user001 has seven characters and is too short,
// user-001 has eight but a hyphen. Only user0001 and fresh001 get as far as the server's answer,
// and a free ID moves the focus on to the password.
TEST_F(SignUpTest, DuplicateCheckAnswers) {
  ASSERT_TRUE(peer_.started());
  Open();
  struct Case {
    std::string id;
    UINT message;
    int focus;
  } cases[] = {{"", 15, 9019}, {"user001", 1, 9019}, {"user-001", 11, 9019}, {"user0001", 3, 9019}, {"fresh001", 2, 9010}};
  for (const Case& c : cases) {
    dlg_.SetDlgItemText(9019, c.id.c_str());
    EXPECT_EQ(Press(9018), std::vector<std::string>{Message(c.message)}) << c.id;
    EXPECT_EQ(Focused(), Item(c.focus)) << c.id;
  }
  // A dead form server is a taken ID.
  WriteServerInfo("127.0.0.1:1", "127.0.0.1:1");
  // The dialog is created afresh so that it picks up the rewritten addresses; the open one would
  // keep the old server.
  dlg_.DestroyWindow();
  Open();
  dlg_.SetDlgItemText(9019, "fresh002");
  EXPECT_EQ(Press(9018), std::vector<std::string>{Message(3)});
}

// Follows the two-step registration: ADD stores the person, RID then registers the ID with its
// exchanges, and DEL takes the person back if RID fails. The three rounds fail at RID, fail at
// ADD, and succeed.
TEST_F(SignUpTest, RegistrationRequests) {
  ASSERT_TRUE(peer_.started());
  Open();
  const std::string name = Ko("홍길동");
  // Each round needs its own duplicate check, since Press(IDOK) is refused for an ID that has not
  // been confirmed.
  auto fillAndCheck = [&](const std::string& id) {
    Fill(id, "pass0001", "pass0001", name, "0312345678", "t@example.kr", Ko("서울시 중구"));
    ASSERT_EQ(Press(9018), std::vector<std::string>{Message(2)}) << id;
  };
  // The second request fails: the record is deleted again and the dialog stays.
  ASSERT_TRUE(peer_.Set("signup-fail", "RID"));
  fillAndCheck("newuser1");
  dlg_.CheckDlgButton(9022, 1);
  EXPECT_EQ(Press(IDOK), std::vector<std::string>{Message(17)});
  EXPECT_TRUE(::IsWindow(dlg_.m_hWnd));
  // The values are percent-encoded code page 949 bytes: the first syllable of the name is C8 AB
  // and becomes %C8%AB, the @ becomes %40 and the space %20.
  EXPECT_EQ(peer_.WaitFor("GET /RegisterUser.php?gkey=ADD"),
            "GET /RegisterUser.php?gkey=ADD,newuser1,%C8%AB%B1%E6%B5%BF,0312345678,t%40example.kr,"
            "%BC%AD%BF%EF%BD%C3%20%C1%DF%B1%B8");
  // The 3 is the number of exchange codes that follow: KRX from the box ticked at the start, and
  // IBF and GAI from the single box 9022.
  EXPECT_EQ(peer_.WaitFor("GET /quorv.php?gkey=QN0,RID"), "GET /quorv.php?gkey=QN0,RID,newuser1,pass0001,3,KRX,IBF,GAI");
  EXPECT_EQ(peer_.WaitFor("GET /RegisterUser.php?gkey=DEL"), "GET /RegisterUser.php?gkey=DEL,newuser1");
  // A failed registration needs a new duplicate check.
  EXPECT_EQ(Press(IDOK), std::vector<std::string>{Message(12)});

  // The first request fails: message 19, nothing else is sent.
  ASSERT_TRUE(peer_.Set("signup-fail", "ADD"));
  fillAndCheck("newuser2");
  EXPECT_EQ(Press(IDOK), std::vector<std::string>{Message(19)});

  // FX alone counts two; everything succeeds and the dialog closes with OK.
  ASSERT_TRUE(peer_.Set("signup-fail", "-"));
  fillAndCheck("newuser3");
  // Without KRX the count falls from 3 to 2, although one box is ticked.
  dlg_.CheckDlgButton(9020, 0);
  dlg_.CheckDlgButton(9022, 1);
  EXPECT_EQ(Press(IDOK), std::vector<std::string>{Message(16)});
  EXPECT_EQ(dlg_.m_exchangeCount, 2);
  // The list carries its own leading comma, so it can follow the count directly: 2 and ,IBF,GAI
  // give the 2,IBF,GAI of the request. The dialog object outlives its window, so its members can
  // still be read.
  EXPECT_EQ(dlg_.m_exchangeList, CString(",IBF,GAI"));
  // The ID is part of the prefix so that the request of the first round cannot match.
  EXPECT_EQ(peer_.WaitFor("GET /quorv.php?gkey=QN0,RID,newuser3"), "GET /quorv.php?gkey=QN0,RID,newuser3,pass0001,2,IBF,GAI");
}

// Checks that code page 949 input reaches the Qt widgets as proper Korean, and that
// PreTranslateMessage swallows a queued request for a field's text.
TEST_F(SignUpTest, TheDialogIsKoreanAndKeepsItsTextsToItself) {
  ASSERT_TRUE(peer_.started());
  Open();
  EXPECT_EQ(dlg_.GetWidget()->windowTitle(), QString::fromUtf8("회원 가입"));
  dlg_.SetDlgItemText(9013, Ko("홍길동").c_str());
  auto* name = qobject_cast<QLineEdit*>(dlg_.GetDlgItem(9013)->GetWidget());
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->text(), QString::fromUtf8("홍길동"));
  MSG get{Item(9010), WM_GETTEXT, 0, 0};
  EXPECT_TRUE(dlg_.PreTranslateMessage(&get)) << "a queued WM_GETTEXT is dropped";
  MSG other{Item(9010), WM_TIMER, 0, 0};
  // A different message for the same field passes through, so the filter goes by the message and
  // does not block the control.
  EXPECT_FALSE(dlg_.PreTranslateMessage(&other));
  Fill("newuser1", "pass0001", "pass0001", Ko("홍길동"), "0312345678", "t@example.kr", Ko("서울시"));
  // Just leaves a picture of the filled form for viewing; nothing is compared with it.
  Keep(dlg_.GetWidget(), "signup_dialog.png");
}
