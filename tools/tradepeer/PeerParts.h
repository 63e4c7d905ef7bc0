#pragma once
// What the areas of tradepeer that live in files of their own share with
// its core: the replies they ask it to send, and the core's services.
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace tradepeer {

// One reply packet for the core to frame, encipher and send.
struct PartReply {
  int code = 0;
  char cClass = 1;
  int page = 1, pages = 1;
  int errNo = 0;
  std::string body;
  bool encipher = false;
  // Instead of a packet: the connection ends here.
  bool drop = false;
};

struct CoreServices {
  std::function<void(const std::string&)> say;
  // The trading accounts (id to password), looked up by the parts.
  std::function<bool(const std::string& id, const std::string& password)> knownAccount;
  // The 250-byte login record of an id.
  std::function<std::string(const std::string& id)> loginRecord;
};

// Rewrites (or adds) one "<section name=...>" of a client configuration
// file with the given items, keeping everything else.
bool WriteConfigSection(const std::string& path, const std::string& section,
                        const std::vector<std::pair<std::string, std::string>>& items);

}  // namespace tradepeer
