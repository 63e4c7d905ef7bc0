// The template manager, name and save dialogs in a home folder of the
// test's own: lists, the default template, delete, rename, copy, save.
#include <QFontMetrics>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <filesystem>

#include "ChartTemplateIO.h"
#include "IndicatorDialogFixture.h"
#include "TemplateDlgs.h"
#include "platform/profile.h"
#include "platform/sjis.h"

#pragma GCC visibility push(hidden)

namespace {

using inddlgtest::IndicatorDialogTest;

// Returns the texts of one column in row order, so a comparison checks the sorting of the list
// too.
std::vector<std::string> Column(const CListCtrl& list, int column) {
  std::vector<std::string> texts;
  for (int i = 0; i < list.GetItemCount(); ++i) texts.push_back(list.GetItemText(i, column).GetString());
  return texts;
}

// The widest text of a list's column does not fit its column: how many
// pixels it lacks (0 when every text fits, with the item's margins).
int LackingPixels(const CListCtrl& list, int column) {
  // Measures with the font of the list's own widget, since the widths depend on it.
  const QFontMetrics metrics(list.GetWidget()->font());
  int lacking = 0;
  for (int i = 0; i < list.GetItemCount(); ++i) {
    // The texts are Shift-JIS and have to be converted before measuring. The 12 pixels are for the
    // margins: a text 100 wide in a column of 105 needs 112 and so lacks 7.
    const int needed = metrics.horizontalAdvance(platform::FromSjis(list.GetItemText(i, column).GetString())) + 12;
    lacking = std::max(lacking, needed - list.GetColumnWidth(column));
  }
  return lacking;
}

std::vector<std::string> Entries(const CComboBox& box) {
  std::vector<std::string> texts;
  for (int i = 0; i < box.GetCount(); ++i) {
    CString text;
    box.GetLBText(i, text);
    texts.push_back(text.GetString());
  }
  return texts;
}

// The literals in this file are UTF-8, while the dialogs hand out Shift-JIS, so expected Japanese
// texts go through here. The list is taken by value and converted in place.
std::vector<std::string> Sjis(std::vector<std::string> texts) {
  for (std::string& t : texts) t = platform::Utf8ToSjis(t);
  return texts;
}

// A click on a row as the user makes it (with Ctrl: added to the selection).
void ClickRow(CListCtrl& list, int row, bool control = false) {
  // A failed assertion here leaves this helper alone; the calling test goes on without the click.
  auto* tree = qobject_cast<QTreeWidget*>(list.GetWidget());
  ASSERT_NE(tree, nullptr);
  // The rectangle is in coordinates of the viewport, so the click must go to the viewport and not
  // to the tree around it.
  const QRect rect = tree->visualItemRect(tree->topLevelItem(row));
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, control ? Qt::ControlModifier : Qt::NoModifier, rect.center());
}

class TemplateDialogTest : public IndicatorDialogTest {
 protected:
  // The chart must exist before indicators are added to it, and the trash folder is set before a
  // test can delete a template.
  void SetUp() override {
    IndicatorDialogTest::SetUp();
    MakeChart();
    AddIndicator("RSI");
    AddIndicator("bollinger");
    AddIndicator("Doji");  // a candle pattern: never offered for saving
    // Deleted templates go to a trash folder of the test's own.
    setenv("XDG_DATA_HOME", (home_ / "xdg").c_str(), 1);
    std::filesystem::create_directories(home_ / "xdg");
  }
  // A user template of the chart's indicators with the notes.
  void SaveUserTemplate(const char* name, const char* notes, const char* only = nullptr) {
    // Saves directly through the template object with scope 4, indicators without lines. It does
    // not pass through the save dialog, so the candle pattern is included unless a single title is
    // asked for.
    CChartTemplateIO io(&host_);
    io.m_pChartCtrl = chart_;
    io.m_strNotes = notes;
    if (only) io.m_titleFilter[only] = only;
    ASSERT_TRUE(io.SaveTemplate(qcchart::UserTemplatePath(name), 4));
  }
  // The file is empty. For the list of defaults its name is enough.
  void SystemTemplate(const char* name) { std::ofstream(home_ / "data" / "chart" / (std::string(name) + ".pit")) << ""; }
  // Reads the ini file directly, without the dialogs. A key that is absent and one stored as empty
  // both give the empty text.
  std::string Profile(const char* key) {
    char value[256] = "";
    GetPrivateProfileStringA("SECTION_CHARTMAIN", key, "", value, sizeof(value),
                             (home_ / "user" / "chart" / "QNChartUser.ini").c_str());
    return value;
  }
  bool UserFile(const char* name) {
    return std::filesystem::exists(home_ / "user" / "chart" / "inditemplate" / (std::string(name) + ".pit"));
  }
  // Reads the notes back from the file with a new object, so the result does not depend on what a
  // dialog still holds in memory.
  std::string Memo(const char* name) {
    CChartTemplateIO io(&host_);
    io.ReadNotes(qcchart::UserTemplatePath(name));
    return io.m_strNotes.GetString();
  }
  // Runs the manager; nested name dialogs are answered by `name` in turn.
  INT_PTR RunManager(CTemplateManagerDlg& dialog, std::function<void(CTemplateManagerDlg&)> drive,
                     std::vector<std::function<void(CTemplateNameDlg&)>> names = {}) {
    AfxResourceModule scope("QCChart", 0);
    size_t next = 0;
    // The driver is called for the manager and again for each name dialog opened from it. The cast
    // tells them apart; a name dialog takes the next prepared answer, and anything else is treated
    // as the manager.
    driver_ = [&](CDialog* d) {
      if (auto* nameDialog = dynamic_cast<CTemplateNameDlg*>(d)) {
        ASSERT_LT(next, names.size());
        names[next++](*nameDialog);
        return;
      }
      drive(*static_cast<CTemplateManagerDlg*>(d));
    };
    const INT_PTR result = dialog.DoModal();
    // The driver refers to locals of this method, so it has to be cleared before they go out of
    // scope.
    driver_ = nullptr;
    // Catches a name dialog that was expected but never opened.
    EXPECT_EQ(next, names.size());
    return result;
  }
  // The returned function keeps the two pointers and not copies of the texts, so they must stay
  // valid until the dialog runs. String literals do.
  static std::function<void(CTemplateNameDlg&)> Answer(const char* name, const char* memo) {
    return [=](CTemplateNameDlg& d) {
      d.SetDlgItemText(4157, name);
      d.SetDlgItemText(4158, memo);
      d.OnOK();
    };
  }
};

TEST_F(TemplateDialogTest, TheManagerListsUserTemplatesAndOffersSystemOnesAsDefault) {
  SaveUserTemplate("Trend", "trend notes");
  SaveUserTemplate("Osc", "", "RSI");
  SystemTemplate("Basic");
  CTemplateManagerDlg dialog;
  dialog.m_pChartCtrl = chart_;
  dialog.m_bAddMode = FALSE;
  RunManager(dialog, [&](CTemplateManagerDlg& d) {
    // Trend was saved first but stands second: the list is sorted by name. Its first row is
    // selected on opening, so the contents below belong to Osc.
    EXPECT_EQ(Column(d.m_listTemplates, 0), (std::vector<std::string>{"Osc", "Trend"}));
    EXPECT_EQ(d.m_listTemplates.GetItemText(0, 1).GetLength(), 19);  // "yyyy/mm/dd hh:mm:ss"
    EXPECT_EQ(LackingPixels(d.m_listTemplates, 1), 0) << "the time stamps show whole";
    // The combo begins with the entry for no template, followed by the system templates and then
    // the user's. The stored choice is empty here, which selects entry 0.
    EXPECT_EQ(Entries(d.m_comboDefault), (std::vector<std::string>{FGetIdMsg("MCTT_DAT_NOAPPLY"), "Basic", "Osc", "Trend"}));
    EXPECT_EQ(d.m_comboDefault.GetCurSel(), 0);
    EXPECT_EQ(Column(d.m_listContents, 0), (std::vector<std::string>{"RSI"}));
    EXPECT_EQ(Column(d.m_listContents, 1), (std::vector<std::string>{FGetIdMsg("MCTT_TABLABEL_INDICATOR")}));
    EXPECT_EQ(LackingPixels(d.m_listContents, 1), 0) << "the kinds show whole";
    EXPECT_TRUE(d.GetDlgItem(4020)->IsWindowVisible());
    ClickRow(d.m_listTemplates, 1);
    // The contents are sorted without regard to case, as bollinger stands before Doji. Doji shows
    // up because the template was saved without the dialog that leaves it out.
    EXPECT_EQ(Column(d.m_listContents, 0), (std::vector<std::string>{"bollinger", "Doji", "RSI"}));
    CString memo;
    d.GetDlgItemText(4156, memo);
    EXPECT_EQ(memo, "trend notes");
    Keep(d, "template_manager.png");
  });
}

// The stored default picks the first entry it begins, case ignored; none
// picks entry 0, which OK then writes as the empty text.
TEST_F(TemplateDialogTest, TheStoredDefaultSelectsTheFirstEntryItBegins) {
  SaveUserTemplate("MACD set", "");
  SaveUserTemplate("ma", "");
  struct Row {
    const char* stored;
    int selected;
    const char* written;
  };
  // The entries are no template, "MACD set" and "ma". A stored "ma" already matches the start of
  // "MACD set", so entry 1 wins over the exact name behind it, and OK then stores "MACD set".
  const Row rows[] = {{"", 0, ""}, {"MA", 1, "MACD set"}, {"ma", 1, "MACD set"}, {"none", 0, ""}, {"ma", 1, "MACD set"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.stored);
    // Each row stores its own value first, so what OK wrote in the row before has no influence.
    qcchart::WriteChartProfileString("SECTION_CHARTMAIN", "CHARTMAIN_DEFAULTTEMPLATE", row.stored);
    CTemplateManagerDlg dialog;
    dialog.m_pChartCtrl = chart_;
    dialog.m_bAddMode = FALSE;
    EXPECT_EQ(RunManager(dialog, [&](CTemplateManagerDlg& d) {
                EXPECT_EQ(d.m_comboDefault.GetCurSel(), row.selected);
                d.OnOK();
              }),
              IDOK);
    EXPECT_EQ(Profile("CHARTMAIN_DEFAULTTEMPLATE"), row.written);
  }
}

TEST_F(TemplateDialogTest, AddModeClearsTheChartOnlyWhenTemplatesAreChosen) {
  const size_t indicators = chart_->GetIndiManager()->GetIndicatorList().size();
  {
    // The mode is not set here, so the dialog runs in the one it starts with, adding. With no
    // templates to choose, OK must leave the chart's indicators as they are.
    CTemplateManagerDlg dialog;
    dialog.m_pChartCtrl = chart_;
    EXPECT_EQ(RunManager(dialog, [&](CTemplateManagerDlg& d) {
                EXPECT_EQ(d.m_listTemplates.GetItemCount(), 0);
                EXPECT_FALSE(d.GetDlgItem(4020)->IsWindowVisible());
                d.OnOK();
              }),
              IDOK);
    EXPECT_TRUE(dialog.m_astrChosenFiles.empty());
    EXPECT_EQ(chart_->GetIndiManager()->GetIndicatorList().size(), indicators);
  }
  SaveUserTemplate("B", "");
  SaveUserTemplate("A", "");
  SaveUserTemplate("C", "");
  CTemplateManagerDlg dialog;
  dialog.m_pChartCtrl = chart_;
  RunManager(dialog, [&](CTemplateManagerDlg& d) {
    // The files were saved as B, A, C but are listed sorted, so row 2 is C. Holding Ctrl adds it
    // to the selected A.
    ClickRow(d.m_listTemplates, 2, true);  // "A", selected at the start, stays
    EXPECT_EQ(d.m_listTemplates.GetSelectedCount(), 2u);
    d.OnOK();
  });
  ASSERT_EQ(dialog.m_astrChosenFiles.size(), 2u);
  // The chosen paths follow the list order. The dialog clears the chart but does not apply the
  // templates: RSI is gone although both files contain it.
  EXPECT_EQ(dialog.m_astrChosenFiles[0], qcchart::UserTemplatePath("A"));
  EXPECT_EQ(dialog.m_astrChosenFiles[1], qcchart::UserTemplatePath("C"));
  EXPECT_EQ(chart_->FindIndicator("RSI", 0), nullptr);
  EXPECT_NE(chart_->FindIndicator("OHLC", 0), nullptr);  // the price series stays
}

TEST_F(TemplateDialogTest, DeletingTheDefaultChoiceMovesItToNoTemplate) {
  SaveUserTemplate("One", "");
  SaveUserTemplate("Two", "");
  // Stored before the dialog opens, so that Two is the choice at the start: entry 0 is no
  // template, 1 is One and 2 is Two.
  qcchart::WriteChartProfileString("SECTION_CHARTMAIN", "CHARTMAIN_DEFAULTTEMPLATE", "Two");
  CTemplateManagerDlg dialog;
  dialog.m_pChartCtrl = chart_;
  dialog.m_bAddMode = FALSE;
  RunManager(dialog, [&](CTemplateManagerDlg& d) {
    EXPECT_EQ(d.m_comboDefault.GetCurSel(), 2);
    ClickRow(d.m_listTemplates, 1);
    // Both the list and the combo lose the entry. As it was the chosen default, the choice falls
    // back to entry 0, which OK stores as the empty text.
    d.OnDelete();
    EXPECT_EQ(Column(d.m_listTemplates, 0), (std::vector<std::string>{"One"}));
    EXPECT_EQ(Entries(d.m_comboDefault), (std::vector<std::string>{FGetIdMsg("MCTT_DAT_NOAPPLY"), "One"}));
    EXPECT_EQ(d.m_comboDefault.GetCurSel(), 0);
    d.OnOK();
  });
  EXPECT_FALSE(UserFile("Two"));
  EXPECT_EQ(Profile("CHARTMAIN_DEFAULTTEMPLATE"), "");
}

TEST_F(TemplateDialogTest, RenameAndCopyAskAgainUntilTheNameIsFree) {
  SaveUserTemplate("Alpha", "memo a");
  SaveUserTemplate("Beta", "memo b");
  SystemTemplate("Sys");
  qcchart::WriteChartProfileString("SECTION_CHARTMAIN", "CHARTMAIN_DEFAULTTEMPLATE", "Alpha");
  CTemplateManagerDlg dialog;
  dialog.m_pChartCtrl = chart_;
  dialog.m_bAddMode = FALSE;
  std::vector<std::string> shownNames;
  auto expectShown = [&](const char* name, const char* memo) {
    // Name and memo are copied into the inner function because they are parameters of the outer
    // one, which has returned by the time the dialog runs. The list of captions outlives both and
    // is referred to.
    return [&, name, memo](CTemplateNameDlg& d) {
      EXPECT_EQ(d.m_strName, name);
      EXPECT_EQ(d.m_strMemo, memo);
      CString caption;
      d.GetWindowText(caption);
      shownNames.push_back(caption.GetString());
      // The first two OK calls leave the dialog open. "Beta" passes the dialog's own checks and
      // closes it; the manager then finds the name taken and opens another, so each action uses up
      // two answers.
      d.OnOK();  // unchanged: refused, stays open
      d.SetDlgItemText(4157, "..\\evil");
      d.OnOK();  // not a file title: refused
      d.SetDlgItemText(4157, "Beta");
      d.OnOK();  // taken: the manager asks again
    };
  };
  RunManager(
      dialog,
      [&](CTemplateManagerDlg& d) {
        d.OnRename();
        // The renamed template keeps its row and its place in the combo; the lists are not sorted
        // again. The default choice moves along with the new name.
        EXPECT_EQ(Column(d.m_listTemplates, 0), (std::vector<std::string>{"Gamma", "Beta"}));
        EXPECT_EQ(Entries(d.m_comboDefault), (std::vector<std::string>{FGetIdMsg("MCTT_DAT_NOAPPLY"), "Sys", "Gamma", "Beta"}));
        EXPECT_EQ(d.m_comboDefault.GetCurSel(), 2);
        d.OnCopy();
        // The copy is put before its source and becomes the selected row. The default stays with
        // Gamma although its position has moved by one, as the stored value at the end shows.
        EXPECT_EQ(Column(d.m_listTemplates, 0), (std::vector<std::string>{"Delta", "Gamma", "Beta"}));
        EXPECT_EQ(Entries(d.m_comboDefault),
                  (std::vector<std::string>{FGetIdMsg("MCTT_DAT_NOAPPLY"), "Sys", "Delta", "Gamma", "Beta"}));
        EXPECT_EQ(d.m_listTemplates.GetNextItem(-1, LVNI_SELECTED), 0);
        d.OnOK();
      },
      {expectShown("Alpha", "memo a"), Answer("Gamma", "memo g"), expectShown("Gamma", "memo g"),
       Answer("Delta", "memo d")});
  // Only the first dialog of each action records its caption, which gives one caption for renaming
  // and one for copying.
  EXPECT_EQ(shownNames, Sjis({"名称変更", "テンプレートの複製"}));
  EXPECT_FALSE(UserFile("Alpha"));
  EXPECT_EQ(Memo("Gamma"), "memo g");
  EXPECT_EQ(Memo("Delta"), "memo d");
  EXPECT_EQ(Profile("CHARTMAIN_DEFAULTTEMPLATE"), "Gamma");
  // One message for the rename and one for the copy, each from offering the taken name "Beta".
  EXPECT_EQ(std::count(boxes_.begin(), boxes_.end(), FGetIdMsg("MCTI_EXISTTEMPLATENAME")), 2);
}

TEST_F(TemplateDialogTest, TheSaveDialogWritesTheCheckedItemsAndRefusesBadNames) {
  SaveUserTemplate("Existing", "old memo");
  CSaveTemplateDlg dialog;
  dialog.m_pChartCtrl = chart_;
  struct Row {
    const char* name;
    const char* box;  // the key of the refusal shown
  };
  const Row refused[] = {{"   ", "MCTW_EMPTYTEMPLATENAME"},
                         {"a/b", "MCTW_BADTEMPLATENAME"},
                         {"..", "MCTW_BADTEMPLATENAME"},
                         {"c:x", "MCTW_BADTEMPLATENAME"},
                         {"x*", "MCTW_BADTEMPLATENAME"}};
  const INT_PTR result = Run<CSaveTemplateDlg>(dialog, [&](CSaveTemplateDlg& d) {
    // The items stand in the order of the chart, not sorted, and all start checked. The candle
    // pattern on the chart is absent.
    EXPECT_EQ(Column(d.m_listContents, 0), (std::vector<std::string>{"RSI", "bollinger"}));
    EXPECT_TRUE(d.m_listContents.GetCheck(0) && d.m_listContents.GetCheck(1));
    for (const CListCtrl* list : {&d.m_listContents, &d.m_listExisting})
      EXPECT_EQ(LackingPixels(*list, 1), 0) << "kinds and time stamps show whole";
    // OK is disabled until there is a name. Clicking an existing template fills in its name and
    // memo, which enables it.
    EXPECT_FALSE(d.GetDlgItem(IDOK)->IsWindowEnabled());
    ClickRow(d.m_listExisting, 0);
    CString memo;
    d.GetDlgItemText(4155, memo);
    EXPECT_EQ(memo, "old memo");
    EXPECT_TRUE(d.GetDlgItem(IDOK)->IsWindowEnabled());
    for (const Row& row : refused) {
      // Cleared for each name, so the single box counted below belongs to this one. Every refusal
      // leaves the dialog open for the next name.
      boxes_.clear();
      d.SetDlgItemText(4154, row.name);
      d.OnOK();
      ASSERT_EQ(boxes_.size(), 1u) << row.name;
      EXPECT_EQ(boxes_[0], FGetIdMsg(row.box));
    }
    Keep(d, "save_template.png");
    // The blanks around the name are trimmed, and the file is later found as "Mine". Unchecking
    // row 1 leaves RSI as the only saved item, and box 4082 makes the template the default.
    d.SetDlgItemText(4154, " Mine ");
    d.SetDlgItemText(4155, "my memo");
    d.m_listContents.SetCheck(1, FALSE);
    d.CheckDlgButton(4082, 1);
    d.OnOK();
  });
  EXPECT_EQ(result, IDOK);
  CChartTemplateIO io(&host_);
  // Reading the items also loads the notes into the same object, which the memo check below relies
  // on.
  const std::vector<TemplateItem> items = io.ReadTemplateItems(qcchart::UserTemplatePath("Mine"));
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].name, "RSI");
  EXPECT_EQ(io.m_strNotes, "my memo");
  EXPECT_EQ(Profile("CHARTMAIN_DEFAULTTEMPLATE"), "Mine");
}

TEST_F(TemplateDialogTest, OverwritingAskesFirstAndOnlyYesSaves) {
  SaveUserTemplate("Same", "first");
  // The refusal has to come first. After a Yes the memo would already be "second", and a No could
  // no longer be seen to keep "first".
  for (UINT answer : {IDNO, IDYES}) {
    boxes_.clear();
    // Takes the place of the usual recorder so that the question can be answered. It refers to the
    // loop's answer and is set anew in each pass.
    platform::SetMessageBoxHook([&](HWND, const std::string& text, const std::string&, UINT) {
      boxes_.push_back(text);
      return static_cast<int>(answer);
    });
    CSaveTemplateDlg dialog;
    dialog.m_pChartCtrl = chart_;
    const INT_PTR result = Run<CSaveTemplateDlg>(dialog, [&](CSaveTemplateDlg& d) {
      d.SetDlgItemText(4154, "Same");
      d.SetDlgItemText(4155, "second");
      d.OnOK();
    });
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_NE(boxes_[0].find("Same"), std::string::npos);
    EXPECT_EQ(result, answer == IDYES ? IDOK : IDCANCEL);
    // Read back from the file, so this shows whether the template was really overwritten, whatever
    // result the dialog returned.
    EXPECT_EQ(Memo("Same"), answer == IDYES ? "second" : "first");
  }
}

}  // namespace

#pragma GCC visibility pop
