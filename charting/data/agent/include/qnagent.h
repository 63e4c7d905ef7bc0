#pragma once
// The data agent: ports (QnPort, QnPortWin), the feed plug-in contract
// (QnDataFeed), real-time records (QnTranReal) and history requests
// (QnTranHist).
#include "QnAgentTypes.h"
#include "QnDataFeed.h"
#include "QnPort.h"
#include "QnTranHist.h"
#include "QnTranReal.h"
