#pragma once
// What the page file, text record and store code of the board share.
#include "QuoteModel.h"

inline constexpr const char* kQuoteTemplateKind = "TEMPLATE";
inline constexpr const char* kQuoteVersionTag = "VER_1_3";

// 0 to 3 for "VER_1_0" to "VER_1_3", -1 for any other tag.
int QuoteVersionOf(const CString& tag);
