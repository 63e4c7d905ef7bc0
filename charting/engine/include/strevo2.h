#pragma once
// Start-up and shut-down of the strategy engine, called once each by the
// application shell.
//
// init_qn2_strevo2(dataFolder): opens the debug log "<data>/log/ql2_sys2.log"
// (emptied), opens the formula store in the data folder (a store failure is
// thrown as QN2Error and stops the start-up there), starts the formula
// compiler, registers the formula kinds and loads the formula API header.
// shutdown_qn2_strevo2(): closes the store, the debug log and the compiler.
//
// The factories of the formula kinds (one per formula class, named New
// followed by the class name) are defined by the formula areas of the
// engine; a kind whose factory is not part of the build is not registered.
#include "Formula.h"

extern "C" {
void init_qn2_strevo2(const char* dataFolder);
void shutdown_qn2_strevo2();
}

namespace QN2 {

Formula* NewOHLCFormula();
Formula* NewTradeVolumeFormula();
Formula* NewIchimokuFormula();
Formula* NewQL2Formula();
Formula* NewQL2SiFormula();

}  // namespace QN2
