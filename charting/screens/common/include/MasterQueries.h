#pragma once
// What the symbol pickers read of the symbol master database
// ("<home>\master\zurerore.db"): rows of a statement with its values bound,
// and the contract codes made from delivery months.
#include <string>
#include <vector>

namespace screens {

// The rows of the statement, every column as text (a NULL as ""), right
// blanks kept. The file must exist; a failure shows its text in a plain
// message box and gives no rows.
std::vector<std::vector<std::string>> MasterRows(const std::string& sql, const std::vector<std::string>& values);

// The contract code of a delivery month "YYYYMM...": format 0 the root, the
// year's last two digits and the month letter of "FGHJKMNQUVXZ" ('?' for a
// month outside 1-12); other formats "<root>:<ordinal>".
std::string ContractCode(const std::string& root, const std::string& deliveryMonth, int format, int ordinal);

// The text without blanks, tabs and line ends at its end.
std::string TrimRight(std::string text);

}  // namespace screens
