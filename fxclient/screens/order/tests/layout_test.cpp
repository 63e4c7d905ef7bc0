// The lists of the cancel screens and of the position-clearing dialog, as
// the installation ships them: every column, the last one included, lies
// beside the grid's vertical scroll bar, so no price is cut at its right.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string FileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

int Attribute(const std::string& tag, const char* name) {
  std::smatch found;
  const std::regex pattern(std::string("\\b") + name + "=\"(\\d+)\"");
  return std::regex_search(tag, found, pattern) ? std::stoi(found[1]) : -1;
}

// The scroll bar's width the engine takes from the installation's settings.
int ScrollBarWidth() {
  const std::string ini = FileText(fs::path(QN_FX_HOME) / "sys" / "system.ini");
  std::smatch found;
  const std::regex pattern("key=\"ScrollBarWidth\"\\s*value=\"(\\d+)\"");
  return std::regex_search(ini, found, pattern) ? std::stoi(found[1]) : -1;
}

TEST(ShippedLists, EveryColumnOfAScrolledListLiesBesideItsScrollBar) {
  struct Case {
    const char* file;
    const char* grid;
  } cases[] = {{"scr/FXF2112.zsx", "grid01"},
               {"scr/FXOTCF2112.zsx", "grid01"},
               {"scr/FXVMT02F2112.zsx", "grid01"},
               {"scr/lib/FXL_OCD_Clear.zsx", "grid02"}};
  const int bar = ScrollBarWidth();
  ASSERT_GT(bar, 0);
  for (const Case& c : cases) {
    const std::string screen = FileText(fs::path(QN_FX_HOME) / c.file);
    const size_t at = screen.find(std::string("<grid name=\"") + c.grid + "\"");
    ASSERT_NE(at, std::string::npos) << c.file << " " << c.grid;
    const std::string grid = screen.substr(at, screen.find('>', at) - at);
    ASSERT_NE(grid.find("NCS_VSCROLL"), std::string::npos) << c.file << ": a list with its scroll bar";
    const size_t body = screen.find("<body", at);
    const std::string columns = screen.substr(body, screen.find("</body>", body) - body);
    int width = 0;
    const std::regex item("<item [^>]*>");
    for (auto it = std::sregex_iterator(columns.begin(), columns.end(), item); it != std::sregex_iterator(); ++it)
      width += Attribute(it->str(), "width");
    // The grid's frame takes a pixel on each side.
    EXPECT_LE(width, Attribute(grid, "width") - 2 - bar) << c.file << ": the columns' width";
  }
}

// The order lists and details of every edition put their paging text
// ("<MESSAGE> 3件中　1-3件表示 </MESSAGE>", as the server words its
// messages) into their linkers' message cells and the detail's second
// cell: each is a message cell, which shows the text inside the tags, not
// the tags.
TEST(ShippedLists, TheCellsThatShowAListsPagingTextAreMessageCells) {
  struct Case {
    const char* file;
    const char* cell;
  } cases[] = {{"scr/FXF2130.zsx", "cell_MSG"},         {"scr/FXF2140.zsx", "cell_MSG"},
               {"scr/FXF2140.zsx", "cell_MSG2"},        {"scr/FXOTCF2130.zsx", "cell_MSG"},
               {"scr/FXOTCF2140.zsx", "cell_MSG"},      {"scr/FXOTCF2140.zsx", "cell_MSG2"},
               {"scr/FXVMT02F2130.zsx", "cell_MSG"},    {"scr/lib/FXVMT02L2140.zsx", "cell_MSG"}};
  for (const Case& c : cases) {
    const std::string screen = FileText(fs::path(QN_FX_HOME) / c.file);
    const size_t at = screen.find(std::string("<cell name=\"") + c.cell + "\"");
    ASSERT_NE(at, std::string::npos) << c.file << " " << c.cell;
    const std::string cell = screen.substr(at, screen.find('>', at) - at);
    EXPECT_NE(cell.find("oncreate=\"zb_ctl::MSGCtrl_Create\""), std::string::npos) << c.file << " " << c.cell;
    EXPECT_NE(cell.find("onupdatevalue=\"zb_ctl::MSGCtrl_Update\""), std::string::npos) << c.file << " " << c.cell;
  }
}

}  // namespace
