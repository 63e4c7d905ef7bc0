#pragma once
// What the areas of tradepeer that live in files of their own share with
// its core: the replies they ask it to send, and the core's services.
#include <cstdint>
#include <cstdio>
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
  // Not empty: the reply logs the connection in as this id, as the login
  // (TR 100) does, its body the login record.
  std::string logsIn;
};

// Whether a reply of this class travels as UTF-8, which the client turns
// back into Shift-JIS field by field (the order classes); the other
// classes carry their texts in Shift-JIS.
inline bool TravelsAsUtf8(char cClass) { return cClass == 16 || cClass == 32 || cClass == 64; }

struct CoreServices {
  std::function<void(const std::string&)> say;
  // The trading accounts (id to password), looked up by the parts.
  std::function<bool(const std::string& id, const std::string& password)> knownAccount;
  // The 250-byte login record of an id.
  std::function<std::string(const std::string& id)> loginRecord;
};

// A pair's figures of the day around its current bid, in units of its
// last decimal: the previous close a little below, so that the change is
// visible and signed; the rate lists and the OTC market's records agree.
struct DayFigures {
  int64_t previous, open, high, low;
};
inline DayFigures DayAround(int64_t bid) { return {bid - 25, bid - 10, bid + 40, bid - 60}; }

// One row of the symbol master as a server sends it: 108 bytes and a line
// feed. A yen pair has 3 decimals and 3 integer digits, the others 5 and
// 1; the price unit is 1 (prices to the last decimal); the digit field is
// as long as a price has digits, 9s, so that its length less the decimals
// gives the integer digits; 10,000 units a lot.
inline std::string MasterRow(char division, const std::string& pair, int number) {
  const bool yen = pair.find("JPY") != std::string::npos;
  const int decimals = yen ? 3 : 5, integers = yen ? 3 : 1;
  char record[128];
  std::snprintf(record, sizeof record, "%c%-7s%-5s%04d%c%c%c%-8s%-16s%-8s%-16s%-8s%-16s%-8s%-8s", division, pair.c_str(),
                "FX", number, '0' + decimals, '0', '1', "1", std::string(integers + decimals, '9').c_str(), "", "", "",
                "", "", "10000");
  return std::string(record, 108) + '\n';
}

// Rewrites (or adds) one "<section name=...>" of a client configuration
// file with the given items, keeping everything else.
bool WriteConfigSection(const std::string& path, const std::string& section,
                        const std::vector<std::pair<std::string, std::string>>& items);

}  // namespace tradepeer
