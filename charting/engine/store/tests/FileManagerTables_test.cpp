#include "StoreFixture.h"

using namespace storetest;
using QN2::FileManager;

namespace {

class TablesTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    Build("sysdata2.db",
          "insert into text values('DefaultLineProperty', ' \r\nline1\nline2\n\n');"
          "insert into text values('DefaultPlotBarProperty', ' bar ');"
          "insert into text values('DefaultSignalProperty', 'sig1');"
          "insert into bfunction values('Average', '5,1,2');"
          "insert into el2ql_map values('BUY', 'Buy', '1');"
          "insert into funcdict values('UserData', 'Open''s', 'o');"
          "insert into funcdict values('Math', 'abs', 'a');"
          "insert into funcdict values('Math', 'Absolute', 'b');"
          "insert into funcdict values('Math', 'sqrt', 'c');");
    Build("msgdata2.db", "insert into message values('MEDE_1', 'It''s wrong');");
  }

  // Stores an indicator whose property column is the given entries.
  void StoreProperty(const Texts& entries) {
    QN2::FormulaRow row = Row("Ind", "lid");
    row[QN2::FD_PROPERTY] = JoinLines(entries);
    store_->SaveFile(row);
  }
  static std::string JoinLines(const Texts& entries) {
    std::string text;
    for (size_t i = 0; i < entries.size(); ++i) text += (i ? "\n" : "") + entries[i];
    return text;
  }
  FileManager* store_ = nullptr;
};

}  // namespace

TEST_F(TablesTest, TextRecordsAndCatalogues) {
  FileManager& store = Open();
  EXPECT_EQ(store.GetTextKeys().size(), 3u);
  EXPECT_EQ(store.GetTextRecord("DefaultPlotBarProperty"), " bar ");
  EXPECT_EQ(store.GetTextRecord("missing"), "");
  EXPECT_EQ(store.GetDefaultLineProperties(), (Texts{"line1", "line2"}));
  EXPECT_EQ(store.GetDefaultSignalProperties(), (Texts{"sig1"}));
  EXPECT_EQ(store.GetDefaultPlotPointProperty(), "");
  EXPECT_EQ(store.GetDefaultPlotBarProperty(), " bar ");
  Build("sysdata2.db", "delete from text");
  EXPECT_TRUE(store.GetDefaultLineProperties().empty()) << "an absent record gives an empty list";

  EXPECT_EQ(store.BFuncNames(), (Texts{"Average"}));
  EXPECT_EQ(store.BFuncPrototypes(), (Texts{"5,1,2"}));
  EXPECT_EQ(store.GetELReservedWords(), (std::vector<Texts>{{"buy", "Buy", "1"}}));
  EXPECT_EQ(store.GetUserDataList(), (Texts{"Open's"}));

  QN2::FormulaRow fn = Row("MyFn", "lfn");
  fn[QN2::FD_VERIFIED] = "1";
  fn[QN2::FD_PROTOTYPE] = "2,1";
  store.SaveFile(fn);
  store.SaveFile(Row("Other", "lfn"));
  EXPECT_EQ(store.UFuncPrototypes(), (Texts{"2,1"}));
}

TEST_F(TablesTest, DictionaryByTableName) {
  FileManager& store = Open();
  Texts categories = store.GetCategory("funcdict");
  std::sort(categories.begin(), categories.end());
  EXPECT_EQ(categories, (Texts{"Math", "UserData"}));
  EXPECT_EQ(store.GetItems("UserData", "funcdict"), (Texts{"Open's"}));
  EXPECT_EQ(store.GetItemInfo("Math", "sqrt", "funcdict"), (Texts{"Math", "sqrt", "c"}));
  auto found = store.FindItem("BS", "funcdict");
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0][1], "Absolute");
  EXPECT_EQ(found[1][1], "abs");
  EXPECT_EQ(store.FindItem("'", "funcdict").size(), 1u);
  // A table name names a table and nothing else.
  std::string message = ErrorOf([&] { store.GetCategory("funcdict; drop table funcdict"); });
  EXPECT_EQ(message.rfind("Sqlite Error: no such table: funcdict; drop table funcdict", 0), 0u) << message;
  EXPECT_EQ(store.GetCategory("funcdict").size(), 2u);
}

TEST_F(TablesTest, PropertyMerge) {
  struct Case {
    const char* name;
    Texts stored;
    Texts newLines;
    Texts newOthers;
    std::string result;
  };
  const Case cases[] = {
      {"same kind keeps display settings", {"LINE_01=Close,1,255,2"}, {"LINE_01=Closing,1,0,1"}, {},
       "LINE_01=Closing,1,255,2"},
      {"other kind takes the new value", {"LINE_01=Close,1,255,2"}, {"LINE_01=Close,2,0,1"}, {}, "LINE_01=Close,2,0,1"},
      {"lines not among the new ones go", {"LINE_01=A,1", "LINE_02=B,1"}, {"LINE_02=B2,1,9", "LINE_03=C,1"}, {},
       "LINE_02=B2,1\nLINE_03=C,1"},
      {"empty new other removes it", {"LINE_01=A,1", "PLOTBAR=1,2"}, {"LINE_01=A,1"}, {"PLOTBAR="}, "LINE_01=A,1"},
      {"empty new other is added when absent", {"LINE_01=A,1"}, {"LINE_01=A,1"}, {"PLOTBAR="},
       "LINE_01=A,1\nPLOTBAR="},
      {"others merge by key", {"X=1", "Y=2"}, {}, {"Y=3", "Z="}, "X=1\nY=3\nZ="},
  };
  FileManager& store = Open();
  store_ = &store;
  for (const auto& c : cases) {
    StoreProperty(c.stored);
    store.UpdateIndiProperty("ind", "lid", c.newLines, c.newOthers);
    EXPECT_EQ(store.GetField("Ind", "lid", QN2::FD_PROPERTY), (Texts{c.result})) << c.name;
  }
}

TEST_F(TablesTest, LoadAndSaveIndicatorProperties) {
  FileManager& store = Open();
  store_ = &store;
  Texts lines{"stale"}, others{"stale"};
  store.LoadIndiProperty("Ind", "lid", lines, others);
  EXPECT_TRUE(lines.empty() && others.empty()) << "missing formula";

  StoreProperty({""});
  store.LoadIndiProperty("Ind", "lid", lines, others);
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(others, (Texts{""}));

  StoreProperty({"PLOTBAR=1,2", "LINE_01=A,1", "X=it's", "LINE_02=B,1"});
  store.LoadIndiProperty("Ind", "lid", lines, others);
  EXPECT_EQ(lines, (Texts{"LINE_01=A,1", "LINE_02=B,1"}));
  EXPECT_EQ(others, (Texts{"PLOTBAR=1,2", "X=it's"}));
  store.SaveIndiProperty("Ind", "lid", lines, others);
  EXPECT_EQ(store.GetField("Ind", "lid", QN2::FD_PROPERTY), (Texts{"LINE_01=A,1\nLINE_02=B,1\nPLOTBAR=1,2\nX=it's"}));
  EXPECT_EQ(store.GetField("Ind", "lid", QN2::FD_DATE), (Texts{Today()}));
}

TEST_F(TablesTest, IndicatorGroups) {
  FileManager& store = Open();
  store.SaveIndiGroup("Trend's", "first", "v1");
  store.SaveIndiGroup("Trend's", "second", "v2");
  EXPECT_EQ(store.LoadIndiGroup("Trend's"), (Texts{"Trend's", Today(), "second", "v2"}));
  EXPECT_EQ(store.GetIndiGroupList(), (std::vector<Texts>{{"Trend's", Today(), "second"}}));
  EXPECT_TRUE(store.LoadIndiGroup("trend's").empty());
  store.DelIndiGroup("Trend's");
  EXPECT_TRUE(store.GetIndiGroupList().empty());
}

TEST_F(TablesTest, SettingsAndControlValues) {
  FileManager& store = Open();
  EXPECT_EQ(store.GetINIField("Chart", "Color"), "");
  store.SetINIField("Chart", "Color", "#ff0000");
  store.SetINIField("Chart", "Color", "#00ff00");
  EXPECT_EQ(store.GetINIField("Chart", "Color"), "#00ff00");
  store.SetINIField("Chart", "Empty", "");
  store.SetINIField("Chart", "Empty", "set");
  EXPECT_EQ(store.GetINIField("Chart", "Empty"), "set") << "an empty stored value is updated, not shadowed";
  EXPECT_EQ(Query("usrdata2.db", "select count(*) from inifile")[0][0], "2");
  store.SetINIField("O'Neil", "it's", "a'b");
  EXPECT_EQ(store.GetINIField("O'Neil", "it's"), "a'b");

  Build("usrdata2.db", "insert into controlfile values('version', '2.1')");
  EXPECT_EQ(store.GetControlInfo("version"), "2.1");
  EXPECT_EQ(store.GetControlInfo("other"), "");
}

TEST_F(TablesTest, Messages) {
  FileManager& store = Open();
  EXPECT_EQ(store.GetMsg("MEDE_1", "message"), "It's wrong");
  EXPECT_EQ(ErrorOf([&] { store.GetMsg("MEDE_2", "message"); }), "Unknown msg key:MEDE_2");
  EXPECT_EQ(ErrorOf([&] { store.GetMsg("x'y", "message"); }), "Unknown msg key:x'y");
  const std::string big(200000, 'k');
  EXPECT_EQ(ErrorOf([&] { store.GetMsg(big, "message"); }), "Unknown msg key:" + MessageHead(big));
}
