#pragma once
// The formula runtime's one way to the compiler: the C text of a formula's
// module with the user functions it calls, a check compile with given
// parameter values, the C name of a formula, and the release of the cached
// build manager and the compiler. A call that returns normally leaves no
// build manager and no compiler behind; one that throws (Q2CompileException,
// Q2PrecompileException) leaves both until DestroyCompilerInstance. Every
// entry holds the adapter's one lock (calls may come from several threads).
#include <string>

std::string CompileFormula(const char* id, const char* cls, const char* parameter);
int PrecompileFormula(const char* id, const char* cls, const char* parameter, unsigned char writeBack);
std::string GetFormulaCName(const char* name);
void DestroyCompilerInstance();
