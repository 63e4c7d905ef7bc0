#include "CompiledModule.h"

#include <libtcc.h>

#include <cctype>
#include <utility>

#include "CapiTable.h"
#include "CodeBlock.h"
#include "Q2_IndEnv.h"
#include "QN2Error.h"
#include "QNFormat.h"

namespace QN2 {
namespace {

// The compiler's own messages never reach the user; only result codes do.
void IgnoreCompilerMessage(void*, const char*) {}

}  // namespace

CompiledModule::CompiledModule(Q2_IndEnv* env, std::string formulaName, std::string cls,
                               std::string workDir, std::string cFile)
    : formulaName_(std::move(formulaName)),
      cFile_(std::move(cFile)),
      cls_(std::move(cls)),
      workDir_(std::move(workDir)),
      env_(env) {}

CompiledModule::~CompiledModule() { ReleaseCode(); }

std::string CompiledModule::EntryName(const std::string& cls, const std::string& cName,
                                      const std::string& suffix) {
  std::string lower = cName;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return (cls == "msi" ? std::string("lsi") : cls) + "_" + lower + "_" + suffix;
}

void CompiledModule::Compile() {
  state_ = tcc_new();
  if (!state_) throw QN2Error("tcc_add_file:%s result=%d", MessageHead(cFile_).c_str(), -1);
  tcc_set_error_func(state_, this, IgnoreCompilerMessage);
  // No C library and no host symbols: compiled code links only against the
  // registered callbacks and the compiler's runtime object.
  tcc_set_options(state_, "-nostdlib");
  tcc_set_output_type(state_, TCC_OUTPUT_MEMORY);
  tcc_define_symbol(state_, "_Q2_LINK", "");

  int result = tcc_add_file(state_, cFile_.c_str());
  if (result != 0) {
    ReleaseCode();
    throw QN2Error("tcc_add_file:%s result=%d", MessageHead(cFile_).c_str(), result);
  }
  for (const CapiSymbol& symbol : RegisteredCapiSymbols()) {
    tcc_add_symbol(state_, symbol.name, symbol.address);
  }
  tcc_add_file(state_, (workDir_ + "/libtcc.bin").c_str());

  result = tcc_relocate(state_, nullptr);
  if (result >= 0) {
    code_ = new CodeBlock(static_cast<std::size_t>(result));
    result = tcc_relocate(state_, code_->data());
  }
  if (result < 0) {
    ReleaseCode();
    throw QN2Error("tcc linking error: result=%d", result);
  }
  code_->RegisterUnwindInfo();

  init_ = reinterpret_cast<InitEntry>(FindEntry(state_, "init"));
  call_ = reinterpret_cast<CallEntry>(FindEntry(state_, "call"));
  // The code lives in the module's own block, so the state can go.
  tcc_delete(state_);
  state_ = nullptr;
  Init();
}

void* CompiledModule::FindEntry(TCCState* state, const char* suffix) {
  const FormulaTranslator& translator = GetFormulaTranslator();
  std::string cName = translator.cname ? translator.cname(formulaName_) : formulaName_;
  std::string name = EntryName(cls_, cName, suffix);
  void* entry = tcc_get_symbol(state, name.c_str());
  if (!entry) throw QN2Error("tcc linking error(cannot find entry:%s): result=%d", MessageHead(name).c_str(), -1);
  return entry;
}

void CompiledModule::Init() { self_ = init_(env_); }

void CompiledModule::Call() {
  if (!self_) Init();
  call_(env_, self_);
}

void CompiledModule::ReleaseCode() {
  if (state_) {
    tcc_delete(state_);
    state_ = nullptr;
  }
  delete code_;
  code_ = nullptr;
  init_ = nullptr;
  call_ = nullptr;
}

}  // namespace QN2
