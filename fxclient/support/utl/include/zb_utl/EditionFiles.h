#pragma once
// The screen file the session's broker edition opens for a screen the
// brokers vary, below the client's folder ("scr\..."). Texts are
// Shift-JIS byte strings.
#include <string>

// `screen` is a screen number (all digits) or "Chart", the chart screen.
// On the OTC market (PRODUCT/MARKET 2) the VMOTC broker (PRODUCT/Site-Code
// "7") opens its own file ("FXVMT02F<number>", "FXChartVmtOtc") where the
// installation has it, else the OTC broker's; the OTC broker opens its own
// ("FXOTCF<number>", "FXChartOtc") where the installation has it. Everything else opens
// the plain file ("FXF<number>", "FXChart"). Empty for any other text.
std::string EditionScreenFile(const std::string& screen);
// A screen only the brokers have (the VMOTC broker's order history, its
// withdrawal and deposit): the edition's own file of it as above, empty
// where the edition has none (the plain file of that number, when there
// is one, is another screen).
std::string BrokerScreenFile(const std::string& screen);
// The full path of the screen a control names: a screen number is the
// edition's file of that screen (above), any other text the file itself,
// both below the client's folder.
std::string EditionScreenPath(const std::string& named);
