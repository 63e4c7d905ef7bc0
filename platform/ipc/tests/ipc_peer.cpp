// A second process for the shared-memory and mutex tests.
//   ipc_test_peer read <name> <count>          prints the first bytes as hex
//   ipc_test_peer write <name> <size> <text>   creates, writes, holds until stdin closes
//   ipc_test_peer mutex <name>                 holds the mutex until stdin closes
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/ipc.h"

namespace {

void WaitForStdinEnd() {
  char c;
  while (::read(0, &c, 1) > 0) {
  }
}

int Read(const std::string& name, size_t count) {
  auto shm = platform::SharedMemory::Open(name);
  if (!shm) {
    std::printf("none\n");
    return 2;
  }
  auto* view = static_cast<unsigned char*>(shm->MapView());
  if (!view) return 3;
  std::printf("%zu:", shm->size());
  for (size_t i = 0; i < count && i < shm->size(); ++i) std::printf("%02x", view[i]);
  std::printf("\n");
  shm->UnmapView(view);
  return 0;
}

int Write(const std::string& name, size_t size, const std::string& text) {
  auto shm = platform::SharedMemory::Create(name, size);
  if (!shm) return 2;
  void* view = shm->MapView();
  if (!view) return 3;
  std::memcpy(view, text.c_str(), text.size() + 1);
  shm->UnmapView(view);
  std::printf("ready\n");
  std::fflush(stdout);
  WaitForStdinEnd();
  return 0;
}

int HoldMutex(const std::string& name) {
  auto mutex = platform::NamedMutex::Create(name);
  if (!mutex) return 2;
  mutex->Lock();
  std::printf("ready\n");
  std::fflush(stdout);
  WaitForStdinEnd();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string cmd = argc > 1 ? argv[1] : "";
  if (cmd == "read" && argc == 4) return Read(argv[2], std::strtoul(argv[3], nullptr, 10));
  if (cmd == "write" && argc == 5) return Write(argv[2], std::strtoul(argv[3], nullptr, 10), argv[4]);
  if (cmd == "mutex" && argc == 3) return HoldMutex(argv[2]);
  std::fprintf(stderr, "usage: ipc_test_peer read|write|mutex ...\n");
  return 1;
}
