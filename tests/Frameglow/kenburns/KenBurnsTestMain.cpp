// Test entry point of the Ken Burns editor: a QApplication on the offscreen platform, settings
// in memory, the codec layer ready for the preview player.
#include <QApplication>
#include <QMCodec.h>
#include <UserDefaults.h>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    mv::UserDefaults::setStandardBackend(std::make_unique<mv::MemoryDefaultsBackend>());
    QMInitCodec();
    const int result = RUN_ALL_TESTS();
    QMUnInitCodec();
    return result;
}
