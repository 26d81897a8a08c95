#include <QCoreApplication>
#include <gtest/gtest.h>

// One QCoreApplication for a test program of plain logic: no platform
// plugin, no widgets.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
