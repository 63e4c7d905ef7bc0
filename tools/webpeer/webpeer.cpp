// A web server on 127.0.0.1 for the browser tests. It takes a port chosen
// at run time, prints "port <n>" and serves a few fixed pages until it reads
// "quit" on its standard input:
//   /          "Start" with a link to /second
//   /second    "Second"
//   /script    a page whose script sets its title to "scripted"
//   /popup     a page whose script opens /second in a new window
//   /big       a long page (beyond what a page given as text may hold)
#include <httplib.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <thread>

namespace {

std::string Page(const std::string& title, const std::string& body) {
  return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title + "</title></head><body>" + body +
         "</body></html>";
}

}  // namespace

int main() {
  httplib::Server server;
  auto serve = [&server](const char* path, std::string html) {
    server.Get(path, [html](const httplib::Request&, httplib::Response& res) { res.set_content(html, "text/html"); });
  };
  serve("/", Page("Start", "<h1>Start</h1><a id=\"next\" href=\"/second\">next</a>"));
  serve("/second", Page("Second", "<h1>Second</h1>"));
  serve("/script", Page("plain", "<script>document.title = 'scripted';</script><p>script</p>"));
  serve("/popup", Page("Popup", "<script>window.open('/second', '_blank');</script><p>popup</p>"));
  std::string rows;
  for (int i = 0; i < 40000; ++i) rows += "<p>line " + std::to_string(i) + " of a long page</p>";
  serve("/big", Page("Big", rows));
  const int port = server.bind_to_any_port("127.0.0.1");
  if (port <= 0) return 1;
  std::thread worker([&server] { server.listen_after_bind(); });
  std::printf("port %d\n", port);
  std::fflush(stdout);
  for (std::string line; std::getline(std::cin, line);)
    if (line == "quit") break;
  server.stop();
  worker.join();
  return 0;
}
