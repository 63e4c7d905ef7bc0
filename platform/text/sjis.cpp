#include "platform/sjis.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <vector>
#include <algorithm>

namespace platform {

namespace {

size_t OneByte(std::string_view) { return 1; }

// Length of the UTF-8 sequence that starts `rest`.
size_t Utf8Length(std::string_view rest) {
  unsigned char c = static_cast<unsigned char>(rest[0]);
  size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
  return std::min(len, rest.size());
}

// The converters this thread has opened, kept for its later texts:
// opening one costs more than converting a short text.
class Converters {
 public:
  ~Converters() {
    for (const Entry& e : entries_) ::iconv_close(e.cd);
  }
  iconv_t Get(const char* to, const char* from) {
    for (const Entry& e : entries_)
      if (std::strcmp(e.to, to) == 0 && std::strcmp(e.from, from) == 0) return e.cd;
    iconv_t cd = ::iconv_open(to, from);
    if (cd != reinterpret_cast<iconv_t>(-1)) entries_.push_back({to, from, cd});
    return cd;
  }

 private:
  struct Entry {
    const char* to;
    const char* from;
    iconv_t cd;
  };
  std::vector<Entry> entries_;
};

// Runs iconv over `in`; each input sequence that cannot be converted
// (`skip` says how long it is) becomes `replacement`, already encoded.
// The code pages here keep the bytes below 0x80 as they are, so a text of
// those alone (numbers, dates, most names) is its own conversion.
std::string Convert(const char* to, const char* from, std::string_view in,
                    size_t (*skip)(std::string_view), std::string_view replacement) {
  if (std::all_of(in.begin(), in.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    return std::string(in);
  thread_local Converters converters;
  iconv_t cd = converters.Get(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(in);
  ::iconv(cd, nullptr, nullptr, nullptr, nullptr);  // from the initial state
  std::string out;
  out.reserve(in.size() * 2 + 8);
  char* src = const_cast<char*>(in.data());
  size_t left = in.size();
  char buf[4096];
  while (left > 0) {
    char* dst = buf;
    size_t room = sizeof buf;
    size_t r = ::iconv(cd, &src, &left, &dst, &room);
    out.append(buf, dst - buf);
    if (r != static_cast<size_t>(-1) || errno == E2BIG) continue;
    // EILSEQ, or EINVAL for a sequence cut off at the end.
    size_t n = skip(std::string_view(src, left));
    src += n;
    left -= n;
    out.append(replacement);
  }
  char* dst = buf;
  size_t room = sizeof buf;
  ::iconv(cd, nullptr, nullptr, &dst, &room);
  out.append(buf, dst - buf);
  return out;
}

}  // namespace

QString FromSjis(std::string_view bytes) {
  // Bytes below 0x80 are the same characters in Shift-JIS (CP932): most
  // texts (numbers, dates, axis labels) need no conversion.
  if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
  return QString::fromUtf8(SjisToUtf8(bytes));
}

std::string ToSjis(const QString& text) {
  // The same seven-bit characters the other way: names, numbers and
  // formats, converted on every look-up and every value, need no converter.
  if (std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; })) {
    std::string out(static_cast<size_t>(text.size()), '\0');
    std::transform(text.cbegin(), text.cend(), out.begin(), [](QChar c) { return static_cast<char>(c.unicode()); });
    return out;
  }
  return Utf8ToSjis(text.toStdString());
}

std::string SjisToUtf8(std::string_view bytes) {
  return Convert("UTF-8", "CP932", bytes, OneByte, "\xEF\xBF\xBD");
}

std::string Utf8ToSjis(std::string_view utf8) {
  return Convert("CP932", "UTF-8", utf8, Utf8Length, "?");
}

std::string Cp949ToUtf8(std::string_view bytes) { return Convert("UTF-8", "CP949", bytes, OneByte, "\xEF\xBF\xBD"); }

std::string Utf8ToCp949(std::string_view utf8) { return Convert("CP949", "UTF-8", utf8, Utf8Length, "?"); }

QString FromCodePage(CodePage page, std::string_view bytes) {
  return page == CodePage::Korean ? QString::fromUtf8(Cp949ToUtf8(bytes)) : FromSjis(bytes);
}

std::string ToCodePage(CodePage page, const QString& text) {
  return page == CodePage::Korean ? Utf8ToCp949(text.toStdString()) : ToSjis(text);
}

}  // namespace platform
