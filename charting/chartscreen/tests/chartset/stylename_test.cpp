// The new chart style name dialog: trimmed names, and names that cannot be
// a style file's title.
#include "settings/SettingsFixture.h"

#include "NewStyleNameDlg.h"
#include "ChartSetFixture.h"
#include "platform/mfc/rc.h"
#include "platform/sjis.h"
#include "qntest/QtApplication.h"

namespace {

// Types a name into control 4159 of the style name dialog, clicks OK or Cancel, and checks the
// dialog result, the stored name and the message boxes recorded by the fixture.
QNTEST_QT_APPLICATION();
const auto* const kHome = screenbits::InstallHome(chartset::kMessages);

using screenbits::kStillOpen;

class StyleName : public screenbits::DialogFixture {};

TEST_F(StyleName, AcceptsTrimmedNamesAndRefusesOthers) {
  struct Case {
    const char* typed;
    INT_PTR result;
    // Compared only in rows that end with IDOK; refused rows leave it empty.
    const char* name;
  } cases[] = {{"  Night  ", IDOK, "Night"},
               {"夜間スタイル", IDOK, "夜間スタイル"},
               {"表示", IDOK, "表示"},  // a trail byte that is a backslash belongs to its character
               {"   ", kStillOpen, ""},
               {"", kStillOpen, ""},
               {"a\\b", kStillOpen, ""},
               {"a/b", kStillOpen, ""},
               {"c:x", kStillOpen, ""},
               {"..", kStillOpen, ""},
               {"x..y", kStillOpen, ""},
               {"a*b", kStillOpen, ""},
               {"a|b", kStillOpen, ""}};
  for (const Case& c : cases) {
    // Both recorders belong to the fixture and outlive an iteration. Without clearing, the second
    // refused name would find two boxes where exactly one is expected.
    boxes_.clear();
    boxTypes_.clear();
    CNewStyleNameDlg dlg;
    AfxResourceModule scope("QCChart", 0);
    const INT_PTR result = Run(dlg, [&] {
      // The literals are UTF-8 but the dialog works in Shift-JIS, where 表 is 0x95 0x5C, so a
      // bytewise search for a backslash would refuse it.
      dlg.SetDlgItemText(4159, platform::Utf8ToSjis(c.typed).c_str());
      Click(dlg, IDOK);
    });
    EXPECT_EQ(result, c.result) << c.typed;
    if (c.result == IDOK) {
      EXPECT_EQ(platform::SjisToUtf8(dlg.m_strName.str()), c.name);
      EXPECT_TRUE(boxes_.empty());
    } else {
      EXPECT_EQ(boxes_, std::vector<std::string>{"enter a style name"}) << c.typed;
      EXPECT_EQ(boxTypes_, std::vector<UINT>{0x30});
    }
  }
}

TEST_F(StyleName, CancelIgnoresTheName) {
  CNewStyleNameDlg dlg;
  AfxResourceModule scope("QCChart", 0);
  const INT_PTR result = Run(dlg, [&] {
    // An acceptable name is typed first, so refusing the text cannot be what ends the dialog.
    dlg.SetDlgItemText(4159, "Day");
    Keep(dlg, "style_name");
    Click(dlg, IDCANCEL);
  });
  EXPECT_EQ(result, IDCANCEL);
}

}  // namespace
