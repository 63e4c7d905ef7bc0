#pragma once
// The export message that gateways pass along the gate tree and across
// screens of one message group (IUXGateWay::SendExportMsg, MakeDragData,
// SendDropMsg take its address): a key with its value and further
// (key, value) pairs, all ANSI text. The sender owns it; receivers read it
// during the call and keep nothing of it.
#include <string>
#include <utility>
#include <vector>

struct ExportMsg {
  std::string key;
  std::string value;
  std::vector<std::pair<std::string, std::string>> pairs;
};

// SendExportMsg flags: from a screen module, up from a child gate, down
// from the parent gate or the frame manager, and a drop's own.
inline constexpr long EXPMSG_MODULE = 0, EXPMSG_UP = 0x10, EXPMSG_DOWN = 0x20, EXPMSG_DROP = 0x40;
