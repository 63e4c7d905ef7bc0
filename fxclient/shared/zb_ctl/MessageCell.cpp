// What a message cell makes of the server's text: plain texts slide in,
// the texts of "<MESSAGE>" parts slide in one after the other, errors are
// gathered for one box and a fatal server error becomes the apology (with
// the support contact for site code 2).
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sjis_bytes.h"
#include "zb_ctl/TxtSlider.h"

namespace {

// "<MESSAGE>照会が完了しました。</MESSAGE>": an inquiry's confirmation.
constexpr char kInquiryDone[] =
    "<MESSAGE>\x8F\xC6\x89\xEF\x82\xAA\x8A\xAE\x97\xB9\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81"
    "B</MESSAGE>";
// "[%s] エラーが発生しました。\nご迷惑をおかけして誠に申し訳ございません。"
constexpr char kFatalText[] =
    "[%s] \x83G\x83\x89\x81[\x82\xAA\x94\xAD\x90\xB6\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81"
    "B\n\x82\xB2\x96\xC0\x98"
    "f\x82\xF0\x82\xA8\x82\xA9\x82\xAF\x82\xB5\x82\xC4\x90\xBD\x82\xC9\x90\x5C\x82\xB5\x96\xF3\x82\xB2\x82\xB4\x82\xA2"
    "\x82\xDC\x82\xB9\x82\xF1\x81"
    "B";
// The support contact: "お問い合わせ：", "FX専用ダイヤル", "フリーダイヤル（" the
// number "）", "受付時間：", "平日9:00 ～ 17:00".
constexpr char kContactHead[] =
    "\n \n\x82\xA8\x96\xE2\x82\xA2\x8D\x87\x82\xED\x82\xB9\x81"
    "F\n\x81@\x81@FX\x90\xEA\x97p\x83_\x83"
    "C\x83\x84\x83\x8B\n\x81@\x81@\x83t\x83\x8A\x81[\x83_\x83"
    "C\x83\x84\x83\x8B\x81i";
constexpr char kContactTail[] =
    "\x81j\n \n\x8E\xF3\x95t\x8E\x9E\x8A\xD4\x81"
    "F\n\x81@\x81@\x95\xBD\x93\xFA"
    "9:00 \x81` 17:00\n \n \n \n";

constexpr char kOpen[] = "<MESSAGE>", kClose[] = "</MESSAGE>";
constexpr char kError[] = "<ERROR>", kCode[] = "<CODE>", kCodeEnd[] = "</CODE>";
constexpr char kFatalMark[] = "TarvexSystemException";

constexpr size_t Length(const char* text) { return std::char_traits<char>::length(text); }

// The text between `open` at or after `from` and the next `close`; npos
// in `at` when there is none. `at` is left after the opening tag.
bool Between(const std::string& s, const char* open, const char* close, size_t from, std::string* out, size_t* at) {
  const size_t start = s.find(open, from);
  if (start == std::string::npos) return false;
  const size_t begin = start + Length(open);
  const size_t end = s.find(close, begin);
  if (end == std::string::npos) return false;
  *out = std::string(platform::WholeSjisHead(std::string_view(s).substr(begin, end - begin), CTxtSlider::kMaxText));
  *at = end + Length(close);
  return true;
}

}  // namespace

namespace zb_ctl {

CellReading ReadServerText(const std::string& s, int param, int siteCode, const std::string& phone) {
  CellReading r;
  if (param >= 1 && s.find(kInquiryDone) != std::string::npos) {
    r.ignored = true;
    return r;
  }
  r.error = s.find(kError) != std::string::npos;
  r.fatal = r.error && s.find(kFatalMark) != std::string::npos;
  if (s.find(kOpen) == std::string::npos) {
    if (r.error)
      r.errorText = s;
    else
      r.slides.push_back(s);
    return r;
  }
  size_t errorAt = r.fatal ? s.find(kError) : std::string::npos;
  std::string code;
  std::string text;
  size_t at = 0;
  while (Between(s, kOpen, kClose, at, &text, &at)) {
    if (!r.error) {
      r.slides.push_back(text);
      r.setsText = true;
      continue;
    }
    if (r.fatal && errorAt != std::string::npos) {
      std::string found;
      size_t after = 0;
      if (Between(s, kCode, kCodeEnd, errorAt, &found, &after)) {
        code = found;
        errorAt = s.find(kError, after);
      }
      std::vector<char> apology(Length(kFatalText) + code.size() + 1);
      std::snprintf(apology.data(), apology.size(), kFatalText, code.c_str());
      text = apology.data();
      if (siteCode == 2) text += kContactHead + phone + kContactTail;
      r.errorCode = 101;
    }
    r.errorText += text + "\n\n";
  }
  return r;
}

}  // namespace zb_ctl
