// Result lines: resizing, extremes and the saved text of a line property.
#include <gtest/gtest.h>

#include "LineData.h"
#include "OHLCData.h"
#include "QN2Error.h"

namespace QN2 {
namespace {

// Fills the values alone; the colour and width vectors stay as a new line has them, so use it
// where just the values are read.
LineData LineOf(std::vector<double> values) {
  LineData line;
  line.ResultVector() = std::move(values);
  return line;
}

// A "to" of -1 stands for the last value and one past the end is cut back, but a negative "from"
// is refused, not moved to 0. NO_VALUE is a huge negative number, so a minimum that did not skip
// it would return it in place of -2.
TEST(LineData, Extremes) {
  struct Case {
    const char* name;
    std::vector<double> values;
    int from, to;
    double max, min;
  };
  const Case cases[] = {
      {"empty line", {}, 0, -1, NO_VALUE, NO_VALUE},
      {"negative from", {1, 2}, -1, -1, NO_VALUE, NO_VALUE},
      {"to below from", {1, 2, 3}, 2, 1, NO_VALUE, NO_VALUE},
      {"only marks", {NO_VALUE, NO_VALUE}, 0, -1, NO_VALUE, NO_VALUE},
      {"to -1 covers the end", {3, NO_VALUE, -2, 7}, 0, -1, 7, -2},
      {"to past the end", {3, 5, 1}, 1, 99, 5, 1},
      {"inner range", {9, 4, 6, 0}, 1, 2, 6, 4},
  };
  for (const Case& c : cases) {
    LineData line = LineOf(c.values);
    EXPECT_EQ(line.GetMaximum(c.from, c.to), c.max) << c.name;
    EXPECT_EQ(line.GetMinimum(c.from, c.to), c.min) << c.name;
  }
}

// New places get the unset mark of their own vector: NO_VALUE, colour -1 and width 255. Places
// that existed keep what was written, here 1.5 and 7.
TEST(LineData, ResizeKeepsThreeVectorsAligned) {
  LineData line;
  line.resize(3);
  line[0] = 1.5;
  line.ColorVector()[0] = 7;
  line.resize(5);
  EXPECT_EQ(line.ResultVector(), (std::vector<double>{1.5, NO_VALUE, NO_VALUE, NO_VALUE, NO_VALUE}));
  EXPECT_EQ(line.ColorVector(), (std::vector<int32_t>{7, -1, -1, -1, -1}));
  EXPECT_EQ(line.WidthVector(), std::vector<uint8_t>(5, 255));
  EXPECT_EQ(line[5], NO_VALUE) << "past the end";
  // operator[] must return something assignable even for index -1, but the 4 must not appear at
  // the next read outside the line.
  line[-1] = 4;
  EXPECT_EQ(line[-1], NO_VALUE) << "a write outside is dropped";
  line.resize(0);
  EXPECT_TRUE(line.ResultVector().empty() && line.ColorVector().empty() && line.WidthVector().empty());
}

TEST(LineData, CopiesAndLightCopies) {
  LineData a = LineOf({1, 2, 3});
  a.Property().name = "A";
  a.SetBaseLineValue(70);
  LineData b = LineOf({9});
  // Takes over the property but neither the values nor the base line, which is why b still reports
  // 0 and not 70.
  b.CopyLight(a);
  EXPECT_EQ(b.ResultVector(), std::vector<double>{9}) << "values stay";
  EXPECT_EQ(b.Property().name, "A");
  EXPECT_EQ(b.GetBaseLineValue(), 0);

  LineData c(a);
  EXPECT_EQ(c.ResultVector(), a.ResultVector());
  EXPECT_EQ(c.GetBaseLineValue(), 70);
  c = b;
  EXPECT_EQ(c.ResultVector(), std::vector<double>{9});
  // Assigning through a reference makes c both source and target; code that clears the target
  // before copying would lose the 9.
  LineData& self = c;
  c = self;
  EXPECT_EQ(c.ResultVector(), std::vector<double>{9});
  c.CopyLight(c);
  EXPECT_EQ(c.Property().name, "A");
}

// Items are stored by position. The first five are always written, later ones up to the last that
// is set, with unset ones left empty: a lone bandRole is item 12, so six empty items come before
// its 3. Colours keep red in the low byte, so 0x123456 is written as #563412. A backColorDefault
// of 0 gives #000000, which keeps black apart from unset.
TEST(LineData, SerializeProp) {
  struct Case {
    const char* name;
    void (*set)(LineProperty&);
    const char* expected;
  };
  const Case cases[] = {
      {"defaults", [](LineProperty&) {}, ",1,1,1,#000000"},
      {"band role only", [](LineProperty& p) { p.bandRole = 3; }, ",1,1,1,#000000,,,,,,,3"},
      {"every item",
       [](LineProperty& p) {
         p.name = "Close";
         p.kind = 2;
         p.style = 11;
         p.width = 3;
         p.color = 0x0000ff;
         p.plotColorDefault = 0x00ff00;
         p.backColorDefault = 0;
         p.bandFillColor = 0x123456;
         p.fillToBaseLines = 1;
         p.upperFillColor = 0xff0000;
         p.lowerFillColor = 0x010203;
         p.bandRole = 1;
         p.auxValue = -4;
       },
       "Close,2,11,3,#ff0000,#00ff00,#000000,#563412,1,#0000ff,#030201,1,-4"},
      {"fields that are not saved",
       [](LineProperty& p) {
         p.id = "line1";
         p.legend = "L";
         p.shift = 26;
         p.text = "t";
       },
       ",1,1,1,#000000"},
  };
  for (const Case& c : cases) {
    LineData line;
    c.set(line.Property());
    EXPECT_EQ(line.SerializeProp(), c.expected) << c.name;
  }
}

TEST(LineData, RestoreProp) {
  LineData line;
  line.Property().shift = 9;
  line.Property().beginBar = 5;
  // The text before '=' becomes the id, and the name item fills the legend as well. beginBar goes
  // back to 0 although the text has no item for it.
  line.RestoreProp("line1=Close,1,1,2,#ff0000");
  const LineProperty& p = line.Property();
  EXPECT_EQ(p.id, "line1");
  EXPECT_EQ(p.name, "Close");
  EXPECT_EQ(p.legend, "Close");
  EXPECT_EQ(p.width, 2);
  EXPECT_EQ(p.color, 255);
  EXPECT_EQ(p.beginBar, 0);
  EXPECT_EQ(p.shift, 9) << "not part of the text";

  // The text ends after item 5, so the items behind it must keep their values. Upper fill 0x123456
  // comes back as #563412 in place 10, followed by an empty item, 2 and 7.
  LineData later;
  later.Property().bandRole = 2;
  later.Property().upperFillColor = 0x123456;
  later.Property().auxValue = 7;
  later.Property().plotColorDefault = 0x654321;
  later.RestoreProp("line1=Close,1,1,2,#ff0000");
  EXPECT_EQ(later.SerializeProp(), "Close,1,1,2,#ff0000,#214365,,,,#563412,,2,7") << "missing items leave their fields";

  LineData spaced;
  // Blanks, tabs and line ends are trimmed around the id and the items. The empty third item still
  // counts as a place, so the 2 lands in width and not in style.
  spaced.RestoreProp("  line1 \t= Close , 4 ,, 2\r\n");
  EXPECT_EQ(spaced.Property().id, "line1");
  EXPECT_EQ(spaced.Property().name, "Close");
  EXPECT_EQ(spaced.Property().kind, 4);
  EXPECT_EQ(spaced.Property().style, 1) << "an empty item leaves its field";
  EXPECT_EQ(spaced.Property().width, 2);

  LineData eq;
  // The split is at the first '=', giving id "k" and name "a=b".
  eq.RestoreProp("k=a=b,2");
  EXPECT_EQ(eq.Property().name, "a=b") << "later '=' stay in the items";

  LineData none;
  none.Property().name = "kept";
  none.RestoreProp("Close,1,1,2");
  EXPECT_EQ(none.Property().name, "kept") << "no '=' changes nothing";
}

TEST(LineData, RoundTrip) {
  LineData a;
  LineProperty& p = a.Property();
  p.name = "Signal";
  p.kind = 4;
  p.color = 0x80ff;
  p.backColorDefault = 0xabcdef;
  p.lowerFillColor = 0x102030;
  p.auxValue = 12;
  LineData b;
  // SerializeProp writes no id, and RestoreProp ignores text without '=', so the caller has to put
  // a key in front.
  b.RestoreProp("sig=" + a.SerializeProp());
  EXPECT_EQ(b.SerializeProp(), a.SerializeProp());
  // Equal texts would also result if both sides dropped a field, so two late items are checked
  // directly.
  EXPECT_EQ(b.Property().backColorDefault, 0xabcdef);
  EXPECT_EQ(b.Property().lowerFillColor, 0x102030);
}

// Items are applied from left to right and not rolled back: kind is already 2 when the fifth item
// throws. A colour needs the '#' and, as the second text shows, more than four digits after it.
TEST(LineData, BadColourItems) {
  LineData line;
  try {
    line.RestoreProp("k=Close,2,1,1,ff0000");
    ADD_FAILURE() << "no exception";
  } catch (const QN2Error& e) {
    EXPECT_STREQ(e.what(), "Invalid color code[ff0000]");
  }
  EXPECT_EQ(line.Property().kind, 2) << "fields before the bad item keep their new values";
  EXPECT_THROW(line.RestoreProp("k=Close,2,1,1,#ff00"), QN2Error);
}

}  // namespace
}  // namespace QN2
