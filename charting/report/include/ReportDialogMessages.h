#pragma once
// The message keys of the report dialog: tab texts, caption, report font
// and the names of the graph-list entries. kReportDialogMessageKeys lists
// them, so that a database can be checked (or, in tests, made) to hold a
// text for each.

namespace rptmsg {

inline constexpr const char* kReportDialogMessageKeys[] = {
    "MSRD_REPORTTAB_01",   "MSRD_REPORTTAB_02",   "MSRD_REPORTTAB_03",   "MSRD_REPORTTAB_04",
    "MSRD_REPORTTAB_05",   "MSRD_REPORTTAB_06",   "MSRD_REPORTTAB_07",   "MSRD_REPORTMSG_0094",
    "MSRD_REPORTFONT_DEF3", "MSRD_REPORTFONT_DEF3_SIZE", "MSRD_REPORTMSG_1101", "MSRD_REPORTMSG_1102",
    "MSRD_REPORTMSG_1103", "MSRD_REPORTMSG_1104", "MSRD_REPORTMSG_1105", "MSRD_REPORTMSG_1106",
    "MSRD_REPORTMSG_1107", "MSRD_REPORTMSG_1108", "MSRD_REPORTMSG_1109", "MSRD_REPORTMSG_1110",
    "MSRD_REPORTMSG_1112", "MSRD_REPORTMSG_1114", "MSRD_REPORTMSG_1115", "MSRD_REPORTMSG_1122",
    "MSRD_REPORTMSG_1123", "MSRD_REPORTMSG_1126",
};

}  // namespace rptmsg
