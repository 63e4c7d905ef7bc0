#pragma once
// The chart's data linker: one fixed-width request record for one
// transaction code, sent through the engine's data manager; the answer
// packets are gathered here and a complete response is handed to the
// chart host.
#include <memory>
#include <string>
#include <vector>

#include "platform/mfc/sync.h"
#include "scrchart/ChartCondition.h"
#include "zb_eng/ReplyLinker.h"

class CChartWrap;

// One symbol of a multi-symbol request.
struct _ST_MULTI_ENTRY {
  int inUse = 0;
  int exchange = 0;
  char type = 0;
  std::string code;
};

// The source of a multi-symbol request: the chart's condition and the
// symbols compared with it.
struct _ST_MULTI_SOURCE {
  _ST_CRT_CF condition;
  std::vector<_ST_MULTI_ENTRY> entries;
};

class CZBCrtDataLinker : public CUXReplyLinker, public CCriticalSection {
 public:
  static constexpr int kHistoryLength = 46;
  static constexpr int kKeyLength = 20;
  static constexpr int kMultiLength = 155;
  static constexpr int kMultiSlots = 5;
  static constexpr int kRealTimeKey = 4095;

  CZBCrtDataLinker();
  CZBCrtDataLinker(const CZBCrtDataLinker&) = delete;
  CZBCrtDataLinker& operator=(const CZBCrtDataLinker&) = delete;

  // ---- IUnknown
  HRESULT QueryInterface(const IID& iid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;
  // ---- IUXDataLinker: the reply (the rest does nothing)
  HRESULT OnResponseData(unsigned char* header, unsigned char* data, LONG length, LONG errorNumber,
                         char* errorText) override;

  // The transaction layout of that name: 1 when the data manager has it.
  int LoadDataSpec(int trCode);
  int BuildRequest(const _ST_CRT_CF* condition, int trCode, int clearAll);
  int BuildMultiCondition(int trCode, const _ST_MULTI_SOURCE* source, int clearAll);
  // 0 sends the request, 1 ends a real-time registration. 0 without a
  // record or a data manager.
  int SendRequest(int close);
  int SendBareRequest();
  // Every completed response, later packets without their header bytes;
  // 0 when nothing was gathered.
  int GetResponseData(std::vector<unsigned char>* out);
  const unsigned char* GetLastFirstBlock(int* length);
  void ClearResponses(int all);
  // The host goes: real-time registrations end, the data manager forgets
  // the linker, and no response reaches the host any more.
  void Detach();

  void SetOwner(CChartWrap* owner) { owner_ = owner; }
  CChartWrap* Owner() const { return owner_; }
  void SetHeaderLength(int length) { headerLength_ = length; }
  void SetDataKey(int key) { dataKey_ = key; }
  int DataKey() const { return dataKey_; }
  void SetSpecName(const std::string& name) { specName_ = name.substr(0, 31); }
  int TrCode() const { return trCode_; }
  // The code whose answers the linker takes (the layout may name another).
  void SetTrCode(int code) { trCode_ = code; }
  int RealData() const { return realData_; }
  const std::string& CodeText() const { return codeText_; }
  const std::string& CloseCodeText() const { return closeCodeText_; }
  const std::vector<unsigned char>& Record() const { return record_; }
  int RequestLength() const { return static_cast<int>(record_.size()); }
  int CompletedResponses() const { return static_cast<int>(completed_.size()); }

 protected:
  ~CZBCrtDataLinker() override;

 private:
  using Blocks = std::vector<std::vector<unsigned char>>;
  // Drops the record and the responses (the completed ones with `clearAll`).
  void ResetRequest(int clearAll);
  void KeepRecord(std::vector<unsigned char> record, int trCode);

  ULONG refs_ = 1;
  std::vector<Blocks> completed_;
  std::unique_ptr<Blocks> pending_;
  int headerLength_ = 0;
  std::vector<unsigned char> record_;
  bool hasRecord_ = false;
  int pendingLength_ = 0;
  int trCode_ = -1;
  CChartWrap* owner_ = nullptr;
  int realData_ = 0;
  int dataKey_ = 0;
  std::string specName_;
  std::string codeText_;
  std::string closeCodeText_;
  bool detached_ = false;
};

namespace scrchart {

// The symbol key of a record: the exchange in decimal followed by the
// symbol code, NUL padded to 20 bytes; false when the code is not 7
// characters long.
bool BuildSymbolKey(int exchange, const std::string& code, unsigned char* out);

}  // namespace scrchart
