// The wizard's installation data as the build puts it into the default
// home: the catalogue "data/active/KestrinIndex.dat" and the wizard's texts
// in the home's message database. Every signal must generate source that
// the formula compiler accepts, and every template must take exactly the
// values the generator hands it.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "../KestrinCompile.h"
#include "QLCompiler.h"
#include "QLGenerator.h"
#include "QNLog.h"
#include "SignalCatalogue.h"
#include "StrategySections.h"
#include "platform/win.h"

namespace {

// Checks the built catalogue against the message database, the generator's expectations and the
// compiler. The InstallTest cases read the records through SignalCatalogue and examine file bytes,
// names and template texts without compiling anything; InstallCompileTest goes on to turn the
// records into strategy documents, build their source and compile it. Process-wide state links the
// cases: the message database is opened once per suite, while the data folder, the catalogue, the
// generator and the message box hook are set up and dropped again around each case.
// TemplateArguments restates the generator's rules for argument counts, so a change to those rules
// has to be made there too.
const std::string kData = QN_HOME_DATA;

// Every "MWZT_FUNCTION_" key of the database.
std::vector<std::string> TemplateKeys() {
  std::vector<std::string> keys;
  sqlite3* db = nullptr;
  sqlite3_open_v2((kData + "/msgdata2.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* stmt = nullptr;
  // In LIKE a bare underscore matches any one character, so the escapes keep the match to literal
  // underscores.
  sqlite3_prepare_v2(db, "select key from message where key like 'MWZT\\_FUNCTION\\_%' escape '\\'", -1, &stmt,
                     nullptr);
  while (sqlite3_step(stmt) == SQLITE_ROW) keys.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return keys;
}

// Steps two characters past each '%', so "f(%s, %s)" gives 2. Any other conversion, "%%" and a
// lone '%' at the end included, fails the expectation but is still counted, so the caller's
// comparison runs as well.
int Placeholders(const std::string& text) {
  int count = 0;
  for (size_t at = text.find('%'); at != std::string::npos; at = text.find('%', at + 2)) {
    EXPECT_EQ(text.compare(at, 2, "%s"), 0) << "a conversion other than %s in " << text;
    ++count;
  }
  return count;
}

// The catalogue holds bare indicator names, whereas the database texts of the indicators carry "[
// " and " ]", and so do the names inside the template keys. A name has to pass through here before
// it is compared with either.
std::string Bracketed(const std::string& name) { return "[ " + name + " ]"; }
bool IsIndicator(const std::string& bracketed, const char* key) { return bracketed == FGetIdMsg(key); }

class InstallTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(FInitMsgDb(kData), 1) << kData; }

  // The folder is set before a record is asked for, and singletons left by an earlier case are
  // dropped so that none of their state carries over.
  void SetUp() override {
    SetKestrinFolder(kData + "/active/");
    SignalCatalogue::Destroy();
    CQLGenerator::Destroy();
    // The hook answers each box with 1 so that no case waits for a person, and keeps the text for
    // the case to examine. It captures this fixture, so it must be taken out again before the
    // fixture dies.
    previous_ = platform::SetMessageBoxHook([this](HWND, const std::string& text, const std::string&, UINT) {
      boxes_.push_back(text);
      return 1;
    });
  }
  void TearDown() override {
    platform::SetMessageBoxHook(previous_);
    SignalCatalogue::Destroy();
    CQLGenerator::Destroy();
  }

  static const std::vector<IndexData>& Records() { return SignalCatalogue::Instance()->records; }
  // Records carry the category as text, not as a code, so the test compares it with the text the
  // open message database gives for the key.
  static bool IsManagement(const IndexData& r) {
    return r.category == FGetIdMsg("MWZT_CATEGORY_MONEY_MANAGEMENT") ||
           r.category == FGetIdMsg("MWZT_CATEGORY_TIME_MANAGEMENT");
  }
  static bool IsPosition(const IndexData& r) { return r.category == FGetIdMsg("MWZT_CATEGORY_POSITION_MANAGEMENT"); }
  // The sections the selection page lets a signal go into.
  static std::vector<int> SectionsFor(const IndexData& r) {
    // The order matters to the case that uses all signals at once: it tells a management signal
    // from a position signal, which also has two sections, by kLXEXT in first place.
    if (IsManagement(r)) return {StrategySections::kLXEXT, StrategySections::kSXEXT};
    if (IsPosition(r)) return {StrategySections::kLE, StrategySections::kSE};
    return {StrategySections::kLE, StrategySections::kLX, StrategySections::kSE, StrategySections::kSX};
  }

  std::vector<std::string> boxes_;
  platform::MessageBoxHook previous_;
};

TEST_F(InstallTest, TheCatalogueIsInTheJapaneseCodePageWithLinesEndingInCrLf) {
  // Binary mode keeps the line ends as they are in the file; text mode could turn CR LF into a
  // single LF on some platforms.
  std::ifstream in(kData + "/active/KestrinIndex.dat", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(bytes.empty());
  size_t lines = 0;
  // The check on at comes first because a line feed at offset 0 has no byte before it to look at.
  // The assertion ends the case at the first bad line, as a file with wrong line ends would
  // otherwise report every one.
  for (size_t at = bytes.find('\n'); at != std::string::npos; at = bytes.find('\n', at + 1), ++lines)
    ASSERT_TRUE(at > 0 && bytes[at - 1] == '\r') << "line " << lines + 1;
  // The price category text, as the message database holds it, leads the first signal line.
  EXPECT_NE(bytes.find("\r\n" + FGetIdMsg("MWZT_CATEGORY_PRICE") + "~"), std::string::npos);
}

TEST_F(InstallTest, CoversEveryCategoryTypeCodeIndicatorAndExitTheGeneratorKnows) {
  const std::vector<IndexData>& records = Records();
  ASSERT_GT(records.size(), 40u);
  std::set<std::string> categories(SignalCatalogue::Instance()->categories.begin(),
                                    SignalCatalogue::Instance()->categories.end());
  for (const char* key : {"MWZT_CATEGORY_PRICE", "MWZT_CATEGORY_VOLUME", "MWZT_CATEGORY_PRICE_AND_VOLUME",
                          "MWZT_CATEGORY_CANDLEPATTERN", "MWZT_CATEGORY_MONEY_MANAGEMENT",
                          "MWZT_CATEGORY_TIME_MANAGEMENT", "MWZT_CATEGORY_POSITION_MANAGEMENT"}) {
    // An empty text means the key has no entry; stopping here keeps the lookup below from
    // searching for an empty category.
    ASSERT_FALSE(FGetIdMsg(key).empty()) << key;
    EXPECT_TRUE(categories.count(FGetIdMsg(key))) << key;
  }
  // Each category forms one run of lines: one tab per category.
  EXPECT_EQ(categories.size(), SignalCatalogue::Instance()->categories.size());

  std::ifstream in(kData + "/active/KestrinIndex.dat", std::ios::binary);
  std::set<std::string> codes;
  // The type code is the two characters after the first "~": a line starting "X~T0" yields "T0".
  // Lines starting with '#' are left out, and codes that are not in the list below do no harm.
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line[0] != '#') codes.insert(line.substr(line.find('~') + 1, 2));
  for (const char* code : {"T0", "T1", "R0", "P0", "C0", "CP"}) EXPECT_TRUE(codes.count(code)) << code;

  std::set<std::string> indicators, names;
  for (const IndexData& r : records) {
    indicators.insert(Bracketed(r.indicator1));
    // A signal with one indicator leaves the second empty, and bracketing that would put a
    // meaningless "[  ]" into the set.
    if (!r.indicator2.empty()) indicators.insert(Bracketed(r.indicator2));
    names.insert(r.signalName);
    // Every record gets a condition type's defaults or is a management or position signal.
    EXPECT_TRUE(!r.conditionParams.empty() || IsManagement(r) || IsPosition(r)) << r.signalName;
  }
  for (const char* key :
       {"MWZT_INDICATOR_ROCAVR", "MWZT_INDICATOR_PRICEAVR", "MWZT_INDICATOR_VOLUMEAVR", "MWZT_INDICATOR_MACDSIG",
        "MWZT_INDICATOR_MENTALINVAVR", "MWZT_INDICATOR_STOCHSLOWD", "MWZT_INDICATOR_STOCHFASTD",
        "MWZT_INDICATOR_SWING", "MWZT_INDICATOR_OBVLOWEST", "MWZT_INDICATOR_OBVHIGHEST", "MWZT_INDICATOR_PRICE",
        "MWZT_INDICATOR_MENTALINV", "MWZT_INDICATOR_SWINGHIGH", "MWZT_INDICATOR_SWINGLOW", "MWZT_INDICATOR_MOMENTUM",
        "MWZT_INDICATOR_ROC", "MWZT_INDICATOR_ATRBANDBOTTOM", "MWZT_INDICATOR_ATRBANDTOP",
        "MWZT_INDICATOR_BOLLINGERBANDBOTTOM", "MWZT_INDICATOR_BOLLINGERBANDTOP", "MWZT_INDICATOR_PRICELOWEST",
        "MWZT_INDICATOR_PRICEHIGHEST", "MWZT_INDICATOR_MACD", "MWZT_INDICATOR_MOMENTUMAVR", "MWZT_INDICATOR_DIFF",
        "MWZT_INDICATOR_DISP", "MWZT_INDICATOR_MACDHIST", "MWZT_INDICATOR_ENVELOPE_BOTTOM",
        "MWZT_INDICATOR_ENVELOPE_TOP", "MWZT_INDICATOR_TRIX", "MWZT_INDICATOR_TRIXAVR", "MWZT_INDICATOR_LINEARREG"})
    EXPECT_TRUE(indicators.count(FGetIdMsg(key))) << key << " = " << FGetIdMsg(key);
  // Exits are looked up by signal name and without brackets, unlike the indicators above.
  for (const char* key : {"MWZT_INDICATOR_ATRTRAILINGSTOP", "MWZT_INDICATOR_STOPLOSSD", "MWZT_INDICATOR_STOPLOSSP",
                          "MWZT_INDICATOR_PROFITTARGETD", "MWZT_INDICATOR_PROFITTARGETP", "MWZT_INDICATOR_EXITEOD",
                          "MWZT_INDICATOR_EXITFIXEDBARS"})
    EXPECT_TRUE(names.count(FGetIdMsg(key))) << key;
}

// Signal names identify signals within a subcategory and survive a round
// trip through the document text and the initial-values file.
TEST_F(InstallTest, SignalNamesAreUniqueAndSplitWhereTheirCharactersDo) {
  // The key is the pair, so two subcategories may each have a signal of the same name; insert
  // reports false only when the same pair comes a second time.
  std::set<std::pair<std::string, std::string>> seen;
  for (const IndexData& r : Records()) {
    ASSERT_FALSE(r.signalName.empty());
    EXPECT_TRUE(seen.insert({r.subcategory, r.signalName}).second) << r.signalName;
    // The node is filled from the record, written as one tab-separated line and read back into a
    // fresh node. A name or value holding a character that the reader takes for a separator would
    // come back cut or shifted.
    StrategyNode node;
    node.FillFromIndex(r);
    StrategyNode back;
    std::string line = node.ToText("\t");
    line.pop_back();  // the document's line end
    back.FromText(line);
    EXPECT_EQ(back.signalName, r.signalName);
    EXPECT_EQ(back.indicator1Values, node.indicator1Values) << r.signalName;
    EXPECT_EQ(back.indicator2Values, node.indicator2Values) << r.signalName;
    // Only the number of definitions is compared here, not their contents.
    EXPECT_EQ(back.indicator1Defs.size(), node.indicator1Defs.size()) << r.signalName;
  }
}

// The number of values the generator hands a template, by the indicator and
// the number of values it is given (nullopt: the generator writes the
// expression itself).
std::optional<int> TemplateArguments(const std::string& b, size_t values) {
  auto is = [&](std::initializer_list<const char*> keys) {
    return std::any_of(keys.begin(), keys.end(), [&](const char* k) { return IsIndicator(b, k); });
  };
  // Cases that return a number other than the count they were given mark indicators for which the
  // generator adds or drops a value. The count matters as much as the name: the price average
  // takes a template with two values, but with three or four the generator writes the expression
  // itself.
  switch (values) {
    case 0:
      return 0;
    case 1:
      if (is({"MWZT_INDICATOR_SWING"})) return 0;
      if (is({"MWZT_INDICATOR_OBVLOWEST", "MWZT_INDICATOR_OBVHIGHEST", "MWZT_INDICATOR_PRICE"})) return std::nullopt;
      // One value becomes two arguments for these, just as two become three for
      // MWZT_INDICATOR_MENTALINVAVR below.
      if (is({"MWZT_INDICATOR_MENTALINV", "MWZT_INDICATOR_SWINGHIGH", "MWZT_INDICATOR_SWINGLOW"})) return 2;
      return 1;
    case 2:
      if (is({"MWZT_INDICATOR_ATRBANDBOTTOM", "MWZT_INDICATOR_ATRBANDTOP", "MWZT_INDICATOR_BOLLINGERBANDBOTTOM",
              "MWZT_INDICATOR_BOLLINGERBANDTOP", "MWZT_INDICATOR_PRICELOWEST", "MWZT_INDICATOR_PRICEHIGHEST"}))
        return std::nullopt;
      if (is({"MWZT_INDICATOR_MENTALINVAVR"})) return 3;
      return 2;
    case 3:
      if (is({"MWZT_INDICATOR_DIFF", "MWZT_INDICATOR_PRICEAVR", "MWZT_INDICATOR_DISP"})) return std::nullopt;
      return 3;
    case 4:
      if (is({"MWZT_INDICATOR_ROCAVR", "MWZT_INDICATOR_PRICEAVR", "MWZT_INDICATOR_MACDHIST"})) return std::nullopt;
      return 4;
    // Five or more values have no template in this model, so the caller records nothing for them.
    default:
      return std::nullopt;
  }
}

TEST_F(InstallTest, EveryTemplateHoldsExactlyThePlaceholdersOfItsArguments) {
  std::map<std::string, int> used;  // template key -> arguments
  const std::string average = FGetIdMsg("MWZT_AVERAGE");
  for (const IndexData& r : Records()) {
    StrategyNode node;
    node.FillFromIndex(r);
    if (r.category == FGetIdMsg("MWZT_CATEGORY_CANDLEPATTERN")) {
      // A candle pattern's template is found by its signal name instead of an indicator name, and
      // takes no values.
      used["MWZT_FUNCTION_" + Bracketed(r.signalName)] = 0;
      continue;
    }
    // These signals use no template, so one stored for them would be reported as left over at the
    // end.
    if (IsManagement(r) || IsPosition(r)) continue;
    // Several signals may share an indicator and therefore one template text, whose placeholders
    // can fit only one argument count. The second use is therefore checked against the first
    // before it is stored.
    const auto use = [&](const std::string& name, size_t count) {
      if (const auto arguments = TemplateArguments(Bracketed(name), count)) {
        const std::string key = "MWZT_FUNCTION_" + Bracketed(name);
        EXPECT_TRUE(!used.count(key) || used[key] == *arguments) << key << " used with two argument counts";
        used[key] = *arguments;
      }
    };
    use(r.indicator1, node.indicator1Values.size());
    // An empty head means that the node has no second indicator to look up.
    if (node.indicator2Head.empty()) continue;
    const std::string b2 = Bracketed(r.indicator2);
    size_t count = node.indicator2Values.size();
    // These indicators are counted by their own values even where their name contains the average
    // text, so the rule below must pass them over.
    const bool own = IsIndicator(b2, "MWZT_INDICATOR_ROCAVR") || IsIndicator(b2, "MWZT_INDICATOR_PRICEAVR") ||
                     IsIndicator(b2, "MWZT_INDICATOR_VOLUMEAVR") || IsIndicator(b2, "MWZT_INDICATOR_ENVELOPE_BOTTOM") ||
                     IsIndicator(b2, "MWZT_INDICATOR_ENVELOPE_TOP");
    // An average or signal line is handed the first indicator's values and at most one of its own.
    // With two values on the first indicator and one on the second the count is 3; with none on
    // the second it stays 2.
    if (!own && (r.indicator2.find(average) != std::string::npos || IsIndicator(b2, "MWZT_INDICATOR_MACDSIG") ||
                 IsIndicator(b2, "MWZT_INDICATOR_MENTALINVAVR") || IsIndicator(b2, "MWZT_INDICATOR_STOCHSLOWD") ||
                 IsIndicator(b2, "MWZT_INDICATOR_STOCHFASTD")))
      count = node.indicator1Values.size() + (node.indicator2Values.empty() ? 0 : 1);
    use(r.indicator2, count);
  }
  for (const auto& [key, arguments] : used) {
    const std::string text = FGetIdMsg(key);
    ASSERT_FALSE(text.empty()) << key << " has no template";
    EXPECT_EQ(Placeholders(text), arguments) << key << " = " << text;
  }
  // No template is left over that no signal uses.
  for (const std::string& key : TemplateKeys()) EXPECT_TRUE(used.count(key)) << key << " is used by no signal";
}

// Adds a running compiler to the installation fixture, on a scratch folder, so that generated
// source can be compiled in the same case that builds it.
class InstallCompileTest : public InstallTest {
 protected:
  void SetUp() override {
    InstallTest::SetUp();
    folder_ = ::testing::TempDir() + "kestrin_install_compiler";
    std::filesystem::create_directories(folder_);
    // The compiler's folder gets a message database with an empty table before init_qn2_compiler
    // is given the path. The folder is not removed afterwards, so both the directory and the table
    // are created only if they are missing.
    sqlite3* db = nullptr;
    sqlite3_open((folder_ + "/compiler_msg2.db").c_str(), &db);
    sqlite3_exec(db, "create table if not exists message(key text, value text)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    // folder_ is a member, so the pointer passed here stays valid until the compiler has been shut
    // down.
    init_qn2_compiler(folder_.c_str());
    kestrintest::LoadShippedCatalogues();
  }
  // Undoes the set-up in reverse: the compiler stops before the catalogue and the generator are
  // destroyed.
  void TearDown() override {
    shutdown_qn2_compiler();
    InstallTest::TearDown();
  }

  // The cases take an empty result as acceptance; any other text is shown by the failing
  // expectation.
  static std::string Compile(const std::string& source) { return kestrintest::CompileStrategy(source); }
  static std::unique_ptr<StrategyNode> Node(const IndexData& record, int section) {
    return kestrintest::SignalNode(record, section);
  }
  static std::unique_ptr<StrategyNode> Group(int section, const char* op) { return kestrintest::OperatorNode(section, op); }

  std::string folder_;
};

// Each pairing of signal and section gets a document of its own, so a failure names one signal and
// one section and cannot be caused by a neighbour.
TEST_F(InstallCompileTest, EveryShippedSignalInEverySectionThatMayHoldIt) {
  for (const IndexData& record : Records()) {
    for (int section : SectionsFor(record)) {
      StrategySections doc;
      // AddChild returns the node it has added, so the chain builds root, group, signal. Sections
      // from 4 up hold the management exits and are joined with OR.
      doc.roots[section].AddChild(Group(section, section >= 4 ? "OR" : "AND"))->AddChild(Node(record, section));
      const std::string source = doc.BuildSource();
      ASSERT_FALSE(source.empty()) << record.signalName;
      EXPECT_EQ(Compile(source), "") << record.signalName << " in section " << section << "\n" << source;
    }
  }
  // The message is evaluated only when the expectation fails, which is when boxes_ has a first
  // element.
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
}

// Complements the single-signal case by placing all records in one document, where signals have to
// compile side by side and inside nested groups.
TEST_F(InstallCompileTest, AStrategyOfEveryShippedSignalAcrossAllSixSections) {
  StrategySections doc;
  StrategyNode* groups[StrategySections::kSectionCount];
  for (int i = 0; i < StrategySections::kSectionCount; ++i) groups[i] = doc.roots[i].AddChild(Group(i, i >= 4 ? "OR" : "AND"));
  // An OR group inside each condition section.
  StrategyNode* inner[4];
  for (int i = 0; i < 4; ++i) inner[i] = groups[i]->AddChild(Group(i, "OR"));
  // Counts only the signals that are spread out; the management signals below go into both of
  // their sections and do not advance it.
  size_t i = 0;
  for (const IndexData& record : Records()) {
    const std::vector<int> sections = SectionsFor(record);
    if (sections.size() == 2 && sections[0] == StrategySections::kLXEXT) {
      for (int section : sections) groups[section]->AddChild(Node(record, section));
      continue;
    }
    // The increment takes effect before the next line reads i. With i at 2 and four sections the
    // signal goes to sections[2], i becomes 3, and 3 % 3 is 0, so it lands in the inner OR group,
    // as does every third signal. inner has four entries, which is why management signals must
    // have been dealt with before this point.
    const int section = sections[i++ % sections.size()];
    (i % 3 ? groups[section] : inner[section])->AddChild(Node(record, section));
  }
  const std::string source = doc.BuildSource();
  ASSERT_FALSE(source.empty());
  EXPECT_EQ(doc.flags, 0x1E0u);
  EXPECT_EQ(Compile(source), "") << source;
}

}  // namespace
