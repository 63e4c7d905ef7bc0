// The add-pair dialog against a test feed's symbol master, and the
// past-data notice.
#include "OHLCData.h"
#include "SettingsFixture.h"

#include <filesystem>
#include <memory>

#include <QAbstractButton>

#include "AddCurrencyPairDlg.h"
#include "QNMaster.h"
#include "platform/mfc/rc.h"
#include "platform/sjis.h"
#include "qnagent.h"
#include "qntest/QtApplication.h"

namespace {

// Runs the add-pair dialog and the past-data notice modally and checks what they hand back. SetUp
// connects a port to a test feed and loads it with master names, known symbols and reference codes
// before the dialog is given the port. The dialog then turns a pair and a side, or the text of its
// hidden edit, into a symbol code and name. A run that returns kStillOpen means that OK was
// refused, and the recorded boxes tell why.
QNTEST_QT_APPLICATION();
// An initialiser at namespace scope, so InstallHome has run before the first SetUp.
const auto* const kHome = screenbits::InstallHome();

using screenbits::kStillOpen;

class AddPair : public screenbits::DialogFixture {
 protected:
  void SetUp() override {
    DialogFixture::SetUp();
    std::filesystem::create_directories(home_ + "/user");
    port_ = std::make_unique<QN2::QnPortWin>(nullptr, 1);
    ASSERT_TRUE(port_->RegisterDataFeed("testfeed.dll", 1));
    ASSERT_TRUE(port_->Attach(""));
    // Names of the master are the pair with its side; codes are numbers.
    port_->QueryData("TestFeed.Play",
                     "connect\n"
                     "master 1001 2 USDJPY_S\nmaster 1002 2 USDJPY_B\nmaster 1003 2 USDJPY_M\n"
                     "master 2001 2 EURUSD_S\nmaster 50G 2 OpenInterest\nmaster 7F 2 VolumeName\n"
                     "symbol 1001 1\nsymbol 1002 1\nsymbol 1003 1\nsymbol 2001 1\nsymbol X50G 1\n"
                     "refcodes USDJPY_S,usdjpy_B,,EURUSD_S,J");
    // The dialog only borrows the port; port_ owns it and must stay alive for as long as a dialog
    // runs.
    dlg_.m_pPort = port_.get();
  }
  void TearDown() override {
    // The master library is shut down while the port still exists, then the port goes, and the
    // agent last. dlg_ still holds the old pointer after this, so it must not be run again.
    FShutDownMasterLib();
    port_.reset();
    shutdown_qn2_qnagent();
    DialogFixture::TearDown();
  }
  // Adds the resource module scope around the base class's Run and always uses the fixture's own
  // dialog. Tests that create a dialog themselves call DialogFixture::Run and set the scope on
  // their own.
  INT_PTR Run(const std::function<void()>& body) {
    AfxResourceModule scope("QCChart", 0);
    return DialogFixture::Run(dlg_, body);
  }
  std::vector<std::string> Items(CComboBox& combo) const {
    std::vector<std::string> items;
    for (int i = 0; i < combo.GetCount(); ++i) {
      CString t;
      combo.GetLBText(i, t);
      items.push_back(platform::SjisToUtf8(t.str()));  // the resource texts are Shift-JIS
    }
    return items;
  }
  void Choose(CComboBox& combo, int id, int item) {
    // A selection made by code sends no notice, so the CBN_SELCHANGE of a user's choice is sent
    // after it.
    combo.SetCurSel(item);
    Command(dlg_, id, CBN_SELCHANGE);
  }
  std::string Code() const {
    // 4345 is the hidden edit in which the dialog keeps the code it builds from pair and side.
    CString t;
    dlg_.GetDlgItemText(4345, t);
    return t.str();
  }
  void SetCode(const char* text) { dlg_.SetDlgItemText(4345, text); }
  std::unique_ptr<QN2::QnPortWin> port_;
  CAddCurrencyPairDlg dlg_;
};

using ItemList = std::vector<std::string>;

TEST_F(AddPair, ListsEachPairOnceAndTheThreeSides) {
  Run([&] {
    // Empty parts skipped, pairs met once; a code without a price-side
    // suffix (an index, a future) is listed by its whole name.
    EXPECT_EQ(Items(dlg_.m_cbPair), (ItemList{"USDJPY", "EURUSD", "J"}));
    EXPECT_EQ(Items(dlg_.m_cbSide), (ItemList{"買(ASK)", "売(BID)", "仲値(MID)"}));
    EXPECT_EQ(dlg_.m_cbPair.GetCurSel(), -1);
    EXPECT_EQ(dlg_.m_cbSide.GetCurSel(), -1);
    EXPECT_FALSE(dlg_.GetDlgItem(4345)->IsWindowVisible()) << "the code edit stays hidden";
    EXPECT_EQ(dlg_.IsDlgButtonChecked(4343), 1u) << "show settings first starts set";
    Keep(dlg_, "add_pair");
    Click(dlg_, IDCANCEL);
  });
}

TEST_F(AddPair, PairAndSideBuildTheCode) {
  const INT_PTR result = Run([&] {
    Choose(dlg_.m_cbSide, 385, 0);
    EXPECT_EQ(Code(), "") << "no pair chosen yet";
    // Takes the side back without a notice, so the next change is handled with neither list having
    // been used for the code yet.
    dlg_.m_cbSide.SetCurSel(-1);
    Choose(dlg_.m_cbPair, 384, 0);
    EXPECT_EQ(Code(), "1003") << "no side counts as mid";
    struct Case {
      int side;
      const char* code;
    } cases[] = {{0, "1001"}, {1, "1002"}, {2, "1003"}};
    // The sides stand for the suffixes _S, _B and _M in this order, so USDJPY leads to 1001, 1002
    // and 1003 in the master.
    for (const Case& c : cases) {
      Choose(dlg_.m_cbSide, 385, c.side);
      EXPECT_EQ(Code(), c.code) << c.side;
    }
    // The side is still 2 from the loop, so the name looked up is EURUSD_M. The old code is
    // cleared rather than left standing for the wrong pair.
    Choose(dlg_.m_cbPair, 384, 1);
    EXPECT_EQ(Code(), "") << "EURUSD_M is not in the master";
    Choose(dlg_.m_cbSide, 385, 0);
    // Cleared before one more selection, to show that building a code does not set the box again.
    dlg_.CheckDlgButton(4343, 0);
    Choose(dlg_.m_cbSide, 385, 0);
    EXPECT_EQ(dlg_.IsDlgButtonChecked(4343), 0u) << "the check keeps the user's choice";
    Click(dlg_, IDOK);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(dlg_.m_strSymbolCode.str(), "2001");
  EXPECT_EQ(dlg_.m_strSymbolName.str(), "EURUSD_S");
  EXPECT_FALSE(dlg_.m_bShowSettingsFirst);
  EXPECT_EQ(qcchart::GetChartProfileString("SECTION_CHARTPROPERTY", "CHART_SEARCHBYNAME").str(), "FALSE");
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(AddPair, RefusalsKeepTheDialogOpen) {
  struct Case {
    const char* searchByName;  // the setting
    const char* codeText;      // what the hidden edit holds
    const char* box;           // "" when accepted
    const char* code;
    const char* name;
  } cases[] = {
      {"FALSE", "", "no symbol", "", ""},
      {"FALSE", "   ", "no symbol", "", ""},
      {"FALSE", "9999", "unknown symbol", "", ""},
      {"FALSE", " 1001 ", "", "1001", "USDJPY_S"},
      {"FALSE", "x50g", "", "X50G", ""},  // known to the feed, not named by the master
      {"FALSE", "xtoi", "", "X50G", ""},  // TOI stands for 50G, after upper-casing
      {"TRUE", "", "no symbol", "", ""},
      {"TRUE", "NoSuchName", "unknown symbol", "", ""},
      {"TRUE", "USDJPY_B", "", "1002", "USDJPY_B"},
      {"TRUE", "OpenInterest", "", "50G", "OpenInterest"},
      {"TRUE", "VolumeNameVOL_S", "unknown symbol", "", ""},  // becomes VolumeNameTVL
  };
  // Each case gets its own dialog, and the setting is written to the profile before the dialog is
  // constructed.
  for (const Case& c : cases) {
    boxes_.clear();
    WriteFile("user/chart/QNChartUser.ini", std::string("[SECTION_CHARTPROPERTY]\nCHART_SEARCHBYNAME=") +
                                                c.searchByName + "\n");
    CAddCurrencyPairDlg dlg;
    dlg.m_pPort = port_.get();
    AfxResourceModule scope("QCChart", 0);
    const INT_PTR result = DialogFixture::Run(dlg, [&] {
      // The edit is hidden from the user but is what OK reads, so writing to it reaches texts that
      // the two lists could not produce.
      dlg.SetDlgItemText(4345, c.codeText);
      Click(dlg, IDOK);
    });
    const bool accepted = !*c.box;
    // kStillOpen is the result when the body ends with the dialog not closed, which is how a
    // refusal shows.
    EXPECT_EQ(result, accepted ? IDOK : kStillOpen) << c.searchByName << " " << c.codeText;
    if (accepted) {
      EXPECT_TRUE(boxes_.empty()) << c.codeText;
      EXPECT_EQ(dlg.m_strSymbolCode.str(), c.code) << c.codeText;
      EXPECT_EQ(dlg.m_strSymbolName.str(), c.name) << c.codeText;
      // The search setting is the same after an accepted OK as it was before.
      EXPECT_EQ(qcchart::GetChartProfileString("SECTION_CHARTPROPERTY", "CHART_SEARCHBYNAME").str(),
                std::string(c.searchByName))
          << c.codeText;
    } else {
      ASSERT_EQ(boxes_.size(), 1u) << c.codeText;
      EXPECT_EQ(boxes_[0], c.box) << c.codeText;
      // The icon bits are 0x30, the warning icon.
      EXPECT_EQ(boxTypes_[0] & 0xF0, 0x30u);
      EXPECT_TRUE(dlg.m_strSymbolCode.IsEmpty()) << c.codeText;
    }
  }
}

TEST_F(AddPair, WithoutAPortNoCodeIsAccepted) {
  // 1001 is a code that this feed knows and that is accepted with a port, so only the missing port
  // can be the reason for the refusal.
  dlg_.m_pPort = nullptr;
  EXPECT_EQ(Run([&] {
              SetCode("1001");
              Click(dlg_, IDOK);
            }),
            kStillOpen);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0], "unknown symbol");
}

// Needs neither a port nor a master, so it starts from the plain dialog fixture.
class Notice : public screenbits::DialogFixture {};

TEST_F(Notice, ShowsTheTextsAndReturnsTheCheck) {
  struct Case {
    bool check;
    UINT close;
    INT_PTR result;
  } cases[] = {{true, IDOK, IDOK}, {false, IDOK, IDOK}, {true, IDCANCEL, IDCANCEL}};
  for (const Case& c : cases) {
    CPastDataNoticeDlg dlg;
    // Set before the run, because the dialog shows it in control 384 as soon as it opens.
    dlg.m_strSymbolText = "1001(USDJPY_S)";
    AfxResourceModule scope("QCChart", 0);
    const INT_PTR result = DialogFixture::Run(dlg, [&] {
      CString text;
      dlg.GetWindowText(text);
      EXPECT_EQ(text.str(), "Past data");
      const std::pair<int, const char*> texts[] = {
          {380, "Past data arrived for"}, {384, "1001(USDJPY_S)"}, {381, "The chart shows it."}, {383, "Do not show again"}};
      for (const auto& [id, expected] : texts) {
        dlg.GetDlgItemText(id, text);
        EXPECT_EQ(text.str(), expected) << id;
      }
      EXPECT_FALSE(dlg.m_bCheck);
      EXPECT_EQ(dlg.IsDlgButtonChecked(383), 0u);
      if (c.check) dlg.CheckDlgButton(383, 1);
      Keep(dlg, "past_data_notice");
      Click(dlg, static_cast<int>(c.close));
    });
    EXPECT_EQ(result, c.result);
    // The member is compared only after OK; what it holds after Cancel is left open.
    if (c.result == IDOK) {
      EXPECT_EQ(dlg.m_bCheck != FALSE, c.check);
    }
  }
}

}  // namespace
