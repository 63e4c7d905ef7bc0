#pragma once
// The VMOTC screens' tests: a shipped screen whose "ZBFXOrder" holds a
// recording order object, every box or dialog answered OK and counted, and
// the panels' controls set as a user sets them.
#include <ctime>
#include <optional>

#include "FakeOrder.h"
#include "MarketFixture.h"
#include "platform/mfc/app.h"
#include "zb_ctl/DateWidgets.h"
#include "zb_eng/IUXCtls.h"
#include "zb_eng/UXKeywords.h"

namespace markettest {

class QwtScreen : public MarketScreen {
 protected:
  void SetUp() override {
    MarketScreen::SetUp();
    // The good-till-date fields start at the first business day from the
    // widgets' today on: these tests run on Thursday 2026/12/31.
    zb_ctl::SetNowForTests(&TestToday);
    previous_ = platform::mfc::SetModalHook([this](platform::mfc::ModalLoop&) -> std::optional<INT_PTR> {
      ++asked_;
      return IDOK;
    });
  }
  void TearDown() override {
    platform::mfc::SetModalHook(previous_);
    zb_ctl::SetNowForTests(nullptr);
    if (IUXControl* host = Find("ZBFXOrder")) host->put_UsrData(real_);
    MarketScreen::TearDown();
  }
  // The shipped file with the user's options (OTC market, slippage 5) and
  // the recording order object.
  void OpenWithOptions(const char* file, ordertest::Options options) {
    options.market = "2";
    ordertest::SetOptions(options);
    _TRADE_OPT* stored = nullptr;
    Get_TradeOption(&stored);
    ASSERT_NE(stored, nullptr);
    std::memcpy(stored->szSlippage, "5", 2);
    ASSERT_NE(OpenShipped(file), nullptr);
    IUXControl* host = Find("ZBFXOrder");
    ASSERT_NE(host, nullptr);
    host->get_UsrData(&real_);
    host->put_UsrData(static_cast<IZBFXOrder*>(&fake_));
  }
  bool Enabled(IUXControl* control) { return control->IsState(NST_DISABLE) != S_OK; }
  bool Visible(IUXControl* control) { return control && control->IsState(NST_VISIBLE) == S_OK; }
  static std::time_t TestToday() {
    std::tm noon{};
    noon.tm_year = 2026 - 1900;
    noon.tm_mon = 11;
    noon.tm_mday = 31;
    noon.tm_hour = 12;
    noon.tm_isdst = -1;
    return std::mktime(&noon);
  }
  bool IsChecked(const char* panel, const char* name) { return In(panel, name)->IsState(NST_CHECKED) == S_OK; }
  void Check(const char* panel, const char* name, bool on = true) {
    IUXControl* control = In(panel, name);
    ASSERT_NE(control, nullptr) << name;
    if (IUXCtlRadio* radio = In<IUXCtlRadio>(panel, name, IID_IUXCtlRadio)) {
      radio->put_Checked(on ? VARIANT_TRUE : VARIANT_FALSE);
      return;
    }
    IUXCtlCheck* box = In<IUXCtlCheck>(panel, name, IID_IUXCtlCheck);
    ASSERT_NE(box, nullptr) << name;
    box->put_Checked(on ? VARIANT_TRUE : VARIANT_FALSE);
  }
  void Choose(const char* panel, const char* name, LONG index) {
    IUXCtlCombo* combo = In<IUXCtlCombo>(panel, name, IID_IUXCtlCombo);
    ASSERT_NE(combo, nullptr) << name;
    combo->put_Selected(index);
  }
  void Put(const char* panel, const char* name, const char* value) { PutText(In(panel, name), value, true); }
  FakeOrder fake_;
  void* real_ = nullptr;
  int asked_ = 0;
  platform::mfc::ModalHook previous_;
};

}  // namespace markettest
