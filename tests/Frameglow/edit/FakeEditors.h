#pragma once
// Editors that record what the tool bar asks of them: the Ken Burns editor with plain widgets for
// its view and player, a title editor that edits the title as a user would, and the trim editors.

#include "ToolBarFixture.h"

#include <EditorPorts.h>

#include <QWidget>

class FakeKenBurnsEditor final : public KenBurnsEditorPort {
public:
    explicit FakeKenBurnsEditor(CallLog& log)
        : log_(log)
    {
    }
    void setDelegate(KDKenBurnsViewControllerDelegate* d) override { delegate = d; }
    QWidget* view() override { return &view_; }
    QWidget* player() override { return &player_; }
    void setQuartzObj(const KDQuartzObjectPtr& object, int64_t index) override
    {
        log_.add(QStringLiteral("Ken Burns editor on %1 %2").arg(object->quartzName()).arg(index));
    }
    void setImageIndex(int64_t imageIndex) override { log_.add(QStringLiteral("photo %1").arg(imageIndex)); }
    void doKenburns() override { log_.add("Ken Burns"); }
    void doCrop(bool offered) override { log_.add(offered ? "crop, Ken Burns offered" : "crop"); }
    void doFix(bool offered) override { log_.add(offered ? "fit, Ken Burns offered" : "fit"); }
    bool isRendering() const override { return rendering; }
    void stopRendering() override
    {
        rendering = false;
        log_.add("preview of the motion stopped");
    }

    KDKenBurnsViewControllerDelegate* delegate = nullptr;
    bool rendering = false;

private:
    CallLog& log_;
    QWidget view_;
    QWidget player_;
};

// Edits the title as a user would, and records the preview view its panel was laid over.
class FakeTitleEditor final : public TitleEditorPort {
public:
    FakeTitleEditor(CallLog& log, QWidget*& over)
        : log_(log)
        , over_(over)
    {
    }
    void editTitle(const KDTitlePtr& title, QWidget* preview) override
    {
        log_.add(QStringLiteral("title editor on %1").arg(title->mainText()));
        over_ = preview;
        title->setTextArray({QStringLiteral("Edited"), QString()});
        title->setFontSize(180);
    }
    void close() override { log_.add("title editor closed"); }

private:
    CallLog& log_;
    QWidget*& over_;
};

class FakeTrimEditors final : public MovieTrimEditorPort, public MusicTrimEditorPort {
public:
    explicit FakeTrimEditors(CallLog& log)
        : log_(log)
    {
    }
    void editMovie(const KDVideoTrackPtr&, int64_t index, const KDQuartzMoviePtr& movie, double connected) override
    {
        log_.add(QStringLiteral("movie %1 of %2 s, connected %3 s").arg(index).arg(movie->duration()).arg(connected));
    }
    void editMusic(const KDTrackPtr& track, int64_t index, const KDAudioPtr& clip) override
    {
        log_.add(QStringLiteral("music %1 at %2 s").arg(index).arg(clip->trackStart()));
        lastTrack = track;
    }
    KDTrackPtr lastTrack;

private:
    CallLog& log_;
};
