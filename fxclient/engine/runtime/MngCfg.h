#pragma once
// The configuration manager (UXMngCfg): the system list from system.ini and
// syscfg.cfg, the user list from usrcfg.cfg and every change made since.
// A change of the user list is written to usrcfg.cfg shortly after it is
// made (the changes of one user action together), not only when the
// engine unloads: a killed program keeps what the user set.
#include <string>
#include <vector>

#include "EngineObject.h"
#include "platform/window.h"
#include "zb_eng/IUXMngCfg.h"

class CComNode;

class CUXMngCfg : public ux::EngineObject<IUXMngCfg> {
 public:
  // A new manager that has read the three files.
  static HRESULT Create(IUnknown** object);
  ~CUXMngCfg() override;
  // How long after a change of the user list it is written.
  static constexpr unsigned kWriteDelayMs = 200;

  HRESULT QueryInterface(const IID& iid, void** object) override;
  UX_IMPLEMENT_DISPATCH(IUXMngCfg)

  HRESULT Load() override;
  HRESULT LoadUsrCfg() override { return S_OK; }
  HRESULT UnLoad() override;
  HRESULT GetCfgValue(char* szSec, char* szKey, LONG* pVal) override;
  HRESULT GetCfgString(char* szSec, char* szKey, BSTR* szVal) override;
  HRESULT SetCfgValue(char* szSec, char* szKey, LONG nVal) override;
  HRESULT SetCfgString(char* szSec, char* szKey, char* szVal) override;
  HRESULT WriteConfig() override;
  HRESULT DeleteSection(char* szSec) override;

  struct Item {
    std::string key, value;
  };
  struct Section {
    std::string name;
    std::vector<Item> items;
  };
  using List = std::vector<Section>;

  // Adds the sections of a configuration file to `list` by the merge rule:
  // a repeated section takes the new keys, a repeated key keeps the first
  // value.
  // An enciphered file is deciphered first.
  static void Merge(const char* path, List* list, bool enciphered = false);
  // The list in the file's format.
  static std::string Format(const List& list);

 private:
  CUXMngCfg() = default;
  // The value of section/key by the lookup rule, null when not found.
  const std::string* Find(const char* section, const char* key) const;
  Item* UserItem(const char* section, const char* key);
  // The user list changed: its write is due within kWriteDelayMs (on the
  // thread's message loop; the write at unload stays the last resort).
  void Changed();

  List system_, user_;
  bool enciphered_ = false;
  bool dirty_ = false;
  HWND writer_ = nullptr;  // the window whose timer writes the changes
  bool writeDue_ = false;
};
