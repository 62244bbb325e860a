#pragma once
// A photo file of one flat colour in a folder of its own, and a data source that answers the
// editing view with it and with positions the test sets.
#include <KDKenBurnsView.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>
#include <QThread>

// Waits until the view's photo has come from its loading thread.
inline bool waitForPhoto(KDKenBurnsView& view)
{
    QElapsedTimer timer;
    timer.start();
    while (view.image().isNull() && timer.elapsed() < 10000) {
        QCoreApplication::processEvents();
        QThread::msleep(2);
    }
    return !view.image().isNull();
}

class KenBurnsPhotoFile {
public:
    explicit KenBurnsPhotoFile(QSize size, QColor colour = QColor(128, 128, 128))
        : colour_(colour)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        image.save(path());
    }
    QString path() const { return dir_.filePath(QStringLiteral("photo.png")); }
    QColor colour() const { return colour_; }

private:
    QTemporaryDir dir_;
    QColor colour_;
};

class FakeViewSource final : public KDKenBurnsViewDataSource {
public:
    explicit FakeViewSource(QString photoPath)
        : path(std::move(photoPath))
    {
    }
    QString kenBurnsViewEditedImageFile() override { return path; }
    QRectF kenBurnsViewInitBeginPosition() override { return begin; }
    QRectF kenBurnsViewInitEndPosition() override { return end; }

    QString path;
    QRectF begin;
    QRectF end;
};
