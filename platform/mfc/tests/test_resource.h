// Ids of the test module's resources, shared by the C++ tests and test.rc.
#pragma once
#define IDD_ORDER 101
#define IDR_MAIN 200
#define IDS_READY 300
#define IDS_ONLY_ENGLISH 301
#define IDS_FORMAT 302
#define IDC_SYMBOL 1001
#define IDC_QUANTITY 1002
#define IDC_SIDE_BUY 1003
#define IDC_SIDE_SELL 1004
#define IDC_CONFIRM 1005
#define IDC_KIND 1006
#define IDC_NOTE 1007
#define IDC_ORDERS 1008
#define ID_FILE_OPEN 0xE101
#define ID_FILE_CLOSE 0xE102
#define ID_VIEW_GRID 32771
#define ID_HELP_ABOUT 32772
#define IDR_FRAME 210
#define IDS_FRAME_TITLE 210
#define IDD_EMPTY 102
