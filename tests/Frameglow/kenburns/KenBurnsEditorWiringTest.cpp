// The editor as the edit tool bar makes it: the application setting decides what a crop does to
// a Ken Burns motion, and Done is a step of the current document that marks it edited and acts on
// the object its video track holds.
#include "../DocumentFixture.h"
#include "KenBurnsFixture.h"

#include <KDConfig.h>
#include <KDKenBurnsViewController.h>

namespace {

class KenBurnsEditorWiringTest : public DocumentTest { };

} // namespace

TEST_F(KenBurnsEditorWiringTest, DoneIsOneStepOfTheCurrentDocument)
{
    const KenBurnsPhotoFile photo(QSize(400, 200));
    auto cell = std::make_shared<KDImage>();
    cell->setPath(photo.path());
    auto object = std::make_shared<KDQuartzObject>();
    object->setQuartzName(QStringLiteral("Ken Burns"));
    object->setNeedImageCount(1);
    object->addImages({ cell });
    addWindowSlideshow()->videoTrack()->addMedia(object);
    KDConfig::setKenburnsCropFit(true);

    const std::unique_ptr<KenBurnsEditorPort> editor = makeKenBurnsEditor(*controller_);
    editor->setQuartzObj(object, 0);
    editor->setImageIndex(0);
    editor->view()->resize(400, 300);
    editor->doCrop(true);
    static_cast<KDKenBurnsViewController&>(*editor).done();
    EXPECT_EQ(object->quartzName(), QStringLiteral("None"));
    EXPECT_TRUE(document().isDocumentEdited());

    document().undoManager().undo();
    EXPECT_EQ(object->quartzName(), QStringLiteral("Ken Burns"));
    EXPECT_FALSE(document().isDocumentEdited());
}
