#pragma once
// News marks kept per bar, answered as tool tips on their mark, and the
// pattern object that draws the matches its creator writes into it.
#include <string>
#include <vector>

#include "Plot.h"

// ---- news

// One news item.
struct _ST_DODNEWS {
  int nWord0 = 0;
  int nWord1 = 0;
  std::string strTitle;
};

// The news of one bar.
struct _ST_DODHNEWS {
  std::vector<_ST_DODNEWS> arrNews;
};

class CPropNews : public CPropEmpty {
 public:
  ~CPropNews() override;
};

class CDONews : public CDOPlot {
 public:
  CDONews() = default;
  ~CDONews() override;
  using CDOPlot::operator=;

  // The date, time and titles of the bar under the mouse while the mouse
  // is on that bar's mark; empty elsewhere.
  std::string GetTipText(_ST_DRAW_PARAM* param, CDrawObj* obj, CPoint point) override;
  int GetDataSize() override { return static_cast<int>(m_arrBars.size()); }

  // The producer sizes and fills the bars directly.
  std::vector<_ST_DODHNEWS>& Bars() { return m_arrBars; }
  // The centre row of a bar's mark and the side it lies on (1 above the
  // high, -1 below the low); false without the bar or the axes.
  bool MarkRow(_ST_DRAW_PARAM* param, int bar, int& y, int& direction);

 protected:
  CPropObj* CreatePropObj() override { return new CPropNews; }

  int m_nWord = 0;
  std::vector<_ST_DODHNEWS> m_arrBars;
};

// ---- patterns

// One segment of a match's projected path.
class CPatternResult {
 public:
  CPatternResult() = default;
  CPatternResult(const CPatternResult&) = default;
  CPatternResult& operator=(const CPatternResult&) = default;
  virtual ~CPatternResult();

  double dWord = 0;
  COLORREF clr = 0;
  double dUnread[2] = {-1.0, -1.0};
  int nUnread[3] = {-1, -1, 3};
  double dStart = 0;   // start price
  double dEnd = 0;     // end price
  double dLength = 0;  // share of the match's width
};

// The match starting at one bar.
class CPatternData {
 public:
  CPatternData() = default;
  CPatternData(const CPatternData& other) { *this = other; }
  // Every field but the second word; the path deep.
  CPatternData& operator=(const CPatternData& other);
  virtual ~CPatternData();

  int nFlag = 0;  // bit 0: a match to draw
  int nWord = 0;
  int nBar = -1;
  int nEndBar = -1;  // data index of the bar where the match ends
  double dRatio = 0;  // shown as a percentage
  double dPrice = 0;  // for the scale range
  double dUnread = -1.0;
  std::vector<CPatternResult>* pResults = nullptr;  // owned; null without a path
  COLORREF clr = 0;
};

// The plot's styles; the flag style's percent and image words choose what
// a match shows. Saved without the alpha value and never read back.
class CPropPattern : public CPropPlot {
 public:
  CPropPattern() = default;
  ~CPropPattern() override;
  std::string GetSaveData(void* gate, int indent) override;
  void LoadUserData(void*) override {}
  using CPropPlot::operator=;
};

class CDOPattern : public CDOPlot {
 public:
  CDOPattern();
  ~CDOPattern() override;
  using CDOPlot::operator=;

  void CalcMinMax(int start, int count, _ST_SCALEINFO* info, int flag) override;
  using CDOPlot::CalcMinMax;
  int GetDataSize() override { return static_cast<int>(m_arrData.size()); }
  void SetSize(int size) override;
  int Draw(_ST_DRAW_PARAM* param) override;
  void Clean() override { m_arrData.clear(); }
  void GetTitle(std::string&) override {}
  void CalcMinMaxEx(int first, int count, int visible, _ST_SCALEINFO* info, int flag) override;
  using CDOPlot::CalcMinMaxEx;

 protected:
  CPropObj* CreatePropObj() override;
  virtual int DrawImage(_ST_DRAW_PARAM* param);
  virtual int DrawSimbol(_ST_DRAW_PARAM* param);

 public:
  virtual CDOPattern& operator=(const CDOPattern& other);

  // The entries, one per bar where a match may start.
  std::vector<CPatternData>& Data() { return m_arrData; }

 protected:
  void RemoveData(const std::vector<CPatternData>* from);

  std::vector<CPatternData> m_arrData;
};
