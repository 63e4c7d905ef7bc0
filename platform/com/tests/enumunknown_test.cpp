/*
 * Follows an enumerator and its clone over three objects, checking positions, return codes and
 * reference counts. The objects live on the stack and only count, so a lost or surplus reference
 * shows in the final numbers.
 */
#include <gtest/gtest.h>

#include "platform/com/enumunknown.h"

namespace {

struct Counted : IUnknown {
  HRESULT QueryInterface(const IID&, void** object) override {
    *object = this;
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override { return --refs; }
  ULONG refs = 1;
};

TEST(EnumUnknown, HandsOutReferencedObjectsInOrder) {
  Counted a, b, c;
  IEnumUnknown* list = CreateEnumUnknown({&a, nullptr, &b, &c});
  EXPECT_EQ(a.refs, 2u) << "held by the enumerator";
  IUnknown* got[4] = {};
  ULONG fetched = 0;
  EXPECT_EQ(list->Next(2, got, &fetched), S_OK);
  EXPECT_EQ(fetched, 2u);
  EXPECT_EQ(got[0], &a);
  EXPECT_EQ(got[1], &b) << "null objects are left out";
  EXPECT_EQ(a.refs, 3u) << "and referenced for the caller";
  IEnumUnknown* copy = nullptr;
  ASSERT_EQ(list->Clone(&copy), S_OK);
  // Only one object is left of the four asked for, hence S_FALSE with a count of 1.
  EXPECT_EQ(list->Next(4, got, &fetched), S_FALSE);
  EXPECT_EQ(fetched, 1u);
  EXPECT_EQ(got[0], &c);
  EXPECT_EQ(copy->Next(1, got + 1, nullptr), S_OK);
  EXPECT_EQ(got[1], &c) << "a clone goes on from the same place";
  EXPECT_EQ(list->Skip(1), S_FALSE);
  EXPECT_EQ(list->Reset(), S_OK);
  EXPECT_EQ(list->Skip(3), S_OK);
  list->Release();
  copy->Release();
  // Each object handed out carries one reference for the caller. The list and its clone both
  // returned c, so it needs a second release.
  for (Counted* o : {&a, &b, &c}) o->Release();
  c.Release();
  EXPECT_EQ(a.refs, 1u);
  EXPECT_EQ(b.refs, 1u);
  EXPECT_EQ(c.refs, 1u);
}

}  // namespace
