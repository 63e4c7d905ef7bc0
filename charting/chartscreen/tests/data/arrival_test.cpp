// The agent's notices as the test feed raises them: history arrival (also
// failed and empty), server time, reloads, disconnection, past data with
// "PastSymbol.ini", and cleared symbols.
#include "ChartScreenFixture.h"

namespace {

using charttest::ChartScreenTest;
using charttest::Pump;
namespace fs = std::filesystem;

// Equals 20443 * 86400, so it is midnight UTC, and adding n * 86400 lands on the same hour n days
// later.
constexpr long kDay0 = 1766275200;

// Each test starts with three known symbols and a feed clock 40 days after kDay0, so the 30 daily
// bars requested from kDay0 lie in the past.
class Arrival : public ChartScreenTest {
 protected:
  void SetUp() override {
    ChartScreenTest::SetUp();
    AddSymbol("USDJPY", "USD/JPY_B");
    AddSymbol("EURUSD", "EUR/USD_S");
    AddSymbol("GOLD", "Gold");
    Play("time " + std::to_string(kDay0 + 40 * 86400L));
  }
  // Pump has to come before the history line: only then does the query stand in m_PendingQueries
  // for the feed to answer. Returns null when the screen does not open, so callers assert before
  // use.
  CQCChartDlg* OpenLoaded(const char* code = "USDJPY") {
    CQCChartDlg* screen = Open(1, {{"SYMBOL_CODE", code}});
    if (!screen) return nullptr;
    Pump();
    Play("history last day" + DailyBars(kDay0, 30));
    boxes.clear();
    return screen;
  }
  fs::path PastSymbol() const { return home_ / "user" / "chart" / "PastSymbol.ini"; }
  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

TEST_F(Arrival, TheTitleNamesTheQuoteSideOfTheMainSeries) {
  // The title drops the last two characters of the symbol name. The ending "_B" gives MCTT_BID and
  // "_S" gives MCTT_ASK; "Gold" has neither, gets MCTT_MID and still loses two characters, hence
  // "Go ".
  struct Case {
    const char* code;
    const char* titleStart;
    const char* side;
  } cases[] = {{"USDJPY", "USD/JPY ", "MCTT_BID"}, {"EURUSD", "EUR/USD ", "MCTT_ASK"}, {"GOLD", "Go ", "MCTT_MID"}};
  for (const Case& c : cases) {
    CQCChartDlg* screen = OpenLoaded(c.code);
    ASSERT_NE(screen, nullptr);
    const CString expected = CString(c.titleStart) + qcchart::Msg(c.side) + " - " + qcchart::FormatPeriodLabel(3, 1);
    EXPECT_EQ(screen->GetFrmTitle(), expected) << c.code;
    CloseScreen(screen);
  }
}

TEST_F(Arrival, AFailedQueryArrivesEmptyShowsItsMessageAndLeavesThePendingList) {
  CQCChartDlg* screen = Open(1, {{"SYMBOL_CODE", "USDJPY"}});
  ASSERT_NE(screen, nullptr);
  Pump();
  ASSERT_EQ(screen->m_PendingQueries.size(), 1u);
  EXPECT_FALSE(screen->Chart()->GetStatusText().IsEmpty()) << "the loading text";
  Play("fail last");
  EXPECT_EQ(boxes, std::vector<std::string>{FGetIdMsg("MCME_HISTDATA_ERROR2")});
  EXPECT_TRUE(screen->m_PendingQueries.empty());
  EXPECT_EQ(screen->Chart()->GetStatusText(), "") << "cleared with the last query";
}

TEST_F(Arrival, NoticeTable) {
  struct Case {
    const char* name;
    const char* script;
    bool requeries;   // a new history query of the main series starts
    bool cleared;     // the main series loses its bars
  } cases[] = {
      {"connected reloads everything", "connect", true, false},
      {"data reload", "reload", true, false},
      {"a real-time reload of the symbol", "symbolreload USDJPY", true, false},
      {"login cancelled is ignored", "login-cancelled", false, false},
      {"offline is ignored", "offline", false, false},
      {"authorised is ignored", "authorized", false, false},
      {"a plain code is no contract month of its own: nothing is cleared", "clearsymbol USDJPY", false, false},
      {"another symbol's data cleared", "clearsymbol EURUSD", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CQCChartDlg* screen = OpenLoaded();
    ASSERT_NE(screen, nullptr);
    const size_t before = JournalLines("QueryHistory").size();
    Play(c.script);
    // A new query shows either as an extra journal line or as an entry in the pending list, so one
    // of the two is enough.
    const bool requeried = JournalLines("QueryHistory").size() > before || !screen->m_PendingQueries.empty();
    EXPECT_EQ(requeried, c.requeries);
    // After a requery the new bars have not been delivered yet, so the series length says nothing
    // about clearing and is compared only where no query starts.
    if (!c.requeries) {
      EXPECT_EQ(screen->MainSeries()->GetALength() == 0, c.cleared);
    }
    if (!screen->m_PendingQueries.empty()) Play("history last day" + DailyBars(kDay0, 30));
    CloseScreen(screen);
  }
}

TEST_F(Arrival, TheServerTimeReachesTheScreen) {
  CQCChartDlg* screen = OpenLoaded();
  ASSERT_NE(screen, nullptr);
  // Lower than the clock set in SetUp (1769731200), so the screen has to take the value as it
  // comes, even when time steps back.
  Play("time 1767000000");
  EXPECT_EQ(screen->m_lServerTime, 1767000000);
}

TEST_F(Arrival, ADisconnectEmptiesThePendingQueries) {
  // Opened without a history answer, since OpenLoaded would leave nothing pending for the
  // disconnect to drop.
  CQCChartDlg* screen = Open(1, {{"SYMBOL_CODE", "USDJPY"}});
  ASSERT_NE(screen, nullptr);
  Pump();
  ASSERT_FALSE(screen->m_PendingQueries.empty());
  Play("disconnect");
  EXPECT_TRUE(screen->m_PendingQueries.empty());
  EXPECT_EQ(screen->Chart()->GetStatusText(), "");
}

TEST_F(Arrival, ClearingASymbolStopsAtASeriesStillLoading) {
  CQCChartDlg* screen = Open(1, {{"SYMBOL_CODE", "USDJPY"}});
  ASSERT_NE(screen, nullptr);
  Pump();
  ASSERT_FALSE(screen->m_PendingQueries.empty());
  Play("clearsymbol USDJPY");
  EXPECT_FALSE(screen->m_PendingQueries.empty()) << "the loading series is left alone";
}

// The question comes when the file is missing, empty or "1", and the answer is then written: "0"
// with the box ticked, "1" without. With "0" or "garbage" nothing is asked and the file keeps its
// content.
TEST_F(Arrival, PastDataAsksUnlessPastSymbolSaysNo) {
  struct Case {
    const char* file;      // content of PastSymbol.ini, null: no file
    bool check;            // the user ticks "do not show again"
    bool asked;
    const char* written;   // the file afterwards, null: no file
  } cases[] = {
      {nullptr, true, true, "0"},
      {nullptr, false, true, "1"},
      {"0", false, false, "0"},
      {"1", false, true, "1"},
      {"", true, true, "0"},
      {"garbage", false, false, "garbage"},
  };
  CQCChartDlg* screen = OpenLoaded();
  ASSERT_NE(screen, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file ? c.file : "(no file)");
    fs::remove(PastSymbol());
    if (c.file) WriteFile(PastSymbol(), c.file);
    dialogs.clear();
    // Ticks control 383 if the row wants it, then sends IDOK to the dialog. Returning no result
    // leaves the dialog to end through its own handling of that command, as after a click.
    answerModal = [&](platform::mfc::ModalLoop& loop) -> std::optional<INT_PTR> {
      if (c.check) loop.window->CheckDlgButton(383, 1);
      loop.window->SendMessage(WM_COMMAND, IDOK, 0);
      return std::nullopt;
    };
    Play("pastdata USDJPY " + std::to_string(kDay0 + 86400));
    EXPECT_EQ(dialogs == std::vector<int>{1655}, c.asked);
    if (c.written) {
      EXPECT_EQ(Read(PastSymbol()), c.written);
    } else {
      EXPECT_FALSE(fs::exists(PastSymbol()));
    }
  }
}

}  // namespace
