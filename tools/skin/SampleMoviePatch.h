#pragma once
// A stand-in for the movie patch "VideoRender" while the skin tools and tests render the "Movie"
// composition: it shows one drawn frame whatever the movie path and time.

#include <CompositionPatch.h>

#include <QImage>

class SampleMoviePatch : public mv::CompositionPatch {
public:
    explicit SampleMoviePatch(QImage frame);

    // Registers the stand-in under "VideoRender", showing `frame`.
    static void registerAsVideoRender(const QImage& frame);

    bool execute(double timeSeconds, const QHash<QString, QVariant>& ports) override;
    QImage outputImage() const override { return frame_; }

private:
    QImage frame_;
};
