#pragma once
// One-call lookups in the symbol master (names, types, codes and other
// master fields), answered by the market-data feed through one data-agent
// port that this library keeps for the whole process. The port is made on
// the first lookup and released by FShutDownMasterLib. Without a feed,
// text lookups give "" and list lookups leave `out` unchanged. Trailing
// text arguments are not used.
#include <string>
#include <vector>

#include "QnAgentTypes.h"

std::string FGetNameWithSCode(const std::string& code, const std::string& filter);
std::string FGetTypeWithSCode(const std::string& code);
std::string FGetValueWithSCode(const std::string& code, QNMASTERDEF::enumMasterIndex field,
                               const std::string& filter);
int FIsExistSCode(const std::string& code, const std::string& filter);
std::string FGetRefcodes();
std::string FGetSCodeWithName(const std::string& name, const std::string& filter);
// A name with a delivery-month suffix.
std::string FGetSCodeWithName4MIndex(const std::string& name);
void FGetValueListWithFilter(int field, int filterField, const std::string& filter,
                             std::vector<std::string>& out, const std::string& text);
// The symbol codes (field 0) of the rows whose filter field matches.
void FGetCodeListWithFilter(QNMASTERDEF::enumMasterIndex filterField, const std::string& filter,
                            std::vector<std::string>& out, const std::string& text);
void FShutDownMasterLib();
// A symbol's name or code without its price-side suffix ("_S" ask, "_B"
// bid, "_M" mid): the pair it belongs to. A name without one (a market
// index, a future) is the whole name, never cut.
std::string FStripPriceSide(const std::string& name);
