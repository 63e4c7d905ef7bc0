#pragma once
// The first sheet's XML of a workbook file, read with libzip ("" when the
// file is no workbook). The test peers read the links of the workbooks the
// program writes with it, and the tests the sheets' cells.
#include <zip.h>

#include <string>

namespace qntest {

inline std::string SheetXml(const std::string& path) {
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
  if (!archive) return "";
  std::string xml;
  if (zip_file_t* f = zip_fopen(archive, "xl/worksheets/sheet1.xml", 0)) {
    char buffer[4096];
    for (zip_int64_t n; (n = zip_fread(f, buffer, sizeof buffer)) > 0;) xml.append(buffer, static_cast<size_t>(n));
    zip_fclose(f);
  }
  zip_close(archive);
  return xml;
}

}  // namespace qntest
