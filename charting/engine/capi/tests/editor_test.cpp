// Print output reaching a stand-in formula editor in another process.
#include <chrono>

#include "CapiFixture.h"
#include "EditorLink.h"
#include "qntest/PeerProcess.h"

namespace capi_test {
namespace {

// tools/editorpeer, driven through its standard input and output.
class EditorPeer : public qntest::PeerProcess {
 public:
  EditorPeer() : PeerProcess("editorpeer", std::chrono::seconds(20)) {
    started_ = NextLine().rfind("HWND ", 0) == 0;
  }
  bool Started() const { return started_; }

 private:
  bool started_ = false;
};

constexpr UINT kAnswerWaitMs = 20000;  // as long as EditorPeer waits for a line

std::string Hex(const std::string& text) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : text + std::string(1, '\0')) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

std::string Block(const std::string& text) {
  return "COPYDATA 0 " + std::to_string(text.size() + 1) + " " + Hex(text);
}

// One test for everything that needs the editor window: the window class is
// one per user, so two peers at a time would receive each other's prints.
TEST_F(CapiTest, PrintReachesTheEditor) {
  Build(2);
  StepTo(0);
  EditorPeer peer;
  ASSERT_TRUE(peer.Started());
  ASSERT_TRUE(QN2::EditorLink().IsConnected());

  q2_print(E(), Q2_STR_TYPE, q2_str_new(E(), "hello \x82\xa0"), Q2_NUM_TYPE, 1.5, Q2_PRINT_END);
  EXPECT_TRUE(peer.Expect(Block("hello \x82\xa0      1.500"))) << "Shift-JIS bytes pass unchanged";
  q2_printf(E(), "");
  EXPECT_TRUE(peer.Expect("COPYDATA 0 1 00")) << "an empty text is its terminating zero";
  std::string hundred(100, 'p');
  q2_printf(E(), "%s", hundred.c_str());
  EXPECT_TRUE(peer.Expect(Block(hundred)));
  std::string huge(12000, 'h');
  q2_printf(E(), "%s", huge.c_str());
  EXPECT_TRUE(peer.Expect(Block(std::string(10239, 'h')))) << "cut to the print buffer";

  // A hung editor: the send gives up after its time-out and the formula
  // goes on; the editor still gets the text once it serves its window.
  peer.Command("block");
  ASSERT_TRUE(peer.Expect("BLOCKED"));
  q2_printf(E(), "while hung");
  EXPECT_EQ(QN2::EditorLink().Send("direct"), 0) << "no answer in time";
  peer.Command("unblock");
  EXPECT_TRUE(peer.Expect(Block("while hung")));
  // A live editor answers; how soon depends on the machine's load, so this
  // send waits as long as the peer's lines may take.
  EXPECT_EQ(QN2::EditorLink().Send("answered", kAnswerWaitMs), 1);
}

}  // namespace
}  // namespace capi_test
