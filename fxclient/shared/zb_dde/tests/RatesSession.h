#pragma once
// The rates service's tests behind the real session: tradepeer started and
// the demo user logged in (the order screens' session fixture), the
// service started in this process, which serves its conversations while it
// waits on a spreadsheet's lines (ddeclient, in a process of its own).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../DFXServer.h"
#include "OrderSession.h"
#include "qntest/PumpUntilReadable.h"
#include "zb_dde/RatesService.h"

namespace ddetest {

using sessiontest::PumpUntil;

constexpr char kTopic[] = "3USD/JPY";

class RatesService : public ordersession::Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    if (HasFatalFailure()) return;
    // Screens bind the library's handlers by its name, from the folder of
    // the installation's modules.
    namespace fs = std::filesystem;
    const fs::path root = utltest::LoadedEngine::Folder();
    std::error_code ignored;
    if (!fs::exists(root / "libzb_dde.so", ignored))
      fs::create_symlink(fs::path(QN_BIN_DIR) / "libzb_dde.so", root / "libzb_dde.so");
    StartDDEService(nullptr);
    ASSERT_NE(zb_dde::RatesServer(), nullptr);
    ASSERT_TRUE(zb_dde::RatesServer()->m_bInitialized);
  }
  void TearDown() override {
    clients_.clear();
    StopDDEService();
    Fixture::TearDown();
  }
  // A new spreadsheet: a ddeclient process, ready.
  qntest::PeerProcess& Client() {
    clients_.push_back(std::make_unique<qntest::PeerProcess>("ddeclient", std::chrono::seconds(30),
                                                             qntest::PumpUntilReadable));
    EXPECT_EQ(clients_.back()->NextLine(), "ready");
    return *clients_.back();
  }
  static std::string Answer(qntest::PeerProcess& client, const std::string& command) {
    client.Command(command);
    return client.NextLine();
  }
  // tradepeer's next line about a request of `code`, skipping others.
  std::string Received(int code) {
    const std::string prefix = "RECV " + std::to_string(code) + " ";
    for (std::string line = peer_->NextLine(); !line.empty(); line = peer_->NextLine())
      if (line.rfind(prefix, 0) == 0) return line;
    return "";
  }
  // Waits until tradepeer has answered the topic's last registration
  // (7456), so that a push reaches every one of them.
  bool Registered() {
    if (Received(7456).empty()) return false;
    for (std::string line = peer_->NextLine(); !line.empty(); line = peer_->NextLine())
      if (line.rfind("SEND 7456 ", 0) == 0) return true;
    return false;
  }
  // Sends tradepeer a command and reads its lines until one beginning
  // with `wanted` came, whether before or after the command's answer.
  bool CommandSeeing(const std::string& command, const std::string& wanted) {
    if (!peer_->Command(command)) return false;
    for (std::string line = peer_->NextLine(); !line.empty(); line = peer_->NextLine())
      if (line.rfind(wanted, 0) == 0) return true;
    return false;
  }
  CDDEStringItem* Item(const char* topic, const char* name) {
    CDDETopic* t = zb_dde::RatesServer()->FindTopic(topic);
    return t ? dynamic_cast<CDDEStringItem*>(t->FindItem(name)) : nullptr;
  }
  std::string Value(const char* name) {
    CDDEStringItem* item = Item(kTopic, name);
    return item ? item->GetData() : "<no item>";
  }
  // Serves the session until the topic's items are filled.
  bool Answered() {
    return PumpUntil([&] { return !Value("BID").empty(); }, 30000);
  }
  int Registrations() { return zb_dde::RatesServer()->Registrations(kTopic); }

  std::vector<std::unique_ptr<qntest::PeerProcess>> clients_;
};

}  // namespace ddetest
