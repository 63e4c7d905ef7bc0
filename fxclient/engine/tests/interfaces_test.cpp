#include <gtest/gtest.h>

#include <string>

#include "TagTable.h"
#include "zb_eng/IUXMngFrame.h"
#include "zb_eng/UXEngine.h"

namespace {

// Names of derived interfaces resolve through their bases, and the dispatch
// ids are the interfaces' own.
TEST(Interfaces, DispatchNamesFollowTheInterfaceChain) {
  struct Case {
    bool (*lookup)(const char*, DISPID*);
    const char* name;
    DISPID id;
  } cases[] = {
      {&IUXWndDialog::DispatchIdOfName, "EndDialogEx", 703},
      {&IUXWndDialog::DispatchIdOfName, "domodal", 701},
      {&IUXWndDialog::DispatchIdOfName, "QueryGroupSave", 553},
      {&IUXWndDialog::DispatchIdOfName, "GetChildCtrl", 335},
      {&IUXWndDialog::DispatchIdOfName, "RegistUICtrl", 356},
      {&IUXWndDialog::DispatchIdOfName, "DropShadow", 202},
      {&IUXWndDialog::DispatchIdOfName, "Text", 100},
      {&IUXWndDialog::DispatchIdOfName, "RunAnimate", 152},
      {&IUXControl::DispatchIdOfName, "GetCtrlEx", 141},
      {&IUXMngFrame::DispatchIdOfName, "TranslateAccelerator", 10},
      {&IUXMngFrame::DispatchIdOfName, "ClearScreen", 22},
      {&IUXMngGDI::DispatchIdOfName, "GetFontRate", 12},
  };
  for (const auto& c : cases) {
    DISPID id = 0;
    EXPECT_TRUE(c.lookup(c.name, &id)) << c.name;
    EXPECT_EQ(id, c.id) << c.name;
  }
  DISPID id = 0;
  EXPECT_FALSE(IUXControl::DispatchIdOfName("EndDialogEx", &id)) << "a base does not know its derived members";
}

TEST(Interfaces, ScreenTagsNameTheirClasses) {
  struct Case {
    const char* tag;
    CLSID clsid;
  } cases[] = {
      {"dialog", CLSID_UXWndDialog}, {"Button", CLSID_UXCtlButton},   {"BUTTON", CLSID_UXCtlButton},
      {"cell", CLSID_UXCtlCell},     {"export", CLSID_UXCtlGate},     {"datarecordset", CLSID_UXDataRecordset},
      {"datalink", CLSID_UXDataLinker}, {"import", CLSID{}},          {"embed", CLSID{}},
      {"buttons", CLSID{}},          {"", CLSID{}},                   {nullptr, CLSID{}},
  };
  for (const auto& c : cases) EXPECT_EQ(ux::ClassOfTag(c.tag), c.clsid) << (c.tag ? c.tag : "null");
  EXPECT_EQ(ux::ClassOfTag(std::string(300, 'x').c_str()), CLSID{});
}

}  // namespace
