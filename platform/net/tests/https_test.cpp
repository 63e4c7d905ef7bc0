// HTTPS through HttpTransfer: a server whose authority the process is told
// of through QN_EXTRA_CA_FILE is trusted; without it, or with another
// authority's file, the transfer fails like an unreachable server.
#include <gtest/gtest.h>
#include <httplib.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "peertls/PeerTls.h"
#include "platform/http.h"

namespace {

class TlsServer {
 public:
  explicit TlsServer(const peertls::Issued& issued) : server_(issued.cert, issued.key) {
    server_.Post("/sso", [this](const httplib::Request& request, httplib::Response& response) {
      agent = request.get_header_value("User-Agent");
      version = request.version;
      accept = request.get_header_value("Accept");
      body = request.body;
      response.set_content("0000\r\nid\r\npw\r\n", "text/plain");
    });
    // A sanitized client on a busy machine loads its certificate store
    // between its connect and its hello: the handshake and the request
    // wait as long as the client's own time-out, not the library's 5 s.
    server_.set_read_timeout(60, 0);
    server_.set_write_timeout(60, 0);
    port = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  ~TlsServer() {
    server_.stop();
    thread_.join();
  }
  int port = 0;
  std::string agent, version, accept, body;

 private:
  httplib::SSLServer server_;
  std::thread thread_;
};

std::string WritePem(const std::string& name, const std::string& pem) {
  const std::string path =
      (std::filesystem::temp_directory_path() / (name + std::to_string(::getpid()) + ".pem")).string();
  std::ofstream(path, std::ios::binary) << pem;
  return path;
}

platform::net::HttpResponse Post(int port) {
  platform::net::HttpRequest r;
  r.method = "POST";
  r.url = "https://127.0.0.1:" + std::to_string(port) + "/sso";
  r.headers = {"Accept: text/*", "Content-type: application/x-www-form-urlencoded", "Content-length: 9"};
  r.body = "userId=ab";
  r.agent = "SSOHTTPS";
  r.http10 = true;
  r.connectTimeoutMs = 20000;
  return platform::net::HttpTransfer(r);
}

TEST(HttpsTransfer, TrustsTheExtraAuthorityOnlyWhenNamed) {
  const peertls::Issued issued = peertls::IssueLoopbackCertificate("Loopback test authority");
  const peertls::Issued other = peertls::IssueLoopbackCertificate("Someone else");
  ASSERT_TRUE(issued);
  ASSERT_TRUE(other);
  const std::string own = WritePem("own_ca_", issued.authorityPem), foreign = WritePem("other_ca_", other.authorityPem);
  {
    TlsServer server(issued);
    ::unsetenv("QN_EXTRA_CA_FILE");
    platform::net::HttpResponse untrusted = Post(server.port);
    EXPECT_FALSE(untrusted.sent);
    EXPECT_TRUE(untrusted.body.empty());

    ::setenv("QN_EXTRA_CA_FILE", foreign.c_str(), 1);
    EXPECT_FALSE(Post(server.port).sent) << "another authority's file trusts nothing of this server";

    ::setenv("QN_EXTRA_CA_FILE", (own + ".missing").c_str(), 1);
    EXPECT_FALSE(Post(server.port).sent);

    ::setenv("QN_EXTRA_CA_FILE", own.c_str(), 1);
    platform::net::HttpResponse a = Post(server.port);
    EXPECT_TRUE(a.sent) << a.error;
    EXPECT_EQ(a.status, 200);
    EXPECT_EQ(a.body, "0000\r\nid\r\npw\r\n");
    EXPECT_EQ(server.agent, "SSOHTTPS");
    EXPECT_EQ(server.version, "HTTP/1.0");
    EXPECT_EQ(server.accept, "text/*");
    EXPECT_EQ(server.body, "userId=ab");
  }
  ::unsetenv("QN_EXTRA_CA_FILE");
  std::filesystem::remove(own);
  std::filesystem::remove(foreign);
  EVP_PKEY_free(issued.key);
  X509_free(issued.cert);
  EVP_PKEY_free(other.key);
  X509_free(other.cert);
}

}  // namespace
