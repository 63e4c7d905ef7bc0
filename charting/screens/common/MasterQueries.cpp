// Reading the symbol master for the pickers.
#include "MasterQueries.h"

#include <cstdio>
#include <cstdlib>

#include "QN2Error.h"
#include "QnCommonData.h"
#include "SqliteDb.h"
#include "platform/mfc/app.h"

namespace screens {

// The result is all or nothing: an error halfway through drops the rows already read. A caller
// can't tell a failure from a statement that matched no rows.
std::vector<std::vector<std::string>> MasterRows(const std::string& sql, const std::vector<std::string>& values) {
  std::vector<std::vector<std::string>> rows;
  try {
    SqliteDb db;
    const std::string path = FnGetCommonData(OVPATH_HOME) + "\\master\\zurerore.db";
    db.OpenExisting(path.c_str());
    // Declared after the database, the statement is destroyed before it, also when an exception
    // leaves the block.
    SqliteStatement statement(db.GetHandle(), sql.c_str());
    // Parameters count from 1, so values[0] fills the first one.
    for (size_t i = 0; i < values.size(); ++i) statement.Bind(static_cast<int>(i) + 1, values[i]);
    while (statement.Step()) {
      std::vector<std::string> row;
      for (int c = 0; c < statement.ColumnCount(); ++c) row.push_back(statement.Text(c));
      rows.push_back(std::move(row));
    }
  } catch (const QN2::QN2Error& error) {
    AfxMessageBox(error.what(), MB_OK);
    rows.clear();
  }
  return rows;
}

std::string ContractCode(const std::string& root, const std::string& deliveryMonth, int format, int ordinal) {
  static const char kLetters[] = "FGHJKMNQUVXZ";
  char out[512];
  if (format == 0) {
    // For root "AB" and "202403" the month is 3 and the result "AB24H". A text shorter than 6
    // characters gives month 0 and so '?'.
    const int month = deliveryMonth.size() >= 6 ? std::atoi(deliveryMonth.substr(4, 2).c_str()) : 0;
    std::snprintf(out, sizeof out, "%s%s%c", root.c_str(),
                  deliveryMonth.size() >= 4 ? deliveryMonth.substr(2, 2).c_str() : "",
                  month >= 1 && month <= 12 ? kLetters[month - 1] : '?');
  } else {
    std::snprintf(out, sizeof out, "%s:%d", root.c_str(), ordinal);
  }
  return out;
}

std::string TrimRight(std::string text) {
  // Testing for empty first keeps back() valid when the text is nothing but blanks.
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
    text.pop_back();
  return text;
}

}  // namespace screens
