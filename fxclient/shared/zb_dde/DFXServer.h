#pragma once
// The rates service's classes: the server on the DDE class library, its
// topics and items, the data linker through which the data manager hands
// it the server's replies, and the hidden window that defers the advises.
#include <map>
#include <string>
#include <vector>

#include "platform/mfc/wnd.h"
#include "zb_dde/DDEClasses.h"
#include "zb_eng/ReplyLinker.h"

class CDFXServer;

// A symbol's topic: executes are accepted and do nothing.
class CDFXTopic : public CDDETopic {
 public:
  BOOL Exec(void*, DWORD) override { return TRUE; }
};

// One field of the quote record: its last value as text.
class CDFXItem : public CDDEStringItem {};

// The server's own data linker: it only takes replies. The server owns it
// for its whole life, so it counts no references.
class CTmpLnk : public CUXReplyLinker {
 public:
  int m_nMarket = 0;
  CDFXServer* m_pServer = nullptr;

  HRESULT QueryInterface(const IID& iid, void** out) override;
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  HRESULT OnResponseData(unsigned char* pHdr, unsigned char* pData, LONG nDataLen, LONG nErrNo,
                         char* lpszErrMsg) override;
};

// The hidden window that turns a changed item into its advise, from the
// message loop after the reply's delivery has returned.
class CTmpWnd : public CWnd {
 public:
  CDFXServer* m_pServer = nullptr;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class CDFXServer : public CDDEServer {
 public:
  // The real-time roles A to E of a market.
  static constexpr int kRealRoles = 5;

  CDFXServer();
  ~CDFXServer() override;

  // False when the market has no specs: the service is not started.
  bool HasSpecs() const { return m_pQuerySpec != nullptr; }
  BOOL OnCreate() override;
  void OnNewConversation(CDDEConv* conv) override;
  void OnEndConversation(CDDEConv* conv) override;
  void OnItemChanged(CDDETopic* topic, CDDEItem* item) override;
  void Status(const char* format, ...) override;

  CDFXTopic* FindOrAddTopic(const char* name);
  void AddItems(CDDETopic* topic);
  void RequestReal(const char* key);
  // False when the record is dropped whole (shorter than its layout).
  bool ApplyRecord(int code, const unsigned char* body, LONG length);
  // A reply of the data manager (the packet: header, then the body).
  void OnReply(const unsigned char* packet, LONG bodyLength, LONG errNo);
  // The live registrations of a topic (0 when none).
  int Registrations(const std::string& topic) const;

  std::vector<CDFXTopic*> m_arrTopics;
  std::vector<CDFXItem*> m_arrItems;
  // Registrations counted by topic: one per answered conversation.
  std::map<std::string, int> m_mapRegistrations;
  IUXMngData* m_pData = nullptr;
  CTmpLnk m_Linker;
  CTmpWnd m_Wnd;
  IUXDataSpec* m_pQuerySpec = nullptr;
  IUXDataSpec* m_pRealSpecs[kRealRoles] = {};
  IUXDataFormats* m_pRequestFormat = nullptr;
  IUXDataFormats* m_pQueryFormat = nullptr;
  IUXDataFormats* m_pRealFormats[kRealRoles] = {};
  int m_nMarket = 0;
  int m_nSiteCode = 0;

 private:
  LONG RequestSize() const;
  IUXDataFormats* FormatOf(int code) const;
  void Release(const std::string& topic);
  // Open conversations by topic: the registrations never outnumber them.
  std::map<std::string, int> m_live;
  // The topic of each open conversation, by its handle: the string handle
  // a conversation was opened with means nothing after that callback.
  std::map<HCONV, std::string> m_convTopics;
};

namespace zb_dde {
// The process's rates server, or null (built by StartDDEService).
CDFXServer* RatesServer();
}  // namespace zb_dde
