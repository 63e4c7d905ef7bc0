// The library as the chart screen binds it: loaded by name, its five plain
// exports, its dialogs kept in their slots, the name texts and the wait cursor.
#include "StgPropFixture.h"
#include "BusyCursor.h"
#include "SignalNameDlg.h"
#include "StgPropModule.h"
#include "StrategySettingDlg.h"
#include "platform/mfc/cursor.h"

#include <cstring>
#include <thread>

namespace {

using namespace stgproptest;

// Checks the library from the outside, through exports looked up by name and called through typed
// pointers, and from the inside, through stgprop's own state, text buffer and busy counter. The
// dialog tests follow one path: an export or a test puts a dialog in a slot, a modal run drives
// it, and the results are read back or the slot is emptied. The dialog slots, the single text
// buffer and the counter are shared by the whole process, so what one call leaves there is seen by
// the next.
TEST_F(StgPropTest, ExportsTheFiveEntriesAndKeepsItsClassesInside) {
  for (const char* name : {"DllLoad", "DllLoad2", "DllLoadByName", "GetSignalName", "GetSignalDesc"})
    EXPECT_NE(platform::FindExport(module_, name), nullptr) << name;
  // _ZTV and _ZTI are the Itanium C++ ABI prefixes for a class's vtable and type info. Finding one
  // would mean that the class is exported and could be bound to a class of the same name in
  // another library.
  for (const char* symbol : {"_ZTV10CQNNumEdit", "_ZTI10CQNNumEdit", "_ZTV19CStrategySettingDlg", "_ZTV10CXListCtrl",
                             "_ZTV12CBusyCounter", "_ZTV10CBusyCursor"})
    EXPECT_EQ(platform::FindExport(module_, symbol), nullptr) << symbol;
}

TEST_F(StgPropTest, DllLoadMakesTheSettingsDialogForTheChartStrategy) {
  Store("S1", "lsi", "1", "480");
  QN2::IndiManager chart;
  QN2::Strategy* strategy = chart.NewStrategy();
  strategy->Setup({"S1"}, "lsi");
  auto load = Export<QnStgPropDllLoad>("DllLoad");
  ASSERT_TRUE(load);
  CDialog* dialog = load(&host_, strategy, nullptr, 1);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->m_nTemplateId, 5014u);
  int rows = -1;
  CString caption;
  const INT_PTR result = RunModal(*dialog, [&](CDialog& d) -> std::optional<INT_PTR> {
    d.GetWindowText(caption);
    if (auto* list = static_cast<CListCtrl*>(d.GetDlgItem(5055))) rows = list->GetItemCount();
    // The callback gives no result of its own, so the IDOK checked below must come from the
    // dialog's handling of this click.
    Click(d, 5073);
    return std::nullopt;
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(rows, 1);
  EXPECT_EQ(caption.GetString(), platform::Utf8ToSjis("ストラテジーの設定"));
  // A second call replaces the first dialog (it is deleted, never leaked).
  CDialog* second = load(&host_, strategy, nullptr, 1);
  EXPECT_NE(second, nullptr);
}

TEST_F(StgPropTest, NameTextsComeFromTheNameDialogAndShareOneBuffer) {
  Store("S1", "lsi", "1", "480", "", "first description");
  auto byName = Export<QnStgPropDllLoadByName>("DllLoadByName");
  auto name = Export<QnStgPropGetText>("GetSignalName");
  auto desc = Export<QnStgPropGetText>("GetSignalDesc");
  ASSERT_TRUE(byName && name && desc);
  CDialog* dialog = byName(&host_, "S1", "lsi");
  ASSERT_NE(dialog, nullptr);
  const INT_PTR result = RunModal(*dialog, [&](CDialog& d) -> std::optional<INT_PTR> {
    // Only the name field is changed, so the description read later must still be the stored one.
    d.GetDlgItem(5086)->SetWindowText("NEWNAME");
    d.SendMessage(WM_COMMAND, IDOK);
    return std::nullopt;
  });
  EXPECT_EQ(result, IDOK);
  // The name is compared before desc() runs. Both calls return the same address, so after desc()
  // the pointer in text reads the description.
  const char* text = name();
  EXPECT_STREQ(text, "NEWNAME");
  EXPECT_STREQ(desc(), "first description");
  EXPECT_EQ(text, desc()) << "one buffer: the second call overwrote the first's text";
}

TEST(StgPropBuffer, TextsAreCutOnACharacterBoundary) {
  // Built from UTF-8 at run time, so the two bytes do not depend on the encoding of this source.
  const std::string kanji = platform::Utf8ToSjis("値");  // two bytes
  const struct {
    std::string text;
    size_t length;
  } cases[] = {
      {"", 0},
      {std::string(511, 'a'), 511},
      {std::string(600, 'a'), 511},
      {std::string(510, 'a') + kanji, 510},      // the character would end past byte 511
      {std::string(509, 'a') + kanji + "b", 511},
  };
  // 600 letters keep 511 bytes, which leaves one for the terminator. With 509 letters the kanji
  // fills bytes 510 and 511 exactly, and only the b is lost.
  for (const auto& c : cases) {
    const char* out = stgprop::CopyToTextBuffer(CString(c.text.c_str()));
    EXPECT_EQ(std::strlen(out), c.length) << c.text.size();
    EXPECT_EQ(std::string(out), c.text.substr(0, c.length));
    // The rest of the buffer must be zero as well: the 510-byte case follows a 511-byte one in the
    // same buffer, so a leftover byte would show here.
    for (size_t i = c.length; i < stgprop::kTextBufferSize; ++i) ASSERT_EQ(out[i], 0) << i;
  }
}

TEST_F(StgPropTest, UnloadStepsDeleteTheSlotDialogs) {
  stgprop::ModuleState& state = stgprop::State();
  // The slots take ownership of both objects, so the test must not delete them itself.
  state.settingsDialog = new CStrategySettingDlg(&host_, nullptr, nullptr, 1);
  state.nameDialog = new CSignalNameDlg(&host_, "S1", "lsi");
  // Only the name dialog gets a window, so deletion is tried both with and without one.
  ASSERT_TRUE(state.nameDialog->Create(CSignalNameDlg::IDD, &host_));
  // The handle is kept apart because the dialog object is gone when the window is checked.
  const HWND window = state.nameDialog->m_hWnd;
  stgprop::DeleteSlotDialogs();
  EXPECT_EQ(state.settingsDialog, nullptr);
  EXPECT_EQ(state.nameDialog, nullptr);
  EXPECT_FALSE(::IsWindow(window));
  stgprop::DeleteSlotDialogs();  // empty slots: nothing to delete
  EXPECT_STREQ(stgprop::CopyToTextBuffer(CString()), "");
}

TEST_F(StgPropTest, TheBusyCounterKeepsTheWaitCursorUntilTheOutermostEnds) {
  CStrategySettingDlg dialog(&host_, nullptr, nullptr, 1);
  ASSERT_TRUE(dialog.Create(CStrategySettingDlg::IDD, &host_));
  // Sends what Windows sends when the mouse moves over the client area, so the dialog chooses the
  // cursor itself.
  auto setCursor = [&] {
    return dialog.SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(dialog.m_hWnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  };
  EXPECT_FALSE(IsBusy());
  {
    CBusyCursor outer;
    {
      CBusyCursor inner;
      EXPECT_TRUE(IsBusy());
    }
    EXPECT_TRUE(IsBusy()) << "nested: the outer one still holds it";
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
    // The arrow was set just before, so a wait cursor can only come from this message. TRUE tells
    // Windows that the cursor is already chosen.
    EXPECT_EQ(setCursor(), TRUE);
    EXPECT_EQ(::GetCursor(), ::LoadCursor(nullptr, IDC_WAIT));
    // Another thread's long operation counts as well.
    std::thread worker([] { CBusyCounter::Instance().Increment(); });
    // The count goes from 1 to 2 on the worker and back to 1 on this thread. A count kept per
    // thread would not balance.
    worker.join();
    CBusyCounter::Instance().Decrement();
  }
  EXPECT_FALSE(IsBusy());
  ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
  setCursor();
  EXPECT_NE(::GetCursor(), ::LoadCursor(nullptr, IDC_WAIT)) << "the normal cursor again";
  dialog.DestroyWindow();
}

}  // namespace
