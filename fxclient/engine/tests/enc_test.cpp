#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "ConfigFixture.h"
#include "EncModule.h"
#include "MngGDI.h"
#include "qntest/FreshProcess.h"
#include "zb_eng/IUXMngFrame.h"
#include "zb_eng/UXEngine.h"

namespace {

using uxtest::Lines;
using uxtest::Section;
using uxtest::Text;

// A program folder whose settings turn the cipher on, with the cipher
// library of the installation beside the engine.
class EncipheredFolder : public uxtest::ConfigTest {
 protected:
  void SetUp() override {
    ConfigTest::SetUp();
    std::filesystem::copy_file(std::filesystem::path(QN_BIN_DIR) / "libzb_enc.so", folder_.Root() / "libzb_enc.so");
  }
  void WriteSystem(const std::string& handlers) {
    folder_.Write("sys/system.ini", Section("PRODUCT", {{"Use-Enc", "TRUE"}}) + handlers +
                                        Section("GDI", {{"current", "gdi\\sheet.xml"}}));
  }
  // `text` enciphered as the engine writes it, through the library's own entry point.
  static std::string Enciphered(const std::string& text) {
    auto encipher = reinterpret_cast<ux::CipherEntryPoint>(CENCModule::LoadFunc("zb_enc::EncryptExp"));
    EXPECT_NE(encipher, nullptr);
    std::string buffer(text.size() + 24, '\0');
    std::copy(text.begin(), text.end(), buffer.begin());
    size_t at = 0, remaining = text.size();
    while (encipher && remaining > 0) {
      const int n = encipher(nullptr, 0, buffer.data() + at, static_cast<int>(std::min<size_t>(remaining, 2048)));
      at += static_cast<size_t>(n);
      remaining -= std::min(remaining, static_cast<size_t>(n));
    }
    buffer.resize(at);
    return buffer;
  }
};

// Until a configuration names them, the entry points are unbound. Each
// stays bound for the life of the process once another test bound it, so
// the checks run in a process of their own, whatever ran here before.
TEST_F(EncipheredFolder, WithoutEntryPointsEveryEncipheredReadFails) {
  constexpr const char* kUnboundProcess = "QN_ENC_UNBOUND_PROCESS";
  if (!qntest::InFreshProcess(kUnboundProcess)) {
    EXPECT_EQ(qntest::RunCurrentTestInFreshProcess(kUnboundProcess), 0)
        << "the test run alone in a process that bound no entry point (its output above)";
    return;
  }
  WriteSystem("");
  folder_.Write("sys/syscfg.cfg", Enciphered(Section("S", {{"k", "v"}})));
  Make();
  EXPECT_EQ(Get("S", "k"), "<none>");
  const std::string path = ux::GetModulePath() + "sys\\syscfg.cfg";
  EXPECT_TRUE(Logged("3 xml Decrypt fail. (" + path + ")")) << "no decipher entry point is bound";
  char block[16] = {};
  EXPECT_EQ(ux::DecipherBlock(nullptr, 0, block, 16), -1);
  EXPECT_EQ(ux::EncipherBlock(nullptr, 0, block, 16), -1);
  config_->SetCfgString(Text("U"), Text("k"), Text("v"));
  config_->WriteConfig();
  EXPECT_FALSE(std::filesystem::exists(folder_.Root() / "usr" / "usrcfg.cfg")) << "nothing is written in the clear";
}

TEST_F(EncipheredFolder, SettingsScreensAndTheStyleSheetAreDeciphered) {
  WriteSystem(Section("HandlerPtr", {{"XmlEncryptFunction", "zb_enc::EncryptExp"},
                                     {"XmlDecryptFunction", "zb_enc:::DecryptExp"}}));
  folder_.Write("sys/syscfg.cfg", Enciphered(Section("Sys", {{"k", "from syscfg"}})));
  folder_.Write("usr/usrcfg.cfg", Enciphered(Section("Usr", {{"k", "from usrcfg"}})));
  Make();
  EXPECT_EQ(Get("Sys", "k"), "from syscfg");
  EXPECT_EQ(Get("Usr", "k"), "from usrcfg");

  // The user file is written enciphered, whole blocks, and reads back.
  config_->SetCfgString(Text("Usr"), Text("n"), Text("new"));
  EXPECT_EQ(config_->WriteConfig(), S_OK);
  const std::string written = folder_.Read("usr/usrcfg.cfg");
  EXPECT_EQ(written.size() % 16, 0u);
  EXPECT_EQ(written.find("section"), std::string::npos) << "nothing of the text in the clear";
  Make();
  EXPECT_EQ(Get("Usr", "n"), "new");

  // A screen and a style sheet read through the same reader.
  ASSERT_EQ(DllRegisterServer(), S_OK);
  IUXMngCfg* singleton = ux::ConfigManager();
  ASSERT_NE(singleton, nullptr);
  singleton->Load();
  folder_.Write("scr/ciphered.zsx", Enciphered("<dialog name=\"c\" width=\"100\" height=\"50\"/>"));
  folder_.Write("scr/plain.zsx", "<dialog name=\"p\" width=\"100\" height=\"50\"/>");
  IUXMngFrame* frames = ux::FrameManager();
  ASSERT_NE(frames, nullptr);
  for (const char* file : {"scr\\ciphered.zsx", "scr\\plain.zsx"}) {
    BSTR path = SysAllocStringSjis(ux::GetModulePath() + file);
    IUnknown* object = nullptr;
    const HRESULT loaded = frames->LoadLib(path, nullptr, nullptr, nullptr, nullptr, &object);
    SysFreeString(path);
    const bool ciphered = std::string(file).find("ciphered") != std::string::npos;
    EXPECT_EQ(loaded, ciphered ? S_OK : S_FALSE) << file << ": with the cipher on, a plain screen does not decipher";
    if (object) object->Release();
  }
  frames->Release();

  folder_.Write("gdi/sheet.xml", Enciphered("<gdi><style name=\"ciphered\"><normal/></style></gdi>"));
  IUnknown* made = nullptr;
  ASSERT_EQ(CUXMngGDI::Create(&made), S_OK);
  auto* gdi = static_cast<IUXMngGDI*>(static_cast<CUXMngGDI*>(made));
  BSTR sheet = SysAllocStringSjis(ux::GetModulePath() + "gdi\\sheet.xml");
  gdi->Load(sheet);
  SysFreeString(sheet);
  st_gdi_style* style = nullptr;
  BSTR name = SysAllocStringSjis("ciphered");
  gdi->GetGDIStyle(name, &style);
  SysFreeString(name);
  EXPECT_NE(style, nullptr) << "the deciphered sheet's style";
  gdi->Release();
  // The process's configuration goes back to settings without the cipher:
  // the tests that run after this one in the process read plain files.
  folder_.Write("sys/system.ini", "");
  singleton->Load();
  EXPECT_EQ(ux::GetCfgString("PRODUCT", "Use-Enc", ""), "");
  singleton->Release();
}

// Settings loaded again after the cipher was turned off in system.ini are
// read and written in the clear; turned on again, the user file is
// enciphered again.
TEST_F(EncipheredFolder, ALoadAgainFollowsTheSwitchAsItIsNow) {
  WriteSystem(Section("HandlerPtr", {{"XmlEncryptFunction", "zb_enc::EncryptExp"},
                                     {"XmlDecryptFunction", "zb_enc::DecryptExp"}}));
  Make();
  folder_.Write("sys/system.ini", Section("PRODUCT", {{"Use-Enc", "FALSE"}}));
  folder_.Write("usr/usrcfg.cfg", Section("Usr", {{"k", "plain"}}));
  ASSERT_EQ(config_->Load(), S_OK);
  EXPECT_EQ(Get("Usr", "k"), "plain") << "a plain user file is read in the clear";
  config_->SetCfgString(Text("Usr"), Text("n"), Text("new"));
  ASSERT_EQ(config_->WriteConfig(), S_OK);
  EXPECT_NE(folder_.Read("usr/usrcfg.cfg").find("<section name=\"Usr\">"), std::string::npos)
      << "written in the clear";

  WriteSystem("");
  ASSERT_EQ(config_->Load(), S_OK);
  EXPECT_EQ(Get("Usr", "n"), "<none>") << "with the switch on again, the plain file does not decipher";
  config_->SetCfgString(Text("Usr"), Text("n"), Text("again"));
  ASSERT_EQ(config_->WriteConfig(), S_OK);
  EXPECT_EQ(folder_.Read("usr/usrcfg.cfg").find("section"), std::string::npos) << "written enciphered";
  ASSERT_EQ(config_->Load(), S_OK);
  EXPECT_EQ(Get("Usr", "n"), "again");
}

TEST_F(EncipheredFolder, FilesAreDecipheredInChunksOf2048Bytes) {
  WriteSystem(Section("HandlerPtr", {{"XmlDecryptFunction", "zb_enc::DecryptExp"}}));
  Make();
  // 4112 bytes: chunks of 2048, 2048 and 16.
  std::string text = "<root name=\"long\">";
  while (text.size() < 4112 - 7) text += ' ';
  text += "</root>";
  ASSERT_EQ(text.size(), 4112u);
  folder_.Write("long.xml", Enciphered(text));
  CComXML_AES xml;
  const std::string path = ux::GetModulePath() + "long.xml";
  EXPECT_EQ(xml.LoadAESData(path.c_str()), 4112);
  ASSERT_EQ(xml.loadXML_AES(path.c_str()), 1);
  ASSERT_NE(xml.getRoot(), nullptr);
  EXPECT_EQ(xml.getRoot()->getParam("name")(), std::string("long"));
  EXPECT_EQ(std::string(xml.getFileName()()), path);

  struct Case {
    const char* file;
    std::string bytes;
    const char* logged;
  } cases[] = {
      {"empty.xml", "", nullptr},                                    // no buffer, nothing to decipher
      {"ragged.xml", std::string(4100, 'x'), "3 xml Decrypt fail. (%s)"},  // the last chunk is no whole block
  };
  for (const Case& c : cases) {
    folder_.Write(c.file, c.bytes);
    Lines().clear();
    const std::string where = ux::GetModulePath() + c.file;
    EXPECT_EQ(xml.loadXML_AES(where.c_str()), 0) << c.file;
    if (c.logged) {
      char line[512];
      std::snprintf(line, sizeof line, c.logged, where.c_str());
      EXPECT_TRUE(Logged(line)) << c.file;
    }
  }
  Lines().clear();
  const std::string missing = ux::GetModulePath() + "missing.xml";
  EXPECT_EQ(xml.loadXML_AES(missing.c_str()), 0);
  EXPECT_TRUE(Logged("3 " + missing + " file open fail\n"));
  // A folder of the name opens as a file would and has no file's length:
  // it is refused as a missing file is.
  Lines().clear();
  const std::string folder = ux::GetModulePath() + "sys";
  EXPECT_EQ(xml.loadXML_AES(folder.c_str()), 0);
  EXPECT_TRUE(Logged("3 " + folder + " file open fail\n"));
}

TEST_F(EncipheredFolder, TheFirstBindingIsKept) {
  WriteSystem(Section("HandlerPtr", {{"XmlDecryptFunction", "zb_enc::DecryptExp"}}));
  Make();
  WriteSystem(Section("HandlerPtr", {{"XmlDecryptFunction", "nosuch::Decrypt"}}));
  folder_.Write("sys/syscfg.cfg", Enciphered(Section("S", {{"k", "still read"}})));
  Lines().clear();
  Make();
  EXPECT_EQ(Get("S", "k"), "still read");
  EXPECT_FALSE(Logged("3 not found dll(nosuch).")) << "a bound entry point is not looked up again";

  EXPECT_EQ(CENCModule::LoadFunc("nosuch::Decrypt"), nullptr);
  EXPECT_TRUE(Logged("3 not found dll(nosuch)."));
  EXPECT_EQ(CENCModule::LoadFunc("zb_enc::NoSuchFunction"), nullptr);
  EXPECT_TRUE(Logged("3 not found function ptr(zb_enc)."));
  EXPECT_EQ(CENCModule::LoadFunc("../zb_enc::EncryptExp"), nullptr) << "only the program folder's libraries serve";
  EXPECT_NE(CENCModule::LoadFunc("ZB_ENC::EncryptExp"), nullptr) << "library names ignore letter case";
}

}  // namespace
