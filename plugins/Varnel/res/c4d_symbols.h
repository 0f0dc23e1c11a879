#ifndef C4D_SYMBOLS_H
#define C4D_SYMBOLS_H
// Varnel's resource numbers: the code includes this file and the host reads it at run time
// to resolve the symbols of the dialog description and the string tables.

// The manager dialog and its gadgets.
enum {
    DLG_VRN = 10001,
    IDC_BANNER = 10002,
    IDC_ACTIVE_LIST = 10003,
    IDC_DEACTIVATE_SELECTED = 10004,
    IDC_ACTIVATE_SELECTED = 10005,
    IDC_INACTIVE_LIST = 10006,
    IDC_COMMIT = 10007,
    IDC_RESTART = 10008,
    IDC_CLOSE = 10009
};

// Commands of the dialog's menu bar.
enum {
    IDM_COMMIT = 15000,
    IDM_RESCAN = 15010,
    IDM_RESTART = 15015,
    IDM_CLOSE = 15020,
    IDM_ACTIVATE_ALL = 15100,
    IDM_DEACTIVATE_ALL = 15110,
    IDM_ACTIVATE_SELECTED = 15120,
    IDM_DEACTIVATE_SELECTED = 15130,
    IDM_MANUAL = 15200,
    IDM_ABOUT = 15210
};

// Entries of the string tables.
enum {
    IDS_ABOUT_1 = 20000,
    IDS_ABOUT_2 = 20010,
    IDS_ABOUT_3 = 20020,
    IDS_VRN_HELP = 20030,
    IDS_VRN_NAME = 20040,
    IDS_DIALOG_TITLE = 20050,
    IDS_MENU_MAIN = 20060,
    IDS_MENU_COMMIT = 20070,
    IDS_MENU_RESCAN = 20080,
    IDS_MENU_CLOSE = 20090,
    IDS_MENU_MOVE = 20100,
    IDS_MENU_ACTIVATE_ALL = 20110,
    IDS_MENU_DEACTIVATE_ALL = 20120,
    IDS_MENU_HELP = 20130,
    IDS_MENU_MANUAL = 20140,
    IDS_MENU_ABOUT = 20150,
    IDS_ASK_RESTART = 20160,
    IDS_MENU_RESTART = 20170,
    IDS_MENU_ACTIVATE_SELECTED = 20180,
    IDS_MENU_DEACTIVATE_SELECTED = 20190,
    IDS_ASK_COMMIT = 20200,
    IDS_ABOUT_4 = 20210
};

#endif
