// Opening Varnel from the host's Plugins menu, as a person does: by the pointer and by the
// keyboard; and opening it a second time.
#include "x11/RealDesktop.h"

namespace r13::test {
namespace {

class Opening : public RealDesktop {};

TEST_F(Opening, ThePluginsMenuOpensVarnelOnAClick)
{
    ASSERT_TRUE(startDesktop());
    const WindowId dialog = openVarnelByMouse();
    ASSERT_NE(dialog, 0u);
    EXPECT_TRUE(waitForActive(dialog));
    EXPECT_TRUE(stackedAbove(dialog, hostWindow())) << describeStacking().toStdString();
    screenshot("opened-by-mouse");
}

} // namespace
} // namespace r13::test
