// The chart object base: its fields and defaults, assignment, forwarding
// to the reference object, and the slot order a plug-in relies on.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "DrawObj.h"
#include "StubDrawObj.h"
#include "PropObj.h"
#include "platform/loader.h"

namespace {

// Counts the comments and property objects it made and that were deleted.
struct Counts {
  int props = 0;
  int propsReleased = 0;
  int propsDeleted = 0;
  int comments = 0;
  int commentsDeleted = 0;
};

class CountingProp : public CPropSeries {
 public:
  explicit CountingProp(Counts& c) : c_(c) { ++c_.props; }
  ~CountingProp() override { ++c_.propsDeleted; }
  // Counts without deleting. The base calls Release and then deletes the object itself, so a
  // Release that freed the memory would free it twice.
  void Release() override { ++c_.propsReleased; }
  _ST_PENSTYLE* GetPenStyle() override { return &pen; }
  _ST_PENSTYLE pen;

 private:
  Counts& c_;
};

// With a Counts it makes a counted property object and a comment. A comment is itself a TestObj,
// marked by isComment_ so that it makes neither of these; without that mark each comment would
// make another one.
class TestObj : public kvctest::StubDrawObj {
 public:
  explicit TestObj(Counts* c = nullptr, bool isComment = false) : c_(c), isComment_(isComment) {}
  ~TestObj() override {
    if (c_ && isComment_) ++c_->commentsDeleted;
  }
  using CDrawObj::operator=;
  CDrawObj* Clone() override {
    auto* copy = new TestObj(c_, isComment_);
    // Must come before the assignment, which fills the copy's own comment but doesn't create one.
    copy->InitDrawObj(1);
    *copy = *this;
    return copy;
  }
  void MarkHover() { SetHover(1); }
  void SetDecimals(int d) { m_nDecimals = d; }
  void SetAxis(CAxisUnit* axis) { m_pAxisY = axis; }
  CDrawObj* OwnComment() const { return m_pOwnComment; }

 protected:
  CPropObj* CreatePropObj() override { return c_ && !isComment_ ? new CountingProp(*c_) : nullptr; }
  CDrawObj* CreateComment() override {
    if (!c_ || isComment_) return nullptr;
    ++c_->comments;
    return new TestObj(c_, true);
  }

 private:
  Counts* c_;
  bool isComment_;
};

TEST(DrawObjBase, FreshObjectHasItsDefaults) {
  TestObj obj;
  EXPECT_EQ(obj.GetExtraID(), -1);
  EXPECT_EQ(obj.GetShowState(), 1);
  EXPECT_EQ(obj.GetCopyable(), 0);
  EXPECT_EQ(obj.GetUserData(), -1);
  // Returns the value held so far and puts -1 back, which here is the same number twice.
  EXPECT_EQ(obj.ResetUserData(), -1);
  EXPECT_EQ(obj.GetUserData(), -1);
  EXPECT_EQ(obj.GetPointVal(), 0) << "decimals -1 without a reference";
  EXPECT_EQ(obj.CanIHitTest(0), 1);
  EXPECT_EQ(obj.CanIMovable(), 0);
  EXPECT_EQ(obj.CanIDraw(), 1);
  EXPECT_EQ(obj.ClearData(0, 0), 1);
  EXPECT_EQ(obj.GetDWData(nullptr, 0), 1);
  double a = 0, b = 0;
  int n = 0;
  EXPECT_EQ(obj.CalcMA(a, b, n, 0, 0, 0, 0), 1);
  EXPECT_EQ(obj.GetIndexValue(3, 0, 2.5), 2.5);
  EXPECT_EQ(obj.DrawDisplay(nullptr, CPoint(4, 5), 0, 0), CPoint(4, 5));
  EXPECT_EQ(obj.GetUseLogFlag(), nullptr);
  EXPECT_EQ(obj.GetAxisY(), nullptr);
  // No property object yet: every style accessor answers null.
  const CDrawObj& c = obj;
  // The object was never initialised, so these accessors run without a property object and must
  // answer null instead of reaching through it.
  EXPECT_EQ(c.GetPenStyle(), nullptr);
  EXPECT_EQ(c.GetUserMMVal(), nullptr);
  EXPECT_EQ(c.GetHDiffUp(), nullptr);
  EXPECT_EQ(c.GetUseRevFlag(), nullptr);
  EXPECT_EQ(c.GetIndexCLR(), nullptr);
}

TEST(DrawObjBase, UserDataIsPointerWide) {
  TestObj obj;
  int record = 0;
  // The value is an intptr_t, so a 64-bit address comes back whole; an int would cut it.
  obj.SetUserData(reinterpret_cast<intptr_t>(&record));
  EXPECT_EQ(reinterpret_cast<int*>(obj.ResetUserData()), &record);
  EXPECT_EQ(obj.GetUserData(), -1);
}

TEST(DrawObjBase, StatusHalvesAndTypeWord) {
  TestObj obj;
  // Status and hover share one word, the hover flag in the upper half and the status in the lower.
  // The second SetDrawStatus must not clear the hover flag set in between, hence 0x10002.
  obj.SetDrawStatus(3);
  obj.MarkHover();
  obj.SetDrawStatus(2);
  EXPECT_EQ(obj.GetDrawStatus(), 2);
  EXPECT_EQ(obj.IsHover(), 1);
  EXPECT_EQ(obj.GetSelStatus(), 0x10002);
  obj.SetType(3, 4099);
  struct Case {
    int kind, code, want;
  };
  // A code of -1 matches any code, but the kind must still agree: kind 2 fails even with the right
  // code 4099.
  for (const Case& c : {Case{3, -1, 1}, Case{3, 4099, 1}, Case{3, 4, 0}, Case{2, -1, 0}, Case{2, 4099, 0}})
    EXPECT_EQ(obj.CheckType(c.kind, c.code, 99), c.want) << c.kind << "/" << c.code;
}

TEST(DrawObjBase, DecimalsAndAxisComeFromTheReference) {
  TestObj ref, obj;
  obj.SetDORef(&ref);
  ref.SetDecimals(3);
  EXPECT_EQ(obj.GetPointVal(), 3);
  // Only the -1 of a fresh object asks the reference. Another negative number counts as the
  // object's own value and reads as 0, although the reference has 3.
  obj.SetDecimals(-5);
  EXPECT_EQ(obj.GetPointVal(), 0);
  EXPECT_EQ(obj.SetPointVal(2), 2);
  EXPECT_EQ(obj.GetPointVal(), 2);
  auto* axis = reinterpret_cast<CAxisUnit*>(&ref);  // only compared, never used
  ref.SetAxis(axis);
  // The object has no axis of its own, so it answers with the one of its reference.
  EXPECT_EQ(obj.GetAxisY(), axis);
  EXPECT_EQ(obj.DoYouLinkMe(&ref), 1);
  EXPECT_EQ(obj.DoYouLinkMe(nullptr), 0);
  EXPECT_EQ(obj.DoYouLinkMe(&obj), 0);
}

TEST(DrawObjBase, InitOwnsPropertyAndComment) {
  Counts counts;
  {
    // The inner block ends the object's life before the final counts are compared.
    TestObj obj(&counts);
    obj.InitDrawObj(1);
    EXPECT_NE(obj.GetPenStyle(), nullptr);
    ASSERT_NE(obj.GetDOComment(), nullptr);
    EXPECT_EQ(obj.GetDOComment(), obj.OwnComment());
    // A second InitDrawObj replaces what the first one made: the old property object is released
    // and deleted and a new one is created. With 0 the old comment is deleted and none follows, so
    // the totals end at two property objects and one comment.
    obj.InitDrawObj(0);
    EXPECT_EQ(obj.GetDOComment(), nullptr);
    EXPECT_EQ(obj.OwnComment(), nullptr);
    EXPECT_EQ(counts.commentsDeleted, 1);
    EXPECT_EQ(counts.propsReleased, 1);
    EXPECT_EQ(counts.propsDeleted, 1);
  }
  EXPECT_EQ(counts.props, 2);
  EXPECT_EQ(counts.propsReleased, 2);
  EXPECT_EQ(counts.propsDeleted, 2);
  EXPECT_EQ(counts.comments, 1);
}

TEST(DrawObjBase, AssignmentCopiesFieldsNotOwnership) {
  Counts counts;
  TestObj source(&counts), target(&counts), ref;
  source.InitDrawObj(1);
  target.InitDrawObj(1);
  source.SetType(3, 4);
  source.SetName("Trend Line");
  source.SetExtraID(9);
  source.SetShowState(0);
  source.SetCopyable(1);
  source.SetDORef(&ref);
  source.SetUserData(5);
  source.GetDOComment()->SetName("comment text");
  // Remembered before the assignment, because the target must keep its own property object and not
  // take over the source's.
  CPropObj* targetProp = target.GetPropObj();
  target = source;
  EXPECT_EQ(target.GetType(), source.GetType());
  EXPECT_EQ(target.GetName(), "Trend Line");
  EXPECT_EQ(target.GetExtraID(), 9);
  EXPECT_EQ(target.GetShowState(), 0);
  EXPECT_EQ(target.GetCopyable(), 1);
  EXPECT_EQ(target.GetDORef(), &ref);
  EXPECT_EQ(target.GetUserData(), 5);
  EXPECT_EQ(target.GetPropObj(), targetProp) << "the property object stays";
  EXPECT_EQ(target.OwnComment()->GetName(), "comment text") << "own comments are assigned";
  // The target has two comment pointers after this: its own, which received the text, and the one
  // in use, which is borrowed from the source and is valid only as long as the source lives.
  EXPECT_EQ(target.GetDOComment(), source.GetDOComment()) << "the comment in use is the source's";
  const std::string before = source.GetName();
  // The cast picks the base class operator instead of the one the compiler makes for TestObj, and
  // assigning an object to itself must leave the name intact.
  source = static_cast<const CDrawObj&>(source);
  EXPECT_EQ(source.GetName(), before);
  std::unique_ptr<CDrawObj> clone(source.Clone());
  EXPECT_EQ(clone->GetName(), "Trend Line");
}

// The probe plug-in is built against the public headers only.
class SlotProbe : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder has to be set before LoadModule, which is given a bare file name.
    platform::SetModuleFolder(QN_BIN_DIR);
    module_ = platform::LoadModule("KvcSlotProbe.dll");
    ASSERT_NE(module_, nullptr) << platform::LastLoadError();
    create_ = reinterpret_cast<CDrawObj* (*)()>(platform::FindExport(module_, "KvcProbeCreate"));
    ASSERT_NE(create_, nullptr);
  }
  void TearDown() override {
    // TearDown runs even when SetUp stopped at a failed ASSERT, so the module may be null here.
    if (module_) platform::FreeModule(module_);
    platform::SetModuleFolder({});
  }
  platform::ModuleHandle module_ = nullptr;
  CDrawObj* (*create_)() = nullptr;
};

TEST_F(SlotProbe, LibraryCodeReachesThePluginsOverrides) {
  // The object's code lives in the plug-in, so it must be destroyed before the module is freed. As
  // a local of the test body it goes before TearDown runs.
  std::unique_ptr<CDrawObj> obj(create_());
  ASSERT_NE(obj, nullptr);
  EXPECT_EQ(obj->CheckType(2, 11, 0), 1);
  // InitDrawObj, run in the library, made the plug-in's property object
  // and comment.
  ASSERT_NE(obj->GetPenStyle(), nullptr);
  EXPECT_EQ(obj->GetPenStyle()->weight, 7);
  ASSERT_NE(obj->GetAxisInfo(), nullptr);
  EXPECT_EQ(obj->GetAxisInfo()->value[2], 3.5);
  ASSERT_NE(obj->GetDOComment(), nullptr);
  EXPECT_EQ(obj->GetDOComment()->DoIDrawWithPar(), 1);
  // The library's group writer asks the plug-in's accessor.
  EXPECT_NE(obj->GetPropObj()->GetSaveDataPS(nullptr, 0).find("#00ABCDEF"), std::string::npos);
  // The library forwards to a reference object that the plug-in made.
  TestObj attached;
  attached.SetDORef(obj.get());
  // The attached object still has decimals of -1 and takes the 42 of its reference. CanIDraw
  // likewise answers 0, where an object without a reference answers 1.
  EXPECT_EQ(attached.GetPointVal(), 42);
  EXPECT_EQ(attached.CanIDraw(), 0);
  // Late slots called through this program's view of the table.
  std::string message;
  EXPECT_EQ(obj->VerifyParam(nullptr, nullptr, 12, &message), 0);
  EXPECT_EQ(message, "probe refuses 12");
  EXPECT_EQ(obj->EventCommand(nullptr, nullptr), 77);
  EXPECT_EQ(obj->GetTipText(nullptr, nullptr, CPoint()), "probe tip");
  std::unique_ptr<CDrawObj> clone(obj->Clone());
  EXPECT_EQ(clone->CheckType(2, 11, 0), 1);
}

}  // namespace
