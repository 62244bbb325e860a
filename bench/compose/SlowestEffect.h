#pragma once
// Times every effect of the skin bundle (render and read-back at 1920x1080) and reports the slowest;
// with MONTAVIO_BENCH_EACH set, every effect's time goes to the error output as well.

#include <QString>

struct SlowestEffect {
    QString name;
    double milliseconds = 0.0;
    int measured = 0;
    QString error; // set when the bundle could not be read or an effect could not be drawn
};

SlowestEffect findSlowestEffect(const QString& bundleFolder);
