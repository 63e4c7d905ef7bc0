// Text maps and the key=value line files built on them.
#include "QNUtility.h"

namespace {

using TextMap = std::map<std::string, std::string>;

// The text up to its first NUL byte, as a "%s" argument would read it.
std::string AsCText(const std::string& text) { return text.substr(0, text.find('\0')); }

// Makes a missing key indistinguishable from one with an empty value.
std::string ValueOrEmpty(const TextMap& map, const std::string& key) {
  auto it = map.find(key);
  return it == map.end() ? std::string() : it->second;
}

// "key=value" without a fixed buffer, so long lines stay whole.
std::string KeyValueLine(const std::string& key, const std::string& value) {
  return AsCText(key) + "=" + AsCText(value);
}

}  // namespace

std::string get_from_map(const TextMap& map, const std::string& key, const std::string& defaultValue) {
  auto it = map.find(key);
  if (it != map.end()) return it->second;
  // The marker counts only as the default: a stored value "__THROW__" is returned like any other.
  if (defaultValue == "__THROW__") throw QN2::QN2Error("get_from_map::cannot find [%s]\n", MessageHead(key).c_str());
  return defaultValue;
}

void ParseKeyValueLines(const std::vector<std::string>& lines, TextMap& map, std::vector<std::string>* keys) {
  if (keys) keys->clear();
  for (const std::string& line : lines) {
    // At most two pieces, so "a=b=c" gives key "a" and value "b=c". A line without '=' is skipped,
    // while "a=" stores an empty value.
    std::vector<std::string> pieces = SplitString(line, "=", 2);
    if (pieces.size() != 2) continue;
    map[pieces[0]] = pieces[1];
    // Keys are listed in line order with repeats: "a=1" then "a=2" leaves a=2 in the map but "a"
    // twice in the list.
    if (keys) keys->push_back(pieces[0]);
  }
}

std::vector<std::string> FormatKeyValueLines(const TextMap& map, const std::vector<std::string>* keys) {
  std::vector<std::string> lines;
  // The list decides both order and content: a listed key absent from the map is written as
  // "key=", and a map key not listed is left out.
  if (keys) {
    for (const std::string& key : *keys) lines.push_back(KeyValueLine(key, ValueOrEmpty(map, key)));
    return lines;
  }
  for (const auto& [key, value] : map) lines.push_back(KeyValueLine(key, value));
  return lines;
}

void ParseKeyValueValueLines(const std::vector<std::string>& lines, TextMap& first, TextMap& second) {
  for (const std::string& line : lines) {
    // A missing '=' leaves the later parts empty.
    size_t one = line.find('=');
    // "k=1=2=3" gives key "k", first value "1" and second value "2=3".
    size_t two = one == std::string::npos ? std::string::npos : line.find('=', one + 1);
    std::string key = line.substr(0, one);
    // Without a second '=' the computed length is huge and substr stops at the end of the line, so
    // "k=1" gives "1".
    std::string value1 = one == std::string::npos ? std::string() : line.substr(one + 1, two - one - 1);
    std::string value2 = two == std::string::npos ? std::string() : line.substr(two + 1);
    // Unlike ParseKeyValueLines, a line without '=' is kept: it sets its key to the empty text in
    // both maps.
    first[key] = value1;
    second[key] = value2;
  }
}

std::vector<std::string> FormatKeyValueValueLines(const TextMap& first, const TextMap& second) {
  std::vector<std::string> lines;
  // Driven by the first map alone; a key found only in the second is not written.
  for (const auto& [key, value] : first)
    lines.push_back(KeyValueLine(key, value) + "=" + AsCText(ValueOrEmpty(second, key)));
  return lines;
}

std::string FormatMapAsText(const TextMap& map) {
  std::string out;
  // Keys and values go in whole, including NUL bytes, where the line formatters cut at the first
  // one.
  for (const auto& [key, value] : map) out += key + ":" + value + "\n";
  return out;
}
