#pragma once
// Varnel's command and resource numbers, for the tests on every platform.

#include <cstdint>

namespace r13::test {

constexpr int32_t kVarnelId = 1027318;

// The resource numbers Varnel publishes (its dialog, gadgets and menu commands), stated
// here on their own rather than taken from its c4d_symbols.h: a wrong number there must
// fail the tests, which send these numbers as the host's front-ends do.
enum VarnelIds : int32_t {
    DLG_VRN = 10001,
    IDC_BANNER = 10002,
    IDC_ACTIVE_LIST = 10003,
    IDC_DEACTIVATE_SELECTED = 10004,
    IDC_ACTIVATE_SELECTED = 10005,
    IDC_INACTIVE_LIST = 10006,
    IDC_COMMIT = 10007,
    IDC_RESTART = 10008,
    IDC_CLOSE = 10009,
    IDM_COMMIT = 15000,
    IDM_RESCAN = 15010,
    IDM_RESTART = 15015,
    IDM_CLOSE = 15020,
    IDM_ACTIVATE_ALL = 15100,
    IDM_DEACTIVATE_ALL = 15110,
    IDM_ACTIVATE_SELECTED = 15120,
    IDM_DEACTIVATE_SELECTED = 15130,
    IDM_MANUAL = 15200,
    IDM_ABOUT = 15210,
};

} // namespace r13::test
