// Alarms and inform notices: queued by the receive handlers, handled one
// per message in arrival order with their sound, event-list entry and
// pop-up, which slides up a step per tick of its timer inside the area.
#include "InfoFixture.h"
#include "platform/mfc/cursor.h"
#include "platform/sound.h"
#include "platform/window.h"
#include "zb_shm/ZBShm.h"
#include "zb_utl/ZBConfig.h"

namespace {

using namespace infotest;
using NoticeHandler = int (*)(IUXControl*, unsigned char*, unsigned char*, intptr_t);
using MessageHandler = int (*)(IUXControl*, HWND, UINT, intptr_t, intptr_t);

// Compared byte for byte with the titles in the event list. The literal breaks off after \x83
// because the A that follows is a hex digit: unbroken, the escape would take it in and read \x83A.
constexpr char kPreAlert[] = "\x83v\x83\x8c\x83""A\x83\x89\x81[\x83g\x92\xca\x92m";
constexpr char kAlert[] = "\x83""A\x83\x89\x81[\x83g\x92\xca\x92m";
constexpr char kLossCut[] = "\x83\x8d\x83X\x83J\x83""b\x83g\x92\xca\x92m";
constexpr char kInform[] = "\x82\xa8\x92m\x82\xe7\x82\xb9\x92\xca\x92m";

// The text is the window title the cases look the pop-up up by, so it must stay equal to the name
// given to FindWindowA.
constexpr char kPopupScreen[] = R"(<dialog frame-size="0" name="notice" text="AlarmPopup" width="240" height="100" ondestroy="scrinfo::Destroy_NoticAsset">
  <cell name="ntcDate" left="10" top="10" width="220" height="20"/>
  <cell name="ntcMsg" left="10" top="40" width="220" height="20"/>
</dialog>)";

// The param of lnk names the pop-up's screen file, the one SetUp writes. Push and Handle both pass
// lnk as the control, so this screen has to be the current one when they run.
constexpr char kMainScreen[] = R"(<dialog frame-size="0" width="300" height="200">
  <cell name="lnk" left="0" top="0" width="10" height="10" param="scr\\alarmpop.zsx"/>
</dialog>)";

// The date takes the first 30 bytes of a record and the title the 250 after it. ListedEvents reads
// the title at offset 30, so a change to the first length must be made there too.
constexpr char kEventList[] = R"(<dialog frame-size="0" width="400" height="300">
  <datarecordset name="rs"><item name="date" type="char" len="30"/><item name="title" type="char" len="250"/></datarecordset>
  <grid name="grid01" left="0" top="0" width="400" height="300" recordset="rs">
    <body width="400" height="20" row="1" col="2"><item cell="0,0" data-idx="0" width="150"/><item cell="0,1" data-idx="1" width="250"/></body>
  </grid>
</dialog>)";

// The kind is the byte at 23 and the date starts at 26. A date with milliseconds has 23 characters
// and so ends exactly at byte 49, the record's end; a longer one would not fit.
RecordBytes Asset(char which, const std::string& date) {
  RecordBytes r(49);
  r.Put(23, std::string(1, which)).Put(26, date);
  return r;
}
// The action byte sits at 9 and the date at 62. A caller that needs a byte behind the standard
// layout asks for a longer record, as the 239-byte one with a byte set at 237.
RecordBytes Customer(char action, const std::string& date, int length = 237) {
  RecordBytes r(length);
  r.Put(9, std::string(1, action)).Put(62, date);
  return r;
}

class Alarms : public InfoScreen {
 protected:
  void SetUp() override {
    InfoScreen::SetUp();
    links_.Add({"libscrsystem.so"});
    uxtest::ControlFolder::Folder().Write("scr/alarmpop.zsx", kPopupScreen);
    // The section is emptied before it is loaded, so that flags stored by an earlier case don't
    // decide this one. The pointer taken afterwards leads to the settings the handlers read: a
    // case changes a flag through cfg_ and the next alarm follows it.
    DeleteSection("_AppCfg");
    Load_AppConfig();
    Get_AppConfig(&cfg_);
    // The hook takes the place of real playback and notes the file and flags. It captures this,
    // and the hook it replaces is kept so that TearDown can put it back.
    sound_ = platform::SetSoundHook([this](const std::string& file, DWORD flags) { played_.emplace_back(file, flags); });
    ASSERT_NE(Open("alarmmain", kMainScreen), nullptr);
  }
  void TearDown() override {
    // Must be undone here: the hook points into this fixture object, which is destroyed after
    // TearDown, and a later sound would write into a dead vector.
    platform::SetSoundHook(sound_);
    // A pop-up stays up until it is closed, as for the user: whichever
    // case opened it, it goes here, or the next case's alarm would be
    // shown in this one instead of its own.
    if (HWND open = popup_ ? popup_ : FindWindowA(nullptr, "AlarmPopup")) SendMessage(open, WM_CLOSE, 0, 0);
    InfoScreen::TearDown();
  }
  // The record is a by-value parameter and gone once Push returns, while Handle runs later. The
  // cases therefore pass only if the receive handler copies what it queues instead of keeping the
  // pointer.
  int Push(const char* handler, RecordBytes r) {
    return Export<NoticeHandler>(handler)(Find("lnk"), nullptr, r.Data(), r.Size());
  }
  // Calls the message handler directly, without a message loop, so a case decides when a notice is
  // handled. One call takes one notice from the queue; two pushed alarms need two calls.
  void Handle() { Export<MessageHandler>("Notic_AssetRcvMsg")(Find("lnk"), nullptr, 9145, 0, 0); }
  // Looks the window up by its class name, with any title. This is the window whose timer moves
  // the pop-up, not the pop-up itself.
  static HWND Slider() { return FindWindowA("QnNoticePopupSlider", nullptr); }

  uxtest::ModuleLinks links_;
  _USER_APPCFG* cfg_ = nullptr;
  platform::SoundHook sound_;
  std::vector<std::pair<std::string, DWORD>> played_;
  HWND popup_ = nullptr;
};

// The events recorded so far, newest first, as an event list shows them.
std::vector<std::pair<std::string, std::string>> ListedEvents(IUXDataRecordset* rs) {
  std::vector<std::pair<std::string, std::string>> out;
  LONG count = 0;
  rs->get_RecordCount(&count);
  for (LONG i = 0; i < count; ++i) {
    unsigned char* data = nullptr;
    LONG length = 0;
    rs->GetRecord(i, &data, &length);
    // Both texts are read up to their terminating zero and copied, so the result stays valid when
    // the list is refilled.
    out.emplace_back(reinterpret_cast<char*>(data), reinterpret_cast<char*>(data) + 30);
  }
  return out;
}

// Each kind of alarm has its own index into the settings. The two records that must be ignored run
// with both flags on, so it is their kind or action byte, not a flag, that keeps them silent.
TEST_F(Alarms, KindsAndFlagsDecideSoundEntryAndPopup) {
  struct Case {
    const char* name;
    const char* handler;
    RecordBytes record;
    int setting;  // the flags' index
    bool popupFlag, soundFlag;
    // False means no sound, no entry and no pop-up. The receive handler still returns 1 for such a
    // record, so its result does not tell whether an alarm was taken.
    bool handled;
    const char* title;
  } cases[] = {
      {"pre-alert", "Notic_Asset", Asset('2', "2026/12/31 10:00:00"), 0, true, true, true, kPreAlert},
      {"alert without sound", "Notic_Asset", Asset('3', "2026/12/31 10:00:01"), 1, true, false, true, kAlert},
      {"loss-cut without pop-up", "Notic_Asset", Asset('4', "2026/12/31 10:00:02"), 2, false, true, true, kLossCut},
      {"an unknown alarm", "Notic_Asset", Asset('5', "2026/12/31 10:00:03"), 2, true, true, false, ""},
      {"customer information", "Notic_Asset1", Customer('1', "2026/12/31 10:00:04"), 3, true, true, true, kInform},
      {"customer information deleted", "Notic_Asset1", Customer('3', "2026/12/31 10:00:05"), 3, true, true, false,
       ""},
  };
  // An event list open beside the main screen.
  ASSERT_NE(Open("events", kEventList), nullptr);
  // Both are fetched while the event list is the current screen. The main screen is then opened
  // again, because Push and Handle look for lnk on the current one.
  IUXControl* list = Find("grid01");
  IUXDataRecordset* rs = Records("rs");
  // From here until Notic_CloseWnd the list counts as open, and an alarm with a pop-up refills it
  // without being asked to. The refreshed count below depends on this.
  Export<ControlHandler>("Notic_CreateWnd")(list);
  ASSERT_NE(Open("alarmmain", kMainScreen), nullptr);
  for (Case& c : cases) {
    cfg_->nUseDisplay[c.setting] = c.popupFlag;
    cfg_->nUseAlarm[c.setting] = c.soundFlag;
    played_.clear();
    // Fills the list with what is already recorded, so that the count taken next is a true
    // starting point. Events of earlier alarms may be in it, hence the checks on differences and
    // not on totals.
    Export<ControlHandler>("OnCreateEventList")(list);
    LONG before = 0;
    rs->get_RecordCount(&before);
    EXPECT_EQ(Push(c.handler, c.record), 1) << c.name;
    Handle();
    EXPECT_EQ(played_.size(), c.handled && c.soundFlag ? 1u : 0u) << c.name;
    if (c.handled && c.soundFlag) {
      // Only the end of the path is compared, since the folder before Res\wav depends on where the
      // module runs.
      EXPECT_NE(played_[0].first.find(std::string("Res\\wav\\") + cfg_->szAlarmName[c.setting]), std::string::npos)
          << c.name << ": " << played_[0].first;
      EXPECT_TRUE(played_[0].second & SND_ASYNC) << c.name;
    }
    LONG refreshed = 0;
    rs->get_RecordCount(&refreshed);
    // Taken before the explicit refill below, so it shows what the handler did by itself. For the
    // loss-cut case, with its pop-up flag off, the open list still has the old count here and
    // gains its one entry only after OnCreateEventList.
    EXPECT_EQ(refreshed, before + (c.handled && c.popupFlag ? 1 : 0)) << c.name << ": an open list is refilled with a pop-up";
    Export<ControlHandler>("OnCreateEventList")(list);
    LONG after = 0;
    rs->get_RecordCount(&after);
    EXPECT_EQ(after, before + (c.handled ? 1 : 0)) << c.name << ": one entry per handled alarm";
    if (c.handled) {
      const auto listed = ListedEvents(rs);
      EXPECT_EQ(listed[0].second.substr(0, std::strlen(c.title)), c.title) << c.name;
    }
    if (c.handled && c.popupFlag) {
      HWND popup = FindWindowA(nullptr, "AlarmPopup");
      ASSERT_NE(popup, nullptr) << c.name;
      // Remembered for TearDown, which closes it even if a later check ends the case early.
      popup_ = popup;
    }
  }
  Export<ControlHandler>("Notic_CloseWnd")(list);
}

TEST_F(Alarms, TwoAlarmsAreHandledInArrivalOrderAndListedNewestFirst) {
  ASSERT_EQ(Push("Notic_Asset", Asset('2', "2026/12/31 11:00:00.250")), 1);
  // The lambda is called on the spot to build the longer record: 239 bytes, with the extra byte at
  // 237 set before it is pushed.
  ASSERT_EQ(Push("Notic_AssetQWT", [] {
              RecordBytes r = Customer('2', "2026/12/31 11:00:01", 239);
              r.Put(237, "1");
              return r;
            }()),
            1);
  Handle();
  Handle();
  ASSERT_NE(Open("events", kEventList), nullptr);
  EXPECT_EQ(Export<ControlHandler>("OnCreateEventList")(Find("grid01")), 1);
  const auto listed = ListedEvents(Records("rs"));
  // At least two, not exactly two, because events recorded earlier can follow them. It must be an
  // assertion that stops the case, as the lines below index the first two entries.
  ASSERT_GE(listed.size(), 2u);
  EXPECT_EQ(listed[0].second.substr(0, std::strlen(kInform)), kInform) << "the newest on top";
  EXPECT_EQ(listed[1].second.substr(0, std::strlen(kPreAlert)), kPreAlert);
  // The first alarm was pushed with .250 behind its seconds, so a point in the listed date would
  // mean that the fraction was carried over.
  EXPECT_EQ(listed[1].first.find('.'), std::string::npos) << "no fraction: " << listed[1].first;
  EXPECT_NE(listed[1].first.find("11"), std::string::npos) << listed[1].first;
}

TEST_F(Alarms, ThePopupSlidesUpInTheWorkAreaAStepPerTick) {
  RECT area{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
  ASSERT_EQ(Push("Notic_Asset", Asset('3', "2026/12/31 12:00:00")), 1);
  Handle();
  HWND slider = Slider();
  ASSERT_NE(slider, nullptr) << "the slide runs";
  HWND shown = FindWindowA(nullptr, "AlarmPopup");
  ASSERT_NE(shown, nullptr) << "the pop-up screen is open";
  popup_ = shown;
  RECT first{};
  GetWindowRect(shown, &first);
  const int width = first.right - first.left, height = first.bottom - first.top;
  // The window's own height sets the number of ticks. At a height of 100 there are 20: the first
  // puts the top edge 5 above the area's bottom, the last 100 above it.
  for (int tick = 1; tick * 5 <= height; ++tick) {
    // The timer message is sent straight to the slider, so each step happens at once and the case
    // waits for no clock.
    SendMessage(slider, WM_TIMER, 2583, 0);
    RECT now{};
    GetWindowRect(shown, &now);
    EXPECT_EQ(now.right, area.right) << "tick " << tick;
    EXPECT_EQ(now.left, area.right - width) << "tick " << tick;
    EXPECT_EQ(now.top, area.bottom - tick * 5) << "tick " << tick;
  }
  RECT last{};
  GetWindowRect(shown, &last);
  // The integer division covers heights that are no multiple of 5. At 100 the bottom edges meet;
  // at 103 the loop makes 20 steps, and the last 3 rows are expected to lie below the area.
  EXPECT_EQ(last.bottom, area.bottom - (height / 5 * 5) + height) << "fully in at the end";
  SendMessage(slider, WM_TIMER, 2583, 0);
  RECT after{};
  GetWindowRect(shown, &after);
  EXPECT_EQ(after.top, last.top) << "the timer stopped: no further step";
  // A second alarm restarts the slide from the bottom.
  ASSERT_EQ(Push("Notic_Asset", Asset('2', "2026/12/31 12:00:01")), 1);
  Handle();
  SendMessage(slider, WM_TIMER, 2583, 0);
  // The handles from the first alarm are used again, so this also requires that the second alarm
  // keeps the same slider and pop-up windows. One tick after the restart, only 5 rows may show.
  GetWindowRect(shown, &after);
  EXPECT_EQ(after.top, area.bottom - 5);
}

// A pop-up owned by a window (as the client's main window owns it) is a
// top-level window all the same: it is placed in screen coordinates, its
// right edge on the area's, not moved by the owner's place.
TEST_F(Alarms, AnOwnedPopupSlidesOnTheAreasRightEdge) {
  RECT area{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
  ASSERT_EQ(Push("Notic_Asset", Asset('4', "2026/12/31 12:30:00")), 1);
  Handle();
  HWND shown = FindWindowA(nullptr, "AlarmPopup");
  ASSERT_NE(shown, nullptr);
  popup_ = shown;
  const HWND owner = uxtest::HostOf(dialog_);
  ASSERT_TRUE(MoveWindow(owner, 130, 170, 300, 200, FALSE));
  POINT origin{0, 0};
  ClientToScreen(owner, &origin);
  // With the owner's client area at 0,0, screen and client coordinates would be equal and a mix-up
  // between them would go unnoticed.
  ASSERT_TRUE(origin.x != 0 && origin.y != 0) << "an owner away from the screen's corner";
  // For a top-level window this index sets the owner, not a parent. GetParent returns the owner
  // for such a window, which the next line uses to confirm it.
  SetWindowLongPtrA(shown, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));
  ASSERT_EQ(GetParent(shown), owner);
  RECT first{};
  GetWindowRect(shown, &first);
  const int height = first.bottom - first.top;
  for (int tick = 1; tick * 5 <= height; ++tick) {
    SendMessage(Slider(), WM_TIMER, 2583, 0);
    RECT now{};
    GetWindowRect(shown, &now);
    EXPECT_EQ(now.right, area.right) << "tick " << tick;
    EXPECT_EQ(now.top, area.bottom - tick * 5) << "tick " << tick;
  }
}

// The 20-byte record ends before the kind byte at 23, the second call has neither data nor length,
// and the third record differs in its byte at 230 from the one the shipped part's system linker
// accepts, which has an A there. All three calls still return 1.
TEST_F(Alarms, ShortRecordsAndAMissingWindowQueueNothing) {
  RecordBytes shortAsset(20);
  EXPECT_EQ(Export<NoticeHandler>("Notic_Asset")(Find("lnk"), nullptr, shortAsset.Data(), shortAsset.Size()), 1);
  EXPECT_EQ(Export<NoticeHandler>("Notic_Asset1")(Find("lnk"), nullptr, nullptr, 0), 1);
  RecordBytes otherKind(232);
  otherKind.Put(230, "3").Put(0, "1").Put(228, "1");
  EXPECT_EQ(Export<NoticeHandler>("Notic_AssetQWT1")(Find("lnk"), nullptr, otherKind.Data(), otherKind.Size()), 1);
  played_.clear();
  Handle();
  EXPECT_TRUE(played_.empty()) << "nothing was queued";
}

}  // namespace

namespace {

using namespace infotest;

// The shipped alarm part, as the main screen imports it, carries the alarm
// linkers: a pushed alarm comes back as the part's user message and is
// handled there, with no other screen open.
constexpr char kAlarmHost[] = R"(<dialog frame-size="0" name="host" width="200" height="100">
  <import path="scr\lib\FXL5160.zsx" name="ctlAlarm"/>
</dialog>)";

class ShippedAlarms : public InfoScreen {
 protected:
  void SetUp() override {
    InfoScreen::SetUp();
    links_.Add({"libscrsystem.so", "libzb_ctl.so"});
    DeleteSection("_AppCfg");
    Load_AppConfig();
    sound_ = platform::SetSoundHook([this](const std::string& file, DWORD) { played_.push_back(file); });
  }
  void TearDown() override {
    platform::SetSoundHook(sound_);
    // The shipped pop-up has a Japanese title, and FindWindowA compares it in the ANSI code page,
    // so the UTF-8 literal is converted to Shift-JIS first.
    if (HWND popup = FindWindowA(nullptr, platform::Utf8ToSjis("通知").c_str())) SendMessage(popup, WM_CLOSE, 0, 0);
    InfoScreen::TearDown();
  }
  // Pushes an asset alarm to the part's alarm linker, as the server sends it.
  static bool PushAlarm(IUnknown* part, const char* which, const char* date) {
    IUXDataLinker* linker = Child<IUXDataLinker>(part, "rtAlarm", IID_IUXDataLinker);
    if (!linker) return false;
    RecordBytes alarm(49);
    alarm.Put(23, which).Put(26, date);
    std::string header(64, '\0');
    // Header and record live only until this function returns, yet the notice is handled when its
    // message is dispatched later. Whatever the part needs must have been copied by then.
    linker->OnResponseData(reinterpret_cast<unsigned char*>(header.data()), alarm.Data(), alarm.Size(), 0, nullptr);
    return true;
  }
  uxtest::ModuleLinks links_;
  platform::SoundHook sound_;
  std::vector<std::string> played_;
};

TEST_F(ShippedAlarms, APushedAlarmIsHandledWhenItsMessageComesBack) {
  uxtest::ControlFolder::Folder().Write("scr/alarmhost.zsx", kAlarmHost);
  BSTR path = SysAllocStringSjis(ux::GetModulePath() + "scr\\alarmhost.zsx");
  IUnknown* object = nullptr;
  frames_->CreateFrame(nullptr, path, &object);
  SysFreeString(path);
  ASSERT_NE(object, nullptr);
  IUXWndDialog* dialog = nullptr;
  object->QueryInterface(IID_IUXWndDialog, reinterpret_cast<void**>(&dialog));
  // QueryInterface added a reference of its own, so the one from CreateFrame is given back here.
  // The reference in dialog is the one dialog_ then holds.
  object->Release();
  dialog_ = dialog;
  ASSERT_NE(dialog_, nullptr);
  IUXControl* part = Find("ctlAlarm");
  ASSERT_NE(part, nullptr) << "the part is imported";
  ASSERT_NE(Child<IUXDataLinker>(part, "rtInform", IID_IUXDataLinker), nullptr);
  ASSERT_TRUE(PushAlarm(part, "4", "2026/12/31 10:30:00"));
  EXPECT_TRUE(played_.empty()) << "the receive handler only queues";
  // The posted message is served as the client's loop serves it.
  MSG message;
  while (played_.empty() && PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&message);
  // The loop above ends with the first sound or with an empty queue. An alarm that is never
  // handled therefore fails here and does not hang the test.
  ASSERT_FALSE(played_.empty()) << "the user message is handled";
  EXPECT_NE(played_[0].find("loss-cut.wav"), std::string::npos) << played_[0];
  EXPECT_NE(FindWindowA(nullptr, platform::Utf8ToSjis("通知").c_str()), nullptr) << "the pop-up opened";
}

// Every linker of the part queues its records in its server's layout: the
// account alarm, the standard customer notice and the broker edition's
// customer and system notices; each comes back as the part's user message
// with its sound.
TEST_F(ShippedAlarms, EachLinkerOfThePartSoundsItsNotices) {
  uxtest::ControlFolder::Folder().Write("scr/alarmhost.zsx", kAlarmHost);
  ASSERT_NE(OpenFile("scr\\alarmhost.zsx"), nullptr);
  IUXControl* part = Find("ctlAlarm");
  ASSERT_NE(part, nullptr);
  const struct {
    const char* linker;
    size_t length;
    // Pairs of offset and text written into an otherwise blank record. The layouts differ: the
    // date is at 26, 62 or 53 depending on the linker.
    std::vector<std::pair<size_t, const char*>> bytes;
    const char* sound;
  } cases[] = {
      {"rtAlarm", 49, {{23, "2"}, {26, "2026/12/31 09:00:00"}}, "pre-alert.wav"},
      {"rtInform", 237, {{9, "1"}, {62, "2026/12/31 09:01:00"}}, "inform.wav"},
      {"rtInformQWT", 239, {{9, "2"}, {62, "2026/12/31 09:02:00"}, {237, "1"}}, "inform.wav"},
      {"rtSystemQWT", 232, {{0, "1"}, {53, "2026/12/31 09:03:00"}, {228, "1"}, {230, "A"}}, "inform.wav"},
  };
  for (const auto& c : cases) {
    IUXDataLinker* linker = Child<IUXDataLinker>(part, c.linker, IID_IUXDataLinker);
    ASSERT_NE(linker, nullptr) << c.linker;
    RecordBytes record(c.length);
    for (const auto& [at, text] : c.bytes) record.Put(at, text);
    std::string header(64, '\0');
    // Needed for every case: the loop below runs only while no sound is noted, so a sound left
    // from the previous linker would keep this one's message from being dispatched.
    played_.clear();
    linker->OnResponseData(reinterpret_cast<unsigned char*>(header.data()), record.Data(), record.Size(), 0, nullptr);
    MSG message;
    while (played_.empty() && PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&message);
    ASSERT_EQ(played_.size(), 1u) << c.linker << ": one record, one sound";
    EXPECT_NE(played_[0].find(c.sound), std::string::npos) << c.linker << ": " << played_[0];
  }
}

// The client's main window in MDI mode with the alarm part: the pop-up
// rises in the MDI client's bottom-right corner. This client is laid out
// wider and taller than its frame shows it, so the pop-up keeps to the
// part that shows.
constexpr char kMdiMain[] = R"(<mdi name="amain" left="100" top="80" width="500" height="300">
  <mdiclient name="client" left="0" top="30" width="560" height="320"/>
  <import path="scr\lib\FXL5160.zsx" name="ctlAlarm"/>
</mdi>)";

TEST_F(ShippedAlarms, InMdiModeThePopupRisesInTheShownCornerOfTheMdiClient) {
  const HWND mainWindow = OpenMainFrame("alarmmdi", kMdiMain);
  ASSERT_NE(mainWindow, nullptr);
  VARIANT_BOOL mdi = VARIANT_FALSE;
  frames_->get_MDIFrame(&mdi);
  ASSERT_TRUE(mdi) << "the client runs as an MDI frame";
  // The answer to this message is the window handle of the MDI client, carried in the result.
  const HWND client = reinterpret_cast<HWND>(SendMessage(mainWindow, 9144, 0, 0));
  ASSERT_NE(client, nullptr);
  // The corner that shows: the client's rectangle within the frame's.
  RECT shown{}, inFrame{};
  GetClientRect(client, &shown);
  // With no target window the points come out in screen coordinates, as GetWindowRect gives them
  // for the pop-up. A RECT is passed as its two corner points.
  MapWindowPoints(client, nullptr, reinterpret_cast<POINT*>(&shown), 2);
  GetClientRect(mainWindow, &inFrame);
  MapWindowPoints(mainWindow, nullptr, reinterpret_cast<POINT*>(&inFrame), 2);
  // Without this overlap both right edges could lead to the same corner, and the case would not
  // tell which one the pop-up follows.
  ASSERT_GT(shown.right, inFrame.right) << "the client reaches past its frame";
  // The nearer edge wins on each axis. If the client ended at 660 and the frame's inner area at
  // 600, the pop-up's right edge would have to be at 600.
  const LONG right = std::min(shown.right, inFrame.right), bottom = std::min(shown.bottom, inFrame.bottom);

  // The part is looked for in the main frame, not in a dialog, because this screen imports it
  // directly into the mdi element.
  IUXControl* part = Child<IUXControl>(mainFrame_, "ctlAlarm", IID_IUXControl);
  ASSERT_NE(part, nullptr) << "the part is imported";
  ASSERT_TRUE(PushAlarm(part, "3", "2026/12/31 13:00:00"));
  MSG message;
  while (played_.empty() && PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&message);
  ASSERT_FALSE(played_.empty()) << "the alarm is handled";
  const HWND popup = FindWindowA(nullptr, platform::Utf8ToSjis("通知").c_str());
  ASSERT_NE(popup, nullptr);
  const HWND slider = FindWindowA("QnNoticePopupSlider", nullptr);
  ASSERT_NE(slider, nullptr);
  RECT first{};
  GetWindowRect(popup, &first);
  const int height = first.bottom - first.top;
  for (int tick = 1; tick * 5 <= height; ++tick) {
    SendMessage(slider, WM_TIMER, 2583, 0);
    RECT now{};
    GetWindowRect(popup, &now);
    EXPECT_EQ(now.right, right) << "tick " << tick;
    EXPECT_EQ(now.top, bottom - tick * 5) << "tick " << tick;
  }
  // Closed while the main frame is still there, so the pop-up does not outlive the window whose
  // corner it was placed in.
  SendMessage(popup, WM_CLOSE, 0, 0);
  CloseMainFrame();
}

}  // namespace
