// The result graph over the report's grid: keys and combos, the style
// rules, the slices with their point counts, order and colours, the
// fixed-value page with its layout and scrolling, and the pictures.
#include "OptimizeFixture.h"
#include "OptimizeGraphDlg.h"
#include "platform/mfc/rc.h"

#include <set>

namespace {

using namespace sysopttest;
using platform::activex::ChartControl;
using platform::activex::kHeaderRow;
using platform::activex::kHeaderRow2;

// A report sheet of its own: the parameter columns (title on the first
// column of each group, the name), nine figure columns and data rows.
struct Column {
  // Goes into the upper header row. An empty title leaves the column in the group of the nearest
  // title on its left, which is how Y under "(1) Cross" gets the key "1_Y".
  const char* title;
  // Goes into the second header row and need not be unique: X may occur in groups 1 and 2, and the
  // group number keeps the keys apart.
  const char* name;
};

// Builds the graph over a hand-filled sheet, so a test knows each figure in advance. Sheet() has
// to run before Open(), because Open() passes on the params_ count that Sheet() sets. The base
// fixture's screen_ stays null here unless a test opens the optimisation screen itself.
class GraphTest : public OptimizeTest {
 protected:
  void SetUp() override {
    OptimizeTest::SetUp();
    host_.CreateEx(0, AfxRegisterWndClass(0), "host", WS_POPUP | WS_VISIBLE, 0, 0, 600, 400, nullptr, nullptr);
    sheet_.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 500, 300), &host_, 1009);
  }
  void TearDown() override {
    // The graph goes first, since it was built over sheet_ and has host_ as its parent. The base
    // fixture comes last because it takes down the application.
    graph_.reset();
    sheet_.DestroyWindow();
    host_.DestroyWindow();
    OptimizeTest::TearDown();
  }
  // Lays the sheet out as the report does: the parameters, nine figures, then one last column.
  // Each row must bring params_ + 9 values, starting with the parameters in column order.
  void Sheet(const std::vector<Column>& columns, const std::vector<std::vector<double>>& rows) {
    params_ = static_cast<int>(columns.size());
    auto* grid = sheet_.Grid();
    // Two parameters give 12 columns: 1 and 2 for the parameters, 3 to 11 for F1 to F9, and 12,
    // which stands where the report keeps its index and gets no value here.
    sheet_.SetMaxCols(params_ + 10);
    for (int c = 1; c <= params_; ++c) {
      grid->SetText(c, kHeaderRow, columns[c - 1].title);
      grid->SetText(c, kHeaderRow2, columns[c - 1].name);
    }
    for (int k = 1; k <= 9; ++k) grid->SetText(params_ + k, kHeaderRow, "F" + std::to_string(k));
    sheet_.SetMaxRows(static_cast<LONG>(rows.size()));
    for (std::size_t r = 0; r < rows.size(); ++r)
      for (std::size_t c = 0; c < rows[r].size(); ++c)
        sheet_.SetFloat(static_cast<LONG>(c + 1), static_cast<LONG>(r + 1), rows[r][c]);
  }
  // Hides OptimizeTest::Open, so a test that wants the optimisation screen has to name the base
  // class. Both vectors need one entry per parameter column. They are kept in members so that they
  // last as long as the dialog built from them.
  COptimizeGraphDlg& Open(std::vector<double> steps, std::vector<bool> varied) {
    steps_ = std::move(steps);
    varied_ = std::move(varied);
    graph_ = std::make_unique<COptimizeGraphDlg>(sheet_, params_, steps_, varied_, &host_);
    // The scope has to be alive while Create looks up the dialog's template by its IDD, so it is
    // declared before the call and ends with the function.
    AfxResourceModule scope("QSysOptimization", 0);
    EXPECT_TRUE(graph_->Create(COptimizeGraphDlg::IDD, &host_));
    return *graph_;
  }
  static const platform::activex::ChartSeriesModel& Series(CTChart& chart, LONG index) {
    return *chart.Control()->Series(index);
  }
  static std::vector<std::string> Items(CComboBox& combo) {
    std::vector<std::string> items;
    for (int i = 0; i < combo.GetCount(); ++i) {
      CString text;
      combo.GetLBText(i, text);
      items.push_back(text.GetString());
    }
    return items;
  }
  // SetCurSel changes the selection without a CBN_SELCHANGE, so the notice is sent by hand.
  // Without it the graph would not learn of the new choice.
  void Select(int id, int index) {
    graph_->Combo(id).SetCurSel(index);
    graph_->SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(graph_->Combo(id).m_hWnd));
  }

  CWnd host_;
  CSpreadSheet sheet_;
  int params_ = 0;
  std::vector<double> steps_;
  std::vector<bool> varied_;
  // Held by pointer because the dialog's constructor needs the sheet's layout, and because one
  // test builds several graphs in turn.
  std::unique_ptr<COptimizeGraphDlg> graph_;
};

// Two varied parameters X (1, 2) and Y (10, 20, 30) with the figure
// F1 = X * Y in reverse row order.
std::vector<std::vector<double>> Grid2() {
  // The first row is (2, 30) with F1 = 60 and the last is (1, 10) with F1 = 10, so a graph that
  // kept the sheet's order would fail the order check.
  std::vector<std::vector<double>> rows;
  for (double y : {30.0, 20.0, 10.0})
    for (double x : {2.0, 1.0}) rows.push_back({x, y, x * y, 1, 2, 3, 4, 5, 6, 7, 8});
  return rows;
}

TEST_F(GraphTest, TwoVariedParametersGiveTheSurfaceInOrderWithColours) {
  Sheet({{"(1) Cross", "X"}, {"", "Y"}}, Grid2());
  COptimizeGraphDlg& graph = Open({1, 10}, {true, true});
  EXPECT_EQ(Items(graph.Combo(COptimizeGraphDlg::IDC_HORIZONTAL)), (std::vector<std::string>{"1_X", "1_Y"}));
  // Nine entries match the nine figure columns, not the two parameters. The depth axis itself
  // carries the second parameter, as its title shows further down.
  EXPECT_EQ(Items(graph.Combo(COptimizeGraphDlg::IDC_DEPTH)).size(), 9u);
  EXPECT_TRUE(graph.Combo(COptimizeGraphDlg::IDC_STYLE).IsWindowEnabled());
  // Both parameters lie on an axis, so none is left to be held at a fixed value.
  EXPECT_TRUE(graph.Page().Entries().empty());
  const auto& points = Series(graph.Chart(), 2).points;
  ASSERT_EQ(points.size(), 6u);
  // Surface (0), contour (1) and dots (2) all hold the full slice whatever the style shows. The
  // second chart fills only its contour series.
  EXPECT_EQ(Series(graph.Chart(), 0).points.size(), 6u);
  EXPECT_EQ(Series(graph.Chart(), 1).points.size(), 6u);
  EXPECT_EQ(Series(graph.Chart2(), 1).points.size(), 6u);
  EXPECT_EQ(Series(graph.Chart2(), 0).points.size(), 0u);
  // Each entry is x, z, y: the horizontal parameter, the second parameter, then the figure as the
  // height. X is the outer sort key and Y the inner one.
  const double expected[][3] = {{1, 10, 10}, {1, 20, 20}, {1, 30, 30}, {2, 10, 20}, {2, 20, 40}, {2, 30, 60}};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(points[i].x, expected[i][0]) << i;
    EXPECT_EQ(points[i].z, expected[i][1]) << i;
    EXPECT_EQ(points[i].y, expected[i][2]) << i;
    EXPECT_EQ(Series(graph.Chart(), 0).points[i].colour, platform::activex::kChartNoColour);
  }
  // The colours are in 0xBBGGRR order. Blue stays at C0 while green and red fall together from 255
  // at the smallest figure to 0 at the largest. Figure 20 in the range 10 to 60 gives 255 - 51 =
  // 204, which is CC.
  EXPECT_EQ(points[0].colour, 0xC0FFFFu) << "the smallest pale yellow";
  EXPECT_EQ(points[5].colour, 0xC00000u) << "the largest dark blue";
  EXPECT_EQ(points[1].colour, 0xC0CCCCu) << "255 - trunc(10 / 50 * 255) = 204";
  auto* control = graph.Chart().Control();
  // The axis increments are the steps given to Open(), 1 for X and 10 for Y.
  EXPECT_EQ(control->Axis(platform::activex::kAxisBottom).increment, 1);
  EXPECT_EQ(control->Axis(platform::activex::kAxisDepth).increment, 10);
  EXPECT_EQ(control->Axis(platform::activex::kAxisBottom).title, "1_X");
  EXPECT_EQ(control->Axis(platform::activex::kAxisDepth).title, "1_Y");
  EXPECT_EQ(control->Notes()[1], "F1");
  EXPECT_EQ(control->Series(0)->options.at(313), 1);
}

TEST_F(GraphTest, StylesFollowTheTable) {
  Sheet({{"(1) Cross", "X"}, {"", "Y"}}, Grid2());
  COptimizeGraphDlg& graph = Open({1, 10}, {true, true});
  // Style 0 is the filled surface, 1 the same series as a wire frame, and 2 the dots. Surface and
  // dots are never active together.
  const struct {
    int style;
    BOOL surface, points, wire;
    LONG option11;
  } cases[] = {{0, TRUE, FALSE, FALSE, 1}, {1, TRUE, FALSE, TRUE, 0}, {2, FALSE, TRUE, FALSE, 1}};
  for (const auto& c : cases) {
    Select(COptimizeGraphDlg::IDC_STYLE, c.style);
    EXPECT_EQ(Series(graph.Chart(), 0).active, c.surface) << c.style;
    EXPECT_EQ(Series(graph.Chart(), 2).active, c.points) << c.style;
    EXPECT_EQ(Series(graph.Chart(), 0).wireFrame, c.wire) << c.style;
    EXPECT_EQ(Series(graph.Chart(), 0).options.at(11), c.option11) << c.style;
  }
  auto* contour = static_cast<CButton*>(graph.GetDlgItem(COptimizeGraphDlg::IDC_CONTOUR));
  // SetCheck sends no BN_CLICKED, so the click follows as a message. The loop has left the style
  // on dots, so this also shows that the contour does not depend on the surface being active.
  contour->SetCheck(BST_CHECKED);
  graph.SendMessage(WM_COMMAND, MAKEWPARAM(COptimizeGraphDlg::IDC_CONTOUR, BN_CLICKED),
                    reinterpret_cast<LPARAM>(contour->m_hWnd));
  EXPECT_TRUE(Series(graph.Chart(), 1).active);
  EXPECT_TRUE(Series(graph.Chart2(), 1).active);
}

// In the first case only X varies, so the style is locked as soon as the graph opens. In the
// second both vary, and the lock comes only when the vertical combo is set to X as well.
TEST_F(GraphTest, OneAxisOrTheSameParameterTwiceForcesDots) {
  const struct {
    std::vector<bool> varied;
    int vertical;
  } cases[] = {{{true, false}, 1}, {{true, true}, 0}};
  for (const auto& c : cases) {
    Sheet({{"(1) Cross", "X"}, {"", "Y"}}, Grid2());
    COptimizeGraphDlg& graph = Open({1, 10}, c.varied);
    // The user's surface is set aside while the axes do not allow it.
    if (graph.Combo(COptimizeGraphDlg::IDC_STYLE).IsWindowEnabled()) Select(COptimizeGraphDlg::IDC_STYLE, 0);
    // The vertical combo already stands on the second parameter after opening, so only the other
    // case needs a selection.
    if (c.vertical != 1) Select(COptimizeGraphDlg::IDC_VERTICAL, c.vertical);
    CComboBox& style = graph.Combo(COptimizeGraphDlg::IDC_STYLE);
    EXPECT_FALSE(style.IsWindowEnabled()) << c.vertical;
    // Dots are forced even in the second case, where style 0 was picked just before.
    EXPECT_EQ(style.GetCurSel(), 2);
    EXPECT_FALSE(graph.GetDlgItem(COptimizeGraphDlg::IDC_CONTOUR)->IsWindowEnabled());
    EXPECT_TRUE(Series(graph.Chart(), 2).active) << "dots";
    EXPECT_EQ(Series(graph.Chart(), 2).options.at(4004), 1);
    // The window and its object go before the next pass refills the sheet beneath them.
    graph.DestroyWindow();
    graph_.reset();
  }
}

TEST_F(GraphTest, AThirdParameterIsHeldOnThePage) {
  // The rows with K = 8 come first, so a page that took its first value from the first row would
  // start on the wrong one.
  std::vector<std::vector<double>> rows;
  for (double k : {8.0, 7.0})
    for (double y : {10.0, 20.0})
      for (double x : {1.0, 2.0}) rows.push_back({x, y, k, x + y + 100 * k, 0, 0, 0, 0, 0, 0, 0, 0});
  Sheet({{"(1) Cross", "X"}, {"", "Y"}, {"(2) Second", "X"}}, rows);
  COptimizeGraphDlg& graph = Open({1, 10, 1}, {true, true, true});
  ASSERT_EQ(graph.Page().Entries().size(), 1u);
  EXPECT_EQ(graph.Page().Entries()[0].key, "2_X") << "equal names of two signals stay apart";
  EXPECT_EQ(graph.Page().Chosen("2_X"), "7.00") << "the first value in numeric order";
  CComboBox* combo = graph.Page().Combo(0);
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(Items(*combo), (std::vector<std::string>{"7.00", "8.00"}));
  // A set, because only the figures in the slice matter here and not their order.
  auto figures = [&] {
    std::set<double> f;
    for (const auto& p : Series(graph.Chart(), 2).points) f.insert(p.y);
    return f;
  };
  // Each figure is x + y + 100 * k, so the hundreds tell the slice: 1 + 10 + 700 = 711 belongs to
  // k = 7 and 811 to k = 8.
  EXPECT_EQ(figures(), (std::set<double>{711, 712, 721, 722}));
  combo->SetCurSel(1);
  graph.Page().SendMessage(WM_COMMAND, MAKEWPARAM(CFixedValuePage::kComboId, CBN_SELCHANGE),
                           reinterpret_cast<LPARAM>(combo->m_hWnd));
  EXPECT_EQ(figures(), (std::set<double>{811, 812, 821, 822})) << "the other slice";
  // The third parameter onto the vertical axis: the second one goes onto the page.
  Select(COptimizeGraphDlg::IDC_VERTICAL, 2);
  ASSERT_EQ(graph.Page().Entries().size(), 1u);
  EXPECT_EQ(graph.Page().Entries()[0].key, "1_Y");
  // Two values of X times two of the third parameter, with Y held at one value.
  EXPECT_EQ(Series(graph.Chart(), 2).points.size(), 4u);
}

TEST_F(GraphTest, ASliceWithoutRowsAndEqualFigures) {
  std::vector<std::vector<double>> rows;
  for (double y : {10.0, 20.0})
    for (double x : {1.0, 2.0}) rows.push_back({x, y, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  Sheet({{"(1) Cross", "X"}, {"", "Y"}, {"(2) Other", "K"}}, rows);
  COptimizeGraphDlg& graph = Open({1, 10, 1}, {true, true, false});
  ASSERT_EQ(Series(graph.Chart(), 2).points.size(), 4u);
  // With all figures 0 the range from smallest to largest is 0 as well, so the usual division by
  // the range has no meaning and one fixed colour is expected.
  for (const auto& p : Series(graph.Chart(), 2).points) EXPECT_EQ(p.colour, 0xC00000u) << "one figure: the largest's colour";
  // A chosen value that no row holds: nothing is drawn.
  graph.Page().AddEntry("2_K", {"6.00"});
  graph.Page().Layout();
  graph.Rebuild();
  for (LONG s : {0, 1, 2}) EXPECT_TRUE(Series(graph.Chart(), s).points.empty()) << s;
  EXPECT_TRUE(Series(graph.Chart2(), 1).points.empty());
}

TEST_F(GraphTest, SevenFixedParametersShowThreeAtATime) {
  std::vector<Column> columns = {{"(1) A", "X"}, {"", "Y"}};
  const char* names[] = {"P1", "P2", "P3", "P4", "P5", "P6", "P7"};
  for (const char* n : names) columns.push_back({"", n});
  // Nine parameters and nine figures make 18 values, and the index column stays empty.
  std::vector<double> row(9 + 9, 1.0);
  Sheet(columns, {row});
  // Nothing varies, yet X and Y still take the two axes, which leaves P1 to P7 for the page.
  COptimizeGraphDlg& graph = Open(std::vector<double>(9, 1), std::vector<bool>(9, false));
  CFixedValuePage& page = graph.Page();
  ASSERT_EQ(page.Entries().size(), 7u);
  EXPECT_TRUE(page.ScrollBarShown());
  auto shown = [&] {
    std::vector<std::string> keys;
    for (int k = 0; k < 7; ++k)
      if (CStatic* label = page.Label(k)) {
        CString text;
        label->GetWindowText(text);
        keys.push_back(text.GetString());
      }
    return keys;
  };
  EXPECT_EQ(shown(), (std::vector<std::string>{"1_P1", "1_P2", "1_P3"}));
  EXPECT_EQ(Series(graph.Chart(), 2).points.size(), 1u) << "the one row is in the slice";
  // Writes a picture only when SYSOPT_TEST_PICTURES names a folder; otherwise it does nothing.
  Keep(graph.GetWidget(), "graph_fixed_values.png");
  CRect label, combo;
  page.Label(1)->GetWindowRect(&label);
  page.Combo(1)->GetWindowRect(&combo);
  // GetWindowRect gives screen coordinates, while the expected positions are relative to the page.
  page.ScreenToClient(&label);
  page.ScreenToClient(&combo);
  // The second entry starts at 216: margin 12, label 120, gap 12, combo 60, gap 12.
  EXPECT_EQ(label.left, 12 + 120 + 12 + 60 + 12);
  EXPECT_EQ(label.top, 10);
  EXPECT_EQ(label.Width(), 120);
  EXPECT_EQ(combo.left, label.right + 12);
  EXPECT_EQ(combo.top, 7);
  EXPECT_EQ(page.Combo(1)->GetDlgCtrlID(), CFixedValuePage::kComboId + 1);
  // One line moves a whole group of three. Seven entries make three groups, the last with P7
  // alone, so two steps reach the end.
  page.SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
  page.SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(shown(), (std::vector<std::string>{"1_P7"}));
  // The control ids follow the entry's index and not its place on the page: P7 is the first one
  // shown but keeps offset 6.
  EXPECT_EQ(page.Label(6)->GetDlgCtrlID(), CFixedValuePage::kLabelId + 6);
  page.SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
  // Positions count from 1, so 3 is the last group. A position that ran on past it would make the
  // next step up show P7 again.
  EXPECT_EQ(page.ScrollPos(), 3) << "no further than the last group";
  page.SendMessage(WM_VSCROLL, SB_LINEUP, 0);
  EXPECT_EQ(shown(), (std::vector<std::string>{"1_P4", "1_P5", "1_P6"}));
}

TEST_F(GraphTest, TheReportOpensTheGraphAndItsPicturesShowTheSlice) {
  // Through a real run: the report's button 1007 runs the graph modally.
  Store("Cross", kCrossover, "LEN1=2\r\nLEN2=4\r\n");
  compiledtest::FillMinuteSeries(*series_, 1500, 7);
  CSysOptimizationDlg& screen = OptimizeTest::Open(ChartStrategy({"Cross"}));
  // LEN1 starts at 4 because 3 throws. Five values of LEN1 and seven of LEN2 give the 35 points
  // expected below.
  SetRow(1, 4, 8, 1);
  SetRow(2, 9, 15, 1);
  screen.OnOK();
  ASSERT_NE(screen.Report(), nullptr);
  int opened = 0;
  // The hook stands in for the user while the modal dialog runs. Returning IDCANCEL ends the loop,
  // so the click below can return. A modal window of another kind is cancelled without being
  // counted.
  platform::mfc::SetModalHook([&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
    auto* graph = dynamic_cast<COptimizeGraphDlg*>(loop.window);
    if (!graph) return IDCANCEL;
    ++opened;
    EXPECT_EQ(Series(graph->Chart(), 0).points.size(), 35u);
    QWidget* whole = graph->GetWidget();
    const QImage picture = whole->grab().toImage();
    EXPECT_GT(picture.width(), 500);
    // The surface is painted in the main chart: many colours there.
    const QImage chart = graph->Chart().Control()->Render(400, 300);
    std::set<QRgb> colours;
    for (int y = 0; y < chart.height(); y += 2)
      for (int x = 0; x < chart.width(); x += 2) colours.insert(chart.pixel(x, y));
    EXPECT_GT(colours.size(), 20u);
    Keep(whole, "graph_surface.png");
    auto* contour = static_cast<CButton*>(graph->GetDlgItem(COptimizeGraphDlg::IDC_CONTOUR));
    contour->SetCheck(BST_CHECKED);
    graph->SendMessage(WM_COMMAND, MAKEWPARAM(COptimizeGraphDlg::IDC_CONTOUR, BN_CLICKED),
                       reinterpret_cast<LPARAM>(contour->m_hWnd));
    Keep(whole, "graph_contour.png");
    for (auto [style, name] : {std::pair{1, "graph_wireframe.png"}, std::pair{2, "graph_dots.png"}}) {
      // Select() cannot be used here: it works on graph_, which is null in this test because the
      // report made this graph. The contour stays checked, so it belongs to these two pictures
      // too.
      graph->Combo(COptimizeGraphDlg::IDC_STYLE).SetCurSel(style);
      graph->SendMessage(WM_COMMAND, MAKEWPARAM(COptimizeGraphDlg::IDC_STYLE, CBN_SELCHANGE),
                         reinterpret_cast<LPARAM>(graph->Combo(COptimizeGraphDlg::IDC_STYLE).m_hWnd));
      Keep(whole, name);
    }
    return IDCANCEL;
  });
  screen.Report()->SendMessage(WM_COMMAND, MAKEWPARAM(COptimizeReportDlg::IDC_GRAPH, BN_CLICKED),
                               reinterpret_cast<LPARAM>(screen.Report()->GetDlgItem(COptimizeReportDlg::IDC_GRAPH)->m_hWnd));
  // The hook captures locals of this test by reference and must not outlive them.
  platform::mfc::SetModalHook(nullptr);
  EXPECT_EQ(opened, 1);
}

}  // namespace
