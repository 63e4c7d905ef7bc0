/*
 * Exercises structured storage against real files in a temporary directory. Most tests let
 * WriteSample commit a state file with nested storages, then open it again and check content,
 * access rights, locking or replacement. Files are held until the last interface is released, so
 * the scopes and Reset calls decide when a second open may succeed. One test reads the result with
 * libgsf directly, and one runs a commit in a child process that may not write large files.
 */
#include "platform/storage.h"

#include <gsf/gsf.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Releases an interface at the end of a scope.
template <typename T>
struct Ref {
  T* p = nullptr;
  Ref() = default;
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  ~Ref() { Reset(); }
  void Reset() {
    if (p) p->Release();
    p = nullptr;
  }
  // Gives the slot to a creating or opening call without releasing what it holds, so the Ref must
  // be empty at that point; Reset it before using it again.
  T** operator&() { return &p; }
  T* operator->() const { return p; }
};

// Widens character by character, which is right for ASCII alone.
std::u16string Wide(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

class StorageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's directory;
    // whatever an earlier run left under the same id is removed first.
    dir_ = fs::temp_directory_path() / ("qn_storage_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    path_ = Wide((dir_ / "screen.ssv").string());
  }
  void TearDown() override { fs::remove_all(dir_); }

  // A failed ASSERT leaves only this helper, not the test that called it. The stream is released
  // on return, while the caller's storage keeps the file open.
  static void WriteStream(IStorage* storage, const char16_t* name, const std::string& bytes) {
    Ref<IStream> stream;
    ASSERT_EQ(S_OK, storage->CreateStream(name, STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, 0, &stream));
    ULONG written = 0;
    ASSERT_EQ(S_OK, stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written));
    ASSERT_EQ(bytes.size(), written);
  }
  static std::string ReadStream(IStorage* storage, const char16_t* name) {
    Ref<IStream> stream;
    // The marker tells a missing stream from an empty one, which reads as "". ASSERT cannot be
    // used in a function that returns a value.
    if (storage->OpenStream(name, nullptr, STGM_SHARE_EXCLUSIVE | STGM_READ, 0, &stream) != S_OK) return "<none>";
    std::string bytes;
    // Small on purpose of the loop: "edit value" takes reads of 7, 3 and 0 bytes, so the position
    // and the short read at the end are exercised.
    char chunk[7];
    ULONG read = 0;
    while (stream->Read(chunk, sizeof chunk, &read) == S_OK && read > 0) bytes.append(chunk, read);
    return bytes;
  }
  // A state file like the frames write: streams at the root and in nested
  // storages, committed and released.
  void WriteSample() {
    Ref<IStorage> root;
    ASSERT_EQ(S_OK, StgCreateDocfile(path_.c_str(), STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, &root));
    WriteStream(root.p, u"Version", std::string("\x01\x02\x03\x04\x05\x06\x07\x08", 8));
    // The length is given because the bytes begin with a zero; without it the string would be
    // empty.
    WriteStream(root.p, u"Contents", std::string("\x00\x08\x00\x00", 4));
    Ref<IStorage> child;
    ASSERT_EQ(S_OK, root->CreateStorage(u"edit1", STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, 0, &child));
    WriteStream(child.p, u"Contents", "edit value");
    Ref<IStorage> inner;
    ASSERT_EQ(S_OK, child->CreateStorage(u"grid", STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, 0, &inner));
    WriteStream(inner.p, u"column_info", std::string(5000, 'c'));  // past the small-block limit
    WriteStream(inner.p, u"empty", "");
    // Everything is written here and the tree is clean again, so the releases at the end write
    // nothing more. They do free the lock, which lets the tests open the file.
    ASSERT_EQ(S_OK, root->Commit(STGC_OVERWRITE));
  }

  std::string Path() const { return std::string(path_.begin(), path_.end()); }

  fs::path dir_;
  std::u16string path_;
};

// Covers the round trip through the disk: binary bytes with zeros, a stream of 5000 bytes, an
// empty stream, and names looked up in another letter case.
TEST_F(StorageTest, NestedStoragesAndStreamsComeBackAsWritten) {
  WriteSample();
  Ref<IStorage> root;
  ASSERT_EQ(S_OK, StgOpenStorage(path_.c_str(), nullptr, STGM_SHARE_EXCLUSIVE | STGM_READWRITE, nullptr, 0, &root));
  EXPECT_EQ(std::string("\x01\x02\x03\x04\x05\x06\x07\x08", 8), ReadStream(root.p, u"Version"));
  EXPECT_EQ(std::string("\x00\x08\x00\x00", 4), ReadStream(root.p, u"contents")) << "names ignore the case";
  Ref<IStorage> child, inner;
  ASSERT_EQ(S_OK, root->OpenStorage(u"EDIT1", nullptr, STGM_SHARE_EXCLUSIVE | STGM_READWRITE, nullptr, 0, &child));
  EXPECT_EQ("edit value", ReadStream(child.p, u"Contents"));
  ASSERT_EQ(S_OK, child->OpenStorage(u"grid", nullptr, STGM_SHARE_EXCLUSIVE | STGM_READWRITE, nullptr, 0, &inner));
  EXPECT_EQ(std::string(5000, 'c'), ReadStream(inner.p, u"column_info"));
  EXPECT_EQ("", ReadStream(inner.p, u"empty"));

  STATSTG stat;
  Ref<IStream> stream;
  ASSERT_EQ(S_OK, inner->OpenStream(u"column_info", nullptr, STGM_SHARE_EXCLUSIVE | STGM_READ, 0, &stream));
  ASSERT_EQ(S_OK, stream->Stat(&stat, STATFLAG_DEFAULT));
  EXPECT_EQ(STGTY_STREAM, stat.type);
  EXPECT_EQ(5000u, stat.cbSize.QuadPart);
  ASSERT_NE(nullptr, stat.pwcsName);
  EXPECT_EQ(u"column_info", std::u16string(stat.pwcsName));
  // Stat allocated the name because STATFLAG_DEFAULT was given; the call below asks for none and
  // leaves nothing to free.
  CoTaskMemFree(stat.pwcsName);
  ASSERT_EQ(S_OK, child->Stat(&stat, STATFLAG_NONAME));
  EXPECT_EQ(STGTY_STORAGE, stat.type);
  EXPECT_EQ(nullptr, stat.pwcsName);
}

// The files are real compound files: an independent reader of the format
// sees the same tree.
TEST_F(StorageTest, FilesReadWithAnotherOle2Reader) {
  WriteSample();
  GError* error = nullptr;
  GsfInput* input = gsf_input_stdio_new(Path().c_str(), &error);
  ASSERT_NE(nullptr, input);
  GsfInfile* ole = gsf_infile_msole_new(input, &error);
  ASSERT_NE(nullptr, ole);
  GsfInput* edit = gsf_infile_child_by_name(ole, "edit1");
  ASSERT_NE(nullptr, edit);
  GsfInput* contents = gsf_infile_child_by_name(GSF_INFILE(edit), "Contents");
  ASSERT_NE(nullptr, contents);
  ASSERT_EQ(10, gsf_input_size(contents));
  // With no buffer passed, libgsf returns a pointer to memory of its own. It is copied into the
  // string before the input is released and is not freed here.
  const guint8* data = gsf_input_read(contents, 10, nullptr);
  EXPECT_EQ("edit value", std::string(reinterpret_cast<const char*>(data), 10));
  g_object_unref(contents);
  g_object_unref(edit);
  g_object_unref(ole);
  g_object_unref(input);
}

TEST_F(StorageTest, SeekStatAndDestroyElement) {
  Ref<IStorage> root;
  ASSERT_EQ(S_OK, StgCreateDocfile(path_.c_str(), STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, &root));
  Ref<IStream> stream;
  ASSERT_EQ(S_OK, root->CreateStream(u"s", STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, 0, &stream));
  ASSERT_EQ(S_OK, stream->Write("abcdef", 6, nullptr));
  ULARGE_INTEGER at;
  LARGE_INTEGER move;
  // Two back from the end of 6 bytes is position 4, so "XY" overwrites "ef" and the size stays 6.
  move.QuadPart = -2;
  ASSERT_EQ(S_OK, stream->Seek(move, STREAM_SEEK_END, &at));
  EXPECT_EQ(4u, at.QuadPart);
  ASSERT_EQ(S_OK, stream->Write("XY", 2, nullptr));
  move.QuadPart = -1;
  EXPECT_EQ(STG_E_INVALIDFUNCTION, stream->Seek(move, STREAM_SEEK_SET, &at)) << "before the start";
  // Seeking past the end changes nothing yet; the one-byte write at 8 then makes 9 bytes with
  // zeros at 6 and 7.
  move.QuadPart = 8;
  ASSERT_EQ(S_OK, stream->Seek(move, STREAM_SEEK_SET, &at));
  ASSERT_EQ(S_OK, stream->Write("z", 1, nullptr));
  // Empties the Ref for the calls below, which take its address again.
  stream.Reset();
  EXPECT_EQ(std::string("abcdXY\0\0z", 9), ReadStream(root.p, u"s")) << "a gap past the end fills with zeros";

  EXPECT_EQ(STG_E_FILEALREADYEXISTS,
            root->CreateStream(u"s", STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, 0, &stream)) << "no STGM_CREATE";
  // The cast only borrows the slot. The call is refused after setting it to null, so no storage
  // pointer ends up in a stream Ref.
  EXPECT_EQ(STG_E_FILENOTFOUND, root->OpenStorage(u"s", nullptr, STGM_SHARE_EXCLUSIVE | STGM_READWRITE, nullptr, 0,
                                                  reinterpret_cast<IStorage**>(&stream)))
      << "a stream is no storage";
  // Created as "s" and destroyed as "S": removal folds the case as well.
  EXPECT_EQ(S_OK, root->DestroyElement(u"S"));
  EXPECT_EQ("<none>", ReadStream(root.p, u"s"));
  EXPECT_EQ(STG_E_FILENOTFOUND, root->DestroyElement(u"s"));
  EXPECT_EQ(STG_E_INVALIDNAME, root->CreateStream(u"a/b", STGM_CREATE | STGM_READWRITE, 0, 0, &stream));
  // This name has 32 characters, one more than the limit.
  EXPECT_EQ(STG_E_INVALIDNAME,
            root->CreateStream(u"a_name_that_is_longer_than_31_ch", STGM_CREATE | STGM_READWRITE, 0, 0, &stream));
}

// Opened for reading, the root refuses every change, whatever mode the single call asks for.
TEST_F(StorageTest, ReadOnlyStorageRefusesChanges) {
  WriteSample();
  Ref<IStorage> root;
  ASSERT_EQ(S_OK, StgOpenStorage(path_.c_str(), nullptr, STGM_SHARE_DENY_WRITE | STGM_READ, nullptr, 0, &root));
  Ref<IStream> stream;
  EXPECT_EQ(STG_E_ACCESSDENIED, root->CreateStream(u"x", STGM_CREATE | STGM_READWRITE, 0, 0, &stream));
  EXPECT_EQ(STG_E_ACCESSDENIED, root->DestroyElement(u"Version"));
  // Reading is still allowed; the refusal below comes from the stream's own mode.
  ASSERT_EQ(S_OK, root->OpenStream(u"Version", nullptr, STGM_READ, 0, &stream));
  EXPECT_EQ(STG_E_ACCESSDENIED, stream->Write("x", 1, nullptr));
  EXPECT_EQ(STG_E_ACCESSDENIED, root->Commit(STGC_DEFAULT));
}

TEST_F(StorageTest, FileIsHeldExclusively) {
  WriteSample();
  Ref<IStorage> first, second;
  // The second opens happen in the same process, so the lock has to work between two descriptors
  // of one program as well.
  ASSERT_EQ(S_OK, StgOpenStorage(path_.c_str(), nullptr, STGM_SHARE_EXCLUSIVE | STGM_READWRITE, nullptr, 0, &first));
  EXPECT_EQ(STG_E_SHAREVIOLATION,
            StgOpenStorage(path_.c_str(), nullptr, STGM_SHARE_EXCLUSIVE | STGM_READWRITE, nullptr, 0, &second));
  // A reader that would share is refused too, because the first holder has the file exclusively.
  EXPECT_EQ(STG_E_SHAREVIOLATION,
            StgOpenStorage(path_.c_str(), nullptr, STGM_SHARE_DENY_WRITE | STGM_READ, nullptr, 0, &second));
  EXPECT_EQ(STG_E_SHAREVIOLATION,
            StgCreateDocfile(path_.c_str(), STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, &second));
  // Still held after a commit replaced the file under the lock.
  ASSERT_EQ(S_OK, first->Commit(STGC_OVERWRITE));
  // The commit renamed a new file into place. A lock left on the old one would no longer stop
  // anybody, so this shows that it was taken again on the new file.
  EXPECT_EQ(STG_E_SHAREVIOLATION,
            StgOpenStorage(path_.c_str(), nullptr, STGM_SHARE_EXCLUSIVE | STGM_READWRITE, nullptr, 0, &second));
  // The last reference goes, the File closes its descriptor, and the open below succeeds.
  first.Reset();
  EXPECT_EQ(S_OK, StgOpenStorage(path_.c_str(), nullptr, STGM_SHARE_EXCLUSIVE | STGM_READWRITE, nullptr, 0, &second));
}

// Both modes read and deny only writing, which leads to shared locks that can be held side by
// side.
TEST_F(StorageTest, ReadersShareTheFile) {
  WriteSample();
  Ref<IStorage> first, second;
  ASSERT_EQ(S_OK, StgOpenStorage(path_.c_str(), nullptr, STGM_SHARE_DENY_WRITE | STGM_READ, nullptr, 0, &first));
  EXPECT_EQ(S_OK, StgOpenStorage(path_.c_str(), nullptr, STGM_SHARE_DENY_WRITE | STGM_READ, nullptr, 0, &second));
}

// Goes through three stages: a transacted creation that is dropped, a check that the old content
// survived it, and a creation that is committed.
TEST_F(StorageTest, CreateReplacesTheOldFileOnlyAtCommit) {
  WriteSample();
  {
    Ref<IStorage> root;
    ASSERT_EQ(S_OK, StgCreateDocfile(path_.c_str(), STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE |
                                                        STGM_TRANSACTED,
                                     0, &root));
    WriteStream(root.p, u"Contents", "new");
    // Transacted and released without commit: the old file stays whole.
  }
  {
    Ref<IStorage> root;
    ASSERT_EQ(S_OK, StgOpenStorage(path_.c_str(), nullptr, STGM_SHARE_EXCLUSIVE | STGM_READ, nullptr, 0, &root));
    // The lambda keeps the child storage in a scope of its own, so it is released before the root.
    EXPECT_EQ("edit value", [&] {
      Ref<IStorage> child;
      if (root->OpenStorage(u"edit1", nullptr, STGM_SHARE_EXCLUSIVE | STGM_READ, nullptr, 0, &child) != S_OK)
        return std::string("<none>");
      return ReadStream(child.p, u"Contents");
    }());
  }
  {
    Ref<IStorage> root;
    ASSERT_EQ(S_OK, StgCreateDocfile(path_.c_str(), STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, &root));
    WriteStream(root.p, u"Contents", "new");
    ASSERT_EQ(S_OK, root->Commit(STGC_OVERWRITE));
  }
  Ref<IStorage> root;
  ASSERT_EQ(S_OK, StgOpenStorage(path_.c_str(), nullptr, STGM_SHARE_EXCLUSIVE | STGM_READ, nullptr, 0, &root));
  EXPECT_EQ("new", ReadStream(root.p, u"Contents"));
  // Creation starts from an empty tree and never merges the old one, so only "Contents" exists
  // after the commit.
  EXPECT_EQ("<none>", ReadStream(root.p, u"Version")) << "the old file's elements are gone";
  // The new file is written beside the old one and renamed; the fixture's directory must hold just
  // the result.
  for (const auto& entry : fs::directory_iterator(dir_))
    EXPECT_EQ("screen.ssv", entry.path().filename().string()) << "no temporary file is left beside it";
}

// Without STGM_TRANSACTED and without a Commit, the write happens when the root Ref releases the
// last hold on the file.
TEST_F(StorageTest, DirectModeWritesAtReleaseToo) {
  {
    Ref<IStorage> root;
    ASSERT_EQ(S_OK, StgCreateDocfile(path_.c_str(), STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, &root));
    WriteStream(root.p, u"Contents", "kept");
  }
  Ref<IStorage> root;
  ASSERT_EQ(S_OK, StgOpenStorage(path_.c_str(), nullptr, STGM_SHARE_EXCLUSIVE | STGM_READ, nullptr, 0, &root));
  EXPECT_EQ("kept", ReadStream(root.p, u"Contents"));
}

// A disk that fills up while the new file is written: the commit fails and
// the old file stays as it was.
TEST_F(StorageTest, FailedCommitKeepsTheOldFile) {
  WriteSample();
  const auto before = fs::file_size(Path());
  // The file size limit applies to a whole process, so a child takes it and the parent can still
  // write and check freely.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // By default this signal ends the process when the limit is passed. Ignored, it lets the write
    // fail with an error that the commit can report.
    std::signal(SIGXFSZ, SIG_IGN);
    // 1024 bytes are far too few for the stream of 100000 bytes below. Creating the storage is not
    // affected, because the file exists and nothing is written before the commit.
    rlimit limit{1024, 1024};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    // Plain pointers with explicit releases, since _exit runs no destructors.
    IStorage* root = nullptr;
    if (StgCreateDocfile(path_.c_str(), STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE | STGM_TRANSACTED, 0,
                         &root) != S_OK)
      ::_exit(2);
    IStream* stream = nullptr;
    root->CreateStream(u"big", STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, 0, &stream);
    std::string big(100000, 'b');
    stream->Write(big.data(), static_cast<ULONG>(big.size()), nullptr);
    stream->Release();
    // The result is kept before the release. As the storage is transacted, the release does not
    // try to write again.
    const HRESULT hr = root->Commit(STGC_OVERWRITE);
    root->Release();
    ::_exit(hr == STG_E_WRITEFAULT ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(child, ::waitpid(child, &status, 0));
  // The child reports by exit code: 0 for the expected write fault, 1 for another result of the
  // commit, 2 when the storage could not be created.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(0, WEXITSTATUS(status)) << "the commit reports the write fault";
  EXPECT_EQ(before, fs::file_size(Path()));
  // The unchanged size alone would not prove the content, so the file is opened and a stream read
  // back.
  Ref<IStorage> root;
  ASSERT_EQ(S_OK, StgOpenStorage(path_.c_str(), nullptr, STGM_SHARE_EXCLUSIVE | STGM_READ, nullptr, 0, &root));
  EXPECT_EQ(std::string("\x00\x08\x00\x00", 4), ReadStream(root.p, u"Contents"));
}

TEST_F(StorageTest, DamagedOrForeignFilesAreRefused) {
  WriteSample();
  std::string whole;
  {
    std::ifstream in(Path(), std::ios::binary);
    whole.assign(std::istreambuf_iterator<char>(in), {});
  }
  struct Case {
    const char* what;
    std::string bytes;
  };
  std::string badSectors = whole;
  // Overwrites the bytes from 76 up to 76 + 4 * 109 = 512, the rest of the header. The start of
  // the header stays valid, so the file still looks like a compound file but names sectors that do
  // not exist.
  for (size_t i = 0x4C; i < 0x4C + 4 * 109 && i < badSectors.size(); ++i) badSectors[i] = '\x7F';
  const Case cases[] = {
      {"empty file", ""},
      {"plain text", "<frame name=\"x\"/>"},
      {"header only", whole.substr(0, 512)},
      {"cut in half", whole.substr(0, whole.size() / 2)},
      {"sector table pointing nowhere", badSectors},
  };
  // Each case replaces the file's bytes and expects some error and a null pointer; which error it
  // is does not matter here.
  for (const auto& c : cases) {
    {
      // The inner scope closes the stream, so the bytes are in the file before it is opened as a
      // storage.
      std::ofstream out(Path(), std::ios::binary | std::ios::trunc);
      out << c.bytes;
    }
    Ref<IStorage> root;
    const HRESULT hr = StgOpenStorage(path_.c_str(), nullptr, STGM_SHARE_EXCLUSIVE | STGM_READ, nullptr, 0, &root);
    EXPECT_NE(S_OK, hr) << c.what;
    EXPECT_EQ(nullptr, root.p) << c.what;
  }
  Ref<IStorage> root;
  fs::remove(Path());
  EXPECT_EQ(STG_E_FILENOTFOUND,
            StgOpenStorage(path_.c_str(), nullptr, STGM_SHARE_EXCLUSIVE | STGM_READ, nullptr, 0, &root));
  // Neither write bit is set, and a storage cannot be created for reading. The mode is checked
  // before the disk is looked at.
  EXPECT_EQ(STG_E_INVALIDFLAG, StgCreateDocfile(path_.c_str(), STGM_CREATE | STGM_SHARE_EXCLUSIVE, 0, &root));
  // The file was removed above, so creation works without STGM_CREATE and writes an empty compound
  // file at once. That file is what the last call runs into.
  ASSERT_EQ(S_OK, StgCreateDocfile(path_.c_str(), STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, &root));
  root.Reset();
  EXPECT_EQ(STG_E_FILEALREADYEXISTS, StgCreateDocfile(path_.c_str(), STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, &root))
      << "without STGM_CREATE an existing file stays";
}

}  // namespace
