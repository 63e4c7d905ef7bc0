/*
 * Runs ZipFolder, UnzipFolder and ListZipEntries on real files in a scratch folder made anew for
 * each test. Ordinary archives come from ZipFolder or the Archive helper; those with link entries
 * or false sizes are built by hand with minizip, which stores what it is told. The tests then
 * compare the return value, 1 for success and 0 for failure, with what is found on disk. Many of
 * them check that a refused archive leaves no entry behind, so a valid entry is placed ahead of
 * the bad one.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <minizip/zip.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <tuple>
#include <vector>

#include "qntest/TextFile.h"
#include "zb_utl/ZBZip.h"

namespace {

namespace fs = std::filesystem;

class ZipTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test runs going on at the same time apart. Tests of one process reuse
    // the path, which is why it is emptied before and after each.
    root_ = fs::temp_directory_path() / ("zb_utl_zip_" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }

  void Write(const fs::path& path, const std::string& text) {
    // An ofstream makes no folders, so without this the write would fail silently.
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  static std::string Read(const fs::path& path) { return qntest::ReadWholeFile(path.string()); }
  // Every file and folder below `folder`, relative, folders ending in '/',
  // with the contents of the files.
  static std::map<std::string, std::string> Tree(const fs::path& folder) {
    // The map sorts by name, so comparisons don't depend on the order in which the disk lists
    // entries.
    std::map<std::string, std::string> tree;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
      const std::string name = fs::relative(entry.path(), folder).string();
      tree[entry.is_directory() ? name + "/" : name] = entry.is_directory() ? "" : Read(entry.path());
    }
    return tree;
  }
  // An archive with the given entries, written as a hostile peer would.
  std::string Archive(const std::string& name, const std::vector<std::pair<std::string, std::string>>& entries) {
    const std::string path = (root_ / name).string();
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    for (const auto& [entry, text] : entries) {
      zip_fileinfo info{};
      // The month counts from zero, so 5 is June, while the year is given in full.
      info.tmz_date = {0, 30, 12, 15, 5, 2021};
      // The name is stored exactly as given, so "../" and backslashes reach the unzipping code
      // unchanged.
      zipOpenNewFileInZip64(zip, entry.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                            Z_DEFAULT_COMPRESSION, 0);
      zipWriteInFileInZip(zip, text.data(), static_cast<unsigned>(text.size()));
      zipCloseFileInZip(zip);
    }
    zipClose(zip, nullptr);
    return path;
  }
  fs::path root_;
};

TEST_F(ZipTest, RoundTripKeepsFilesAndTimesAndLeavesOutDotNames) {
  const fs::path folder = root_ / "settings";
  Write(folder / "a.txt", "alpha");
  Write(folder / "sub" / "b.txt", std::string(5000, 'b'));
  Write(folder / ".hidden", "no");
  Write(folder / ".git" / "c", "no");
  fs::create_directories(folder / "empty");
  // A last-write time well in the past, on a whole even second (zip dates).
  std::tm when{};
  when.tm_year = 2020 - 1900;
  when.tm_mon = 2;
  when.tm_mday = 4;
  when.tm_hour = 5;
  when.tm_min = 6;
  when.tm_sec = 8;
  // Lets mktime decide whether summer time applied. Zip dates are local time without a zone, so
  // the stamp has to be made from local time too.
  when.tm_isdst = -1;
  const std::time_t stamp = std::mktime(&when);
  // The first is the access time, the second the last-write time. They are set after the file is
  // written, as writing would move the latter on.
  const timespec times[2] = {{stamp, 0}, {stamp, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, (folder / "a.txt").c_str(), times, 0), 0);

  // The archive lands beside the folder under its name plus ".zip", and its entries begin with the
  // folder's own name, hence "settings/" in the tree below.
  ASSERT_EQ(ZipFolder((folder.string()).c_str()), 1);
  ASSERT_TRUE(fs::exists(root_ / "settings.zip"));

  const fs::path target = root_ / "out";
  ASSERT_EQ(UnzipFolder((root_ / "settings.zip").c_str(), target.c_str()), 1);
  EXPECT_EQ(Tree(target), (std::map<std::string, std::string>{{"settings/", ""},
                                                              {"settings/a.txt", "alpha"},
                                                              {"settings/sub/", ""},
                                                              {"settings/sub/b.txt", std::string(5000, 'b')}}))
      << "the empty folder is not made and dot names were left out";
  struct stat st {};
  ASSERT_EQ(::stat((target / "settings" / "a.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mtime, stamp) << "the entry's time becomes the file's last-write time";
}

TEST_F(ZipTest, ZipFolderOfAnEmptyFolderHoldsItsEntry) {
  fs::create_directories(root_ / "bare");
  ASSERT_EQ(ZipFolder((root_ / "bare").c_str()), 1);
  const fs::path target = root_ / "x";
  // Success although no file comes out: the folder's own entry is enough, whereas an archive with
  // no entries at all gives 0.
  EXPECT_EQ(UnzipFolder((root_ / "bare.zip").c_str(), target.c_str()), 1);
  EXPECT_TRUE(fs::is_directory(target)) << "the target is made";
  EXPECT_TRUE(Tree(target).empty()) << "folder entries make nothing";
  // The parent folder "missing" doesn't exist, so the archive file cannot be created in it.
  EXPECT_EQ(ZipFolder((root_ / "missing" / "bare").c_str()), 0) << "no archive can be made there";
}

TEST_F(ZipTest, SlashesAndBackslashesGiveTheSameTree) {
  const std::string slashes = Archive("s.zip", {{"d/e/f.txt", "one"}, {"g.txt", "two"}});
  // A backslash is an ordinary character in a file name here, so without conversion this would
  // give one file called "d\e\f.txt" instead of two folders and a file.
  const std::string backslashes = Archive("b.zip", {{"d\\e\\f.txt", "one"}, {"g.txt", "two"}});
  ASSERT_EQ(UnzipFolder(slashes.c_str(), (root_ / "s").c_str()), 1);
  ASSERT_EQ(UnzipFolder(backslashes.c_str(), (root_ / "b").c_str()), 1);
  EXPECT_EQ(Tree(root_ / "s"), Tree(root_ / "b"));
  // Two empty trees would be equal as well; this shows that the files really came out.
  EXPECT_EQ(Read(root_ / "s" / "d" / "e" / "f.txt"), "one");
}

// An archive holding a link entry (as a Unix zip maker stores one: the
// mode in the high half of the external attributes, the target as data).
TEST_F(ZipTest, LinkEntriesAndLinksOnDiskAreNotFollowed) {
  const std::string path = (root_ / "link.zip").string();
  zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  // The regular file comes first: code that checked entries only as it reached them would already
  // have written good.txt when it met the link.
  for (const auto& [entry, text, mode] :
       std::vector<std::tuple<std::string, std::string, unsigned>>{{"good.txt", "ok", S_IFREG | 0644},
                                                                   {"evil", "/etc/passwd", S_IFLNK | 0777}}) {
    zip_fileinfo info{};
    info.external_fa = static_cast<uLong>(mode) << 16;
    // This longer call takes a made-by version, which tells a reader whose kind of file attributes
    // the external field holds.
    zipOpenNewFileInZip4_64(zip, entry.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                            Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0,
                            3 << 8, 0, 0);
    zipWriteInFileInZip(zip, text.data(), static_cast<unsigned>(text.size()));
    zipCloseFileInZip(zip);
  }
  zipClose(zip, nullptr);
  EXPECT_EQ(UnzipFolder(path.c_str(), (root_ / "l").c_str()), 0);
  EXPECT_FALSE(fs::exists(root_ / "l" / "good.txt")) << "nothing is written from a refused archive";
  // A link already on disk where an entry goes is not written through.
  Write(root_ / "target.txt", "keep");
  fs::create_directories(root_ / "m");
  // The link has the entry's own name and points outside the target folder, so a plain open for
  // writing would change target.txt.
  fs::create_symlink(root_ / "target.txt", root_ / "m" / "plain.txt");
  const std::string plain = Archive("plain.zip", {{"plain.txt", "overwritten"}});
  EXPECT_EQ(UnzipFolder(plain.c_str(), (root_ / "m").c_str()), 0);
  EXPECT_EQ(Read(root_ / "target.txt"), "keep");
}

// Entries whose headers lie about their size: ones declaring together more
// than the disk has free refuse the archive before anything is written;
// one that inflates beyond what it declared fails instead of filling the
// disk.
TEST_F(ZipTest, DeclaredSizesAreCheckedAgainstTheDiskAndKept) {
  struct statvfs disk {};
  ASSERT_EQ(statvfs(root_.c_str(), &disk), 0);
  constexpr ZPOS64_T kLargest = 0xFFFFFFFE;  // the largest size without zip64 records
  // Enough entries to exceed the free space. With 10,000,000,000 bytes free the division gives 2,
  // so 4 entries declare about 17.2 billion. Rounding down loses less than one entry, so adding 2
  // leaves at least a whole entry to spare.
  const int beyond = static_cast<int>(static_cast<ZPOS64_T>(disk.f_bavail) * disk.f_frsize / kLargest) + 2;
  struct Case {
    const char* name;
    int entries;
    ZPOS64_T declared;
    // Whether first.txt is expected on disk afterwards. The first case is refused on the declared
    // total; the second declares only a few bytes, passes that check and fails once first.txt is
    // out.
    bool firstWritten;
  } cases[] = {{"beyond the disk", beyond, kLargest, false}, {"inflates beyond its header", 1, 4, true}};
  for (const Case& c : cases) {
    const std::string path = (root_ / "bomb.zip").string();
    fs::remove(path);
    // A first.txt left by the previous case would be mistaken for one written by this case.
    fs::remove_all(root_ / "b");
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    zip_fileinfo info{};
    zipOpenNewFileInZip64(zip, "first.txt", &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                          Z_DEFAULT_COMPRESSION, 0);
    zipWriteInFileInZip(zip, "ok", 2);
    zipCloseFileInZip(zip);
    // Stored raw data, closed with a size of our choosing.
    const std::string data(4096, 'z');
    // The checksum is that of the real 4096 bytes, so the declared size is the only false figure.
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size()));
    for (int i = 0; i < c.entries; ++i) {
      const std::string name = "bomb" + std::to_string(i) + ".bin";
      // The last argument selects raw mode, in which minizip takes the size and checksum from the
      // closing call instead of working them out.
      zipOpenNewFileInZip2(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, 0, 0, 1);
      zipWriteInFileInZip(zip, data.data(), static_cast<unsigned>(data.size()));
      zipCloseFileInZipRaw64(zip, c.declared, crc);
    }
    zipClose(zip, nullptr);
    EXPECT_EQ(UnzipFolder(path.c_str(), (root_ / "b").c_str()), 0) << c.name;
    EXPECT_EQ(fs::exists(root_ / "b" / "first.txt"), c.firstWritten) << c.name;
    // The file may be missing or cut off after the failure; if it is there, it must not exceed the
    // declared size, 4 bytes in the second case.
    if (fs::exists(root_ / "b" / "bomb0.bin")) {
      EXPECT_LE(fs::file_size(root_ / "b" / "bomb0.bin"), c.declared) << c.name;
    }
  }
}

TEST_F(ZipTest, EntriesAreListedAsStored) {
  const std::string archive = Archive("list.zip", {{"export/export.exp", "x"}, {"export/a.grp", "y"}});
  std::vector<std::string> names;
  ASSERT_TRUE(ListZipEntries(archive.c_str(), &names));
  // Packed with slashes but listed with backslashes, in the archive's order.
  EXPECT_EQ(names, (std::vector<std::string>{"export\\export.exp", "export\\a.grp"}));
  EXPECT_FALSE(ListZipEntries((root_ / "none.zip").c_str(), &names));
  std::ofstream(root_ / "junk.zip") << "not an archive";
  EXPECT_FALSE(ListZipEntries((root_ / "junk.zip").c_str(), &names));
}

TEST_F(ZipTest, EntriesLeavingTheFolderAreNeverWritten) {
  struct Case {
    const char* entry;
  } cases[] = {{"../escape.txt"}, {"a/../../escape.txt"}, {"..\\escape.txt"}, {"/abs/escape.txt"},
               {"\\abs\\escape.txt"}, {"C:\\escape.txt"}, {"a/.."}};
  for (const Case& c : cases) {
    fs::remove_all(root_ / "t");
    const std::string archive = Archive("h.zip", {{"good.txt", "ok"}, {c.entry, "bad"}, {"after.txt", "ok"}});
    // The target lies one level down, in "t/in", so "../escape.txt" would land in "t", where the
    // tree comparison below sees it.
    EXPECT_EQ(UnzipFolder(archive.c_str(), (root_ / "t" / "in").c_str()), 0) << c.entry;
    // The archive is refused before any of its entries is written.
    EXPECT_EQ(Tree(root_ / "t"), (std::map<std::string, std::string>{{"in/", ""}})) << c.entry;
    EXPECT_FALSE(fs::exists(root_ / "escape.txt")) << c.entry;
    EXPECT_FALSE(fs::exists("/abs/escape.txt")) << c.entry;
  }
}

TEST_F(ZipTest, MissingEmptyAndDamagedArchivesGiveZero) {
  EXPECT_EQ(UnzipFolder((root_ / "none.zip").c_str(), (root_ / "a").c_str()), 0);
  // A well-formed archive with no entries: it opens, yet the result is 0.
  const std::string empty = Archive("empty.zip", {});
  EXPECT_EQ(UnzipFolder(empty.c_str(), (root_ / "e").c_str()), 0);
  EXPECT_TRUE(fs::is_directory(root_ / "e")) << "the target folder is made before the entries are read";
  // Unlike none.zip this file exists, but it holds no zip directory to read.
  Write(root_ / "junk.zip", std::string(300, 'j'));
  EXPECT_EQ(UnzipFolder((root_ / "junk.zip").c_str(), (root_ / "j").c_str()), 0);
  // A good archive cut short in its data.
  const std::string good = Archive("cut.zip", {{"big.txt", std::string(20000, 'z')}});
  std::string bytes = Read(good);
  Write(root_ / "cut2.zip", bytes.substr(0, 200) + bytes.substr(bytes.size() - 120));
  EXPECT_EQ(UnzipFolder((root_ / "cut2.zip").c_str(), (root_ / "c").c_str()), 0);
}

}  // namespace
