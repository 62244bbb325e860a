#pragma once
// The base of every media object that a composer or a sound track consumes: the model object
// it follows, its file, and its span on the timeline. It unregisters from its model object
// when it is destroyed.

#include "GFRenderObject.h"

#include <KDObject.h>
#include <Locked.h>

#include <QImage>
#include <QString>

#include <atomic>

class GFObject : public GFRenderObject, public mv::Observer {
public:
    GFObject() = default;
    ~GFObject() override;
    GFObject(const GFObject&) = delete;
    GFObject& operator=(const GFObject&) = delete;

    // The model object this object follows; the creator registers the object with it first.
    KDObjectPtr observedObj() const { return observedObj_.get(); }
    void setObservedObj(KDObjectPtr object) { observedObj_.set(std::move(object)); }

    QString path() const { return path_.get(); }
    void setPath(const QString& path) { path_.set(path); }
    double trackStart() const { return trackStart_; }
    void setTrackStart(double seconds) { trackStart_ = seconds; }
    double duration() const { return duration_; }
    void setDuration(double seconds) { duration_ = seconds; }

    // A picture for a time on the timeline (movie objects answer one).
    virtual QImage imageAtTime(double seconds);
    virtual void seekTo(double seconds);
    virtual void gotoBegin();

    void observeValue(const QString& key, mv::Observable& object, const mv::Change& change) override;

private:
    mv::Locked<KDObjectPtr> observedObj_;
    mv::Locked<QString> path_;
    std::atomic<double> trackStart_ {0.0};
    std::atomic<double> duration_ {0.0};
};

using GFObjectPtr = std::shared_ptr<GFObject>;
