// The trade properties text: 25 values, six significant digits.
#include <gtest/gtest.h>

#include <cstring>

#include "TradeProp.h"

namespace QN2 {
namespace {

// The text ends in a comma because the 25th value, the sound file, is empty after 24 numbers. The
// capital shows as 1e+07 because of the six-digit format. The trade unit and the mail switch have
// no place in the text.
TEST(TradeProp, DefaultText) {
  TradeProp p;
  EXPECT_EQ(p.SerializeProp(), "0,50,0,0,0,0,50,0,0,0,0,1e+07,2,0,1,0,2,2,1,0,0,2,2,0,");
  EXPECT_STREQ(p.soundFile, "");
  EXPECT_EQ(p.tradeUnit, 1);
  EXPECT_EQ(p.sendMail, 0);
}

TEST(TradeProp, RoundTrip) {
  TradeProp p;
  p.allowPyramiding = 1;
  p.maxEntries = -3;
  p.commission = 0.5;
  p.slippageAmount = 1.25;
  p.initialCapital = 12345678;
  p.marginAmount = 300000;
  p.bigPointValue = 10000;
  p.soundOn = 1;
  std::strcpy(p.soundFile, "C:\\home\\data\\sound\\bell.wav");
  TradeProp q;
  // These are set before the restore to show that RestoreProp leaves alone what the text doesn't
  // carry. The capital 12345678 is written as 1.23457e+07 and so comes back as 12345700.
  q.tradeUnit = 1000;
  q.sendMail = 1;
  q.SetUserString("k", "v");
  q.RestoreProp(p.SerializeProp());
  EXPECT_EQ(q.allowPyramiding, 1);
  EXPECT_EQ(q.maxEntries, -3);
  EXPECT_EQ(q.commision(), 0.5);
  EXPECT_EQ(q.slippage(), 1.25);
  EXPECT_EQ(q.initialCapital, 12345700) << "six significant digits";
  EXPECT_EQ(q.margin(), 300000);
  EXPECT_EQ(q.bigPointValue, 10000);
  EXPECT_STREQ(q.soundFile, "C:\\home\\data\\sound\\bell.wav");
  EXPECT_EQ(q.tradeUnit, 1000) << "not saved";
  EXPECT_EQ(q.sendMail, 1);
  EXPECT_EQ(q.GetUserString("k"), "v");
}

TEST(TradeProp, ShortLongAndOddTexts) {
  struct Case {
    const char* name;
    std::string text;
    int32_t maxEntries;
    double interestRate;
    const char* soundFile;
  };
  // The entry limit is the 2nd value and the interest rate the 13th. A missing sound file reads as
  // "0", unlike the empty one after a trailing comma. Blanks around a value are dropped, and a
  // path is cut at its first comma because the rest counts as a further value.
  const Case cases[] = {
      {"empty text", "", 0, 0, "0"},
      {"24 values", "0,50,0,0,0,0,50,0,0,0,0,1e+07,2,0,1,0,2,2,1,0,0,2,2,0", 50, 2, "0"},
      {"blanks around values", " 0 , 7 ,0,0,0,0,50,0,0,0,0,1e+07, 3.5 ,0,1,0,2,2,1,0,0,2,2,0, a.wav ", 7, 3.5,
       "a.wav"},
      {"a comma in the sound path", "0,1,0,0,0,0,50,0,0,0,0,1e+07,2,0,1,0,2,2,1,0,0,2,2,0,a,b.wav", 1, 2, "a"},
      {"no numbers", "x,y", 0, 0, "0"},
  };
  for (const Case& c : cases) {
    TradeProp p;
    p.RestoreProp(c.text);
    EXPECT_EQ(p.maxEntries, c.maxEntries) << c.name;
    EXPECT_EQ(p.interestRate, c.interestRate) << c.name;
    EXPECT_STREQ(p.soundFile, c.soundFile) << c.name;
  }
}

// Saving after a short text writes 25 zeros, the last of them being the sound file "0", so no
// trailing comma appears.
TEST(TradeProp, MissingValuesReadAsZero) {
  struct Case {
    const char* name;
    std::string text;
  };
  const Case cases[] = {
      {"empty text", ""},
      {"24 values", "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0"},
      {"one value", "0"},
  };
  for (const Case& c : cases) {
    TradeProp p;
    p.RestoreProp(c.text);
    EXPECT_EQ(p.SerializeProp(), "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0") << c.name;
  }
}

TEST(TradeProp, LongSoundPathIsCut) {
  TradeProp p;
  // Of the 150 characters 99 are kept, and strlen relies on a terminator after them.
  p.RestoreProp("0,50,0,0,0,0,50,0,0,0,0,1e+07,2,0,1,0,2,2,1,0,0,2,2,0," + std::string(150, 'x'));
  EXPECT_EQ(std::strlen(p.soundFile), 99u);
}

TEST(TradeProp, CopiesAndUserStrings) {
  TradeProp p;
  EXPECT_EQ(p.GetUserString("never"), "");
  p.SetUserString("k", "1");
  p.SetUserString("k", "2");
  EXPECT_EQ(p.GetUserString("k"), "2");
  p.quantity = 9;
  TradeProp copy(p);
  EXPECT_EQ(copy.GetUserString("k"), "2");
  EXPECT_EQ(copy.quantity, 9);
  // Initialize puts the quantity back from 9 to 1 but must not clear the user strings.
  copy.Initialize();
  EXPECT_EQ(copy.quantity, 1);
  EXPECT_EQ(copy.GetUserString("k"), "2") << "Initialize keeps the user strings";
}

}  // namespace
}  // namespace QN2
