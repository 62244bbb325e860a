// Test entry point of the movie tests: a QApplication on the offscreen platform, settings in
// memory, the codec layer ready.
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
