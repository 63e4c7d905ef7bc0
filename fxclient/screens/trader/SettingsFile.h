#pragma once
// The settings text of a settings file (".ecf"): the user's application
// settings, trade options and symbol-list settings as three elements of
// empty "item" elements, and what an import takes back from such a text.
#include <string>
#include <vector>

namespace scrtrader {

// The text for the logged-in user, written as the export writes it:
// values escaped ('"', '<', '>', '&' as entities, '\' doubled) so that every
// value reads back as it was.
std::string SettingsText();

// One value an import stores: the section suffix ("AppCfg", "TradeCFG",
// "CodeCfg"), the key and the value as it was written.
struct SettingValue {
  std::string element, key, value;
};
struct ParsedSettings {
  std::vector<SettingValue> taken;
  std::vector<std::string> skipped;  // "element" or "element/key" not taken
};
// The values of a settings text; false when it does not parse. Only the
// three elements and their known keys are taken; values without escapes
// (older files) read as written.
bool ParseSettingsText(const std::string& text, ParsedSettings* out);

}  // namespace scrtrader
