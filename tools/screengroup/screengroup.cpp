// screengroup: writes the FX client's screen-group file that opens the
// given screens, in the given order, without saved states of their own
// (a run home's start group, which the client opens at a user's first
// start).
//   screengroup <group file> <screen file>...
// The group file is a path of this system; each screen file is relative
// to the client's program folder, as "scr\FXVMT02F2630.zsx". The file is a
// compound file with one stream "Contents": the 32-bit little-endian
// count of records, then one 268-byte record per screen (8 bytes of state
// name, left empty, and the 260-byte path).
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/storage.h"

namespace {

struct GroupRecord {
  char name[8];
  char path[260];
};
static_assert(sizeof(GroupRecord) == 268, "a screen-group record");

bool Write(IStream* stream, const void* data, ULONG size) {
  ULONG written = 0;
  return stream->Write(data, size, &written) == S_OK && written == size;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: screengroup <group file> <screen file>...\n");
    return 2;
  }
  std::vector<GroupRecord> records;
  for (int i = 2; i < argc; ++i) {
    GroupRecord record{};
    if (std::strlen(argv[i]) >= sizeof record.path) {
      std::fprintf(stderr, "screengroup: screen path too long: %s\n", argv[i]);
      return 2;
    }
    std::memcpy(record.path, argv[i], std::strlen(argv[i]));
    records.push_back(record);
  }
  const std::string file = argv[1];
  const std::u16string name(file.begin(), file.end());
  IStorage* root = nullptr;
  if (StgCreateDocfile(name.c_str(), STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, &root) != S_OK || !root) {
    std::fprintf(stderr, "screengroup: cannot create %s\n", argv[1]);
    return 1;
  }
  IStream* contents = nullptr;
  bool written = root->CreateStream(u"Contents", STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, 0,
                                    &contents) == S_OK &&
                 contents;
  const int32_t count = static_cast<int32_t>(records.size());
  written = written && Write(contents, &count, sizeof count);
  for (const GroupRecord& record : records) written = written && Write(contents, &record, sizeof record);
  if (contents) contents->Release();
  written = written && root->Commit(0) == S_OK;
  root->Release();
  if (!written) {
    std::fprintf(stderr, "screengroup: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
