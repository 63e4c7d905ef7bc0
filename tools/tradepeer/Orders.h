#pragma once
// tradepeer's order desk: check requests are validated against the login
// and the record layouts and remembered; an execution is booked only when
// its bytes equal a remembered check not executed yet; one-phase cancels
// and settle-alls act on the book at once. "dump orders|positions" prints
// the book; the order switches shape the replies.
#include <functional>
#include <string>
#include <vector>

namespace tradepeer_orders {

struct Login {
  std::string user;     // the login's user id
  std::string session;  // its session id
  // Whether an id is one of the connection's trading sessions, which its
  // order records may carry in place of the login's (none when not set).
  std::function<bool(const std::string&)> tradingSession;
  // Whether the desk deals a currency pair (every pair when not set): an
  // order of another pair is refused.
  std::function<bool(const std::string&)> deals;
};

// What the desk may do on a connection.
struct Io {
  // Sends a reply (enciphered order class); false when the connection ended.
  std::function<bool(int code, int errNo, int key, const std::string& body, const std::string& note)> reply;
  // Ends the connection at once.
  std::function<void()> drop;
  // One line on stdout.
  std::function<void(const std::string&)> say;
};

// True when the code is one of the desk's; the request has been answered
// (or dropped) then.
bool Handle(int code, int key, char cSession, const std::string& body, const Login& login, const Io& io);

// A refusal: the server's text between the message markers from byte 9,
// in Shift-JIS as the records carry text (`text` is UTF-8; the texts are
// Japanese and say what is wrong), with room after it for the UTF-8 form
// the order classes travel in (the core converts it). Refuse also tells it on stdout as
// "REFUSED <code> <text>" and sends it under error number 2001.
std::string RefusalBody(const std::string& text);
void Refuse(const Io& io, int code, int key, const std::string& text);
// The refusal of a request of a user who is not logged in.
extern const char kNotLoggedIn[];

// The order switches for codes answered elsewhere (the list queries):
// drop before answering (true: dropped, answer nothing), drop after the
// book changed (true: dropped), and a reply sent twice or cut as set.
bool DropsBefore(int code, const Io& io);
bool DropsAfter(int code, const Io& io, const std::string& note);
void Deliver(const Io& io, int code, int errNo, int key, const std::string& body, const std::string& note);

// The order a request names (an amendment or its execution), for the
// RECV line; empty when it names none.
std::string OrderNumberOf(int code, const std::string& body);

// "set <switch> ..." of the desk; false for a switch that is not its own.
// Besides the reply switches: soft_limit <account|*> <n> (check replies of
// larger quantities carry the soft-limit flag; a negative n removes the
// limit; 1,000,000 without one); order_flag (MarketTwo.h) chooses the flag
// of a code's checks whatever their quantity; book_price <number> <price>
// moves a working order or an open position of the book (false for any
// other number).
bool SetSwitch(const std::vector<std::string>& words);

// Fills the working orders the current rates reached (Book.h); one
// "FILLED <order>" line each through `say`.
void FillAtRates(const std::function<bool(const std::string& pair, double* bid, double* ask)>& rate,
                 const std::function<void(const std::string&)>& say);

// Expires the day and good-till-date orders whose last trading day has
// ended on the peer's clock (Book.h); one "EXPIRED <order>" line each through `say` (when
// set). The open positions take the day swaps of the rolls passed first
// (Book.h Roll). The caller holds the book's lock. The desk, the lists and
// each step of the rates run it first, so that nothing expired fills, is
// amended or is listed as working, and every list shows the swaps due.
void ExpireDue(const std::function<void(const std::string&)>& say);

// What an account may still order of a symbol: its soft limit less the
// position it holds (the login's own id counts as its account too).
long Available(const std::string& account, const std::string& user, const std::string& symbol);

// "dump orders|positions": one line per record, through `say`; false for
// another command.
bool Command(const std::vector<std::string>& words, const std::function<void(const std::string&)>& say);

}  // namespace tradepeer_orders
