#pragma once
// The broker's sign-on web service of tradepeer (HTTPS) and the hash
// logon transactions 105 and 106.
#include <map>
#include <string>
#include <vector>

#include "PeerParts.h"

namespace tradepeer::signon {

// "--tls-ca-out <file>": true when the option is this part's.
bool TakeOption(const std::string& name, const std::string& value);
// The trading accounts the sign-on service hands out.
std::map<std::string, std::string> Accounts();
// Starts both HTTPS ports and writes the authority's PEM.
bool Start(const CoreServices& core);
// Says "HTTPSPORT <n>" and "HTTPSBADPORT <n>" (a certificate no one trusts).
void Announce();
// Writes the client configuration's "HTTPS" section.
bool WriteClientConfig(const std::string& path);
// "set sso_... <value>"; false when the switch is not this part's.
bool SetSwitch(const std::vector<std::string>& words);
// TR 105 and 106; false for any other code.
bool Answer(int code, const std::string& body, std::vector<PartReply>& replies);

}  // namespace tradepeer::signon
