#pragma once
// The check a screen-group file passes before it is opened: the frame
// manager closes the screens of a virtual screen before it reads that
// screen's records, so a file it cannot read whole must be refused first.
#include <string>

namespace scrtrader {

// Empty when the group file opens and every list in it is whole and names
// screen files under "scr"; else the message to show, naming the file.
std::string GroupFileFault(const std::string& path);

}  // namespace scrtrader
