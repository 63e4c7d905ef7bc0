// The steps around the login: the agreement screen and its digest, the
// style-sheet radios, the time-information reset and the start-up notice.
#include <cstring>

#include "ControlScreens.h"
#include "platform/mfc/app.h"
#include "zb_cim/Manager.h"
#include "zb_ctl/ScreenLookup.h"
#include "zb_eng/IUXCtlInput.h"
#include "zb_shm/ZBShm.h"
#include "zb_utl/ZBConfig.h"

namespace {

namespace steps = zb_cim::steps;
using zb_cim::CManager;
using zb_cim::TRHeader;

// The suite shares the login screen tests' installation (their environment).
using SessionSteps = uxtest::ControlScreen;

TEST_F(SessionSteps, DigestIsTheMd5OfTheContentUpToItsFirstZero) {
  auto& folder = uxtest::ControlFolder::Folder();
  struct Case {
    const char* file;
    std::string content;
    const char* digest;
  } cases[] = {
      {"scr/d1.zsx", "abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"scr/d2.zsx", std::string("abc\0def", 7), "900150983cd24fb0d6963f7d28e17f72"},
      {"scr/d3.zsx", "", "d41d8cd98f00b204e9800998ecf8427e"},
  };
  for (const Case& c : cases) {
    folder.Write(c.file, c.content);
    std::string path = ux::GetModulePath() + c.file;
    EXPECT_EQ(steps::GetFileDigest(path), c.digest) << c.file;
  }
}

TEST_F(SessionSteps, AgreementShownUntilAcceptedAndAgainWhenItChanges) {
  auto& folder = uxtest::ControlFolder::Folder();
  const char* agreement = "scr/FXVMT02DLicense.zsx";
  folder.Write(agreement,
               "<dialog frame-size=\"0\" name=\"lic\" width=\"300\" height=\"120\"><button name=\"ok\" left=\"10\" top=\"10\" width=\"80\" "
               "height=\"24\" text=\"OK\" command-id=\"IDOK\"/></dialog>");
  SetCfgValue("License", "LicenseKey", "");
  int shown = 0;
  INT_PTR answer = IDCANCEL;
  platform::mfc::SetModalHook([&](platform::mfc::ModalLoop&) -> std::optional<INT_PTR> {
    ++shown;
    return answer;
  });
  EXPECT_EQ(steps::ShowAgreement(), 0) << "refused";
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(std::string(GetCfgValue("License", "LicenseKey", "")), "") << "nothing stored";
  answer = IDOK;
  EXPECT_EQ(steps::ShowAgreement(), 1);
  EXPECT_EQ(shown, 2);
  const std::string digest = steps::GetFileDigest(ux::GetModulePath() + "scr\\FXVMT02DLicense.zsx");
  EXPECT_EQ(std::string(GetCfgValue("License", "LicenseKey", "")), digest);
  EXPECT_EQ(steps::ShowAgreement(), 1);
  EXPECT_EQ(shown, 2) << "the accepted agreement is not shown again";
  folder.Write(agreement, "<dialog frame-size=\"0\" name=\"lic\" width=\"300\" height=\"130\"/>");
  EXPECT_EQ(steps::ShowAgreement(), 1);
  EXPECT_EQ(shown, 3) << "a changed agreement is shown again";
  std::filesystem::remove(folder.Root() / agreement);
  EXPECT_EQ(steps::ShowAgreement(), -1) << "a missing agreement is never taken as accepted";
  folder.Write(agreement, "<dialog frame-size=\"0\" name=\"lic\" width=\"300\" <<<");
  EXPECT_EQ(steps::ShowAgreement(), -1) << "nor one that cannot be opened";
  platform::mfc::SetModalHook(nullptr);
  std::filesystem::remove(folder.Root() / agreement);
}

TEST_F(SessionSteps, TheStyleSheetRadioMatchingItsParamIsCheckedWithoutItsEvent) {
  auto& folder = uxtest::ControlFolder::Folder();
  folder.Write("scr/gdi.zsx",
               "<dialog frame-size=\"0\" width=\"300\" height=\"60\"><cell name=\"g\" left=\"0\" top=\"0\" width=\"300\" height=\"30\">"
               "<radio name=\"rdoGdi1\" left=\"0\" top=\"0\" width=\"70\" height=\"20\" param=\"gdi\\\\standard.xml\" checked=\"true\"/>"
               "<radio name=\"rdoGdi2\" left=\"70\" top=\"0\" width=\"70\" height=\"20\" param=\"gdi\\\\blue.xml\"/>"
               "<radio name=\"rdoGdi3\" left=\"140\" top=\"0\" width=\"70\" height=\"20\" param=\"gdi\\\\green.xml\" "
               "onchange=\"fxtesthandlers::OnFirst\"/>"
               "</cell></dialog>");
  ASSERT_NE(Open("gdi2", folder.Read("scr/gdi.zsx")), nullptr);
  IUXControl* screen = Find("rdoGdi1");
  ResetCalls();
  EXPECT_FALSE(steps::CheckRadioByParam("GDI\\BLACK.xml", "rdoGdi3", screen));
  EXPECT_FALSE(steps::CheckRadioByParam("GDI\\GREEN.XML", "rdoNone", screen));
  EXPECT_TRUE(steps::CheckRadioByParam("GDI\\GREEN.XML", "rdoGdi3", screen));
  VARIANT_BOOL checked = VARIANT_FALSE;
  Find<IUXCtlRadio>("rdoGdi3", IID_IUXCtlRadio)->get_Checked(&checked);
  EXPECT_NE(checked, VARIANT_FALSE);
  EXPECT_EQ(Calls(), "") << "no change event fires";
}

TEST_F(SessionSteps, TimeInformationResetTakesTheDateByTheEndTime) {
  struct Case {
    int32_t kind;
    int16_t start, end;
    int32_t date, resetStart, resetEnd;
  } cases[] = {
      {8, 900, 2530, 20261231, 90000, 253000},
      {9, 800, 1500, 20261230, 80000, 150000},
      {7, 700, 1200, -1, -1, -1},
  };
  for (const Case& c : cases) {
    tagTIMEINFO before{};
    before.nDate = -1;
    before.session[0].nTime[2] = before.session[0].nTime[3] = -1;
    Reset_TimeInfo(&before);
    char body[32] = {};
    const int32_t today = 20261230, tomorrow = 20261231;
    std::memcpy(body, &c.kind, 4);
    std::memcpy(body + 8, &today, 4);
    std::memcpy(body + 12, &tomorrow, 4);
    std::memcpy(body + 24, &c.start, 2);
    std::memcpy(body + 26, &c.end, 2);
    TRHeader header{};
    header.nTRCode = 511;
    header.nDataLen = sizeof body;
    steps::OnTimeInfoReset(header, body);
    const tagTIMEINFO* now = Get_TimeInfo(nullptr);
    EXPECT_EQ(now->nDate, c.date) << c.kind;
    EXPECT_EQ(now->session[0].nTime[2], c.resetStart) << c.kind;
    EXPECT_EQ(now->session[0].nTime[3], c.resetEnd) << c.kind;
  }
}

// A reply of the start-up query, as the server sends it.
std::vector<char> NoticeReply(int code, const char* count) {
  const int at = code == 8608 ? 216 : 156;
  std::vector<char> packet(zb_cim::kHeaderSize + at + 8, 0);
  auto* h = reinterpret_cast<TRHeader*>(packet.data());
  zb_cim::SetLength(*h, static_cast<int>(packet.size()) - 8);
  h->nTRCode = code;
  h->nCurPage = h->nTotPage = 1;
  h->nDataLen = at + 8;
  std::memcpy(packet.data() + zb_cim::kHeaderSize + at, count, std::strlen(count));
  return packet;
}

TEST_F(SessionSteps, OnlyTheFirstStartUpReplyOfTheProcessIsExamined) {
  std::vector<std::string> delivered;
  CManager& manager = CManager::Get();
  manager.SetResponseSink([&](const zb_cim::Response& r) { delivered.push_back(r.code); });
  std::vector<std::pair<WPARAM, LPARAM>> notices;
  HWND main = CreateMessageWindow("SessionStepsMain", "", [&](HWND, UINT message, WPARAM w, LPARAM l) -> LRESULT {
    if (message == CManager::kUserMessage) notices.push_back({w, l});
    return 0;
  });
  manager.SetMainFrameWindow(main);
  // The count at the code's offset: positive raises the main screen's event.
  EXPECT_TRUE(steps::OnStartupNotice(*reinterpret_cast<TRHeader*>(NoticeReply(8390, "3").data()),
                                     NoticeReply(8390, "3").data() + zb_cim::kHeaderSize));
  EXPECT_FALSE(steps::OnStartupNotice(*reinterpret_cast<TRHeader*>(NoticeReply(8608, "0").data()),
                                      NoticeReply(8608, "0").data() + zb_cim::kHeaderSize));
  // Through the dispatch: a first reply of 0 is delivered and uses up the
  // examination, so a later 3 is delivered as well.
  delivered.clear();
  auto first = NoticeReply(8390, "0");
  manager.DispatchPacket(first.data(), static_cast<int>(first.size()));
  auto second = NoticeReply(8390, "3");
  manager.DispatchPacket(second.data(), static_cast<int>(second.size()));
  EXPECT_EQ(delivered, (std::vector<std::string>{"8390", "8390"}));
  platform::PumpThreadMessages();
  EXPECT_EQ(notices.size(), 1u) << "only the direct call raised it";
  if (!notices.empty()) {
    EXPECT_EQ(notices[0], (std::pair<WPARAM, LPARAM>{0, 0}));
  }
  manager.SetMainFrameWindow(nullptr);
  manager.SetResponseSink(nullptr);
  DestroyWindow(main);
}

// The start of the main frame on a main screen made the frame manager's
// main frame: the style-sheet radio, the first start's settings, and a main
// screen without the single-window radio stopping before them.
TEST_F(SessionSteps, StartOfTheMainFrameNeedsTheSingleWindowRadio) {
  struct Case {
    const char* name;
    bool withSdi;
    int result;
    int installStatus;
  } cases[] = {
      {"without rdoSdi", false, 0, 0},
      {"with rdoSdi", true, 1, 1},
  };
  for (const Case& c : cases) {
    SetCfgValue("GDI", "Current", "gdi\\green.xml");
    DeleteSection("_GRPFileInstall");
    DeleteSection("_AppCfg");
    std::string screen =
        "<dialog frame-size=\"0\" width=\"400\" height=\"80\"><cell name=\"g\" left=\"0\" top=\"0\" width=\"400\" height=\"30\">"
        "<radio name=\"rdoGdi1\" left=\"0\" top=\"0\" width=\"90\" height=\"20\" param=\"gdi\\\\standard.xml\"/>"
        "<radio name=\"rdoGdi3\" left=\"100\" top=\"0\" width=\"90\" height=\"20\" param=\"gdi\\\\green.xml\"/>"
        "</cell>";
    if (c.withSdi) screen += "<radio name=\"rdoSdi\" left=\"0\" top=\"40\" width=\"90\" height=\"20\"/>";
    screen += "</dialog>";
    ASSERT_NE(Open(std::string("main_") + (c.withSdi ? "sdi" : "plain"), screen), nullptr) << c.name;
    IUXMngFrame* frames = ux::FrameManager();
    IOleInPlaceActiveObject* active = nullptr;
    dialog_->QueryInterface(IID_IOleInPlaceActiveObject, reinterpret_cast<void**>(&active));
    frames->SetMainFrame(uxtest::HostOf(dialog_), active);
    EXPECT_EQ(steps::StartMainFrame(), c.result) << c.name;
    EXPECT_EQ(CManager::Get().MainFrameWindow(), uxtest::HostOf(dialog_)) << c.name;
    VARIANT_BOOL checked = VARIANT_FALSE;
    Find<IUXCtlRadio>("rdoGdi3", IID_IUXCtlRadio)->get_Checked(&checked);
    EXPECT_NE(checked, VARIANT_FALSE) << c.name << ": the current style sheet's radio";
    EXPECT_EQ(GetCfgInt("_GRPFileInstall", "InstallStatus", 0), c.installStatus) << c.name;
    EXPECT_EQ(GetCfgInt("_AppCfg", "OpnScrTp", 0), c.installStatus) << c.name;
    frames->SetMainFrame(nullptr, nullptr);
    if (active) active->Release();
    frames->Release();
    CManager::Get().SetMainFrameWindow(nullptr);
    uxtest::EndScreen(dialog_, IDCANCEL);
    dialog_->Release();
    dialog_ = nullptr;
  }
}

}  // namespace
