/*
 * Checks files, archives, directory searches and runtime classes against real files and exact
 * bytes. The archive tests write through an archive bound to a file, end both, and then compare
 * the raw bytes on disk, what loads back, or both. Another group watches the file's name while a
 * writer is open, closed, aborted or killed, to hold the rule that the old content stays until the
 * new content is put in place. Failures are expected in two forms, a FALSE result or a thrown
 * exception pointer, which the handler must release with Delete.
 */
#include "platform/mfc/file.h"
#include "platform/mfc/archivefile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "qntest/KillWhileSaving.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Gives a test a directory of its own, made before it and removed after it, so that tests may
// reuse short names such as "f.txt" and may list the directory expecting nothing but their own
// files.
class FileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps runs side by side apart, and the test's name keeps tests of one process
    // apart.
    dir_ = fs::temp_directory_path() / ("mfc_file_test_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that was killed may have left a directory of this name; its files would break the
    // tests that list the directory.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  // Reads in binary, so that CR LF pairs and zero bytes come back as they are on disk. A file that
  // can't be opened gives an empty string, not an error.
  std::string Bytes(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  fs::path dir_;
};

TEST_F(FileTest, ArchiveLayoutIsFixedWidthLittleEndian) {
  {
    // The archive is declared after the file and so is destroyed first: its buffered bytes reach
    // the file while that is still open. The block ends both before the bytes are compared.
    CFile f(Path("a.bin").c_str(), CFile::modeCreate | CFile::modeWrite);
    CArchive ar(&f, CArchive::store);
    ar << BYTE{0x12} << WORD{0x3456} << DWORD{0x789ABCDE} << int{-2} << 1.0 << CString("ab");
  }
  // 1 + 2 + 4 + 4 + 8 bytes of numbers, then a length byte and two characters make 22. The length
  // is passed because the zeros in the double would end a plain C string, and "\x02" stands apart
  // from "ab" because a hex escape would take those letters as digits.
  const std::string expected("\x12\x56\x34\xDE\xBC\x9A\x78\xFE\xFF\xFF\xFF"
                             "\x00\x00\x00\x00\x00\x00\xF0\x3F"
                             "\x02"
                             "ab",
                             22);
  EXPECT_EQ(Bytes("a.bin"), expected);
}

// A length below 255 takes one byte. From 255 it takes 0xFF and 16 bits, and from 0xFFFE it takes
// 0xFF, 0xFFFF and 32 bits. The step comes at 0xFFFE and not 0xFFFF because 0xFF 0xFFFE already
// marks a wide string.
TEST_F(FileTest, StringLengthPrefixes) {
  struct Case {
    size_t length;
    std::string prefix;
  };
  const Case cases[] = {
      {0, std::string("\x00", 1)},
      {254, "\xFE"},
      {255, std::string("\xFF\xFF\x00", 3)},
      {0xFFFD, "\xFF\xFD\xFF"},
      {0xFFFE, std::string("\xFF\xFF\xFF\xFE\xFF\x00\x00", 7)},
      {0x10000, std::string("\xFF\xFF\xFF\x00\x00\x01\x00", 7)},
  };
  for (const Case& c : cases) {
    CString text(std::string(c.length, 'q'));
    {
      CFile f(Path("s.bin").c_str(), CFile::modeCreate | CFile::modeWrite);
      CArchive ar(&f, CArchive::store);
      ar << text;
    }
    std::string bytes = Bytes("s.bin");
    EXPECT_EQ(bytes.substr(0, c.prefix.size()), c.prefix) << "length " << c.length;
    EXPECT_EQ(bytes.size(), c.prefix.size() + c.length) << "length " << c.length;
    CFile f(Path("s.bin").c_str(), CFile::modeRead);
    CArchive ar(&f, CArchive::load);
    CString back;
    ar >> back;
    EXPECT_EQ(back, text) << "length " << c.length;
    // The load must use up the prefix and the text exactly; a prefix read at the wrong width would
    // leave bytes over or run past the end.
    EXPECT_TRUE(ar.IsBufferEmpty());
  }
}

TEST_F(FileTest, ArchiveRoundTripAndEnd) {
  {
    CFile f(Path("r.bin").c_str(), CFile::modeCreate | CFile::modeWrite);
    // An int and a double take 12 bytes, which does not divide the 128 of the buffer: after ten
    // pairs (120 bytes) the next double covers bytes 124 to 131. Values thus have to survive being
    // split between two fills.
    CArchive ar(&f, CArchive::store, 128);
    for (int i = 0; i < 1000; ++i) ar << i << static_cast<double>(i) / 4;
    // The second byte of this Shift-JIS character is a backslash, which must pass through as plain
    // data.
    ar << CString("\x95\x5C") << true;
  }
  CFile f(Path("r.bin").c_str(), CFile::modeRead);
  CArchive ar(&f, CArchive::load, 128);
  EXPECT_TRUE(ar.IsLoading());
  for (int i = 0; i < 1000; ++i) {
    int n;
    double d;
    ar >> n >> d;
    ASSERT_EQ(n, i);
    // Quarters of small integers are exact in binary, so plain equality is right here.
    ASSERT_EQ(d, i / 4.0);
  }
  CString s;
  bool b = false;
  ar >> s >> b;
  EXPECT_EQ(s, "\x95\x5C");
  EXPECT_TRUE(b);
  EXPECT_TRUE(ar.IsBufferEmpty());
  int more = 0;
  try {
    ar >> more;
    ADD_FAILURE() << "reading past the end must throw";
  } catch (CArchiveException* e) {
    EXPECT_EQ(e->m_cause, CArchiveException::endOfFile);
    e->Delete();
  }
}

// The lengths claim 5 characters with 3 left, then 0x7FFFFFF0 with 2 bytes left, in the narrow and
// in the wide form. The read has to compare the claim with the bytes left, as a buffer of the
// claimed size would be about 2 GB.
TEST_F(FileTest, AStringLongerThanWhatIsLeftThrowsBeforeAllocating) {
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"one-byte length", std::string("\x05" "abc", 4)},
      {"32-bit length", std::string("\xFF\xFF\xFF\xF0\xFF\xFF\x7F" "ab", 9)},
      {"wide 32-bit length", std::string("\xFF\xFE\xFF\xFF\xFF\xFF\xF0\xFF\xFF\x7F" "ab", 12)},
  };
  for (const Case& c : cases) {
    // The temporary stream closes at the end of this statement, so the whole content is on disk
    // before the file is opened for reading.
    std::ofstream(Path("s.bin"), std::ios::binary) << c.bytes;
    CFile f(Path("s.bin").c_str(), CFile::modeRead);
    CArchive ar(&f, CArchive::load, 128);
    EXPECT_EQ(ar.GetBytesLeft(), c.bytes.size()) << c.what;
    CString s;
    try {
      ar >> s;
      ADD_FAILURE() << c.what << ": a string past the end must throw";
    } catch (CArchiveException* e) {
      EXPECT_EQ(e->m_cause, CArchiveException::endOfFile) << c.what;
      char text[128] = "";
      EXPECT_TRUE(e->GetErrorMessage(text, sizeof text));
      EXPECT_STREQ(text, "An unexpected end of file was encountered.") << c.what;
      e->Delete();
    }
  }
}

TEST_F(FileTest, WideStringsReadAsShiftJis) {
  // 0xFF 0xFFFE marks UTF-16; then the character count and the characters.
  const std::string bytes("\xFF\xFE\xFF\x02\x41\x00\x42\x30", 8);  // "A" + hiragana a
  // The count 2 is in UTF-16 units, so four bytes follow: 0x0041 and 0x3042. The second becomes
  // the two Shift-JIS bytes 82 A0, which makes the result three bytes long.
  std::ofstream(Path("w.bin"), std::ios::binary) << bytes;
  CFile f(Path("w.bin").c_str(), CFile::modeRead);
  CArchive ar(&f, CArchive::load);
  CString s;
  ar >> s;
  EXPECT_EQ(s, "A\x82\xA0");
}

TEST_F(FileTest, OpenFailuresAndExceptions) {
  CFile f;
  // Open reports through this object and returns FALSE, while the constructor, having no result to
  // return, throws for the same cause.
  CFileException e;
  EXPECT_FALSE(f.Open(Path("missing.txt").c_str(), CFile::modeRead, &e));
  EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
  try {
    CFile g(Path("missing.txt").c_str(), CFile::modeRead);
    ADD_FAILURE() << "the constructor must throw";
  } catch (CFileException* ex) {
    EXPECT_EQ(ex->m_cause, CFileException::fileNotFound);
    char text[256];
    EXPECT_TRUE(ex->GetErrorMessage(text, sizeof text));
    ex->Delete();
  }
  CFile w(Path("x.bin").c_str(), CFile::modeCreate | CFile::modeReadWrite);
  w.Write("abcdef", 6);
  EXPECT_EQ(w.GetLength(), 6u);
  w.Seek(2, CFile::begin);
  char two[2];
  EXPECT_EQ(w.Read(two, 2), 2u);
  EXPECT_EQ(std::string(two, 2), "cd");
  // Cuts "abcdef" to "abc"; these three bytes are what the later open without truncation has to
  // find.
  w.SetLength(3);
  EXPECT_EQ(w.GetLength(), 3u);
  EXPECT_EQ(w.GetFileName(), "x.bin");
  EXPECT_EQ(w.GetFileTitle(), "x");
  // Closed before the name is opened again, so that the second open meets the finished file.
  w.Close();
  // modeNoTruncate keeps what was there.
  CFile keep(Path("x.bin").c_str(), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite);
  EXPECT_EQ(keep.GetLength(), 3u);
}

TEST_F(FileTest, TextFilesUseCrLf) {
  {
    CStdioFile out(Path("t.txt").c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeText);
    out.WriteString("one\ntwo\r\nthree");
  }
  // The lone LF gained a CR, while the CR LF already in the text was not doubled.
  EXPECT_EQ(Bytes("t.txt"), "one\r\ntwo\r\nthree");
  CStdioFile in(Path("T.TXT").c_str(), CFile::modeRead | CFile::typeText);  // names fold case
  std::vector<CString> lines;
  CString line;
  while (in.ReadString(line)) lines.push_back(line);
  // The line ends are stripped, and the last line counts although no line end follows it.
  EXPECT_EQ(lines, (std::vector<CString>{"one", "two", "three"}));
}

// A file opened anew for writing takes the old one's place when it is
// closed, aborted or its object goes: until then the old file stays whole,
// and the new file keeps the old one's mode.
TEST_F(FileTest, AFileWrittenAnewReplacesTheOldOneWhenClosed) {
  std::ofstream(Path("f.txt"), std::ios::binary) << "old";
  ::chmod(Path("f.txt").c_str(), 0600);
  {
    CFile f(Path("f.txt").c_str(), CFile::modeCreate | CFile::modeWrite);
    f.Write("new", 3);
    // Flushing moves the bytes out of the object but does not put the new file in place.
    f.Flush();
    EXPECT_EQ(Bytes("f.txt"), "old") << "the old file while the new one is written";
    f.Close();
  }
  EXPECT_EQ(Bytes("f.txt"), "new");
  EXPECT_EQ(fs::status(Path("f.txt")).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  {
    CStdioFile f(Path("f.txt").c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeText);
    f.WriteString("kept\n");
  }
  EXPECT_EQ(Bytes("f.txt"), "kept\r\n") << "put in place when the object goes";
  CFile aborted(Path("f.txt").c_str(), CFile::modeCreate | CFile::modeWrite);
  aborted.Write("half", 4);
  EXPECT_EQ(Bytes("f.txt"), "kept\r\n");
  // Abort also puts what was written so far under the name; it does not bring back the old
  // content.
  aborted.Abort();
  EXPECT_EQ(Bytes("f.txt"), "half");
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"f.txt"}) << "no temporary file is left";
  CFile folder;
  EXPECT_FALSE(folder.Open(dir_.c_str(), CFile::modeCreate | CFile::modeWrite)) << "a folder is not replaced";
}

// A writer killed while it writes a file anew leaves the old file or the
// new one, never a torn one.
TEST_F(FileTest, AKilledWriterLeavesTheOldOrTheNewFile) {
  const std::string path = Path("saved.txt");
  // The padding makes a version 65543 bytes for a one-digit number, written in 17 pieces of at
  // most 4096, so that a kill has many places to land between two writes.
  const std::string padding(64 * 1024, '.');
  auto text = [&](int version) { return "v" + std::to_string(version) + "\n" + padding + "end\n"; };
  auto save = [&](int version) {
    CFile f(path.c_str(), CFile::modeCreate | CFile::modeWrite);
    const std::string t = text(version);
    for (size_t at = 0; at < t.size(); at += 4096)
      f.Write(t.data() + at, static_cast<UINT>(std::min<size_t>(4096, t.size() - at)));
    f.Close();
    return true;
  };
  // Puts a complete version in place first, so that even the earliest kill has an old file to
  // leave behind.
  save(0);
  qntest::KillWhileSaving({.kills = 120}, save, [&] {
    const std::string held = Bytes("saved.txt");
    // Skips the "v" and reads the number. The number alone proves little, since a torn file may
    // begin correctly, so the whole content is then compared with the text of that version; -1
    // reports a mismatch.
    const int version = held.size() > 1 ? std::atoi(held.c_str() + 1) : -1;
    return held == text(version) ? version : -1;
  });
}

// A user file written through an archive replaces the old one only when
// the whole archive was written and put in place; otherwise the old file
// stays and the call fails.
TEST_F(FileTest, AnArchiveFileReplacesTheOldOneWholeOrNotAtAll) {
  struct Case {
    const char* name;
    std::string path;
    bool throws;
    BOOL result;
    std::string after;
  } cases[] = {
      {"written", Path("f.dat"), false, TRUE, std::string("\x03new", 4)},
      {"the writer throws", Path("f.dat"), true, FALSE, "old"},
      {"folder missing", Path("none/f.dat"), false, FALSE, "old"},
  };
  for (const Case& c : cases) {
    std::ofstream(Path("f.dat"), std::ios::binary | std::ios::trunc) << "old";
    const BOOL result = WriteArchiveFile(c.path.c_str(), [&](CArchive& ar) {
      ar << CString("new");
      // Thrown after the string went into the archive, so the failure comes with output already
      // begun.
      if (c.throws) AfxThrowArchiveException(CArchiveException::genericException);
    });
    EXPECT_EQ(result, c.result) << c.name;
    EXPECT_EQ(Bytes("f.dat"), c.after) << c.name;
    std::vector<std::string> names;
    // In the missing-folder case this also shows that the folder was not created on the way.
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"f.dat"}) << c.name << ": no temporary file is left";
  }
  // A Windows path is taken as every file open takes it, and the mode is set.
  ASSERT_TRUE(WriteArchiveFile((dir_.string() + "\\G.DAT").c_str(), [](CArchive& ar) { ar << 7; }, 0600));
  // An int takes four bytes, low byte first.
  EXPECT_EQ(Bytes("G.DAT"), std::string("\x07\0\0\0", 4));
  EXPECT_EQ(fs::status(Path("G.DAT")).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

// Archives over bytes in memory: what is written reads back, and reading
// past the end of the bytes fails the read instead of inventing values.
TEST_F(FileTest, ArchiveBytesReadBackAndACutReadFails) {
  std::string bytes = "kept";
  ASSERT_TRUE(WriteArchiveBytes(bytes, [](CArchive& ar) { ar << CString("text") << 42; }));
  // The former "kept" is replaced, not appended to: 1 + 4 bytes of string and 4 of int make 9.
  EXPECT_EQ(bytes, std::string("\x04text\x2a\0\0\0", 9));
  CString text;
  int number = 0;
  // Starts at 1 so that the 0 expected below can come only from the archive.
  ULONGLONG left = 1;
  EXPECT_TRUE(ReadArchiveBytes(bytes, [&](CArchive& ar) {
    ar >> text >> number;
    left = ar.GetBytesLeft();
  }));
  EXPECT_STREQ(text.GetString(), "text");
  EXPECT_EQ(number, 42);
  EXPECT_EQ(left, 0u);
  // Of 7 bytes the string takes 5, which leaves 2 of the 4 that the int needs.
  EXPECT_FALSE(ReadArchiveBytes(bytes.substr(0, 7), [&](CArchive& ar) { ar >> text >> number; }));
  std::string failed = "kept";
  EXPECT_FALSE(WriteArchiveBytes(failed, [](CArchive&) { AfxThrowArchiveException(CArchiveException::genericException); }));
  EXPECT_EQ(failed, "kept") << "a failed write leaves the bytes";
}

TEST_F(FileTest, FindFileMatchesWildcardsIgnoringCase) {
  // The content of a file is its own name, five characters long, which gives the length checked in
  // the loop.
  for (const char* name : {"a.TXT", "b.txt", "c.dat"}) std::ofstream(Path(name)) << name;
  fs::create_directories(Path("sub"));
  CFileFind find;
  std::vector<CString> names;
  // FindFile starts the search, and FindNextFile steps onto a match and tells whether another
  // follows. The details are therefore read after the step, even when it returned FALSE, or the
  // last match would be lost.
  BOOL more = find.FindFile((dir_.string() + "\\*.txt").c_str());
  while (more) {
    more = find.FindNextFile();
    names.push_back(find.GetFileName());
    EXPECT_FALSE(find.IsDirectory());
    EXPECT_EQ(find.GetLength(), 5u);
  }
  EXPECT_EQ(names, (std::vector<CString>{"a.TXT", "b.txt"}));
  // The search still stands on its last match after the loop.
  EXPECT_EQ(find.GetFilePath(), CString(dir_.string()) + "\\b.txt");
  EXPECT_EQ(find.GetFileTitle(), "b");
  CTime written;
  EXPECT_TRUE(find.GetLastWriteTime(written));
  EXPECT_GT(written.GetYear(), 2000);
  size_t all = 0, dirs = 0;
  // "*.*" also matches names without a dot, such as "sub".
  for (more = find.FindFile((dir_.string() + "/*.*").c_str()); more;) {
    more = find.FindNextFile();
    ++all;
    if (find.IsDirectory() && !find.IsDots()) ++dirs;
  }
  EXPECT_EQ(dirs, 1u);
  // Three files and "sub" are certain; the entries "." and ".." may come on top.
  EXPECT_GE(all, 4u);
  EXPECT_FALSE(find.FindFile(Path("nothing*").c_str()));
}

class Base : public CObject {
  DECLARE_DYNCREATE(Base)
};
class Derived : public Base {
  // Includes what DECLARE_DYNCREATE gives and adds the archive operator and a schema number, the 1
  // passed to the matching IMPLEMENT macro.
  DECLARE_SERIAL(Derived)
};
IMPLEMENT_DYNCREATE(Base, CObject)
IMPLEMENT_SERIAL(Derived, Base, 1)

TEST(RuntimeClass, NamesKindsAndFactories) {
  Derived d;
  EXPECT_STREQ(d.GetRuntimeClass()->m_lpszClassName, "Derived");
  EXPECT_TRUE(d.IsKindOf(RUNTIME_CLASS(Base)));
  EXPECT_TRUE(d.IsKindOf(RUNTIME_CLASS(CObject)));
  Base b;
  EXPECT_FALSE(b.IsKindOf(RUNTIME_CLASS(Derived)));
  // A failed downcast gives null and does not throw.
  EXPECT_EQ(DYNAMIC_DOWNCAST(Derived, &b), nullptr);
  EXPECT_EQ(DYNAMIC_DOWNCAST(Base, &d), &d);
  // The object made by name is on the heap and belongs to the caller, hence the unique_ptr.
  std::unique_ptr<CObject> made(CRuntimeClass::CreateObject("Derived"));
  ASSERT_TRUE(made);
  EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(Derived)));
  EXPECT_EQ(CRuntimeClass::FromName("NoSuchClass"), nullptr);
  EXPECT_EQ(RUNTIME_CLASS(Derived)->m_wSchema, 1u);
  EXPECT_TRUE(CTime(2024, 2, 29, 12, 0, 0).Format("%Y%m%d") == "20240229");
}

}  // namespace
