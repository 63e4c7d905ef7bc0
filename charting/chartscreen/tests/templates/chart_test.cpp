// Collecting a chart into a template by scope and applying templates back:
// areas, the base price area, series mapping, failing indicators, Y-scale
// steps, the area-size flag, trend lines and the text form.
#include <set>

#include "ChartTemplateIO.h"
#include "IndicatorDialogFixture.h"

#pragma GCC visibility push(hidden)

namespace {

using inddlgtest::IndicatorDialogTest;

// Takes the entries whose parent is "0", the root. A key that occurs once per area is held a
// single time, so this tells which keys are present and not how often.
std::set<std::string> TopKeys(const CChartTemplateIO& io) {
  std::set<std::string> keys;
  for (const TemplateEntry& e : io.m_entries)
    if (e.parentId == "0") keys.insert(e.key.str());
  return keys;
}

// Without a value every entry with the key counts; with one, the value must match too. Each
// comparison adds 0 or 1 to the sum.
int CountKey(const CChartTemplateIO& io, const char* key, const char* value = nullptr) {
  int n = 0;
  for (const TemplateEntry& e : io.m_entries) n += e.key == key && (!value || e.value == value);
  return n;
}

class TemplateChartTest : public IndicatorDialogTest {
 protected:
  // The chart with RSI in a pane of its own and bollinger over the prices.
  void MakeChartWithIndicators() {
    // The price bars come with the chart itself in area 0. The two indicators added here are the
    // ones a template file holds.
    MakeChart();
    rsi_ = AddIndicator("RSI");
    bollinger_ = AddIndicator("bollinger");
  }
  // Every indicator but the price bars leaves the chart.
  void ClearIndicators() {
    // The ids are gathered before anything is removed, because removing an indicator during the
    // walk would shift the areas and positions still to be visited.
    std::vector<int> seqs;
    for (int a = 0; a < chart_->GetAreaCount(); ++a)
      for (int p = 0; p < chart_->GetAreaChartCount(a); ++p)
        if (QN2::Indicator* i = chart_->GetIndicatorAt(a, p); i && i->GetTitle() != "OHLC") seqs.push_back(i->GetSeqId());
    for (int seq : seqs) chart_->RemoveIndicator(seq);
  }
  // Each text is the area number and the title, such as "1:RSI", so comparing two lists checks the
  // placement as well as the presence.
  std::vector<std::string> Titles() {
    std::vector<std::string> titles;
    for (int a = 0; a < chart_->GetAreaCount(); ++a)
      for (int p = 0; p < chart_->GetAreaChartCount(a); ++p)
        if (QN2::Indicator* i = chart_->GetIndicatorAt(a, p)) titles.push_back(std::to_string(a) + ":" + i->GetTitle());
    return titles;
  }
  CString TemplatePath(const char* name) {
    CString path;
    path.Format("%s\\user\\chart\\inditemplate\\%s.pit", home_.string().c_str(), name);
    return path;
  }

  // These refer to the indicators made by MakeChartWithIndicators. ClearIndicators takes those off
  // the chart, so a test must look an indicator up again after it.
  QN2::Indicator* rsi_ = nullptr;
  QN2::Indicator* bollinger_ = nullptr;
};

TEST_F(TemplateChartTest, EachScopeCollectsItsParts) {
  MakeChartWithIndicators();
  // Puts one tool on the RSI, which gives exactly one trend line to be collected in the scopes
  // that hold lines.
  ASSERT_TRUE(chart_->AddToolToChart(rsi_->GetSeqId(), 101, ""));
  // Scope 0 takes everything, 1 leaves out the lines, 2 keeps the chart-wide settings alone, 3
  // takes indicators with their lines and 4 indicators without them.
  struct Row {
    int scope;
    bool chartWide, indicators, lines;
  };
  const Row rows[] = {{0, true, true, true},
                      {1, true, true, false},
                      {2, true, false, false},
                      {3, false, true, true},
                      {4, false, true, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.scope);
    CChartTemplateIO io(&host_);
    io.m_pChartCtrl = chart_;
    ASSERT_EQ(io.CollectChart(row.scope, FALSE), 1);
    const std::set<std::string> keys = TopKeys(io);
    EXPECT_EQ(io.m_entries.front().key, "CHART_TEMPLATE_NOTES");
    // The keys come from a set, so each count is 0 or 1. A sum of 4 means that all four are there,
    // and 0 that none slipped into a scope without chart-wide settings.
    EXPECT_EQ(keys.count("CHART_CHARTPROPERTY") + keys.count("BASECHART_BASETYPE") + keys.count("BASECHART_TRENDTYPE") +
                  keys.count("CHART_OHLCDATAID"),
              row.chartWide ? 4u : 0u);
    EXPECT_EQ(CountKey(io, "AREA_SPLITTERPOS"), row.indicators ? chart_->GetAreaCount() : 0);
    // The chart shows three indicators, but the price bars are left out of a collected template,
    // so two titles remain.
    EXPECT_EQ(CountKey(io, "INDI_TITLE"), row.indicators ? 2 : 0);
    EXPECT_EQ(CountKey(io, "TRENDLINE_TYPE"), row.lines ? 1 : 0);
    EXPECT_EQ(CountKey(io, "TRENDLINE_PROPERTYSTR"), row.lines ? 1 : 0);
    EXPECT_EQ(CountKey(io, "SYSTEM_PROPERTY"), 0);  // no strategy on the chart
    if (row.chartWide) {
      std::vector<TemplateEntry> children;
      for (const TemplateEntry& e : io.m_entries)
        if (e.key == "CHART_OHLCDATAID") io.GetChildEntries(children, e.id);
      ASSERT_EQ(children.size(), 11u);
      EXPECT_EQ(children[0].value, "USDJPY");
      EXPECT_EQ(children[10].key, "CHART_BASECHARTPROPERTY");
    }
    // Ids run 1, 2, 3 ... and every parent comes first.
    for (size_t i = 0; i < io.m_entries.size(); ++i) {
      // The first entry has id 1, and a top-level parent is 0, so the strict comparison holds for
      // it too. This order lets a reader meet each parent before its children.
      EXPECT_EQ(atoi(io.m_entries[i].id), static_cast<int>(i) + 1);
      EXPECT_LT(atoi(io.m_entries[i].parentId), atoi(io.m_entries[i].id));
    }
  }
}

TEST_F(TemplateChartTest, TheTextFormAlsoHoldsThePriceBarsAndTheFilterKeepsEveryArea) {
  MakeChartWithIndicators();
  CChartTemplateIO text(&host_);
  text.m_pChartCtrl = chart_;
  // The returned text is not needed: the call also leaves the collected entries in the object, and
  // these are counted.
  text.ToTemplateText(0);
  EXPECT_EQ(CountKey(text, "INDI_TITLE", "OHLC"), 1);
  EXPECT_EQ(CountKey(text, "AREA_ISBASEOHLCAREA", "TRUE"), 2);  // OHLC and bollinger share the price area
  CChartTemplateIO file(&host_);
  file.m_pChartCtrl = chart_;
  file.CollectChart(4, FALSE);
  EXPECT_EQ(CountKey(file, "INDI_TITLE", "OHLC"), 0);

  CChartTemplateIO filtered(&host_);
  filtered.m_pChartCtrl = chart_;
  // The filter goes by title and drops bollinger. Areas are not filtered, so the price area still
  // has its entry although nothing in it is kept.
  filtered.m_titleFilter["RSI"] = "RSI";
  filtered.CollectChart(4, FALSE);
  EXPECT_EQ(CountKey(filtered, "INDI_TITLE"), 1);
  EXPECT_EQ(CountKey(filtered, "INDI_TITLE", "RSI"), 1);
  EXPECT_EQ(CountKey(filtered, "AREA_SPLITTERPOS"), chart_->GetAreaCount());
}

TEST_F(TemplateChartTest, ASavedTemplateRebuildsTheIndicatorsInTheirAreas) {
  MakeChartWithIndicators();
  const std::vector<std::string> before = Titles();
  CChartTemplateIO save(&host_);
  save.m_pChartCtrl = chart_;
  save.m_strNotes = "notes";
  ASSERT_TRUE(save.SaveTemplate(TemplatePath("two"), 4));  // the folder is made
  ClearIndicators();
  // Only the price bars are left, so whatever appears after loading was built from the template.
  ASSERT_EQ(Titles().size(), 1u);
  const int autoSize = chart_->GetAreaWeightFlag();

  CChartTemplateIO load(&host_);
  load.m_pChartCtrl = chart_;
  ASSERT_TRUE(load.LoadTemplate(TemplatePath("two"), 4));
  EXPECT_EQ(Titles(), before);
  EXPECT_EQ(load.m_strNotes, "notes");
  EXPECT_EQ(chart_->GetAreaWeightFlag(), autoSize);
  EXPECT_TRUE(boxes_.empty());

  // Applying again adds: the indicators and their areas double.
  const int areas = chart_->GetAreaCount();
  ASSERT_TRUE(load.LoadTemplate(TemplatePath("two"), 4));
  // There were three titles, and the price bars are not in the file: 2 * 3 - 1 = 5, namely the
  // bars, two RSI and two bollinger.
  EXPECT_EQ(Titles().size(), 2 * before.size() - 1);
  EXPECT_EQ(chart_->GetAreaCount(), areas + 1);  // RSI's pane again; bollinger joins the price pane
}

TEST_F(TemplateChartTest, TheAreaSizeFlagComesBackInEveryScope) {
  MakeChartWithIndicators();
  CChartTemplateIO save(&host_);
  save.m_pChartCtrl = chart_;
  const CString text = save.ToTemplateText(0);
  // Both flag values are tried because a load that simply set the flag to a fixed value would pass
  // with one of them. The text is the full one, so the scope given on applying is what varies.
  for (int flag : {0, 1}) {
    for (int scope = 0; scope <= 4; ++scope) {
      SCOPED_TRACE(scope);
      chart_->SetAreaWeightFlag(flag);
      CChartTemplateIO io(&host_);
      io.m_pChartCtrl = chart_;
      EXPECT_TRUE(io.FromTemplateText(text, scope));
      EXPECT_EQ(chart_->GetAreaWeightFlag(), flag);
    }
  }
}

TEST_F(TemplateChartTest, NothingIsAppliedWithoutEntriesOrPriceSeries) {
  MakeChart();
  CChartTemplateIO io(&host_);
  io.m_pChartCtrl = chart_;
  // An empty text, a file that does not exist and an object left without entries by those two
  // calls must all be refused.
  EXPECT_FALSE(io.FromTemplateText("", 4));
  EXPECT_FALSE(io.LoadTemplate(TemplatePath("missing"), 4));
  EXPECT_FALSE(io.ApplyToChart(4));
  // A chart without any price series keeps nothing of the template.
  CQuorvChartCtrl* bare = CreateQuorvChartWnd(&host_);
  CChartTemplateIO none(&host_);
  none.m_pChartCtrl = bare;
  // The text is one complete entry with id, parent, key and value, so the refusal comes from the
  // chart without a price series and not from the text.
  EXPECT_FALSE(none.FromTemplateText("1$$$0$$$CHART_TEMPLATE_NOTES$$$n$$$", 4));
  EXPECT_TRUE(none.ToTemplateText(0).IsEmpty());
  EXPECT_FALSE(none.SaveTemplate(TemplatePath("bare"), 4));
  EXPECT_FALSE(std::filesystem::exists(home_ / "user" / "chart" / "inditemplate" / "bare.pit"));
  // This chart is not the fixture's, so the test has to destroy the window and delete the object
  // itself. The template object still holds the pointer and must not be used after this.
  bare->DestroyWindow();
  delete bare;
}

// Hand-made texts: indicators on missing series, failing ones, the base
// area flag, empty properties and Y-scale steps.
TEST_F(TemplateChartTest, IndicatorEntriesAreAppliedOrSkippedAsTheirFieldsSay) {
  MakeChart();
  // Each entry is id, parent id, key and value, every field ending in three dollar signs. Entries
  // 3, 12 and 16 are areas, and indicators and their fields hang below them by parent id.
  const std::string text =
      "1$$$0$$$CHART_OHLCDATAID$$$0$$$"
      "2$$$0$$$CHART_OHLCDATAID$$$1$$$"          // no second series on this chart
      "3$$$0$$$AREA_SPLITTERPOS$$$1.500000$$$"
      "4$$$3$$$INDI_TITLE$$$RSI$$$"
      "5$$$4$$$INDI_CLSID$$$lid$$$"
      "6$$$4$$$INDI_YSCALEINTERVAL_TYPE$$$2$$$"
      "7$$$4$$$INDI_YSCALEINTERVAL_VALUE$$$2.500000$$$"
      "8$$$3$$$INDI_TITLE$$$MACD$$$"               // keeps RSI's class and step
      "9$$$8$$$INDI_OHLCID$$$1$$$"                 // ... but its series is not here
      "10$$$3$$$INDI_TITLE$$$Broken$$$"            // fails when run
      "11$$$10$$$INDI_OHLCID$$$7$$$"               // unknown series: the base one
      "12$$$0$$$AREA_SPLITTERPOS$$$1.000000$$$"
      "13$$$12$$$INDI_TITLE$$$Bol$$$"
      "14$$$13$$$INDI_CLSID$$$lid$$$"
      "15$$$13$$$AREA_ISBASEOHLCAREA$$$TRUE$$$"
      "16$$$0$$$AREA_SPLITTERPOS$$$1.000000$$$"    // an area without indicators
      "17$$$99$$$INDI_TITLE$$$Orphan$$$"           // a parent that is missing
      "18$$$0$$$UNKNOWN_KEY$$$x$$$";
  const int areas = chart_->GetAreaCount();
  CChartTemplateIO io(&host_);
  io.m_pChartCtrl = chart_;
  ASSERT_TRUE(io.FromTemplateText(text.c_str(), 4));
  // Bol lands in area 0 because of its base area flag, and RSI gets a new area. MACD is dropped
  // for its series, Broken for failing, and Orphan because parent 99 does not exist.
  EXPECT_EQ(Titles(), (std::vector<std::string>{"0:OHLC", "0:Bol", "1:RSI"}));
  // Three areas are described but one is added: Bol's merges into the price area, and the last has
  // no indicators to show.
  EXPECT_EQ(chart_->GetAreaCount(), areas + 1);
  QN2::Indicator* rsi = chart_->FindIndicator("RSI", 0);
  ASSERT_NE(rsi, nullptr);
  // The step type and value come from entries 6 and 7, both children of the RSI entry.
  EXPECT_EQ(chart_->GetYAxisIntervalType(rsi->GetSeqId()), 2);
  EXPECT_DOUBLE_EQ(chart_->GetYAxisIntervalValue(rsi->GetSeqId(), 2), 2.5);
  ASSERT_EQ(boxes_.size(), 1u);  // the failing indicator is named
  EXPECT_NE(boxes_[0].find("Broken"), std::string::npos);
  EXPECT_NE(boxes_[0].find("USDJPY_S"), std::string::npos);
  EXPECT_EQ(chart_->FindIndicator("Broken", 0), nullptr);
}

TEST_F(TemplateChartTest, TheTextFormRestoresTheChartAndKeepsDollarValuesWhole) {
  MakeChartWithIndicators();
  CChartTemplateIO save(&host_);
  save.m_pChartCtrl = chart_;
  // The notes contain the field separator itself. The text form has to protect it, or the value
  // would be split and every following field would be read in the wrong place.
  save.m_strNotes = "cost $$$ 5$";
  const CString text = save.ToTemplateText(0);
  ASSERT_FALSE(text.IsEmpty());
  ClearIndicators();
  CChartTemplateIO load(&host_);
  load.m_pChartCtrl = chart_;
  ASSERT_TRUE(load.FromTemplateText(text, 4));
  EXPECT_EQ(load.m_strNotes, "cost $$$ 5$");
  // Equal sizes are asserted first because the loop below uses one index for both lists.
  ASSERT_EQ(load.m_entries.size(), save.m_entries.size());
  for (size_t i = 0; i < load.m_entries.size(); ++i) EXPECT_EQ(load.m_entries[i].value, save.m_entries[i].value);
  EXPECT_NE(chart_->FindIndicator("RSI", 0), nullptr);
  EXPECT_NE(chart_->FindIndicator("bollinger", 0), nullptr);
  // A cut text still applies what it holds whole.
  CChartTemplateIO cut(&host_);
  // Cutting at a third of the length may fall inside an entry. Such a remainder must not make the
  // whole text fail.
  cut.m_pChartCtrl = chart_;
  EXPECT_TRUE(cut.FromTemplateText(text.Left(text.GetLength() / 3), 4));
}

TEST_F(TemplateChartTest, TrendLinesComeBackOnlyInTheScopesThatHoldThem) {
  MakeChartWithIndicators();
  ASSERT_TRUE(chart_->AddToolToChart(rsi_->GetSeqId(), 101, ""));
  CChartTemplateIO save(&host_);
  save.m_pChartCtrl = chart_;
  const CString text = save.ToTemplateText(0);
  // The text holds the trend line in every pass, so the scope used for applying decides whether it
  // returns: once for 0 and 3, not at all for 4 and 1.
  for (int scope : {0, 3, 4, 1}) {
    SCOPED_TRACE(scope);
    // Without clearing, FindIndicator could return the RSI of an earlier pass together with its
    // line.
    ClearIndicators();
    CChartTemplateIO load(&host_);
    load.m_pChartCtrl = chart_;
    ASSERT_TRUE(load.FromTemplateText(text, scope));
    QN2::Indicator* rsi = chart_->FindIndicator("RSI", 0);
    ASSERT_NE(rsi, nullptr);
    EXPECT_EQ(chart_->GetToolIds(rsi->GetSeqId()).size(), scope == 0 || scope == 3 ? 1u : 0u);
  }
}

}  // namespace

#pragma GCC visibility pop
