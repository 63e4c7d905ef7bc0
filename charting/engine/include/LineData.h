#pragma once
// Result lines of an indicator: one value per bar (NO_VALUE for none), an
// optional colour and width per bar, a display property and, for a base
// line, its level. A line's property is saved as "name,kind,style,..."
// under a key built from its id.
#include <cstdint>
#include <string>
#include <vector>

namespace QN2 {

struct LineProperty {
  std::string id;
  std::string name;
  std::string legend;
  int32_t kind = 1;   // 1 line, 2 smart point, 3 unlisted line, 4 smart trend
  int32_t style = 1;  // 0 neither drawn nor listed, 11 out of the value range
  int32_t width = 1;
  int32_t color = 0;  // 0x00BBGGRR
  int32_t fillToBaseLines = 0;
  int32_t bandFillColor = 0;
  int32_t upperFillColor = 0;
  int32_t lowerFillColor = 0;
  int32_t bandRole = 0;  // 1, 2 the two lines of a band; 3 auxiliary line
  int32_t auxValue = 0;
  int32_t beginBar = 0;  // leading bars without a valid value
  int32_t shift = 0;
  int32_t baseSide = 0;  // base line: 1 upper, -1 lower
  int32_t plotColorDefault = -1;
  int32_t plotColor = -1;
  int32_t backColorDefault = -1;
  int32_t backColor = -1;
  int32_t textStyleDefault = 0;
  int32_t textStyle = 0;
  std::string text;
  bool hasText = false;
};

class LineDataImpl;

class LineData {
 public:
  LineData();
  LineData(const LineData& other);
  LineData& operator=(const LineData& other);
  virtual ~LineData();

  // Copies only the other line's property.
  void CopyLight(const LineData& other);
  LineProperty& Property();
  void SetProperty(const LineProperty& prop);

  std::vector<double>& ResultVector();
  // A bar outside the line reads NO_VALUE; a write there is dropped.
  double& operator[](int bar);
  std::vector<int32_t>& ColorVector();   // -1: the line's colour
  std::vector<uint8_t>& WidthVector();   // 255: the line's width
  double GetBaseLineValue();
  void SetBaseLineValue(double value);

  // Values, colours and widths to n bars (NO_VALUE, -1 and 255 appended).
  void resize(unsigned n);
  // Extremes over bars from..to (to -1 or past the end: the last bar),
  // skipping NO_VALUE; NO_VALUE when there is none.
  double GetMaximum(int from, int to);
  double GetMinimum(int from, int to);

  std::string SerializeProp();
  // Reads "key=items"; a text without "=" changes nothing. A bad colour
  // item throws QN2Error "Invalid color code[...]".
  void RestoreProp(const std::string& text);

 private:
  LineDataImpl* impl_;
};

}  // namespace QN2
