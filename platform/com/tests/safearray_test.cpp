// Arrays of variants: bounds, elements in and out by indices (texts copied
// both ways), indices outside the bounds refused, copies deep, and
// variants that hold an array freeing it.
#include <gtest/gtest.h>

#include "platform/com/com.h"

namespace {

VARIANT Text(const char* text) { return VariantFromSjis(text); }

TEST(SafeArray, TwoDimensionsWithTheirBounds) {
  const SAFEARRAYBOUND bounds[] = {{3, 1}, {2, 0}};
  EXPECT_EQ(SafeArrayCreate(VT_I4, 2, bounds), nullptr) << "variants only";
  EXPECT_EQ(SafeArrayCreate(VT_VARIANT, 0, bounds), nullptr);
  SAFEARRAY* array = SafeArrayCreate(VT_VARIANT, 2, bounds);
  ASSERT_NE(array, nullptr);
  EXPECT_EQ(SafeArrayGetDim(array), 2u);
  LONG low = -9, high = -9;
  EXPECT_EQ(SafeArrayGetLBound(array, 1, &low), S_OK);
  EXPECT_EQ(SafeArrayGetUBound(array, 1, &high), S_OK);
  EXPECT_EQ(low, 1);
  EXPECT_EQ(high, 3);
  EXPECT_EQ(SafeArrayGetUBound(array, 2, &high), S_OK);
  EXPECT_EQ(high, 1);
  EXPECT_EQ(SafeArrayGetLBound(array, 3, &low), DISP_E_BADINDEX);

  VARIANT text = Text("abc");
  const LONG at[] = {3, 1};
  EXPECT_EQ(SafeArrayPutElement(array, at, &text), S_OK);
  VariantClear(&text);  // the array keeps its own copy
  struct Outside {
    LONG i, j;
  } outside[] = {{0, 0}, {4, 0}, {1, 2}, {1, -1}};
  VARIANT other = Text("x");
  for (const Outside& o : outside) {
    const LONG idx[] = {o.i, o.j};
    EXPECT_EQ(SafeArrayPutElement(array, idx, &other), DISP_E_BADINDEX) << o.i << "," << o.j;
  }
  VariantClear(&other);
  VARIANT back;
  ASSERT_EQ(SafeArrayGetElement(array, at, &back), S_OK);
  ASSERT_EQ(back.vt, VT_BSTR);
  EXPECT_EQ(SjisFromBSTR(back.bstrVal), "abc");
  VariantClear(&back);
  const LONG empty[] = {1, 0};
  ASSERT_EQ(SafeArrayGetElement(array, empty, &back), S_OK);
  EXPECT_EQ(back.vt, VT_EMPTY);

  // A variant holding the array copies it deeply and frees it when cleared.
  VARIANT holder;
  holder.vt = VT_ARRAY | VT_VARIANT;
  holder.parray = array;
  VARIANT copy;
  ASSERT_EQ(VariantCopy(&copy, &holder), S_OK);
  ASSERT_NE(copy.parray, array);
  VariantClear(&holder);
  ASSERT_EQ(SafeArrayGetElement(copy.parray, at, &back), S_OK);
  EXPECT_EQ(SjisFromBSTR(back.bstrVal), "abc");
  VariantClear(&back);
  VariantClear(&copy);
  EXPECT_EQ(copy.vt, VT_EMPTY);
  EXPECT_EQ(SafeArrayDestroy(nullptr), E_INVALIDARG);
}

}  // namespace
