/*
 * Maps numeric series codes to class names and functions that create the objects, through two
 * constant tables. Indicator codes are dense, so their row is found by subtraction; the few
 * non-time codes have a gap and are searched. Both lookups return a pointer into a table that
 * lives as long as the program, or null when the code is unknown or has no class. The caller then
 * runs the row's make function to get an object.
 */
#include "Codes.h"

#include "Averages.h"
#include "Bands.h"
#include "Dms.h"
#include "Flow.h"
#include "Macd.h"
#include "Momentum.h"
#include "NonTimeSeries.h"
#include "Overlays.h"
#include "Rates.h"
#include "Spread.h"
#include "Strength.h"
#include "Volume.h"

namespace kve {

namespace {

// Gives every class a creation function of the same signature, so a table row can hold it as a
// plain pointer. Each call makes a new object that nothing here keeps or deletes, and the class
// must be constructible without arguments.
template <class T>
CDrawObj* New() {
  return new T;
}

// Codes of the table without a class here create nothing.
constexpr SeriesCode kIndicators[] = {
    {0x10001, "CDOSAD", New<CDOSAD>},          {0x10002, "CDOSASI", New<CDOSASI>},
    {0x10003, "CDOSAI", New<CDOSAI>},          {0x10004, "CDOSATR", New<CDOSATR>},
    {0x10005, "CDOSBolBand", New<CDOSBolBand>},     {0x10006, "CDOSCAnDO", New<CDOSCAnDO>},
    {0x10007, "CDOSCMF", New<CDOSCMF>},         {0x10008, "CDOSCMO", New<CDOSCMO>},
    {0x10009, "CDOSCCI", New<CDOSCCI>},         {0x1000A, "CDOSDPO", New<CDOSDPO>},
    {0x1000B, "CDOSDMS", New<CDOSDMS>},         {0x1000C, nullptr, nullptr},
    {0x1000D, "CDOSMACD", New<CDOSMACD>},        {0x1000E, "CDOSMACD", New<CDOSMACD>},
    {0x1000F, "CDOSMassIndex", New<CDOSMassIndex>},   {0x10010, "CDOSMP", New<CDOSMP>},
    {0x10011, "CDOSMomentum", New<CDOSMomentum>},    {0x10012, "CDOSMFI", New<CDOSMFI>},
    {0x10013, "CDOSNVI", New<CDOSNVI>},         {0x10014, "CDOSPVI", New<CDOSPVI>},
    {0x10015, "CDOSPriceVI", New<CDOSPriceVI>},     {0x10016, "CDOSOBV", New<CDOSOBV>},
    {0x10017, "CDOSPSar", New<CDOSPSar>},        {0x10018, nullptr, nullptr},
    {0x10019, "CDOSPCI", New<CDOSPCI>},         {0x1001A, "CDOSPO", New<CDOSPO>},
    {0x1001B, "CDOSROC", New<CDOSROC>},         {0x1001C, "CDOSRSI", New<CDOSRSI>},
    {0x1001D, "CDOSStochastics", New<CDOSStochastics>}, {0x1001E, "CDOSSwingIndex", New<CDOSSwingIndex>},
    {0x1001F, "CDOSTrix", New<CDOSTrix>},        {0x10020, "CDOSPivot", New<CDOSPivot>},
    {0x10021, nullptr, nullptr},           {0x10022, nullptr, nullptr},
    {0x10023, "CDOSVolOscillator", New<CDOSVolOscillator>}, {0x10024, nullptr, nullptr},
    {0x10025, nullptr, nullptr},           {0x10026, nullptr, nullptr},
    {0x10027, "CDOSZigZag", New<CDOSZigZag>},      {0x10028, "CDOSVol", New<CDOSVol>},
    {0x10029, "CDOSMA", New<CDOSMA>},      {0x1002A, "CDOSMAFix", New<CDOSMAFix>},
    {0x1002B, "CDOSDMSW", New<CDOSDMSW>},        {0x1002C, "CDOSRSIJp", New<CDOSRSIJp>},
    {0x1002D, "CDOSWilliamsR", New<CDOSWilliamsR>},   {0x1002E, "CDOSPsychologicalLine", New<CDOSPsychologicalLine>},
    {0x1002F, "CDOSPriceEnvelope", New<CDOSPriceEnvelope>}, {0x10030, "CDOSUpDnRatio", New<CDOSUpDnRatio>},
    {0x10031, "CDOSVolRatio", New<CDOSVolRatio>},    {0x10032, "CDOSDisparateRatio", New<CDOSDisparateRatio>},
    {0x10033, "CDOSStrongWeekRatio", New<CDOSStrongWeekRatio>}, {0x10034, "CDOSRCI", New<CDOSRCI>},
    {0x10035, "CDOSSonar", New<CDOSSonar>},       {0x10036, "CDOS1MokCen", New<CDOS1MokCen>},
    {0x10037, "CDOSVol_MA", New<CDOSVol_MA>}, {0x10038, "CDOSAmt_MA", New<CDOSAmt_MA>},
    {0x10039, "CDOSDataMA", New<CDOSDataMA>}, {0x1003A, "CDOSDMSJp", New<CDOSDMSJp>},
    {0x1003B, "CDOSStochasticsJp", New<CDOSStochasticsJp>}, {0x1003C, "CDOSMAFixS", New<CDOSMAFixS>},
    {0x1003D, "CDOSMAFixE", New<CDOSMAFixE>}, {0x1003E, "CDOSMAFixW", New<CDOSMAFixW>},
    {0x1003F, "CDOSExpChart", New<CDOSExpChart>},    {0x10040, "CDOSSpreadChart", New<CDOSSpreadChart>},
    {0x10041, "CDOSCreditChart", New<CDOSCreditChart>},
};
// The row count must match the code range, 0x10041 - 0x10001 + 1 = 65. This checks the number of
// rows but not their order, so a code without a class still needs its empty row, and rows must
// stay in ascending order.
static_assert(sizeof(kIndicators) / sizeof(kIndicators[0]) == kLastIndicator - kFirstIndicator + 1);

// These codes overlap the indicator codes: 0x10001 is CDOSNTKagi here but CDOSAD above. The caller
// therefore has to choose the lookup by the kind of series, as the code alone does not tell.
constexpr SeriesCode kNonTime[] = {
    {0x10001, "CDOSNTKagi", New<CDOSNTKagi>},
    {0x10003, "CDOSNTPnF", New<CDOSNTPnF>},
    {0x10004, "CDOSNTTLB", New<CDOSNTTLB>},
    {0x10005, "CDOSNTRevC", New<CDOSNTRevC>},
};

}  // namespace

const SeriesCode* FindIndicatorCode(int code) {
  if (code < kFirstIndicator || code > kLastIndicator) return nullptr;
  // The range test above keeps this index inside the table: 0x10029 gives row 40, CDOSMA.
  const SeriesCode* entry = &kIndicators[code - kFirstIndicator];
  // An empty row such as 0x1000C yields null, just like a code out of range, so callers can run
  // make on any row they receive.
  return entry->make ? entry : nullptr;
}

const SeriesCode* FindNonTimeCode(int code) {
  for (const SeriesCode& entry : kNonTime)
    if (entry.code == code) return entry.make ? &entry : nullptr;
  return nullptr;
}

}  // namespace kve
