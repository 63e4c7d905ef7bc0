// tradepeer's account desk (see Account.h).
#include "Account.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>

namespace tradepeer_account {

namespace {

// Answers the account codes 8550 to 8554 from balances and transfers held in memory for each user.
// Handle builds a reply or a refusal while it holds g_lock and sends it once the lock is released.
// Moving money takes two requests: the first stores a transfer under a new number, the second
// finds it by that number and changes the balance. Dump and SetSwitch read and set the same
// accounts under the same lock.
constexpr size_t kHead = 138;
constexpr long long kStartBalance = 1000000;
// The margin an account keeps: below it the account is short.
constexpr long long kKeptMargin = 100000;

struct Transfer {
  bool withdrawal = false;
  long long amount = 0;
  bool booked = false;
};

struct Account {
  long long balance = kStartBalance;
  int booked = 0;
  std::map<std::string, Transfer> transfers;  // by transfer number
};

std::mutex g_lock;
std::map<std::string, Account> g_accounts;
// One counter serves all accounts, so two users never share a transfer number, though each number
// is looked up only in its own user's map.
int g_nextTransfer = 1;

// Opens an account with the starting balance the first time a user is named. The caller must hold
// g_lock for as long as it uses the reference.
Account& Of(const std::string& user) { return g_accounts[user]; }

// Reads a zero-padded field: the text ends at the first zero byte or at the width, and a record
// too short to reach the field gives an empty string.
std::string Field(const std::string& r, size_t at, size_t width) {
  if (at >= r.size()) return {};
  std::string t = r.substr(at, width);
  return t.substr(0, t.find('\0'));
}

// Grows the record with zero bytes if needed and cuts text longer than the field. Shorter text
// leaves the rest of the field as it was, so the padding relies on those bytes being zero already.
void Put(std::string& r, size_t at, size_t width, const std::string& text) {
  if (r.size() < at + width) r.resize(at + width, '\0');
  r.replace(at, std::min(width, text.size()), text.substr(0, width));
}

// A whole positive number of yen written as digits; -1 otherwise.
long long Amount(const std::string& text) {
  if (text.empty() || text.size() > 12 || !std::all_of(text.begin(), text.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) != 0;
      }))
    return -1;
  // The limit of 12 digits keeps the value well inside long long. Text such as "000" passes the
  // digit check but gives 0, and so -1.
  const long long v = std::atoll(text.c_str());
  return v > 0 ? v : -1;
}

std::string Inquiry(const std::string& request, const std::string& user, const Account& a) {
  std::string r = request.substr(0, std::min(kHead, request.size()));
  r.resize(245, '\0');
  // Zero or negative: a balance of 40000 gives -60000 and a rate of "40.0", while the starting
  // balance gives 0 and "1000.0".
  const long long shortfall = a.balance < kKeptMargin ? a.balance - kKeptMargin : 0;
  char rate[16];
  std::snprintf(rate, sizeof rate, "%.1f", static_cast<double>(a.balance) * 100.0 / static_cast<double>(kKeptMargin));
  Put(r, 138, 12, user);
  Put(r, 150, 15, std::to_string(a.balance));
  Put(r, 165, 10, rate);
  Put(r, 175, 10, a.balance > 0 ? "0.8" : "0");
  Put(r, 185, 15, std::to_string(a.balance - kKeptMargin));
  // 通常 / 証拠金不足
  Put(r, 200, 20, shortfall < 0 ? "\x8f\xd8\x8b\x92\x8b\xe0\x95\x73\x91\xab" : "\x92\xca\x8f\xed");
  Put(r, 230, 15, std::to_string(shortfall));
  return r;
}


}  // namespace

bool Handle(int code, int key, const std::string& body, const tradepeer_orders::Login& login,
            const tradepeer_orders::Io& io) {
  if (code < 8550 || code > 8554) return false;
  // A request dropped here has changed nothing, whereas one dropped by DropsAfter below has
  // already been stored or booked.
  if (tradepeer_orders::DropsBefore(code, io)) return true;
  std::string reply, refusal, note;
  {
    std::lock_guard<std::mutex> guard(g_lock);
    Account& a = Of(login.user);
    if (code == 8550) {
      reply = Inquiry(body, login.user, a);
    } else if (code == 8551 || code == 8553) {
      const long long amount = Amount(Field(body, kHead, 15));
      const bool withdrawal = code == 8551;
      if (amount <= 0) refusal = "金額は1円以上の整数で指定してください";
      else if (withdrawal && amount > a.balance - kKeptMargin) refusal = "出金可能額を超えています";
      if (refusal.empty()) {
        char number[16];
        // A number is used up only by an accepted request; the first is T0000001.
        std::snprintf(number, sizeof number, "T%07d", g_nextTransfer++);
        a.transfers[number] = {withdrawal, amount, false};
        reply = body.substr(0, std::min(kHead, body.size()));
        reply.resize(238, '\0');
        Put(reply, 138, 20, number);
        Put(reply, 158, 30, withdrawal ? "FX" : "BANK");
        Put(reply, 188, 30, withdrawal ? "BANK" : "FX");
        Put(reply, 218, 20, std::to_string(amount));
      }
    } else {
      const std::string number = Field(body, kHead, 20);
      const long long amount = Amount(Field(body, 158, 15));
      auto it = a.transfers.find(number);
      // The kind must match as well: a deposit's number sent with 8552 is refused as if it did not
      // exist.
      if (it == a.transfers.end() || it->second.withdrawal != (code == 8552)) {
        // An amount that isn't a valid number reads as -1, which no stored transfer has, so it
        // ends in the next refusal.
        refusal = "振替（" + number + "）はありません";
      } else if (it->second.amount != amount) {
        refusal = "金額が確認した金額と異なります";
      } else {
        // A repeated request skips this block: the note stays empty and the reply carries the
        // balance as it is now.
        if (!it->second.booked) {
          it->second.booked = true;
          a.balance += it->second.withdrawal ? -amount : amount;
          ++a.booked;
          note = "BOOKED " + number;
        }
        reply = body.substr(0, std::min(kHead, body.size()));
        reply.resize(173, '\0');
        Put(reply, 138, 20, number);
        Put(reply, 158, 15, std::to_string(a.balance));
      }
    }
  }
  if (!refusal.empty()) {
    tradepeer_orders::Refuse(io, code, key, refusal);
    return true;
  }
  if (!note.empty() && io.say) io.say(note);
  if (tradepeer_orders::DropsAfter(code, io, note)) return true;
  tradepeer_orders::Deliver(io, code, 0, key, reply, note);
  return true;
}

bool Dump(const std::vector<std::string>& words, const std::function<void(const std::string&)>& say) {
  if (words.size() < 2 || words[1] != "account") return false;
  std::lock_guard<std::mutex> guard(g_lock);
  // Users come out in the map's sorted order. The lock is held during say, so say must not call
  // back into this desk.
  for (const auto& [user, a] : g_accounts)
    say("ACCOUNT " + user + " " + std::to_string(a.balance) + " " + std::to_string(a.booked));
  return true;
}

bool SetSwitch(const std::vector<std::string>& words) {
  if (words.size() < 4 || words[1] != "account_balance") return false;
  std::lock_guard<std::mutex> guard(g_lock);
  // Creates the account if the user is new and leaves its transfers alone; text that isn't a
  // number sets 0.
  Of(words[2]).balance = std::atoll(words[3].c_str());
  return true;
}

}  // namespace tradepeer_account
