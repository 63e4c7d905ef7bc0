/*
 * Serves canned news and notice lists with their bodies, and builds the notice records that a
 * "push notice" line sends to registered clients. Answer reads fixed-width fields from the
 * request, picks entries from static tables and packs them into Shift-JIS records through Record
 * and Reply. Pushes lays out one record by offset and hands it over with the key Register stored
 * for that client and code, until Forget drops the client. g_lock guards the registrations; the
 * two switches are atomics read without it.
 */
#include "News.h"

#include "Book.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/sjis.h"

namespace tradepeer::news {

namespace {

std::atomic<int> g_result{0};
std::atomic<bool> g_short{false};
std::mutex g_lock;
std::map<const void*, std::map<int, int>> g_registered;  // client -> code -> key

constexpr int kFirstNotice = 7511, kLastNotice = 7518;

// News and notices are dated on the peer's clock, as its orders are.
std::string Now() { return tradepeer_book::Stamp(); }

// Words from `from` on, joined by blanks.
std::string Rest(const std::vector<std::string>& words, size_t from) {
  std::string out;
  for (size_t i = from; i < words.size(); ++i) out += (i > from ? " " : "") + words[i];
  return out;
}

// A record of `size` bytes with texts at their offsets.
std::string Layout(size_t size, const std::vector<std::pair<size_t, std::string>>& texts) {
  std::string out(size, '\0');
  for (const auto& [at, utf8] : texts) {
    const std::string text = platform::Utf8ToSjis(utf8);
    // At most size - at - 1 bytes are written, so the record keeps its length and its last byte
    // stays NUL: at 230 of 232, one byte fits. Entries go in order, so a later one overwrites the
    // tail of an earlier one that reaches its offset.
    if (at < size) out.replace(at, std::min(text.size(), size - at - 1), text.substr(0, size - at - 1));
  }
  return out;
}

struct Field {
  size_t width;
  std::string text;
};

// Fields NUL-padded to their widths, texts given in UTF-8.
std::string Record(const std::vector<Field>& fields) {
  std::string out;
  for (const Field& f : fields) {
    std::string text = platform::Utf8ToSjis(f.text);
    // Pads or cuts by Shift-JIS bytes, not characters, which keeps the following fields at their
    // offsets. A text that fills its width has no NUL after it.
    text.resize(f.width, '\0');
    out += text;
  }
  return out;
}

std::string Counted(const std::vector<std::string>& rows) {
  char count[8];
  // Three rows give "0003"; a list without a match is still answered, as "0000".
  std::snprintf(count, sizeof count, "%04zu", rows.size());
  std::string out = count;
  for (const std::string& row : rows) out += row;
  return out;
}

std::string Text(const std::string& body, size_t offset, size_t width) {
  if (offset >= body.size()) return "";
  const std::string part = body.substr(offset, width);
  // Without a NUL, find gives npos and the whole part is kept, so a field that fills its width
  // reads correctly.
  return part.substr(0, part.find('\0'));
}

struct NewsItem {
  const char* hasBody;
  const char* vendor;
  const char* id;
  const char* date;
  const char* sender;
  const char* category;
  const char* title;
  std::vector<const char*> pages;
};

const std::vector<NewsItem>& NewsItems() {
  static const std::vector<NewsItem> items = {
      {"1", "2", "A100", "2026/12/31 09:15", "Arkwell", "為替", "ドル円、年末の薄商いで小動き",
       {"<h3>ドル円、年末の薄商いで小動き</h3>東京外国為替市場でドル円は小動き。\n年末を控えて商いは細っている。\n",
        "市場参加者は新年の指標発表を待っている。\n<a href=\"https://www.example.com/\">関連記事</a>\n"}},
      {"1", "1", "M200", "2026/12/31 09:02", "速報", "指標", "ユーロ圏の指標発表予定",
       {"本日発表予定の指標の一覧です。\n"}},
      {"0", "1", "M201", "2026/12/31 08:40", "速報", "市況", "東京市場、円は小幅高で始まる", {}},
  };
  return items;
}

struct NoticeItem {
  const char* id;
  const char* date;
  const char* title;
  const char* status;
  const char* body;
};

const std::vector<NoticeItem>& Notices(int code) {
  static const std::vector<NoticeItem> system = {
      {"S1", "2026/12/31 08:00", "年末年始の取引時間のお知らせ", "", "年末年始の取引時間は次のとおりです。\n1月1日は休業です。"},
      {"S2", "2026/12/30 17:00", "システムメンテナンスのお知らせ", "", "1月3日 6:00 から 7:00 までメンテナンスを行います。"}};
  static const std::vector<NoticeItem> customer = {
      {"C1", "2026/12/31 07:30", "お取引報告書のご案内", "2", "12月分のお取引報告書を掲載しました。"},
      {"C2", "2026/12/28 10:00", "ご登録内容の確認のお願い", "1", "ご登録の住所をご確認ください。"}};
  static const std::vector<NoticeItem> market = {
      {"K1", "2026/12/31 09:00", "本日の経済指標", "", "本日は主要な指標の発表はありません。"}};
  // Any code but 5120 and 5130 gets the market list. The tables are static, so a pointer to an
  // entry stays valid after the caller's loop.
  return code == 5120 ? system : code == 5130 ? customer : market;
}

PartReply Reply(int code, std::string body, int page = 1, int pages = 1) {
  PartReply reply;
  reply.code = code;
  reply.page = page;
  reply.pages = pages;
  // Every reply starts with the info_result value; the list answers set it back to 0, which leaves
  // the switch acting on bodies alone.
  reply.errNo = g_result.load();
  reply.body = std::move(body);
  return reply;
}

}  // namespace

bool SetSwitch(const std::vector<std::string>& words) {
  if (words.size() < 3) return false;
  if (words[1] == "info_result") {
    // atoi turns text that is not a number into 0, the normal result.
    g_result = std::atoi(words[2].c_str());
    return true;
  }
  if (words[1] == "info_short") {
    g_short = words[2] == "1";
    return true;
  }
  return false;
}

bool Register(const void* client, int code, int key) {
  if (code < kFirstNotice || code > kLastNotice) return false;
  std::lock_guard<std::mutex> guard(g_lock);
  // Registering again for the same code replaces the key, so a client gets one push per code,
  // under its latest key.
  g_registered[client][code] = key;
  return true;
}

void Forget(const void* client) {
  std::lock_guard<std::mutex> guard(g_lock);
  g_registered.erase(client);
}

// True means the line was understood, even if this client gets nothing; out grows by at most one
// record per call.
bool Pushes(const std::vector<std::string>& words, const void* client, std::vector<NoticePush>& out) {
  if (words.size() < 4 || words[0] != "push" || words[1] != "notice") return false;
  const std::string& what = words[2];
  auto word = [&](size_t i) { return i < words.size() ? words[i] : std::string(); };
  int code = 0;
  std::string record;
  if (what == "news" || what == "newsb") {
    const bool broker = what == "newsb";
    code = broker ? 7512 : 7511;
    // The broker layout is 30 bytes longer and its title starts 30 later, so both leave 204 bytes
    // for the title (420 - 215 - 1 and 390 - 185 - 1).
    record = Layout(broker ? 420 : 390, {{0, "1"}, {2, word(3)}, {5, word(4)}, {55, word(5)}, {105, "desk"},
                                         {135, Now()}, {155, "為替"}, {broker ? 215u : 185u, Rest(words, 6)}});
  } else if (what == "sys" || what == "sysb") {
    code = what == "sysb" ? 7518 : 7513;
    record = Layout(232, {{0, word(3)}, {3, word(4)}, {53, Now()}, {78, Rest(words, 6)}, {230, word(5)}});
    if (what == "sysb") record[228] = '1';
  } else if (what == "usr" || what == "usrb") {
    code = what == "usrb" ? 7517 : 7514;
    record = Layout(what == "usrb" ? 239 : 237, {{9, word(3)}, {12, word(4)}, {62, Now()}, {87, Rest(words, 5)}});
    // Byte 237 exists only in the 239-byte variant; the plain record ends at 236.
    if (what == "usrb") record[237] = '1';
  } else if (what == "mkt") {
    code = 7515;
    // The text goes in before the time at 173 and the category at 188, so a long text cannot cover
    // them. substr(11) drops the date part of the stamp.
    record = Layout(300, {{0, word(3)}, {3, word(4)}, {23, Rest(words, 6)}, {173, Now().substr(11)}, {188, word(5)}});
  } else if (what == "alarm") {
    code = 7516;
    record = Layout(49, {{23, word(3)}, {26, Now()}});
  } else {
    return false;
  }
  // Cut after the layout is complete, rounding down: the 49-byte alarm becomes 24 bytes.
  if (g_short) record.resize(record.size() / 2);
  std::lock_guard<std::mutex> guard(g_lock);
  const auto registered = g_registered.find(client);
  if (registered == g_registered.end()) return true;
  const auto key = registered->second.find(code);
  if (key != registered->second.end()) out.push_back({code, key->second, record});
  return true;
}

bool Answer(int code, const std::string& body, std::vector<PartReply>& replies) {
  if (code == 5110) {
    const std::string vendor = Text(body, 0, 2);
    std::vector<std::string> rows;
    for (const NewsItem& n : NewsItems())
      if (vendor.empty() || vendor == "0" || vendor == n.vendor)
        rows.push_back(Record({{2, n.hasBody}, {50, n.vendor}, {50, n.id}, {20, n.date}, {30, n.sender},
                               {60, n.category}, {200, n.title}}));
    PartReply reply = Reply(code, Counted(rows));
    reply.errNo = 0;
    replies.push_back(reply);
    return true;
  }
  if (code == 5111) {
    const std::string vendor = Text(body, 0, 50), id = Text(body, 50, 50);
    // One empty page is the default, so an unknown item or one without pages still gets a reply;
    // an empty vector would send none.
    std::vector<const char*> pages = {""};
    for (const NewsItem& n : NewsItems())
      if (vendor == n.vendor && id == n.id && !n.pages.empty()) pages = n.pages;
    // Pages count from 1: A100 goes out as 1 of 2, then 2 of 2, each repeating vendor and id.
    for (size_t i = 0; i < pages.size(); ++i)
      replies.push_back(Reply(code, Record({{50, vendor}, {50, id}, {4000, pages[i]}}), static_cast<int>(i) + 1,
                              static_cast<int>(pages.size())));
    return true;
  }
  if (code == 5120 || code == 5130 || code == 5140) {
    std::vector<std::string> rows;
    for (const NoticeItem& n : Notices(code)) {
      // Market rows carry the time alone: "2026/12/31 09:00" from position 11 is "09:00".
      if (code == 5140)
        rows.push_back(Record({{20, n.id}, {150, n.title}, {15, std::string(n.date).substr(11)}, {50, "経済指標"},
                               {100, n.body}}));
      else if (code == 5130)
        rows.push_back(Record({{50, n.id}, {25, n.date}, {150, n.title}, {2, n.status}, {20, ""}}));
      else
        rows.push_back(Record({{50, n.id}, {25, n.date}, {150, n.title}}));
    }
    PartReply reply = Reply(code, Counted(rows));
    reply.errNo = 0;
    replies.push_back(reply);
    return true;
  }
  if (code == 5121 || code == 5131) {
    const std::string id = Text(body, 0, 50);
    const NoticeItem* found = nullptr;
    // Both body codes search all three lists, so 5121 also finds "C1" or "K1". The ids must stay
    // distinct across lists, as the last match wins.
    for (int list : {5120, 5130, 5140})
      for (const NoticeItem& n : Notices(list))
        if (id == n.id) found = &n;
    // An unknown id is echoed with blank fields, in a record of the same length as a found one.
    replies.push_back(Reply(code, Record({{50, id},
                                          {25, found ? found->date : ""},
                                          {150, found ? found->title : ""},
                                          {30, ""},
                                          {2, "2"},
                                          {2, found ? found->status : ""},
                                          {4000, found ? found->body : ""}})));
    return true;
  }
  return false;
}

}  // namespace tradepeer::news
