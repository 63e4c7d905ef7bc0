#pragma once
// Helpers of the real-time transport: the endpoint factory, the framer
// that cuts the byte stream at the packets' length fields, packet building
// and sending, the text log lines show for a packet, Japan time, and the
// library's one logger.
#include <cstdint>
#include <ctime>
#include <string>

#include "hvcomm/Endpoint.h"

class QLLog;

namespace hvcomm {

// The process-wide logger of the protocol library (null: no logging).
void set_comm_logger(QLLog* logger);
QLLog* comm_logger();
// One line of at most 1023 characters (longer output is cut).
void comm_log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Frames the stream: each packet starts with its int32 total length. A
// length below the header size or above the buffer cannot come from a
// sound server; the buffered bytes are dropped, a line is logged and the
// stream is refused, so that the endpoint ends the connection.
class PacketBlockManager : public NEndpoint::BlockManager {
 public:
  explicit PacketBlockManager(NEndpoint::MemoryManager* memory) : BlockManager(memory) {}
  bool OnBytesReceived(int count) override;
  void GetFreeSpace(char** where, int* size) override;

  int32_t held = 0;      // bytes in the buffer
  int32_t complete = 0;  // length of the complete packet being handed on
};

// An endpoint for owner (its notifications come as message 1367) with its
// window, queues and framer; the caller owns it.
NEndpoint::AsyncWskEndpoint* create_real_endpoint(HWND owner);

// The 24-byte header (date and time of one local-time reading) and body.
std::string build_packet(char cls, const char* code, const std::string& body);
// The same with the date and time given (the server side, tests).
std::string build_packet_at(char cls, const char* code, const std::string& body, std::time_t when);
void send_packet(NEndpoint::Endpoint* endpoint, const std::string& packet);
// "(<length field>)" and the packet from offset 4; empty below 4 bytes.
std::string packet_log_text(const std::string& packet);

// Switches the local time of the whole process to Japan time (UTC+9, no
// daylight saving) for good; later calls do nothing. The service's clock
// is Japan time: every conversion of its times switches first, and a feed
// switches as it starts, so that its log lines and the date and time of
// its first queries read the same clock as everything after them.
void use_japan_time();

// Seconds since 1970 of a date YYYYMMDD and time HHMMSS read as Japan
// time; the first call switches the process (use_japan_time).
std::time_t to_japan_time(const char* date, const char* time);

}  // namespace hvcomm
