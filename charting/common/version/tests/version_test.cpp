// The version reader against the notes the build puts into the system's
// files and against files written here: several languages, long texts,
// other files.
#include <elf.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ModuleVersion.h"

namespace fs = std::filesystem;

namespace {

// Writes small ELF files with a version note and checks what CModuleVersion reads from them, from
// the built libraries and from files that carry no such note. WriteElf turns translations and
// Strings blocks into a file in the temporary directory and hands back its path; the test that
// asked for the file removes it at its end. Text runs one of the reader's text getters through a
// member pointer and returns the result as a string, so a single comparison checks both success
// and content.
struct Strings {
  std::string language;  // "041103a4"
  std::vector<std::pair<std::string, std::string>> values;
};

// A small ELF file whose one section holds the version note built from the
// arguments (and a note of another owner before it).
std::string WriteElf(const std::string& name, uint32_t fileMS, uint32_t fileLS,
                     const std::vector<qnversion::Translation>& translations, const std::vector<Strings>& strings) {
  // The description is built strictly in the order of its layout: the 52-byte fixed record, a
  // four-byte count, four bytes per translation, then the strings. None of it is padded in
  // between, so another order would shift everything after it.
  std::vector<uint8_t> desc(sizeof(qnversion::FixedInfo));
  qnversion::FixedInfo fixed{};
  fixed.signature = qnversion::kFixedSignature;
  fixed.fileVersionMS = fileMS;
  fixed.fileVersionLS = fileLS;
  fixed.productVersionMS = 0x00050006;
  fixed.productVersionLS = 0x00070008;
  fixed.fileFlags = 0x2;
  fixed.fileOS = 0x40004;
  fixed.fileType = 2;
  fixed.fileSubtype = 9;
  std::memcpy(desc.data(), &fixed, sizeof fixed);
  const uint32_t count = static_cast<uint32_t>(translations.size());
  desc.insert(desc.end(), reinterpret_cast<const uint8_t*>(&count), reinterpret_cast<const uint8_t*>(&count) + 4);
  for (const auto& t : translations)
    desc.insert(desc.end(), reinterpret_cast<const uint8_t*>(&t), reinterpret_cast<const uint8_t*>(&t) + 4);
  for (const Strings& s : strings)
    for (const auto& [key, value] : s.values) {
      // One entry comes out as "\StringFileInfo\041103a4\CompanyName", a zero, the value, and
      // another zero. The language text must match the hex form of a translation, or the value
      // belongs to no listed language.
      const std::string path = "\\StringFileInfo\\" + s.language + "\\" + key;
      desc.insert(desc.end(), path.begin(), path.end());
      desc.push_back(0);
      desc.insert(desc.end(), value.begin(), value.end());
      desc.push_back(0);
    }
  // This single zero is the empty path that ends the list. With no strings at all it directly
  // follows the translations.
  desc.push_back(0);
  std::vector<uint8_t> notes;
  // Appends one ELF note: three 32-bit words, the owner with its terminator, then the body, each
  // of the last two padded to four bytes. The sizes in the header are those before padding.
  // "QNVersion" counts 10 bytes, so a note starting at 36 has its owner end at 58 and its body
  // start at 60.
  auto note = [&](const char* owner, uint32_t type, const std::vector<uint8_t>& body) {
    const uint32_t nameSize = static_cast<uint32_t>(std::strlen(owner) + 1), descSize = static_cast<uint32_t>(body.size());
    for (uint32_t v : {nameSize, descSize, type}) notes.insert(notes.end(), reinterpret_cast<uint8_t*>(&v), reinterpret_cast<uint8_t*>(&v) + 4);
    notes.insert(notes.end(), owner, owner + nameSize);
    notes.resize((notes.size() + 3) & ~size_t{3});
    notes.insert(notes.end(), body.begin(), body.end());
    notes.resize((notes.size() + 3) & ~size_t{3});
  };
  // The reader has to step over this note, 12 + 4 + 20 = 36 bytes, by its sizes before it meets
  // the version note.
  note("GNU", 3, std::vector<uint8_t>(20, 0xAB));
  note(qnversion::kNoteOwner, qnversion::kNoteType, desc);

  Elf64_Ehdr eh{};
  std::memcpy(eh.e_ident, ELFMAG, SELFMAG);
  eh.e_ident[EI_CLASS] = ELFCLASS64;
  eh.e_ident[EI_DATA] = ELFDATA2LSB;
  eh.e_ident[EI_VERSION] = EV_CURRENT;
  eh.e_type = ET_DYN;
  eh.e_machine = EM_X86_64;
  eh.e_version = EV_CURRENT;
  eh.e_ehsize = sizeof eh;
  eh.e_shentsize = sizeof(Elf64_Shdr);
  // Section 0 stays all zero, as ELF reserves it, so the note is section 1. The table follows the
  // 64-byte header and takes two entries of 64 bytes, which puts the notes at offset 192.
  eh.e_shnum = 2;
  eh.e_shoff = sizeof eh;
  Elf64_Shdr sections[2]{};
  sections[1].sh_type = SHT_NOTE;
  sections[1].sh_offset = sizeof eh + sizeof sections;
  sections[1].sh_size = notes.size();
  // The process id keeps test processes that run at the same time from writing to the same file.
  const std::string path = (fs::temp_directory_path() / (name + "_" + std::to_string(::getpid()))).string();
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(&eh), sizeof eh);
  out.write(reinterpret_cast<const char*>(sections), sizeof sections);
  out.write(reinterpret_cast<const char*>(notes.data()), static_cast<std::streamsize>(notes.size()));
  // The stream is closed when the function returns, so the bytes are flushed before the caller
  // opens the path.
  return path;
}

// The getter must return true even where the expected text is empty, and must write a terminator,
// since the buffer starts out filled with 'x' and is read back as a C string.
std::string Text(bool (CModuleVersion::*get)(char*, int) const, const CModuleVersion& v, int size = 199) {
  std::vector<char> buffer(static_cast<size_t>(size), 'x');
  EXPECT_TRUE((v.*get)(buffer.data(), size));
  return buffer.data();
}

TEST(ModuleVersion, TheBuildsNotesNameVersionCompanyAndFile) {
  for (const char* file : {"libQNLog.so", "hvfeed.so"}) {
    CModuleVersion v((std::string(QN_BIN_DIR) + "/" + file).c_str());
    ASSERT_TRUE(v.IsValid()) << file;
    char text[64];
    ASSERT_TRUE(v.GetProductVersionString(text, sizeof text));
    EXPECT_STREQ(text, QN_PRODUCT_VERSION) << file;
    ASSERT_TRUE(v.GetFileVersionString(text, sizeof text));
    EXPECT_STREQ(text, QN_PRODUCT_VERSION) << file;
    EXPECT_EQ(Text(&CModuleVersion::GetCompanyName, v), "Dravelle");
    EXPECT_EQ(Text(&CModuleVersion::GetProductName, v), "OskavinPRO");
    // The description is the file name without "lib" and the extension.
    EXPECT_EQ(Text(&CModuleVersion::GetFileDescription, v), std::string(file) == "hvfeed.so" ? "hvfeed" : "QNLog");
    uint32_t type = 0;
    v.GetFileType(type);
    EXPECT_EQ(type, 2u) << "a library";
  }
}

// The strings of 040904b0 come first in the file, while 041103a4 is the first translation. The
// values expected here are therefore found by language, not by their position in the note.
TEST(ModuleVersion, ReadsTheFirstLanguageOfItsOwnRecord) {
  const std::string company(250, 'C');
  const std::string path = WriteElf("version_two_languages", 0x00010002, 0x00030004, {{0x0411, 0x03a4}, {0x0409, 0x04b0}},
                                    {{"040904b0", {{"CompanyName", "English Inc."}, {"ProductName", "English"}}},
                                     {"041103a4", {{"CompanyName", company}, {"FileDescription", "説明"}}}});
  CModuleVersion v(path.c_str());
  ASSERT_TRUE(v.IsValid());
  char text[64];
  v.GetFileVersionString(text, sizeof text);
  EXPECT_STREQ(text, "1.2.3.4");
  uint16_t parts[4];
  v.GetFileVersion(parts);
  EXPECT_EQ(std::vector<uint16_t>(parts, parts + 4), (std::vector<uint16_t>{1, 2, 3, 4}));
  v.GetProductVersionString(text, sizeof text);
  EXPECT_STREQ(text, "5.6.7.8");
  // Text passes a buffer of 199 bytes, so 197 of the 250 characters remain.
  EXPECT_EQ(Text(&CModuleVersion::GetCompanyName, v), std::string(197, 'C')) << "cut to the buffer less two";
  EXPECT_EQ(Text(&CModuleVersion::GetFileDescription, v), "説明");
  EXPECT_EQ(Text(&CModuleVersion::GetProductName, v), "") << "the second language is not read";
  EXPECT_EQ(Text(&CModuleVersion::GetPrivateBuild, v), "");
  uint32_t value = 0;
  v.GetFileSubtype(value);
  EXPECT_EQ(value, 9u);
  v.GetFileFlags(value);
  EXPECT_EQ(value, 2u);
  qnversion::FixedInfo fixed{};
  EXPECT_TRUE(v.GetFixedInfo(fixed));
  // The buffer starts uninitialised, so the empty text checked below has to be written by a failed
  // lookup.
  char buffer[520];
  EXPECT_FALSE(v.GetStringValue(nullptr, buffer));
  EXPECT_FALSE(v.GetStringValue("Comments", buffer));
  EXPECT_STREQ(buffer, "");
  EXPECT_FALSE(v.GetCompanyName(nullptr, 10));
  v.Release();
  EXPECT_FALSE(v.GetFixedInfo(fixed)) << "no block after Release";
  EXPECT_FALSE(v.GetStringValue("CompanyName", buffer));
  fs::remove(path);
}

TEST(ModuleVersion, FilesWithoutANoteAreNotValid) {
  const std::string text = (fs::temp_directory_path() / ("version_text_" + std::to_string(::getpid()))).string();
  // The temporary stream is closed at the end of this statement, so the text is in the file before
  // a reader opens it.
  std::ofstream(text) << "not a program";
  const std::string bare = WriteElf("version_bare", 0, 0, {}, {});
  // A note with no translation and no strings still has its fixed record.
  for (const std::string& path : {std::string(), std::string("/no/such/file"), text, std::string(QN_BIN_DIR "/QNModuleVersion_tests")}) {
    // The empty entry of the list stands for a null path.
    CModuleVersion v(path.empty() ? nullptr : path.c_str());
    EXPECT_FALSE(v.IsValid()) << path;
    char version[32];
    v.GetFileVersionString(version, sizeof version);
    EXPECT_STREQ(version, "0.0.0.0") << path;
    EXPECT_EQ(Text(&CModuleVersion::GetCompanyName, v), "") << path;
  }
  CModuleVersion bareReader(bare.c_str());
  EXPECT_TRUE(bareReader.IsValid());
  EXPECT_EQ(Text(&CModuleVersion::GetCompanyName, bareReader), "");
  fs::remove(text);
  fs::remove(bare);
}

// Reads each file through both constructors and compares the two results with each other, so a
// missing file must fail in the same way in both.
TEST(ModuleVersion, TheNoHeapReadGivesWhatTheHeapReadGives) {
  const std::string own = WriteElf("version_scratch", 0x00010002, 0x00030004, {{0x0411, 0x03a4}},
                                   {{"041103a4", {{"CompanyName", "Own"}, {"ProductName", "P"}}}});
  static uint8_t scratch[CModuleVersion::kScratchSize];
  for (const std::string& path : {std::string(QN_BIN_DIR "/libQNLog.so"), own, std::string("/no/such/file")}) {
    CModuleVersion heap(path.c_str());
    // Refilled for every file, so that neither zeros nor what the previous file left behind can
    // pass for a correct read.
    std::memset(scratch, 0xAB, sizeof scratch);
    CModuleVersion fixed(path.c_str(), scratch, sizeof scratch);
    EXPECT_EQ(fixed.IsValid(), heap.IsValid()) << path;
    char a[64], b[64];
    heap.GetFileVersionString(a, sizeof a);
    fixed.GetFileVersionString(b, sizeof b);
    EXPECT_STREQ(a, b) << path;
    EXPECT_EQ(Text(&CModuleVersion::GetCompanyName, fixed), Text(&CModuleVersion::GetCompanyName, heap)) << path;
    EXPECT_EQ(Text(&CModuleVersion::GetProductName, fixed), Text(&CModuleVersion::GetProductName, heap)) << path;
    EXPECT_EQ(Text(&CModuleVersion::GetFileDescription, fixed), Text(&CModuleVersion::GetFileDescription, heap)) << path;
    fixed.Release();  // must not free the caller's buffer
  }
  // A buffer too small for the note reads nothing.
  uint8_t small[16];
  CModuleVersion tooSmall(own.c_str(), small, sizeof small);
  EXPECT_FALSE(tooSmall.IsValid());
  fs::remove(own);
}

}  // namespace
