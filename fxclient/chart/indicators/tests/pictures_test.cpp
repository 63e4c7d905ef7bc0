// Every shipped indicator added to a real chart with bars: its lines are
// drawn in its panel. The pictures are kept when QN_KVE_PICTURES names a
// folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "ControlFixture.h"
#include "CtrlBuffer.h"
#include "SaveText.h"
#include "Series.h"
#include "XmlPack.h"
#include "platform/loader.h"

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

struct Shipped {
  int kind, code;
  std::string name;
};

std::vector<Shipped> ShippedSeries() {
  std::vector<Shipped> out;
  CXmlPack list;
  if (!list.LoadXML(std::string(QN_FX_HOME) + "/Chart/EDI/Indicator.crt")) return out;
  for (CXmlNode* node = list.GetRoot()->GetChildNode(); node; node = node->GetNextNode()) {
    Shipped s{0, 0, node->GetParam("name")};
    SF_GetDecodeInfo(node->GetParam("type").c_str(), s.kind);
    GetTransData(s.code, node->GetParam("extra-id"));
    out.push_back(s);
  }
  return out;
}

class KvePictures : public kvctest::ControlTest {
 protected:
  void SetUp() override {
    platform::SetModuleFolder(QN_BIN_DIR);
    ControlTest::SetUp();
    base.Write("sys/DataEng.crt", ReadFile(std::string(QN_FX_HOME) + "/Chart/System/DataEng.crt"));
    base.Write("Chart/EDI/Indicator.crt", ReadFile(std::string(QN_FX_HOME) + "/Chart/EDI/Indicator.crt"));
  }
};

TEST_F(KvePictures, EveryShippedIndicatorShowsItsLines) {
  const auto shipped = ShippedSeries();
  ASSERT_FALSE(shipped.empty());
  for (const Shipped& s : shipped) {
    // A non-time series is shown through the chart-type switch, not added.
    if (s.kind != 0) continue;
    ASSERT_EQ(Create(), 1) << s.name;
    gate->GetCtrlCfg()->m_bSNShow = 1;
    ASSERT_EQ(Feed(200), 1) << s.name;
    SEF_AddSeries(ctrl, s.kind, s.code, nullptr);
    ASSERT_GE(gate->GetBuffer()->GetSeriesCount(), 1) << s.name;
    gate->PaintNow(0);
    const QImage picture = Grab();
    ASSERT_FALSE(picture.isNull()) << s.name;
    if (const char* folder = std::getenv("QN_KVE_PICTURES")) {
      char file[64];
      std::snprintf(file, sizeof file, "/kve_%d_%05X.png", s.kind, static_cast<unsigned>(s.code));
      picture.save(QString::fromStdString(std::string(folder) + file));
    }
    // The first drawn line of every shipped definition is in this blue.
    CDC* image = Layout()->GetMemDC();
    ASSERT_NE(image, nullptr);
    int blue = 0;
    for (int y = 20; y < kHeight - 40; ++y)
      for (int x = 60; x < kWidth - 80; ++x) blue += image->GetPixel(x, y) == 0xC00000;
    EXPECT_GT(blue, 40) << s.name;
    ::DestroyWindow(ctrl);
    ctrl = nullptr;
    gate = nullptr;
  }
}

}  // namespace
