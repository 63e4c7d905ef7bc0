// Plot objects and the non-time records: the factory's plot codes, scale
// ranges, last values, valid-index searches, deep copies, texts and the
// save text of the plot properties.
#include <gtest/gtest.h>

#include <cfloat>
#include <memory>
#include <string>

#include "DrawParam.h"
#include "NonTime.h"
#include "ObjFactory.h"
#include "ObjKinds.h"
#include "Plot.h"
#include "PriceBar.h"
#include "XmlPack.h"

namespace {

// Checks plot objects by their data, ranges and texts alone, without a canvas. Most tests take an
// object from the plot factory through Make, fill its records by hand and read back what the
// object reports; the property tests also build property objects directly. Scale checks start from
// a record reset by Fresh, in which an index still at -1 shows that nothing was counted. That
// record carries two ranges: for most plots the first covers all records and the second only the
// bars asked for. Copies are tested by changing the source afterwards.
_ST_SCALEINFO Fresh() {
  _ST_SCALEINFO info;
  ResetScaleInfo(info);
  return info;
}

// Returns null when the factory makes nothing or makes another class. In the second case the
// object is deleted here, so nothing leaks and the caller can test the pointer.
template <class T>
std::unique_ptr<T> Make(int code) {
  CDrawObj* obj = EC_CreatePlot(code);
  auto* typed = dynamic_cast<T*>(obj);
  if (!typed) delete obj;
  return std::unique_ptr<T>(typed);
}

// Sizes the line to the number of pairs and writes flag and value only; word and label are not
// touched. A flag of 1 marks a value, 0 a bar without one.
void SetLine(CDOPlotLine& line, std::initializer_list<std::pair<int, double>> entries) {
  line.SetSize(static_cast<int>(entries.size()));
  int i = 0;
  for (const auto& [flag, value] : entries) {
    line.m_arrData[i].nFlag = flag;
    line.m_arrData[i].dValue = value;
    ++i;
  }
}

}  // namespace

TEST(PlotFactory, CodesMakeTheirClassesWithTypeWordAndProperties) {
  struct Row {
    int code;
    // A plain function pointer is enough, because the lambdas in the table capture nothing.
    bool (*is)(CDrawObj*);
  };
  const Row rows[] = {
      {PLOT_LINE, [](CDrawObj* o) { return dynamic_cast<CDOPlotLine*>(o) != nullptr; }},
      {PLOT_SIMPLEBAR, [](CDrawObj* o) { return dynamic_cast<CDOSimpleBar*>(o) != nullptr; }},
      {PLOT_CANDLEBAR, [](CDrawObj* o) { return dynamic_cast<CDOCandleBar*>(o) != nullptr; }},
      {PLOT_KAGI, [](CDrawObj* o) { return dynamic_cast<CDOKagi*>(o) != nullptr; }},
      {PLOT_PNF, [](CDrawObj* o) { return dynamic_cast<CDOPnF*>(o) != nullptr; }},
      {PLOT_TLB, [](CDrawObj* o) { return dynamic_cast<CDOTLB*>(o) != nullptr; }},
      {PLOT_REVC, [](CDrawObj* o) { return dynamic_cast<CDORevC*>(o) != nullptr; }},
      {PLOT_ACCUMVOL, [](CDrawObj* o) { return dynamic_cast<CDOAccumVol*>(o) != nullptr; }},
      {PLOT_BASELINE, [](CDrawObj* o) { return dynamic_cast<CDOPlotBaseLine*>(o) != nullptr; }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.code);
    std::unique_ptr<CDrawObj> obj(EC_CreateDrawObj(KIND_PLOT, row.code));
    ASSERT_NE(obj, nullptr);
    EXPECT_TRUE(row.is(obj.get()));
    // The type word holds the kind in its upper 16 bits and the plot code in the lower 16.
    EXPECT_EQ(obj->GetType(), (KIND_PLOT << 16) | row.code);
    EXPECT_EQ(obj->GetDrawStyle(), row.code);
    EXPECT_NE(obj->GetPropObj(), nullptr);
  }
  // Codes without a class give null from both factory functions, so callers have to check the
  // result.
  EXPECT_EQ(EC_CreateDrawObj(KIND_PLOT, 6), nullptr);
  EXPECT_EQ(EC_CreatePlot(12), nullptr);
  EXPECT_EQ(EC_CreatePlot(-1), nullptr);
}

TEST(PlotFactory, PropertyObjectsByClass) {
  auto line = Make<CDOPlotLine>(PLOT_LINE);
  ASSERT_TRUE(line);
  EXPECT_NE(dynamic_cast<CPropPlotLine*>(line->GetPropObj()), nullptr);
  ASSERT_NE(line->GetFlagStyle(), nullptr);
  EXPECT_EQ(line->GetFlagStyle()->showValid, 1);
  EXPECT_EQ(line->GetFlagStyle()->show, 1);
  // Colours keep red in the low byte: the main colour is red and the down colour blue.
  EXPECT_EQ(line->GetSingleSty()->clr, 0x0000FFu);
  EXPECT_EQ(line->GetSingleSty()->clrSBDn, 0xFF0000u);
  EXPECT_DOUBLE_EQ(line->GetSingleSty()->alpha, 110.0);

  auto base = Make<CDOPlotBaseLine>(PLOT_BASELINE);
  EXPECT_EQ(base->GetFlagStyle(), nullptr);
  // A base line reports one entry although no size was set.
  EXPECT_EQ(base->GetDataSize(), 1);
  auto candles = Make<CDOCandleBar>(PLOT_CANDLEBAR);
  EXPECT_NE(dynamic_cast<CPropEmpty*>(candles->GetPropObj()), nullptr);
  // Candles have no single style at all, so code that handles plots in general must expect null
  // here.
  EXPECT_EQ(candles->GetSingleSty(), nullptr);
  auto volume = Make<CDOAccumVol>(PLOT_ACCUMVOL);
  EXPECT_NE(dynamic_cast<CPropAccumVol*>(volume->GetPropObj()), nullptr);

  // The non-time properties: separate up and down colours except the
  // reversal cycle; only the simple bar has a flag style.
  auto kagi = Make<CDOKagi>(PLOT_KAGI);
  auto pnf = Make<CDOPnF>(PLOT_PNF);
  auto tlb = Make<CDOTLB>(PLOT_TLB);
  auto revc = Make<CDORevC>(PLOT_REVC);
  auto sb = Make<CDOSimpleBar>(PLOT_SIMPLEBAR);
  EXPECT_NE(dynamic_cast<CPropKagi*>(kagi->GetPropObj()), nullptr);
  EXPECT_NE(dynamic_cast<CPropPlot4NT*>(pnf->GetPropObj()), nullptr);
  EXPECT_NE(dynamic_cast<CPropTLB*>(tlb->GetPropObj()), nullptr);
  EXPECT_NE(dynamic_cast<CPropRevC*>(revc->GetPropObj()), nullptr);
  EXPECT_NE(dynamic_cast<CPropSimpleBar*>(sb->GetPropObj()), nullptr);
  for (CDrawObj* o : {static_cast<CDrawObj*>(kagi.get()), static_cast<CDrawObj*>(pnf.get()),
                      static_cast<CDrawObj*>(tlb.get()), static_cast<CDrawObj*>(sb.get())})
    EXPECT_EQ(o->GetSingleSty()->useSB, 1);
  EXPECT_EQ(revc->GetSingleSty()->useSB, 0);
  EXPECT_EQ(kagi->GetFlagStyle(), nullptr);
  ASSERT_NE(sb->GetFlagStyle(), nullptr);
  EXPECT_EQ(sb->GetFlagStyle()->show, 1);
}

TEST(PlotLine, ScaleSkipsInvalidEntriesAndForceZeroNeedsBars) {
  auto line = Make<CDOPlotLine>(PLOT_LINE);
  SetLine(*line, {{1, 5.0}, {0, 100.0}, {1, 7.0}, {1, 6.0}});
  _ST_SCALEINFO info = Fresh();
  // Five bars from index 2 run past the four entries and are cut to 2 and 3. The first pair still
  // covers the whole line, 5 to 7, while the second covers only 7 and 6. The 100 at index 1 has
  // flag 0 and raises neither.
  line->CalcMinMax(2, 5, &info, 0);
  EXPECT_DOUBLE_EQ(info.dMax, 7.0);
  EXPECT_EQ(info.nMaxIdx, 2);
  EXPECT_DOUBLE_EQ(info.dMin, 5.0);
  EXPECT_EQ(info.nMinIdx, 0);
  EXPECT_DOUBLE_EQ(info.dMax2, 7.0);
  EXPECT_DOUBLE_EQ(info.dMin2, 6.0);
  EXPECT_EQ(info.nMin2Idx, 3);

  // Force zero scales from 0 only when drawn as bars.
  line->m_nForceZero = 1;
  // Every further CalcMinMax gets a new record, so no range from the call before can show up in
  // the result.
  info = Fresh();
  line->CalcMinMax(0, 4, &info, 0);
  EXPECT_DOUBLE_EQ(info.dMin, 5.0);
  line->GetSingleSty()->draw = 1;
  info = Fresh();
  line->CalcMinMax(0, 4, &info, 0);
  EXPECT_DOUBLE_EQ(info.dMin, 0.0);
  EXPECT_DOUBLE_EQ(info.dMin2, 0.0);

  // The screen form moves by the object's shift and skips ranges outside.
  line->m_nForceZero = 0;
  info = Fresh();
  line->CalcMinMaxEx(10, 2, 0, &info, 0);
  // Index 10 lies past the end, so the record stays as reset.
  EXPECT_EQ(info.nMaxIdx, -1);
  info = Fresh();
  line->CalcMinMaxEx(-1, 2, 0, &info, 0);
  // Bars -1 and 0 are asked for; the part before the line is cut off and only entry 0 with its 5.0
  // remains.
  EXPECT_DOUBLE_EQ(info.dMax2, 5.0);
}

TEST(PlotLine, LastValuesAndValidIndexSearch) {
  auto line = Make<CDOPlotLine>(PLOT_LINE);
  // An empty line answers 0.0 instead of failing, so a result of zero does not prove that there is
  // a value.
  EXPECT_DOUBLE_EQ(line->GetLastData(0, 1), 0.0);
  SetLine(*line, {{1, 1.0}, {1, 2.0}, {0, 3.0}});
  // With the last argument 1 the search goes back over the entry without value to 2.0; with 0 it
  // takes the last entry, whatever its flag.
  EXPECT_DOUBLE_EQ(line->GetLastData(0, 1), 2.0);
  EXPECT_DOUBLE_EQ(line->GetLastData(0, 0), 3.0);

  SetLine(*line, {{1, 1.0}, {3, 2.0}, {0, 3.0}, {1, 4.0}});
  int at = -5;
  // The search starts beyond the given index: entry 0 is valid itself, yet the answer is 3.
  EXPECT_EQ(line->FindValidIdx(at, 0, 1), 1);
  EXPECT_EQ(at, 3);  // a flag word of 3 does not count
  EXPECT_EQ(line->FindValidIdx(at, 3, 0), 1);
  EXPECT_EQ(at, 0);
  // No valid entry follows the last one, so the result is 0.
  EXPECT_EQ(line->FindValidIdx(at, 3, 1), 0);
  EXPECT_EQ(line->FindValidIdx(at, 4, 0), 0);
  // A start outside the line is refused, even where stepping forward from -1 would reach a valid
  // entry.
  EXPECT_EQ(line->FindValidIdx(at, -1, 1), 0);
}

TEST(PlotLine, CloneIsAPlainPlotWithoutEntriesAndAssignmentIsDeep) {
  auto line = Make<CDOPlotLine>(PLOT_LINE);
  line->SetName("MA 5");
  SetLine(*line, {{1, 1.0}, {1, 2.0}});
  std::unique_ptr<CDrawObj> clone(line->Clone());
  // The clone keeps the line's type word but is not a CDOPlotLine, so the type word alone does not
  // permit a cast to that class. A full copy takes an object of the same class and an assignment,
  // as below.
  EXPECT_EQ(dynamic_cast<CDOPlotLine*>(clone.get()), nullptr);
  EXPECT_EQ(clone->GetName(), "MA 5");
  EXPECT_EQ(clone->GetType(), line->GetType());
  EXPECT_EQ(clone->GetDataSize(), 0);

  auto copy = Make<CDOPlotLine>(PLOT_LINE);
  line->m_nForceZero = 1;
  *copy = *line;
  line->m_arrData[0].dValue = 9;
  EXPECT_EQ(copy->GetDataSize(), 2);
  EXPECT_DOUBLE_EQ(copy->m_arrData[0].dValue, 1.0);
  EXPECT_EQ(copy->m_nForceZero, 1);

  // Point labels are copied with their points and go their own ways after.
  line->m_arrData[1].strText = std::string("peak");
  *copy = *line;
  line->m_arrData[1].strText = "trough";
  line->m_arrData[0].strText = "";
  EXPECT_EQ(copy->m_arrData[1].strText.str(), "peak");
  EXPECT_TRUE(copy->m_arrData[0].strText.empty());
  // A record taken out of the packed points holds its own label.
  const _ST_DODPL moved = std::move(line->m_arrData[1]);
  EXPECT_EQ(moved.strText.str(), "trough");
  _ST_DODPL assigned;
  assigned = copy->m_arrData[1];
  // Clearing the label in the line must not reach the record assigned from it one line earlier.
  copy->m_arrData[1].strText.clear();
  EXPECT_EQ(static_cast<const std::string&>(assigned.strText), "peak");
  EXPECT_TRUE(copy->m_arrData[1].strText.empty());
}

TEST(PlotLine, TextsOfTheDataWindowAndDebugReport) {
  auto line = Make<CDOPlotLine>(PLOT_LINE);
  line->SetName("MA");
  // Two decimals. The data window and the HTML follow this setting; the debug report prints its
  // fixed number of decimals regardless.
  line->SetPointVal(2);
  SetLine(*line, {{1, 1234.5}, {0, 2.0}});
  _ST_DRAW_PARAM param;
  EXPECT_EQ(line->GetDWData(&param, 0), 1);
  ASSERT_EQ(param.arrDWData.GetSize(), 1);
  EXPECT_EQ(param.arrDWData[0].m_strText, "[ MA : 1,234.50 ]");
  EXPECT_EQ(param.arrDWData[0].m_clrText, 0x0000FFu);
  // An entry without value and an index past the end both return 0.
  EXPECT_EQ(line->GetDWData(&param, 1), 0);
  EXPECT_EQ(line->GetDWData(&param, 7), 0);

  const std::string report = line->GetDebugReport(nullptr);
  // rfind with position 0 can only match at the start, so this tests how the text begins.
  EXPECT_EQ(report.rfind(" < MA >\n", 0), 0u);
  EXPECT_NE(report.find("\t:1234.500000000000000\n"), std::string::npos);
  EXPECT_NE(report.find("\t: invalid\n"), std::string::npos);

  const std::string html = line->GetDataWithHTML(0, 1);
  EXPECT_NE(html.find("<td>名前 : MA</td>\n"), std::string::npos);
  // The HTML leaves out the thousands separator that the data window shows as 1,234.50.
  EXPECT_NE(html.find("<td>1234.50</td>\n"), std::string::npos);
  EXPECT_NE(html.find("<td>---</td>\n"), std::string::npos);
}

TEST(PlotProps, SaveTextOfSingleAndFlagStyles) {
  struct Row {
    int showValid, show, ignore, useSB;
    const char* present;
    const char* absent;
  };
  // The rows pin down what is written: valid-show only when it is 0, show only when it is 0 and
  // valid-show is not, ignore only when set, and the up and down colours only with useSB. The tabs
  // in the search texts matter: a leading one tells show from valid-show, and a trailing one tells
  // clr from clrSBUp.
  const Row rows[] = {
      {1, 1, 0, 0, "alpha", "show"},
      {0, 1, 0, 0, "valid-show\t=\"0\"", "\tshow\t="},
      {0, 0, 0, 0, "valid-show", "\tshow\t="},
      {1, 0, 0, 0, "\tshow\t=\"0\"", "valid-show"},
      {1, 1, 1, 1, "ignore\t=\"1\"", "valid-show"},
      {1, 1, 0, 1, "clrSBUp", "ignore"},
      {1, 1, 0, 0, "clr\t", "clrSBUp"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.present);
    CPropPlotLine prop;
    // Must come before the flag members are set, since they are written through m_pFlag.
    prop.SetShowFlagStyle();
    prop.m_pFlag->showValid = row.showValid;
    prop.m_pFlag->show = row.show;
    prop.m_pFlag->ignore = row.ignore;
    prop.m_stSingle.useSB = row.useSB;
    const std::string text = prop.GetSaveData(nullptr, 1);
    // The second argument of GetSaveData is the indent: 1 puts one tab before the element.
    EXPECT_EQ(text.rfind("\t<PROP", 0), 0u);
    EXPECT_NE(text.find(row.present), std::string::npos);
    EXPECT_EQ(text.find(row.absent), std::string::npos);
  }
  CPropEmpty empty;
  EXPECT_EQ(empty.GetSaveData(nullptr, 0), "");
  // The reversal cycle keeps one colour: no up and down colours saved.
  CPropRevC revc;
  CPropKagi kagi;
  EXPECT_EQ(revc.GetSaveData(nullptr, 0).find("clrSBUp"), std::string::npos);
  EXPECT_NE(kagi.GetSaveData(nullptr, 0).find("clrSBDn"), std::string::npos);
}

TEST(PlotProps, ReadBackAndAssignmentCopiesTheFlagStyle) {
  CPropPlotLine source;
  source.SetShowFlagStyle();
  source.m_stSingle.weight = 3;
  source.m_stSingle.clr = 0x123456;
  // Colour, alpha and show all differ from the defaults of a new plot line, so values that were
  // never read back would be noticed.
  source.m_stSingle.alpha = 55.5;
  source.m_pFlag->show = 0;
  const std::string text = source.GetSaveData(nullptr, 0);
  CXmlPack pack;
  ASSERT_TRUE(pack.Parse(text.c_str()));
  CPropPlotLine back;
  // The reader needs a flag style of its own, into which the saved show value is read.
  back.SetShowFlagStyle();
  back.LoadUserData(pack.GetRoot());
  EXPECT_EQ(back.m_stSingle.weight, 3);
  EXPECT_EQ(back.m_stSingle.clr, 0x123456u);
  EXPECT_DOUBLE_EQ(back.m_stSingle.alpha, 55.5);
  EXPECT_EQ(back.m_pFlag->show, 0);

  CPropPlot target;
  ASSERT_EQ(target.m_pFlag, nullptr);
  // The target starts without a flag style, so the assignment has to make one. The change to the
  // source below proves that the two do not share it.
  target = source;
  ASSERT_NE(target.m_pFlag, nullptr);
  EXPECT_EQ(target.m_pFlag->show, 0);
  source.m_pFlag->show = 1;
  EXPECT_EQ(target.m_pFlag->show, 0);
}

TEST(PlotSave, SingleElementCarriesShiftIndexAndForceZero) {
  auto line = Make<CDOPlotLine>(PLOT_LINE);
  line->SetName("RSI");
  line->SetDataIndex(2);
  std::string text = line->GetSaveData(nullptr, 0);
  EXPECT_EQ(text.rfind("<SINGLE", 0), 0u);
  EXPECT_NE(text.find("name\t=\"RSI\""), std::string::npos);
  EXPECT_NE(text.find("didx\t=\"0x00000002\""), std::string::npos);
  // Force zero appears in the text only when it is set.
  EXPECT_EQ(text.find("force-zero"), std::string::npos);
  EXPECT_NE(text.find("<PROP"), std::string::npos);
  line->m_nForceZero = 1;
  text = line->GetSaveData(nullptr, 0);
  EXPECT_NE(text.find("force-zero\t=\"1\""), std::string::npos);
  EXPECT_NE(text.find("</SINGLE>"), std::string::npos);
}

TEST(AccumVol, BandsScaleFromZeroAndCopyDeep) {
  auto av = Make<CDOAccumVol>(PLOT_ACCUMVOL);
  av->SetSize(3);
  const double volumes[] = {5, 9, 2};
  for (int i = 0; i < 3; ++i) {
    av->m_arrData[i].dVolume = volumes[i];
    av->m_arrData[i].dLow = i;
    av->m_arrData[i].dHigh = i + 1;
  }
  av->m_arrData[1].arrSub.SetSize(2);
  _ST_SCALEINFO info = Fresh();
  // A count of 0 still gives the full range: the bands are not tied to bars, so first and count
  // have no effect. The minimum is 0 although the smallest volume is 2, because the bars start at
  // zero.
  av->CalcMinMax(0, 0, &info, 0);
  EXPECT_DOUBLE_EQ(info.dMax, 9);
  EXPECT_EQ(info.nMaxIdx, 1);
  EXPECT_DOUBLE_EQ(info.dMax2, 9);
  EXPECT_DOUBLE_EQ(info.dMin, 0);
  EXPECT_DOUBLE_EQ(info.dMin2, 0);

  auto copy = Make<CDOAccumVol>(PLOT_ACCUMVOL);
  *copy = *av;
  // Empties the nested array of the source only; the copy must still hold its two parts.
  av->m_arrData[1].arrSub.RemoveAll();
  EXPECT_EQ(copy->m_arrData[1].arrSub.GetSize(), 2);
  EXPECT_NE(copy->GetDebugReport(nullptr).find("[ Count : 2 ]"), std::string::npos);
  _ST_DRAW_PARAM param;
  EXPECT_EQ(copy->GetDWData(&param, 0), 1);
  // A single index yields one text for each of the three bands.
  EXPECT_EQ(param.arrDWData.GetSize(), 3);
  av->Clean();
  EXPECT_EQ(av->GetDWData(&param, 0), 0);
}

// ---- non-time records

TEST(NonTime, PointAndFigureColumnsScaleByDirection) {
  auto pnf = Make<CDOPnF>(PLOT_PNF);
  pnf->SetSize(3);
  pnf->m_arrData[0].nDir = 1;
  // Boxes are given as top, then bottom, and added in the order the column grows: upwards in
  // column 0, downwards in column 1. Either way the column must span 1.0 to 1.2.
  pnf->m_arrData[0].arrBoxes.Add({1.1, 1.0});
  pnf->m_arrData[0].arrBoxes.Add({1.2, 1.1});
  pnf->m_arrData[1].nDir = 0;
  pnf->m_arrData[1].arrBoxes.Add({1.2, 1.1});
  pnf->m_arrData[1].arrBoxes.Add({1.1, 1.0});
  // Column 2 has no boxes: it takes no part.
  for (int first : {0, 1}) {
    SCOPED_TRACE(first);
    _ST_SCALEINFO info = Fresh();
    pnf->CalcMinMax(first, 1, &info, 0);
    EXPECT_DOUBLE_EQ(info.dMax, 1.2);
    EXPECT_DOUBLE_EQ(info.dMin, 1.0);
    EXPECT_EQ(info.nMaxIdx, 0);  // ties keep the earlier record
    EXPECT_DOUBLE_EQ(info.dMax2, 1.2);
    EXPECT_DOUBLE_EQ(info.dMin2, 1.0);
    // The second range names the column asked for, while the overall maximum stays with column 0.
    EXPECT_EQ(info.nMax2Idx, first);
  }
  _ST_SCALEINFO info = Fresh();
  pnf->CalcMinMax(2, 1, &info, 0);
  // The asked range holds only the empty column, so its index is still -1.
  EXPECT_EQ(info.nMax2Idx, -1);
  _ST_DRAW_PARAM param;
  EXPECT_EQ(pnf->GetDWData(&param, 0), 0);
}

TEST(NonTime, AssignmentCopiesEveryColumnDeep) {
  auto pnf = Make<CDOPnF>(PLOT_PNF);
  pnf->SetName("P&F");
  pnf->SetSize(2);
  pnf->m_arrData[1].arrPrices.Add(1.5);
  pnf->m_arrData[1].arrBoxes.Add({2, 1});
  pnf->m_arrData[1].nBar = 7;
  auto copy = Make<CDOPnF>(PLOT_PNF);
  *copy = *pnf;
  // Changing a box, emptying the prices and dropping all records of the source covers each level
  // at which a shallow copy would show.
  pnf->m_arrData[1].arrBoxes[0].dTop = 99;
  pnf->m_arrData[1].arrPrices.RemoveAll();
  pnf->SetSize(0);
  ASSERT_EQ(copy->GetDataSize(), 2);
  EXPECT_EQ(copy->GetName(), "P&F");
  EXPECT_DOUBLE_EQ(copy->m_arrData[1].arrBoxes[0].dTop, 2);
  EXPECT_EQ(copy->m_arrData[1].arrPrices.GetSize(), 1);
  EXPECT_EQ(copy->m_arrData[1].nBar, 7);
  EXPECT_EQ(copy->m_arrData[0].nBar, -1);  // new records start at bar -1

  auto kagi = Make<CDOKagi>(PLOT_KAGI);
  kagi->SetSize(1);
  kagi->m_arrData[0].arrPrices.Add(3);
  auto kcopy = Make<CDOKagi>(PLOT_KAGI);
  *kcopy = *kagi;
  kagi->Clean();
  EXPECT_EQ(kagi->GetDataSize(), 0);
  EXPECT_EQ(kcopy->m_arrData[0].arrPrices.GetSize(), 1);
}

TEST(NonTime, KagiAndBreakLinesScaleTopAndBottomAndReport) {
  auto kagi = Make<CDOKagi>(PLOT_KAGI);
  kagi->SetName("Kagi");
  kagi->SetSize(3);
  const double tops[] = {2, 5, 4}, bottoms[] = {1, 3, 0.5};
  for (int i = 0; i < 3; ++i) kagi->m_arrData[i].dTop = tops[i], kagi->m_arrData[i].dBottom = bottoms[i];
  kagi->m_arrData[1].nKinds = 0x10000;
  _ST_SCALEINFO info = Fresh();
  // One record from index 0 gives the second pair 2 and 1. The first pair takes its top from
  // record 1 and its bottom from record 2.
  kagi->CalcMinMaxEx(0, 1, 99, &info, 0);  // the offset is not used
  EXPECT_DOUBLE_EQ(info.dMax, 5);
  EXPECT_DOUBLE_EQ(info.dMin, 0.5);
  EXPECT_DOUBLE_EQ(info.dMax2, 2);
  EXPECT_DOUBLE_EQ(info.dMin2, 1);
  const std::string report = kagi->GetDebugReport(nullptr);
  EXPECT_EQ(report.rfind(" < Kagi >\n0000\t:2.000000000001", 0), 0u);
  // 0x10000 is printed in decimal as 65536.
  EXPECT_NE(report.find("\t65536\n"), std::string::npos);

  auto tlb = Make<CDOTLB>(PLOT_TLB);
  tlb->SetSize(1);
  EXPECT_EQ(tlb->m_arrData[0].nDir, 1);
  tlb->m_arrData[0].dTop = 3;
  tlb->m_arrData[0].dBottom = 2;
  info = Fresh();
  // Five records are asked for and one exists; the count is cut to the data.
  tlb->CalcMinMax(0, 5, &info, 0);
  EXPECT_DOUBLE_EQ(info.dMax2, 3);
  EXPECT_NE(tlb->GetDebugReport(nullptr).find("\t1\n"), std::string::npos);

  int at = -1;
  EXPECT_EQ(kagi->FindValidIdx(at, 2, 1), 0);  // forward from the last record
  // Nothing here marks a Kagi record as valid, and the search simply answers the neighbour: from 2
  // back to 1.
  EXPECT_EQ(kagi->FindValidIdx(at, 2, 0), 1);
  EXPECT_EQ(at, 1);
  EXPECT_EQ(kagi->FindValidIdx(at, 3, 0), 0);
}

TEST(NonTime, ReversalCycleScalesAllRecordsByAxis) {
  auto revc = Make<CDORevC>(PLOT_REVC);
  revc->SetName("RC");
  revc->SetPointVal(2);
  revc->SetSize(3);
  const double closes[] = {10, 12, 11}, volumes[] = {1000, 500, 2500};
  for (int i = 0; i < 3; ++i) revc->m_arrData[i].dCloseAvg = closes[i], revc->m_arrData[i].dVolumeAvg = volumes[i];
  _ST_SCALEINFO info = Fresh();
  // Had the arguments counted, only record 2 would remain, with a close of 11 and a volume of
  // 2500. Here the first pair holds the closes and the second the volumes, not a range of bars, so
  // code that reads the second pair as prices must treat this plot separately.
  revc->CalcMinMax(2, 1, &info, 0);  // first and count are ignored
  EXPECT_DOUBLE_EQ(info.dMax, 12);
  EXPECT_DOUBLE_EQ(info.dMin, 10);
  EXPECT_DOUBLE_EQ(info.dMax2, 2500);
  EXPECT_DOUBLE_EQ(info.dMin2, 500);
  _ST_DRAW_PARAM param;
  EXPECT_EQ(revc->GetDWData(&param, 2), 1);
  ASSERT_EQ(param.arrDWData.GetSize(), 1);
  // The close follows the two decimals set above; the volume is written without decimals and with
  // a thousands separator.
  EXPECT_EQ(param.arrDWData[0].m_strText, "[ RC : Close MA 11.00 , Volume MA 2,500 ]");
  EXPECT_EQ(revc->GetDWData(&param, 3), 0);
}

TEST(NonTime, SimpleBarScalesAndShowsOnlyBarsWithValues) {
  auto sb = Make<CDOSimpleBar>(PLOT_SIMPLEBAR);
  sb->SetName("SB");
  sb->SetPointVal(1);
  sb->SetSize(3);
  sb->m_arrData[0] = {1, 5, 7};
  // Without a flag these values must stay out; counted, they would stretch the range to -100 and
  // 100.
  sb->m_arrData[1] = {0, 100, -100};
  sb->m_arrData[2] = {1, 6.5, 6};
  _ST_SCALEINFO info = Fresh();
  sb->CalcMinMax(0, 3, &info, 0);
  // Both values of a bar count: the 7 is the second value of record 0 and the 5 its first.
  EXPECT_DOUBLE_EQ(info.dMax, 7);
  EXPECT_DOUBLE_EQ(info.dMin, 5);
  _ST_DRAW_PARAM param;
  EXPECT_EQ(sb->GetDWData(&param, 1), 0);
  EXPECT_EQ(sb->GetDWData(&param, 0), 1);
  ASSERT_EQ(param.arrDWData.GetSize(), 1);
  EXPECT_EQ(param.arrDWData[0].m_strText, "[ SB : Data 1 5.0 , Data 2 7.0 ]");

  // A flag of 2 lacks the valid bit, so the search from 0 passes over this record and finds 2.
  sb->m_arrData[1].nFlag = 2;
  int at = -1;
  EXPECT_EQ(sb->FindValidIdx(at, 0, 1), 1);
  EXPECT_EQ(at, 2);
  EXPECT_EQ(sb->FindValidIdx(at, 2, 1), 0);
}
