#pragma once
// A logged-in session of tradepeer for the tests of its book: records with
// the login's header, checks and executions, the list pages, the book's
// dump and the rates the peer streams.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "PeerClient.h"

namespace peertest {

class BookSession : public TradePeer {
 protected:
  void SetUp() override {
    Start();
    client_ = std::make_unique<Client>(port_);
    ASSERT_TRUE(client_->connected());
    LogIn(*client_);
  }

  // A zeroed record with the login's header.
  std::string Header(size_t length) {
    std::string r(length, '\0');
    PutText(r, 0, "demo0001");
    PutText(r, 41, "3");
    PutText(r, 53, session_);
    return r;
  }
  // The chart's order list request (286 bytes): page 1 of 50 rows.
  std::string ChartOrderList() {
    std::string r = Header(286);
    PutText(r, 216, "00001");
    PutText(r, 221, "00050");
    return r;
  }

  // A new-order or settlement leg at 138.
  std::string Leg(size_t length, const std::string& pair, const std::string& side, long qty, const std::string& type,
                  const std::string& price = "") {
    std::string r = Header(length);
    PutText(r, 138, "ACdemo0001");
    PutText(r, 162, "1");
    PutText(r, 165, "3");
    PutText(r, 167, pair);
    PutText(r, 177, std::to_string(qty));
    PutText(r, 187, type);
    PutText(r, 190, side);
    PutText(r, 194, price);
    return r;
  }

  Packet Ask(int code, const std::string& body) {
    client_->Send(code, ++key_, body, true, 16);
    return client_->Next(true);
  }

  // A check and its execution; the execution's reply.
  Packet CheckAndExecute(int check, const std::string& record) {
    const Packet checked = Ask(check, record);
    EXPECT_EQ(checked.errNo(), 0) << check << " " << checked.body().substr(std::min<size_t>(9, checked.body().size()));
    return Ask(check - 100, record);
  }

  std::string Order(const std::string& pair, const std::string& side, long qty, const std::string& type = "1",
                    const std::string& price = "") {
    const Packet p = CheckAndExecute(8161, Leg(268, pair, side, qty, type, price));
    EXPECT_EQ(p.errNo(), 0);
    return Text(p.body(), 0, 20);
  }

  // A paged request with its page and rows in the last 10 bytes.
  std::string Paged(size_t length, int page, int rows = 50) {
    std::string r = Header(length);
    char tail[16];
    std::snprintf(tail, sizeof tail, "%05d%05d", page, rows);
    r.replace(length - 10, 10, tail);
    return r;
  }

  struct Page {
    int total = 0, pages = 0, page = 0, count = 0;
    std::vector<std::string> records;
  };
  Page PageOf(const Packet& p, size_t width) {
    const std::string b = p.body();
    Page page{std::atoi(Text(b, 138, 8).c_str()), std::atoi(Text(b, 146, 5).c_str()), std::atoi(Text(b, 151, 5).c_str()),
              std::atoi(Text(b, 156, 5).c_str()), {}};
    for (size_t at = 192; at + width <= b.size(); at += width) page.records.push_back(b.substr(at, width));
    return page;
  }

  std::vector<std::string> Dump(const std::string& what) {
    std::vector<std::string> lines;
    EXPECT_TRUE(peer_->Command("dump " + what));
    for (;;) {
      const std::string line = peer_->NextLine();
      if (line.empty() || line == "OK dump " + what) break;
      if (line.rfind(what == "orders" ? "ORDER " : "POSITION ", 0) == 0) lines.push_back(line);
    }
    return lines;
  }

  // The orders of the book's dump: number, quantity and status word.
  struct Booked {
    std::string number, qty, status;
  };
  std::vector<Booked> BookedOrders() {
    std::vector<Booked> orders;
    for (const std::string& line : Dump("orders")) {
      std::istringstream words(line);
      std::string kind, code, account, symbol, side, price;
      Booked o;
      words >> kind >> o.number >> code >> account >> symbol >> side >> o.qty >> price >> o.status;
      orders.push_back(o);
    }
    return orders;
  }

  // The status word of an order in the book's dump.
  std::string StatusOf(const std::string& number) {
    for (const Booked& o : BookedOrders())
      if (o.number == number) return o.status;
    return "";
  }

  // The bid and ask the peer streams for a pair now, as price texts.
  struct Quote {
    std::string bid, ask;
  };
  Quote Streamed(const std::string& pair) {
    Quote q;
    EXPECT_TRUE(peer_->Command("dump rates"));
    for (std::string line = peer_->NextLine(); !line.empty() && line != "OK dump rates"; line = peer_->NextLine()) {
      std::istringstream words(line);
      std::string kind, symbol;
      int decimals = 0;
      long long bid = 0, ask = 0;
      if (!(words >> kind >> symbol >> decimals >> bid >> ask) || symbol != pair) continue;
      auto text = [decimals](long long units) {
        char t[32];
        long long scale = 1;
        for (int i = 0; i < decimals; ++i) scale *= 10;
        std::snprintf(t, sizeof t, "%lld.%0*lld", units / scale, decimals, units % scale);
        return std::string(t);
      };
      q = {text(bid), text(ask)};
    }
    EXPECT_FALSE(q.bid.empty()) << pair;
    return q;
  }
  // One step of the rate walk (no limit or stop of these tests works).
  void StepTheRates() {
    ASSERT_TRUE(peer_->Command("push rates"));
    ASSERT_TRUE(peer_->Expect("OK push rates"));
  }
  // A QWT single order (8171) of USD/JPY on the OTC market, a limit at
  // `price` opening a position.
  std::string QwtSingle(const std::string& method, const std::string& side, const std::string& qty,
                        const std::string& price, const std::string& tif) {
    std::string r = Header(302);
    PutText(r, 162, method);
    PutText(r, 165, "2");
    PutText(r, 167, "USD/JPY");
    PutText(r, 177, qty);
    PutText(r, 187, "2");
    PutText(r, 190, side);
    PutText(r, 192, "1");
    PutText(r, 194, price);
    PutText(r, 214, tif);
    return r;
  }
  // A standard amendment (8165) of a USD/JPY buy order of `qty` of type
  // `type`: its new price (the trigger and width left to the caller).
  std::string Amend(const std::string& number, long qty, const std::string& type, const std::string& price) {
    std::string amend = Header(388);
    PutText(amend, 150, "1");
    PutText(amend, 153, "3");
    PutText(amend, 155, "USD/JPY");
    PutText(amend, 165, std::to_string(qty));
    PutText(amend, 175, type);
    PutText(amend, 178, "1");
    PutText(amend, 182, number);
    PutText(amend, 202, price);
    return amend;
  }
  // A QWT amendment (8180) of a USD/JPY limit buy order of 10,000: its
  // first leg with the new price and expire type.
  std::string QwtAmend(const std::string& number, const std::string& price, const std::string& expireType) {
    std::string amend = Header(581);
    AmendLeg(amend, 152, "1", "10000", "2", "1", number);
    PutText(amend, 204, price);
    PutText(amend, 268, expireType);
    return amend;
  }
  // The leg at `at` of an OTC amendment (the exchange 8164 and the QWT
  // 8180 alike up to its price at +52) of a USD/JPY order.
  static void AmendLeg(std::string& r, size_t at, const std::string& method, const std::string& qty,
                       const std::string& type, const std::string& side, const std::string& number) {
    PutText(r, at, method);
    PutText(r, at + 3, "2");
    PutText(r, at + 5, "USD/JPY");
    PutText(r, at + 15, qty);
    PutText(r, at + 25, type);
    PutText(r, at + 28, side);
    PutText(r, at + 32, number);
  }
  // A three-leg record (8181 to 8183) leg at 162, 324 or 486.
  static void QwtLeg(std::string& r, size_t at, const std::string& method, const std::string& type,
                     const std::string& side, const std::string& openClose, const std::string& qty,
                     const std::string& price, const std::string& trigger = "", const std::string& tif = "1",
                     const std::string& expireDate = "") {
    PutText(r, at + 24, method);
    PutText(r, at + 27, "2");
    PutText(r, at + 29, "USD/JPY");
    PutText(r, at + 39, qty);
    PutText(r, at + 49, type);
    PutText(r, at + 72, side);
    PutText(r, at + 74, openClose);
    PutText(r, at + 76, tif);
    PutText(r, at + 79, expireDate);
    PutText(r, at + 93, price);
    PutText(r, at + 113, trigger);
  }
  // The second leg of an IFD record (8162) at 268: a sell that settles.
  static void SecondLeg(std::string& r, const std::string& method, const std::string& pair, const std::string& qty,
                        const std::string& type, const std::string& price) {
    PutText(r, 268, "ACdemo0001");
    PutText(r, 268 + 24, method);
    PutText(r, 268 + 29, pair);
    PutText(r, 268 + 39, qty);
    PutText(r, 268 + 49, type);
    PutText(r, 268 + 52, "2");
    PutText(r, 268 + 54, "2");
    PutText(r, 268 + 56, price);
  }
  // A settlement of `qty` of the named positions, at the market.
  std::string SettleRecord(const std::string& pair, const std::string& side, long qty,
                           const std::vector<std::string>& ids) {
    std::string r = Leg(273 + 20 * ids.size(), pair, side, qty, "1");
    PutText(r, 268, "0000" + std::to_string(ids.size()));
    for (size_t i = 0; i < ids.size(); ++i) PutText(r, 273 + 20 * i, ids[i]);
    return r;
  }

  // An OCO settlement (8179) of USD/JPY closing one position by a sell:
  // its limit in the first leg, its stop's trigger in the second (at 410).
  std::string OcoSettlement(const std::string& position, const std::string& market, const std::string& qty,
                            const std::string& limit, const std::string& stop) {
    std::string r = Header(469 + 20);
    PutText(r, 140, "ACdemo0001");
    PutText(r, 140 + 24, "11");
    PutText(r, 140 + 27, market);
    PutText(r, 140 + 29, "USD/JPY");
    PutText(r, 140 + 39, qty);
    PutText(r, 140 + 49, "2");
    PutText(r, 140 + 52, "2");
    PutText(r, 140 + 54, "2");
    PutText(r, 140 + 56, limit);
    PutText(r, 302 + 24, "12");
    PutText(r, 302 + 49, "3");
    PutText(r, 410, stop);
    PutText(r, 464, "00001");
    PutText(r, 469, position);
    return r;
  }

  std::unique_ptr<Client> client_;
  int key_ = 100;
};

}  // namespace peertest
