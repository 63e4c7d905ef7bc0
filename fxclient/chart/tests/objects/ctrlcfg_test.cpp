// The chart settings object: defaults, fonts, axis geometry, margins,
// copying, the message path, icons, and the system style text with its
// rules applied as each value is read.
#include <gtest/gtest.h>

#include <QImage>

#include <string>

#include "CtrlCfg.h"
#include "KvcTestFiles.h"
#include "StubDrawObj.h"
#include "platform/mfc/dc.h"
#include "platform/win.h"
#include "qntest/QtApplication.h"

namespace {

QNTEST_QT_APPLICATION();

// Later tests lean on these values to show that something was left alone: 30 for the zoom maximum,
// 10 for the draw speed, 3 for the X axis font size. A change to a default has to be followed
// there.
TEST(CtrlCfg, DefaultsAfterConstruction) {
  CCtrlCfg cfg;
  EXPECT_EQ(cfg.m_strSystemDir, "Chart/System/");
  EXPECT_EQ(cfg.m_strEngineFile, "DataEng.crt");
  EXPECT_EQ(cfg.m_nZoomMax, 30);
  EXPECT_EQ(cfg.m_axisSysLY.nfntsize, 15);
  EXPECT_EQ(cfg.m_axisSysX.nfntsize, 3);
  EXPECT_EQ(cfg.m_axisUserX.nfntsize, 3) << "user records start as the system ones";
  EXPECT_EQ(cfg.m_penOrderLeft[2].style, 4);
  EXPECT_EQ(cfg.m_penPositRight[0].clr, 0xFF0000u);
  EXPECT_EQ(cfg.m_barStyle.clrUL, 0x0000FFu);
  EXPECT_EQ(cfg.m_barStyle.extra, 110.0);
  EXPECT_EQ(cfg.m_sys.drawSpeed, 10);
  EXPECT_EQ(cfg.m_sys.hoverCheckSpeed, 20);
  EXPECT_EQ(cfg.m_hDiff.fixed, 10);
  EXPECT_EQ(cfg.m_clrBackground, 0xFFFFFFu);
  EXPECT_EQ(cfg.GetSBDiff(), 1);
}

TEST(CtrlCfg, FontSizeCodes) {
  struct Case {
    int code;
    LONG want;
  };
  // Codes 0, 1 and 2 pick heights 12, 14 and 16. Codes 3 and -1 have no height of their own, so
  // the 22 of the source font stays. The character set is replaced in all five cases, which is why
  // the source is made with another one.
  for (const Case& c : {Case{0, 12}, Case{1, 14}, Case{2, 16}, Case{3, 22}, Case{-1, 22}}) {
    CCtrlCfg cfg;
    cfg.m_nFontSize = c.code;
    CFont source;
    source.CreateFont(22, 0, 0, 0, 400, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0, "Noto Sans CJK JP");
    cfg.MakeFont(&source);
    ASSERT_NE(cfg.GetSysFont(), nullptr) << c.code;
    LOGFONT lf{};
    cfg.GetSysFont()->GetLogFont(&lf);
    EXPECT_EQ(lf.lfHeight, c.want) << c.code;
    EXPECT_EQ(lf.lfCharSet, DEFAULT_CHARSET) << c.code;
  }
  CCtrlCfg cfg;
  cfg.MakeFont(nullptr);
  EXPECT_NE(cfg.GetSysFont(), nullptr) << "the default GUI font";
}

TEST(CtrlCfg, AxisSizesAndDrawingArea) {
  CCtrlCfg cfg;
  // The fields run valid, shown, font size in characters, extra pixels, resulting pixels; the last
  // is 0 here because CalcConfig fills it in.
  cfg.m_axisUserLY = {1, 0, 10, 4, 0};  // valid, not shown
  cfg.m_axisUserRY = {1, 1, 8, 5, 0};
  cfg.m_axisUserX = {1, 1, 2, 3, 0};
  // A Y axis multiplies its font size by the character width and the X axis by the height, then
  // adds the extra pixels: 10 * 7 + 4 = 74, 8 * 7 + 5 = 61, 2 * 12 + 3 = 27. The hidden left axis
  // gets its pixel size as well; it is left out later, when the widths are summed.
  cfg.CalcConfig(CSize(7, 12));
  EXPECT_EQ(cfg.m_axisUserLY.npixel, 74);
  EXPECT_EQ(cfg.m_axisUserRY.npixel, 61);
  EXPECT_EQ(cfg.m_axisUserX.npixel, 27);
  EXPECT_EQ(cfg.GetYWidth(), 61) << "a hidden axis adds nothing";
  EXPECT_EQ(cfg.GetXHeight(), 27);
  // The area is what the shown axes leave: 400 - 61 = 339 wide and 300 - 27 = 273 high. Its left
  // edge stays at 0 because the left axis is hidden.
  cfg.Resize(CRect(0, 0, 400, 300));
  EXPECT_EQ(cfg.GetFCArea(), CRect(0, 0, 339, 273));
}

TEST(CtrlCfg, MarginRules) {
  CCtrlCfg cfg;
  // The first field is the mode. Mode 2 adds the fixed part to the share of the height: 203 * 0.25
  // = 50.75, plus 10, cut to 60. Mode 1 takes the fixed part alone, and mode 0 the share alone, so
  // 99 * 0.1 = 9.9 gives 9 below.
  cfg.m_hDiff = {2, 10, 0.25};
  EXPECT_EQ(cfg.GetHDiffSize(203, nullptr), 60);
  const _ST_CFG_AREA_DIFF callers{1, 7, 0};
  EXPECT_EQ(cfg.GetHDiffSize(203, &callers), 60) << "usediffsys: the settings' own rule";
  // With the flag off the rule passed by the caller counts, and its mode 1 gives the fixed 7.
  cfg.m_sys.usediffsys = 0;
  EXPECT_EQ(cfg.GetHDiffSize(203, &callers), 7);
  cfg.m_wDiff = {0, 0, 0.1};
  EXPECT_EQ(cfg.GetWDiffSize(99), 9);
  cfg.m_wDiff = {5, 3, 0.1};
  EXPECT_EQ(cfg.GetWDiffSize(99), 0) << "unknown mode";
  struct Ratio {
    double in, want;
  };
  // A ratio goes up to the next step of 0.05, not to the nearest one (0.01 becomes 0.05), and is
  // then held between 0 and 0.25.
  for (const Ratio& r : {Ratio{0.12, 0.15}, Ratio{0.10, 0.10}, Ratio{0.3, 0.25}, Ratio{-1, 0}, Ratio{0.01, 0.05}})
    EXPECT_DOUBLE_EQ(NormalizeHDiffRatio(r.in), r.want) << r.in;
}

// Hands out the addresses of its own records, so that the test can read back what the settings
// object wrote through the accessors.
class PriceProp : public CPropSeries {
 public:
  _ST_PENSTYLE* GetPenStyle() override { return &pen; }
  _ST_BARSTYLE* GetBarStyle() override { return &bars; }
  _ST_PENSTYLE pen;
  _ST_BARSTYLE bars;
};

class PriceObj : public kvctest::StubDrawObj {
 public:
  // The property object comes from the virtual CreatePropObj, so InitDrawObj is called here, where
  // this class's override is already in force. From a base class constructor the call would not
  // reach it.
  PriceObj() { InitDrawObj(0); }
  CDrawObj* Clone() override { return new PriceObj; }

 protected:
  CPropObj* CreatePropObj() override { return new PriceProp; }
};

TEST(CtrlCfg, DefaultsGoIntoObjects) {
  CCtrlCfg cfg;
  // The order is style, weight, colour; the checks below read weight 3 and colour 0x123456.
  cfg.m_penNormal = {2, 3, 0x123456};
  PriceObj obj;
  cfg.SetPriceDefault(&obj);
  EXPECT_EQ(obj.GetPenStyle()->clr, 0x123456u);
  EXPECT_EQ(obj.GetBarStyle()->extra, 110.0) << "the whole bar record";
  obj.GetPenStyle()->clr = 0;
  cfg.SetLSDefault(&obj);
  EXPECT_EQ(obj.GetPenStyle()->weight, 3);
  // A null object is accepted and the call has no effect to check.
  cfg.SetPriceDefault(nullptr);
}

TEST(CtrlCfg, CopyInfoTakesTheListedMembersOnly) {
  CCtrlCfg from, to;
  from.m_strBaseDir = "/base/";
  from.m_strUserDir = "/user/";
  from.m_strIconDir = "Icons/";
  // The size code has to be set before MakeFont, which reads it when it builds the font. Code 2
  // gives the height 16 that the target's font must show at the end.
  from.m_nFontSize = 2;
  from.m_penGrid = {1, 2, 3};
  from.m_axisSysX = {1, 1, 9, 9, 0};
  from.m_sys.drawSpeed = 99;
  from.m_nZoomMax = 12;
  from.m_strUserStyleFile = "mine.cuf";
  from.MakeFont(nullptr);
  to.CopyInfo(from);
  EXPECT_EQ(to.m_strBaseDir, "/base/");
  EXPECT_EQ(to.m_strIconDir, "Icons/");
  EXPECT_EQ(to.m_penGrid.clr, 3u);
  EXPECT_EQ(to.m_axisSysX.nfntsize, 9);
  EXPECT_EQ(to.m_strUserDir, "") << "not copied";
  EXPECT_EQ(to.m_sys.drawSpeed, 10) << "not copied";
  EXPECT_EQ(to.m_nZoomMax, 30) << "not copied";
  EXPECT_EQ(to.m_strUserStyleFile, "userStyle.cuf") << "not copied";
  ASSERT_NE(to.GetSysFont(), nullptr);
  LOGFONT lf{};
  to.GetSysFont()->GetLogFont(&lf);
  EXPECT_EQ(lf.lfHeight, 16);
}

TEST(CtrlCfg, ErrorMessagesGoThroughTheMessageBoxHook) {
  CCtrlCfg cfg;
  // A null request answers 0, the same result as a request without an owner window.
  EXPECT_EQ(cfg.ExCallErrMsg2(nullptr), 0);
  _ST_MSG_EX request;
  request.textId = "W-00013";
  request.text = "Cannot add the series.";
  request.captionId = "W-99000";
  request.caption = "Error";
  std::string shown, caption;
  UINT type = 0;
  // The hook writes into this test's local variables by reference, so the previous hook must be
  // put back before they go out of scope.
  auto old = platform::SetMessageBoxHook([&](HWND, const std::string& t, const std::string& c, UINT ty) {
    shown = t, caption = c, type = ty;
    return IDOK;
  });
  // The request still has no owner here, so the hook is not reached and the text it would have
  // stored stays empty.
  EXPECT_EQ(cfg.ExCallErrMsg2(&request), 0) << "no owner window";
  EXPECT_EQ(shown, "");
  int dummy = 0;
  // The owner is just a non-null value to get past the owner check; the hook ignores its window
  // argument.
  request.owner = reinterpret_cast<HWND>(&dummy);
  EXPECT_EQ(cfg.ExCallErrMsg2(&request), 1);
  platform::SetMessageBoxHook(old);
  EXPECT_EQ(shown, "Cannot add the series.");
  EXPECT_EQ(caption, "Error");
  EXPECT_EQ(type, 48u);
  // The value returned by the hook is stored in the request as well, so the caller finds the
  // user's answer there and not in the result.
  EXPECT_EQ(request.answer, IDOK);
}

TEST(CtrlCfg, IconsFromTheIconFolder) {
  kvctest::TempFolder dir;
  QImage icon(16, 16, QImage::Format_ARGB32);
  icon.fill(Qt::red);
  std::filesystem::create_directories(dir.Path() + "Chart/ICON");
  ASSERT_TRUE(icon.save(QString::fromStdString(dir.Path() + "Chart/ICON/order.png")));
  // The file exists but holds no image, which tells a failed decode apart from a missing file.
  // Both must answer 0 and leave the handle null.
  dir.Write("Chart/ICON/broken.ico", "not an icon");
  CCtrlCfg cfg;
  // Only the base folder is set; the Chart/ICON part of the path comes from the default icon
  // folder.
  cfg.m_strBaseDir = dir.Path();
  void* handle = nullptr;
  EXPECT_EQ(cfg.LoadIconA(handle, "missing.ico"), 0);
  EXPECT_EQ(cfg.LoadIconA(handle, "broken.ico"), 0);
  EXPECT_EQ(handle, nullptr);
  EXPECT_EQ(cfg.LoadIconA(cfg.m_hOrderIcon, "order.png"), 1);
  EXPECT_NE(cfg.m_hOrderIcon, nullptr);
}

class StyleText : public ::testing::Test {
 protected:
  // Loads a CONFIG text into a fresh settings object.
  CCtrlCfg& Load(const std::string& body, const char* root = "CONFIG") {
    // The former settings object is destroyed here, so a reference returned by an earlier Load
    // must not be used after the next one.
    cfg_ = std::make_unique<CCtrlCfg>();
    cfg_->m_strBaseDir = dir_.Path();
    const std::string file = dir_.Write("style.csf", "<" + std::string(root) + ">\n" + body + "\n</" + root + ">");
    // LoadStyle answers 1 for a foreign root element, a missing file and a cut text too. This
    // check therefore doesn't show that any value was taken.
    EXPECT_EQ(cfg_->LoadStyle(file), 1);
    return *cfg_;
  }
  kvctest::TempFolder dir_;
  std::unique_ptr<CCtrlCfg> cfg_;
};

TEST_F(StyleText, AxisKeysAndAttributeNames) {
  // Key values match in any case ("X", "left-y"), while the attribute name Nvalid isn't recognised
  // and leaves nvalid at 1. The element with an empty key belongs to no axis, so the right axis
  // stays shown.
  CCtrlCfg& cfg = Load(
      "<AXIS key=\"X\" Nvalid=\"0\" nshow=\"0\" nfntsize=\"12\" npxsize=\"5\"/>"
      "<AXIS key=\"left-y\" nfntsize=\"-1\" npxsize=\"12\"/>"
      "<AXIS key=\"\" nshow=\"0\"/>");
  EXPECT_EQ(cfg.m_axisSysX.nvalid, 1) << "attribute names match exactly";
  EXPECT_EQ(cfg.m_axisSysX.nshow, 0);
  EXPECT_EQ(cfg.m_axisSysX.nfntsize, 3) << "out of range on the X axis";
  EXPECT_EQ(cfg.m_axisSysX.npxsize, 5);
  // The replacement for a bad value isn't always the constructor's default: a Y axis starts with
  // 15 but falls back to 7.
  EXPECT_EQ(cfg.m_axisSysLY.nfntsize, 7) << "out of range on a Y axis";
  EXPECT_EQ(cfg.m_axisSysLY.npxsize, 0);
  EXPECT_EQ(cfg.m_axisSysRY.nshow, 1);
  // The user records are filled from the system ones after the style is read, so the nshow of 0
  // turns up in both.
  EXPECT_EQ(cfg.m_axisUserX.nshow, 0) << "the user records follow the style";
}

TEST_F(StyleText, PenKeys) {
  // The two digits in the key are the array index, so odr02right goes to m_penOrderRight[2]. Both
  // colour forms, "#" and "0x", are read as one hexadecimal number with the digits in the order
  // written.
  CCtrlCfg& cfg = Load(
      "<PENSTYLE key=\"odr02right\" NSTYLE=\"2\" nWeight=\"3\" clr=\"#00112233\"/>"
      "<PENSTYLE key=\"odr03right\" nStyle=\"4\"/>"
      "<PENSTYLE key=\"Normal\" clr=\"0x000000FF\"/>"
      "<PENSTYLE key=\"pos00left\" nWeight=\"9\"/>");
  EXPECT_EQ(cfg.m_penOrderRight[2].style, 2);
  EXPECT_EQ(cfg.m_penOrderRight[2].weight, 3);
  EXPECT_EQ(cfg.m_penOrderRight[2].clr, 0x112233u);
  EXPECT_EQ(cfg.m_penOrderRight[0].style, 0) << "index 3 skips the element";
  EXPECT_EQ(cfg.m_penNormal.clr, 0xFFu);
  EXPECT_EQ(cfg.m_penPositLeft[0].weight, 9);
}

TEST_F(StyleText, ZoomRulesAndOrder) {
  struct Case {
    const char* body;
    int zoomMax;
  };
  // An absent use-calc-zoom acts like 0, as the last case shows. With 1 the given maximum is
  // ignored, a minimum above the maximum leaves the default 30, and of two elements the later one
  // wins.
  const Case cases[] = {
      {"<ZOOM use-calc-zoom=\"1\" zoommax=\"40\"/>", 30},
      {"<ZOOM use-calc-zoom=\"0\" zoommax=\"40\"/>", 40},
      {"<ZOOM zoommin=\"10\" zoommax=\"5\"/>", 30},
      {"<ZOOM zoommax=\"20\"/><ZOOM zoommax=\"25\"/>", 25},
  };
  for (const Case& c : cases) EXPECT_EQ(Load(c.body).m_nZoomMax, c.zoomMax) << c.body;
}

TEST_F(StyleText, SystemBlockRangeRules) {
  // Out-of-range values are replaced field by field, and often not by the constructor's default: a
  // draw speed of 0 becomes 1 although the default is 10, and a hover speed of 3 becomes 10
  // although the default is 20.
  CCtrlCfg& cfg = Load(
      "<JUSTSYS wheelspeed-n=\"3\" wheelspeed-m=\"-1\" wheelspeed-h=\"-1\" mouse-zoom-limit=\"0.1\" ratiopnl=\"0.1\""
      " save-load-version=\"4\" draw-speed=\"0\" oep-icon-size=\"2\" hover-check-speed=\"3\" lcthick=\"6\""
      " lcmin=\"9\" permit-load=\"true\" ctrl-mini=\"1\" use-hover-draw=\"0x1\"/>");
  EXPECT_EQ(cfg.m_sys.wheelspeedN, 3);
  EXPECT_EQ(cfg.m_sys.wheelspeedM, 5);
  EXPECT_EQ(cfg.m_sys.wheelspeedH, 10);
  EXPECT_DOUBLE_EQ(cfg.m_sys.mouseZoomLimit, 0.3);
  EXPECT_DOUBLE_EQ(cfg.m_sys.ratiopnl, 0.1);
  EXPECT_EQ(cfg.m_sys.saveLoadVersion, 0);
  EXPECT_EQ(cfg.m_sys.drawSpeed, 1);
  EXPECT_EQ(cfg.m_sys.oepIconSize, 5);
  EXPECT_EQ(cfg.m_sys.hoverCheckSpeed, 10);
  EXPECT_EQ(cfg.m_sys.lcthick, 4);
  EXPECT_EQ(cfg.m_sys.lcmin, 5);
  EXPECT_EQ(cfg.m_sys.permitLoad, 1);
  // This key is read from the same element but is stored outside m_sys.
  EXPECT_EQ(cfg.m_bCtrlMini, 1);
  EXPECT_EQ(cfg.m_sys.useHoverDraw, 1);
  // 0.3 is still in range, while 0.05 and 0.35 lie on either side of it and both fall back to
  // 0.25. A version of -1 ends at 0, just as the 4 above does.
  for (const char* r : {"0.3", "0.05", "0.35"}) {
    CCtrlCfg& c = Load(std::string("<JUSTSYS ratiopnl=\"") + r + "\" save-load-version=\"-1\"/>");
    EXPECT_DOUBLE_EQ(c.m_sys.ratiopnl, std::string(r) == "0.3" ? 0.3 : 0.25) << r;
    EXPECT_EQ(c.m_sys.saveLoadVersion, 0);
  }
  // The system keys take effect only from JUSTSYS.
  EXPECT_EQ(Load("<ETCVAL draw-speed=\"50\"/><CHART draw-speed=\"50\"/>").m_sys.drawSpeed, 10);
}

TEST_F(StyleText, ChartEtcAndColours) {
  // The unknown element comes last and also carries a bg, so a background of 0x102030 shows that
  // it was skipped.
  CCtrlCfg& cfg = Load(
      "<CHART style=\"3\" p-style=\"2\" objprop=\"1\" font-size=\"1\" fix_style=\"1\" fix_src=\"fixed.crt\"/>"
      "<ETCVAL sbenddiff=\"10\" show-tip=\"1\"/>"
      "<BGBASE bg=\"#00102030\" text=\"0xFF\" border-clr=\"red\"/>"
      "<EXTRAHDIFF ratio=\"0.12\"/>"
      "<BARSTYLE clrUL=\"#00000001\" nPWeight=\"2\" dAlpha=\"50.5\" bUseDBG=\"0\"/>"
      "<GRID key=\"HORZ\" nshow=\"0\"/><GRID key=\"vert\" nshow=\"0\"/>"
      "<UNKNOWN bg=\"#00FFFFFF\"/>");
  EXPECT_EQ(cfg.m_nChartType, 0) << "style is read and reset";
  EXPECT_EQ(cfg.m_nPStyle, 0);
  EXPECT_EQ(cfg.m_bObjProp, 1);
  EXPECT_EQ(cfg.m_nFontSize, 1);
  EXPECT_EQ(cfg.GetFixSeries(), nullptr) << "the fixed series file is missing";
  EXPECT_EQ(cfg.m_nSBEndDiff, 4);
  EXPECT_EQ(cfg.m_bShowTip, 1);
  EXPECT_EQ(cfg.m_clrBackground, 0x102030u);
  EXPECT_EQ(cfg.m_clrText, 0xFFu);
  EXPECT_EQ(cfg.m_clrBorder, 0u) << "colour names are not resolved here";
  // The ratio goes through the same rounding as NormalizeHDiffRatio, so 0.12 is stored as 0.15.
  EXPECT_DOUBLE_EQ(cfg.m_hDiff.ratio, 0.15);
  EXPECT_EQ(cfg.m_barStyle.clrUL, 1u);
  EXPECT_EQ(cfg.m_barStyle.pweight, 2);
  EXPECT_EQ(cfg.m_barStyle.extra, 50.5);
  EXPECT_EQ(cfg.m_barStyle.useDBG, 0);
  EXPECT_EQ(cfg.m_bHGridShow, 1) << "GRID keys match exactly";
  EXPECT_EQ(cfg.m_bVGridShow, 0);
}

TEST_F(StyleText, FixedSeriesFromTheBaseFolderOnly) {
  // The file lies directly in the base folder. A series needs both a fix_style of 1 and a name
  // that stays in that folder; the path through the parent gives none.
  dir_.Write("fixed.crt", "<SERIESLIST><SERIES extra-id=\"1\"/></SERIESLIST>");
  EXPECT_NE(Load("<CHART fix_style=\"1\" fix_src=\"fixed.crt\"/>").GetFixSeries(), nullptr);
  EXPECT_EQ(Load("<CHART fix_style=\"1\" fix_src=\"../fixed.crt\"/>").GetFixSeries(), nullptr);
  EXPECT_EQ(Load("<CHART fix_style=\"0\" fix_src=\"fixed.crt\"/>").GetFixSeries(), nullptr);
}

TEST_F(StyleText, UnreadableOrForeignFilesKeepTheDefaults) {
  CCtrlCfg& foreign = Load("<ZOOM zoommax=\"5\"/>", "SETTINGS");
  EXPECT_EQ(foreign.m_nZoomMax, 30);
  CCtrlCfg cfg;
  // Set on the system record alone, so a 0 in the user record can come only from the copy made
  // after the failed load.
  cfg.m_axisSysX.nshow = 0;
  EXPECT_EQ(cfg.LoadStyle(dir_.Path() + "missing.csf"), 1);
  EXPECT_EQ(cfg.m_axisUserX.nshow, 0) << "InitUser runs all the same";
  // The AXIS tag is never closed, so the text is malformed and its font size of 5 is not taken.
  EXPECT_EQ(Load("<AXIS key=\"x\" nfntsize=\"5\"").m_axisSysX.nfntsize, 3) << "a cut text";
}

}  // namespace
