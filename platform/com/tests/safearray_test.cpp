// Arrays of variants: bounds, elements in and out by indices (texts copied
// both ways), indices outside the bounds refused, copies deep, and
// variants that hold an array freeing it. Vectors of 32-bit numbers: one
// dimension only, elements by index and in place, locked while accessed,
// and handed over in a variant tagged VT_SAFEARRAY that leaves the array
// to its holder.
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

TEST(SafeArray, VectorsOfNumbers) {
  const SAFEARRAYBOUND two[] = {{2, 0}, {2, 0}};
  EXPECT_EQ(SafeArrayCreate(VT_I4, 2, two), nullptr) << "numbers come in one dimension";
  EXPECT_EQ(SafeArrayCreateVector(VT_BSTR, 0, 3), nullptr);
  SAFEARRAY* rows = SafeArrayCreateVector(VT_I4, 0, 3);
  ASSERT_NE(rows, nullptr);
  VARTYPE vt = VT_EMPTY;
  EXPECT_EQ(SafeArrayGetVartype(rows, &vt), S_OK);
  EXPECT_EQ(vt, VT_I4);
  LONG low = -1, high = -1;
  SafeArrayGetLBound(rows, 1, &low);
  SafeArrayGetUBound(rows, 1, &high);
  EXPECT_EQ(low, 0);
  EXPECT_EQ(high, 2);
  for (LONG i = 0; i < 3; ++i) {
    const LONG value = 10 * (i + 1);
    EXPECT_EQ(SafeArrayPutElement(rows, &i, &value), S_OK) << i;
  }
  const LONG past = 3, before = -1, value = 7;
  EXPECT_EQ(SafeArrayPutElement(rows, &past, &value), DISP_E_BADINDEX);
  EXPECT_EQ(SafeArrayPutElement(rows, &before, &value), DISP_E_BADINDEX);
  LONG back = 0;
  const LONG middle = 1;
  EXPECT_EQ(SafeArrayGetElement(rows, &middle, &back), S_OK);
  EXPECT_EQ(back, 20);

  void* data = nullptr;
  ASSERT_EQ(SafeArrayAccessData(rows, &data), S_OK);
  auto* numbers = static_cast<LONG*>(data);
  EXPECT_EQ(numbers[0], 10);
  EXPECT_EQ(numbers[2], 30);
  numbers[0] = 5;
  EXPECT_EQ(SafeArrayDestroy(rows), DISP_E_ARRAYISLOCKED) << "an array in use stays";
  EXPECT_EQ(SafeArrayUnaccessData(rows), S_OK);
  EXPECT_EQ(SafeArrayUnaccessData(rows), E_UNEXPECTED);
  const LONG first = 0;
  SafeArrayGetElement(rows, &first, &back);
  EXPECT_EQ(back, 5) << "written in place";

  SAFEARRAY* copy = SafeArrayCopy(rows);
  ASSERT_NE(copy, nullptr);
  SafeArrayGetElement(copy, &middle, &back);
  EXPECT_EQ(back, 20);
  EXPECT_EQ(SafeArrayDestroy(copy), S_OK);

  // Tagged 27, the array is its holder's: clearing the variant leaves it.
  VARIANT holder;
  holder.vt = VT_SAFEARRAY;
  holder.parray = rows;
  VariantClear(&holder);
  EXPECT_EQ(holder.vt, VT_EMPTY);
  SafeArrayGetElement(rows, &middle, &back);
  EXPECT_EQ(back, 20);
  EXPECT_EQ(SafeArrayDestroy(rows), S_OK);
}

}  // namespace
