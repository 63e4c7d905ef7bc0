#pragma once
// The check a screen-group file passes before it is opened: the frame
// manager closes the screens of a virtual screen before it reads that
// screen's records, so a file it cannot read whole must be refused first.
// The frame manager's load and the group screens ask it alike.
#include <string>

namespace zb_utl {

// Empty when the group file opens and every list in it is whole and names
// screen files under "scr"; else the message to show, naming the file.
std::string GroupFileFault(const std::string& path);

}  // namespace zb_utl
