#pragma once
// One formula module compiled and linked in memory by the embedded C
// compiler against the registered q2_* callbacks.
#include <string>

struct TCCState;

namespace QN2 {

class Q2_IndEnv;
class CodeBlock;

class CompiledModule {
 public:
  using InitEntry = void* (*)(Q2_IndEnv* env);
  using CallEntry = void (*)(Q2_IndEnv* env, void* self);

  CompiledModule(Q2_IndEnv* env, std::string formulaName, std::string cls, std::string workDir,
                 std::string cFile);
  CompiledModule(const CompiledModule&) = delete;
  CompiledModule& operator=(const CompiledModule&) = delete;
  ~CompiledModule();

  // Compiles, links, finds both entries, keeps the code and runs Init once.
  // Throws QN2Error with the build message on failure.
  void Compile();
  void* FindEntry(TCCState* state, const char* suffix);
  void Init();
  // Runs Init first when the environment has freed the module object.
  void Call();
  // The environment freed the module object (its run state was reset).
  void ForgetObject() { self_ = nullptr; }
  void ReleaseCode();

  // "%s_%s_%s": prefix (cls, lsi for msi), lower-case C name, suffix.
  static std::string EntryName(const std::string& cls, const std::string& cName,
                               const std::string& suffix);
  const std::string& GetCFile() const { return cFile_; }
  void* GetModuleObject() const { return self_; }

 private:
  std::string formulaName_;
  std::string cFile_;
  std::string cls_;
  std::string workDir_;
  InitEntry init_ = nullptr;
  CallEntry call_ = nullptr;
  void* self_ = nullptr;
  Q2_IndEnv* env_;
  TCCState* state_ = nullptr;
  CodeBlock* code_ = nullptr;
};

}  // namespace QN2
