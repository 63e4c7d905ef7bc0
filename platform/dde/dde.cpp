// DDE instances and conversations over platform/win messages.
//
// Client to server: WM_COPYDATA sends to the service window (connect,
// wildcard connect, transactions, the fetch of rendered advise data),
// whose answers come back in the same exchange.
// Server to client: posted notices (advise data waiting, conversation
// ended).
#include "platform/dde.h"

#include <signal.h>
#include <strings.h>
#include <unistd.h>

#include <atomic>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/win.h"

namespace {

constexpr const char* kInstanceClass = "QNDdeInstance";
constexpr const char* kServiceClass = "QNDdeService";

// Operations carried in COPYDATASTRUCT::dwData.
enum Op : uintptr_t {
  kConnect = 0x51444501,
  kWildConnect,
  kTransact,
  kFetch,
};

constexpr DWORD kConnectTimeoutMs = 10000;
constexpr UINT kTextFormat = 1;  // the clipboard's text format
// The conversations one client process may hold with a server instance: a
// client that opens more (and may leave them all behind) is refused beyond
// them, so no one client can make the server's rounds long.
constexpr size_t kMaxConversationsPerClient = 256;

struct StringEntry {
  std::string text;
  int refs = 0;
};

struct DataEntry {
  std::vector<BYTE> bytes;
  HSZ item = nullptr;
  UINT format = 0;
  bool appOwned = false;
  DWORD instance = 0;
};

struct AdviseLink {
  std::string item;
  UINT format = 0;
  bool noData = false;
  bool pending = false;
  std::vector<BYTE> bytes;
};

struct Conversation {
  uint32_t id = 0;
  bool server = false;
  HWND peer = nullptr;   // the partner's window: its instance window or its service window
  uint32_t peerId = 0;   // the partner's number of this conversation
  int peerPid = 0;       // a server's client in another process: that process (0: this one)
  std::string service, topic;
  std::vector<AdviseLink> links;  // server side
  HWND via = nullptr;  // server side: the service window the client connected through
  bool queued = false;  // server side: in its client's list of conversations with data waiting
};

// A server's client: its instance window and the service window it
// connected through.
using Client = std::pair<HWND, HWND>;

struct Instance {
  DWORD id = 0;
  PFNCALLBACK callback = nullptr;
  DWORD command = 0;
  HWND window = nullptr;
  UINT lastError = DMLERR_NO_ERROR;
  uint32_t nextConv = 1;
  std::map<std::string, StringEntry*> strings;
  std::map<std::string, HWND> services;
  std::map<uint32_t, std::unique_ptr<Conversation>> convs;
  // Server side: the clients (instance window, service window) told that
  // advise data waits and that have not fetched it yet. One notice and one
  // fetch carry what waits for all of a client's conversations.
  std::set<Client> noticesOut;
  // Server side: each client's conversations with advise data waiting, in
  // the order their data came.
  std::map<Client, std::vector<uint32_t>> waiting;
  // Server side: the conversations on each topic (by its text in lower
  // case), in the order they were made.
  std::map<std::string, std::vector<uint32_t>> byTopic;
};

// A topic's key in Instance::byTopic: topics compare without regard to case.
std::string TopicKey(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::mutex g_mutex;
std::map<DWORD, std::unique_ptr<Instance>> g_instances;
std::set<DataEntry*> g_data;
// Live string handles of every instance: a freed or foreign value is never
// read through.
std::set<const StringEntry*> g_strings;
std::atomic<DWORD> g_nextInstance{1};

UINT AdviseNotice() {
  static const UINT msg = RegisterWindowMessageA("QNDDE_ADVISE");
  return msg;
}
UINT TerminateNotice() {
  static const UINT msg = RegisterWindowMessageA("QNDDE_TERMINATE");
  return msg;
}
// To a server instance's own window: a client in another process did not
// take a post or an answer (wParam the conversation, lParam the process).
UINT ClientLostNotice() {
  static const UINT msg = [] {
    const UINT registered = RegisterWindowMessageA("QNDDE_CLIENTLOST");
    platform::MarkMessageInProcessOnly(registered);
    return registered;
  }();
  return msg;
}

bool ProcessGone(int pid) { return pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH; }

// Posts to clients in other processes go out on a thread for each client
// process, so that a client that is stopped or slow holds up its own posts
// only, never the thread that serves every conversation. When a post to a
// process fails, the server instance hears of it (ClientLostNotice) and so
// does every post still queued for that process. A thread whose queue ran
// empty waits a while for more before it ends, so a client advised many
// times a second keeps one thread rather than getting one per post.
class RemotePoster {
 public:
  // Never destroyed: its threads are detached and may run during exit.
  static RemotePoster& Get() {
    static RemotePoster* poster = new RemotePoster;
    return *poster;
  }
  // `lost`, when given, is told of a failure with `convId`.
  void Post(int pid, HWND to, UINT msg, WPARAM wParam, LPARAM lParam, HWND lost, uint32_t convId) {
    std::unique_lock lock(mutex_);
    Peer& peer = peers_[pid];
    peer.queue.push_back({to, msg, wParam, lParam, lost, convId});
    if (peer.running) {
      peer.more.notify_one();
      return;
    }
    peer.running = true;
    try {
      std::thread([this, pid] { Run(pid); }).detach();
    } catch (const std::system_error&) {
      // No thread to be had: the posts go out here, as they did before.
      peer.running = false;
      lock.unlock();
      Run(pid);
    }
  }

 private:
  struct Item {
    HWND to;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    HWND lost;
    uint32_t convId;
  };
  struct Peer {
    std::deque<Item> queue;
    bool running = false;
    std::condition_variable more;  // a post was queued for the running thread
  };
  static constexpr auto kLinger = std::chrono::seconds(2);
  void Run(int pid) {
    for (;;) {
      Item item{};
      {
        std::unique_lock lock(mutex_);
        auto peer = peers_.find(pid);
        if (peer == peers_.end()) return;
        if (peer->second.queue.empty())
          peer->second.more.wait_for(lock, kLinger, [&] { return !peer->second.queue.empty(); });
        if (peer->second.queue.empty()) {
          peers_.erase(peer);
          return;
        }
        item = peer->second.queue.front();
        peer->second.queue.pop_front();
      }
      if (PostMessage(item.to, item.msg, item.wParam, item.lParam)) continue;
      std::deque<Item> failed{item};
      {
        std::lock_guard lock(mutex_);
        auto peer = peers_.find(pid);
        if (peer != peers_.end()) failed.insert(failed.end(), peer->second.queue.begin(), peer->second.queue.end());
        if (peer != peers_.end()) peer->second.queue.clear();
      }
      for (const Item& f : failed)
        if (f.lost) PostMessage(f.lost, ClientLostNotice(), f.convId, static_cast<LPARAM>(pid));
    }
  }
  std::mutex mutex_;
  std::map<int, Peer> peers_;
};

// A post to a conversation's partner: a client in another process is posted
// to from its own thread (`lost` hears of a failure), anyone else at once.
BOOL PostToPartner(const Conversation& conv, UINT msg, WPARAM wParam, LPARAM lParam, HWND lost, uint32_t convId) {
  if (!conv.peerPid) return PostMessage(conv.peer, msg, wParam, lParam);
  RemotePoster::Get().Post(conv.peerPid, conv.peer, msg, wParam, lParam, lost, convId);
  return TRUE;
}

// Whether a server's client has certainly gone: its process ended, or (in
// this process) its window. Asks no other process, so it never waits.
bool ClientGone(const Conversation& conv) {
  return conv.peerPid ? ProcessGone(conv.peerPid) : !IsWindow(conv.peer);
}

Instance* FindInstance(DWORD id) {
  std::lock_guard lock(g_mutex);
  auto it = g_instances.find(id);
  return it == g_instances.end() ? nullptr : it->second.get();
}

HCONV MakeConv(DWORD instance, uint32_t conv) {
  return reinterpret_cast<HCONV>((uintptr_t{instance} << 32) | conv);
}
DWORD ConvInstance(HCONV conv) { return static_cast<DWORD>(reinterpret_cast<uintptr_t>(conv) >> 32); }
uint32_t ConvId(HCONV conv) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(conv) & 0xFFFFFFFFu); }

Conversation* FindConv(Instance* inst, uint32_t id) {
  auto it = inst->convs.find(id);
  return it == inst->convs.end() ? nullptr : it->second.get();
}

// The entry of a live handle, or null.
const StringEntry* Entry(HSZ hsz) {
  const auto* entry = reinterpret_cast<const StringEntry*>(hsz);
  std::lock_guard lock(g_mutex);
  return g_strings.count(entry) ? entry : nullptr;
}
std::string Text(HSZ hsz) {
  const StringEntry* entry = Entry(hsz);
  return entry ? entry->text : std::string();
}

HSZ Intern(Instance* inst, const std::string& text) {
  StringEntry*& entry = inst->strings[text];
  if (!entry) {
    entry = new StringEntry{text, 0};
    std::lock_guard lock(g_mutex);
    g_strings.insert(entry);
  }
  ++entry->refs;
  return reinterpret_cast<HSZ>(entry);
}

void DeleteEntry(StringEntry* entry) {
  {
    std::lock_guard lock(g_mutex);
    g_strings.erase(entry);
  }
  delete entry;
}

// The instance's own entry of a handle, or the end of its table.
std::map<std::string, StringEntry*>::iterator OwnEntry(Instance* inst, HSZ hsz) {
  const StringEntry* entry = Entry(hsz);
  if (!entry) return inst->strings.end();
  auto it = inst->strings.find(entry->text);
  return it != inst->strings.end() && it->second == entry ? it : inst->strings.end();
}

bool Release(Instance* inst, HSZ hsz) {
  auto it = OwnEntry(inst, hsz);
  if (it == inst->strings.end()) return false;
  if (--it->second->refs <= 0) {
    DeleteEntry(it->second);
    inst->strings.erase(it);
  }
  return true;
}

// Handles that a callback receives for the duration of the call.
class TempStrings {
 public:
  explicit TempStrings(Instance* inst) : inst_(inst) {}
  ~TempStrings() {
    for (HSZ h : held_) Release(inst_, h);
  }
  TempStrings(const TempStrings&) = delete;
  TempStrings& operator=(const TempStrings&) = delete;
  HSZ operator()(const std::string& text) {
    HSZ h = Intern(inst_, text);
    held_.push_back(h);
    return h;
  }

 private:
  Instance* inst_;
  std::vector<HSZ> held_;
};

HDDEDATA NewData(DWORD instance, std::vector<BYTE> bytes, HSZ item, UINT format, bool appOwned) {
  auto* entry = new DataEntry{std::move(bytes), item, format, appOwned, instance};
  std::lock_guard lock(g_mutex);
  g_data.insert(entry);
  return reinterpret_cast<HDDEDATA>(entry);
}

DataEntry* FindData(HDDEDATA data) {
  auto* entry = reinterpret_cast<DataEntry*>(data);
  std::lock_guard lock(g_mutex);
  return g_data.count(entry) ? entry : nullptr;
}

void FreeData(HDDEDATA data) {
  auto* entry = reinterpret_cast<DataEntry*>(data);
  {
    std::lock_guard lock(g_mutex);
    if (!g_data.erase(entry)) return;
  }
  delete entry;
}

// The bytes of a handle a callback returned; the handle is freed unless the
// application owns it. A value that is not a data handle (a flag) gives none.
bool TakeReturnedData(HDDEDATA data, std::vector<BYTE>* bytes) {
  DataEntry* entry = FindData(data);
  if (!entry) return false;
  *bytes = entry->bytes;
  if (!entry->appOwned) FreeData(data);
  return true;
}

// Message bodies: 32-bit numbers and length-prefixed byte strings.
class Writer {
 public:
  Writer& U32(uint32_t v) {
    const auto* p = reinterpret_cast<const BYTE*>(&v);
    bytes_.insert(bytes_.end(), p, p + sizeof v);
    return *this;
  }
  Writer& U64(uint64_t v) {
    const auto* p = reinterpret_cast<const BYTE*>(&v);
    bytes_.insert(bytes_.end(), p, p + sizeof v);
    return *this;
  }
  Writer& Bytes(const void* data, size_t size) {
    U32(static_cast<uint32_t>(size));
    const auto* p = static_cast<const BYTE*>(data);
    if (size) bytes_.insert(bytes_.end(), p, p + size);
    return *this;
  }
  Writer& Str(const std::string& s) { return Bytes(s.data(), s.size()); }
  const std::vector<BYTE>& Body() const { return bytes_; }

 private:
  std::vector<BYTE> bytes_;
};

class Reader {
 public:
  Reader(const void* data, size_t size) : p_(static_cast<const BYTE*>(data)), left_(data ? size : 0) {}
  uint32_t U32() {
    uint32_t v = 0;
    Take(&v, sizeof v);
    return v;
  }
  uint64_t U64() {
    uint64_t v = 0;
    Take(&v, sizeof v);
    return v;
  }
  std::vector<BYTE> Bytes() {
    uint32_t n = U32();
    if (!ok_ || n > left_) {
      ok_ = false;
      return {};
    }
    std::vector<BYTE> out(p_, p_ + n);
    p_ += n;
    left_ -= n;
    return out;
  }
  std::string Str() {
    std::vector<BYTE> b = Bytes();
    return std::string(b.begin(), b.end());
  }
  bool Ok() const { return ok_; }

 private:
  void Take(void* out, size_t n) {
    if (!ok_ || n > left_) {
      ok_ = false;
      return;
    }
    std::memcpy(out, p_, n);
    p_ += n;
    left_ -= n;
  }
  const BYTE* p_;
  size_t left_;
  bool ok_ = true;
};

void PutContext(Writer& w, const CONVCONTEXT* context) {
  w.U32(context ? 1 : 0);
  if (context) w.Bytes(context, sizeof *context);
}

bool GetContext(Reader& r, CONVCONTEXT* context) {
  if (!r.U32()) return false;
  std::vector<BYTE> b = r.Bytes();
  if (b.size() != sizeof *context) return false;
  std::memcpy(context, b.data(), sizeof *context);
  return true;
}

// What a partner answered a send with (Answer), when it answered.
struct Answered {
  bool given = false;
  std::vector<BYTE> bytes;
};

// A send to a partner; the partner's answer comes back with its result.
bool Send(Instance* inst, HWND to, Op op, const Writer& w, DWORD timeoutMs, LRESULT* result,
          Answered* answer = nullptr) {
  COPYDATASTRUCT cds{op, static_cast<DWORD>(w.Body().size()), const_cast<BYTE*>(w.Body().data())};
  Answered got;
  const bool ok = platform::SendCopyDataForReply(to, reinterpret_cast<WPARAM>(inst->window), cds,
                                                 static_cast<long>(timeoutMs), result, &got.given, &got.bytes);
  if (answer) *answer = std::move(got);
  return ok;
}

// The answer to what a partner asks, handed back in the partner's send.
void Answer(const std::vector<BYTE>& bytes) { platform::ReplyCopyData(bytes.data(), bytes.size()); }

HDDEDATA Call(Instance* inst, UINT type, UINT format, HCONV conv, HSZ hsz1, HSZ hsz2, HDDEDATA data,
              ULONG_PTR data1, ULONG_PTR data2) {
  if (!inst->callback) return nullptr;
  return inst->callback(type, format, conv, hsz1, hsz2, data, data1, data2);
}

// The conversation ends on this side: the callback hears of it (when the
// partner ended it) and the partner is told (when this side ends it).
void EndConversation(DWORD instanceId, uint32_t id, bool tellPartner, bool tellCallback) {
  Instance* inst = FindInstance(instanceId);
  Conversation* conv = inst ? FindConv(inst, id) : nullptr;
  if (!conv) return;
  const HWND peer = conv->peer;
  const uint32_t peerId = conv->peerId;
  Conversation told;  // who to tell, once the conversation is gone
  told.peer = peer;
  told.peerPid = conv->peerPid;
  const Client client{peer, conv->via};
  if (conv->server) {
    auto topic = inst->byTopic.find(TopicKey(conv->topic));
    if (topic != inst->byTopic.end()) std::erase(topic->second, id);
    if (topic != inst->byTopic.end() && topic->second.empty()) inst->byTopic.erase(topic);
  }
  // Gone before the post, which serves what is sent while it waits.
  inst->convs.erase(id);
  // What waits for a client that has no conversation left is forgotten.
  if ((inst->noticesOut.count(client) || inst->waiting.count(client)) &&
      std::none_of(inst->convs.begin(), inst->convs.end(), [&](const auto& c) {
        return c.second->server && c.second->peer == client.first && c.second->via == client.second;
      })) {
    inst->noticesOut.erase(client);
    inst->waiting.erase(client);
  }
  if (tellPartner && peer) PostToPartner(told, TerminateNotice(), peerId, 0, nullptr, 0);
  if (tellCallback && (inst = FindInstance(instanceId)))
    Call(inst, XTYP_DISCONNECT, 0, MakeConv(instanceId, id), nullptr, nullptr, nullptr, 0, 0);
}

// Ends the server conversations whose client has gone (a client that ended
// without disconnecting): its process ended or, in this process, its
// window. No client is asked, so a stopped one holds nobody up.
void DropVanishedClients(DWORD instanceId) {
  Instance* inst = FindInstance(instanceId);
  if (!inst) return;
  std::vector<uint32_t> ids;
  std::map<int, bool> processGone;  // each process looked at once
  for (const auto& [id, conv] : inst->convs) {
    if (!conv->server || !conv->peer) continue;
    bool gone;
    if (conv->peerPid) {
      auto known = processGone.find(conv->peerPid);
      if (known == processGone.end()) known = processGone.emplace(conv->peerPid, ProcessGone(conv->peerPid)).first;
      gone = known->second;
    } else {
      gone = !IsWindow(conv->peer);
    }
    if (gone) ids.push_back(id);
  }
  for (uint32_t id : ids) EndConversation(instanceId, id, false, true);
}

// Ends a lost client's conversations: the one named and, for a client in
// another process, every one of that process.
void DropLostClient(DWORD instanceId, uint32_t convId, int pid) {
  Instance* inst = FindInstance(instanceId);
  if (!inst) return;
  std::vector<uint32_t> ids;
  for (const auto& [id, conv] : inst->convs)
    if (conv->server && ((convId && id == convId) || (pid && conv->peerPid == pid))) ids.push_back(id);
  for (uint32_t id : ids) EndConversation(instanceId, id, false, true);
}

LRESULT OnConnect(Instance* inst, HWND from, HWND via, Reader& r) {
  std::string topic = r.Str(), service = r.Str();
  uint32_t clientId = r.U32();
  CONVCONTEXT context{};
  bool hasContext = GetContext(r, &context);
  if (!r.Ok() || (inst->command & APPCMD_CLIENTONLY)) return 0;
  DWORD id = inst->id;
  // Each new conversation first clears those of clients that went away,
  // so they never pile up on a server that many clients come and go to.
  DropVanishedClients(id);
  if (!(inst = FindInstance(id))) return 0;
  const int sender = static_cast<int>(GetMessageSenderProcessId());
  const int pid = sender == ::getpid() ? 0 : sender;
  size_t held = 0;
  for (const auto& [convId, conv] : inst->convs)
    if (conv->server && (pid ? conv->peerPid == pid : conv->peer == from)) ++held;
  if (held >= kMaxConversationsPerClient) return 0;
  TempStrings hsz(inst);
  HSZ hszTopic = hsz(topic), hszService = hsz(service);
  HDDEDATA ok = Call(inst, XTYP_CONNECT, 0, nullptr, hszTopic, hszService, nullptr,
                     hasContext ? reinterpret_cast<ULONG_PTR>(&context) : 0, 0);
  if (!ok || !(inst = FindInstance(id))) return 0;
  auto conv = std::make_unique<Conversation>();
  conv->id = inst->nextConv++;
  conv->server = true;
  conv->peer = from;
  conv->peerId = clientId;
  conv->peerPid = pid;
  conv->via = via;
  conv->service = service;
  conv->topic = topic;
  uint32_t convId = conv->id;
  inst->byTopic[TopicKey(topic)].push_back(convId);
  inst->convs[convId] = std::move(conv);
  Call(inst, XTYP_CONNECT_CONFIRM, 0, MakeConv(id, convId), hszTopic, hszService, nullptr, 0, 0);
  return convId;
}

LRESULT OnWildConnect(Instance* inst, Reader& r) {
  std::string topic = r.Str(), service = r.Str();
  CONVCONTEXT context{};
  bool hasContext = GetContext(r, &context);
  if (!r.Ok() || (inst->command & APPCMD_CLIENTONLY)) return 0;
  DWORD id = inst->id;
  TempStrings hsz(inst);
  HDDEDATA data = Call(inst, XTYP_WILDCONNECT, 0, nullptr, topic.empty() ? nullptr : hsz(topic),
                       service.empty() ? nullptr : hsz(service), nullptr,
                       hasContext ? reinterpret_cast<ULONG_PTR>(&context) : 0, 0);
  std::vector<BYTE> bytes;
  if (!TakeReturnedData(data, &bytes) || !(inst = FindInstance(id))) return 0;
  // The pairs travel as texts: the handles mean nothing to the client.
  Writer w;
  const size_t count = bytes.size() / sizeof(HSZPAIR);
  for (size_t i = 0; i < count; ++i) {
    HSZPAIR pair;
    std::memcpy(&pair, bytes.data() + i * sizeof pair, sizeof pair);
    if (!pair.hszSvc && !pair.hszTopic) break;
    w.U32(1).Str(Text(pair.hszSvc)).Str(Text(pair.hszTopic));
  }
  w.U32(0);
  Answer(w.Body());
  return 1;
}

LRESULT OnTransact(Instance* inst, HWND from, Reader& r) {
  uint32_t convId = r.U32();
  UINT type = r.U32(), format = r.U32();
  std::string item = r.Str();
  std::vector<BYTE> data = r.Bytes();
  if (!r.Ok()) return 0;
  Conversation* conv = FindConv(inst, convId);
  // Only the conversation's own client may use it.
  if (!conv || !conv->server || conv->peer != from) return 0;
  DWORD id = inst->id;
  TempStrings hsz(inst);
  HSZ hszTopic = hsz(conv->topic), hszItem = item.empty() ? nullptr : hsz(item);
  HCONV hconv = MakeConv(id, convId);
  switch (type & ~(XTYPF_NODATA | XTYPF_ACKREQ)) {
    case XTYP_REQUEST: {
      HDDEDATA answer = Call(inst, XTYP_REQUEST, format, hconv, hszTopic, hszItem, nullptr, 0, 0);
      std::vector<BYTE> bytes;
      if (!TakeReturnedData(answer, &bytes) || !(inst = FindInstance(id))) return 0;
      Answer(bytes);
      return 1;
    }
    case XTYP_ADVSTART: {
      HDDEDATA ok = Call(inst, XTYP_ADVSTART, format, hconv, hszTopic, hszItem, nullptr, 0, 0);
      if (!ok || !(inst = FindInstance(id)) || !(conv = FindConv(inst, convId))) return 0;
      for (AdviseLink& link : conv->links)
        if (link.item == item && link.format == format) {
          link.noData = (type & XTYPF_NODATA) != 0;
          return 1;
        }
      conv->links.push_back(AdviseLink{item, format, (type & XTYPF_NODATA) != 0, false, {}});
      return 1;
    }
    case XTYP_ADVSTOP: {
      bool had = false;
      for (auto it = conv->links.begin(); it != conv->links.end(); ++it)
        if (it->item == item && it->format == format) {
          conv->links.erase(it);
          had = true;
          break;
        }
      if (had) Call(inst, XTYP_ADVSTOP, format, hconv, hszTopic, hszItem, nullptr, 0, 0);
      return had ? 1 : 0;
    }
    case XTYP_POKE:
    case XTYP_EXECUTE: {
      bool poke = (type & ~(XTYPF_NODATA | XTYPF_ACKREQ)) == XTYP_POKE;
      HDDEDATA handle = NewData(id, std::move(data), hszItem, poke ? format : 0, false);
      HDDEDATA flags = Call(inst, poke ? XTYP_POKE : XTYP_EXECUTE, poke ? format : 0, hconv, hszTopic,
                            poke ? hszItem : nullptr, handle, 0, 0);
      FreeData(handle);
      return static_cast<LRESULT>(reinterpret_cast<uintptr_t>(flags) & 0xFFFF);
    }
    default:
      return 0;
  }
}

// A client collects the data rendered for the advise links of all its
// conversations through this service window, in the order of the
// conversations and of their links: each entry is the client's number of
// the conversation, the item, the format and the bytes.
LRESULT OnFetch(Instance* inst, HWND from, HWND via) {
  inst->noticesOut.erase({from, via});
  std::vector<uint32_t> ids;
  if (auto list = inst->waiting.find({from, via}); list != inst->waiting.end()) {
    ids = std::move(list->second);
    inst->waiting.erase(list);
  }
  Writer w;
  uint32_t count = 0;
  for (uint32_t id : ids) {
    Conversation* conv = FindConv(inst, id);
    if (!conv || !conv->server || conv->peer != from || conv->via != via) continue;
    conv->queued = false;
    for (AdviseLink& link : conv->links) {
      if (!link.pending) continue;
      link.pending = false;
      w.U32(1).U32(conv->peerId).Str(link.item).U32(link.format).Bytes(link.bytes.data(), link.bytes.size());
      ++count;
    }
  }
  w.U32(0);
  Answer(w.Body());
  return count;
}

// A notice from the server window `server` (named by one of the
// conversations with it): advise data waits for conversations with it.
void OnAdviseNotice(DWORD id, uint32_t convId, HWND server) {
  Instance* inst = FindInstance(id);
  if (!inst || !server) return;
  // Only a server window this instance talks with is asked.
  const auto ours = [&](const Conversation* conv) { return conv && !conv->server && conv->peer == server; };
  if (!ours(FindConv(inst, convId)) &&
      std::none_of(inst->convs.begin(), inst->convs.end(), [&](const auto& c) { return ours(c.second.get()); }))
    return;
  LRESULT result = 0;
  Answered answer;
  if (!Send(inst, server, kFetch, Writer(), kConnectTimeoutMs, &result, &answer) || !answer.given) return;
  const std::vector<BYTE>& body = answer.bytes;
  Reader r(body.data(), body.size());
  while (r.Ok() && r.U32()) {
    const uint32_t to = r.U32();
    std::string item = r.Str();
    UINT format = r.U32();
    std::vector<BYTE> bytes = r.Bytes();
    if (!r.Ok() || !(inst = FindInstance(id))) return;
    // A conversation that ended meanwhile gets nothing.
    Conversation* conv = FindConv(inst, to);
    if (!ours(conv)) continue;
    TempStrings hsz(inst);
    HSZ hszItem = hsz(item), hszTopic = hsz(conv->topic);
    HDDEDATA data = NewData(id, std::move(bytes), hszItem, format, false);
    Call(inst, XTYP_ADVDATA, format, MakeConv(id, to), hszTopic, hszItem, data, 0, 0);
    FreeData(data);
  }
}

LRESULT Serve(Instance* inst, HWND from, HWND via, uintptr_t op, Reader& r);

LRESULT InstanceProc(DWORD id, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Instance* inst = FindInstance(id);
  if (!inst) return 0;
  if (msg == AdviseNotice()) {
    OnAdviseNotice(id, static_cast<uint32_t>(wParam), reinterpret_cast<HWND>(lParam));
    return 0;
  }
  if (msg == TerminateNotice()) {
    Conversation* conv = FindConv(inst, static_cast<uint32_t>(wParam));
    if (conv) EndConversation(id, conv->id, false, true);
    return 0;
  }
  if (msg == ClientLostNotice()) {
    DropLostClient(id, static_cast<uint32_t>(wParam), static_cast<int>(lParam));
    return 0;
  }
  if (msg != WM_COPYDATA || !lParam) return 0;
  const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
  HWND from = reinterpret_cast<HWND>(wParam);
  Reader r(cds->lpData, cds->cbData);
  return Serve(inst, from, hwnd, cds->dwData, r);
}

LRESULT Serve(Instance* inst, HWND from, HWND via, uintptr_t op, Reader& r) {
  switch (op) {
    case kConnect: return OnConnect(inst, from, via, r);
    case kWildConnect: return OnWildConnect(inst, r);
    case kTransact: return OnTransact(inst, from, r);
    case kFetch: return OnFetch(inst, from, via);
    default: return 0;
  }
}

WndProc ProcOf(DWORD id) {
  return [id](HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) { return InstanceProc(id, hwnd, msg, wParam, lParam); };
}

}  // namespace

UINT DdeInitializeA(DWORD* instance, PFNCALLBACK callback, DWORD command, DWORD) {
  if (!instance) return DMLERR_INVALIDPARAMETER;
  if (*instance) {
    Instance* inst = FindInstance(*instance);
    if (!inst) return DMLERR_INVALIDPARAMETER;
    inst->callback = callback;
    inst->command = command;
    return DMLERR_NO_ERROR;
  }
  auto inst = std::make_unique<Instance>();
  inst->id = g_nextInstance.fetch_add(1);
  inst->callback = callback;
  inst->command = command;
  inst->window = CreateMessageWindow(kInstanceClass, "", ProcOf(inst->id));
  if (!inst->window) return DMLERR_SYS_ERROR;
  *instance = inst->id;
  std::lock_guard lock(g_mutex);
  g_instances[inst->id] = std::move(inst);
  return DMLERR_NO_ERROR;
}

BOOL DdeUninitialize(DWORD instance) {
  // The instance leaves the table first: a post below waits for its
  // partner and serves what is sent meanwhile, which must find no instance.
  std::unique_ptr<Instance> gone;
  std::vector<DataEntry*> data;
  {
    std::lock_guard lock(g_mutex);
    auto it = g_instances.find(instance);
    if (it == g_instances.end()) return FALSE;
    gone = std::move(it->second);
    g_instances.erase(it);
    for (auto d = g_data.begin(); d != g_data.end();)
      if ((*d)->instance == instance) {
        data.push_back(*d);
        d = g_data.erase(d);
      } else {
        ++d;
      }
  }
  for (DataEntry* entry : data) delete entry;
  for (auto& [id, conv] : gone->convs)
    if (conv->peer) PostToPartner(*conv, TerminateNotice(), conv->peerId, 0, nullptr, 0);
  for (auto& [name, window] : gone->services) DestroyWindow(window);
  DestroyWindow(gone->window);
  for (auto& [text, entry] : gone->strings) DeleteEntry(entry);
  return TRUE;
}

UINT DdeGetLastError(DWORD instance) {
  Instance* inst = FindInstance(instance);
  if (!inst) return DMLERR_INVALIDPARAMETER;
  UINT error = inst->lastError;
  inst->lastError = DMLERR_NO_ERROR;
  return error;
}

HSZ DdeCreateStringHandleA(DWORD instance, const char* text, int) {
  Instance* inst = FindInstance(instance);
  if (!inst || !text) return nullptr;
  return Intern(inst, text);
}

BOOL DdeFreeStringHandle(DWORD instance, HSZ hsz) {
  Instance* inst = FindInstance(instance);
  return inst && Release(inst, hsz) ? TRUE : FALSE;
}

BOOL DdeKeepStringHandle(DWORD instance, HSZ hsz) {
  Instance* inst = FindInstance(instance);
  if (!inst) return FALSE;
  auto it = OwnEntry(inst, hsz);
  if (it == inst->strings.end()) return FALSE;
  ++it->second->refs;
  return TRUE;
}

DWORD DdeQueryStringA(DWORD instance, HSZ hsz, char* buffer, DWORD max, int) {
  const StringEntry* entry = Entry(hsz);
  if (!FindInstance(instance) || !entry) return 0;
  const std::string text = entry->text;
  if (!buffer) return static_cast<DWORD>(text.size());
  if (max == 0) return 0;
  size_t n = std::min<size_t>(text.size(), max - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return static_cast<DWORD>(n);
}

int DdeCmpStringHandles(HSZ a, HSZ b) {
  if (a == b) return 0;
  int c = ::strcasecmp(Text(a).c_str(), Text(b).c_str());
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

HDDEDATA DdeCreateDataHandle(DWORD instance, const void* source, DWORD size, DWORD offset, HSZ item, UINT format,
                             UINT command) {
  if (!FindInstance(instance)) return nullptr;
  std::vector<BYTE> bytes(offset + size);
  if (source && size) std::memcpy(bytes.data() + offset, source, size);
  return NewData(instance, std::move(bytes), item, format, (command & HDATA_APPOWNED) != 0);
}

HDDEDATA DdeAddData(HDDEDATA data, const void* source, DWORD size, DWORD offset) {
  DataEntry* entry = FindData(data);
  if (!entry) return nullptr;
  if (entry->bytes.size() < size_t{offset} + size) entry->bytes.resize(size_t{offset} + size);
  if (source && size) std::memcpy(entry->bytes.data() + offset, source, size);
  return data;
}

DWORD DdeGetData(HDDEDATA data, void* destination, DWORD max, DWORD offset) {
  DataEntry* entry = FindData(data);
  if (!entry || offset > entry->bytes.size()) return 0;
  size_t left = entry->bytes.size() - offset;
  if (!destination) return static_cast<DWORD>(left);
  size_t n = std::min<size_t>(left, max);
  if (n) std::memcpy(destination, entry->bytes.data() + offset, n);
  return static_cast<DWORD>(n);
}

BYTE* DdeAccessData(HDDEDATA data, DWORD* size) {
  DataEntry* entry = FindData(data);
  if (!entry) return nullptr;
  if (size) *size = static_cast<DWORD>(entry->bytes.size());
  return entry->bytes.data();
}

BOOL DdeUnaccessData(HDDEDATA data) { return FindData(data) ? TRUE : FALSE; }

BOOL DdeFreeDataHandle(HDDEDATA data) {
  if (!FindData(data)) return FALSE;
  FreeData(data);
  return TRUE;
}

HDDEDATA DdeNameService(DWORD instance, HSZ service, HSZ, UINT command) {
  Instance* inst = FindInstance(instance);
  if (!inst) return nullptr;
  if (command & DNS_UNREGISTER) {
    if (!service) {
      for (auto& [name, window] : inst->services) DestroyWindow(window);
      inst->services.clear();
      return reinterpret_cast<HDDEDATA>(uintptr_t{1});
    }
    auto it = inst->services.find(Text(service));
    if (it == inst->services.end()) return nullptr;
    DestroyWindow(it->second);
    inst->services.erase(it);
    return reinterpret_cast<HDDEDATA>(uintptr_t{1});
  }
  if (!(command & DNS_REGISTER) || !service || Text(service).empty()) {
    inst->lastError = DMLERR_INVALIDPARAMETER;
    return nullptr;
  }
  HWND& window = inst->services[Text(service)];
  if (!window) window = CreateMessageWindow(kServiceClass, Text(service).c_str(), ProcOf(instance));
  if (!window) {
    inst->services.erase(Text(service));
    inst->lastError = DMLERR_SYS_ERROR;
    return nullptr;
  }
  return reinterpret_cast<HDDEDATA>(uintptr_t{1});
}

BOOL DdePostAdvise(DWORD instance, HSZ topic, HSZ item) {
  Instance* inst = FindInstance(instance);
  if (!inst) return FALSE;
  const std::string itemText = Text(item);
  auto onTopic = inst->byTopic.find(TopicKey(Text(topic)));
  if (onTopic == inst->byTopic.end()) return TRUE;
  // A copy: the callbacks below may make or end conversations.
  const std::vector<uint32_t> ids = onTopic->second;
  std::vector<uint32_t> gone;
  // A client in this process whose notice could not be posted is not
  // posted to again in this round. Clients in other processes are posted
  // to from threads of their own and never hold the round up.
  std::vector<HWND> stalled;
  for (uint32_t id : ids) {
    Conversation* conv = (inst = FindInstance(instance)) ? FindConv(inst, id) : nullptr;
    if (!conv) continue;
    for (size_t i = 0; i < conv->links.size(); ++i) {
      if (::strcasecmp(conv->links[i].item.c_str(), itemText.c_str()) != 0) continue;
      UINT format = conv->links[i].format;
      bool noData = conv->links[i].noData;
      std::vector<BYTE> bytes;
      if (!noData) {
        HDDEDATA data = Call(inst, XTYP_ADVREQ, format, MakeConv(instance, id), topic, item, nullptr, 0, 0);
        TakeReturnedData(data, &bytes);
      }
      if (!(inst = FindInstance(instance)) || !(conv = FindConv(inst, id)) || i >= conv->links.size()) break;
      conv->links[i].pending = true;
      conv->links[i].bytes = std::move(bytes);
      if (!conv->queued) {
        conv->queued = true;
        inst->waiting[{conv->peer, conv->via}].push_back(id);
      }
    }
    if (!conv) continue;
    // A client that has not fetched its last notice yet is not told again;
    // if its window is gone meanwhile (its process ended before it
    // fetched), the conversation ends here, as a failed post ends it.
    const Client client{conv->peer, conv->via};
    if (inst->noticesOut.count(client)) {
      if (ClientGone(*conv)) gone.push_back(id);
      continue;
    }
    if (!conv->queued) continue;
    // A client whose process has ended is not posted to at all.
    if (conv->peerPid && ProcessGone(conv->peerPid)) {
      gone.push_back(id);
      continue;
    }
    const HWND peer = conv->peer;
    if (std::find(stalled.begin(), stalled.end(), peer) != stalled.end()) {
      gone.push_back(id);
      continue;
    }
    // Marked first: the client may fetch while the post waits for its answer.
    inst->noticesOut.insert(client);
    const bool posted =
        PostToPartner(*conv, AdviseNotice(), conv->peerId, reinterpret_cast<LPARAM>(conv->via), inst->window, id);
    if (!(inst = FindInstance(instance))) return TRUE;
    if (!posted) {
      inst->noticesOut.erase(client);
      gone.push_back(id);
      stalled.push_back(peer);
    }
  }
  for (uint32_t id : gone) EndConversation(instance, id, false, true);
  return TRUE;
}

HCONV DdeConnect(DWORD instance, HSZ service, HSZ topic, CONVCONTEXT* context) {
  Instance* inst = FindInstance(instance);
  if (!inst) return nullptr;
  HWND server = FindWindowA(kServiceClass, Text(service).c_str());
  if (!server || !service) {
    inst->lastError = DMLERR_NO_CONV_ESTABLISHED;
    return nullptr;
  }
  uint32_t id = inst->nextConv++;
  Writer w;
  w.Str(Text(topic)).Str(Text(service)).U32(id);
  PutContext(w, context);
  LRESULT serverId = 0;
  if (!Send(inst, server, kConnect, w, kConnectTimeoutMs, &serverId) || !serverId) {
    if ((inst = FindInstance(instance))) inst->lastError = DMLERR_NO_CONV_ESTABLISHED;
    return nullptr;
  }
  if (!(inst = FindInstance(instance))) return nullptr;
  auto conv = std::make_unique<Conversation>();
  conv->id = id;
  conv->peer = server;
  conv->peerId = static_cast<uint32_t>(serverId);
  conv->service = Text(service);
  conv->topic = Text(topic);
  inst->convs[id] = std::move(conv);
  return MakeConv(instance, id);
}

BOOL DdeDisconnect(HCONV hconv) {
  Instance* inst = FindInstance(ConvInstance(hconv));
  if (!inst || !FindConv(inst, ConvId(hconv))) return FALSE;
  EndConversation(inst->id, ConvId(hconv), true, false);
  return TRUE;
}

HDDEDATA DdeClientTransaction(const void* data, DWORD size, HCONV hconv, HSZ item, UINT format, UINT type,
                              DWORD timeout, DWORD* result) {
  DWORD instance = ConvInstance(hconv);
  Instance* inst = FindInstance(instance);
  Conversation* conv = inst ? FindConv(inst, ConvId(hconv)) : nullptr;
  if (result) *result = 0;
  if (!conv || conv->server) {
    if (inst) inst->lastError = DMLERR_NO_CONV_ESTABLISHED;
    return nullptr;
  }
  if (timeout == TIMEOUT_ASYNC) {
    inst->lastError = DMLERR_INVALIDPARAMETER;
    return nullptr;
  }
  Writer w;
  w.U32(conv->peerId).U32(type).U32(format).Str(Text(item)).Bytes(data, data ? size : 0);
  LRESULT answer = 0;
  Answered reply;
  if (!Send(inst, conv->peer, kTransact, w, timeout, &answer, &reply)) {
    if ((inst = FindInstance(instance))) inst->lastError = DMLERR_SYS_ERROR;
    return nullptr;
  }
  if (!(inst = FindInstance(instance))) return nullptr;
  const UINT base = type & ~(XTYPF_NODATA | XTYPF_ACKREQ);
  if (base == XTYP_REQUEST) {
    if (!answer || !reply.given) {
      inst->lastError = DMLERR_NOTPROCESSED;
      return nullptr;
    }
    return NewData(instance, std::move(reply.bytes), item, format, false);
  }
  if (base == XTYP_POKE || base == XTYP_EXECUTE) {
    if (result) *result = static_cast<DWORD>(answer);
    if (!(answer & DDE_FACK)) {
      inst->lastError = DMLERR_NOTPROCESSED;
      return nullptr;
    }
    return reinterpret_cast<HDDEDATA>(uintptr_t{1});
  }
  if (!answer) inst->lastError = DMLERR_NOTPROCESSED;
  return answer ? reinterpret_cast<HDDEDATA>(uintptr_t{1}) : nullptr;
}

HDDEDATA DdeWildConnect(DWORD instance, HSZ service, HSZ topic, CONVCONTEXT* context) {
  Instance* inst = FindInstance(instance);
  if (!inst) return nullptr;
  HWND server = FindWindowA(kServiceClass, service ? Text(service).c_str() : nullptr);
  if (!server) return nullptr;
  Writer w;
  w.Str(Text(topic)).Str(Text(service));
  PutContext(w, context);
  LRESULT ok = 0;
  Answered answer;
  if (!Send(inst, server, kWildConnect, w, kConnectTimeoutMs, &ok, &answer) || !ok) return nullptr;
  if (!(inst = FindInstance(instance)) || !answer.given) return nullptr;
  const std::vector<BYTE>& body = answer.bytes;
  Reader r(body.data(), body.size());
  std::vector<HSZPAIR> pairs;
  while (r.Ok() && r.U32()) {
    std::string svc = r.Str(), top = r.Str();
    if (!r.Ok()) break;
    // The list's handles stay with the instance until it ends.
    pairs.push_back({Intern(inst, svc), Intern(inst, top)});
  }
  pairs.push_back({nullptr, nullptr});
  std::vector<BYTE> bytes(pairs.size() * sizeof(HSZPAIR));
  std::memcpy(bytes.data(), pairs.data(), bytes.size());
  return NewData(instance, std::move(bytes), nullptr, kTextFormat, false);
}

UINT DdeQueryConvInfo(HCONV hconv, DWORD, CONVINFO* info) {
  Instance* inst = FindInstance(ConvInstance(hconv));
  const Conversation* conv = inst ? FindConv(inst, ConvId(hconv)) : nullptr;
  if (!conv || !info || info->cb < offsetof(CONVINFO, hwndPartner) + sizeof(HWND)) return 0;
  CONVINFO out{};
  out.cb = sizeof out;
  out.wStatus = ST_CONNECTED | ST_ISLOCAL | (conv->server ? 0u : ST_CLIENT);
  if (!conv->links.empty()) out.wStatus |= ST_ADVISE;
  // The other end is this instance when its window is the instance's own
  // (a server's client) or one of its services (a client's server).
  bool self = conv->peer == inst->window;
  for (const auto& [name, window] : inst->services) self = self || conv->peer == window;
  if (self) out.wStatus |= ST_ISSELF;
  out.hwnd = inst->window;
  out.hwndPartner = conv->peer;
  *info = out;
  return sizeof out;
}

BOOL DdeImpersonateClient(HCONV conv) { return conv ? TRUE : FALSE; }
BOOL RevertToSelf() { return TRUE; }
