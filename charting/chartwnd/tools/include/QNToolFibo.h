#pragma once
// The level-line tools: the level-line set shared by the Fibonacci and Gann
// tools (its keys in the parameter map and the chart profile) and the
// Fibonacci retracement.
#include <map>
#include <string>
#include <vector>

#include "QNToolBase.h"

class CDC;
class CPen;

namespace qntool {

// The key of field `field` of level n (1-based): field 0 show flag, 1 rate,
// 2 colour, 3 width, 4 style.
std::string LevelKey(int field, int n);
// Every key of a set of `count` levels in the set's order: the show flags,
// then the rates, the colours, the widths and the styles. A set with fixed
// rates (`withRates` FALSE) has no rate keys.
std::vector<std::string> LevelKeys(int count, bool withRates = true);
// Writes / reads the first `count` levels to / from the parameter map. A
// level the vector does not hold is skipped; a key missing from the map
// reads as 0.
void WriteLevels(const std::vector<QNRateLine>& levels, int count, std::map<std::string, std::string>& map,
                 bool withRates = true);
void ReadLevels(std::vector<QNRateLine>& levels, int count, std::map<std::string, std::string>& map,
                bool withRates = true);
// Writes the map's texts of the level keys to a profile section; reads the
// section back into the levels, keeping a value whose text is empty.
void SaveLevels(const std::string& section, int count, std::map<std::string, std::string>& map,
                bool withRates = true);
void InitLevels(const std::string& section, std::vector<QNRateLine>& levels, int count, bool withRates = true);
// After a step of a whole-tool move: the end value keeps its distance from
// the start value that the drag started with. Always TRUE.
BOOL KeepValueDistance(CQNToolBase& tool);

// The tools that draw one line per level (retracement, target): the ten
// default levels with the base-line settings, their tool keys and levels in
// the parameter map, the forced ends (level 1 at 0 %, level 2 at 100 %),
// the base-line pen and one level's line with its text.
void SetDefaultLevels(CQNToolBase& tool);
void WriteLevelToolParams(CQNToolBase& tool, int count);
void ReadLevelToolParams(CQNToolBase& tool, int count);
void ForceLevelEnds(std::vector<QNRateLine>& levels);
void MakeBaseLinePen(CPen& pen, const CQNToolBase& tool, CDC* dc);
// The level at value v from xl to xr: its pen, the line from xl + 1, the
// segment, and while the tool is idle the percentage and/or price text
// just below the line.
void DrawLevel(CDC* dc, CQNToolBase& tool, const QNRateLine& level, double v, int xl, int xr, int decimals,
               std::vector<CRect>& segments);

}  // namespace qntool

class CQNToolFiboRetrace : public CQNToolBase {
 public:
  static constexpr int kLevels = 10;
  explicit CQNToolFiboRetrace(int nToolType = 111);
  ~CQNToolFiboRetrace() override;
  void SetParamForProperty() override;
  void LoadPropertyFromParam() override;
  void SetLastPoint(CPoint pt) override;
  int MoveDrawPoint(CPoint pt) override;
  BOOL CorrectForMoveDrawPoint() override;
  BOOL ReDraw(CDC* pDC, int nFlag) override;
  void RestoreBackground(CDC* pDC, CBitmap* pBack) override;
  int HitTest(CPoint pt) override;
  void SaveProperty() override;
  void InitProperty() override;

  CRect m_rcStartData, m_rcEndData;
  std::vector<CRect> m_vSegment;  // (x1, y1, x2, y2) of each line drawn last
  int m_nComplete = 0;
};

class CQNToolFiboTarget : public CQNToolBase {
 public:
  static constexpr int kLevels = 10;
  explicit CQNToolFiboTarget(int nToolType = 122);
  ~CQNToolFiboTarget() override;
  void SetParamForProperty() override;
  void LoadPropertyFromParam() override;
  int MoveDrawPoint(CPoint pt) override;
  BOOL CorrectForMoveDrawPoint() override;
  BOOL ReDraw(CDC* pDC, int nFlag) override;
  void RestoreBackground(CDC* pDC, CBitmap* pBack) override;
  int HitTest(CPoint pt) override;
  BOOL CompleteDrawPoints() override;
  void SaveProperty() override;
  void InitProperty() override;

  CRect m_rcPointData[3];         // the anchor texts of P1, P2, P3 drawn last
  std::vector<CRect> m_vSegment;  // (x1, y1, x2, y2) of each line drawn last
  int m_nComplete = 0;
};
