/*
 * MarkerTest turns the plain control fixture into a chart with 120 bars and a notify callback, and
 * keeps the configuration and price object that its helpers use. Order and Posit only fill
 * records; nothing reaches the chart until a test passes them on. OrderAt and PositAt then read
 * the markers back from the price object's lists.
 */
#pragma once
// A chart control fed day bars, with helpers that send order and position
// records as the FX chart screen sends them and find the markers made.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ControlFixture.h"
#include "Markers.h"
#include "platform/win.h"

namespace kvctest {

// Pictures go to QN_KVC_PICTURES when it names a folder.
inline void KeepPicture(const QImage& image, const std::string& name) {
  if (const char* folder = std::getenv("QN_KVC_PICTURES"))
    image.save(QString::fromStdString(std::string(folder) + "/" + name));
}

class MarkerTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    // A failed ASSERT here ends the set-up and gtest skips the test body, so the tests may use
    // price without a null check.
    ASSERT_EQ(Create(0, 1), 1);
    ASSERT_EQ(Feed(120), 1);
    SEF_SetCallBackPoint(ctrl, host.m_hWnd, kNotifyMsg, 0);
    cfg = gate->GetCtrlCfg();
    price = dynamic_cast<CDOPriceBar*>(gate->GetPriceObj());
    ASSERT_NE(price, nullptr);
  }

  // Texts and numbers come from one price: 150 gives "150.00" and "151.00" beside 150, 151 and
  // 152.
  static _ST_OEP_ORDER Order(const char* side, double price0, int leg = 0, const char* qty = "10,000",
                             const char* done = "0") {
    _ST_OEP_ORDER r;
    r.strText[0] = side;
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", price0);
    r.strText[1] = text;
    std::snprintf(text, sizeof text, "%.2f", price0 + 1);
    r.strText[2] = text;
    r.strText[3] = qty;
    r.strText[4] = done;
    r.strText[7] = "1";
    r.strText[8] = "1";
    r.nDate = 1250110;
    r.dPrice[0] = price0;
    r.dPrice[1] = price0 + 1;
    r.dPrice[2] = price0 + 2;
    r.nLeg = leg;
    return r;
  }
  static _ST_OEP_POSIT Posit(const char* side, double value, const char* qty = "5,000") {
    _ST_OEP_POSIT r;
    r.strText[0] = side;
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    r.strText[1] = text;
    r.strText[2] = qty;
    r.strText[3] = "+1,200";
    r.nDate = 1250105;
    r.dPrice = value;
    return r;
  }

  // Null means either an index past the end or a marker of another class.
  CDOOrderFX1* OrderAt(int i) {
    return i < price->OrderList().GetSize() ? dynamic_cast<CDOOrderFX1*>(price->OrderList()[i]) : nullptr;
  }
  CDOPositFX1* PositAt(int i) {
    return i < price->PositList().GetSize() ? dynamic_cast<CDOPositFX1*>(price->PositList()[i]) : nullptr;
  }
  static CDOComment* CommentOf(CDrawObj* marker) {
    return marker ? dynamic_cast<CDOComment*>(marker->GetDOComment()) : nullptr;
  }
  void Pump() { platform::PumpThreadMessages(); }

  CCtrlCfg* cfg = nullptr;
  CDOPriceBar* price = nullptr;
};

}  // namespace kvctest
