// An order whose execution reply comes unreadable, as a user meets it: the
// new order screen says in a box that the order's state is to be checked
// in the order inquiry, no completion is claimed, and the order is booked
// once.
#include "UserPath.h"

namespace fxuser {

TEST_P(FxUserPath, AnOrderWhoseReplyCannotBeReadTellsTheUserToCheckTheOrderInquiry) {
  const Display display = GetParam();
  if (display.xscreen && !XScreenTools()) GTEST_SKIP() << kNoXScreenTools;
  FxSession user(std::string("order_unreadable_") + display.name, display.xscreen);
  ASSERT_NO_FATAL_FAILURE(user.Start());
  uintptr_t order = 0, confirm = 0;
  ASSERT_NO_FATAL_FAILURE(ConfirmALimitOrder(user, "150.00", &order, &confirm));
  // The execution's reply claims a cipher its length cannot have.
  user.server().Ask("set garble body");
  const size_t logged = user.Log().size();
  const std::set<uintptr_t> before = user.Shown();
  ASSERT_TRUE(user.Click(confirm, kOrderX, kOrderY));
  ASSERT_NE(user.server().WaitFor("RECV 8061 "), "") << "the order itself";
  EXPECT_TRUE(FxSession::WaitUntil([&] {
    return user.Log().find("order reply unreadable or overdue. TR(8061)", logged) != std::string::npos;
  })) << "the unreadable reply answered the order";
  // The order is not known to be taken: a box says where to look.
  EXPECT_EQ(user.AnswerBox(before, "エラー", "order_unconfirmed", logged),
            "注文の結果を確認できませんでした。注文照会でご確認ください。");
  ASSERT_TRUE(user.Settle(order));
  user.Picture("order_unconfirmed");
  std::set<uintptr_t> shown = user.Shown();
  shown.erase(confirm);
  for (uintptr_t w : shown)
    EXPECT_TRUE(before.count(w)) << "no completion box claims the order was taken: " << TitleOf(w);
  const std::vector<std::string> booked = BookedOrders(user.server());
  EXPECT_EQ(booked.size(), 1u) << "booked once:\n" << user.server().Transcript();
  ASSERT_TRUE(user.Close(order, "new_order"));
  ASSERT_NO_FATAL_FAILURE(user.Quit());
}

// An order whose connection is lost before its reply: the new order screen
// says so in a box and, whole, on its message line (drawn smaller, as the
// text is wider than the line); the picture shows the line.
TEST_P(FxUserPath, AnOrderCutOffByALostConnectionSaysSoOnTheMessageLine) {
  const Display display = GetParam();
  if (display.xscreen && !XScreenTools()) GTEST_SKIP() << kNoXScreenTools;
  FxSession user(std::string("order_lost_") + display.name, display.xscreen);
  ASSERT_NO_FATAL_FAILURE(user.Start());
  uintptr_t order = 0, confirm = 0;
  ASSERT_NO_FATAL_FAILURE(ConfirmALimitOrder(user, "150.00", &order, &confirm));
  // The server is slow to answer; the connection goes before the reply.
  user.server().Ask("set slow_ms 60000");
  const size_t logged = user.Log().size();
  ASSERT_TRUE(user.Click(confirm, kOrderX, kOrderY));
  ASSERT_NE(user.server().WaitFor("RECV 8061 "), "") << "the order itself";
  const std::set<uintptr_t> before = user.Shown();
  user.server().Ask("drop");
  // The box says what the line says.
  EXPECT_EQ(user.AnswerBox(before, "エラー", "order_lost", logged),
            "サーバーとの接続が切断されました。注文の状況は注文照会でご確認ください。");
  ASSERT_TRUE(user.Settle(order));
  user.Picture("order_lost");
  // The session is gone: the program is ended as a user closes it then.
  ASSERT_NO_FATAL_FAILURE(user.Kill());
}

}  // namespace fxuser
