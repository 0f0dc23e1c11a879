// Varnel's dialog with --lang de, as a German-speaking person meets it: the window's title,
// the question box's own buttons (Ja, by its mnemonic J), and the mnemonics of the German
// keyboard map. The screenshots are kept for a person to read the words on them.
#include "x11/RealDesktop.h"
#include "x11/Wait.h"

namespace r13::test {
namespace {

const QString kLightRig = QStringLiteral("user/plugins/Light Rig/LightRig.cdl64");

class RealXGerman : public RealDesktop {};

TEST_F(RealXGerman, TheDialogAndItsBoxSpeakGerman)
{
    ASSERT_TRUE(startDesktop(QStringLiteral("de")));
    const WindowId dialog = openVarnelByKeyboard(); // "&Plug-ins" in both languages
    ASSERT_NE(dialog, 0u);
    EXPECT_EQ(session().title(dialog), QStringLiteral("Varnel - Plug-in-Verwaltung"));
    ASSERT_TRUE(waitForActive(dialog));
    keptScreenshot("dialog");

    clickRow("IDC_ACTIVE_LIST", 3);
    clickGadget("IDC_DEACTIVATE_SELECTED");
    clickGadget("IDC_COMMIT");
    const WindowId box = waitForBox();
    ASSERT_NE(box, 0u);
    ASSERT_TRUE(waitForActive(box));
    keptScreenshot("box");
    // J is the mnemonic of "&Ja" alone: a box left with Qt's English "&Yes" ignores it.
    keysIn(box, {"j"});
    ASSERT_TRUE(waitForGone(box)) << "the box did not take J for Ja: its buttons are not German";
    EXPECT_TRUE(waitUntil([&] { return exists(kLightRig + "_DEACT"); }));
}

// The German keyboard map: Plug-ins > "Alle dea&ktivieren", then "Ü&bernehmen", then J.
TEST_F(RealXGerman, MnemonicsFollowTheGermanKeyboardMap)
{
    ASSERT_TRUE(startDesktop(QStringLiteral("de")));
    const WindowId dialog = openVarnelByKeyboard();
    ASSERT_NE(dialog, 0u);
    ASSERT_TRUE(chooseByKeys(dialog, "alt+p", "k"));
    keysIn(dialog, {"alt+b"});
    const WindowId box = waitForBox();
    ASSERT_NE(box, 0u) << "Alt+B did not press \"Ü&bernehmen\"";
    keysIn(box, {"j"});
    ASSERT_TRUE(waitForGone(box)) << "the box did not take J for Ja";
    EXPECT_TRUE(waitUntil([&] {
        return exists(kLightRig + "_DEACT") && exists("user/plugins/Hello2/Hello2.cdl64_DEACT");
    })) << "\"Alle dea&ktivieren\" did not move every folder";
}

} // namespace
} // namespace r13::test
