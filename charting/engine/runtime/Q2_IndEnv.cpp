// Construction, building of modules and parameter substitution.
#include "Q2_IndEnv.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>
#include <string_view>
#include <typeinfo>

#include "CompiledModule.h"
#include "EngineResources.h"
#include "IndicatorAccess.h"
#include "ParamSlots.h"
#include "QN2DebugLog.h"
#include "QN2Error.h"
#include "QNFormat.h"
#include "platform/path.h"
#include "platform/win.h"

// The compile adapter of the formula store. Referenced weakly, so that the
// runtime links without it (its tests install their own translator); in the
// engine library it is always there.
std::string CompileFormula(const char* id, const char* cls, const char* parameter)
    __attribute__((weak));
std::string GetFormulaCName(const char* name) __attribute__((weak));
void DestroyCompilerInstance() __attribute__((weak));

namespace QN2 {
namespace {

// The compiler's exception and its pre-compile variant, known by type name:
// the runtime does not link the compiler library itself.
bool IsCompilerException(const std::exception& error) {
  std::string_view type = typeid(error).name();
  return type == "18Q2CompileException" || type == "21Q2PrecompileException";
}

}  // namespace

FormulaTranslator CompileAdapterTranslator() {
  FormulaTranslator translator;
  if (CompileFormula) {
    translator.compile = [](const std::string& name, const std::string& cls,
                            const std::string& parameter) {
      return CompileFormula(name.c_str(), cls.c_str(), parameter.c_str());
    };
  }
  if (GetFormulaCName) {
    translator.cname = [](const std::string& name) { return GetFormulaCName(name.c_str()); };
  }
  if (DestroyCompilerInstance) translator.destroy = [] { DestroyCompilerInstance(); };
  translator.isCompileError = IsCompilerException;
  return translator;
}

namespace {

FormulaTranslator& Translator() {
  static FormulaTranslator translator = CompileAdapterTranslator();
  return translator;
}

// Writes the bytes, replacing any earlier file, readable by the user only.
// The old entry is removed first and the new file made exclusively without
// following links, so a link left at the path cannot redirect the write.
void WriteCompileFile(const std::string& path, const std::string& bytes, bool folderIsPrivate) {
  int fd = -1;
  if (folderIsPrivate) {
    unlink(path.c_str());
    fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  }
  if (fd < 0) throw QN2Error("file_write: [%s] open for write failed", MessageHead(path).c_str());
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  close(fd);
  if (done != bytes.size()) {
    std::remove(path.c_str());
    throw QN2Error("file_write: [%s] open for write failed", MessageHead(path).c_str());
  }
}

// Removes the compile files when the build ends, whatever its outcome.
class CompileFiles {
 public:
  explicit CompileFiles(std::vector<std::string> paths) : paths_(std::move(paths)) {}
  ~CompileFiles() {
    for (const std::string& path : paths_) std::remove(path.c_str());
  }
  CompileFiles(const CompileFiles&) = delete;
  CompileFiles& operator=(const CompileFiles&) = delete;

 private:
  std::vector<std::string> paths_;
};

}  // namespace

void SetFormulaTranslator(const FormulaTranslator& translator) { Translator() = translator; }

const FormulaTranslator& GetFormulaTranslator() { return Translator(); }

// The indicator's drawings belong to a run of this environment: they start
// empty and go with its reset and destruction (Reset).
Q2_IndEnv::Q2_IndEnv(Indicator* indicator) : indicator_(indicator) {
  ClearFormulaDrawings(indicator_);
}

Q2_IndEnv::~Q2_IndEnv() {
  Q2_IndEnv::Reset();
  modules_.clear();
}

void Q2_IndEnv::SetWorkDir(const std::string& folder) { workDir_ = folder; }

void Q2_IndEnv::LoadFormula(const std::string& name, const std::string& cls) {
  sources_.clear();
  modules_.clear();
  AddModule(name, cls, IndicatorParameterText(indicator_));
}

void Q2_IndEnv::AddModule(const std::string& name, const std::string& cls,
                          const std::string& parameter) {
  const FormulaTranslator& translator = GetFormulaTranslator();
  std::string cSource;
  try {
    if (!translator.compile) throw QN2Error("no formula compiler for [%s]", MessageHead(name).c_str());
    cSource = translator.compile(name, cls, parameter);
  } catch (const std::exception& error) {
    if (translator.isCompileError && translator.isCompileError(error)) {
      if (translator.destroy) translator.destroy();
      throw;
    }
    std::string text = FormatString("[%s] setup error:%s\n", MessageHead(name).c_str(), MessageHead(error.what()).c_str());
    MessageBoxA(nullptr, text.c_str(), "compile", MB_OK);
    throw;
  } catch (...) {
    MessageBoxA(nullptr, "Unknown Error", "compile", MB_OK);
    return;
  }
  // Code that names no price vector (_close_vec and the others, _vecs)
  // needs none taken at each call's entry.
  const char* const vectors = cSource.find("_vec") == std::string::npos ? "#define Q2_PRICE_VECS_UNREAD\r\n" : "";
  sources_.push_back(vectors + std::string("#include \"q2_capi.h\"\r\n") + cSource);
  std::unique_ptr<CompiledModule> module(CompileModule(name, cls, sources_.back()));
  modules_.push_back(std::move(module));
}

std::string Q2_IndEnv::CompileFileName(const std::string& name, const std::string& cls) const {
  const FormulaTranslator& translator = GetFormulaTranslator();
  std::string cName = translator.cname ? translator.cname(name) : name;
  return FormatString("%s/%s_%s.c", workDir_.c_str(), cls.c_str(), cName.c_str());
}

std::unique_ptr<CompiledModule> Q2_IndEnv::TakeSpareModule(const std::string& name, const std::string& cls,
                                                           const ParamSlots& slots) {
  for (auto it = spareModules_.begin(); it != spareModules_.end(); ++it) {
    if (!*it || !(*it)->Knows(name, cls, slots)) continue;
    std::unique_ptr<CompiledModule> spare = std::move(*it);
    spareModules_.erase(it);
    return spare;
  }
  return nullptr;
}

namespace {

// Whether a module's text reads no ring slot of the series (its own, the
// bar's slot or the callback's): its calls may then go on over the bars
// after their own (the header's Q2_CALLS_OVER_BARS), the slot moved on
// when such a call returns.
bool ReadsNoRingSlot(const std::string& source) {
  for (const char* name : {"ser_index", "series_index", "_ser_", "SER_", ".ring", "->ring"}) {
    if (source.find(name) != std::string::npos) return false;
  }
  return true;
}

}  // namespace

CompiledModule* Q2_IndEnv::CompileModule(const std::string& name, const std::string& cls,
                                         const std::string& source) {
  if (!ReadsNoRingSlot(source)) return BuildModule(name, cls, source);
  CompiledModule* const module = BuildModule(name, cls, "#define Q2_CALLS_OVER_BARS\r\n" + source);
  module->AllowBarsInOneCall(true);
  return module;
}

CompiledModule* Q2_IndEnv::BuildModule(const std::string& name, const std::string& cls, const std::string& source) {
  ParamSlots slots = TakeParamSlots(source);
  std::unique_ptr<CompiledModule> spare = slots.shape.empty() ? nullptr : TakeSpareModule(name, cls, slots);
  if (spare && spare->ReadsSlots()) {
    auto module = std::make_unique<CompiledModule>(this, name, cls, workDir_, CompileFileName(name, cls));
    module->TakeCode(*spare, slots.values);
    return module.release();
  }
  // The embedded compiler keeps state of its own, and the compile files of
  // a formula have one name in the folder: back-tests that run at once on
  // several threads compile one after the other.
  static std::mutex compiling;
  std::lock_guard<std::mutex> lock(compiling);
  const std::string& header = GetCApiHeaderText();
  const std::string& runtimeObject = GetTccRuntimeObject();
  std::string cFile = CompileFileName(name, cls);
  std::string headerFile = FormatString("%s/q2_capi.h", workDir_.c_str());
  std::string objectFile = FormatString("%s/libtcc.bin", workDir_.c_str());

  // Compile files hold formula source (protected formulas too), so they are
  // written only into a folder that is the user's own and closed to others.
  const bool folderIsPrivate = platform::MakePrivateFolder(workDir_);
  CompileFiles files(folderIsPrivate ? std::vector<std::string>{cFile, headerFile, objectFile}
                                     : std::vector<std::string>{});
  WriteCompileFile(headerFile, header, folderIsPrivate);
  WriteCompileFile(objectFile, runtimeObject, folderIsPrivate);
  auto module = std::make_unique<CompiledModule>(this, name, cls, workDir_, cFile);
  if (spare) {
    // The shape failed to build before: straight to the literal source.
    module->NoteShapeFailed(std::move(slots.shape));
  } else if (!slots.shape.empty()) {
    std::string shape = slots.shape;
    WriteCompileFile(cFile, shape, folderIsPrivate);
    if (module->CompileShape(std::move(slots))) return module.release();
    module->NoteShapeFailed(std::move(shape));
  }
  WriteCompileFile(cFile, source, folderIsPrivate);
  module->Compile();
  return module.release();
}

std::vector<std::unique_ptr<CompiledModule>> Q2_IndEnv::ReleaseModules() {
  std::vector<std::unique_ptr<CompiledModule>> released = std::move(modules_);
  modules_.clear();
  for (auto& module : released) {
    if (module) module->ForgetObject();
  }
  return released;
}

void Q2_IndEnv::AdoptSpareModules(std::vector<std::unique_ptr<CompiledModule>> spares) {
  spareModules_ = std::move(spares);
}

void Q2_IndEnv::PutParamValues(std::string& text, const ParamPairs& pairs, const char* who) {
  for (const auto& [parameter, value] : pairs) {
    const std::string key = "/*PARAM:" + parameter + "*/";
    const std::string expression = "= " + value;
    const std::size_t at = text.find(key);
    if (at == std::string::npos) {
      dbg_lprintf("%s FAIL TO FIND!!!!!!!! key[%s]expr[%s]\n", who, key.c_str(), expression.c_str());
      continue;
    }
    const std::size_t semicolon = text.find(';', at);
    const std::size_t equals = text.find('=', at);
    if (semicolon == std::string::npos || equals == std::string::npos || equals > semicolon) continue;
    text.replace(equals, semicolon - equals, expression);
  }
}

void Q2_IndEnv::setup_params(int index, const std::string& name, const std::string& cls,
                             const ParamPairs& pairs) {
  if (index < 0 || index >= static_cast<int>(sources_.size())) return;
  std::string& source = sources_[index];
  PutParamValues(source, pairs, "Q2_IndEnv::setup_params");
  // A source whose first build failed has no module slot yet. Should the
  // rebuild fail, the slot stays empty and is skipped by the run.
  std::size_t slot = static_cast<std::size_t>(index);
  if (modules_.size() <= slot) modules_.resize(slot + 1);
  // The module of the old values may serve the new ones.
  spareModules_.push_back(std::move(modules_[slot]));
  modules_[slot].reset(CompileModule(name, cls, source));
  spareModules_.clear();
}

}  // namespace QN2
