/*
 * Opens screens through the frame manager, changes their values, closes them and opens them again,
 * to check which values the state file under the user folder brings back. The tests of the first
 * group share one copy of the installation, so what a test writes there stays for the next; before
 * each test only the user folder is removed and the order screen rewritten. Closing has to destroy
 * the host window, because the state file is written at that moment. The last group opens no
 * window: it passes rectangles, hit codes and positions to the caption and magnet functions and
 * compares the numbers they return.
 */
#include <gtest/gtest.h>
#include <QRegion>
#include <QWidget>
#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CaptionBar.h"
#include "EngineFixture.h"
#include "platform/loader.h"
#include "EngineHelpers.h"
#include "Persist.h"
#include "WndDialog.h"
#include "platform/mfc/wnd.h"
#include "platform/path.h"
#include "platform/sjis.h"
#include "platform/storage.h"
#include "qntest/QtApplication.h"
#include "zb_eng/IUXMngFrame.h"
#include "zb_eng/UXEngine.h"
#include "zb_eng/UXGdi.h"

namespace fs = std::filesystem;

namespace {

// Registered during static initialisation, so the environment is set up before the first test.
// GoogleTest owns the object from then on; nothing here may delete it.
[[maybe_unused]] auto* const g_store = ::testing::AddGlobalTestEnvironment(new uxtest::RegistryStore);
QNTEST_QT_APPLICATION();

// The two cells differ in what matters: price carries NCS_RESTORE and note does not. The values
// all begin with "xml", while the tests store values beginning with "user", so a value read back
// tells its source.
constexpr const char* kOrder =
    "<dialog frame-size=\"0\" name=\"order\" width=\"200\" height=\"100\" value=\"xml frame\">"
    "<cell name=\"price\" left=\"10\" top=\"10\" width=\"80\" height=\"20\" style=\"NCS_RESTORE\" value=\"xml price\"/>"
    "<cell name=\"note\" left=\"10\" top=\"40\" width=\"80\" height=\"20\" value=\"xml note\"/></dialog>";

// A program folder with the installation's files, a user folder and the
// order screen; each test starts without a state file.
class FrameState : public ::testing::Test {
 protected:
  // The installation is copied once for the suite.
  static void SetUpTestSuite() {
    folder_ = std::make_unique<uxtest::ProgramFolder>("frames");
    // Without overwrite_existing the copy would throw on a file that the folder already holds.
    fs::copy(QN_FX_HOME, folder_->Root(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::copy_file(fs::path(QN_BIN_DIR) / "libfxtesthandlers.so", folder_->Root() / "libfxtesthandlers.so");
    ASSERT_EQ(DllRegisterServer(), S_OK);
  }
  // The folder is a static member, so without this it would last until the process ends.
  static void TearDownTestSuite() { folder_.reset(); }
  void SetUp() override {
    // A state file left by the test before would be restored into this one's screen. Removing a
    // folder that does not exist is no error.
    fs::remove_all(folder_->Root() / "user");
    // Writing the file anew also undoes the later write time that TouchScreen gives it.
    folder_->Write("scr/order.zsx", kOrder);
    ux::SetUserDirectory((folder_->Root() / "user").string());
    ASSERT_EQ(CoCreateInstance(CLSID_UXMngFrame, nullptr, CLSCTX_INPROC_SERVER, IID_IUXMngFrame,
                               reinterpret_cast<void**>(&frames_)),
              S_OK);
  }
  void TearDown() override {
    // TearDown runs even when SetUp stopped at its assertion, so the pointer may still be null
    // here.
    if (frames_) frames_->Release();
    ux::SetUserDirectory("");
  }

  // Returns the dialog with one reference, which Close releases, or null when no frame was made or
  // it is no dialog. The reference CreateFrame gave is dropped once QueryInterface has added its
  // own.
  CUXWndDialog* Open(const char* file = "scr\\order.zsx") {
    BSTR path = SysAllocStringSjis(ux::GetModulePath() + file);
    IUnknown* object = nullptr;
    frames_->CreateFrame(nullptr, path, &object);
    SysFreeString(path);
    IUXWndDialog* dialog = nullptr;
    if (object) object->QueryInterface(IID_IUXWndDialog, reinterpret_cast<void**>(&dialog));
    if (object) object->Release();
    return static_cast<CUXWndDialog*>(dialog);
  }
  // The window goes, as when the user closes the screen; the state file
  // is written then.
  static void Close(CUXWndDialog* dialog) {
    // The window goes first, while the caller's reference still keeps the dialog alive; after
    // Release the pointer must not be used.
    DestroyWindow(dialog->HostWindow());
    dialog->Release();
  }
  static std::string Value(IUXControl* scope, const char* name) {
    IUXControl* control = scope;
    IUnknown* found = nullptr;
    if (name) {
      BSTR text = SysAllocStringSjis(name);
      scope->GetCtrl(text, &found);
      SysFreeString(text);
      if (!found) return "<none>";
      control = nullptr;
      found->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&control));
    }
    BSTR value = nullptr;
    control->get_Value(&value);
    std::string out = value ? SjisFromBSTR(value) : "<null>";
    SysFreeString(value);
    // Only a control that was looked up holds references of its own; the scope belongs to the
    // caller and is not released.
    if (found) {
      control->Release();
      found->Release();
    }
    return out;
  }
  // Finds its control as Value does. The assertion on a missing control leaves only this helper:
  // the test is marked failed but its next lines still run.
  static void SetValue(IUXControl* scope, const char* name, const char* text) {
    IUXControl* control = scope;
    IUnknown* found = nullptr;
    if (name) {
      BSTR key = SysAllocStringSjis(name);
      scope->GetCtrl(key, &found);
      SysFreeString(key);
      ASSERT_NE(nullptr, found) << name;
      found->QueryInterface(IID_IUXControl, reinterpret_cast<void**>(&control));
    }
    BSTR value = SysAllocStringSjis(text);
    control->put_Value(value);
    SysFreeString(value);
    if (found) {
      control->Release();
      found->Release();
    }
  }
  // Changes the screen file's last-write time, as an edit does.
  static void TouchScreen() {
    const std::string path = (folder_->Root() / "scr" / "order.zsx").string();
    struct stat info;
    ASSERT_EQ(0, ::stat(path.c_str(), &info));
    // The first entry is the access time, kept as it is, and the second the modification time. A
    // whole minute is added so that the two times differ however coarsely the file system stores
    // them.
    const timespec times[2] = {info.st_atim, {info.st_mtim.tv_sec + 60, info.st_mtim.tv_nsec}};
    ASSERT_EQ(0, ::utimensat(AT_FDCWD, path.c_str(), times, 0));
  }
  // The state file repeats the screen's path below the user folder with another extension:
  // scr/order.zsx gives user/scr/order.ssv.
  static fs::path StateFile() { return folder_->Root() / "user" / "scr" / "order.ssv"; }
  // The user changes the screen and closes it.
  void SaveChanged() {
    CUXWndDialog* dialog = Open();
    ASSERT_NE(nullptr, dialog);
    SetValue(dialog, nullptr, "user frame");
    SetValue(dialog, "price", "user price");
    // Changed too although note lacks NCS_RESTORE, so that a later "xml note" proves the value was
    // not brought back rather than never changed.
    SetValue(dialog, "note", "user note");
    Close(dialog);
    ASSERT_TRUE(fs::exists(StateFile()));
  }

  // Shared by the suite's static functions and tests; the frame manager below is made and released
  // for each test.
  static inline std::unique_ptr<uxtest::ProgramFolder> folder_;
  IUXMngFrame* frames_ = nullptr;
};

TEST_F(FrameState, ClosingWritesTheStateFileAndOpeningRestoresIt) {
  SaveChanged();
  CUXWndDialog* dialog = Open();
  ASSERT_NE(nullptr, dialog);
  EXPECT_EQ("user frame", Value(dialog, nullptr));
  EXPECT_EQ("user price", Value(dialog, "price"));
  EXPECT_EQ("xml note", Value(dialog, "note")) << "a control without NCS_RESTORE keeps its screen-file value";
  Close(dialog);
}

TEST_F(FrameState, AfterTheScreenFileChangedOnlyTheFrameValueReturns) {
  SaveChanged();
  // Must come after the close and before the next open: the state then carries the write time of
  // the earlier file. Price falls back to "xml price" despite its NCS_RESTORE, and the frame's
  // value still returns.
  TouchScreen();
  CUXWndDialog* dialog = Open();
  ASSERT_NE(nullptr, dialog);
  EXPECT_EQ("user frame", Value(dialog, nullptr));
  EXPECT_EQ("xml price", Value(dialog, "price"));
  Close(dialog);
}

TEST_F(FrameState, TheStateFileHoldsVersionContentsAndTheControlsStorages) {
  SaveChanged();
  IStorage* root = nullptr;
  const std::string path = StateFile().string();
  // The path is widened byte by byte, which gives the right name for ASCII paths.
  ASSERT_EQ(S_OK, StgOpenStorage(std::u16string(path.begin(), path.end()).c_str(), nullptr,
                                 STGM_SHARE_EXCLUSIVE | STGM_READ, nullptr, 0, &root));
  IStream* version = nullptr;
  ASSERT_EQ(S_OK, root->OpenStream(u"Version", nullptr, STGM_SHARE_EXCLUSIVE | STGM_READ, 0, &version));
  FILETIME saved{}, now{};
  ULONG read = 0;
  version->Read(&saved, sizeof saved, &read);
  version->Release();
  // The stream gives one FILETIME, 8 bytes, and it equals the screen file's present write time
  // because nothing has touched that file since the state was saved.
  EXPECT_EQ(8u, read);
  ASSERT_TRUE(platform::GetFileWriteTime((folder_->Root() / "scr" / "order.zsx").string(), &now));
  EXPECT_EQ(now, saved);
  IStorage* price = nullptr;
  // A control's storage bears the control's name. It is released before the root it was opened
  // from.
  EXPECT_EQ(S_OK, root->OpenStorage(u"price", nullptr, STGM_SHARE_EXCLUSIVE | STGM_READ, nullptr, 0, &price));
  if (price) price->Release();
  root->Release();
}

// Whatever lies where the state file should be, the screen opens with its
// file's values.
TEST_F(FrameState, DamagedOrForeignStateFilesAreIgnored) {
  // The lengths differ as well as the contents: nothing to read, fewer bytes than the 512 of a
  // compound file's header, and enough bytes for a header without being one.
  const std::string cases[] = {"", "not a compound file", std::string(4096, '\xD0')};
  for (const std::string& bytes : cases) {
    fs::create_directories(StateFile().parent_path());
    // Closing the screen at the end of a pass writes a state file here, so each pass has to
    // replace it. The temporary stream is closed at the end of the statement, which puts the bytes
    // in the file before Open reads it.
    std::ofstream(StateFile(), std::ios::binary | std::ios::trunc) << bytes;
    CUXWndDialog* dialog = Open();
    ASSERT_NE(nullptr, dialog);
    EXPECT_EQ("xml frame", Value(dialog, nullptr));
    EXPECT_EQ("xml price", Value(dialog, "price"));
    Close(dialog);
  }
}

// Message 9145 reaches the screen's handlers as "onusermsg".
TEST_F(FrameState, TheUserMessageIsRaisedAsOnusermsg) {
  folder_->Write("scr/user.zsx", "<dialog frame-size=\"0\" width=\"100\" height=\"50\" onusermsg=\"fxtesthandlers::OnMouse\"/>");
  platform::ModuleHandle handlers = platform::LoadModule("fxtesthandlers.dll");
  ASSERT_NE(nullptr, handlers);
  // Reset before the screen opens, because the text compared below must hold the one call and
  // nothing from earlier.
  reinterpret_cast<void (*)()>(platform::FindExport(handlers, "FxTestHandlerReset"))();
  CUXWndDialog* dialog = Open("scr\\user.zsx");
  ASSERT_NE(nullptr, dialog);
  const HWND window = dialog->HostWindow();
  EXPECT_EQ(0, SendMessage(window, 9145, 7, -3));
  // The handler gets the sender as an IUXControl pointer. The cast comes before the conversion to
  // a number because a base class's address can differ from that of the whole object.
  const std::string sender = std::to_string(reinterpret_cast<intptr_t>(static_cast<IUXControl*>(dialog)));
  EXPECT_EQ("OnMouse(" + sender + "," + std::to_string(reinterpret_cast<intptr_t>(window)) + ",9145,7,-3);",
            reinterpret_cast<const char* (*)()>(platform::FindExport(handlers, "FxTestHandlerCalls"))());
  Close(dialog);
}

// A frame whose style has rounded corners is cut to its outline: the
// corner pixels are outside its window, the edges and the inside are
// not; a frame of a square style keeps its whole window.
TEST_F(FrameState, ARoundedFrameStyleCutsItsWindowToTheOutline) {
  std::string sheet = folder_->Read("gdi/standard.xml");
  const size_t end = sheet.rfind("</gdi>");
  ASSERT_NE(end, std::string::npos);
  // Inserted just before the closing tag, so the installation's own styles stay in the sheet
  // beside the new one.
  sheet.insert(end, "<style name=\"roundframe\"><normal><background><flat color=\"window\"/></background>"
                    "<border style=\"BD_ALL|BD_RNDALL\" lefttop-color=\"frame\" rightbottom-color=\"frame\" "
                    "lefttop-arc=\"6,6\" righttop-arc=\"6,6\" rightbottom-arc=\"6,6\" leftbottom-arc=\"6,6\"/>"
                    "</normal></style>\n");
  folder_->Write("gdi/rounded.xml", sheet);
  folder_->Write("scr/round.zsx", "<dialog name=\"round\" frame-size=\"0\" width=\"120\" height=\"80\" gdi=\"roundframe\"/>");
  IUXMngGDI* gdi = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_UXMngGDI, nullptr, CLSCTX_INPROC_SERVER, IID_IUXMngGDI, reinterpret_cast<void**>(&gdi)),
            S_OK);
  const auto load = [&](const char* file) {
    BSTR path = SysAllocStringSjis(ux::GetModulePath() + file);
    gdi->Load(path);
    SysFreeString(path);
  };
  // The style has to be loaded before the screen that names it is opened.
  load("gdi\\rounded.xml");
  CUXWndDialog* round = Open("scr\\round.zsx");
  ASSERT_NE(round, nullptr);
  const QRegion shape = CWnd::FromHandle(round->HostWindow())->GetWidget()->mask();
  EXPECT_FALSE(shape.isEmpty()) << "the rounded frame has a window region";
  const struct {
    QPoint at;
    // A window of 120 x 80 has its last column at 119 and its last row at 79. The four corner
    // pixels must lie outside the region, while points midway along the top, left and right edges
    // and the centre lie inside.
    bool inside;
  } pixels[] = {{{0, 0}, false}, {{119, 0}, false}, {{119, 79}, false}, {{0, 79}, false},
                {{60, 0}, true},  {{0, 40}, true},   {{60, 40}, true},   {{119, 40}, true}};
  for (const auto& p : pixels)
    EXPECT_EQ(shape.contains(p.at), p.inside) << p.at.x() << "," << p.at.y();
  Close(round);
  CUXWndDialog* square = Open();
  ASSERT_NE(square, nullptr);
  // The extended sheet is still loaded here, so the difference comes from the order screen not
  // naming the rounded style. An empty mask means that the widget has none.
  EXPECT_TRUE(CWnd::FromHandle(square->HostWindow())->GetWidget()->mask().isEmpty()) << "a square frame stays whole";
  Close(square);
  load("gdi\\standard.xml");
  gdi->Release();
}

TEST_F(FrameState, WithoutAUserFolderNothingIsWritten) {
  ux::SetUserDirectory("");
  CUXWndDialog* dialog = Open();
  ASSERT_NE(nullptr, dialog);
  Close(dialog);
  // SetUp removed this folder, so if it exists now, this test's open or close made it.
  EXPECT_FALSE(fs::exists(folder_->Root() / "user"));
}

}  // namespace

namespace {

TEST(CaptionBar, ClientRectLeavesTheCaptionStripAndTheBorders) {
  // With a caption of 24 and borders of 4 the sides give 100 + 4 = 104 and 500 - 4 = 496, the
  // bottom 350 - 4 = 346, and the top 50 + 24 = 74 rather than 78.
  const RECT client = ux::CaptionClientRect(RECT{100, 50, 500, 350}, 24, 4);
  EXPECT_EQ(104, client.left);
  EXPECT_EQ(74, client.top) << "no top border besides the caption strip";
  EXPECT_EQ(496, client.right);
  EXPECT_EQ(346, client.bottom);
}

TEST(CaptionBar, HitCodesFollowTheSizingStyles) {
  constexpr LONG kNone = 0, kHori = NCS_RESZHORI, kVert = NCS_RESZVERT, kBoth = NCS_RESZHORI | NCS_RESZVERT;
  constexpr LRESULT kInert = ux::kHitInert;
  struct Case {
    LRESULT code;
    LONG y;
    LRESULT none, hori, vert, both;
  };
  // Left and right need the horizontal style, top and bottom the vertical one, and corners both.
  // For HTTOP the height matters too: y 3 still sizes, y 4 is inert under every style. Caption,
  // border and button codes turn inert whatever the style, while HTCLIENT and HTNOWHERE pass
  // through unchanged.
  const Case cases[] = {
      {HTLEFT, 50, kInert, HTLEFT, kInert, HTLEFT},
      {HTRIGHT, 50, kInert, HTRIGHT, kInert, HTRIGHT},
      {HTBOTTOM, 290, kInert, kInert, HTBOTTOM, HTBOTTOM},
      {HTTOP, 3, kInert, kInert, HTTOP, HTTOP},
      {HTTOP, 4, kInert, kInert, kInert, kInert},
      {HTTOPLEFT, 1, kInert, kInert, kInert, HTTOPLEFT},
      {HTTOPRIGHT, 1, kInert, kInert, kInert, HTTOPRIGHT},
      {HTBOTTOMLEFT, 290, kInert, kInert, kInert, HTBOTTOMLEFT},
      {HTBOTTOMRIGHT, 290, kInert, kInert, kInert, HTBOTTOMRIGHT},
      {HTBORDER, 50, kInert, kInert, kInert, kInert},
      {HTCAPTION, 10, kInert, kInert, kInert, kInert},
      {HTMINBUTTON, 10, kInert, kInert, kInert, kInert},
      {HTMAXBUTTON, 10, kInert, kInert, kInert, kInert},
      {HTCLOSE, 10, kInert, kInert, kInert, kInert},
      {HTCLIENT, 100, HTCLIENT, HTCLIENT, HTCLIENT, HTCLIENT},
      {HTNOWHERE, 100, HTNOWHERE, HTNOWHERE, HTNOWHERE, HTNOWHERE},
  };
  for (const Case& c : cases) {
    const LRESULT expected[] = {c.none, c.hori, c.vert, c.both};
    // Must keep the order of the expected values above, as one index reads both.
    const LONG styles[] = {kNone, kHori, kVert, kBoth};
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(expected[i], ux::CaptionHitCode(c.code, styles[i], c.y))
          << "code " << c.code << " at y " << c.y << " with style " << std::hex << styles[i];
  }
}

// A frame of 200 x 100 dropped at (x, y) among the candidates.
struct Drop {
  const char* what;
  // A hit code: HTCAPTION moves the frame, an edge or corner code sizes it.
  int mode;
  int x, y;
  std::vector<ux::SnapCandidate> candidates;
  // The whole place is compared, so an edge that should have stayed put is checked as well.
  int wantX, wantY, wantCx, wantCy;
};

TEST(Magnet, EdgesSnapWithinTenPixels) {
  // Its left edge attracts the frame's left edge. The narrower candidates below show that opposite
  // edges attract too, such as a frame's left edge and a neighbour's right one.
  const ux::SnapCandidate client{RECT{100, 100, 900, 700}};
  // The nearer edge wins and a tie goes to the right one: a frame from 404 to 604 lies 4 from both
  // 400 and 608, so it moves to 408. A neighbour ending at y 280 does not reach a frame that
  // starts at 300. Sizing moves just the dragged edge: from the left, x goes from 106 to 100 and
  // the width from 200 to 206, so the right edge stays at 306.
  const Drop cases[] = {
      {"left edge 7 right of the client's left edge", HTCAPTION, 107, 300, {client}, 100, 300, 200, 100},
      {"left edge 11 right of it", HTCAPTION, 111, 300, {client}, 111, 300, 200, 100},
      {"left edge exactly on it", HTCAPTION, 100, 300, {client}, 100, 300, 200, 100},
      {"top edge 5 below the client's top", HTCAPTION, 400, 105, {client}, 400, 100, 200, 100},
      {"left 4 from one edge, right 4 from another: the right edge wins",
       HTCAPTION, 404, 300, {{RECT{0, 0, 400, 800}}, {RECT{608, 0, 900, 800}}}, 408, 300, 200, 100},
      {"left 3, right 4: the left edge wins",
       HTCAPTION, 403, 300, {{RECT{0, 0, 400, 800}}, {RECT{607, 0, 900, 800}}}, 400, 300, 200, 100},
      {"a window beside, not across the axis, does not attract",
       HTCAPTION, 405, 300, {{RECT{0, 0, 400, 280}}}, 405, 300, 200, 100},
      {"the own window never attracts", HTCAPTION, 405, 300, {{RECT{400, 0, 900, 800}, true}}, 405, 300, 200, 100},
      {"sizing by the bottom-right corner snaps both edges",
       HTBOTTOMRIGHT, 300, 300, {{RECT{506, 0, 900, 800}}, {RECT{0, 397, 900, 900}}}, 300, 300, 206, 97},
      {"sizing by the left edge moves it and keeps the right", HTLEFT, 106, 300, {client}, 100, 300, 206, 100},
      {"sizing by the top edge", HTTOP, 300, 108, {client}, 300, 100, 200, 108},
      {"another mode changes nothing", HTCLIENT, 107, 300, {client}, 107, 300, 200, 100},
  };
  for (const Drop& c : cases) {
    // SnapPlace changes these in place, so each case starts from fresh copies and the 200 x 100
    // size.
    int x = c.x, y = c.y, cx = 200, cy = 100;
    ux::SnapPlace(c.candidates, c.mode, &x, &y, &cx, &cy);
    EXPECT_EQ(c.wantX, x) << c.what;
    EXPECT_EQ(c.wantY, y) << c.what;
    EXPECT_EQ(c.wantCx, cx) << c.what;
    EXPECT_EQ(c.wantCy, cy) << c.what;
  }
}

}  // namespace
