// Symbols of the manager-like dialog of the SDK tests, read by the host at run time.
#ifndef SDK_TEST_SYMBOLS_H
#define SDK_TEST_SYMBOLS_H

enum {
    DLG_VRN = 10001,
    IDC_BANNER = 10002,
    IDC_ACTIVE_LIST = 10003,
    IDC_COMMIT = 10004,
    IDM_COMMIT = 15000,
    IDM_CLOSE = 15020,
    IDS_VRN_HELP = 20030,
    IDS_VRN_NAME = 20040,
    IDS_DIALOG_TITLE = 20050,
    IDS_MENU_MAIN = 20060,
    IDS_MENU_COMMIT = 20070,
    IDS_MENU_CLOSE = 20090,
    IDS_ASK_COMMIT = 20200,
};

#endif
