// The shipped information screens opened as the client opens them, with
// the real browser in the body views, filled through their handlers and
// kept as pictures in the build's "pictures" folder: the news screen with
// a two-page body of vendor "2", the ticker and its list, a notice list,
// the alarm pop-up slid in, the event list and the settings screen.
#include <QPainter>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

#include "InfoFixture.h"
#include "platform/print.h"
#include "platform/mfc/cursor.h"
#include "platform/sound.h"
#include "platform/window.h"
#include "qntest/Sanitizers.h"
#include "scrinfo/NewsLayout.h"
#include "zb_cim/ZBCim.h"
#include "zb_ctl/TxtSlider.h"
#include "zb_shm/ZBShm.h"
#include "zb_utl/ZBConfig.h"

namespace {

using namespace infotest;
using L = scrinfo::NewsListLayout;
using NoticeHandler = int (*)(IUXControl*, unsigned char*, unsigned char*, intptr_t);
using MessageHandler = int (*)(IUXControl*, HWND, UINT, intptr_t, intptr_t);

[[maybe_unused]] auto* const g_store = ::testing::AddGlobalTestEnvironment(new uxtest::RegistryStore);
[[maybe_unused]] const auto* const g_app = qntest::InstallQtApplication();
[[maybe_unused]] auto* const g_folder = ::testing::AddGlobalTestEnvironment(new uxtest::ControlFolder);

constexpr int kWait = 60000;  // ms: a loaded machine is slow to start the web engine

std::filesystem::path Pictures() {
  const auto folder = std::filesystem::path(QN_BIN_DIR).parent_path() / "pictures";
  std::filesystem::create_directories(folder);
  return folder;
}

std::string Sjis(const char* utf8) { return platform::Utf8ToSjis(utf8); }

class ShippedScreens : public uxtest::ControlScreen {
 protected:
  void SetUp() override {
    uxtest::ControlScreen::SetUp();
    const auto root = uxtest::ControlFolder::Folder().Root();
    for (const char* name : {"libscrinfo.so", "libscrsystem.so", "libscrorder.so", "libzb_ctl.so"}) {
      std::error_code ignored;
      if (!std::filesystem::exists(root / name, ignored))
        std::filesystem::create_symlink(std::filesystem::path(QN_BIN_DIR) / name, root / name);
    }
    ASSERT_NE(InfoModule(), nullptr) << platform::LastLoadError();
    ASSERT_EQ(Export<HRESULT (*)()>("DllRegisterServer")(), S_OK) << "the hosted browser is registered";
    DeleteSection("_AppCfg");
    Load_AppConfig();
    // Sounds are heard by the test, not played.
    sound_ = platform::SetSoundHook([](const std::string&, DWORD) {});
    // The session's field conversions, as the client loads them with it:
    // the grids' cells show their fields through them.
    UXDataSvrTable* functions = SessionTable();
    ASSERT_NE(functions, nullptr);
    functions->ConvertByte2Str = &ConvertByte2Str;
    functions->ConvertStr2Byte = &ConvertStr2Byte;
    functions->ConvertData = &ConvertData;
  }
  // The data manager's table of the session's functions (the manager
  // lives as long as the engine).
  static UXDataSvrTable* SessionTable() {
    IUXMngData* data = nullptr;
    if (CoCreateInstance(CLSID_UXMngData, nullptr, CLSCTX_INPROC_SERVER, IID_IUXMngData,
                         reinterpret_cast<void**>(&data)) != S_OK ||
        !data)
      return nullptr;
    LONG* table = nullptr;
    data->ImportFuncTbl(&table);
    data->Release();
    return reinterpret_cast<UXDataSvrTable*>(table);
  }
  void TearDown() override {
    platform::SetSoundHook(sound_);
    uxtest::ControlScreen::TearDown();
  }
  platform::SoundHook sound_;
  IUXFrameBase* OpenShipped(const char* file) {
    if (dialog_) {
      uxtest::EndScreen(dialog_, IDCANCEL);
      dialog_->Release();
      dialog_ = nullptr;
    }
    BSTR path = SysAllocStringSjis(ux::GetModulePath() + "scr\\" + file);
    IUnknown* object = nullptr;
    frames_->CreateFrame(nullptr, path, &object);
    SysFreeString(path);
    IUXFrameBase* root = nullptr;
    if (object) object->QueryInterface(IID_IUXFrameBase, reinterpret_cast<void**>(&root));
    if (object) object->Release();
    dialog_ = root;
    if (dialog_) Widget()->show();
    return dialog_;
  }
  void Save(QWidget* widget, const char* name) {
    QCoreApplication::processEvents();
    QImage shot = widget->grab().toImage();
    // The web views draw themselves: their frames go over the grab.
    QPainter painter(&shot);
    for (QWebEngineView* view : widget->findChildren<QWebEngineView*>())
      if (view->isVisible()) painter.drawImage(view->mapTo(widget, QPoint(0, 0)), view->grab().toImage());
    painter.end();
    ASSERT_TRUE(shot.save(QString::fromStdString((Pictures() / name).string())));
  }
  IUXDataRecordset* Records(const char* name) { return Find<IUXDataRecordset>(name, IID_IUXDataRecordset); }
  IUXCtlGrid* Grid(const char* name) { return Find<IUXCtlGrid>(name, IID_IUXCtlGrid); }
  void Add(const char* recordset, RecordBytes record) { Records(recordset)->AddRecord(record.Data(), record.Size()); }
  // The shipped news screen with three items and the first one's two-page
  // body of vendor "2" in the body view, drawn; null without the view.
  QWebEngineView* ShowNewsBody();
  // The grid shows its record set again, as after a reply.
  void Refresh(const char*, const char* recordset) {
    Records(recordset)->OnPostUpdateData(UT_DATASET, nullptr, 0, 0, nullptr, nullptr);
  }
};

RecordBytes NewsItem(const char* hasBody, const char* vendor, const char* id, const char* date, const char* sender,
                     const char* category, const char* title) {
  RecordBytes r(412);
  r.Put(L::kHasBody, hasBody).Put(L::kVendorId, vendor).Put(L::kNewsId, id).Put(L::kNewsDate, date);
  r.Put(L::kNewsSender, Sjis(sender)).Put(L::kNewsCate, Sjis(category)).Put(L::kNewsTitle, Sjis(title));
  return r;
}

// Whether the view shows anything but its background yet: its first frame.
bool Painted(QWebEngineView* view) {
  const QImage shot = view->grab().toImage();
  int dark = 0;
  for (int y = 0; y < shot.height(); y += 3)
    for (int x = 0; x < shot.width(); x += 3) dark += qGray(shot.pixel(x, y)) < 128;
  return dark > 20;
}

TEST_F(ShippedScreens, TheNewsScreenShowsATwoPageBodyWithTheLegalNotice) {
  if (qntest::kUnderSanitizers) GTEST_SKIP() << "the web engine does not run under the sanitizers";
  QWebEngineView* view = ShowNewsBody();
  ASSERT_NE(view, nullptr);
  QString html;
  bool done = false;
  view->page()->toHtml([&](const QString& h) {
    html = h;
    done = true;
  });
  ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, kWait));
  EXPECT_TRUE(html.contains(QString::fromUtf8("1 ページ目"))) << "the first page";
  EXPECT_TRUE(html.contains(QString::fromUtf8("2 ページ目"))) << "the second page after it";
  EXPECT_EQ(html.count(QString::fromUtf8("リーガル・ノーティス")), 1) << "one legal notice";
  EXPECT_LT(html.indexOf(QString::fromUtf8("2 ページ目")), html.indexOf(QString::fromUtf8("リーガル・ノーティス")));
  Save(Widget(), "FXF5110_news.png");
  // The end of the body: the notice's terms and the vendor's logo.
  const QImage before = view->grab().toImage();
  view->page()->runJavaScript("window.scrollTo(0, document.body.scrollHeight)", QWebEngineScript::ApplicationWorld);
  ASSERT_TRUE(QTest::qWaitFor([&] { return view->page()->scrollPosition().y() > 0; }, kWait));
  ASSERT_TRUE(QTest::qWaitFor([&] { return view->grab().toImage() != before; }, kWait)) << "the scrolled page is drawn";
  Save(Widget(), "FXF5110_news_end.png");
}

// The body printed: the browser named by the firing control's Param draws
// its page in print aspect onto a printer's page, at the page's origin, and
// the PDF file of the job shows it; a control that names no browser prints
// nothing.
TEST_F(ShippedScreens, TheNewsBodyPrintsOntoAPdfPage) {
  if (qntest::kUnderSanitizers) GTEST_SKIP() << "the web engine does not run under the sanitizers";
  ASSERT_NE(ShowNewsBody(), nullptr);
  using PrintHandler = int (*)(IUXControl*, HDC, RECT*);
  auto print = Export<PrintHandler>("OnWebCtrlPrint");
  ASSERT_NE(print, nullptr);
  const std::filesystem::path pdf = Pictures() / "FXF5110_print.pdf";
  std::filesystem::remove(pdf);
  CPrinterDC dc(platform::print::QtPrinter::Pdf(pdf.string(), 100));
  const DOCINFO info{sizeof(DOCINFO), "news", nullptr, nullptr, 0};
  ASSERT_GT(dc.StartDoc(&info), 0);
  ASSERT_GT(dc.StartPage(), 0);
  IUXControl* firing = Find("cell_MSG");
  ASSERT_NE(firing, nullptr);
  RECT rect{200, 300, 200 + 600, 300 + 400};  // moved to the origin when drawn
  EXPECT_EQ(print(firing, dc.GetSafeHdc(), &rect), 0) << "no Param: no browser";
  BSTR param = SysAllocStringSjis("webBrows");
  firing->put_Param(param);
  SysFreeString(param);
  EXPECT_EQ(print(firing, dc.GetSafeHdc(), &rect), 1);
  ASSERT_GT(dc.EndPage(), 0);
  ASSERT_GT(dc.EndDoc(), 0);
  ASSERT_TRUE(std::filesystem::exists(pdf));
  const std::filesystem::path png = Pictures() / "FXF5110_print";
  const std::string command = "pdftoppm -r 50 -png -singlefile '" + pdf.string() + "' '" + png.string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const QImage page(QString::fromStdString(png.string() + ".png"));
  ASSERT_FALSE(page.isNull());
  // At 50 dots an inch the printed 600 x 400 printer pixels (100 an inch)
  // take the top left 300 x 200, inside the quarter-inch margin.
  auto darkIn = [&](int left, int top, int right, int bottom) {
    int dark = 0;
    for (int y = top; y < bottom && y < page.height(); ++y)
      for (int x = left; x < right && x < page.width(); ++x) dark += qGray(page.pixel(x, y)) < 128;
    return dark;
  };
  EXPECT_GT(darkIn(0, 0, 330, 230), 200) << "the body's text on the page's top left";
  EXPECT_EQ(darkIn(0, 260, page.width(), page.height()), 0) << "nothing below it";
  EXPECT_EQ(darkIn(360, 0, page.width(), 230), 0) << "nothing beside it";
}

QWebEngineView* ShippedScreens::ShowNewsBody() {
  if (!OpenShipped("FXF5110.zsx")) return nullptr;
  Add("rs_news", NewsItem("1", "2", "A100", "2026/12/31 09:15", "Arkwell", "為替", "ドル円、年末の薄商いで小動き"));
  Add("rs_news", NewsItem("1", "1", "M200", "2026/12/31 09:02", "速報", "指標", "ユーロ圏の指標発表予定"));
  Add("rs_news", NewsItem("0", "1", "M201", "2026/12/31 08:40", "速報", "市況", "東京市場、円は小幅高で始まる"));
  Refresh("grid", "rs_news");
  Grid("grid")->SetSelectPos(1);
  PutText(Find("vndid"), "2", true);
  auto recv = Export<ReplyHandler>("SCR5111_NewsRecv");
  const std::string pages[2] = {
      Sjis("<h3>ドル円、年末の薄商いで小動き</h3>東京外国為替市場でドル円は 1 ページ目の本文です。\n"
           "年末を控えて商いは細っています。<a href=\"https://www.example.com/more\">詳しくはこちら</a>\n"),
      Sjis("2 ページ目の本文: 市場参加者は新年の指標を待っています。\n")};
  for (int page = 1; page <= 2; ++page) {
    RecordBytes reply(100 + 4000);
    reply.Put(0, "2").Put(50, "A100").Put(100, pages[page - 1]);
    std::string header = PageHeader(static_cast<uint16_t>(page), 2);
    EXPECT_EQ(recv(Find("lnkBody"), reinterpret_cast<unsigned char*>(header.data()), reply.Data(), reply.Size(), 0, ""),
              1);
  }
  QWebEngineView* view = Widget()->findChild<QWebEngineView*>();
  EXPECT_NE(view, nullptr) << "the body view hosts the browser";
  if (!view) return nullptr;
  EXPECT_TRUE(QTest::qWaitFor([&] { return Painted(view); }, kWait)) << "the body page is drawn";
  return view;
}

// On a screen's DC the body goes through an off-screen bitmap in the
// target's background colour: the part of the rectangle the page does not
// cover shows that colour, the rest of the target is left as it was.
TEST_F(ShippedScreens, TheNewsBodyDrawsOntoAScreenThroughAnOffScreenBitmap) {
  if (qntest::kUnderSanitizers) GTEST_SKIP() << "the web engine does not run under the sanitizers";
  ASSERT_NE(ShowNewsBody(), nullptr);
  IUXControl* firing = Find("cell_MSG");
  ASSERT_NE(firing, nullptr);
  BSTR param = SysAllocStringSjis("webBrows");
  firing->put_Param(param);
  SysFreeString(param);
  QImage screen(700, 700, QImage::Format_RGB32);
  screen.fill(Qt::white);
  CDC dc;
  dc.AttachImage(&screen);
  dc.SetBkColor(RGB(200, 0, 0));
  RECT rect{50, 50, 650, 650};  // moved to the origin when drawn
  using PrintHandler = int (*)(IUXControl*, HDC, RECT*);
  EXPECT_EQ(Export<PrintHandler>("OnWebCtrlPrint")(firing, dc.GetSafeHdc(), &rect), 1);
  ASSERT_TRUE(screen.save(QString::fromStdString((Pictures() / "FXF5110_screen_print.png").string())));
  int dark = 0;
  for (int y = 0; y < 150; ++y)
    for (int x = 0; x < 600; ++x) dark += qGray(screen.pixel(x, y)) < 100 && QColor(screen.pixel(x, y)).red() < 150;
  EXPECT_GT(dark, 200) << "the body's text at the top left";
  EXPECT_EQ(QColor(screen.pixel(300, 550)), QColor(200, 0, 0)) << "below the page: the background colour";
  EXPECT_EQ(QColor(screen.pixel(650, 650)), QColor(Qt::white)) << "outside the rectangle: untouched";
}

// The body screen's sink retargets the shown page's anchors once the page
// is complete, through the page's element tree: each one, the body's own
// link as well as the legal notice's, opens a new window (which goes to the
// desktop's browser), never inside the view.
TEST_F(ShippedScreens, TheNewsBodysAnchorsAllOpenOutside) {
  if (qntest::kUnderSanitizers) GTEST_SKIP() << "the web engine does not run under the sanitizers";
  QWebEngineView* view = ShowNewsBody();
  ASSERT_NE(view, nullptr);
  auto inPage = [&](const QString& script) {
    QString result;
    bool done = false;
    view->page()->runJavaScript(script, QWebEngineScript::ApplicationWorld, [&](const QVariant& v) {
      result = v.toString();
      done = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, kWait));
    return result.toStdString();
  };
  // Each anchor's address and target, once the last page's load is done
  // (the body's pages are loaded one after the other).
  const QString anchors =
      "Array.from(document.querySelectorAll('a')).map(function(a){return a.href+' '+a.target;}).join('\\n')";
  const std::string expected = "https://www.example.com/more _blank\n"
                               "https://www.arkwell-news.example/terms _blank\n"
                               "https://www.arkwell-news.example/ _blank";
  EXPECT_TRUE(QTest::qWaitFor([&] { return inPage(anchors) == expected; }, kWait)) << inPage(anchors);
}

// The print preview's picture of the news screen: drawn through the
// screen's view object, as the preview takes it (the body view is handed
// to its print handler), it shows the body's text where the view lies, and
// printed on a PDF page so does the page.
TEST_F(ShippedScreens, ThePrintPreviewsPictureOfTheNewsScreenShowsItsBody) {
  if (qntest::kUnderSanitizers) GTEST_SKIP() << "the web engine does not run under the sanitizers";
  ASSERT_NE(ShowNewsBody(), nullptr);
  RECT client{};
  GetClientRect(uxtest::HostOf(dialog_), &client);
  const QImage picture = DrawnFromOutside(client.right, client.bottom);
  ASSERT_FALSE(picture.isNull());
  ASSERT_TRUE(picture.save(QString::fromStdString((Pictures() / "FXF5110_preview.png").string())));
  const RECT web = Rect(Find("webBrows"));
  auto darkIn = [](const QImage& image, int left, int top, int right, int bottom) {
    int dark = 0;
    for (int y = top; y < bottom && y < image.height(); ++y)
      for (int x = left; x < right && x < image.width(); ++x) dark += qGray(image.pixel(x, y)) < 128;
    return dark;
  };
  EXPECT_GT(darkIn(picture, web.left, web.top, web.left + 400, web.top + 80), 200) << "the body's text";

  // The picture on a PDF page at 100 dots an inch, at the page's origin.
  const std::filesystem::path pdf = Pictures() / "FXF5110_preview_print.pdf";
  std::filesystem::remove(pdf);
  {
    CPrinterDC printer(platform::print::QtPrinter::Pdf(pdf.string(), 100));
    const DOCINFO info{sizeof(DOCINFO), "news", nullptr, nullptr, 0};
    ASSERT_GT(printer.StartDoc(&info), 0);
    ASSERT_GT(printer.StartPage(), 0);
    ASSERT_NE(printer.Painter(), nullptr);
    printer.Painter()->drawImage(QPoint(0, 0), picture);
    ASSERT_GT(printer.EndPage(), 0);
    ASSERT_GT(printer.EndDoc(), 0);
  }
  const std::filesystem::path png = Pictures() / "FXF5110_preview_print";
  const std::string command = "pdftoppm -r 50 -png -singlefile '" + pdf.string() + "' '" + png.string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const QImage page(QString::fromStdString(png.string() + ".png"));
  ASSERT_FALSE(page.isNull());
  // Half the size at 50 dots an inch: the view's top left 400 x 80 pixels
  // are 200 x 40 there.
  EXPECT_GT(darkIn(page, web.left / 2, web.top / 2, web.left / 2 + 200, web.top / 2 + 40), 50) << "the body's text printed";
}

// The news detail the ticker's list opens asks for the chosen item's body
// once the item's fields have come: one request 5111 with the item's
// vendor and news ids, taken where the data manager hands it to the
// session.
struct SentRequest {
  std::string code, bytes;
};
std::vector<SentRequest> g_requests;
int CaptureRequest(LONG, void*, const char* code, unsigned char* data, LONG length) {
  g_requests.push_back({code ? code : "", std::string(reinterpret_cast<const char*>(data), static_cast<size_t>(length))});
  return 1;
}

TEST_F(ShippedScreens, TheTickersNewsDetailAsksForTheChosenItemsBody) {
  if (qntest::kUnderSanitizers) GTEST_SKIP() << "the web engine does not run under the sanitizers";
  UXDataSvrTable* functions = SessionTable();
  ASSERT_NE(functions, nullptr);
  // The session's sending comes back however the test ends.
  struct Capturing {
    UXDataSvrTable* table;
    decltype(UXDataSvrTable::Request_DataSvr) sending;
    ~Capturing() { table->Request_DataSvr = sending; }
  } capturing{functions, functions->Request_DataSvr};
  functions->Request_DataSvr = &CaptureRequest;
  g_requests.clear();
  ASSERT_NE(Open("tickerlist", R"(<dialog frame-size="0" modeless="true" width="400" height="120">
    <datarecordset name="rs"><item name="a" type="char" len="212"/><item name="b" type="char" len="200"/></datarecordset>
    <grid name="grid" left="0" top="0" width="400" height="100" recordset="rs" select-single="TRUE">
      <body width="400" height="20" row="1" col="1"><item cell="0,0" data-idx="0" width="400"/></body>
    </grid></dialog>)"),
            nullptr);
  Add("rs", NewsItem("1", "1", "N76", "2026/12/31 09:00", "desk", "fx", "opening"));
  Add("rs", NewsItem("1", "2", "N77", "2026/12/31 09:15", "desk", "fx", "year end"));
  Grid("grid")->SetSelectPos(1);  // the selected row number is the record's index
  const std::string title = Sjis("ニュース詳細");
  EXPECT_EQ(Export<ControlHandler>("NewsTick_Popup")(Find("grid")), 1);
  QCoreApplication::processEvents();
  const HWND detail = FindWindowA(nullptr, title.c_str());
  EXPECT_NE(detail, nullptr) << "the detail opened";
  ASSERT_EQ(g_requests.size(), 1u) << "the body is asked for once";
  EXPECT_EQ(g_requests[0].code, "5111");
  ASSERT_GE(g_requests[0].bytes.size(), 100u);
  EXPECT_EQ(std::string(g_requests[0].bytes.c_str()), "2") << "the vendor id";
  EXPECT_EQ(std::string(g_requests[0].bytes.c_str() + 50), "N77") << "the news id";
  if (detail) SendMessage(detail, WM_CLOSE, 0, 0);
  QCoreApplication::processEvents();
}

TEST_F(ShippedScreens, TheTickerAndItsList) {
  ASSERT_NE(OpenShipped("FXF5100.zsx"), nullptr);
  Add("rs_grid", NewsItem("1", "2", "A100", "2026/12/31 09:15", "Arkwell", "為替", "ドル円、年末の薄商いで小動き"));
  Add("rs_grid", NewsItem("1", "1", "M200", "2026/12/31 09:02", "速報", "指標", "ユーロ圏の指標発表予定"));
  Refresh("grid", "rs_grid");
  EXPECT_EQ(Export<ControlHandler>("NewsTick_ShowHeader")(Find("lnkTick")), 1);
  EXPECT_EQ(platform::Utf8ToSjis(Text(Find("hdrTick"), true)), Sjis("ドル円、年末の薄商いで小動き"));
  // The headline slides in a step per tick of the strip's timer.
  void* data = nullptr;
  Find("hdrTick")->get_UsrData(&data);
  auto* strip = static_cast<CTxtSlider*>(data);
  ASSERT_NE(strip, nullptr) << "the strip is made at creation";
  for (int tick = 0; tick < 500 && strip->IsScrolling(); ++tick)
    SendMessage(strip->GetSafeHwnd(), WM_TIMER, CTxtSlider::kSlideTimer, 0);
  EXPECT_FALSE(strip->IsScrolling()) << "the headline rests in view";
  strip->Invalidate();
  Save(Widget(), "FXF5100_ticker.png");
  EXPECT_EQ(Export<ControlHandler>("NewsTick_PopLst")(Find("btnList")), 1);
  IOleWindow* ole = nullptr;
  Find("NewsTicLst")->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&ole));
  ASSERT_NE(ole, nullptr);
  HWND popup = nullptr;
  ole->GetWindow(&popup);
  ole->Release();
  ASSERT_NE(popup, nullptr);
  QWidget* list = WidgetOf(popup);
  ASSERT_TRUE(list && list->isVisible()) << "the list drops down";
  Save(list, "FXF5100_ticker_list.png");
}

TEST_F(ShippedScreens, ANoticeListAndTheCustomerList) {
  if (qntest::kUnderSanitizers) GTEST_SKIP() << "the body views' web engine does not run under the sanitizers";
  ASSERT_NE(OpenShipped("FXF5120.zsx"), nullptr);
  for (auto [id, date, title] : {std::tuple{"S1", "2026/12/31 08:00", "年末年始の取引時間のお知らせ"},
                                 std::tuple{"S2", "2026/12/30 17:00", "システムメンテナンスのお知らせ"}}) {
    RecordBytes r(232);
    r.Put(0, id).Put(50, date).Put(75, Sjis(title));
    Add("rs_list", r);
  }
  Refresh("grid", "rs_list");
  Save(Widget(), "FXF5120_notices.png");
  ASSERT_NE(OpenShipped("FXF5130.zsx"), nullptr);
  RecordBytes r(247);
  r.Put(0, "C1").Put(50, "2026/12/31 07:30").Put(75, Sjis("お取引報告書のご案内")).Put(225, "2");
  Add("rs_list", r);
  Refresh("grid", "rs_list");
  Save(Widget(), "FXF5130_customer.png");
}

TEST_F(ShippedScreens, TheAlarmPopupSlidInAndTheEventList) {
  ASSERT_NE(OpenShipped("FXF5170.zsx"), nullptr);
  IUXFrameBase* events = dialog_;
  dialog_ = nullptr;
  ASSERT_NE(Open("alarmhost", R"(<dialog frame-size="0" width="200" height="60"><cell name="lnk" left="0" top="0" width="10" height="10" param="scr\\FXF5160.zsx"/></dialog>)"),
            nullptr);
  IUXControl* lnk = Find("lnk");
  for (auto [which, date] : {std::pair{'2', "2026/12/31 09:30:00.120"}, std::pair{'4', "2026/12/31 09:31:05"}}) {
    RecordBytes r(49);
    r.Put(23, std::string(1, which)).Put(26, date);
    EXPECT_EQ(Export<NoticeHandler>("Notic_Asset")(lnk, nullptr, r.Data(), r.Size()), 1);
    Export<MessageHandler>("Notic_AssetRcvMsg")(lnk, nullptr, 9145, 0, 0);
  }
  HWND slider = FindWindowA("QnNoticePopupSlider", nullptr);
  HWND popup = FindWindowA(nullptr, Sjis("通知").c_str());
  ASSERT_NE(slider, nullptr);
  ASSERT_NE(popup, nullptr);
  RECT shown{};
  for (int tick = 0; tick < 100; ++tick) SendMessage(slider, WM_TIMER, 2583, 0);
  GetWindowRect(popup, &shown);
  RECT area{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
  EXPECT_GE(shown.left, area.left);
  EXPECT_EQ(shown.right, area.right) << "inside its area, on the right";
  EXPECT_LE(shown.bottom, area.bottom) << "fully slid in";
  Save(WidgetOf(popup), "FXF5160_popup.png");
  // The event list, open meanwhile, shows both, newest first.
  std::swap(dialog_, events);
  IUXDataRecordset* rs = Records("rs_events");
  LONG count = 0;
  rs->get_RecordCount(&count);
  EXPECT_EQ(count, 2);
  Save(Widget(), "FXF5170_events.png");
  SendMessage(popup, WM_CLOSE, 0, 0);
  uxtest::EndScreen(events);
  events->Release();
}

TEST_F(ShippedScreens, TheSettingsScreen) {
  ASSERT_NE(OpenShipped("FXF7110.zsx"), nullptr);
  VARIANT_BOOL on = VARIANT_FALSE;
  Find<IUXCtlRadio>("rdoOpn1", IID_IUXCtlRadio)->get_Checked(&on);
  EXPECT_TRUE(on) << "the defaults are loaded at creation";
  EXPECT_EQ(Text(Find("edtPath3"), true), "loss-cut.wav");
  EXPECT_TRUE(Find("cmbLayer")->IsState(NST_DISABLE) == S_OK) << "no group mode: the layer list is off";
  // The pair-routing group's box holds its two choices and ends with the
  // second: no empty box beside them.
  RECT group{}, last{};
  Find("rdoGrp2")->GetCtrlRect(&group);
  Find("rdoAllScr")->GetCtrlRect(&last);
  EXPECT_EQ(group.right, last.right) << "the group ends at " << group.right << ", its last choice at " << last.right;
  Save(Widget(), "FXF7110_settings.png");
}

TEST_F(ShippedScreens, TheConnectionScreenDirectAndThroughAProxy) {
  DeleteSection("Proxy");
  ASSERT_NE(OpenShipped("FXF7120.zsx"), nullptr);
  VARIANT_BOOL on = VARIANT_FALSE;
  Find<IUXCtlRadio>("rdoUseF", IID_IUXCtlRadio)->get_Checked(&on);
  EXPECT_TRUE(on) << "an empty section connects directly";
  EXPECT_TRUE(Find("edtAddr")->IsState(NST_DISABLE) == S_OK) << "the proxy fields are off";
  Save(Widget(), "FXF7120_connection_direct.png");
  SetCfgValue("Proxy", "UseProxy", "TRUE");
  SetCfgValue("Proxy", "IP", "proxy.example");
  SetCfgValue("Proxy", "Port", "8080");
  SetCfgValue("Proxy", "UseCert", "TRUE");
  SetCfgValue("Proxy", "UserID", "puser");
  ASSERT_NE(OpenShipped("FXF7120.zsx"), nullptr);
  Find<IUXCtlRadio>("rdoUseO", IID_IUXCtlRadio)->get_Checked(&on);
  EXPECT_TRUE(on);
  EXPECT_TRUE(Find("edtPwd")->IsState(NST_DISABLE) != S_OK) << "the proxy asks for a user and password";
  EXPECT_EQ(Text(Find("edtPwd"), true), "") << "never the password";
  Save(Widget(), "FXF7120_connection_proxy.png");
  DeleteSection("Proxy");
}

}  // namespace
