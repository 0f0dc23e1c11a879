// The tests on a real X server: the host runs on an X server of each test's own, while
// this process keeps its twin of the desktop off screen, whatever display it was started on.
#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
