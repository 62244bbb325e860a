// The render video track following a real storyboard through seeded sequences of its edits, one
// edit at a time or several photos deleted as one: after each, every composer stands for the
// model object at its index with its times and holds that object's photos, and each object's
// middle falls to its composer.
#include "BundleFixture.h"
#include "StoryboardFixture.h"

#include <JYConfig.h>
#include <KDEditScope.h>
#include <KDVideoTrack.h>
#include <QuartzManager.h>
#include <ResourceBundle.h>
#include <UserDefaults.h>
#include <gtest/gtest.h>
#include <random>
#include <sstream>

using namespace storyboard;

namespace {

// Puts a real video track in place of the fixture's own model and gives it a bundle on disk to
// find its effects in. Edits then run through the model's full logic while the render side keeps
// its recording renderers.
class GFVideoTrackEditsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Goes first, so that the settings below are written to memory and not to the user's
        // stored defaults.
        mv::UserDefaults::setStandardBackend(std::make_unique<mv::MemoryDefaultsBackend>());
        JYConfig::setImageDefaultDuration(2);
        JYConfig::setTransitionDefaultDuration(1);
        JYConfig::setEffectOption(5); // a Ken Burns motion and a transition per photo
        const QString bundle = bundles_.makeBundle(QStringLiteral("skin"), QStringLiteral("com.skin"));
        // The model learns from here how many photos an effect takes, so Theme3 covers three
        // photos and Fade joins two.
        BundleFixture::writeFile(bundle + QStringLiteral("/EffectConfigure.plist"), R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
 <key>Transition</key><dict><key>Fade</key><dict><key>imageCountKey</key><integer>2</integer></dict></dict>
 <key>Themes</key><dict><key>Theme3</key><dict><key>imageCountKey</key><integer>3</integer></dict></dict>
 <key>Others</key><dict>
   <key>None</key><dict><key>imageCountKey</key><integer>1</integer></dict>
   <key>Ken Burns</key><dict><key>imageCountKey</key><integer>1</integer></dict>
 </dict>
</dict></plist>)");
        for (const char* name : { "Fade", "Theme3", "None", "Ken Burns" })
            BundleFixture::writeFile(bundle + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".qtz"));
        // The folders are set before the effects are released, so that what is looked up next
        // comes from this bundle.
        ResourceBundle::setSearchFolders({ bundles_.root() });
        QuartzManager::releaseAll();

        sb_.inputs[QStringLiteral("None")] = photoInputs(1);
        // The track leaves the old model before that is replaced, and then joins the new one both
        // as observer and through setObservedObj. Without the first step two models could report
        // to it.
        sb_.model->removeObserver(sb_.track.get());
        sb_.model = model_;
        model_->addObserver(sb_.track.get());
        sb_.track->setObservedObj(model_);
    }
    void TearDown() override
    {
        // Model and track are separated while both still exist. The search folders and the effect
        // manager are shared by the whole process, so they are reset for the tests that come
        // after.
        model_->removeObserver(sb_.track.get());
        QuartzManager::releaseAll();
        ResourceBundle::setSearchFolders({});
    }

    // Empty when the render track stands for the storyboard as described above.
    std::string differences() const
    {
        // Collects the mismatches as text instead of stopping at the first, so one failure shows
        // how far the two sides have drifted apart.
        std::ostringstream out;
        const auto objects = model_->medias();
        if (sb_.track->countOfObjects() != static_cast<int64_t>(objects.size()))
            out << sb_.track->countOfObjects() << " composers for " << objects.size() << " objects\n";
        std::vector<GFVideoComposerPtr> composers;
        for (int64_t i = 0; i < sb_.track->countOfObjects(); ++i)
            composers.push_back(sb_.composer(i));
        // Bounded by both lists, since a differing count has only been noted above and must not
        // lead to an index past the end.
        for (size_t i = 0; i < objects.size() && i < composers.size(); ++i) {
            const auto object = std::static_pointer_cast<KDQuartzObject>(objects[i]);
            const auto& composer = *composers[i];
            if (composer.observedObj() != object)
                out << "composer " << i << " stands for another object\n";
            // Compared exactly: the composer should hold the model's own numbers, not ones worked
            // out again with a rounding difference.
            if (composer.trackStart() != object->trackStart() || composer.duration() != object->duration())
                out << "composer " << i << " at " << composer.trackStart() << "+" << composer.duration()
                    << ", its object at " << object->trackStart() << "+" << object->duration() << "\n";
            const auto cells = object->images();
            if (composer.countOfImageObject() != static_cast<int64_t>(cells.size())) {
                out << "composer " << i << " holds " << composer.countOfImageObject() << " photos for "
                    << cells.size() << "\n";
                // With differing counts, comparing photo by photo would add only noise or reach
                // past the composer's last one.
                continue;
            }
            for (size_t k = 0; k < cells.size(); ++k) {
                const auto image = std::dynamic_pointer_cast<GFImage>(composer.imageObjectAtIndex(int64_t(k)));
                if (!image || image->observedObj() != cells[k])
                    out << "composer " << i << " photo " << k << " is another\n";
                else if (const auto owner = image->delegate(); !owner)
                    out << "composer " << i << " photo " << k << " tells nobody of its crop\n";
                else if (std::none_of(composers.begin(), composers.end(), [&](const GFVideoComposerPtr& c) {
                             // The owner may be any composer now in the track, not just this one.
                             // The cast to the delegate type makes both sides pointers to the same
                             // base, whose address can differ from that of the whole object.
                             return static_cast<GFImageDelegate*>(c.get()) == owner.get();
                         }))
                    out << "composer " << i << " photo " << k << " tells a composer gone of its crop\n";
            }
            // An object without duration has no middle to look up. One at 4 lasting 2 s is looked
            // up at 5.
            if (object->duration() > 0
                && sb_.track->indexAtTime(object->trackStart() + object->duration() / 2) != int64_t(i))
                out << "the middle of object " << i << " falls to another composer\n";
        }
        return out.str();
    }

    std::string describe() const
    {
        std::ostringstream out;
        for (const auto& item : model_->medias()) {
            const auto object = std::static_pointer_cast<KDQuartzObject>(item);
            out << object->quartzName().toStdString() << " @" << object->trackStart() << "+" << object->duration()
                << " photos " << object->imageCount() << "\n";
        }
        return out.str();
    }

    // The counter gives each photo a name not used before in the test, so two photos cannot be
    // mistaken for each other by path.
    QString newPhoto() { return sb_.photo(QStringLiteral("p%1").arg(++photos_)); }

    BundleFixture bundles_;
    Storyboard sb_;
    std::shared_ptr<KDVideoTrack> model_ = std::make_shared<KDVideoTrack>();
    int photos_ = 0;
};

TEST_F(GFVideoTrackEditsTest, TheComposersFollowEveryEditOfTheStoryboard)
{
    // Fixed seeds make a failing sequence repeatable, and the message names the seed and the step
    // to look for.
    for (unsigned seed = 1; seed <= 12; ++seed) {
        std::mt19937 random(seed);
        const auto upTo = [&random](int64_t n) {
            // Gives 0 to n - 1. For n of 0 or less the distribution would get an upper bound below
            // its lower one, which is undefined, so 0 is returned instead.
            return n <= 0 ? 0 : std::uniform_int_distribution<int64_t>(0, n - 1)(random);
        };
        // The same render track serves each seed, so clearing also tests that no composer survives
        // from the sequence before.
        model_->clearAll();
        for (int n = 0; n < 8; ++n)
            model_->addImage(newPhoto());
        sb_.loadAll();
        sb_.settle();
        ASSERT_EQ(differences(), "") << "seed " << seed;
        for (int op = 0; op < 30; ++op) {
            const int64_t count = model_->quartzObjectCount();
            // Short storyboards are refilled first. With at least 4 objects, the first index of
            // the multiple deletion is never below 1.
            if (count < 4) {
                model_->addImage(newPhoto());
                continue;
            }
            const int64_t i = upTo(count);
            const std::string before = describe();
            std::ostringstream what;
            what << "seed " << seed << " op " << op << ": ";
            switch (upTo(5)) {
            case 0: {
                // Selected photos deleted from the last one down, as one edit.
                what << "delete several";
                // The scope closes at the end of this case, so the deletions count as one edit and
                // are finished before the track is loaded and compared.
                KDEditScope edit;
                // Starts at one of the last three objects and goes down by 2 to 5. With 10
                // objects, draws of 1 and then 1 delete index 8 and then 5.
                for (int64_t index = count - 1 - upTo(3); index >= 0; index -= 2 + upTo(4))
                    model_->deleteImageAtIndex(index, 0);
                break;
            }
            case 1:
                what << "delete " << i;
                model_->deleteImageAtIndex(i, 0);
                break;
            case 2:
                what << "insert at " << i;
                model_->insertFile(newPhoto(), i, 0, false);
                break;
            case 3: {
                // Held at the last object, so a theme near the end gets a range shorter than
                // usual, down to a single object.
                const int64_t j = std::min(count - 1, i + 3);
                what << "theme " << i << " to " << j;
                model_->applyStyle(QStringLiteral("Theme3"), i, 0, j, 0);
                break;
            }
            case 4: {
                // One more than the count, so that an object can also be dropped behind the last
                // one.
                const int64_t to = upTo(count + 1);
                what << "drag " << i << " to " << to;
                // Held over both calls, because the times need putting right after the move and
                // the two belong to one edit.
                KDEditScope edit;
                model_->dragQuarztObject(i, to);
                model_->modifyMoviePositionAfterMoving();
                break;
            }
            }
            // An edit can leave new composers unloaded and changes still queued on render threads.
            // Loading and then settling brings both to rest before the comparison reads them.
            sb_.loadAll();
            sb_.settle();
            ASSERT_EQ(differences(), "") << what.str() << "\nbefore:\n" << before << "after:\n" << describe();
        }
    }
}

} // namespace
