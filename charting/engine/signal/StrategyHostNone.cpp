// Used while the engine is built without its strategy model: a strategy
// environment then needs a host of its own.
#include "Q2_SigEnv.h"
#include "QN2Error.h"

namespace QN2 {

std::unique_ptr<StrategyHost> MakeStrategyHost(Strategy&) {
  throw QN2Error("Signal invalid");
}

}  // namespace QN2
