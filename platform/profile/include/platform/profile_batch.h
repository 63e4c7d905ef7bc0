#pragma once
// Several profile writes that reach their file at once. A program that
// saves a set of keys (a style, a tool's defaults) key by key would leave a
// mix of old and new keys when it is killed half way; inside a batch the
// writes of this thread to the batch's file are gathered and Commit puts
// them into the file in one replacement, so a crash leaves the file as it
// was before the batch or with every write of it.
//
// Reads of the file during the batch see it as it is on disk, without the
// gathered writes. Writes to other files, and of other threads, go to their
// files at once as always. Batches of one thread may nest: a write goes to
// the outermost open batch of its file, so a save made of smaller saves
// that batch their own keys still reaches the file at once.
#include "platform/wintypes.h"

namespace platform {

class ProfileBatch {
 public:
  // `file` as the write calls take it (null: win.ini).
  explicit ProfileBatch(const char* file);
  // Drops the writes that were not committed.
  ~ProfileBatch();
  ProfileBatch(const ProfileBatch&) = delete;
  ProfileBatch& operator=(const ProfileBatch&) = delete;

  // Applies the gathered writes in their order to the file as it is now,
  // under the file's lock, and replaces the file once. TRUE when every
  // write succeeded (or there was none); FALSE leaves the file as it was.
  // Writes after Commit go to the file at once.
  BOOL Commit();

  struct Pending;

 private:
  Pending* pending_;
};

}  // namespace platform
