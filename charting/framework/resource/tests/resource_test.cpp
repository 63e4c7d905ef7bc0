// The resource library: menu configuration text, accelerators, toolbar
// resources with their faces, and command texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "QNResource.h"
#include "platform/gdi.h"
#include "platform/mfc/rc.h"
#include "platform/resource.h"
#include "platform/sjis.h"

namespace {

// Expected texts are written in UTF-8 here, while the menu text and the string resources hold
// Shift-JIS bytes. Converting the expectation makes the comparisons exact byte comparisons.
std::string Sjis(const char* utf8) { return platform::Utf8ToSjis(utf8); }

// A reader of the menu configuration as the shell reads it: lines without
// CR and LF, markers found anywhere in a line, "#" comments, fields split at
// "|" bytes that are not the second byte of a double-byte character.
struct MenuText {
  // One inner vector per record, in file order. Parse pads group records to at least 5 fields and
  // top and sub records to at least 12, so the tests may index up to r[4] or r[11] without
  // checking the size first.
  std::vector<std::vector<std::string>> groups, tops, subs;
};

// Tells whether a byte opens a Shift-JIS pair. The gap from 0xA0 to 0xDF is left out because
// half-width katakana there are single bytes. The parameter must be unsigned: a plain char of 0x83
// may be negative and would match neither range.
bool Lead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Splits one line in a single pass. A last field is kept only if it has text, so "a|b|" gives two
// fields while "a||b" gives three with an empty middle one; Parse makes up the missing tail.
std::vector<std::string> Fields(const std::string& line, bool trim) {
  std::vector<std::string> out;
  std::string field;
  for (size_t i = 0; i < line.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(line[i]);
    // A pair is copied whole so that its second byte is never tested as a separator. For example,
    // katakana "po" is 0x83 0x7C, and 0x7C is also "|". A lead byte at the very end of the line
    // has no partner and is copied alone by the last branch.
    if (Lead(c) && i + 1 < line.size()) {
      field += line.substr(i, 2);
      ++i;
    } else if (c == '|') {
      out.push_back(field);
      field.clear();
    } else {
      field += line[i];
    }
  }
  if (!field.empty()) out.push_back(field);
  if (trim)
    for (std::string& f : out) {
      // Only spaces and tabs at the ends go, so inner blanks as in "Option Strategy" stay. A field
      // of blanks alone finds no first character and becomes empty, which also avoids calling
      // substr with npos.
      size_t b = f.find_first_not_of(" \t"), e = f.find_last_not_of(" \t");
      f = b == std::string::npos ? std::string() : f.substr(b, e - b + 1);
    }
  return out;
}

// Walks the text line by line with the current section as its only state: a start marker points it
// at one of the three lists, an end marker clears it, and records outside a section are dropped.
// lineLengths, if given, receives the length of each line, including markers, comments and blank
// lines.
MenuText Parse(const std::string& text, std::vector<size_t>* lineLengths = nullptr) {
  MenuText m;
  // Points into m, so it is valid only while m lives in this function; null means that no section
  // is open.
  std::vector<std::vector<std::string>>* section = nullptr;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // A last line without a line feed still counts. start then becomes size + 1 and ends the loop,
    // while a text that does end in a line feed yields no extra empty line.
    if (end == std::string::npos) end = text.size();
    std::string line;
    for (size_t i = start; i < end; ++i)
      if (text[i] != '\r') line += text[i];
    start = end + 1;
    if (lineLengths) lineLengths->push_back(line.size());
    // Markers are tested before the "#" check, so a marker inside a comment line still switches
    // the section. One "MENUEND" test closes any section because the end markers share that tail,
    // as in "[GROUPMENUEND]".
    if (line.find("GROUPMENUSTART") != std::string::npos) section = &m.groups;
    else if (line.find("TOPMENUSTART") != std::string::npos) section = &m.tops;
    else if (line.find("SUBMENUSTART") != std::string::npos) section = &m.subs;
    else if (line.find("MENUEND") != std::string::npos) section = nullptr;
    else if (section && !line.empty() && line[0] != '#') {
      // Fields of group records keep their surrounding blanks; those of top and sub records are
      // trimmed.
      std::vector<std::string> f = Fields(line, section != &m.groups);
      size_t count = section == &m.groups ? 5 : 12;
      // Only grows a record. Fields beyond the expected count are kept, not cut off.
      if (f.size() < count) f.resize(count);
      section->push_back(f);
    }
  }
  return m;
}

// Copies by explicit length, so a zero byte inside the text would not shorten it. The check is an
// EXPECT because a fatal gtest assertion can only be used in a function that returns void.
std::string ShippedText() {
  CString text;
  EXPECT_TRUE(QNResourceManager()->GetMenuData(text));
  return std::string(text.GetString(), static_cast<size_t>(text.GetLength()));
}

TEST(QNResource, MenuDataIsTheResourceBytesUnchanged) {
  // Binary mode keeps the CR LF pairs as they are on disk; a text-mode stream may translate them
  // on Windows, and the byte comparison would fail.
  std::ifstream file(QN_SOURCE_DIR "/charting/framework/resource/res/menu.ovm", std::ios::binary);
  std::string onDisk{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  // Without this, a file that could not be opened would read as empty and could match an empty
  // resource.
  ASSERT_FALSE(onDisk.empty());
  std::string text = ShippedText();
  EXPECT_EQ(text, onDisk);
  EXPECT_NE(text.find("[GROUPMENUSTART]\r\n"), std::string::npos);
  // The first line feed must come straight after a carriage return. A text with no line break
  // fails too, since npos + 1 wraps to 0 and differs from npos.
  EXPECT_EQ(text.find("\n"), text.find("\r\n") + 1);
}

TEST(QNResource, MissingMenuResourceLeavesTheTextAlone) {
  // The registration is shared by the tests of this program, so the bytes are looked up before
  // they are unregistered and registered again below. The checks in between are EXPECTs, so a
  // failing one does not return early and leave the menu missing for later tests.
  platform::ResourceBytes kept = platform::FindResource(kQNResourceModule, kMenuResourceType, kMenuResourceId);
  platform::UnregisterResource(kQNResourceModule, kMenuResourceType, kMenuResourceId);
  CString text("before");
  EXPECT_FALSE(QNResourceManager()->GetMenuData(text));
  EXPECT_STREQ(text.GetString(), "before");
  platform::RegisterResource(kQNResourceModule, kMenuResourceType, kMenuResourceId, kept.data, kept.size);
  EXPECT_TRUE(QNResourceManager()->GetMenuData(text));
}

TEST(QNResource, ShippedMenuParsesToItsRecords) {
  std::vector<size_t> lengths;
  MenuText m = Parse(ShippedText(), &lengths);
  // Lengths exclude CR and LF. The limit holds for comment and marker lines as well as for
  // records.
  for (size_t n : lengths) EXPECT_LE(n, 257u);
  // Fatal, because the loop below indexes five groups.
  ASSERT_EQ(m.groups.size(), 5u);
  EXPECT_EQ(m.tops.size(), 9u);
  EXPECT_EQ(m.subs.size(), 80u);
  struct Group {
    const char *caption, *label, *image, *code;
  };
  const Group groups[] = {{"ツール", "チャート分析", "0", "3100"},
                          {"ツール", "一目チャート", "1", "3200"},
                          {"ツール", "ローソク足パターン", "11", "3300"},
                          {"ツール", "マーケットスキャナ", "2", "2100"},
                          {"システム", "Brevik", "5", "9200"}};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(m.groups[i][0], Sjis(groups[i].caption)) << i;
    EXPECT_EQ(m.groups[i][1], Sjis(groups[i].label)) << i;
    EXPECT_EQ(m.groups[i][2], groups[i].image) << i;
    EXPECT_EQ(m.groups[i][3], groups[i].code) << i;
  }
  const char* tops[][2] = {{"1000", "Main"},         {"2000", "Quote"},         {"3000", "Chart"},
                           {"5000", "Option Strategy"}, {"5500", "Option Chart"}, {"6000", "Account"},
                           {"7000", "ORDERS"},       {"8000", "Market Trend"},  {"9000", "Others"}};
  for (size_t i = 0; i < 9; ++i) {
    EXPECT_EQ(m.tops[i][0], tops[i][0]);
    EXPECT_EQ(m.tops[i][1], "0");
    EXPECT_EQ(m.tops[i][2], tops[i][1]);
  }
  std::map<std::string, std::vector<std::string>> byCode;
  for (const auto& r : m.subs) {
    // emplace refuses a code that is already there and reports false, so this both builds the
    // index and proves the codes unique. The separator record goes in under its own word, so a
    // second one would count as a duplicate.
    EXPECT_TRUE(byCode.emplace(r[0], r).second) << "duplicate " << r[0];
    EXPECT_EQ(r[2], r[3]) << r[0];
  }
  // Top and sub records share one space of codes, and a parent code must name a single record.
  for (const auto& r : m.tops) EXPECT_FALSE(byCode.count(r[0])) << r[0];
  struct Telling {
    // A null path is not compared at all, and a null module only has to be non-empty. An empty
    // string is a real expectation: 6410 must have no module, while 6412 must have some module.
    const char *code, *parent, *type, *path, *module, *init, *instance, *links, *help;
  };
  const Telling telling[] = {
      {"2100", "2000", "V", "OVPATH_QUOTE", "QTQuote.DLL", "", "M", "", ""},
      {"2200", "2000", "S", "OVPATH_DDE", "QNDDE.DLL", "", "S", "", ""},
      {"3100", "3000", "V", "OVPATH_CHART", "QCCHART.DLL", "", "M", "", ""},
      {"3200", "3000", "V", "OVPATH_CHART", "QCCHART.DLL", "ILMOK", "M", "", ""},
      {"3300", "3000", "V", "OVPATH_CHART", "QCCHART.DLL", "CANDLEPATTERN", "M", "", ""},
      {"3400", "3000", "V", "OVPATH_CHART", "QCCHART.DLL", "FILEDATA", "M", "", ""},
      {"1310", "1300", "D", "OVPATH_COMMON", nullptr, "", "S", "1902", ""},
      {"1340", "1300", "W", "OVPATH_COMMON_VIEW", nullptr, "", "S", "", ""},
      {"1902", "1900", "M", "OVPATH_COMMON", nullptr, "", "S", "", ""},
      {"6410", "6000", "D", "OVPATH_ORDER_WINDOW", "", "", "S", "", ""},
      {"6412", "6410", "D", "OVPATH_ORDER_WINDOW", nullptr, "", "S", "7210,6310,6410,6411", ""},
      {"6600", "6000", "E", nullptr, nullptr, "", "M", "", ""},
      {"7231", "7230", "D", "OVPATH_ORDER_WINDOW", nullptr, "", "S", "", "OVPATH_HELP_ORDER"},
      {"9100", "9000", "E", "OVPATH_COMMON", "Lumaset.EXE", "", "S", "", ""},
      {"9200", "9000", "S", "OVPATH_COMMON", "Kestrin.dll", "", "S", "", ""},
      {"9210", "9000", "S", "OVPATH_COMMON", nullptr, "", "S", "", ""},
      {"9211", "9000", "E", "OVPATH_COMMON", "QNCFChecker.exe", "", "S", "", ""},
      {"9300", "9000", "E", "OVPATH_COMMON", "Lumaset.EXE", "", "S", "", ""},
      {"9900", "9000", "V", "OVPATH_COMMON", "QNWebBrowser.dll", "", "M", "", ""},
      {"9910", "9000", "V", "OVPATH_COMMON", "QNWebBrowser.dll", "", "M", "", ""},
  };
  for (const Telling& t : telling) {
    // Fatal, because operator[] below would insert an empty record for an unknown code, and
    // reading its fields would run out of range.
    ASSERT_TRUE(byCode.count(t.code)) << t.code;
    const auto& r = byCode[t.code];
    EXPECT_EQ(r[1], t.parent) << t.code;
    EXPECT_EQ(r[4], t.type) << t.code;
    if (t.path) {
      EXPECT_EQ(r[5], t.path) << t.code;
    }
    if (t.module) {
      EXPECT_EQ(r[6], t.module) << t.code;
    } else {
      EXPECT_FALSE(r[6].empty()) << t.code;
    }
    EXPECT_EQ(r[7], t.init) << t.code;
    EXPECT_EQ(r[8], t.instance) << t.code;
    EXPECT_EQ(r[9], t.links) << t.code;
    EXPECT_EQ(r[10], t.help) << t.code;
    EXPECT_EQ(r[11], "") << t.code;
  }
  // Every parent is a top record or a sub record; letters are the known ones.
  for (const auto& r : m.subs) {
    // Sub records may nest: 6412 hangs under 6410, itself a sub record, which hangs under the top
    // record 6000. So both lists are searched.
    bool parentKnown = byCode.count(r[1]) > 0;
    for (const auto& t : m.tops) parentKnown = parentKnown || t[0] == r[1];
    EXPECT_TRUE(parentKnown) << r[0];
    if (r[0] != "SEPERATOR") {
      EXPECT_NE(std::string("DVSMELW").find(r[4]), std::string::npos) << r[0];
    }
  }
}

TEST(QNResource, SeparatorRecordHasItsMissingFieldsEmpty) {
  MenuText m = Parse(ShippedText());
  // Points into m.subs, so m must stay alive and unchanged while it is used.
  const std::vector<std::string>* separator = nullptr;
  for (const auto& r : m.subs)
    if (r[0] == "SEPERATOR") separator = &r;
  ASSERT_NE(separator, nullptr);
  EXPECT_EQ((*separator)[1], "2000");
  for (size_t i = 2; i < 12; ++i) EXPECT_EQ((*separator)[i], "") << i;
  std::string text = ShippedText();
  // This line has eight "|", so Fields returns eight fields: the word, 2000 and six empty ones.
  // Parse adds four more to reach twelve, which the loop above checks from index 2 to 11.
  EXPECT_NE(text.find("\r\nSEPERATOR|2000|||||||\r\n"), std::string::npos);
}

TEST(QNResource, CommentLinesInsideSectionsAreSkipped) {
  std::string text = ShippedText();
  size_t group = text.find("[GROUPMENUSTART]"), end = text.find("[GROUPMENUEND]");
  size_t commented = text.find("\r\n#", group);
  // Makes sure that the group section really holds a comment line, since otherwise the loop below
  // would prove nothing. If none is found, commented is npos, the largest value, and the check
  // fails.
  EXPECT_LT(commented, end);
  MenuText m = Parse(text);
  for (const auto& g : m.groups) EXPECT_NE(g[0].substr(0, 1), "#");
}

TEST(QNResource, ToolsToolbarIsTheOnlyOne) {
  const std::pair<UINT, BOOL> cases[] = {{1155, TRUE}, {1154, FALSE}, {1151, FALSE}, {0, FALSE}, {3003, FALSE}};
  for (auto [id, expected] : cases) EXPECT_EQ(QNResourceManager()->IsToolsToolbar(id), expected) << id;
}

TEST(QNResource, BrowserAcceleratorsStopAndRefresh) {
  HACCEL table = QNResourceManager()->LoadAccelators();
  ASSERT_NE(table, nullptr);
  // Room for four although two are expected, so that a surplus entry would raise the returned
  // count instead of being cut off. The elements past the count stay uninitialised and are not
  // read.
  ACCEL entries[4];
  ASSERT_EQ(CopyAcceleratorTableA(table, entries, 4), 2);
  EXPECT_EQ(entries[0].key, VK_ESCAPE);
  EXPECT_EQ(entries[0].cmd, 36015);
  EXPECT_EQ(entries[1].key, VK_F5);
  EXPECT_EQ(entries[1].cmd, 36013);
  // Compared for equality, so a Shift, Ctrl or Alt flag on either key would fail.
  for (const ACCEL& a : {entries[0], entries[1]}) EXPECT_EQ(a.fVirt, FVIRTKEY | FNOINVERT);
  DestroyAcceleratorTable(table);
}

TEST(QNResource, ToolbarsHaveTheirButtonsAndFaces) {
  struct Bar {
    int id, width, height, buttons, separators;
    UINT first, last;
  };
  const Bar bars[] = {{1151, 16, 16, 14, 3, 34141, 34117}, {1152, 16, 15, 4, 0, 34112, 34111},
                      {1153, 16, 15, 17, 3, 34180, 34154}, {1154, 16, 16, 33, 10, 34099, 34086},
                      {1155, 16, 15, 6, 2, 33009, 34139},  {2000, 16, 16, 12, 6, 35006, 35025},
                      {3003, 16, 16, 9, 1, 36007, 36009}};
  for (const Bar& b : bars) {
    const auto* t = platform::mfc::FindToolbarTemplate(kQNResourceModule, b.id);
    ASSERT_NE(t, nullptr) << b.id;
    EXPECT_EQ(t->width, b.width) << b.id;
    EXPECT_EQ(t->height, b.height) << b.id;
    int buttons = 0, separators = 0;
    // Command 0 stands for a separator, any other value for a button. Bar 1151 has 17 entries: 14
    // buttons and 3 separators.
    for (UINT c : t->commands) (c ? buttons : separators)++;
    EXPECT_EQ(buttons, b.buttons) << b.id;
    EXPECT_EQ(separators, b.separators) << b.id;
    EXPECT_EQ(t->commands.front(), b.first) << b.id;
    EXPECT_EQ(t->commands.back(), b.last) << b.id;
    platform::ResourceBytes face = platform::FindResource(kQNResourceModule, "BITMAP", b.id);
    HBITMAP bitmap = platform::LoadDIB(face.data, face.size);
    ASSERT_NE(bitmap, nullptr) << b.id;
    BITMAP info{};
    ASSERT_NE(::GetObject(bitmap, sizeof info, &info), 0);
    // The face strip has one 16-pixel cell per button and none for separators, so bar 1151 is 14 *
    // 16 = 224 pixels wide. The strip is 16 high even where the template says 15.
    EXPECT_EQ(info.bmWidth, 16 * b.buttons) << b.id;
    EXPECT_EQ(info.bmHeight, 16) << b.id;
    EXPECT_EQ(face.data[28], 24) << b.id;  // bits per pixel of the file
    ::DeleteObject(bitmap);
  }
}

// A button is told from its neighbours by what its face shows, not by its
// hue alone: no two faces of the library's bars may be one drawing in other
// colours. A face's drawing is where it is transparent (magenta) and which of
// its pixels share a colour.
TEST(QNResource, EachToolbarFaceHasADrawingOfItsOwn) {
  std::map<std::vector<int>, std::pair<int, int>> drawings;  // drawing -> bar, button
  for (int id : {1151, 1152, 1153, 1154, 1155, 2000, 3003}) {
    platform::ResourceBytes file = platform::FindResource(kQNResourceModule, "BITMAP", id);
    // A BMP file starts with a 14-byte file header and a 40-byte info header, so the header reads
    // below stay within the data.
    ASSERT_GE(file.size, 54u) << id;
    // Builds the value byte by byte, which needs no alignment and gives the same result on any
    // host. Each byte is widened before the shift, so a high top byte does not overflow a signed
    // int.
    auto le32 = [&](size_t at) {
      return static_cast<int>(static_cast<uint32_t>(file.data[at]) | static_cast<uint32_t>(file.data[at + 1]) << 8 |
                              static_cast<uint32_t>(file.data[at + 2]) << 16 |
                              static_cast<uint32_t>(file.data[at + 3]) << 24);
    };
    // BMP header fields: the start of the pixels, the width and the height. A positive height
    // means that rows are stored bottom-up; a top-down file has a negative height and fails the
    // next check.
    const int offset = le32(10), width = le32(18), height = le32(22);
    ASSERT_EQ(height, 16) << id;
    // BMP rows are padded to a multiple of 4 bytes. A width of 64 gives 192 bytes and needs no
    // padding; 17 would give 51, rounded up to 52.
    const size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
    ASSERT_GE(file.size, static_cast<size_t>(offset) + stride * 16) << id;
    for (int button = 0; button < width / 16; ++button) {
      std::vector<int> drawing;
      std::map<uint32_t, int> colours;  // colour -> its number in order of first use
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
          // Row 0 of the picture is the last one stored, hence 15 - y.
          const unsigned char* p = file.data + offset + static_cast<size_t>(15 - y) * stride +
                                   static_cast<size_t>(button * 16 + x) * 3;
          const uint32_t bgr = p[0] | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16;
          // A colour seen before keeps its first number, a new one gets the next. Red, blue, red,
          // magenta becomes 0, 1, 0, -1, and so does green, yellow, green, magenta, which is how a
          // mere recolouring is caught.
          drawing.push_back(bgr == 0xFF00FF ? -1 : colours.emplace(bgr, static_cast<int>(colours.size())).first->second);
        }
      EXPECT_GT(std::count(drawing.begin(), drawing.end(), -1), 0) << id << " button " << button << ": no ground";
      EXPECT_LT(std::count(drawing.begin(), drawing.end(), -1), 256) << id << " button " << button << ": empty";
      // On a duplicate, emplace keeps the earlier face and returns it, so the message can name
      // both buttons.
      auto [at, added] = drawings.emplace(drawing, std::pair{id, button});
      EXPECT_TRUE(added) << id << " button " << button << " is drawn as " << at->second.first << " button "
                         << at->second.second;
    }
  }
  // The sum of the buttons in the bar table above: 14 + 4 + 17 + 33 + 6 + 12 + 9. It also fails if
  // a strip gets narrower and buttons drop out of the loop.
  EXPECT_EQ(drawings.size(), 95u);
}

TEST(QNResource, CommandTextsAndTitles) {
  const std::pair<UINT, const char*> cases[] = {
      {100, "設定"},
      {101, "描画"},
      {102, "ウェブブラウザ"},
      {103, "マーケットスキャナ"},
      {107, "板寄せ"},
      {108, "追加"},
      {109, "スタイル"},
      {110, "ツール"},
      {34136, "チャート設定\nチャート設定"},
      {35014, "全通貨ペア削除\n初期化"},
      {34129, "周期"},
      {35044, "売/買　選択"},
      {36019, "仲値(MID)"},
      {34161, "黒通貨ペアリンク\n黒通貨ペアリンク"},
      {34174, "白通貨ペアリンク\n白通貨ペアリンク"},
      {34180, "ローソク足 （始, 高, 安, 終値）\nローソク足 （始, 高, 安, 終値）"},
  };
  // Makes the library the module that LoadString searches until the end of the test.
  AfxResourceModule scope(kQNResourceModule, 0);
  for (auto [id, utf8] : cases) {
    CString s;
    // In texts with a line feed, MFC shows the part before it as the status-bar prompt and the
    // part after it as the tooltip, so both halves are compared.
    ASSERT_TRUE(s.LoadString(id)) << id;
    EXPECT_EQ(std::string(s.GetString()), Sjis(utf8)) << id;
  }
}

}  // namespace
