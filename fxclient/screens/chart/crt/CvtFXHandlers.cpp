#include "CvtFXHandlers.h"

#include <cstdio>

#include "CvtRequest.h"
#include "KVCChart.h"
#include "scrchart/ChartWrap.h"
#include "scrchart/ZBCrtDataLinker.h"

namespace {

constexpr int kOrders = 2, kPositions = 5, kNews = 1;

}  // namespace

void CCSHM4FX::ApplyChainCondition(CChartWrap* chart, _ST_CRT_CF* condition) {
  if (!condition) return;
  const int pack = condition_.requestPack;
  condition_ = *condition;
  condition_.requestPack = pack;
  condition_.page = 1;
  condition->page = 1;
  if (pack_) pack_->number = pack;
  pager_.Reset();
  BuildLinkInfos(chart, condition_);
  if (next_) next_->ApplyChainCondition(chart, condition);
}

int CCSHM4FX::ForwardToChain(int flags, int send) {
  const int type = pack_ ? pack_->dataType : -1;
  if ((type == kOrders && (flags & 1)) || (type == kPositions && (flags & 2)) || (type == kNews && (flags & 4))) {
    pager_.Reset();
    condition_.page = 1;
    BuildLinkInfos(Host(), condition_);
    if (send) SendRequest(nullptr, nullptr);
  }
  return next_ ? next_->ForwardToChain(flags, send) : 1;
}

int CCSHM4FX::OnRecvData4History(int, _ST_DLINFO* info) {
  if (!info || !info->linker || !info->unit) return -1;
  std::vector<unsigned char> data;
  info->linker->GetResponseData(&data);
  const std::string page(data.begin(), data.end());
  switch (pager_.Take(info->trCode, page)) {
    case scrchart::CListPager::Step::Refused:
      return -1;
    case scrchart::CListPager::Step::NextPage:
      condition_.page = pager_.Page();
      if (BuildRequestRecord(info, condition_, info->trCode, 1)) info->linker->SendRequest(0);
      return 0;
    case scrchart::CListPager::Step::Draw:
      break;
  }
  auto command = Host() ? Host()->ChartExport<scrchart::OrderCommand>("SEF_OrderCmd") : nullptr;
  if (pack_ && pack_->dataType == kOrders)
    scrchart::DrawOrders(command, ChartWindow(), pager_.Rows(), condition_.exchange, true);
  else if (pack_ && pack_->dataType == kPositions)
    scrchart::DrawPositions(command, ChartWindow(), pager_.Rows());
  ++passes_;
  rowsDrawn_ = static_cast<int>(pager_.Rows().size());
  pager_.Reset();
  condition_.page = 1;
  return 0;
}

std::unique_ptr<CCvtScrBase> CCDH4FX::CreateScrHandler(int overlay, int manual) {
  if (overlay) return std::make_unique<CCSHM4FX>(this, mode_);
  return CCvtDataHandler::CreateScrHandler(overlay, manual);
}

void CCDH4FX::AttachOverlayHandlers(CChartWrap* chart, const _ST_CRT_CF& condition, int key, CCvtScrBase* price) {
  if (!chart || !price || key < 0 || specUnits_.empty() || key != specTarget_) return;
  CCvtCallBase* last = price;
  for (const SpecUnit& unit : specUnits_) {
    std::unique_ptr<CCvtScrBase> handler = CreateScrHandler(1, 1);
    _ST_CRT_CF copy = condition;
    copy.requestPack = unit.key;
    handler->Init(chart, &copy, 0);
    CCvtScrBase* made = handler.get();
    last->SetNext(std::move(handler));
    last = made;
  }
}

int CCDH4FX::RefreshOverlays(int which, int on) {
  CCvtDataHandler::RefreshOverlays(which, on);
  if (handlers_.empty() || !handlers_[0]) return 0;
  return on ? handlers_[0]->ForwardToChain(which, 1) : 1;
}
