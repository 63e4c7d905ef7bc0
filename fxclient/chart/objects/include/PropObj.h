#pragma once
// Property objects: the visual settings of one chart object. `CPropObj`
// answers one accessor per style record (null: the object has no such
// style) and writes and reads the fourteen standard style groups, each one
// element of the save text with a fixed tag and fixed keys. Subclasses
// hold the records they need. The order of the virtual operations is an
// interface: the plug-ins are built against it.
#include <string>

#include "StyleRecords.h"

class CStyleObj;

class CPropObj {
 public:
  CPropObj() = default;
  virtual ~CPropObj();
  CPropObj& operator=(const CPropObj&) { return *this; }

  virtual void SetUserMMVal(_ST_MINMAX_VAL* value) = 0;
  virtual _ST_SINGLESTYLE* GetSingleSty() = 0;
  virtual _ST_MINMAX_VAL* GetUserMMVal() = 0;
  virtual _ST_BARSTYLE* GetBarStyle() = 0;
  virtual _ST_PENSTYLE* GetPenStyle() = 0;
  virtual _ST_FILLSTYLE* GetFillStyle() = 0;
  virtual std::string GetSaveData(void* gate, int indent) = 0;
  virtual CStyleObj* GetStyle() = 0;
  virtual _ST_SEQ_STYLE* GetSequence() = 0;
  virtual _ST_FONTSTYLE* GetFontStyle() = 0;
  virtual _ST_EXTEND_STYLE* GetExtendStyle() = 0;
  virtual _ST_FLAGSTYLE* GetFlagStyle() = 0;
  virtual int* GetCalcValPos() = 0;
  virtual int* GetPowerUnit() = 0;
  virtual int* GetDivide() = 0;
  virtual double* GetHDiffUp() = 0;
  virtual CArray<DWORD, DWORD>* GetIndexCLR() = 0;
  // Told just before the chart object deletes this object.
  virtual void Release() {}
  virtual int* GetSizeProp() { return nullptr; }
  virtual int* GetUseLogFlag() { return nullptr; }
  virtual int* GetUseRevFlag() { return nullptr; }
  virtual _ST_AXIS_INFO* GetAxisInfo() { return nullptr; }

  // The group writers: an element at `indent` tabs, each attribute on its
  // own line; an empty text when the object has no such record.
  virtual std::string GetSaveDataSP(void* gate, int indent);   // "SIZEPROP"
  virtual std::string GetSaveDataCVP(void* gate, int indent);  // "CALCVALPOS"
  virtual std::string GetSaveDataPU(void* gate, int indent);   // "POWERUNIT"
  virtual std::string GetSaveDataLS(void* gate, int indent);   // always empty
  virtual std::string GetSaveDataBS(void* gate, int indent);   // "BARSTYLE"
  virtual std::string GetSaveDataPS(void* gate, int indent);   // "PENSTYLE"
  virtual std::string GetSaveDataFS(void* gate, int indent);   // "FILLSTYLE"
  virtual std::string GetSaveDataSS(void* gate, int indent);   // "SEQUENCE"
  virtual std::string GetSaveDataOS(void* gate, int indent);   // "FONTSTYLE"
  virtual std::string GetSaveDataES(void* gate, int indent);   // "EXTENDSTYLE"
  virtual std::string GetSaveDataGS(void* gate, int indent);   // "FLAGSTYLE"
  virtual std::string GetSaveDataLF(void* gate, int indent);   // "USELOGFLAG"
  virtual std::string GetSaveDataRF(void* gate, int indent);   // "USEREVFLAG"
  virtual std::string GetSaveDataUM(void* gate, int indent);   // "USERMINMAX"
  // The group readers: a missing or empty attribute keeps its field.
  virtual void LoadUserDataSP(void* node);
  virtual void LoadUserDataCVP(void* node);
  virtual void LoadUserDataPU(void* node);
  virtual void LoadUserDataLS(void* node);
  virtual void LoadUserDataBS(void* node);
  virtual void LoadUserDataPS(void* node);
  virtual void LoadUserDataFS(void* node);
  virtual void LoadUserDataSS(void* node);
  virtual void LoadUserDataOS(void* node);
  virtual void LoadUserDataES(void* node);
  virtual void LoadUserDataGS(void* node);
  virtual void LoadUserDataLF(void* node);
  virtual void LoadUserDataRF(void* node);
  virtual void LoadUserDataUM(void* node);
  // A subclass reads its object's element here.
  virtual void LoadUserData(void* node) { (void)node; }
};

// A small named style kept by plot properties.
class CStyleObj {
 public:
  CStyleObj() = default;
  virtual ~CStyleObj() = default;
  CStyleObj(const CStyleObj&) = default;
  CStyleObj& operator=(const CStyleObj&) = default;

  std::string m_strName;
  int m_nValue1 = -1;
  int m_nValue2 = -1;
  int m_nValue3 = 0;
  int m_nValue4 = 1;
  int m_nValue5 = 255;
};

// The property object of indicator series: user scale, upper height
// margin, reverse flag and the indicator plug-in's axis record. The series
// writes its own settings, so saving and loading here do nothing.
class CPropSeries : public CPropObj {
 public:
  CPropSeries() = default;
  CPropSeries(const CPropSeries& other) : CPropObj() { *this = other; }
  ~CPropSeries() override;
  CPropSeries& operator=(const CPropSeries& other);

  void SetUserMMVal(_ST_MINMAX_VAL*) override {}
  _ST_SINGLESTYLE* GetSingleSty() override { return nullptr; }
  _ST_MINMAX_VAL* GetUserMMVal() override { return &m_stUserMM; }
  _ST_BARSTYLE* GetBarStyle() override { return nullptr; }
  _ST_PENSTYLE* GetPenStyle() override { return nullptr; }
  _ST_FILLSTYLE* GetFillStyle() override { return nullptr; }
  std::string GetSaveData(void*, int) override { return {}; }
  CStyleObj* GetStyle() override { return nullptr; }
  _ST_SEQ_STYLE* GetSequence() override { return nullptr; }
  _ST_FONTSTYLE* GetFontStyle() override { return nullptr; }
  _ST_EXTEND_STYLE* GetExtendStyle() override { return nullptr; }
  _ST_FLAGSTYLE* GetFlagStyle() override { return nullptr; }
  int* GetCalcValPos() override { return nullptr; }
  int* GetPowerUnit() override { return nullptr; }
  int* GetDivide() override { return nullptr; }
  double* GetHDiffUp() override { return &m_dHDiffUp; }
  CArray<DWORD, DWORD>* GetIndexCLR() override { return nullptr; }
  int* GetUseRevFlag() override { return &m_nRevFlag; }
  _ST_AXIS_INFO* GetAxisInfo() override { return m_pAxisInfo; }
  void LoadUserData(void*) override {}

  _ST_MINMAX_VAL m_stUserMM;
  double m_dHDiffUp = 0;
  int m_nReserved = 0;
  int m_nRevFlag = 0;
  _ST_AXIS_INFO* m_pAxisInfo = nullptr;
};
