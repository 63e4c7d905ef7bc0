// Extension libraries: a module's state initialised once, its libraries
// listed newest first while they live, and taken out with the module.
#include "platform/mfc/extension.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Listed() {
  std::vector<std::string> out;
  for (CDynLinkLibrary* l = AfxGetFirstDynLinkLibrary(); l; l = l->m_pNextDLL) out.push_back(l->m_hModule ? l->m_hModule : "");
  return out;
}

TEST(ExtensionModule, RegistersInitialisedModulesAndTakesThemOutWithTheirModule) {
  AFX_EXTENSION_MODULE none, a, b;
  EXPECT_FALSE(AfxInitExtensionModule(none, nullptr));
  EXPECT_FALSE(AfxInitExtensionModule(none, ""));
  EXPECT_FALSE(none.bInitialized);
  {
    // A state that was never initialised registers nothing.
    CDynLinkLibrary nothing(none);
    EXPECT_EQ(nothing.m_hModule, nullptr);
    EXPECT_TRUE(Listed().empty());
  }
  ASSERT_TRUE(AfxInitExtensionModule(a, "First.dll"));
  ASSERT_TRUE(AfxInitExtensionModule(a, "Other.dll"));  // initialised before: unchanged
  EXPECT_STREQ(a.hModule, "First.dll");
  EXPECT_STREQ(a.hResource, "First.dll");
  ASSERT_TRUE(AfxInitExtensionModule(b, "Second.dll"));
  new CDynLinkLibrary(a);
  auto* second = new CDynLinkLibrary(b);
  new CDynLinkLibrary(a);
  EXPECT_EQ(Listed(), (std::vector<std::string>{"First.dll", "Second.dll", "First.dll"}));
  AfxTermExtensionModule(a);
  EXPECT_EQ(Listed(), (std::vector<std::string>{"Second.dll"}));
  EXPECT_FALSE(a.bInitialized);
  delete second;
  EXPECT_TRUE(Listed().empty());
  AfxTermExtensionModule(b);
  EXPECT_FALSE(b.bInitialized);
}

}  // namespace
