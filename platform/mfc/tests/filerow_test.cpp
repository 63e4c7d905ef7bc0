// A file dialog's extra row: made from its template while DoModal runs,
// clicked through QTest from the hook and inside Qt's own file dialog, its
// commands reaching the file dialog; gone afterwards; a missing template
// leaves the dialog without a row.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QAbstractFileIconProvider>
#include <QFileDialog>
#include <QFileInfo>
#include <QDateTime>
#include <QAbstractProxyModel>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QTreeView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>

#include "platform/mfc/app.h"
#include "platform/mfc/clipboard.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/rc.h"
#include "mfc_test_support.h"
#include "qntest/ClickControl.h"
#include "test_resource.h"

namespace {

using platform::mfc::ModalLoop;

// Records the row's commands; the first radio starts checked.
class RowDialog : public CFileDialog {
 public:
  RowDialog() : CFileDialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY, "All (*.*)|*.*||") {
    SetTemplate(IDD_FILEROW, AfxModuleHandle("mfc_tests"));
  }
  void OnInitRow() override {
    ++inits;
    GetRow()->CheckRadioButton(IDC_ROW_FIRST, IDC_ROW_SECOND, IDC_ROW_FIRST);
  }
  BOOL OnRowCommand(UINT id, UINT code) override {
    if (code != BN_CLICKED) return FALSE;
    clicked.push_back(id);
    return TRUE;
  }
  int inits = 0;
  std::vector<UINT> clicked;
};

void Click(CWnd* control) {
  ASSERT_NE(control, nullptr);
  qntest::ClickControl(control->GetWidget());
}

class FileRow : public ::testing::Test {
 protected:
  void SetUp() override { AfxWinInit(); }
  void TearDown() override { platform::mfc::SetModalHook({}); }
};

TEST_F(FileRow, TheHookClicksTheRowsControls) {
  struct Case {
    std::vector<UINT> clicks;
    UINT checked;
  } cases[] = {{{}, IDC_ROW_FIRST}, {{IDC_ROW_SECOND}, IDC_ROW_SECOND}, {{IDC_ROW_SECOND, IDC_ROW_FIRST}, IDC_ROW_FIRST}};
  for (const Case& c : cases) {
    RowDialog dialog;
    EXPECT_TRUE(dialog.m_dwFlags & OFN_ENABLETEMPLATE);
    UINT checked = 0;
    bool shownBefore = true;
    platform::mfc::SetModalHook([&](ModalLoop& loop) -> std::optional<INT_PTR> {
      EXPECT_EQ(loop.kind, ModalLoop::FileDialog);
      EXPECT_EQ(loop.fileDialog, &dialog);
      EXPECT_EQ(dialog.inits, 1) << "the row is made before the hook";
      shownBefore = dialog.GetDlgItem(IDC_ROW_FIRST) && dialog.GetRow()->IsDlgButtonChecked(IDC_ROW_FIRST);
      for (UINT id : c.clicks) Click(dialog.GetDlgItem(static_cast<int>(id)));
      checked = static_cast<UINT>(dialog.GetRow()->GetCheckedRadioButton(IDC_ROW_FIRST, IDC_ROW_SECOND));
      loop.fileDialog->SetPathName("/data/bars.txt");
      return IDOK;
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(shownBefore);
    EXPECT_EQ(dialog.clicked, c.clicks);
    EXPECT_EQ(checked, c.checked);
    EXPECT_EQ(dialog.GetRow(), nullptr) << "the row goes with the dialog";
    EXPECT_EQ(dialog.GetDlgItem(IDC_ROW_FIRST), nullptr);
    EXPECT_EQ(dialog.GetPathName(), "/data/bars.txt");
  }
}

TEST_F(FileRow, NoTemplateOrAMissingOneMeansNoRow) {
  struct Case {
    const char* name;
    UINT id;
    const char* module;
  } cases[] = {{"no template", 0, nullptr}, {"a missing template", 999, "mfc_tests"}, {"another module", IDD_FILEROW, "no_such_module"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CFileDialog dialog(TRUE);
    if (c.id) dialog.SetTemplate(c.id, AfxModuleHandle(c.module));
    CWnd* row = reinterpret_cast<CWnd*>(1);
    platform::mfc::SetModalHook([&](ModalLoop& loop) -> std::optional<INT_PTR> {
      row = loop.fileDialog->GetRow();
      loop.fileDialog->SetPathName("a.txt");
      return IDOK;
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(row, nullptr);
  }
}

TEST_F(FileRow, QtsFileDialogShowsTheRowUnderItsControls) {
  QTemporaryDir dir;
  const std::string file = dir.filePath("bars.txt").toStdString();
  std::ofstream(file) << "x";
  RowDialog dialog;
  dialog.m_strInitialDir = CString(dir.path().toStdString());
  platform::mfc::SetModalHook([](ModalLoop&) -> std::optional<INT_PTR> { return std::nullopt; });
  bool found = false, rowInside = false;
  QTimer::singleShot(0, [&] {
    QFileDialog* qt = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) qt = d;
    found = qt != nullptr;
    if (!qt) return;
    QWidget* row = dialog.GetRow() ? dialog.GetRow()->GetWidget() : nullptr;
    rowInside = row && row->parentWidget() == qt && row->isVisible();
    if (const char* folder = std::getenv("QN_CHART_PICTURES")) qt->grab().save(QString::fromUtf8(folder) + "/file_dialog_row.png");
    Click(dialog.GetDlgItem(IDC_ROW_SECOND));
    qt->selectFile(QString::fromStdString(file));
    QMetaObject::invokeMethod(qt, "accept", Qt::DirectConnection);
  });
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_TRUE(found);
  EXPECT_TRUE(rowInside);
  EXPECT_EQ(dialog.clicked, std::vector<UINT>{IDC_ROW_SECOND});
  EXPECT_EQ(dialog.GetPathName().str(), file);
  EXPECT_EQ(dialog.GetRow(), nullptr);
}

// The program names the folder a dialog starts in the Windows way, with
// back slashes and its own spelling of the names ("...\\User\\Workspace"
// for the folder "user/Workspace"): Qt's dialog starts in that folder, with
// the proposed name, instead of the working folder.
TEST_F(FileRow, QtsFileDialogStartsInTheFolderNamedTheWindowsWay) {
  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkpath("user/Workspace"));
  const QString folder = QDir(dir.path()).filePath("user/Workspace");
  const std::string windows = dir.path().toStdString();
  struct Case {
    const char* name;
    std::string initialDir;
    const char* fileName;
  } cases[] = {
      {"native", folder.toStdString(), nullptr},
      {"back slashes", windows + "\\user\\Workspace", nullptr},
      {"back slashes, other case", windows + "\\User\\WORKSPACE", nullptr},
      {"with a name to save under", windows + "\\User\\Workspace", "chart"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CFileDialog dialog(FALSE, "qws", c.fileName, OFN_HIDEREADONLY, "WorkSpace Files (*.qws)|*.qws|");
    dialog.m_strInitialDir = CString(c.initialDir.c_str());
    std::unique_ptr<QFileDialog> qt = dialog.MakeQtDialog();
    ASSERT_NE(qt, nullptr);
    EXPECT_EQ(qt->directory().absolutePath().toStdString(), folder.toStdString());
    if (c.fileName) {
      ASSERT_FALSE(qt->selectedFiles().isEmpty());
      EXPECT_EQ(qt->selectedFiles().front().toStdString(), QDir(folder).filePath(c.fileName).toStdString());
    }
  }
}

// The proposed name is a whole path named the Windows way, as the client's
// sound settings hold the file they play ("<folder>\\Res\\wav\\alert.wav" for
// "res/wav/alert.wav"): the dialog starts in that folder with the file
// chosen, not in the folder above it with a name full of back slashes.
TEST_F(FileRow, QtsFileDialogStartsAtAFileNamedTheWindowsWay) {
  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkpath("res/wav"));
  const QString folder = QDir(dir.path()).filePath("res/wav");
  ASSERT_TRUE(std::ofstream(QDir(folder).filePath("alert.wav").toStdString()) << "RIFF");
  const std::string proposed = dir.path().toStdString() + "\\Res\\wav\\alert.wav";
  CFileDialog dialog(TRUE, "wav", proposed.c_str(), OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY,
                     "Wav Files ( *.wav )|*.wav||");
  std::unique_ptr<QFileDialog> qt = dialog.MakeQtDialog();
  ASSERT_NE(qt, nullptr);
  EXPECT_EQ(qt->directory().absolutePath().toStdString(), folder.toStdString());
  ASSERT_FALSE(qt->selectedFiles().isEmpty());
  EXPECT_EQ(qt->selectedFiles().front().toStdString(), QDir(folder).filePath("alert.wav").toStdString());
  // The list of kinds shows the filter's text as written, without the
  // pattern a second time.
  auto* kinds = qt->findChild<QComboBox*>("fileTypeCombo");
  ASSERT_NE(kinds, nullptr);
  ASSERT_EQ(kinds->count(), 1);
  EXPECT_EQ(kinds->itemText(0).toStdString(), "Wav Files ( *.wav )");
}

// A dialog without a title of its caller's has the system's own: the save
// dialog "名前を付けて保存", the open dialog "開く"; a caller's title stays.
TEST_F(FileRow, QtsFileDialogHasTheSystemsTitleUnlessGivenOne) {
  struct Case {
    BOOL open;
    const char* title;
    const char* shown;
  } cases[] = {
      {FALSE, nullptr, "名前を付けて保存"},
      {TRUE, nullptr, "開く"},
      {FALSE, "\x89\xE6\x91\x9C", "画像"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    CFileDialog dialog(c.open, "csv", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "CSV(*.csv)|*.csv||");
    if (c.title) dialog.m_strTitle = c.title;
    std::unique_ptr<QFileDialog> qt = dialog.MakeQtDialog();
    ASSERT_NE(qt, nullptr);
    EXPECT_EQ(qt->windowTitle().toStdString(), c.shown);
  }
}

// Qt's own parts of a file dialog (its buttons, labels and an edit's
// right-button menu) read Japanese like the rest of the program.
TEST_F(FileRow, QtsFileDialogReadsJapanese) {
  struct Case {
    BOOL open;
    const char* accept;
  } cases[] = {{FALSE, "保存(&S)"}, {TRUE, "開く(&O)"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.accept);
    CFileDialog dialog(c.open, "csv", nullptr, OFN_HIDEREADONLY, "CSV(*.csv)|*.csv||");
    std::unique_ptr<QFileDialog> qt = dialog.MakeQtDialog();
    ASSERT_NE(qt, nullptr);
    auto* buttons = qt->findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    std::vector<std::string> texts;
    for (QAbstractButton* b : buttons->buttons()) texts.push_back(b->text().toStdString());
    EXPECT_NE(std::find(texts.begin(), texts.end(), c.accept), texts.end()) << ::testing::PrintToString(texts);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "キャンセル"), texts.end()) << ::testing::PrintToString(texts);
    const std::pair<const char*, const char*> labels[] = {{"fileNameLabel", "ファイル名(&N):"},
                                                          {"fileTypeLabel", "ファイルの種類:"}};
    for (const auto& [name, text] : labels) {
      auto* label = qt->findChild<QLabel*>(name);
      ASSERT_NE(label, nullptr) << name;
      EXPECT_EQ(label->text().toStdString(), text) << name;
    }
    // The kind listed beside each name (Qt's translation has none).
    ASSERT_NE(qt->iconProvider(), nullptr);
    QTemporaryDir dir;
    for (const char* file : {"bars.csv", "notes"}) std::ofstream(dir.filePath(file).toStdString()) << "x";
    const std::pair<QString, const char*> kinds[] = {
        {dir.path(), "ファイル フォルダー"}, {dir.filePath("bars.csv"), "CSV ファイル"}, {dir.filePath("notes"), "ファイル"}};
    for (const auto& [path, kind] : kinds)
      EXPECT_EQ(qt->iconProvider()->type(QFileInfo(path)).toStdString(), kind) << path.toStdString();
    auto* edit = qt->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(edit, nullptr);
    std::unique_ptr<QMenu> menu(edit->createStandardContextMenu());
    ASSERT_FALSE(menu->actions().isEmpty());
    EXPECT_EQ(menu->actions().front()->text().toStdString(), "元に戻す(&U)\tCtrl+Z") << "the edit's menu";
  }
}

// The date beside each name reads as the program's other dates do
// (year/month/day and a 24-hour time), not in the machine's locale.
TEST_F(FileRow, QtsFileDialogDatesTheFilesTheJapaneseWay) {
  QTemporaryDir dir;
  const QString path = dir.filePath("bars.csv");
  std::ofstream(path.toStdString()) << "x";
  struct Case {
    QDateTime when;
    const char* shown;
  } cases[] = {{QDateTime(QDate(2026, 1, 2), QTime(3, 4)), "2026/01/02 03:04"},
               {QDateTime(QDate(2025, 12, 31), QTime(21, 59)), "2025/12/31 21:59"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    {
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::ReadWrite));
      ASSERT_TRUE(file.setFileTime(c.when, QFileDevice::FileModificationTime));
    }
    CFileDialog dialog(TRUE, "csv", nullptr, OFN_HIDEREADONLY, "CSV(*.csv)|*.csv||");
    dialog.m_strInitialDir = CString(dir.path().toStdString());
    std::unique_ptr<QFileDialog> qt = dialog.MakeQtDialog();
    ASSERT_NE(qt, nullptr);
    // The list as its detail view shows it.
    auto* view = qt->findChild<QTreeView*>("treeView");
    ASSERT_NE(view, nullptr);
    QAbstractItemModel* model = view->model();
    auto* files = qt->findChild<QFileSystemModel*>();
    ASSERT_TRUE(model && files);
    const auto* proxy = qobject_cast<QAbstractProxyModel*>(model);
    QString shown;
    EXPECT_TRUE(QTest::qWaitFor([&] {
      const QModelIndex folder = proxy ? proxy->mapFromSource(files->index(dir.path())) : files->index(dir.path());
      for (int row = 0; row < model->rowCount(folder); ++row) {
        if (model->index(row, 0, folder).data().toString() != "bars.csv") continue;
        shown = model->index(row, 3, folder).data().toString();
      }
      return !shown.isEmpty();
    })) << "the folder is listed";
    EXPECT_EQ(shown.toStdString(), c.shown);
    EXPECT_GE(view->header()->sectionSize(3), view->fontMetrics().horizontalAdvance(shown))
        << "the whole date shows, not cut";
  }
}

// The size beside each file is its true size the Japanese system's way, in
// whole kilobytes rounded up with thousands grouped ("1 KB" for a file of
// one byte, never Qt's "1 bytes"); a folder shows none. The size and kind
// columns are wide enough for the texts they show.
TEST_F(FileRow, QtsFileDialogSizesTheFilesInKilobytesAndShowsWholeKinds) {
  QTemporaryDir dir;
  const struct {
    const char* name;
    size_t bytes;
    const char* shown;
  } files[] = {{"empty.ecf", 0, "0 KB"},       {"one.ecf", 1, "1 KB"},         {"kilo.ecf", 1024, "1 KB"},
               {"more.ecf", 1025, "2 KB"},     {"big.xlsx", 2500000, "2,442 KB"}};
  for (const auto& f : files) std::ofstream(dir.filePath(f.name).toStdString()) << std::string(f.bytes, 'x');
  QDir(dir.path()).mkdir("groups");
  CFileDialog dialog(TRUE, "ecf", nullptr, OFN_HIDEREADONLY, "Export Files ( *.ecf )|*.ecf|All|*.*||");
  dialog.m_strInitialDir = CString(dir.path().toStdString());
  std::unique_ptr<QFileDialog> qt = dialog.MakeQtDialog();
  ASSERT_NE(qt, nullptr);
  qt->selectNameFilter("All (*.*)");
  auto* view = qt->findChild<QTreeView*>("treeView");
  ASSERT_NE(view, nullptr);
  QAbstractItemModel* model = view->model();
  auto* listed = qt->findChild<QFileSystemModel*>();
  ASSERT_TRUE(model && listed);
  const auto* proxy = qobject_cast<QAbstractProxyModel*>(model);
  std::map<std::string, std::pair<QString, QString>> shown;  // name: size, kind
  // The listing comes in the background, each file's size after its name.
  EXPECT_TRUE(QTest::qWaitFor([&] {
    const QModelIndex folder = proxy ? proxy->mapFromSource(listed->index(dir.path())) : listed->index(dir.path());
    shown.clear();
    for (int row = 0; row < model->rowCount(folder); ++row)
      shown[model->index(row, 0, folder).data().toString().toStdString()] = {
          model->index(row, 1, folder).data().toString(), model->index(row, 2, folder).data().toString()};
    return shown.size() == std::size(files) + 1 &&
           std::all_of(std::begin(files), std::end(files), [&](const auto& f) { return shown[f.name].first == f.shown; });
  })) << shown.size() << " listed";
  qt->show();
  const QHeaderView* header = view->header();
  // The columns widen once the folder's listing is complete.
  auto fits = [&](const QString& text, int column) {
    return header->sectionSize(column) >= view->fontMetrics().horizontalAdvance(text);
  };
  EXPECT_TRUE(QTest::qWaitFor([&] {
    return std::all_of(shown.begin(), shown.end(),
                       [&](const auto& row) { return fits(row.second.first, 1) && fits(row.second.second, 2); });
  })) << "the size and kind columns fit their texts";
  for (const auto& f : files) {
    SCOPED_TRACE(f.name);
    EXPECT_EQ(shown[f.name].first.toStdString(), f.shown);
    EXPECT_TRUE(fits(shown[f.name].first, 1)) << "the size shows whole";
    EXPECT_TRUE(fits(shown[f.name].second, 2)) << "the kind \"" << shown[f.name].second.toStdString() << "\" shows whole";
  }
  EXPECT_EQ(shown["groups"].first.toStdString(), "") << "a folder has no size";
  EXPECT_TRUE(fits(shown["groups"].second, 2)) << "the kind \"" << shown["groups"].second.toStdString() << "\" shows whole";
  mfctest::Keep(qt->grab().toImage(), "file_dialog_sizes.png");
}

// The program may quit from inside the dialog's loop (a posted command, the
// FX client's shutdown): the parent window goes, Qt deletes the dialog with
// it, and DoModal answers as cancelled instead of deleting it again.
TEST_F(FileRow, AParentDestroyedWhileQtsDialogRunsEndsItCancelled) {
  for (const bool withRow : {false, true}) {
    SCOPED_TRACE(withRow ? "with a row" : "without a row");
    auto parent = std::make_unique<CWnd>();
    ASSERT_TRUE(parent->CreateEx(0, nullptr, "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
    std::unique_ptr<CFileDialog> dialog = withRow ? std::make_unique<RowDialog>() : std::make_unique<CFileDialog>(TRUE);
    dialog->m_pParentWnd = parent.get();
    platform::mfc::SetModalHook([](ModalLoop&) -> std::optional<INT_PTR> { return std::nullopt; });
    bool shown = false;
    QTimer::singleShot(0, [&] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) shown = true;
      parent->DestroyWindow();
    });
    EXPECT_EQ(dialog->DoModal(), IDCANCEL);
    EXPECT_TRUE(shown);
    EXPECT_EQ(dialog->GetPathName(), "");
  }
}

}  // namespace
