// Test entry point of the preferences window and the older project importer: a QApplication on
// the main thread, so that windows can be shown.
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Montavio"));
    return RUN_ALL_TESTS();
}
