// The module's resource script parses and holds every dialog the indicator
// dialogs load.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/mfc/rc.h"
#include "platform/sjis.h"

TEST(IndicatorResources, TheScriptParsesWithEveryDialogAndString) {
  std::ifstream in(QN_SOURCE_DIR "/charting/chartscreen/res/Indicator.rc");
  std::stringstream text;
  text << in.rdbuf();
  platform::mfc::ModuleResources resources;
  std::string error;
  ASSERT_TRUE(platform::mfc::ParseResourceScript(text.str(), resources, &error)) << error;
  for (int id : {1139, 1138, 1140, 1141, 1136, 1126, 1133, 1204, 1629, 1630}) EXPECT_TRUE(resources.dialogs.count(id)) << id;
  CString text34333;
  ASSERT_TRUE(platform::mfc::FindString("QCChart", 34333, text34333));
  EXPECT_EQ(std::string(text34333), platform::Utf8ToSjis("無効な入力値です"));
}
