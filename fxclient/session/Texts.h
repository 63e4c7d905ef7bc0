#pragma once
// The session's built-in texts, Shift-JIS bytes.
#include "zb_eng/ReplyTexts.h"

namespace zb_cim::text {
inline constexpr char kConnecting[] = "\x90\xDA\x91\xB1\x92\x86...";                           // connecting
inline constexpr char kKeyCheck[] = "\x88\xC3\x8D\x86\x89\xBB\x83L\x81[\x8Am\x94" "F\x92\x86...";  // checking the key
inline constexpr char kLoggingIn[] = "\x83\x8D\x83O\x83" "C\x83\x93\x92\x86...";                 // logging in
inline constexpr char kHashRequest[] = "\x83n\x83" "b\x83V\x83\x85\x97v\x90\xBF\x92\x86...";      // asking for the hash
inline constexpr char kSsoCertifying[] = "SSO\x94" "F\x8F\xD8\x92\x86...";                        // certifying at the service
inline constexpr char kLogin[] = "\x83\x8D\x83O\x83" "C\x83\x93";                               // the boxes' caption
// The texts delivered with replies are the ones screens know too.
using ux::reply::kDone;
using ux::reply::kErrorFormat;
}  // namespace zb_cim::text
