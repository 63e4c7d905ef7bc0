#pragma once
// The version update of tradepeer: the version list (TR 311, paged) and
// the files' pages (TR 312), from --update-dir or from the seed.
#include <string>
#include <vector>

#include "PeerParts.h"

namespace tradepeer::update {

// "--update-dir <folder>": true when the option is this part's.
bool TakeOption(const std::string& name, const std::string& value);
// Reads the folder (or makes the seed's files) once, at start.
void Start(unsigned seed, const CoreServices& core);
// "set update_... <value>"; false when the switch is not this part's.
bool SetSwitch(const std::vector<std::string>& words);
// TR 311 and 312; false for any other code.
bool Answer(int code, const std::string& body, std::vector<PartReply>& replies);

}  // namespace tradepeer::update
