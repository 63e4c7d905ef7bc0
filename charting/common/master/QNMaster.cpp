#include "QNMaster.h"

#include "QnPort.h"

namespace {

// The process-wide master access: one port of the default agent, used
// only for the synchronous master queries, so it notifies no window.
class CMasterObject {
 public:
  CMasterObject() : port_(nullptr, 0) { port_.Attach(""); }
  virtual ~CMasterObject() { port_.Detach(); }

  QN2::QnPort& Port() {
    // A lookup made before the feed was registered attached nothing;
    // later lookups reach the agent once it exists.
    if (!port_.GetAgent()) port_.Attach("");
    return port_;
  }

 private:
  QN2::QnPortWin port_;
};

// Made and dropped by the library's start-up and shut-down on the UI
// thread, which alone calls the look-ups; no lock.
CMasterObject* g_master = nullptr;

QN2::QnPort& Port() {
  if (!g_master) g_master = new CMasterObject;
  return g_master->Port();
}

}  // namespace

std::string FGetNameWithSCode(const std::string& code, const std::string&) {
  return Port().QueryMasterField(code, QNMASTERDEF::MI_NAME);
}

std::string FGetTypeWithSCode(const std::string& code) {
  return Port().QueryMasterField(code, QNMASTERDEF::MI_TYPE);
}

std::string FGetValueWithSCode(const std::string& code, QNMASTERDEF::enumMasterIndex field,
                               const std::string&) {
  return Port().QueryMasterField(code, field);
}

int FIsExistSCode(const std::string& code, const std::string&) {
  return Port().QueryMasterField(code, QNMASTERDEF::MI_NAME).empty() ? 0 : 1;
}

std::string FGetRefcodes() { return Port().GetRefcodesMasterField(); }

std::string FGetSCodeWithName(const std::string& name, const std::string&) {
  return Port().QuerySymbolWithName(name);
}

std::string FGetSCodeWithName4MIndex(const std::string& name) {
  return Port().QueryBankiriSymbolWithName(name);
}

void FGetValueListWithFilter(int field, int filterField, const std::string& filter,
                             std::vector<std::string>& out, const std::string&) {
  Port().QueryMasterListWithFilter(static_cast<QNMASTERDEF::enumMasterIndex>(field),
                                   static_cast<QNMASTERDEF::enumMasterIndex>(filterField), filter, out);
}

void FGetCodeListWithFilter(QNMASTERDEF::enumMasterIndex filterField, const std::string& filter,
                            std::vector<std::string>& out, const std::string&) {
  Port().QueryMasterListWithFilter(QNMASTERDEF::MI_CODE, filterField, filter, out);
}

void FShutDownMasterLib() {
  delete g_master;
  g_master = nullptr;
}

std::string FStripPriceSide(const std::string& name) {
  if (name.size() < 2) return name;
  const std::string side = name.substr(name.size() - 2);
  return side == "_S" || side == "_B" || side == "_M" ? name.substr(0, name.size() - 2) : name;
}
