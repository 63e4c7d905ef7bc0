// Ports: a client's view of an agent. Everything is forwarded to the
// attached agent; calls of an unattached port answer neutrally.
#include <stdexcept>

#include "AgentInternal.h"

namespace QN2 {

struct QnPortState {
  bool master = false;
  bool noticesEnabled = true;
  QnAgent* agent = nullptr;
};

void QnAgent::DetachState(QnPort* port) { port->state_->agent = nullptr; }

void QnAgent::AttachPort(QnPort* port, QnAgent* agent) {
  if (!agent) return;
  port->state_->agent = agent;
  agent->AddPort(port);
}

QnPort::QnPort(int kind) : state_(new QnPortState) { state_->master = kind == 1; }

QnPort::~QnPort() {
  Detach();
  delete state_;
}

bool QnPort::Attach(const char* name) {
  QnAgent* agent = AgentRegistry::Instance().Find(name);
  if (!agent) return false;
  if (state_->agent && state_->agent != agent) Detach();
  QnAgent::AttachPort(this, agent);
  return true;
}

void QnPort::Detach() {
  QnAgent* agent = state_->agent;
  if (!agent) return;
  agent->RemovePort(this);
  state_->agent = nullptr;
}

void QnPort::EnableNotice(bool enable) { state_->noticesEnabled = enable; }
bool QnPort::IsMaster() const { return state_->master; }
QnAgent* QnPort::GetAgent() const { return state_->agent; }

bool QnPort::RegisterDataFeed(const char* module, int makeDefault) {
  if (!state_->master) return false;
  return AgentRegistry::Instance().RegisterDataFeed(module, makeDefault != 0);
}

void QnPort::Connect(const char* s1, const char* s2, const char* s3, const char* s4,
                     const char* s5, const char* s6, const char* s7) {
  if (QnAgent* a = state_->agent) a->Connect(this, s1, s2, s3, s4, s5, s6, s7);
}

void QnPort::Reconnect(bool flag) {
  if (QnAgent* a = state_->agent) a->Reconnect(this, flag);
}

void QnPort::Disconnect() {
  if (QnAgent* a = state_->agent) a->Disconnect(this);
}

bool QnPort::IsConnected() { return state_->agent && state_->agent->IsConnected(); }
long QnPort::GetServerTime() { return state_->agent ? state_->agent->GetServerTime() : 0; }

const char* QnPort::GetFeedInfo(const char* key) {
  return state_->agent ? state_->agent->GetFeedInfo(key) : "";
}

void QnPort::QueryData(const char* name, const char* argument, void* target) {
  if (QnAgent* a = state_->agent) a->QueryData(name, argument, target ? target : this);
}

bool QnPort::GetStatusDlgPointer() { return state_->agent ? state_->agent->IsStatusDialogShown() : true; }
int QnPort::GetSymbolCount() { return state_->agent ? state_->agent->GetSymbolCount() : 0; }
int QnPort::GetMaxSymbolCount() { return state_->agent ? state_->agent->GetMaxSymbolCount() : 0; }

int QnPort::AddInterest(const char* code) {
  return state_->agent ? state_->agent->AddInterest(code, this) : -1;
}

void QnPort::DecInterest(int handle) {
  if (QnAgent* a = state_->agent) a->DecInterest(handle, this);
}

int QnPort::GetSymbolKey(const char* code) { return state_->agent ? state_->agent->GetSymbolKey(code) : -1; }
const char* QnPort::GetSymbolStr(int handle) { return state_->agent ? state_->agent->GetSymbolStr(handle) : ""; }

int QnPort::GetSymbolHandle(const char* code) const {
  return state_->agent ? state_->agent->GetSymbolHandle(code) : -1;
}

int QnPort::AddInterestRaw(const char* code) {
  return state_->agent ? state_->agent->AddInterestRaw(code, this) : -1;
}

void QnPort::DecInterestRaw(int index) {
  if (QnAgent* a = state_->agent) a->DecInterestRaw(index, this);
}

int QnPort::GetSymbolKeyRaw(const char* code) {
  return state_->agent ? state_->agent->GetSymbolKeyRaw(code) : -1;
}

const char* QnPort::GetSymbolStrRaw(int index) {
  return state_->agent ? state_->agent->GetSymbolStrRaw(index) : "";
}

namespace {
QnAgent& AgentOrThrow(QnAgent* agent) {
  if (!agent) throw std::invalid_argument("INVARG");
  return *agent;
}
}  // namespace

int QnPort::GetSFInt(int handle, QnFieldType field) { return AgentOrThrow(state_->agent).GetSFInt(handle, field); }
double QnPort::GetSFNum(int handle, QnFieldType field) { return AgentOrThrow(state_->agent).GetSFNum(handle, field); }
const char* QnPort::GetSFStr(int handle, QnFieldType field) {
  return AgentOrThrow(state_->agent).GetSFStr(handle, field);
}

bool QnPort::IsValidSymbol(const char* code) { return state_->agent && state_->agent->IsValidSymbol(code); }
bool QnPort::IsValidActiveSymbol(const char* code) {
  return state_->agent && state_->agent->IsValidActiveSymbol(code);
}
QnSymbolType QnPort::CheckSymbolType(const char* code) {
  return state_->agent ? state_->agent->CheckSymbolType(code) : 0;
}
bool QnPort::IsSameRootSymbolCodeAndBangiri(const char* code1, const char* code2) const {
  return state_->agent && state_->agent->IsSameRootSymbolCodeAndBangiri(code1, code2);
}
long QnPort::GetSymbolCurrDate(const char* code) {
  return state_->agent ? state_->agent->GetSymbolCurrDate(code) : 0;
}

int QnPort::QueryHistoryData(OHLCData* data, long start, long end, int count, bool addInterest) {
  return state_->agent ? state_->agent->QueryHistoryData(data, start, end, count, this, addInterest) : -1;
}

void QnPort::BindOHLCData(OHLCData*, bool) {}

int QnPort::BindOHLCDataToDrop(OHLCData* data, bool live, bool addInterest) {
  return state_->agent ? state_->agent->BindSeries(data, this, live, addInterest) : -1;
}

void QnPort::UnbindOHLCData(OHLCData* data, int handle, bool spreadToo) {
  if (QnAgent* a = state_->agent) a->UnbindSeries(data, this, handle, spreadToo);
}

bool QnPort::IsBindedOHLCData(OHLCData* data) { return state_->agent && state_->agent->IsBoundSeries(data); }

void QnPort::InvalidateCache(const char* code, PeriodType period) {
  if (QnAgent* a = state_->agent) a->InvalidateCache(code, period);
}

namespace {
QnDvi::QnDataFeed* FeedOf(QnAgent* agent) { return agent ? agent->GetFeed() : nullptr; }
}  // namespace

std::string QnPort::GetRefcodesMasterField() {
  QnDvi::QnDataFeed* feed = FeedOf(state_->agent);
  return feed ? feed->GetRefcodesMasterField() : std::string();
}

std::string QnPort::QueryMasterField(const std::string& code, QNMASTERDEF::enumMasterIndex field) {
  QnDvi::QnDataFeed* feed = FeedOf(state_->agent);
  return feed ? feed->QueryMasterField(code, field) : std::string();
}

std::string QnPort::QuerySymbolWithName(const std::string& name) {
  QnDvi::QnDataFeed* feed = FeedOf(state_->agent);
  return feed ? feed->QuerySymbolWithName(name) : std::string();
}

std::string QnPort::QueryBankiriSymbolWithName(const std::string& name) {
  QnDvi::QnDataFeed* feed = FeedOf(state_->agent);
  return feed ? feed->QueryBankiriSymbolWithName(name) : std::string();
}

void QnPort::QueryMasterListWithFilter(QNMASTERDEF::enumMasterIndex field,
                                       QNMASTERDEF::enumMasterIndex filterField,
                                       const std::string& filterValue, std::vector<std::string>& out) {
  if (QnDvi::QnDataFeed* feed = FeedOf(state_->agent)) {
    feed->QueryMasterListWithFilter(field, filterField, filterValue, out);
  }
}

// ---- window port -----------------------------------------------------------

QnPortWin::QnPortWin(void* hwnd, int kind) : QnPort(kind), hwnd_(hwnd) {}

void QnPortWin::Notify(QnNotify_MSG code, void* data) {
  if (!hwnd_) return;
  PostMessage(static_cast<HWND>(hwnd_), QN_NOTICE_MESSAGE, static_cast<WPARAM>(code),
              reinterpret_cast<LPARAM>(data));
}

}  // namespace QN2
