#pragma once
// Where the frame shows a bar's control, for a program that drives the
// frame from outside and so sees no screen (a user-path test clicks the
// control with posted mouse buttons, platform/userinput.h): the registered
// message of this name, sent to a CXTPMDIFrameWnd with a command id,
// answers the centre of the shown control of that id in the frame's client
// coordinates (x in the low, y in the high 16 bits), -1 when no bar shows one.
constexpr const char* XTP_CONTROL_POINT = "XTPControlPoint";
