// A server's refusal on the order screens of every edition as shipped: the
// screen's message cell shows the text the server put between its
// "<MESSAGE>" markers, never the markers themselves.
#include <QCoreApplication>

#include <string>
#include <vector>

#include "QwtScreen.h"
#include "platform/msgbox.h"
#include "scrmarket/MarketReplies.h"
#include "scrorder/OrderSubmit.h"
#include "zb_ctl/TxtSlider.h"

namespace {

QNTEST_QT_APPLICATION();

// The refusal tradepeer sends for a streaming order whose rate moved.
constexpr char kRefusal[] = "<MESSAGE>the rate has moved: 156.089 shown, 156.069 now</MESSAGE>";
constexpr char kShown[] = "the rate has moved: 156.089 shown, 156.069 now";

enum class ReplyHandler { Plain, OTC, VMOTC };

// The shipped screens with the recording order object (QwtScreen), every
// message box's text kept.
class Refusals : public markettest::QwtScreen {
 protected:
  void SetUp() override {
    QwtScreen::SetUp();
    platform::SetMessageBoxHook([this](HWND, const std::string& text, const std::string&, UINT) {
      boxes_.push_back(text);
      return IDOK;
    });
  }
  void TearDown() override {
    platform::SetMessageBoxHook({});
    QwtScreen::TearDown();
  }
  // The refusal as the order object hands it to the screen's reply handler.
  int Refuse(ReplyHandler handler, int code, const char* text) {
    IUXControl* host = Find("ZBFXOrder");
    zb_xctl::ReplyNotice notice{code, 2001};
    std::string copy = text;
    const auto wParam = reinterpret_cast<intptr_t>(&notice);
    const auto lParam = reinterpret_cast<intptr_t>(copy.data());
    switch (handler) {
      case ReplyHandler::Plain:
        return SCR(OnRecvUserMSG_Order)(host, nullptr, 9145, wParam, lParam);
      case ReplyHandler::OTC:
        return MKT(OnRecvUserMSG_Order_OTC)(host, nullptr, 9145, wParam, lParam);
      case ReplyHandler::VMOTC:
        return MKT(OnRecvUserMSG_Order_VMOTC)(host, nullptr, 9145, wParam, lParam);
    }
    return -1;
  }
  void Close() {
    Find("ZBFXOrder")->put_UsrData(real_);
    uxtest::EndScreen(dialog_, IDCANCEL);
    dialog_->Release();
    dialog_ = nullptr;
  }
  std::vector<std::string> boxes_;
};

// New order, amendment, cancel, settlement and clearing of each edition,
// and the order and position lists that send orders.
TEST_F(Refusals, TheMessageCellShowsTheTextBetweenTheMarkers) {
  const struct {
    const char* file;
    ReplyHandler handler;
    int code;  // the refused check
  } cases[] = {
      {"scr\\FXF2110.zsx", ReplyHandler::Plain, 8161},       {"scr\\FXF2111.zsx", ReplyHandler::Plain, 8164},
      {"scr\\FXF2112.zsx", ReplyHandler::Plain, 8166},       {"scr\\FXF2120.zsx", ReplyHandler::Plain, 8163},
      {"scr\\FXF2510.zsx", ReplyHandler::Plain, 8168},       {"scr\\FXOTCF2110.zsx", ReplyHandler::OTC, 8161},
      {"scr\\FXOTCF2111.zsx", ReplyHandler::OTC, 8164},      {"scr\\FXOTCF2112.zsx", ReplyHandler::OTC, 8166},
      {"scr\\FXOTCF2120.zsx", ReplyHandler::OTC, 8163},      {"scr\\FXVMT02F2110.zsx", ReplyHandler::VMOTC, 8171},
      {"scr\\FXVMT02F2111.zsx", ReplyHandler::VMOTC, 8180},  {"scr\\FXVMT02F2112.zsx", ReplyHandler::VMOTC, 8166},
      {"scr\\FXVMT02F2120.zsx", ReplyHandler::VMOTC, 8179},
      // The lists' cancel and settlement of several at once.
      {"scr\\FXF2170.zsx", ReplyHandler::Plain, 8163},      {"scr\\FXOTCF2170.zsx", ReplyHandler::OTC, 8163},
      {"scr\\FXVMT02F2130.zsx", ReplyHandler::VMOTC, 8180}, {"scr\\FXVMT02F2170.zsx", ReplyHandler::VMOTC, 8179},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    ASSERT_NO_FATAL_FAILURE(OpenWithOptions(c.file, {}));
    IUXControl* cell = Find("cell_MSG");
    ASSERT_NE(cell, nullptr);
    void* ticker = nullptr;
    cell->get_UsrData(&ticker);
    ASSERT_NE(ticker, nullptr) << "the message cell has its ticker";
    const int asked = asked_;
    EXPECT_EQ(Refuse(c.handler, c.code, kRefusal), 0);
    EXPECT_EQ(static_cast<CTxtSlider*>(ticker)->GetText(), std::string(" ") + kShown) << "what the cell shows";
    EXPECT_EQ(Text(cell, false), kShown);
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(asked_, asked + 1) << "a box tells the refusal too";
    std::string picture = std::string("refused_") + (c.file + 4);
    picture.replace(picture.size() - 3, 3, "png");
    SavePicture(picture.c_str());
    Close();
  }
}

// The lists' message cells take a list request's refusal too (the cell is
// the request's error control): the text between the markers shows; a
// plain text shows as it is.
TEST_F(Refusals, TheListsMessageCellShowsARequestsRefusal) {
  const char* const files[] = {"scr\\FXF2130.zsx",      "scr\\FXF2170.zsx",      "scr\\FXOTCF2130.zsx",
                               "scr\\FXOTCF2170.zsx",   "scr\\FXVMT02F2130.zsx", "scr\\FXVMT02F2170.zsx"};
  const struct {
    const char *value, *shown;
  } texts[] = {{kRefusal, kShown}, {"no orders today", "no orders today"}};
  for (const char* file : files) {
    SCOPED_TRACE(file);
    ASSERT_NE(OpenShipped(file), nullptr);
    IUXControl* cell = Find("cell_MSG");
    ASSERT_NE(cell, nullptr);
    void* ticker = nullptr;
    cell->get_UsrData(&ticker);
    ASSERT_NE(ticker, nullptr) << "the message cell has its ticker";
    for (const auto& t : texts) {
      BSTR value = SysAllocStringSjis(t.value);
      cell->put_Value(value);
      SysFreeString(value);
      EXPECT_EQ(static_cast<CTxtSlider*>(ticker)->GetText(), std::string(" ") + t.shown) << t.value;
      EXPECT_EQ(Text(cell, false), t.shown) << t.value;
    }
    uxtest::EndScreen(dialog_, IDCANCEL);
    dialog_->Release();
    dialog_ = nullptr;
  }
  EXPECT_TRUE(boxes_.empty());
}

}  // namespace
