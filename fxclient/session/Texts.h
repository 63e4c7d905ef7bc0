#pragma once
// The session's built-in texts, Shift-JIS bytes.
namespace zb_cim::text {
inline constexpr char kConnecting[] = "\x90\xDA\x91\xB1\x92\x86...";                           // connecting
inline constexpr char kKeyCheck[] = "\x88\xC3\x8D\x86\x89\xBB\x83L\x81[\x8Am\x94" "F\x92\x86...";  // checking the key
inline constexpr char kLoggingIn[] = "\x83\x8D\x83O\x83" "C\x83\x93\x92\x86...";                 // logging in
inline constexpr char kHashRequest[] = "\x83n\x83" "b\x83V\x83\x85\x97v\x90\xBF\x92\x86...";      // asking for the hash
inline constexpr char kSsoCertifying[] = "SSO\x94" "F\x8F\xD8\x92\x86...";                        // certifying at the service
inline constexpr char kLogin[] = "\x83\x8D\x83O\x83" "C\x83\x93";                               // the boxes' caption
// "Inquiry complete." and "An error occurred. (%d)" as delivered replies carry them.
inline constexpr char kDone[] =
    "<MESSAGE>\x8F\xC6\x89\xEF\x82\xAA\x8A\xAE\x97\xB9\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81"
    "B</MESSAGE>";
inline constexpr char kErrorFormat[] =
    "<ERRORS><MESSAGE>\x83"
    "G\x83\x89\x81"
    "[\x82\xAA\x94\xAD\x90\xB6\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81"
    "B(%d)</MESSAGE></ERRORS>";
}  // namespace zb_cim::text
