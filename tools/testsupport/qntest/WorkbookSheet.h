#pragma once
// The first sheet's XML of a workbook file, read with libzip ("" when the
// file is no workbook). The test peers read the links of the workbooks the
// program writes with it, and the tests the sheets' cells.
#include <zip.h>

#include <string>

namespace qntest {

// One entry of the workbook's archive ("" when it is missing).
inline std::string WorkbookEntry(const std::string& path, const char* entry) {
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
  if (!archive) return "";
  std::string xml;
  if (zip_file_t* f = zip_fopen(archive, entry, 0)) {
    char buffer[4096];
    for (zip_int64_t n; (n = zip_fread(f, buffer, sizeof buffer)) > 0;) xml.append(buffer, static_cast<size_t>(n));
    zip_fclose(f);
  }
  zip_close(archive);
  return xml;
}

inline std::string SheetXml(const std::string& path) { return WorkbookEntry(path, "xl/worksheets/sheet1.xml"); }

// The texts of the cells live in the shared strings.
inline std::string SharedStringsXml(const std::string& path) { return WorkbookEntry(path, "xl/sharedStrings.xml"); }

}  // namespace qntest
