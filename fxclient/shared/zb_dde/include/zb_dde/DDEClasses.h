#pragma once
// A small class library with which a program offers a DDE service: one
// server object per process registers the service name, holds topics and
// items as objects, answers the DDE callback, keeps the open conversations
// and provides the standard "System" topic. Transactions become virtual
// calls on the server, the topic and the item, so a program adds behaviour
// by deriving. CDDEConv also offers the client side of a conversation.
//
// Topics and items added to a server or a topic belong to the program that
// made them; the lists only refer to them. Conversations belong to the
// server's list through their reference count. Everything runs on the
// thread that created the server's DDE instance.
#include <cstdarg>

#include "platform/dde.h"
#include "platform/mfc/coll.h"
#include "platform/mfc/cstring.h"
#include "platform/mfc/object.h"

class CDDEServer;
class CDDETopic;

// An object with a reference count, deleted when the count falls to 0.
class CDDECountedObject : public CObject {
  DECLARE_DYNCREATE(CDDECountedObject)
 public:
  int AddRef() { return ++m_iRefCount; }
  // Deletes the object when the count reaches 0; the count left.
  int Release();
  int GetRefCount() const { return m_iRefCount; }

 protected:
  int m_iRefCount = 0;
};

// A string handle of one DDE instance, freed with the object.
class CHSZ : public CObject {
  DECLARE_DYNCREATE(CHSZ)
 public:
  CHSZ() = default;
  CHSZ(CDDEServer* server, const char* text);
  ~CHSZ() override;
  CHSZ(const CHSZ&) = delete;
  CHSZ& operator=(const CHSZ&) = delete;
  void Create(CDDEServer* server, const char* text);
  operator HSZ() const { return m_hsz; }

  HSZ m_hsz = nullptr;
  DWORD m_dwDDEInstance = 0;

 private:
  void Free();
};

class CDDEItem : public CObject {
  DECLARE_DYNCREATE(CDDEItem)
 public:
  void Create(const char* name) { m_strName = name; }
  // The item's value in the format: a pointer the item keeps valid until
  // its next request or change, and its length.
  virtual BOOL Request(UINT format, void** data, DWORD* length);
  virtual BOOL Poke(UINT format, void* data, DWORD length);
  virtual BOOL IsSupportedFormat(WORD format);
  // A zero-terminated list of formats, or null for none.
  virtual WORD* GetFormatList();
  virtual BOOL CanAdvise(UINT format) { return IsSupportedFormat(static_cast<WORD>(format)); }

  CString m_strName;
  CDDETopic* m_pTopic = nullptr;
};

// An item whose value is a text, answered in every format.
class CDDEStringItem : public CDDEItem {
  DECLARE_DYNCREATE(CDDEStringItem)
 public:
  BOOL Request(UINT format, void** data, DWORD* length) override;
  BOOL Poke(UINT format, void* data, DWORD length) override;
  WORD* GetFormatList() override;
  virtual void OnPoke() {}
  // Stores the text and tells the topic's server that the item changed.
  virtual void SetData(const char* text);
  virtual const char* GetData() { return m_strData.GetString(); }

 protected:
  CString m_strData;
};

class CDDEItemList : public CObList {};

class CDDETopic : public CObject {
  DECLARE_DYNCREATE(CDDETopic)
 public:
  void Create(const char* name) { m_strName = name; }
  // Adds the item unless it is listed already; the item's topic is this.
  BOOL AddItem(CDDEItem* item);
  virtual BOOL Request(UINT format, const char* item, void** data, DWORD* length);
  virtual BOOL Poke(UINT format, const char* item, void* data, DWORD length);
  virtual BOOL Exec(void* data, DWORD length);
  // The first item of that name, case aside, or null.
  virtual CDDEItem* FindItem(const char* name);
  virtual BOOL CanAdvise(UINT format, const char* item);

  CString m_strName;
  CDDEItemList m_ItemList;
  CDDEServer* m_pServer = nullptr;
};

class CDDETopicList : public CObList {};

// One conversation: a server's with a client (made by the server when a
// client connects) or a client's with another server (ConnectTo).
class CDDEConv : public CDDECountedObject {
  DECLARE_DYNCREATE(CDDEConv)
 public:
  CDDEConv() = default;
  explicit CDDEConv(CDDEServer* server) : m_pServer(server) {}
  CDDEConv(CDDEServer* server, HCONV conv, HSZ topic) : m_pServer(server), m_hConv(conv), m_hszTopic(topic) {}
  // A conversation that still has a handle is disconnected first.
  ~CDDEConv() override;

  virtual BOOL ConnectTo(const char* service, const char* topic);
  // Disconnects and leaves the server's list, which may delete the object.
  virtual BOOL Terminate();
  virtual BOOL AdviseData(UINT format, const char* topic, const char* item, void* data, DWORD length);
  // The item's text in a new byte array the caller deletes (delete[]).
  virtual BOOL Request(const char* item, void** data, DWORD* length);
  virtual BOOL Advise(const char* item);
  virtual BOOL Exec(const char* command);
  virtual BOOL Poke(UINT format, const char* item, void* data, DWORD length);

  CDDEServer* m_pServer = nullptr;
  HCONV m_hConv = nullptr;
  HSZ m_hszTopic = nullptr;
};

class CDDEConvList : public CObList {};

// The items of the "System" topic; each answers a tab-separated text.
class CDDESystemItem : public CDDEItem {
  DECLARE_DYNCREATE(CDDESystemItem)
 public:
  WORD* GetFormatList() override;

 protected:
  // The topic the current request came on (its own topic otherwise).
  CDDETopic* RequestedTopic() const;
  static BOOL Answer(CString& buffer, void** data, DWORD* length);
};

class CDDESystemItem_TopicList : public CDDESystemItem {
  DECLARE_DYNCREATE(CDDESystemItem_TopicList)
 public:
  BOOL Request(UINT format, void** data, DWORD* length) override;
};

class CDDESystemItem_ItemList : public CDDESystemItem {
  DECLARE_DYNCREATE(CDDESystemItem_ItemList)
 public:
  BOOL Request(UINT format, void** data, DWORD* length) override;
};

class CDDESystemItem_FormatList : public CDDESystemItem {
  DECLARE_DYNCREATE(CDDESystemItem_FormatList)
 public:
  BOOL Request(UINT format, void** data, DWORD* length) override;
};

class CDDEServerSystemTopic : public CDDETopic {
  DECLARE_DYNCREATE(CDDEServerSystemTopic)
 public:
  BOOL Request(UINT format, const char* item, void** data, DWORD* length) override;
};

class CDDEServer : public CObject {
  DECLARE_DYNCREATE(CDDEServer)
 public:
  CDDEServer();
  ~CDDEServer() override;
  CDDEServer(const CDDEServer&) = delete;
  CDDEServer& operator=(const CDDEServer&) = delete;

  // Starts the service; FALSE when the process has a running server or
  // the DDE instance cannot be made.
  BOOL Create(const char* service);
  void Shutdown();
  CDDETopic* FindTopic(const char* name);
  CDDEConv* AddConversation(HCONV conv, HSZ topic);
  BOOL RemoveConversation(HCONV conv);
  CDDEConv* FindConversation(HCONV conv);
  // "<null>" for a handle without text, "<error>" when it cannot be read.
  CString GetStringText(HSZ hsz);

  virtual BOOL OnCreate() { return TRUE; }
  virtual UINT GetLastDdeError() { return DdeGetLastError(m_dwDDEInstance); }
  virtual HDDEDATA CustomCallback(UINT type, UINT format, HCONV conv, HSZ hsz1, HSZ hsz2, HDDEDATA data,
                                  ULONG_PTR data1, ULONG_PTR data2);
  virtual BOOL Request(UINT format, const char* topic, const char* item, void** data, DWORD* length);
  virtual BOOL Poke(UINT format, const char* topic, const char* item, void* data, DWORD length);
  virtual BOOL AdviseData(UINT format, HCONV conv, const char* topic, const char* item, void* data,
                          DWORD length);
  virtual BOOL Exec(const char* topic, void* data, DWORD length);
  // A line about what the service does; a deriving class decides where it
  // goes (nowhere by default).
  virtual void Status(const char* /*format*/, ...) {}
  virtual BOOL AddTopic(CDDETopic* topic);
  virtual BOOL CanAdvise(UINT format, const char* topic, const char* item);
  virtual void OnNewConversation(CDDEConv*) {}
  virtual void OnEndConversation(CDDEConv*) {}
  virtual void OnItemChanged(CDDETopic*, CDDEItem*) {}

  // The callback the DDE instance of the running server calls.
  static HDDEDATA DdeServerCallback(UINT type, UINT format, HCONV conv, HSZ hsz1, HSZ hsz2, HDDEDATA data,
                                    ULONG_PTR data1, ULONG_PTR data2);
  // The process's running server, or null.
  static CDDEServer* Current();

  DWORD m_dwDDEInstance = 0;
  CDDETopicList m_TopicList;
  BOOL m_bInitialized = FALSE;
  CString m_strServiceName;
  CHSZ m_hszServiceName;
  CDDEConvList m_ConvList;
  CDDEServerSystemTopic m_SystemTopic;
  CDDESystemItem_TopicList m_SystemItemTopics;
  CDDESystemItem_ItemList m_SystemItemSysItems;
  CDDESystemItem_ItemList m_SystemItemItems;
  CDDESystemItem_FormatList m_SystemItemFormats;

 private:
  HDDEDATA Callback(UINT type, UINT format, HCONV conv, HSZ hsz1, HSZ hsz2, HDDEDATA data, ULONG_PTR data1,
                    ULONG_PTR data2);
  HDDEDATA WildConnect(UINT type, UINT format, HCONV conv, HSZ hsz1, HSZ hsz2, HDDEDATA data, ULONG_PTR data1,
                       ULONG_PTR data2);
};
