#include "CvtDataHandler.h"

#include "KVCChart.h"
#include "scrchart/ChartWrap.h"

int CCvtDataHandler::SetRequestMode(int mode) {
  mode_ = mode;
  requests_ = std::make_unique<CCvtReqMng>(mode);
  return 1;
}

int CCvtDataHandler::LoadRequestSet(CComNode* node) {
  if (!node) return 0;
  if (!requests_) requests_ = std::make_unique<CCvtReqMng>(mode_);
  return requests_->LoadRequestSet(node);
}

int CCvtDataHandler::LoadTrCodeInfo(CComNode* node) { return trInfo_.Load(node); }
int CCvtDataHandler::LoadSHSpec(CComNode* node) { return node ? 1 : 0; }
int CCvtDataHandler::LoadSHMultiOnce(CComNode* node) { return node ? 1 : 0; }

int CCvtDataHandler::AddScrHandler(const _ST_CRT_CF& condition, CChartWrap*, int) {
  handlers_.push_back(condition);
  return 1;
}

int CCvtDataHandler::StartHandlers(CChartWrap*) { return requests_ ? 1 : 0; }

void CCvtDataHandler::ResetAll() {}

int CCvtDataHandler::RefreshOverlays(int which, int on) {
  if (on) overlayRequests_ |= which;
  else overlayRequests_ &= ~which;
  return 1;
}

int CCvtDataHandler::OnReceive(CZBCrtDataLinker* linker) { return linker ? 1 : 0; }

int CCvtDataHandler::RequestData(CChartWrap*, _ST_CRT_UNIT* unit) {
  if (!unit) return 0;
  ++requestCount_;
  return 1;
}

int CCvtDataHandler::LoadData(int a, const char* file, const char* attribute, const char* value) {
  if (handlers_.empty() || !host_) return 0;
  auto load = host_->ChartExport<decltype(&SEF_ExLoadData)>("SEF_ExLoadData");
  if (!load) return 0;
  load(host_->ChartWindow(), a == 0 ? 1 : 0, reinterpret_cast<CXmlNode*>(static_cast<intptr_t>(a)), file, attribute,
       value);
  return 1;
}
