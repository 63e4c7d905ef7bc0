#pragma once
// The chart's request packs (numbered lists of request units: the history
// steps and real-time registrations of a series) and the table that
// chooses a request's transaction code from the chart condition.
#include <memory>
#include <string>
#include <vector>

#include "scrchart/ChartCondition.h"

class CComNode;

class CCvtReqUnit {
 public:
  virtual ~CCvtReqUnit() = default;
  virtual void Assign(const CCvtReqUnit& other) { *this = other; }

  std::string key;
  int seq = 0;
  int dataType = 0;
  int request = 0;  // 0 history, 1 real time
  int use = 1;
};

class CCvtReqPack {
 public:
  virtual ~CCvtReqPack() = default;
  // The other pack's units (copies), last step and data type; the pack
  // number stays (the caller sets it).
  virtual void Assign(const CCvtReqPack& other);

  int number = 0;
  std::vector<std::unique_ptr<CCvtReqUnit>> units;
  int endSeq = 0;
  int dataType = 0;
};

class CCvtReqMng {
 public:
  explicit CCvtReqMng(int mode) : mode_(mode) {}
  virtual ~CCvtReqMng() = default;
  virtual void Assign(const CCvtReqMng& other);
  int Mode() const { return mode_; }

  // Appends the packs of a "ChartRequestSet" element. A pack whose
  // real-time units could never let it complete (more than one, or one
  // that is not at step -1) is refused with a log line.
  int LoadRequestSet(CComNode* element);
  // The first pack of the number, or none.
  CCvtReqPack* Find(int number) const;
  // Takes a pack (a handler's clone) into the manager.
  CCvtReqPack* Add(std::unique_ptr<CCvtReqPack> pack);
  const std::vector<std::unique_ptr<CCvtReqPack>>& Packs() const { return packs_; }

 private:
  int mode_;
  std::vector<std::unique_ptr<CCvtReqPack>> packs_;
};

struct CCvtTrInfoCond {
  int use = 1;
  int kind = -1;  // 0 exchange, 1 market, 2 period type, 3 price type, 4 data type
  std::vector<int> values;
};

struct CCvtTrInfoUnit {
  std::string codeText;
  int code = 0;
  int real = 0;
  std::vector<CCvtTrInfoCond> conditions;
  std::vector<int> exchanges, markets, times, dataTypes, callTypes;
};

// The transaction code table of a data handler.
class CCvtTrInfo {
 public:
  // Reads a "ChartTRCodeInfo" element: its "ver" is the matching mode.
  int Load(CComNode* element);
  int Mode() const { return mode_; }
  const std::vector<CCvtTrInfoUnit>& Units() const { return units_; }
  // 1 and the code of the first unit that serves the request, else 0 and
  // the code 0.
  int FindTrCode(int* code, int dataType, int request, const _ST_CRT_CF& condition) const;

 private:
  int mode_ = 0;
  std::vector<CCvtTrInfoUnit> units_;
};
