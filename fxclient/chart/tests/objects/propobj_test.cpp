// The fourteen style groups: exact bytes, what each writes under its
// conditions, and reading them back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "PropObj.h"
#include "XmlPack.h"
#include "platform/mfc/dc.h"

namespace {

// A property object holding every record of the groups.
class AllProp : public CPropObj {
 public:
  // The record is copied, so the caller's own need not outlive the call.
  void SetUserMMVal(_ST_MINMAX_VAL* v) override { um = *v; }
  // The record getters hand out the address of a member, so a group's writer and reader work on
  // the same record and the tests can fill or check it directly. A null pointer from a getter
  // means that the object has no such record, which is the case EmptyProp covers.
  _ST_SINGLESTYLE* GetSingleSty() override { return &ls; }
  _ST_MINMAX_VAL* GetUserMMVal() override { return &um; }
  _ST_BARSTYLE* GetBarStyle() override { return &bs; }
  _ST_PENSTYLE* GetPenStyle() override { return &ps; }
  _ST_FILLSTYLE* GetFillStyle() override { return &fs; }
  // The groups are siblings one level deeper than the caller's indent, with no element around
  // them. Their order is free for reading, because LoadUserData picks each child by its tag. A new
  // group needs a term here and a branch there.
  std::string GetSaveData(void* gate, int indent) override {
    return GetSaveDataSP(gate, indent + 1) + GetSaveDataCVP(gate, indent + 1) + GetSaveDataPU(gate, indent + 1) +
           GetSaveDataLS(gate, indent + 1) + GetSaveDataBS(gate, indent + 1) + GetSaveDataPS(gate, indent + 1) +
           GetSaveDataFS(gate, indent + 1) + GetSaveDataSS(gate, indent + 1) + GetSaveDataOS(gate, indent + 1) +
           GetSaveDataES(gate, indent + 1) + GetSaveDataGS(gate, indent + 1) + GetSaveDataLF(gate, indent + 1) +
           GetSaveDataRF(gate, indent + 1) + GetSaveDataUM(gate, indent + 1);
  }
  CStyleObj* GetStyle() override { return nullptr; }
  _ST_SEQ_STYLE* GetSequence() override { return &ss; }
  _ST_FONTSTYLE* GetFontStyle() override { return &os; }
  _ST_EXTEND_STYLE* GetExtendStyle() override { return &es; }
  _ST_FLAGSTYLE* GetFlagStyle() override { return &gs; }
  int* GetCalcValPos() override { return &cvp; }
  int* GetPowerUnit() override { return &pu; }
  int* GetDivide() override { return nullptr; }
  double* GetHDiffUp() override { return nullptr; }
  CArray<DWORD, DWORD>* GetIndexCLR() override { return nullptr; }
  int* GetSizeProp() override { return &sp; }
  int* GetUseLogFlag() override { return &lf; }
  int* GetUseRevFlag() override { return &rf; }
  // The subclass reading convention: each child by its tag.
  void LoadUserData(void* node) override {
    // The node must be a CXmlNode, since the void pointer is cast straight to it. The loop visits
    // its direct children only, and a tag that matches no branch is skipped. The single style has
    // no branch because its writer gives no text.
    for (CXmlNode* child = static_cast<CXmlNode*>(node)->GetChildNode(); child; child = child->GetNextNode()) {
      const std::string tag = child->GetTagName();
      if (tag == "SIZEPROP") LoadUserDataSP(child);
      if (tag == "CALCVALPOS") LoadUserDataCVP(child);
      if (tag == "POWERUNIT") LoadUserDataPU(child);
      if (tag == "BARSTYLE") LoadUserDataBS(child);
      if (tag == "PENSTYLE") LoadUserDataPS(child);
      if (tag == "FILLSTYLE") LoadUserDataFS(child);
      if (tag == "SEQUENCE") LoadUserDataSS(child);
      if (tag == "FONTSTYLE") LoadUserDataOS(child);
      if (tag == "EXTENDSTYLE") LoadUserDataES(child);
      if (tag == "FLAGSTYLE") LoadUserDataGS(child);
      if (tag == "USELOGFLAG") LoadUserDataLF(child);
      if (tag == "USEREVFLAG") LoadUserDataRF(child);
      if (tag == "USERMINMAX") LoadUserDataUM(child);
    }
  }

  _ST_SINGLESTYLE ls;
  _ST_MINMAX_VAL um;
  _ST_BARSTYLE bs;
  _ST_PENSTYLE ps;
  _ST_FILLSTYLE fs;
  _ST_SEQ_STYLE ss;
  _ST_FONTSTYLE os;
  _ST_EXTEND_STYLE es;
  _ST_FLAGSTYLE gs;
  // These start at 0, so the round trip uses other values for them; a reader that did nothing
  // would then show up as 0.
  int cvp = 0, pu = 0, sp = 0, lf = 0, rf = 0;
};

// A property object with no records at all.
class EmptyProp : public CPropSeries {
 public:
  // A plain CPropSeries does hand out its own up-difference and reverse-flag values, so those
  // getters have to be overridden with null to get an object without records.
  _ST_MINMAX_VAL* GetUserMMVal() override { return nullptr; }
  double* GetHDiffUp() override { return nullptr; }
  int* GetUseRevFlag() override { return nullptr; }
};

TEST(PropGroups, PenStyleBytes) {
  AllProp p;
  p.ps = {0, 1, 255};
  // With indent 1 the element gets one tab and each attribute three: indent + 1 from the line
  // prefix and one more that the attribute writer puts before the name. The colour 255 is written
  // as eight hex digits after the #.
  EXPECT_EQ(p.GetSaveDataPS(nullptr, 1),
            "\t<PENSTYLE\t"
            "\r\n\t\t\tstyle\t=\"0\"\t"
            "\r\n\t\t\tweight\t=\"1\"\t"
            "\r\n\t\t\tclr\t=\"#000000FF\"\t/>\r\n");
}

TEST(PropGroups, ConditionalGroupsWriteWhatIsValid) {
  struct Case {
    const char* name;
    void (*setup)(AllProp&);
    // The writers are held as members of the base class, so one table type serves all groups; the
    // call on an AllProp still reaches its overridden getters.
    std::string (CPropObj::*write)(void*, int);
    const char* want;
  };
  // A record whose fields are not valid still writes its empty element, whereas the single style
  // and a font record without a font write no text at all. Each optional field depends on its own
  // valid word: in the flags row global is 1 but globalValid is not set, so only anchor_u appears.
  // The sequence needs both valid and shown.
  const Case cases[] = {
      {"fill not valid", [](AllProp& p) { p.fs = {0, 3, 0xFF, 0}; }, &CPropObj::GetSaveDataFS, "<FILLSTYLE\t/>\r\n"},
      {"fill valid", [](AllProp& p) { p.fs = {1, 3, 0xFF, 0}; }, &CPropObj::GetSaveDataFS,
       "<FILLSTYLE\t\r\n\t\tfill\t=\"3\"\t\r\n\t\tclr\t=\"#000000FF\"\t/>\r\n"},
      {"sequence shown not valid", [](AllProp& p) { p.ss.showValid = 0, p.ss.show = 1; }, &CPropObj::GetSaveDataSS,
       "<SEQUENCE\t/>\r\n"},
      {"sequence valid not shown", [](AllProp& p) { p.ss.showValid = 1, p.ss.show = 0; }, &CPropObj::GetSaveDataSS,
       "<SEQUENCE\t/>\r\n"},
      {"sequence shown", [](AllProp& p) { p.ss.showValid = 1, p.ss.show = 1; }, &CPropObj::GetSaveDataSS,
       "<SEQUENCE\t\r\n\t\tshow_u\t=\"1\"\t/>\r\n"},
      {"flags with anchor only", [](AllProp& p) { p.gs.anchorValid = 1, p.gs.anchor = 1, p.gs.global = 1; },
       &CPropObj::GetSaveDataGS, "<FLAGSTYLE\t\r\n\t\tanchor_u\t=\"1\"\t/>\r\n"},
      {"extension with snap only", [](AllProp& p) { p.es.snapValid = 1, p.es.snap = 1, p.es.lext = 1; },
       &CPropObj::GetSaveDataES, "<EXTENDSTYLE\t\r\n\t\tsnap_u\t=\"1\"\t/>\r\n"},
      {"user scale at two decimals", [](AllProp& p) { p.um = {1, 1.23456, -0.5}; }, &CPropObj::GetSaveDataUM,
       "<USERMINMAX\t\r\n\t\tuserType\t=\"1\"\t\r\n\t\tuserMax\t=\"1.23\"\t\r\n\t\tuserMin\t=\"-0.50\"\t/>\r\n"},
      {"size", [](AllProp& p) { p.sp = 12; }, &CPropObj::GetSaveDataSP, "<SIZEPROP\t\r\n\t\tvalue\t=\"12\"\t/>\r\n"},
      {"single style writes nothing", [](AllProp&) {}, &CPropObj::GetSaveDataLS, ""},
      {"font without a font object", [](AllProp&) {}, &CPropObj::GetSaveDataOS, ""},
  };
  for (const Case& c : cases) {
    // A new object for each row keeps the settings of one row out of the next.
    AllProp p;
    c.setup(p);
    EXPECT_EQ((p.*c.write)(nullptr, 0), c.want) << c.name;
  }
}

TEST(PropGroups, AbsentRecordsWriteNothing) {
  EmptyProp p;
  // This table and the readers' table below each list all fourteen groups, so a new group has to
  // be added to both.
  std::string (CPropObj::*writers[])(void*, int) = {
      &CPropObj::GetSaveDataSP, &CPropObj::GetSaveDataCVP, &CPropObj::GetSaveDataPU, &CPropObj::GetSaveDataLS,
      &CPropObj::GetSaveDataBS, &CPropObj::GetSaveDataPS,  &CPropObj::GetSaveDataFS, &CPropObj::GetSaveDataSS,
      &CPropObj::GetSaveDataOS, &CPropObj::GetSaveDataES,  &CPropObj::GetSaveDataGS, &CPropObj::GetSaveDataLF,
      &CPropObj::GetSaveDataRF, &CPropObj::GetSaveDataUM};
  for (auto w : writers) EXPECT_EQ((p.*w)(nullptr, 2), "");
  CXmlPack pack;
  // Every reader gets this same node whatever its tag, so the readers with no record have a real
  // node in hand and must still return without using it.
  ASSERT_EQ(pack.Parse("<PENSTYLE style=\"2\"/>"), 1);
  void (CPropObj::*readers[])(void*) = {
      &CPropObj::LoadUserDataSP, &CPropObj::LoadUserDataCVP, &CPropObj::LoadUserDataPU, &CPropObj::LoadUserDataLS,
      &CPropObj::LoadUserDataBS, &CPropObj::LoadUserDataPS,  &CPropObj::LoadUserDataFS, &CPropObj::LoadUserDataSS,
      &CPropObj::LoadUserDataOS, &CPropObj::LoadUserDataES,  &CPropObj::LoadUserDataGS, &CPropObj::LoadUserDataLF,
      &CPropObj::LoadUserDataRF, &CPropObj::LoadUserDataUM};
  AllProp all;
  // Two absences are tried for each group: p has no records but gets a node, and all has records
  // but gets a null node. There is nothing to compare; the test passes when every call returns.
  for (auto r : readers) {
    (p.*r)(pack.GetRoot());
    (all.*r)(nullptr);
  }
}

TEST(PropGroups, EveryGroupReadsBackWhatItWrote) {
  AllProp a;
  a.sp = 4, a.cvp = 8, a.pu = 2, a.lf = 1, a.rf = 1;
  // The colours differ from each other, so a reader that mixed up two attributes would be noticed
  // in the checked field.
  a.bs = {0x111111, 0x222222, 0x333333, 0x444444, 1, 1, 2, 3, 0};
  a.ps = {1, 2, 0x00336699};
  a.fs = {1, 5, 0x00ABCDEF, 0};
  a.ss.showValid = 1, a.ss.show = 1;
  a.es = {1, 1, 1, 1, 1, 1};
  a.gs.globalValid = a.gs.global = a.gs.anchorValid = a.gs.anchor = 1;
  a.gs.showValid = 1, a.gs.show = 0, a.gs.uptextValid = a.gs.uptext = 1;
  // The maximum is saved with two decimals, so 1.23456 comes back as 1.23; 0.5 loses nothing.
  a.um = {2, 1.23456, 0.5};
  LOGFONT lf{};
  // The record is zeroed first, so the fields not named here are defined when the font is made
  // from it.
  lf.lfHeight = -13, lf.lfWeight = 700, lf.lfItalic = 1, lf.lfCharSet = 128;
  std::strcpy(lf.lfFaceName, "Noto Sans CJK JP");
  a.os.SetFont(&lf);
  a.os.clr = 0x00010203;
  // GetSaveData returns bare sibling groups, so the test wraps them in one root, whose children
  // LoadUserData then walks.
  const std::string text = "<PROP\t>\n" + a.GetSaveData(nullptr, 0) + "</PROP>\r\n";
  CXmlPack pack;
  ASSERT_EQ(pack.Parse(text.c_str()), 1) << pack.GetErrorReport() << "\n" << text;

  AllProp b;
  // Valid words do not come back from the text. The fill reader skips a record that is not marked
  // valid, so the mark has to be set before loading, as it is for the sequence.
  b.fs.valid = 1, b.ss.showValid = 1;
  b.LoadUserData(pack.GetRoot());
  EXPECT_EQ(b.sp, 4);
  EXPECT_EQ(b.cvp, 8);
  EXPECT_EQ(b.pu, 2);
  EXPECT_EQ(b.lf, 1);
  EXPECT_EQ(b.rf, 1);
  EXPECT_EQ(b.bs.clrDBG, 0x444444u);
  EXPECT_EQ(b.bs.pweight, 3);
  EXPECT_EQ(b.bs.useUBG, 1);
  EXPECT_EQ(b.ps.clr, 0x00336699u);
  EXPECT_EQ(b.fs.fill, 5);
  EXPECT_EQ(b.fs.clr, 0x00ABCDEFu);
  EXPECT_EQ(b.ss.show, 1);
  // The sum is 3 only when all three flags came back as 1.
  EXPECT_EQ(b.es.lext + b.es.rext + b.es.snap, 3);
  EXPECT_EQ(b.es.lextValid, 0) << "valid words are never read";
  EXPECT_EQ(b.gs.global + b.gs.anchor + b.gs.uptext, 3);
  EXPECT_EQ(b.gs.show, 0);
  EXPECT_EQ(b.um.userType, 2);
  EXPECT_DOUBLE_EQ(b.um.userMax, 1.23);
  EXPECT_DOUBLE_EQ(b.um.userMin, 0.5);
  // The test stops here if no font was made, because the next lines call through the pointer.
  ASSERT_NE(b.os.font, nullptr);
  LOGFONT back{};
  b.os.font->GetLogFont(&back);
  EXPECT_EQ(back.lfHeight, -13);
  EXPECT_EQ(back.lfWeight, 700);
  EXPECT_EQ(back.lfItalic, 1);
  EXPECT_EQ(back.lfCharSet, 128);
  EXPECT_STREQ(back.lfFaceName, "Noto Sans CJK JP");
  EXPECT_EQ(b.os.clr, 0x00010203u);
}

TEST(PropGroups, ReadersKeepFieldsForEmptyOrMissingValues) {
  CXmlPack pack;
  ASSERT_EQ(pack.Parse("<FILLSTYLE fill=\"9\" clr=\"#000000FF\"/>"), 1);
  AllProp p;
  // The first field, valid, is 0, so the 9 and the colour in the text must not replace 3 and 7.
  p.fs = {0, 3, 7, 0};
  p.LoadUserDataFS(pack.GetRoot());
  EXPECT_EQ(p.fs.fill, 3) << "not valid: not read";
  EXPECT_EQ(p.fs.clr, 7u);
  // One pack serves three texts: it is emptied before each further Parse, and the root is asked
  // for again after it.
  pack.RemoveAll();
  ASSERT_EQ(pack.Parse("<PENSTYLE style=\"\" clr=\"#00000010\"/>"), 1);
  // The text has an empty style, no weight and a colour, so 4 and 5 must stay and only 6 changes,
  // to 0x10.
  p.ps = {4, 5, 6};
  p.LoadUserDataPS(pack.GetRoot());
  EXPECT_EQ(p.ps.style, 4);
  EXPECT_EQ(p.ps.weight, 5);
  EXPECT_EQ(p.ps.clr, 0x10u);
  pack.RemoveAll();
  // The element is called S because this reader goes by the attributes and not by the tag. The
  // word _DASH is turned into its number, 1.
  ASSERT_EQ(pack.Parse("<S draw=\"_DASH\" clr=\"#000000FF\" clrSBUp=\"#00000001\"/>"), 1);
  p.LoadUserDataLS(pack.GetRoot());
  EXPECT_EQ(p.ls.draw, 1);
  EXPECT_EQ(p.ls.clr, 255u);
  EXPECT_EQ(p.ls.clrSBUp, 0u) << "up and down colours only with use-SB";
  // The same node is read a second time with only the flag changed, so the new clrSBUp can come
  // from nothing else.
  p.ls.useSB = 1;
  p.LoadUserDataLS(pack.GetRoot());
  EXPECT_EQ(p.ls.clrSBUp, 1u);
}

TEST(PropSeries, AssignmentKeepsOrMakesTheAxisRecord) {
  CPropSeries with, without;
  with.m_pAxisInfo = new _ST_AXIS_INFO{{1, 2, 3}};
  with.m_dHDiffUp = 0.25;
  CPropSeries target;
  // With no record on either side, assignment must not create one.
  target = without;
  EXPECT_EQ(target.GetAxisInfo(), nullptr);
  target = with;
  ASSERT_NE(target.GetAxisInfo(), nullptr);
  // The target makes its own axis record and copies the values, so a later change in one object
  // does not reach the other.
  EXPECT_NE(target.GetAxisInfo(), with.GetAxisInfo());
  EXPECT_EQ(target.GetAxisInfo()->value[1], 2);
  EXPECT_EQ(*target.GetHDiffUp(), 0.25);
  // The 9 marks the target's own record: had the next assignment brought in other values, it would
  // be gone.
  target.m_pAxisInfo->value[1] = 9;
  target = without;
  ASSERT_NE(target.GetAxisInfo(), nullptr) << "a source without a record leaves ours";
  EXPECT_EQ(target.GetAxisInfo()->value[1], 9);
  EXPECT_EQ(target.GetPenStyle(), nullptr);
  EXPECT_EQ(target.GetUseLogFlag(), nullptr);
  EXPECT_NE(target.GetUseRevFlag(), nullptr);
  EXPECT_EQ(target.GetSaveData(nullptr, 0), "");
  CStyleObj style;
  EXPECT_EQ(style.m_nValue1, -1);
  EXPECT_EQ(style.m_nValue5, 255);
}

}  // namespace

namespace {

TEST(FontStyle, DefaultFontAndCopies) {
  _ST_FONTSTYLE style;
  EXPECT_EQ(style.font, nullptr);
  EXPECT_EQ(style.clr, 255u);
  // Null asks for the default font; it does not clear the one held.
  style.SetFont(nullptr);
  ASSERT_NE(style.font, nullptr) << "the default GUI font";
  _ST_FONTSTYLE copy = style;
  ASSERT_NE(copy.font, nullptr);
  // Copying has to make a second font, since a shared pointer would leave two records owning the
  // same object.
  EXPECT_NE(copy.font, style.font) << "each record owns its font";
  LOGFONT a{}, b{};
  style.font->GetLogFont(&a);
  copy.font->GetLogFont(&b);
  EXPECT_EQ(a.lfHeight, b.lfHeight);
  EXPECT_EQ(b.lfCharSet, DEFAULT_CHARSET);
}

}  // namespace
