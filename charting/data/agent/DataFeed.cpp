// The agent's side of the feed's callbacks.
#include <cstdlib>

#include "AgentInternal.h"

namespace QnDvi {

QnDataFeed::~QnDataFeed() = default;

const char* QnDataFeed::GetDataPath() const { return QN2::AgentDataPath().c_str(); }

// Without an agent the event is dropped; the forwarding callbacks below keep the same rule.
void QnDataFeed::OnConnected() {
  if (agent_) agent_->OnConnected();
}

void QnDataFeed::OnDisconnected() {
  if (agent_) agent_->OnDisconnected();
}

void QnDataFeed::OnAuthorized() {
  if (agent_) agent_->NotifyMaster(QN2::QNM_AUTHORIZED, nullptr);
}

void QnDataFeed::OnLoginCancelled() {
  if (agent_) agent_->NotifyMaster(QN2::QNM_LOGIN_CANCELLED, nullptr);
}

void QnDataFeed::OnOfflineSelected() {
  if (agent_) agent_->NotifyMaster(QN2::QNM_OFFLINE_SELECTED, nullptr);
}

void QnDataFeed::OnServerTime(long time) {
  if (agent_) agent_->OnServerTime(time);
}

void QnDataFeed::OnServerMsg(const char*) {}

void QnDataFeed::OnQryFailed(void*) {}

void QnDataFeed::OnRawData(const char* code, void* text) {
  // The pointer must refer to a std::string. It is only read through a reference, so the feed
  // still owns it.
  if (agent_ && text) agent_->OnRawData(code, *static_cast<std::string*>(text));
}

void QnDataFeed::OnQueryData(void* target, void* result) {
  // The result must be a std::string made with new, because it is deleted here when there is no
  // agent to take it.
  auto* text = static_cast<std::string*>(result);
  if (!agent_) {
    delete text;
    return;
  }
  agent_->OnQueryData(target, text);
}

void QnDataFeed::OnDataReload() {
  if (agent_) agent_->OnDataReload();
}

int QnDataFeed::IsChangedDelMonth(const char* root) { return agent_ ? agent_->IsChangedDelMonth(root) : 0; }

void QnDataFeed::SetServerGMT(std::string text) {
  // Only the sign and two digits are read: "+09:00" gives 9 and "-05:30" gives -5, without the
  // minutes. Text that does not start with a number gives 0.
  if (agent_) agent_->SetServerGmt(std::atoi(text.substr(0, 3).c_str()));
}

// Requests are looked up by id alone, so this works without an agent.
QN2::QnTranHist* QnDataFeed::FindTranHist(int id) const { return QN2::QnTranHist::Find(id); }

QN2::QnTranReal* QnDataFeed::FindTranReal(const char* code) const {
  return agent_ ? agent_->FindTranReal(code) : nullptr;
}

std::vector<QN2::QnTranReal*> QnDataFeed::FindTranReals(const char* code) const {
  return agent_ ? agent_->FindTranReals(code) : std::vector<QN2::QnTranReal*>();
}

}  // namespace QnDvi
