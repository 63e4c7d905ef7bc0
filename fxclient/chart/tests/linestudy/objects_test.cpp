// Line studies as objects: the factory rows and names, property defaults
// per class, the save text round trip, the tip text and the dialog.
#include <gtest/gtest.h>

#include <typeinfo>

#include "LsFixture.h"
#include "SFService.h"
#include "SaveText.h"
#include "KVCAM.h"
#include "KvcTestFiles.h"
#include "XmlPack.h"
#include "qntest/QtApplication.h"

namespace {

// Line studies are made by code through EC_CreateDrawObj, EC_CreateLineStudy or SF_CreateLS, and
// what they report is compared with tables of expected names, limits and property records. The
// factory and property tests need no chart; those on LsSave place studies with Make and pass the
// gate to the save calls. A round trip runs from GetSaveData through CXmlPack, the root's key and
// SF_CreateLS to LoadUserData, so the key has to be readable before a study of the right class
// exists. The template tests at the end load definition files into a local CKVCAM and look at what
// its CreateLS hands back.
QNTEST_QT_APPLICATION();

using kvctest::AllCodes;

// The expected name and limit come from the AllCodes table, so a study added to the factory is
// covered here only once it has a row there.
TEST(LineStudyFactory, EveryCodeMakesItsStudyWithNameTypeAndLimit) {
  for (const auto& row : AllCodes()) {
    std::unique_ptr<CDrawObj> obj(EC_CreateDrawObj(3, row.code));
    ASSERT_NE(obj, nullptr) << row.code;
    auto* study = dynamic_cast<CDOLS*>(obj.get());
    ASSERT_NE(study, nullptr) << row.code;
    EXPECT_EQ(study->GetName(), row.name) << row.code;
    // The type holds the 3 passed to the factory in its high word and the code in its low word:
    // code 4099 is 0x1003 and gives 0x31003.
    EXPECT_EQ(study->GetType(), 0x30000 | row.code) << row.code;
    EXPECT_EQ(study->GetDrawStyle(), row.code) << row.code;
    EXPECT_EQ(study->GetLimitCount(), row.limit) << row.code;
    EXPECT_EQ(study->IsHover(), 1) << row.code;
    // The codes split at 0x1000: 4099 and 4112 must answer 1, while a code such as 28 answers 0.
    EXPECT_EQ(study->GlobalField(), row.code >= 0x1000 ? 1 : 0) << row.code;
    std::unique_ptr<CDrawObj> copy(study->Clone());
    ASSERT_NE(copy, nullptr) << row.code;
    // typeid of the dereferenced pointers compares the dynamic classes, so a Clone that a derived
    // study inherited unchanged, making a base object, fails here even if the type and name agree.
    EXPECT_EQ(typeid(*copy), typeid(*study)) << row.code;
    EXPECT_EQ(copy->GetType(), study->GetType()) << row.code;
    EXPECT_EQ(copy->GetName(), row.name) << row.code;
  }
  // These lie around the valid codes, such as 16 between 15 and 17 or 0x1004 just after 0x1003; an
  // unknown code answers null and not some default study.
  for (int code : {0, 1, 3, 16, 29, 30, 31, 0x903, 0x1004})
    EXPECT_EQ(EC_CreateDrawObj(3, code), nullptr) << code;
}

// Codes 13 and 14 give the same class, so only the draw style tells the two studies apart and
// Clone has to carry it over.
TEST(LineStudyFactory, FibonacciArcsAreTheFansClassAndTheArcsClassStands) {
  std::unique_ptr<CDrawObj> arcs(EC_CreateLineStudy(13)), fan(EC_CreateLineStudy(14));
  EXPECT_EQ(typeid(*arcs), typeid(CDOLS2PFF));
  EXPECT_EQ(typeid(*fan), typeid(CDOLS2PFF));
  std::unique_ptr<CDrawObj> copy(arcs->Clone());
  EXPECT_EQ(typeid(*copy), typeid(CDOLS2PFF));
  EXPECT_EQ(copy->GetDrawStyle(), 13);
  // Built directly, since code 13 does not lead to this class.
  CDOLS2PFA unused;
  EXPECT_EQ(unused.GetLimitCount(), 2);
}

// What each class's property object holds: which records exist and the
// values the class gives them.
struct PropRow {
  int code;
  bool fill, extend, flag, seq, font;
  // The getters return pointers, and the test turns null into -1 before comparing. A stored zero
  // therefore stays distinct from a missing one: code 8 expects size 0, the other codes expect
  // none.
  int calcValPos, powerUnit, size;  // -1: answered null
};

TEST(LineStudyProps, EachClassCreatesItsOwnRecords) {
  // One row for each code, in the member order of PropRow. A class that gains or loses a record
  // needs its row changed; codes 23 to 26, for example, carry calcValPos 8, but only 25 and 26
  // also have power unit 1.
  const PropRow rows[] = {
      {2, false, false, false, false, false, -1, -1, -1},  {4, false, true, false, false, false, -1, -1, -1},
      {5, true, false, false, false, false, -1, -1, -1},   {6, true, true, false, false, false, -1, -1, -1},
      {7, true, true, false, false, false, -1, -1, -1},    {8, false, false, true, false, true, -1, -1, 0},
      {9, true, false, true, false, true, -1, -1, -1},     {10, false, false, false, false, false, -1, -1, -1},
      {11, false, false, false, false, false, -1, -1, -1}, {12, false, false, false, false, false, -1, -1, -1},
      {13, false, false, false, false, false, -1, -1, -1}, {14, false, false, false, false, false, -1, -1, -1},
      {15, false, false, false, true, true, -1, -1, -1},   {17, false, true, false, false, false, -1, -1, -1},
      {18, false, true, false, false, false, -1, -1, -1},  {19, false, true, false, false, false, -1, -1, -1},
      {20, false, true, false, false, false, -1, -1, -1},  {21, false, true, false, false, false, -1, -1, -1},
      {22, false, true, false, false, false, -1, -1, -1},  {23, false, true, false, false, false, 8, -1, -1},
      {24, false, true, false, false, false, 8, -1, -1},   {25, false, true, false, false, false, 8, 1, -1},
      {26, false, true, false, false, false, 8, 1, -1},    {27, false, false, false, false, false, -1, -1, -1},
      {28, false, false, false, false, false, -1, -1, -1}, {4099, false, false, true, false, false, -1, -1, -1},
      {4112, false, false, true, true, false, -1, -1, -1},
  };
  for (const PropRow& r : rows) {
    std::unique_ptr<CDrawObj> s(EC_CreateLineStudy(r.code));
    ASSERT_NE(s, nullptr);
    const _ST_PENSTYLE* pen = s->GetPenStyle();
    ASSERT_NE(pen, nullptr) << r.code;
    // The pen has no column in the table because the same defaults hold for all the codes listed.
    // As a COLORREF keeps red in its low byte, 255 is pure red.
    EXPECT_EQ(pen->style, 0);
    EXPECT_EQ(pen->weight, 1);
    EXPECT_EQ(pen->clr, 255u);
    EXPECT_EQ(s->GetFillStyle() != nullptr, r.fill) << r.code;
    EXPECT_EQ(s->GetExtendStyle() != nullptr, r.extend) << r.code;
    EXPECT_EQ(s->GetFlagStyle() != nullptr, r.flag) << r.code;
    EXPECT_EQ(s->GetSequence() != nullptr, r.seq) << r.code;
    EXPECT_EQ(s->GetFontStyle() != nullptr, r.font) << r.code;
    EXPECT_EQ(s->GetCalcValPos() ? *s->GetCalcValPos() : -1, r.calcValPos) << r.code;
    EXPECT_EQ(s->GetPowerUnit() ? *s->GetPowerUnit() : -1, r.powerUnit) << r.code;
    EXPECT_EQ(s->GetSizeProp() ? *s->GetSizeProp() : -1, r.size) << r.code;
    // The presence of the record was compared above; its contents are checked only where it
    // exists, so rows without a fill pass over this block.
    if (const _ST_FILLSTYLE* f = s->GetFillStyle()) {
      EXPECT_EQ(f->valid, 1);
      EXPECT_EQ(f->fill, 0);
      EXPECT_EQ(f->clr, 0xFFFFFFu);
      EXPECT_DOUBLE_EQ(f->alpha, 110.0);
    }
    if (const _ST_FONTSTYLE* f = s->GetFontStyle()) {
      EXPECT_EQ(f->font, nullptr);
      EXPECT_EQ(f->clr, 255u);
    }
  }
}

// Goes past the presence checks to the contents of the records. The members ending in Valid are
// compared apart from the values they accompany: the trend line has all three at 1 while lext,
// rext and snap are 0.
TEST(LineStudyProps, ExtendFlagAndSequenceValues) {
  std::unique_ptr<CDrawObj> tl(EC_CreateLineStudy(4)), rect(EC_CreateLineStudy(6)), trl(EC_CreateLineStudy(22)),
      gl(EC_CreateLineStudy(17)), gg(EC_CreateLineStudy(19)), vert(EC_CreateLineStudy(4099)),
      text(EC_CreateLineStudy(9)), symbol(EC_CreateLineStudy(8)), ftz(EC_CreateLineStudy(4112)),
      fr(EC_CreateLineStudy(15));
  const _ST_EXTEND_STYLE* e = tl->GetExtendStyle();
  EXPECT_EQ(std::make_tuple(e->lextValid, e->rextValid, e->snapValid, e->lext, e->rext, e->snap),
            std::make_tuple(1, 1, 1, 0, 0, 0));
  e = rect->GetExtendStyle();
  EXPECT_EQ(std::make_tuple(e->lextValid, e->rextValid, e->snapValid), std::make_tuple(0, 0, 1));
  e = trl->GetExtendStyle();
  EXPECT_EQ(std::make_tuple(e->lextValid, e->rextValid, e->snapValid), std::make_tuple(1, 1, 0));
  e = gl->GetExtendStyle();
  EXPECT_EQ(std::make_tuple(e->lextValid, e->rextValid, e->snapValid), std::make_tuple(0, 1, 0));
  e = gg->GetExtendStyle();
  // Code 19 does have an extend record, but with the three Valid members at 0. A non-null
  // GetExtendStyle alone therefore does not say that any of them is set.
  EXPECT_EQ(std::make_tuple(e->lextValid, e->rextValid, e->snapValid), std::make_tuple(0, 0, 0));
  EXPECT_EQ(std::make_pair(vert->GetFlagStyle()->globalValid, vert->GetFlagStyle()->global), std::make_pair(1, 1));
  EXPECT_EQ(std::make_pair(text->GetFlagStyle()->anchorValid, text->GetFlagStyle()->anchor), std::make_pair(1, 1));
  EXPECT_EQ(std::make_pair(symbol->GetFlagStyle()->uptextValid, symbol->GetFlagStyle()->uptext),
            std::make_pair(1, 0));
  const _ST_SEQ_STYLE* seq = ftz->GetSequence();
  EXPECT_EQ(seq->name, "Fibonacci Sequence");
  EXPECT_EQ(seq->interval, 1);
  // The size is asserted before indexing, as the last element is read below. Starting 1, 2, 3, 5,
  // the fourteenth Fibonacci number is 610; a list starting 1, 1 would end at 377.
  ASSERT_EQ(seq->values.GetSize(), 14);
  EXPECT_DOUBLE_EQ(seq->values[0], 1);
  EXPECT_DOUBLE_EQ(seq->values[13], 610);
  seq = fr->GetSequence();
  EXPECT_EQ(seq->name, "Retracement");
  EXPECT_EQ(seq->exp, "%");
  EXPECT_EQ(seq->interval, 0);
  const double levels[] = {0, 23.6, 38.2, 50, 61.8, 100, 161.8, 261.8, 423.2};
  ASSERT_EQ(seq->values.GetSize(), 9);
  // A new sequence holds its levels twice, in values and in defaults, and the two must start out
  // equal.
  for (int i = 0; i < 9; ++i) {
    EXPECT_DOUBLE_EQ(seq->values[i], levels[i]);
    EXPECT_DOUBLE_EQ(seq->defaults[i], levels[i]);
  }
}

// A numeric property has no presence flag of its own: its getter answers null while the stored
// number is out of range. The second half covers assignment, which merges records and does not
// replace the whole set.
TEST(LineStudyProps, GettersAnswerNullOutsideTheirRangesAndCopyKeepsTargetOnlyRecords) {
  CPropLS fresh;
  EXPECT_EQ(fresh.GetFillStyle(), nullptr);
  EXPECT_EQ(fresh.GetCalcValPos(), nullptr);
  EXPECT_EQ(fresh.GetPowerUnit(), nullptr);
  EXPECT_EQ(fresh.GetSizeProp(), nullptr);
  EXPECT_EQ(fresh.GetBarStyle(), nullptr);
  EXPECT_EQ(fresh.GetUserMMVal(), nullptr);
  // The allowed ranges differ. Size accepts 0 but not 3, whereas the power unit refuses 0 and
  // accepts 1, so zero cannot serve as a common mark for "not set".
  fresh.m_nSize = 3;
  EXPECT_EQ(fresh.GetSizeProp(), nullptr);
  fresh.m_nSize = 0;
  EXPECT_NE(fresh.GetSizeProp(), nullptr);
  fresh.m_nPowerUnit = 0;
  EXPECT_EQ(fresh.GetPowerUnit(), nullptr);
  fresh.m_nPowerUnit = 1;
  EXPECT_NE(fresh.GetPowerUnit(), nullptr);

  CPropLS withFill, without;
  withFill.AddFill()->clr = 0x123456;
  without.AddExtend()->rext = 1;
  // The source has an extend record and no fill. After the assignment the target has gained the
  // extend with rext 1 and still has its own fill colour, so copying from an object that lacks a
  // record does not clear it.
  withFill = without;
  ASSERT_NE(withFill.GetFillStyle(), nullptr);
  EXPECT_EQ(withFill.GetFillStyle()->clr, 0x123456u);
  ASSERT_NE(withFill.GetExtendStyle(), nullptr);
  EXPECT_EQ(withFill.GetExtendStyle()->rext, 1);

  CPropLSFR silent;
  EXPECT_EQ(silent.GetSaveData(nullptr, 0), "");
}

// Only records that exist are written. The names are searched for in the whole text, so an absent
// group must not appear even as an empty tag.
TEST(LineStudyProps, TrendLineSavesThePenAndExtendGroupsOnly) {
  std::unique_ptr<CDrawObj> tl(EC_CreateLineStudy(4));
  const std::string text = tl->GetPropObj()->GetSaveData(nullptr, 0);
  EXPECT_NE(text.find("PENSTYLE"), std::string::npos);
  EXPECT_NE(text.find("EXTENDSTYLE"), std::string::npos);
  for (const char* absent : {"FILLSTYLE", "FLAGSTYLE", "SEQUENCE", "FONTSTYLE", "CALCVALPOS", "POWERUNIT", "SIZEPROP"})
    EXPECT_EQ(text.find(absent), std::string::npos) << absent;
}

// Adds a reload step to the line study fixture, so that a test can compare a study with what its
// own save text brings back.
class LsSave : public kvctest::LsTest {
 protected:
  // The study read back from its save text through a fresh object.
  std::unique_ptr<CDOLS> Reload(CDOLS* study, std::string* text = nullptr) {
    const std::string saved = study->GetSaveData(&gate, 0);
    if (text) *text = saved;
    CXmlPack pack;
    // Null stands for text that does not parse and, further down, for a key that yields no line
    // study. Callers have to check the result before using it.
    if (!pack.Parse(saved.c_str())) return nullptr;
    CXmlNode* root = pack.GetRoot();
    int key = -1;
    // The class is chosen from the key attribute in the text and not from the study passed in, so
    // a wrongly written key shows up as a null or different study.
    GetTransData(key, root->GetParam("key"));
    std::unique_ptr<CDOLS> back(dynamic_cast<CDOLS*>(SF_CreateLS(key)));
    if (!back) return nullptr;
    // The new study is tied to the price object just as it will be when the caller saves it again;
    // values are printed with that object's decimals.
    back->SetDORef(price);
    back->LoadUserData(root);
    return back;
  }
};

TEST_F(LsSave, EveryCodeComesBackWithItsPointsTextsAndSettings) {
  for (const auto& row : AllCodes()) {
    std::vector<std::pair<int, double>> pts;
    // With three points this gives bars 20, 35 and 50 and values 150.12345, 151.11110 and
    // 152.09875. None needs more than five decimals, so printing them with five loses nothing and
    // the tolerance below can be as tight as 1e-7.
    for (int i = 0; i < row.limit; ++i) pts.push_back({20 + 15 * i, 150.12345 + 0.98765 * i});
    CDOLS* s = Make(row.code, pts);
    ASSERT_NE(s, nullptr);
    // Quotes, a backslash, dollar signs and bytes above 0x7F: characters that would end or garble
    // an attribute if they were written without escaping.
    s->Points()[0].text = "a \"q\" \\ back $x$ \x93\xfa\x96\x7b";
    // The casts pick out the classes with settings of their own and give them unusual values.
    // These are not compared one by one afterwards: if loading dropped m_nRun, the second save
    // would print something other than -10 and the text comparison at the end would fail.
    if (auto* gann = dynamic_cast<CDOLS1PGann*>(s)) {
      gann->m_dRise = -1.25;
      gann->m_nRun = -10;
    }
    if (auto* t = dynamic_cast<CDOLS1PText*>(s)) t->m_nAnchorX = 77, t->m_nAnchorY = 88;
    if (auto* t = dynamic_cast<CDOLS2PTLBA*>(s)) t->m_dAngle = 33.5, t->m_dRadius = 120.25;
    if (auto* t = dynamic_cast<CDOLS2PTrL*>(s)) t->m_nMethod = 2;
    if (auto* t = dynamic_cast<CDOLS1PSymbol*>(s)) t->m_strSymbol = "12";
    // Both values differ from the defaults of 255 and 1, so a pen that was not loaded cannot pass
    // by chance.
    s->GetPenStyle()->clr = 0x00AA5500;
    s->GetPenStyle()->weight = 2;
    std::string text;
    std::unique_ptr<CDOLS> back = Reload(s, &text);
    ASSERT_NE(back, nullptr) << row.code << "\n" << text;
    ASSERT_EQ(back->GetDataSize(), s->GetDataSize()) << row.code;
    for (int i = 0; i < s->GetDataSize(); ++i) {
      const _ST_DODLS &a = s->Points()[static_cast<size_t>(i)], &b = back->Points()[static_cast<size_t>(i)];
      EXPECT_EQ(a.date, b.date) << row.code;
      EXPECT_EQ(a.time, b.time) << row.code;
      EXPECT_EQ(a.flag, b.flag) << row.code;
      EXPECT_NEAR(a.value, b.value, 1e-7) << row.code;
      EXPECT_EQ(a.text, b.text) << row.code;
    }
    EXPECT_EQ(back->GetPenStyle()->clr, 0x00AA5500u) << row.code;
    EXPECT_EQ(back->GetPenStyle()->weight, 2) << row.code;
    // Saving the reloaded study must give the same text to the byte, which also covers the
    // settings without a check of their own.
    EXPECT_EQ(back->GetSaveData(&gate, 0), text) << row.code;
  }
}

TEST_F(LsSave, TheSectionsAndTheirAttributesInOrder) {
  CDOLS* s = Make(4099, {{30, 151.5}});
  const std::string text = s->GetSaveData(&gate, 0);
  // An attribute is written as its name, a tab, then the equals sign, hence the tabs in the search
  // strings. The type is the key with 3 in the high word: 0x00031003 against 0x00001003.
  const size_t type = text.find("type\t=\"0x00031003\""), key = text.find("key\t=\"0x00001003\""),
               global = text.find("global\t=\"1\""), name = text.find("name\t=\"Vertical Line\"");
  ASSERT_NE(type, std::string::npos) << text;
  // A piece that is not found gives npos, the largest size_t, and so fails in the comparison where
  // it stands on the left. That is why one chain of comparisons checks presence as well as order.
  EXPECT_LT(type, key);
  EXPECT_LT(key, global);
  EXPECT_LT(global, name);
  const size_t lsdata = text.find("<LSDATA"), prop = text.find("<PROP"), end = text.find("</LSOBJ>");
  EXPECT_LT(name, lsdata);
  EXPECT_LT(lsdata, prop);
  EXPECT_LT(prop, end);
  EXPECT_NE(text.find("key\t=\"data000\""), std::string::npos);
  EXPECT_NE(text.find("value#\t=\"151.50000\""), std::string::npos) << "the price object's decimals";
  EXPECT_EQ(text.find("<EXTRA"), std::string::npos) << "a vertical line has no extra settings";
}

TEST_F(LsSave, PointKeysPassThreeDigitsAndOldTextsStillLoad) {
  CDOLS* s = Make(4);
  // Keys count from zero, so 1001 points end at data1000. Three digits are a minimum width, as in
  // data000, and not a limit.
  for (int i = 0; i < 1001; ++i) s->Points().push_back(_ST_DODLS{});
  EXPECT_NE(s->GetSaveLSData(&gate, 0).find("\"data1000\""), std::string::npos);

  CXmlPack pack;
  // Unlike the current output, these points have no key and one tag is in lower case. Two points
  // must come out: both spellings of the tag count, OTHER and BOGUS are skipped, and an empty date
  // or a time of "abc" does not drop its point.
  ASSERT_TRUE(pack.Parse("<LSOBJ key=\"4\"><LSDATA><value flag=\"1\" date=\"1240105\" time=\"0\" value#=\"151.23\"/>"
                         "<VALUE date=\"\" time=\"abc\" value=\"9\"/><OTHER/></LSDATA><BOGUS/></LSOBJ>"));
  CDOLS* t = Make(4);
  t->LoadUserData(pack.GetRoot());
  ASSERT_EQ(t->GetDataSize(), 2);
  EXPECT_DOUBLE_EQ(t->Points()[0].value, 151.23);
  EXPECT_DOUBLE_EQ(t->Points()[0].date, 1240105);
  EXPECT_DOUBLE_EQ(t->Points()[1].value, 0) << "a \"value\" without '#' is not read";
  // A null node leaves the points already loaded as they are; it neither clears them nor fails.
  t->LoadUserData(nullptr);
  t->LoadUserLSData(nullptr);
  EXPECT_EQ(t->GetDataSize(), 2);
}

TEST_F(LsSave, ExtraSectionsPerClass) {
  auto extra = [&](CDOLS* s) { return s->GetSaveExtra(&gate, 0); };
  // The static casts in this test rely on the factory's class for the code, so a code moved to
  // another class would make them invalid.
  auto* gann = static_cast<CDOLS1PGann*>(Make(17, {{10, 150}}));
  gann->m_nRun = -10;
  gann->m_dRise = 2.5;
  EXPECT_NE(extra(gann).find("gann_rise\t=\"2.50\""), std::string::npos);
  EXPECT_NE(extra(gann).find("gann_run\t=\"-10\""), std::string::npos);
  auto* symbol = static_cast<CDOLS1PSymbol*>(Make(8, {{10, 150}}));
  EXPECT_NE(extra(symbol).find("symbol_code\t=\"0\""), std::string::npos);
  // A symbol study writes its code even when it is the initial "0"; only an empty code leaves the
  // section out.
  symbol->m_strSymbol.clear();
  EXPECT_EQ(extra(symbol), "");
  auto* tlba = static_cast<CDOLS2PTLBA*>(Make(20, {{10, 150}, {20, 151}}));
  // 450 is beyond a full turn and survives saving and loading as it stands. It is folded to 450 -
  // 360 = 90 only when CalcExtraData runs, which accepts a null draw parameter here.
  tlba->m_dAngle = 450;
  std::unique_ptr<CDOLS> back = Reload(tlba);
  auto* t2 = static_cast<CDOLS2PTLBA*>(back.get());
  EXPECT_DOUBLE_EQ(t2->m_dAngle, 450);
  t2->CalcExtraData(nullptr);
  EXPECT_DOUBLE_EQ(t2->m_dAngle, 90);
  // Folding removes whole turns and keeps the sign: 370 becomes 10 and -725 becomes -725 + 720 =
  // -5. Exactly 360 stays 360 and does not become 0, and -90 is not turned into 270.
  for (auto [in, out] : {std::pair{370.0, 10.0}, {-725.0, -5.0}, {360.0, 360.0}, {-90.0, -90.0}}) {
    t2->m_dAngle = in;
    t2->CalcExtraData(nullptr);
    EXPECT_DOUBLE_EQ(t2->m_dAngle, out) << in;
  }
}

TEST_F(LsSave, SaveDefaultWritesTheUsersPropertiesOfTheCode) {
  CDOLS* s = Make(4, {{10, 150}, {20, 151}});
  s->GetPenStyle()->clr = 0x00FF00;
  // Writing a file here makes the folder exist before its path is handed over as the place for the
  // user's defaults.
  base.Write("user/ls/keep", "");
  // SaveDefault is given no path, so the user's folder and the .ulf extension have to be set
  // before it is called. The test writes no none.crt; the definition file plays no part here.
  SF_LoadLSEx((base.Path() + "none.crt").c_str(), (base.Path() + "user/ls/").c_str(), ".ulf");
  s->SaveDefault(&gate);
  std::unique_ptr<CDrawObj> fresh(SF_CreateLS(4));
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->GetPenStyle()->clr, 0x00FF00u) << "the user's default comes back with a new study";
}

TEST_F(LsSave, TipTextNeedsEveryPointAndTakesTheNameOnly) {
  CDOLS* s = Make(4, {{10, 150}});
  // A trend line takes two points. With one it is still being drawn and has no tip; adding the
  // second is enough to bring the name out.
  EXPECT_EQ(s->GetTipText(nullptr, nullptr, CPoint()), "");
  s->Points().push_back(s->Points()[0]);
  EXPECT_EQ(s->GetTipText(nullptr, nullptr, CPoint()), "[ Trend Line ]");
  s->SetName("%n %s %d");
  EXPECT_EQ(s->GetTipText(nullptr, nullptr, CPoint()), "[ %n %s %d ]") << "the name is text, never a format";
}

TEST_F(LsSave, CopiesAreIndependentAndKeepTheClassSettings) {
  auto* gann = static_cast<CDOLS1PGann*>(Make(18, {{10, 150}}));
  gann->m_nRun = 12;
  std::unique_ptr<CDrawObj> copy(gann->Clone());
  auto* g2 = static_cast<CDOLS1PGann*>(copy.get());
  EXPECT_EQ(g2->m_nRun, 12);
  // The point is changed in the copy and read in the original, which shows that the two do not
  // share their point storage.
  g2->Points()[0].value = 1;
  EXPECT_DOUBLE_EQ(gann->Points()[0].value, 150);
  // Selection is not among the things a copy takes on: it starts with no point selected.
  EXPECT_EQ(g2->SelIndex(), -1);
  EXPECT_EQ(*g2->GetSystem(), 0);
}

TEST_F(LsSave, DoubleClickWithoutThePropertyModuleAnswersMinusOne) {
  CDOLS* s = Make(4, {{10, 150}, {20, 151}});
  EXPECT_EQ(s->EventDblClk(&gate, nullptr), -1);
}

}  // namespace

namespace {

// Two sources feed a new study. Code 4 has a template in the definition file and takes its name,
// weight and colour from there; code 6 has none and keeps the class's name, with only the weight
// replaced by the user's file.
TEST(LineStudyTemplates, TheDefinitionFilesTemplateIsCopiedAndTheUsersDefaultLoadedOverIt) {
  kvctest::TempFolder dir;
  dir.Write("LSCfg.crt",
            "<LSCFG><DOBJ id=\"4\" name=\"My Line\"><PROP><PENSTYLE style=\"2\" weight=\"3\" clr=\"#00112233\"/>"
            "</PROP></DOBJ></LSCFG>");
  // A user's default is found by its file name: LS, the code, then the extension given to
  // LoadLSEx, so code 6 is LS6.ulf.
  dir.Write("user/LS6.ulf", "<LSOBJ id=\"0x0006\"><PROP><PENSTYLE weight=\"4\"/></PROP></LSOBJ>");
  CKVCAM am;
  am.LoadLSEx((dir.Path() + "LSCfg.crt").c_str(), (dir.Path() + "user/").c_str(), ".ulf");
  std::unique_ptr<CDrawObj> tl(am.CreateLS(4)), rect(am.CreateLS(6));
  ASSERT_NE(tl, nullptr);
  EXPECT_EQ(tl->GetName(), "My Line");
  EXPECT_EQ(tl->GetPenStyle()->weight, 3);
  EXPECT_EQ(tl->GetPenStyle()->clr, 0x112233u);
  ASSERT_NE(tl->GetExtendStyle(), nullptr) << "the copy keeps its class's records";
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(rect->GetName(), "Rectangle");
  EXPECT_EQ(rect->GetPenStyle()->weight, 4) << "the user's default";
  EXPECT_EQ(am.CreateLS(3), nullptr);
}

}  // namespace

namespace {

// The installed file and AllCodes are compared position by position, so the order of the entries
// matters as well as their number. A new drawing tool has to be put at the same place in both.
TEST(LineStudyTemplates, TheInstalledDefinitionFileListsEveryDrawingTool) {
  CKVCAM am;
  am.LoadLSEx(QN_SOURCE_DIR "/fxclient/chart/home/Chart/System/LSCfg.crt", "", "");
  CArray<_ST_VALUE_INFO, _ST_VALUE_INFO&> list;
  ASSERT_EQ(am.GetLSList(&list), 1);
  // A size mismatch stops the test here, since the loop indexes both lists with the same counter.
  ASSERT_EQ(list.GetSize(), static_cast<INT_PTR>(AllCodes().size()));
  for (INT_PTR i = 0; i < list.GetSize(); ++i) {
    EXPECT_EQ(list[i].nHalf, AllCodes()[static_cast<size_t>(i)].code);
    EXPECT_EQ(std::string(static_cast<const char*>(list[i].strText)), AllCodes()[static_cast<size_t>(i)].name);
  }
  std::unique_ptr<CDrawObj> fork(am.CreateLS(12));
  ASSERT_NE(fork, nullptr);
  EXPECT_EQ(fork->GetName(), "Andrews's Pitchfork");
}

}  // namespace
