#pragma once
// One study on a chart: a stored formula (id and cls of its formula row)
// bound to a price series, with its parameters, display settings, result
// and base lines, paint bars, menus, drawings, an alert slot and run flags.
// The row's texts are parsed into working maps when the indicator is set up
// and rebuilt from them before a column is read, saved or serialised.
//
// The exported class holds only a pointer to its implementation and its
// manager, so its layout stays fixed. Failures are thrown as QN2Error; a
// failing set-up or run also sets the failed flag.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "DrawRecords.h"
#include "FormulaRow.h"
#include "LineData.h"

namespace QN2 {

class Formula;
class OHLCData;
class IndiManager;
struct IndicatorImpl;

// Indicator type derived from the cls column.
enum EN_INDITYPE { IT_BID = 1, IT_UID = 2, IT_SHO = 4 };

class Indicator {
 public:
  using TextMap = std::map<std::string, std::string>;
  using Texts = std::vector<std::string>;

  Indicator();
  // Copies everything (the identity included) and makes an own formula.
  Indicator(const Indicator& other);
  Indicator& operator=(const Indicator& other);

  // The virtual operations, in their fixed slot order.
  virtual ~Indicator();
  // Set up as a function of another formula, without reading the store.
  virtual void SetupAsFunc(const std::string& id, const std::string& cls, const TextMap& params);
  virtual void ClearResult();
  // Empty again, keeping only the series and sequence ids.
  virtual void Destroy();
  virtual void ExecScript(OHLCData& data);

  // Takes over the other's settings, not its values, identity or formula.
  void CopyLight(const Indicator& other);
  void SetIndiMgr(IndiManager* manager) { manager_ = manager; }
  IndiManager* GetIndiMgr() const { return manager_; }

  // Set-up and formula.
  void Setup(const std::string& id, const std::string& cls, bool fromFactory);
  void GetFormula(const std::string& id, const std::string& cls);
  Formula* GetFormula();
  void InitResultData();
  bool IsFailed() const;

  // Row and store.
  const std::string& GetTitle() const;  // the id column
  const std::string& GetIndicatorCls() const;
  EN_INDITYPE GetIndicatorType() const;
  // Columns 5, and 6 and 9 when changed, are rebuilt before they are read.
  const std::string& GetField(int column);
  void Save();
  void SaveField(PropFieldType column);
  int GetAttrSet() const;
  void SetAttrSet(int bits);
  // Columns id, cls, title, property, parameter and etc joined by 0x1E.
  std::string SerializeProperties();
  void RestoreProperties(const std::string& text);

  // Lines; indexes are the caller's to keep in range.
  std::vector<LineData>& ResultLines();
  std::vector<LineData>& BaseLines();
  LineData& Line(int index);
  LineProperty& LineProp(int index);
  LineData& BaseLine(int index);
  LineProperty& BaseLineProp(int index);
  LineData& FindLine(const std::string& lineId);
  LineProperty& GetLineProperty(const std::string& lineId);
  int Dimension() const;
  int GetLength() const;
  void SetPlotSize(int n);
  // Value range of the drawn result lines over the bars.
  double GetMaximum(int firstBar, int lastBar);
  double GetMinimum(int firstBar, int lastBar);

  // Parameters; titles non-zero means names and values are display titles.
  const Texts& GetIndiParamNameList(int titles) const;
  std::string GetIndiParam(const std::string& name, int titles) const;
  // Validated by setting the formula up again; a rejected value is rolled
  // back and reported as "<name>:invalid value (<value>)".
  void SetIndiParam(const std::string& name, const std::string& value, int titles);
  Texts GetParameterVec();
  void SetParameterVec(const Texts& values);
  const TextMap& GetParameters() const;
  const TextMap& GetTitleMap() const;

  // Misc properties, user strings and menus.
  const TextMap& GetMiscMap() const;
  void SetMiscProp(const std::string& name, const std::string& value);
  const Texts& GetIndiMiscPropNameList() const;
  std::string GetUserString(const std::string& key) const;
  void SetUserString(const std::string& key, const std::string& value);
  Texts GetIndiMenu(const std::string& paramName, int titles) const;
  const Texts& GetMenuKeyList();
  Texts GetMenuItemList(const std::string& key);

  // Display settings, identity, alert and drawings.
  void SetDrawRegion(int region);
  int DrawRegion() const;
  void SetXAxisAsZero(int value);
  int XAxisAsZero() const;
  void SetDisplayDecimal(const std::string& text);
  std::string DisplayDecimal() const;
  void SetOhlcId(int id);
  int GetOhlcId() const;
  void SetSeqId(int id);
  int GetSeqId() const;
  int GetUniqueId() const;
  void SetPreviewMode(bool on);
  bool GetPreviewMode() const;
  void SetUsingIunderscorefxn(bool on);
  bool GetUsingIunderscorefxn() const;
  bool GetUpdateEveryTick() const;
  void SetUpdateEveryTick(bool on);
  void SetAlert(const char* message);
  void ClearAlert();
  bool IsAlertOccurred() const;
  const char* GetAlertMessage() const;
  std::vector<ST_TRENDLINE>& GetTLVec();
  std::vector<ST_DRAWTEXT>& GetTEXTVec();
  const std::vector<std::vector<int32_t>>& GetPaintBarVec() const;

 protected:
  IndicatorImpl* impl_;

 private:
  void CopyFrom(const Indicator& other);
  void MakeFormula(const std::string& id, const std::string& cls);
  IndiManager* manager_ = nullptr;
};

}  // namespace QN2
