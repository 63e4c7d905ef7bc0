#pragma once
// The message keys of the performance report's model. Every user text comes
// from the message database by one of these keys; kReportMessageKeys lists
// them all, so that a database can be checked (or, in tests, made) to hold a
// text for each.

namespace rptmsg {

inline constexpr const char* kAsk = "MCTT_ASK";
inline constexpr const char* kBid = "MCTT_BID";
inline constexpr const char* kMid = "MCTT_MID";
inline constexpr const char* kNoPeriod = "MSRD_REPORTMSG_0069";
inline constexpr const char* kYear = "MSRD_REPORTMSG_1202";
inline constexpr const char* kMonth = "MSRD_REPORTMSG_0064";
inline constexpr const char* kWeek = "MSRD_REPORTMSG_0063";
inline constexpr const char* kDay = "MSRD_REPORTMSG_0062";
inline constexpr const char* kMinute = "MSRD_REPORTMSG_0061";
inline constexpr const char* kTick = "MSRD_REPORTMSG_1204";
inline constexpr const char* kSecond = "MSRD_REPORTMSG_1203";
inline constexpr const char* kBuildFailed = "MSRD_REPORTMSG_0091";
inline constexpr const char* kLedgerFailed = "MSRD_REPORTMSG_0272";
inline constexpr const char* kNoBars = "MSRD_REPORTMSG_0273";
inline constexpr const char* kWalkFailed = "MSRD_REPORTMSG_0275";
inline constexpr const char* kStatsListFailed = "MSRD_REPORTMSG_0276";
inline constexpr const char* kDailyFailed = "MSRD_REPORTMSG_0279";
inline constexpr const char* kWeeklyFailed = "MSRD_REPORTMSG_0280";
inline constexpr const char* kMonthlyFailed = "MSRD_REPORTMSG_0281";
inline constexpr const char* kAnnualFailed = "MSRD_REPORTMSG_0282";
inline constexpr const char* kNotAvailable = "MSRD_REPORTMSG_0465";
inline constexpr const char* kProgressTitle = "MSRD_REPORTMSG_0721";
inline constexpr const char* kProgressCancel = "MSRD_REPORTMSG_0722";
inline constexpr const char* kCollectingTrades = "MSRD_REPORTMSG_1224";

inline constexpr const char* kReportMessageKeys[] = {
    kAsk,         kBid,          kMid,          kNoPeriod,        kYear,          kMonth,
    kWeek,        kDay,          kMinute,       kTick,            kSecond,        kBuildFailed,
    kLedgerFailed, kNoBars,      kWalkFailed,   kStatsListFailed, kDailyFailed,   kWeeklyFailed,
    kMonthlyFailed, kAnnualFailed, kNotAvailable, kProgressTitle, kProgressCancel, kCollectingTrades,
};

}  // namespace rptmsg
