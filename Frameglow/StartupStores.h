#pragma once
// The settings of the timeline and of the media browser that start-up writes. They sit behind
// this interface so that start-up does not depend on those libraries' widgets.

#include <QString>

#include <optional>

class StartupStores {
public:
    virtual ~StartupStores() = default;

    virtual std::optional<QString> timelineDownloadFolder() const = 0;
    virtual void setTimelineDownloadFolder(const QString& folder) = 0;
    virtual void setTimelineImageAspect(double aspect) = 0;
    virtual void setTimelinePixelsPerSecond(double pixelsPerSecond) = 0;

    virtual void setMediaBrowserDownloadFolder(const QString& folder) = 0;
};

// The timeline's settings under "timeline_" in the user defaults. The media browser keeps its
// download folder in memory for the run.
class DefaultStartupStores final : public StartupStores {
public:
    std::optional<QString> timelineDownloadFolder() const override;
    void setTimelineDownloadFolder(const QString& folder) override;
    void setTimelineImageAspect(double aspect) override;
    void setTimelinePixelsPerSecond(double pixelsPerSecond) override;

    void setMediaBrowserDownloadFolder(const QString& folder) override;
    const QString& mediaBrowserDownloadFolder() const { return mediaBrowserDownloadFolder_; }

private:
    QString mediaBrowserDownloadFolder_;
};
