// Pictures of a control as the user sees it (grabs of the host window):
// fed 200 day bars, with and without the side panel. They go to
// QN_KVC_PICTURES when it names a folder.
#include <gtest/gtest.h>

#include <cstdlib>


#include "ControlFixture.h"
#include "qntest/QtApplication.h"

namespace {

[[maybe_unused]] const auto* const kApp = qntest::InstallQtApplication();

void Keep(const QImage& image, const std::string& name) {
  if (const char* folder = std::getenv("QN_KVC_PICTURES"))
    image.save(QString::fromStdString(std::string(folder) + "/" + name));
}

class ControlPictures : public kvctest::ControlTest {};

TEST_F(ControlPictures, TwoHundredDayBars) {
  ASSERT_EQ(Create(0, 1), 1);
  ASSERT_EQ(Feed(200), 1);
  const QImage picture = Grab();
  ASSERT_FALSE(picture.isNull());
  Keep(picture, "control.png");
}

TEST_F(ControlPictures, WithTheSidePanel) {
  ASSERT_EQ(Create(1, 1), 1);
  ASSERT_EQ(Feed(200), 1);
  const QImage picture = Grab();
  ASSERT_FALSE(picture.isNull());
  Keep(picture, "control-side.png");
}

}  // namespace
