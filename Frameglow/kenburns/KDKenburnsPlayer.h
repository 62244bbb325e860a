#pragma once
// The Ken Burns editor's preview: the path from the begin to the end rectangle over the edited
// photo, played once for two seconds through the live preview's engine. It plays a slideshow of
// its own that holds one "Ken Burns" effect object with the photo, so the motion looks exactly as
// it will in the movie. When play passes the end it stops and tells its delegate, on the main
// thread; the main thread never waits for the engine's threads.

#include <KDPlayerViewController.h>
#include <QObject>
#include <QRectF>
#include <QString>
#include <memory>

class KDKenburnsPlayer;

class KDKenburnsPlayerDelegate {
public:
    virtual ~KDKenburnsPlayerDelegate() = default;
    virtual void kenburnsPlayerDidFinished(KDKenburnsPlayer* player) = 0;
};

class KDKenburnsPlayer final : private KDPlayerViewControllerDelegate {
public:
    static constexpr double kDuration = 2.0;

    explicit KDKenburnsPlayer(KDPlayerViewController::Services services = {});
    ~KDKenburnsPlayer() override;
    KDKenburnsPlayer(const KDKenburnsPlayer&) = delete;
    KDKenburnsPlayer& operator=(const KDKenburnsPlayer&) = delete;

    // The player's view, made on first request and owned by the player.
    QWidget* view();

    KDKenburnsPlayerDelegate* delegate() const { return delegate_; }
    void setDelegate(KDKenburnsPlayerDelegate* delegate) { delegate_ = delegate; }
    // The photo's file.
    QString imagePath() const { return imagePath_; }
    void setImagePath(const QString& path) { imagePath_ = path; }
    double duration() const { return kDuration; }
    qint64 interpolation() const { return interpolation_; }
    void setInterpolation(qint64 interpolation) { interpolation_ = interpolation; }
    // Positions normalised to the photo, y-up.
    QRectF beginPosition() const { return beginPosition_; }
    void setBeginPosition(const QRectF& position) { beginPosition_ = position; }
    QRectF endPosition() const { return endPosition_; }
    void setEndPosition(const QRectF& position) { endPosition_ = position; }

    // Plays the path as it is set, from its start; false when there is no photo to play, and the
    // end is then reported at once.
    bool startRendering();
    void stopRendering();
    bool isRendering() const;

    // The effect object played (the slideshow's only one), once rendering started.
    KDQuartzObjectPtr playedObject() const;

private:
    void playerViewControllerProgress(KDPlayerViewController* controller, double progress) override;
    void playerViewControllerDidCompleted(KDPlayerViewController* controller) override;
    void reportFinished();

    KDSlideshowPtr slideshow_;
    KDKenburnsPlayerDelegate* delegate_ = nullptr;
    QString imagePath_;
    qint64 interpolation_ = 0;
    QRectF beginPosition_;
    QRectF endPosition_;
    // Reports from the engine's threads are queued here, so none outlives the player.
    std::unique_ptr<QObject> context_;
    std::unique_ptr<KDPlayerViewController> controller_;
};
