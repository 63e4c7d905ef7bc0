// Library start-up and shutdown, the agent log, the registry of agents and
// the agent's life: loading the feed module, connection control, the
// hidden window that runs deferred work, and the feed's connection and
// broadcast callbacks.
#include <sys/stat.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <fstream>

#include "AgentInternal.h"
#include "HistMerge.h"
#include "QNCacheManager.h"
#include "platform/loader.h"
#include "platform/path.h"

namespace QN2 {
namespace {

struct AgentGlobals {
  std::string dataPath;
  std::ofstream log;
};

AgentGlobals& Globals() {
  static AgentGlobals globals;
  return globals;
}

AgentRegistry* g_registry = nullptr;

constexpr UINT kAgentWindowMessage = WM_USER + 1;

}  // namespace

const std::string& AgentDataPath() { return Globals().dataPath; }

void AgentLog(const char* format, ...) {
  std::ofstream& log = Globals().log;
  if (!log.is_open()) return;
  char message[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(message, sizeof message, format, args);
  va_end(args);
  time_t now = std::time(nullptr);
  struct tm local {};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%y-%m-%d %H:%M:%S", &local);
  log << stamp << ": " << message;
  log.flush();
}

// ---- registry ------------------------------------------------------------

AgentRegistry& AgentRegistry::Instance() {
  if (!g_registry) g_registry = new AgentRegistry;
  return *g_registry;
}

void AgentRegistry::Destroy() {
  delete g_registry;
  g_registry = nullptr;
}

std::vector<std::string> AgentRegistry::Names() const {
  std::vector<std::string> names;
  for (const auto& [name, agent] : agents_) names.push_back(name);
  return names;
}

bool AgentRegistry::RegisterDataFeed(const char* module, bool makeDefault) {
  const std::string name = module ? module : "";
  auto* agent = new QnAgent;
  if (!agent->LoadDataFeed(name.c_str())) {
    delete agent;
    return false;
  }
  // The earlier agent of this name goes only now, so a module loaded by
  // both stays in memory.
  Unregister(name.c_str());
  agents_[name] = agent;
  if (makeDefault) default_ = agent;
  return true;
}

QnAgent* AgentRegistry::Find(const char* name) {
  if (!name || !*name) return default_;
  auto it = agents_.find(name);
  return it == agents_.end() ? nullptr : it->second;
}

bool AgentRegistry::Unregister(const char* name) {
  QnAgent* agent = Find(name);
  if (!agent) return false;
  for (auto& [key, value] : agents_) {
    if (value == agent) value = nullptr;
  }
  if (default_ == agent) default_ = nullptr;
  agent->UnloadDataFeed();
  delete agent;
  return true;
}

// ---- agent ---------------------------------------------------------------

QnAgent::QnAgent() {
  window_ = CreateMessageWindow("", "QnaConnWnd", [this](HWND, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
    if (msg == kAgentWindowMessage) OnWindowMessage(static_cast<int>(wp), static_cast<int>(lp));
    return 0;
  });
}

QnAgent::~QnAgent() {
  // Only this agent's requests go: the queue is shared by every agent.
  QnTranHistState::RemoveAgentQueries(this);
  if (feed_) UnloadDataFeed();
  DestroyRecords();
  // Ports still attached keep no pointer to a destroyed agent.
  for (QnPort* port : ports_) DetachState(port);
  ports_.clear();
  master_ = nullptr;
  if (window_) DestroyWindow(window_);
}

bool QnAgent::LoadDataFeed(const char* module) {
  UnloadDataFeed();
  const std::string name = module ? module : "";
  void* handle = platform::LoadModule(name);
  if (!handle) {
    const std::string text = "Error: cannot load [" + name + "]";
    MessageBoxA(nullptr, text.c_str(), "QnAgent", MB_OK);
    return false;
  }
  auto entry = reinterpret_cast<QnDvi::GetDataFeedFn>(platform::FindExport(handle, "GetDataFeed"));
  if (!entry) {
    MessageBoxA(nullptr, "Error: cannot find function [GetDataFeed]", "QnAgent", MB_OK);
    platform::FreeModule(handle);
    return false;
  }
  feed_ = entry();
  if (!feed_) {
    // An entry point that hands out no feed leaves nothing to drive.
    platform::FreeModule(handle);
    return false;
  }
  module_ = handle;
  feed_->Initialize(this);
  return true;
}

void QnAgent::UnloadDataFeed() {
  if (feed_ && module_) {
    feed_->Shutdown();
    delete feed_;
    feed_ = nullptr;
  }
  if (module_) {
    platform::FreeModule(module_);
    module_ = nullptr;
  }
}

void QnAgent::Connect(QnPort* port, const char* s1, const char* s2, const char* s3,
                      const char* s4, const char* s5, const char* s6, const char* s7) {
  if (port != master_ || !feed_) return;
  feed_->Connect(s1, s2, s3, s4, s5, s6, s7, false);
}

void QnAgent::Reconnect(QnPort* port, bool flag) {
  if (port == master_ && feed_) feed_->Reconnect(flag);
}

void QnAgent::Disconnect(QnPort* port) {
  if (port == master_ && feed_) feed_->Disconnect();
}

const char* QnAgent::GetFeedInfo(const char* key) { return feed_ ? feed_->GetFeedInfo(key) : ""; }

void QnAgent::QueryData(const char* name, const char* argument, void* target) {
  if (feed_) feed_->QueryData(name, argument, target);
}

bool QnAgent::IsStatusDialogShown() { return feed_ ? feed_->IsStatusDialogShown() : true; }
int QnAgent::GetSymbolCount() { return feed_ ? feed_->GetSymbolCount() : 0; }
int QnAgent::GetMaxSymbolCount() { return feed_ ? feed_->GetMaxSymbolCount() : 0; }

bool QnAgent::GetUserDataInfo(std::string& code, std::string& name, bool* flag) {
  if (!feed_) return false;
  std::string c = code, n = name;
  const bool found = feed_->GetUserDataInfo(c, n, flag);
  code = c;
  name = n;
  return found;
}

std::string QnAgent::GetDataAttributeFlag(const char* code) {
  return feed_ ? feed_->GetDataAttributeFlag(code) : std::string();
}

void QnAgent::PostToWindow(int code, int value) {
  PostMessage(window_, kAgentWindowMessage, static_cast<WPARAM>(code), static_cast<LPARAM>(value));
}

void QnAgent::OnWindowMessage(int code, int value) {
  if (code == 0) {
    if (QnTranHist* request = QnTranHist::Find(value)) {
      std::vector<QnTickData> ticks;
      std::vector<QnCandleData> candles;
      request->OnHistData(&ticks, &candles, NoPeriod, nullptr);
    }
    return;
  }
  if (code == 3 && value != 0) QnTranHist::RemoveQuery(value);
}

// ---- ports ---------------------------------------------------------------

bool QnAgent::IsAttached(const QnPort* port) const {
  return std::find(ports_.begin(), ports_.end(), port) != ports_.end();
}

bool QnAgent::AddPort(QnPort* port) {
  if (IsAttached(port)) return false;
  ports_.push_back(port);
  if (port->IsMaster()) master_ = port;
  return true;
}

void QnAgent::NotifyAll(QnNotify_MSG code, void* data) {
  // By index: a port's Notify may attach or detach ports.
  for (size_t i = 0; i < ports_.size(); ++i) ports_[i]->Notify(code, data);
}

void QnAgent::NotifyMaster(QnNotify_MSG code, void* data) {
  if (master_) master_->Notify(code, data);
}

// ---- feed callbacks ------------------------------------------------------

void QnAgent::OnConnected() {
  connected_ = true;
  NotifyAll(QNM_CONNECTED, nullptr);
}

void QnAgent::OnDisconnected() {
  connected_ = false;
  NotifyMaster(QNM_DISCONNECTED, nullptr);
  NotifyAll(QNM_DISCONNECTED, nullptr);
  ClearSymbols();
}

void QnAgent::OnServerTime(long time) {
  serverTime_ = time;
  NotifyAll(QNM_SERVER_TIME, reinterpret_cast<void*>(static_cast<intptr_t>(time)));
  for (size_t h = 0; h < records_.size(); ++h) {
    SnapshotObj* record = records_[h];
    if (!record) continue;
    for (size_t i = 0; i < record->bound.size(); ++i) {
      BoundSeries* b = record->bound[i];
      if (b->series->UpdateMarketTime(time)) b->port->Notify(QNM_SERIES_UPDATED, b->series);
    }
  }
}

void QnAgent::OnRawData(const char* code, const std::string& text) {
  const int index = GetSymbolKeyRaw(code);
  if (index < 0) return;
  RawSymbolEntry* entry = raws_[index];
  entry->lastRecord = text;
  for (size_t i = 0; i < entry->ports.size(); ++i) {
    entry->ports[i]->Notify(QNM_RAW_RECORD, &entry->lastRecord);
  }
}

void QnAgent::OnQueryData(void* target, std::string* result) {
  auto* port = static_cast<QnPort*>(target);
  if (target && IsAttached(port)) {
    port->Notify(QNM_QUERY_RESULT, result);
    return;
  }
  delete result;
}

void QnAgent::OnDataReload() {
  SweepSymbols();
  std::vector<QnPort*> reached;
  for (size_t h = 0; h < records_.size(); ++h) {
    SnapshotObj* record = records_[h];
    if (!record) continue;
    for (size_t i = 0; i < record->ports.size(); ++i) {
      QnPort* port = record->ports[i];
      port->Notify(QNM_DATA_RELOAD, reinterpret_cast<void*>(static_cast<intptr_t>(h)));
      if (std::find(reached.begin(), reached.end(), port) == reached.end()) reached.push_back(port);
    }
  }
  for (size_t i = 0; i < ports_.size(); ++i) {
    if (std::find(reached.begin(), reached.end(), ports_[i]) != reached.end()) continue;
    ports_[i]->Notify(QNM_DATA_RELOAD, reinterpret_cast<void*>(intptr_t{-1}));
  }
}

}  // namespace QN2

// ---- library entry points ------------------------------------------------

void init_qn2_qnagent(const char* path) {
  if (!path || !*path) return;
  auto& globals = QN2::Globals();
  globals.dataPath = path;
  const std::string folder = globals.dataPath + "/log";
  if (globals.log.is_open()) globals.log.close();
  // Without its folder the agent runs without a log.
  if (!platform::MakeFolders(platform::NativePath(folder), 0755)) return;
  globals.log.open(platform::NativePath(folder + "/qnagent.log"), std::ios::out | std::ios::trunc);
}

void shutdown_qn2_qnagent() {
  auto& registry = QN2::AgentRegistry::Instance();
  for (const std::string& name : registry.Names()) registry.Unregister(name.c_str());
  QN2::AgentRegistry::Destroy();
  auto& globals = QN2::Globals();
  if (globals.log.is_open()) globals.log.close();
  globals.dataPath.clear();
  if (CacheManager* cache = CacheManager::GetInstance()) {
    cache->doMaintenance();
    CacheManager::Shutdown();
  }
}
