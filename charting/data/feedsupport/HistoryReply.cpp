// The reader of the service's history answers.
#include "HistoryReply.h"

#include <cstdlib>

#include "FeedSupport.h"

namespace {

// A value field: -1 means the answer carries none.
bool IsNone(double v) { return v == -1.0; }

}  // namespace

// An index past the end gives a reference to one shared empty string, so callers need no length
// check and the reference stays valid.
const std::string& HistoryReply::Field(size_t i) const {
  static const std::string kNone;
  return i < header.size() ? header[i] : kNone;
}

// The code is the three characters from offset 11; a text of 11 characters or fewer has none.
std::string HistoryReplyCode(const std::string& text) { return text.size() > 11 ? text.substr(11, 3) : std::string(); }

// Empty fields are kept, so positions stay fixed: "a,,b" gives three fields, "a," two, and an
// empty row one empty field.
std::vector<std::string> SplitHistoryRow(std::string_view row) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    size_t comma = row.find(',', start);
    fields.emplace_back(row.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    if (comma == std::string_view::npos) return fields;
    start = comma + 1;
  }
}

HistoryReply ReadHistoryReply(const std::string& text) {
  HistoryReply reply;
  reply.code = HistoryReplyCode(text);
  size_t firstEnd = text.find('\n');
  reply.requester = text.substr(0, firstEnd);
  // Other codes carry no table: the header and rows stay empty, and the caller has the code and
  // first line only.
  if (!reply.IsBars() && !reply.IsTicks()) return reply;

  // The pseudo test counts commas from the start of the whole text.
  size_t at = 0;
  for (int commas = 0; commas < 5 && at != std::string::npos; ++commas) {
    at = text.find(',', at);
    if (at != std::string::npos) ++at;
  }
  // With fewer than five commas in the text, its first six characters are compared instead.
  std::string six = at == std::string::npos ? text.substr(0, 6) : text.substr(at, 6);
  reply.pseudo = six == "900001" || six == "900002";

  std::string_view all(text);
  // With no line break at all the header starts at the end of the text, which gives one empty
  // field and no rows.
  size_t headerStart = firstEnd == std::string::npos ? all.size() : firstEnd + 1;
  size_t headerEnd = all.find('\n', headerStart);
  for (std::string& f : SplitHistoryRow(all.substr(headerStart, headerEnd == std::string_view::npos
                                                                      ? std::string_view::npos
                                                                      : headerEnd - headerStart)))
    reply.header.push_back(std::move(f));
  if (headerEnd == std::string_view::npos) return reply;
  // Every further line, the last also without a final line break.
  for (size_t start = headerEnd + 1; start < all.size();) {
    size_t end = all.find('\n', start);
    if (end == std::string_view::npos) end = all.size();
    // The rows are views into text, not copies, so the caller's string must outlive the reply.
    reply.rows.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  return reply;
}

// Two decimals give 100, so a raw 12345 becomes 123.45; pseudo answers are not scaled.
double HistoryDivisor(bool pseudo, int decimals) {
  double divisor = 1.0;
  for (int i = 0; !pseudo && i < decimals; ++i) divisor *= 10.0;
  return divisor;
}

bool ReadHistoryBar(const std::vector<std::string>& f, const std::string& dataKind, double divisor,
                    QN2::QnCandleData& bar, double& extra) {
  // On every refusal bar and extra keep their old values, as both are set only after the checks.
  if (f.size() != 13) return false;
  double close = std::atof(f[9].c_str());
  if (IsNone(close)) return false;
  double open = std::atof(f[6].c_str()), high = std::atof(f[7].c_str()), low = std::atof(f[8].c_str());
  QN2::QnCandleData b{};
  b.time = JstDateTimeToTime(f[0], f[1]);
  // A missing price takes the close, compared before the division, because -1 marks a gap only in
  // the raw value.
  b.open = (IsNone(open) ? close : open) / divisor;
  b.high = (IsNone(high) ? close : high) / divisor;
  b.low = (IsNone(low) ? close : low) / divisor;
  b.close = close / divisor;
  const bool minutes = dataKind == "F" || dataKind == "B";
  // The kinds "F" and "B" carry the volume in field 12 and the extra value in field 10; for others
  // field 10 is the volume and extra is 0.
  int volume = std::atoi((minutes ? f[12] : f[10]).c_str());
  b.volume = volume == -1 ? QN2::NO_VALUE : static_cast<double>(volume);
  int interest = std::atoi(f[11].c_str());
  b.openInterest = interest == -1 ? QN2::NO_OPEN_INTEREST : interest;
  if (minutes) {
    double e = std::atof(f[10].c_str());
    extra = IsNone(e) ? QN2::NO_VALUE : e;
  } else {
    extra = 0;
  }
  bar = b;
  return true;
}

// Needs exactly five fields and a price. A missing volume or extra value becomes NO_VALUE and the
// tick still counts.
bool ReadHistoryTick(const std::vector<std::string>& f, double divisor, QN2::QnTickData& tick, double& extra) {
  if (f.size() != 5) return false;
  int price = std::atoi(f[2].c_str());
  if (price == -1) return false;
  QN2::QnTickData t{};
  t.tradeDate = 0;
  t.time = JstDateTimeToTime(f[0], f[1]);
  t.price = price / divisor;
  int volume = std::atoi(f[4].c_str());
  t.volume = volume == -1 ? QN2::NO_VALUE : static_cast<double>(volume);
  double e = std::atof(f[3].c_str());
  extra = IsNone(e) ? QN2::NO_VALUE : e;
  tick = t;
  return true;
}
