#pragma once
// Classes of the wizard library that other libraries of the program build
// under the same names (the numeric edit, the label): kept inside the
// library, so two builds of one name in one process never bind to each
// other.
#define KESTRIN_LOCAL __attribute__((visibility("hidden")))
