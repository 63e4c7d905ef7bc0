// tradepeer's real-time feed of the FX chart (see ChartRealTime.h).
#include "ChartRealTime.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <utility>

#include "History.h"

namespace tradepeer::chartrt {

namespace {

// Keeps each chart client's registrations and builds the records sent for them. Answer adds a
// (code, key) pair to the client's set or takes it out, Pushes turns the set into records, and
// Forget drops the set. g_lock guards only this map; recordOf runs outside it, so a slow callback
// does not hold up other connections.
std::mutex g_lock;
std::map<const void*, std::set<std::pair<int, std::string>>> g_registered;  // (code, exchange digit + symbol)

constexpr int kUnknownSymbol = 150;

bool Registration(int code) {
  switch (code) {
    case 7401: case 7402: case 7404: case 7405: case 7454: case 7461: case 7462: case 7464: case 221: return true;
    default: return false;
  }
}

// The exchange digit and the symbol of a registration's key.
std::string KeyOf(const std::string& body) {
  // The key ends at the first NUL within the first 8 bytes and takes all 8 when there is none.
  std::string key = body.substr(0, std::min<size_t>(8, body.size()));
  return key.substr(0, key.find('\0'));
}

// The record of the key's symbol, starting with the key's exchange digit
// so that the client tells the registration it answers by its first bytes.
std::string Record(int code, const std::string& key, const RecordOf& recordOf) {
  // Without a symbol character after the digit there is nothing to look up, and Answer reports the
  // empty record as an unknown symbol.
  if (key.size() < 2) return "";
  std::string record = recordOf(code == 7401 || code == 7461 ? 7461 : 7462, key.substr(1));
  if (record.empty()) return record;
  record[0] = key[0];
  int32_t date = 0, time = 0;
  history::NowDateTime(&date, &time);
  // Date and time are appended as raw integers in host byte order, so a 40-byte record grows to
  // 48.
  record.append(reinterpret_cast<const char*>(&date), 4);
  record.append(reinterpret_cast<const char*>(&time), 4);
  return record;
}

}  // namespace

bool Answer(const void* client, int code, const std::string& body, const RecordOf& recordOf,
            std::vector<PartReply>& replies) {
  const bool release = Registration(code - 500);
  if (!Registration(code) && !release) return false;
  const std::string key = KeyOf(body);
  PartReply r;
  r.code = code;
  if (release) {
    std::lock_guard<std::mutex> guard(g_lock);
    auto it = g_registered.find(client);
    // Releasing a pair that was not registered changes nothing and is still answered.
    if (it != g_registered.end()) it->second.erase({code - 500, key});
    replies.push_back(r);
    return true;
  }
  r.body = Record(code, key, recordOf);
  if (r.body.empty()) {
    r.errNo = kUnknownSymbol;
  } else {
    std::lock_guard<std::mutex> guard(g_lock);
    // Reached only with a record in hand; the set keeps a repeated registration single.
    g_registered[client].insert({code, key});
  }
  replies.push_back(r);
  return true;
}

std::vector<PartReply> Pushes(const void* client, const RecordOf& recordOf) {
  std::set<std::pair<int, std::string>> registered;
  {
    std::lock_guard<std::mutex> guard(g_lock);
    auto it = g_registered.find(client);
    if (it == g_registered.end()) return {};
    registered = it->second;
  }
  std::vector<PartReply> out;
  for (const auto& [code, key] : registered) {
    PartReply r;
    r.code = code;
    r.body = Record(code, key, recordOf);
    if (!r.body.empty()) out.push_back(r);
  }
  return out;
}

void Forget(const void* client) {
  std::lock_guard<std::mutex> guard(g_lock);
  g_registered.erase(client);
}

}  // namespace tradepeer::chartrt
