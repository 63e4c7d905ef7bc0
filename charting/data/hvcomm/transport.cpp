#include "hvcomm/Transport.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "HVComm.h"
#include "hvcomm/Packets.h"

namespace hvcomm {
namespace {

std::atomic<QLLog*> g_logger{nullptr};

int Digits(const char* text, int from, int count) {
  int v = 0;
  for (int i = from; i < from + count; ++i) {
    char c = text[i];
    v = v * 10 + (c >= '0' && c <= '9' ? c - '0' : 0);
  }
  return v;
}

// Copies at most n characters, stopping at the end of the text.
void CopyField(char* out, const char* in, int n) {
  int i = 0;
  for (; in && i < n && in[i]; ++i) out[i] = in[i];
  for (; i < n; ++i) out[i] = '\0';
}

}  // namespace

void set_comm_logger(QLLog* logger) { g_logger.store(logger); }
QLLog* comm_logger() { return g_logger.load(); }

void comm_log(const char* format, ...) {
  QLLog* logger = g_logger.load();
  if (!logger) return;
  char line[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  logger->Log(line);
}

bool PacketBlockManager::OnBytesReceived(int count) {
  held += count;
  while (held >= 4) {
    int32_t length = packets::ReadInt32(buffer->data);
    if (length < packets::kHeaderSize || length > buffer->capacity) {
      comm_log("Error: bad packet length (%d), connection closed", length);
      held = 0;
      complete = 0;
      return false;
    }
    if (length > held) break;
    complete = length;
    memoryManager->PutInput(NEndpoint::DataBlock(buffer->data, length));
    held -= length;
    if (held > 0) std::memmove(buffer->data, buffer->data + length, static_cast<size_t>(held));
    complete = 0;
  }
  return true;
}

void PacketBlockManager::GetFreeSpace(char** where, int* size) {
  *where = buffer->data + held;
  *size = buffer->capacity - held;
}

NEndpoint::AsyncWskEndpoint* create_real_endpoint(HWND owner) {
  auto* endpoint = new NEndpoint::AsyncWskEndpoint(owner, INVALID_SOCKET);
  endpoint->CreateTargetWindow();
  auto* memory = new NEndpoint::SparseMemoryManager(endpoint);
  endpoint->SetMemoryManager(memory);
  endpoint->SetBlockManager(new PacketBlockManager(memory));
  return endpoint;
}

std::string build_packet_at(char cls, const char* code, const std::string& body, std::time_t when) {
  std::string packet(static_cast<size_t>(packets::kHeaderSize), '\0');
  auto* h = reinterpret_cast<packets::PacketHeader*>(packet.data());
  h->length = static_cast<int32_t>(body.size()) + packets::kHeaderSize;
  h->cls = cls;
  CopyField(h->code, code, 3);
  std::tm local{};
  ::localtime_r(&when, &local);
  char stamp[16];
  std::strftime(stamp, sizeof stamp, "%Y%m%d%H%M%S", &local);
  std::memcpy(h->date, stamp, 8);
  std::memcpy(h->time, stamp + 8, 6);
  h->filler[0] = h->filler[1] = ' ';
  packet += body;
  return packet;
}

std::string build_packet(char cls, const char* code, const std::string& body) {
  return build_packet_at(cls, code, body, std::time(nullptr));
}

void send_packet(NEndpoint::Endpoint* endpoint, const std::string& packet) {
  if (!endpoint) return;
  NEndpoint::FixedDataBlock block(packet.data(), static_cast<int32_t>(packet.size()));
  endpoint->Write(block);
}

std::string packet_log_text(const std::string& packet) {
  if (packet.size() < 4) return {};
  return "(" + std::to_string(packets::ReadInt32(packet.data())) + ")" + packet.substr(4);
}

void use_japan_time() {
  static std::once_flag once;
  std::call_once(once, [] {
    ::setenv("TZ", "JST-9", 1);
    ::tzset();
  });
}

std::time_t to_japan_time(const char* date, const char* time) {
  use_japan_time();
  char text[14];
  CopyField(text, date, 8);
  CopyField(text + 8, time, 6);
  std::tm t{};
  t.tm_year = Digits(text, 0, 4) - 1900;
  t.tm_mon = Digits(text, 4, 2) - 1;
  t.tm_mday = Digits(text, 6, 2);
  t.tm_hour = Digits(text, 8, 2);
  t.tm_min = Digits(text, 10, 2);
  t.tm_sec = Digits(text, 12, 2);
  t.tm_isdst = 0;
  return std::mktime(&t);
}

}  // namespace hvcomm
