// Varnel's dialog from the keyboard alone, as the keyboard map states it: Escape acts as the
// window's close control, Space and Return press the focused button, Alt and a letter open
// a menu or press a button.
#include "x11/RealDesktop.h"
#include "x11/Wait.h"

#include <ostream>

namespace r13::test {
namespace {

class RealXKeyboard : public RealDesktop {};

TEST_F(RealXKeyboard, EscapeClosesTheDialog)
{
    ASSERT_TRUE(startDesktop());
    const WindowId dialog = openVarnelByKeyboard();
    ASSERT_NE(dialog, 0u);
    keysIn(dialog, {"Escape"});
    EXPECT_TRUE(waitForGone(dialog)) << "Escape left the dialog open";
    EXPECT_TRUE(host().running());
}

struct PressKey {
    const char* name;
    const char* key;
};

// Test names and failure messages name a case by its name.
void PrintTo(const PressKey& value, std::ostream* out)
{
    *out << value.name;
}

class KeyboardFocusedButton : public RealXKeyboard,
                              public ::testing::WithParamInterface<PressKey> {};

// Tab from the list to Commit, then the key: the commit question opens.
TEST_P(KeyboardFocusedButton, IsPressedByTheKey)
{
    ASSERT_TRUE(startDesktop());
    const WindowId dialog = openVarnelByMouse();
    ASSERT_NE(dialog, 0u);
    clickRow("IDC_ACTIVE_LIST", 0); // the focus into the list
    QStringList keys;
    for (int tab = twin().tabsBetween("IDC_ACTIVE_LIST", "IDC_COMMIT"); tab > 0; --tab)
        keys << "Tab";
    keys << GetParam().key;
    keysIn(dialog, keys);
    const WindowId box = waitForBox();
    ASSERT_NE(box, 0u) << GetParam().key << " did not press the focused Commit button";
    keysIn(box, {"n"});
    EXPECT_TRUE(waitForGone(box));
}

INSTANTIATE_TEST_SUITE_P(RealX, KeyboardFocusedButton,
                         ::testing::Values(PressKey{"Space", "space"},
                                           PressKey{"Return", "Return"}),
                         [](const ::testing::TestParamInfo<PressKey>& instance) {
                             return instance.param.name;
                         });

// The dialog opened by keyboard, folders moved by a menu entry's or a button's mnemonic,
// committed by Commit's mnemonic, Yes by Y.
struct MnemonicRound {
    const char* name;
    int clickedRow;      // a row of the active list clicked first, or -1
    const char* menuKey; // the mnemonic of the menu the entry is in, or null for a button's
    const char* key;     // the entry's or the button's mnemonic
    std::vector<QString> renamed;
};

// Test names and failure messages name a case by its name.
void PrintTo(const MnemonicRound& value, std::ostream* out)
{
    *out << value.name;
}

class KeyboardMnemonics : public RealXKeyboard,
                          public ::testing::WithParamInterface<MnemonicRound> {};

TEST_P(KeyboardMnemonics, MoveAndCommit)
{
    const MnemonicRound& round = GetParam();
    ASSERT_TRUE(startDesktop());
    const WindowId dialog = openVarnelByKeyboard();
    ASSERT_NE(dialog, 0u);
    if (round.clickedRow >= 0)
        clickRow("IDC_ACTIVE_LIST", round.clickedRow);
    if (round.menuKey)
        ASSERT_TRUE(chooseByKeys(dialog, round.menuKey, round.key));
    else
        keysIn(dialog, {round.key});
    keysIn(dialog, {"alt+c"});
    const WindowId box = waitForBox();
    ASSERT_NE(box, 0u) << "Alt+C did not press Commit";
    keysIn(box, {"y"});
    ASSERT_TRUE(waitForGone(box));
    auto allRenamed = [&] {
        for (const QString& file : round.renamed) {
            if (!deactivated(file))
                return false;
        }
        return true;
    };
    EXPECT_TRUE(waitUntil(allRenamed)) << "the keys did not move the folders";
}

INSTANTIATE_TEST_SUITE_P(
    RealX, KeyboardMnemonics,
    ::testing::Values(
        // Plug-ins > Deactivate All
        MnemonicRound{"MenuEntry",
                      -1,
                      "alt+p",
                      "l",
                      {"startup/plugins/Bevel Kit/BevelKit.cdl64",
                       "startup/plugins/Hello/Hello.cdl64", "user/plugins/Hello2/Hello2.cdl64",
                       "user/plugins/Light Rig/LightRig.cdl64",
                       "user/plugins/PyTools/pytools.pyp"}},
        // Light Rig, then Deactivate >>
        MnemonicRound{"Button", 3, nullptr, "alt+d", {"user/plugins/Light Rig/LightRig.cdl64"}}),
    [](const ::testing::TestParamInfo<MnemonicRound>& instance) { return instance.param.name; });

} // namespace
} // namespace r13::test
