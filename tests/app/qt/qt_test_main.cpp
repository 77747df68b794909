// One QApplication for the whole run, on the platform CTest sets
// (offscreen); the component layer adopts it in Initialize.
#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    int qtArgc = 1;
    char arg0[] = "app_qt_tests/";
    char* qtArgv[] = {arg0, nullptr};
    QApplication application(qtArgc, qtArgv);
    return RUN_ALL_TESTS();
}
