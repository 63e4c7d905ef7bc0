// One section of the client's XML configuration file rewritten in place.
#include <fstream>
#include <iterator>

#include "PeerParts.h"

namespace tradepeer {

// Reads the whole file, builds the section anew and puts it in place of the old one, or at the end
// when the name is not found. A file that cannot be read counts as empty and is created.
bool WriteConfigSection(const std::string& path, const std::string& name,
                        const std::vector<std::pair<std::string, std::string>>& items) {
  std::string text;
  {
    std::ifstream in(path, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), {});
  }
  std::string section = "<section name=\"" + name + "\">\n";
  for (const auto& [key, value] : items) section += "  <item key=\"" + key + "\" value=\"" + value + "\"/>\n";
  section += "</section>\n";
  const size_t start = text.find("<section name=\"" + name + "\"");
  if (start != std::string::npos) {
    size_t end = text.find("</section>", start);
    // 10 is the length of the closing tag; without one, everything to the end of the file is
    // replaced.
    end = end == std::string::npos ? text.size() : end + 10;
    if (end < text.size() && text[end] == '\n') ++end;
    text.replace(start, end - start, section);
  } else {
    text += section;
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out);
}

}  // namespace tradepeer
