// Multi-once requests: one request asks the history of the chart's pair
// and of every compared pair at once (the multi-symbol condition), and the
// answer is split among the chart's series, one equal part per symbol.
#include <cstdlib>
#include <strings.h>

#include "CvtDataHandler.h"
#include "CvtFormat.h"
#include "CvtPrice.h"
#include "CvtScrBase.h"
#include "KVCChart.h"
#include "scrchart/ChartUnit.h"
#include "scrchart/ChartWrap.h"
#include "scrchart/ZBCrtDataLinker.h"
#include "zb_utl/ComXML.h"

namespace {

// A spec number: "0x" hexadecimal or decimal; empty keeps the default.
void ReadSpecNumber(CComNode* node, const char* name, int* value) {
  // An attribute whose text is empty leaves the value as it was, so the unit's own defaults
  // survive. "0x1F" is read as 31 and "31" as 31, while a bare "0x" has no digits after it and
  // goes to atoi, which gives 0.
  const std::string text = node->getParam(name).getData();
  if (text.empty()) return;
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  *value = hex ? static_cast<int>(std::strtol(text.c_str() + 2, nullptr, 16)) : std::atoi(text.c_str());
}

}  // namespace

// Rebuilds the list from the node's "Item" children, the tag matched without regard to case. A
// null node leaves both lists empty and returns 0.
int CCvtDataHandler::LoadSHMultiOnce(CComNode* node) {
  multiOnceUnits_.clear();
  ClearMultiOnceHandlers();
  if (!node) return 0;
  bool any = false;
  for (CComNode* child = node->getChildNode(); child; child = child->getNextNode()) {
    any = true;
    if (strcasecmp(child->getTagName().getData(), "Item") != 0) continue;
    CCvtSHMoUnit unit;
    ReadSpecNumber(child, "key", &unit.key);
    ReadSpecNumber(child, "timekey", &unit.timeKey);
    ReadSpecNumber(child, "exchangekey", &unit.exchangeKey);
    ReadSpecNumber(child, "marketkey", &unit.marketKey);
    unit.title = child->getParam("title").getData();
    unit.history = child->getParam("history").getData();
    unit.real = child->getParam("real").getData();
    multiOnceUnits_.push_back(unit);
  }
  // Handlers are made only after the loop, because each is handed the address of an element of
  // multiOnceUnits_, and a later push_back could move those elements.
  if (any) CreateMultiOnceHandlers(host_, nullptr);
  return 1;
}

// Starts from an empty handler list, so calling it again replaces the handlers instead of adding
// to them. In a mode other than 1 it makes none and still returns 1.
int CCvtDataHandler::CreateMultiOnceHandlers(CChartWrap* host, void* userObject) {
  ClearMultiOnceHandlers();
  if (mode_ != 1) return 1;
  for (const CCvtSHMoUnit& unit : multiOnceUnits_) {
    auto handler = std::make_unique<CCvtScrMultiOnce>(this, mode_);
    handler->SetUserObject(userObject);
    handler->SetMultiOnceUnit(&unit);
    handler->Init(host, nullptr, 0);
    multiOnceHandlers_.push_back(std::move(handler));
  }
  return 1;
}

void CCvtDataHandler::ClearMultiOnceHandlers() {
  for (auto& handler : multiOnceHandlers_)
    if (handler) handler->CloseReal();
  // CloseReal has run on each handler before it is destroyed here. currentMultiOnce_ points into
  // this list without owning anything, so it has to be nulled along with it.
  multiOnceHandlers_.clear();
  currentMultiOnce_ = nullptr;
}

// Picks the handler whose spec equals the unit's time type, exchange and market; the first match
// wins. The match is also remembered in currentMultiOnce_, which OnRecv4MultiOnce works on later.
CCvtScrMultiOnce* CCvtDataHandler::FindMultiOnce(_ST_CRT_UNIT* unit) {
  if (!unit || !multiSent_ || !multiOnce_ || multiOnceHandlers_.empty() || unit->main.timeType == 0) return nullptr;
  for (auto& handler : multiOnceHandlers_) {
    const CCvtSHMoUnit* spec = handler->GetMultiOnceUnit();
    if (!spec || spec->timeKey != unit->main.timeType || spec->exchangeKey != unit->main.exchange ||
        spec->marketKey != unit->main.market)
      continue;
    currentMultiOnce_ = handler.get();
    return currentMultiOnce_;
  }
  return nullptr;
}

// Works on the handler FindMultiOnce matched last, so a successful lookup has to come first.
// CompleteReceive runs even when the linker belongs to no link info of that handler.
int CCvtDataHandler::OnRecv4MultiOnce(CZBCrtDataLinker* linker) {
  if (!linker || handlers_.empty()) return 0;
  CCvtCallBase* owner = nullptr;
  if (currentMultiOnce_->HasDataLinker())
    if (_ST_DLINFO* info = currentMultiOnce_->FindDLInfo(linker, &owner); info && owner) owner->OnRecvData(0, info);
  return CompleteReceive();
}

int CCvtScrMultiOnce::Init(CChartWrap* chart, const _ST_CRT_CF*, int build) {
  // The spec's key is put into the condition before the base class initialises.
  if (multiOnceUnit_) condition_.requestPack = multiOnceUnit_->key;
  return CCvtScrManual::Init(chart, nullptr, build);
}

int CCvtScrMultiOnce::ApplyCondition(CChartWrap* chart, _ST_CRT_CF*) {
  // The request is the chart's: the main series' condition with the
  // symbols compared with it.
  if (owner_ && owner_->ScreenHandler(0)) condition_ = *owner_->ScreenHandler(0)->GetChartCond();
  // These settings have to follow the copy above, which overwrites the whole condition including
  // requestPack. pack_ gets the same number, and the link infos are built last so that they see
  // the final values.
  condition_.changed = 1;
  if (multiOnceUnit_) condition_.requestPack = multiOnceUnit_->key;
  if (pack_) pack_->number = condition_.requestPack;
  BuildLinkInfos(chart, condition_);
  return 1;
}

// Only a unit whose request is 0 asks for all symbols at once; other requests take the base
// class's single-symbol record. Every entry of the symbol list is passed on, with its use flag,
// not just those in use.
int CCvtScrMultiOnce::BuildRequestRecord(_ST_DLINFO* info, const _ST_CRT_CF& condition, int trCode, int first) {
  if (!info || !info->linker || !info->unit) return 0;
  if (info->unit->request != 0) return CCvtScrManual::BuildRequestRecord(info, condition, trCode, first);
  _ST_MULTI_SOURCE source;
  source.condition = condition;
  if (owner_)
    for (const _ST_CRT_MCF& symbol : owner_->SymbolList())
      source.entries.push_back({symbol.use, symbol.exchange, static_cast<char>(symbol.priceType), symbol.symbolCode});
  return info->linker->BuildMultiCondition(trCode, &source, first);
}

// Cuts the data after the header into equal parts by integer division, so leftover bytes belong to
// no part. With 3 symbols, a header of 20, a length of 620 and 30 records, part 1 starts at 220,
// is 200 bytes long and holds 10 records. Arguments out of range give a default Chunk.
CCvtScrMultiOnce::Chunk CCvtScrMultiOnce::ChunkOf(int k, int symbols, int header, int length, int count) {
  Chunk chunk;
  if (symbols < 1 || k < 0 || k >= symbols || length < header) return chunk;
  chunk.length = (length - header) / symbols;
  chunk.offset = header + k * chunk.length;
  chunk.records = count / symbols;
  return chunk;
}

int CCvtScrMultiOnce::OnHistoryPrice(int position, _ST_DLINFO* info, const unsigned char* data, int length, int count,
                                     int* done) {
  CCvtFormat* format = Host() ? Host()->FormatHandler() : nullptr;
  CCvtFormatPack* entry = format && info ? format->FindPack(info->trCode) : nullptr;
  if (!entry || !info->unit || !owner_) return -1;
  const int symbols = owner_->SymbolCount();
  int taken = 0;
  // Hands part k to a series. A missing handler, missing data, an empty part or a handler that is
  // no CCvtScrManual is passed over, and the other series still get theirs.
  auto give = [&](CCvtScrBase* handler, int k) {
    const Chunk chunk = ChunkOf(k, symbols, entry->headerLength, length, count);
    if (!handler || !data || chunk.length <= 0) return;
    if (auto* series = dynamic_cast<CCvtScrManual*>(handler))
      series->OnRecvMultiChunk(k, info, data + chunk.offset, chunk.length, chunk.records, entry, &taken);
  };
  give(owner_->ScreenHandler(0), 0);
  // Part 0 is the main series, so compared symbols start at 1. The number advances only for
  // symbols in use that have a handler, which keeps the parts consecutive in list order.
  int k = 0;
  for (const _ST_CRT_MCF& symbol : owner_->SymbolList())
    if (symbol.use && symbol.handler) give(symbol.handler, ++k);
  if (done) *done = 0;
  done_ = 1;
  return CCvtScrBase::OnHistoryPrice(position, info, data, length, count, done);
}

// Fills one series from its part: the chart provides the buffer, GetHPrice converts the records
// into it, and it becomes the series' price_. When the chart gives no buffer the conversion is
// skipped, but the link info is still completed.
int CCvtScrManual::OnRecvMultiChunk(int position, _ST_DLINFO* info, const unsigned char* chunk, int length,
                                    int records, CCvtFormatPack* entry, int* done) {
  auto prepare = Host() ? Host()->ChartExport<decltype(&SEF_PrepareHData)>("SEF_PrepareHData") : nullptr;
  if (!info || !info->unit || !entry || !prepare) return -1;
  if (_ST_DODPRICE* buffer = prepare(ChartWindow(), position, records, info->unit->dataType, 0, 0)) {
    // The part has no header of its own: its records start at once.
    CCvtFormatPack part = *entry;
    // Set on a copy, since the entry belongs to the shared format table and later responses still
    // need their header skipped.
    part.ignoreHeaderOffset = 1;
    GetHPrice(chunk, length, part, records, buffer, &condition_, &price_, GetTimeMng());
    price_ = buffer;
  }
  if (done) *done = 1;
  return CompleteDLInfo(sequence_, nullptr) < 0 ? -1 : 0;
}
