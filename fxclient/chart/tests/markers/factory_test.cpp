// The object factories: every kind and code gives its class with its type
// word and draw style, line studies their names, and the codes without a
// class null.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeindex>

#include "LineStudy.h"
#include "Markers.h"
#include "NewsPattern.h"
#include "NonTime.h"
#include "ObjFactory.h"
#include "ObjKinds.h"
#include "Plot.h"
#include "PriceBar.h"

namespace {

// std::type_info cannot be copied, so its std::type_index wrapper lets a class sit in a table row
// and be compared with ==.
template <class T>
std::type_index Of() {
  return std::type_index(typeid(T));
}

TEST(ObjectFactory, EveryKindAndCode) {
  const struct {
    int kind, code;
    std::type_index cls;
    const char* name;  // null: not checked
  } rows[] = {
      {KIND_PRICE, 0, Of<CDOPriceBar>(), nullptr},
      {KIND_PLOT, 0, Of<CDOPlotLine>(), nullptr},
      {KIND_PLOT, 1, Of<CDOSimpleBar>(), nullptr},
      {KIND_PLOT, 2, Of<CDOCandleBar>(), nullptr},
      {KIND_PLOT, 3, Of<CDONews>(), nullptr},
      {KIND_PLOT, 4, Of<CDOOrder>(), nullptr},
      {KIND_PLOT, 5, Of<CDOKagi>(), nullptr},
      {KIND_PLOT, 7, Of<CDOPnF>(), nullptr},
      {KIND_PLOT, 8, Of<CDOTLB>(), nullptr},
      {KIND_PLOT, 9, Of<CDORevC>(), nullptr},
      {KIND_PLOT, 10, Of<CDOAccumVol>(), nullptr},
      {KIND_PLOT, 11, Of<CDOPlotBaseLine>(), nullptr},
      {KIND_PLOT, 13, Of<CDOPositUnit>(), nullptr},
      {KIND_LS, 2, Of<CDOLS1PHorz>(), "Horizontal Line"},
      {KIND_LS, 0x900, Of<CDOLS1PHorz>(), "Base Line"},
      {KIND_LS, 0x901, Of<CDOOrderUnit>(), "Order Unit"},
      {KIND_LS, 0x902, Of<CDOPositUnit>(), "Position Unit"},
      {KIND_LS, 0x1003, Of<CDOLS1PVert>(), nullptr},
      {KIND_ORDER, 0, Of<CDOOrder>(), nullptr},
      {KIND_ORDER, 7, Of<CDOOrder>(), nullptr},
      {KIND_POSIT, 0, Of<CDOPosit>(), nullptr},
      {KIND_COMMENT, 0, Of<CDOComment>(), nullptr},
  };
  for (const auto& row : rows) {
    // The test owns what the factory returns, and unique_ptr frees it even when an assertion below
    // leaves the test early.
    std::unique_ptr<CDrawObj> obj(EC_CreateDrawObj(row.kind, row.code));
    ASSERT_NE(obj, nullptr) << row.kind << "/" << row.code;
    // typeid of the dereferenced pointer gives the object's exact class, so a subclass fails here
    // where a dynamic_cast would pass. It throws on a null pointer, which is why the null check
    // before it must stop the test.
    EXPECT_EQ(std::type_index(typeid(*obj)), row.cls) << row.kind << "/" << row.code;
    // The type word holds the kind in its upper 16 bits and the code in the lower ones: a line
    // study is kind 3, so code 0x901 gives 0x30901.
    EXPECT_EQ(obj->GetType(), (row.kind << 16) | row.code) << row.kind << "/" << row.code;
    EXPECT_EQ(obj->GetDrawStyle(), row.code) << row.kind << "/" << row.code;
    if (row.name) {
      EXPECT_EQ(obj->GetName(), row.name) << row.code;
    }
    if (row.kind == KIND_COMMENT) {
      EXPECT_EQ(obj->GetDOComment(), nullptr) << "comments have none of their own";
    }
  }
  // Plot codes through their own factory, the same classes.
  std::unique_ptr<CDrawObj> news(EC_CreatePlot(PLOT_NEWS));
  EXPECT_NE(dynamic_cast<CDONews*>(news.get()), nullptr);
  const struct {
    int kind, code;
  } nulls[] = {{1, 0}, {1, 4}, {4, 0}, {8, 0}, {-1, 0}, {KIND_PLOT, 6}, {KIND_PLOT, 12}, {KIND_PLOT, 14},
               {KIND_PLOT, -1}, {KIND_LS, 0}, {KIND_LS, 0x903}};
  // A code of -1, the gaps at 6 and 12 and the 14 just past the last plot code must not fall
  // through to a neighbouring class.
  for (const auto& row : nulls) EXPECT_EQ(EC_CreateDrawObj(row.kind, row.code), nullptr) << row.kind << "/" << row.code;
  EXPECT_EQ(EC_CreatePlot(12), nullptr);
}

}  // namespace
