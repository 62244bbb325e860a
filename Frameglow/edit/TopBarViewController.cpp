/*
 * Builds a row of media-type tabs and a build button with a menu, and keeps the chosen tab in the
 * user defaults. A tab click goes through changeMediaType, which updates the tabs, tells the media
 * browser and stores the choice; construction restores the stored choice the same way, without
 * writing it back. A menu item passes its table index to the startOutput port. Tab and item
 * numbers double as array indexes, so the tables, the constants and the receiver of the index have
 * to agree.
 */
#include "TopBarViewController.h"

#include "EditorAvailability.h"

#include <KDSkin.h>
#include <Localization.h>
#include <Log.h>
#include <UserDefaults.h>

#include <QMenu>
#include <QPainter>
#include <QToolButton>

#include <optional>

namespace {

const QString kCurrentMediaTypeTagKey = QStringLiteral("currentMediaTypeTag");
constexpr int kBarHeight = 65;
// The build menu's hand-off items.
constexpr int kDiscItem = 6;
// Both constants are positions in the items table of initLanguage and must move with its rows.
constexpr int kMediaLibraryItem = 7;

QIcon itemIcon(const char* image)
{
    const QImage picture = KDSkin::imageNamed(QLatin1String(image));
    // A missing picture gives an empty icon, so the item still shows its title. Otherwise the
    // longer side becomes 24: a 64 x 32 picture ends as 24 x 12.
    if (picture.isNull())
        return {};
    return QIcon(QPixmap::fromImage(picture.scaled(24, 24, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

} // namespace

TopBarViewController::TopBarViewController(Ports ports, QWidget* parent)
    : QWidget(parent)
    , ports_(std::move(ports))
{
    setFixedHeight(kBarHeight);
    const struct {
        MediaTypeTag tag;
        const char* image;
        const char* selected;
        const char* title;
    } tabs[] = {
        {MediaTypeTag::Image, "Media_Image.png", "Media_Image_Selected.png", "Lan_ImageTabItem"},
        {MediaTypeTag::Movie, "Media_Movie.png", "Media_Movie_Selected.png", "Lan_MovieTabItem"},
        {MediaTypeTag::Sound, "Media_Sound.png", "Media_Sound_Selected.png", "Lan_AudioTabItem"},
        {MediaTypeTag::Effect, "Media_Effect.png", "Media_Effect_Selected.png", "Lan_EffectTabItem"},
        {MediaTypeTag::Title, "Media_Subtitle.png", "Media_Subtitle_Selected.png", "Lan_TitleTabItem"},
    };
    for (const auto& t : tabs) {
        auto* button = new EditBarButton(this);
        button->setImages(KDSkin::imageNamed(QLatin1String(t.image)), KDSkin::imageNamed(QLatin1String(t.selected)));
        button->setText(mv::localizedString(QLatin1String(t.title)));
        button->setToolTip(button->text());
        button->setCheckable(true);
        button->setTag(static_cast<int>(t.tag));
        // The tag is the array index, so the table needs one row for each tag from 0 to
        // kMediaTypeCount - 1; updateButtonStateByTag and the layout use each slot without a null
        // check.
        tabs_[button->tag()] = button;
        connect(button, &QAbstractButton::clicked, this, [this, tag = button->tag()] { changeMediaType(tag); });
    }

    buildButton_ = new QToolButton(this);
    buildButton_->setPopupMode(QToolButton::InstantPopup);
    buildButton_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    buildButton_->setAutoRaise(true);
    buildButton_->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
    buildButton_->setIcon(QIcon(QPixmap::fromImage(KDSkin::imageNamed(QStringLiteral("Export_Normal.png")))));
    buildButton_->setIconSize(QSize(32, 32));
    buildButton_->setText(mv::localizedString(QStringLiteral("Lan_BuildMovie")));
    QPalette palette = buildButton_->palette();
    palette.setColor(QPalette::ButtonText, QColor(145, 145, 145));
    buildButton_->setPalette(palette);
    buildMenu_ = new QMenu(buildButton_);
    buildButton_->setMenu(buildMenu_);
    // Needs the button's text and the menu, both set above: the first item copies the text, the
    // others go into the menu.
    initLanguage();

    const qint64 stored = mv::UserDefaults::standard().integerForKey(kCurrentMediaTypeTagKey);
    // A stored number that is no media type, such as -1, falls back to tab 0.
    currentMediaTypeTag_ = isMediaTypeTag(stored) ? static_cast<int>(stored) : 0;
    updateButtonStateByTag(currentMediaTypeTag_);
    if (ports_.mediaBrowser)
        ports_.mediaBrowser->selectMediaType(currentMediaTypeTag_);
    updateMediaButtonPosition();
}

TopBarViewController::~TopBarViewController()
{
    MV_LOG_INFO("Destroy TopBarViewController...");
}

void TopBarViewController::initLanguage()
{
    const struct {
        const char* image;
        const char* title;
        std::optional<ProgramWindow> window;
    } items[] = {
        {nullptr, nullptr, {}},
        {"imac.png", "Lan_Build_Local_Video", {}},
        {nullptr, nullptr, {}},
        {"yt.png", "Lan_Upload_Video_to_Youtube", ProgramWindow::YouTubeUpload},
        {"fb.png", "Lan_Upload_Video_to_FaceBook", ProgramWindow::FacebookUpload},
        {nullptr, nullptr, {}},
        {"imac.png", "Lan_Burn_Video_with_iDVD", {}},
        {"imac.png", "Lan_Export_To_iTunes", {}},
    };
    // Each row yields one action, even the separators and the hidden items, so that an action's
    // place in items_ equals its row and the number given to startOutput.
    for (int index = 0; index < static_cast<int>(std::size(items)); ++index) {
        const auto& item = items[index];
        QAction* action = nullptr;
        if (index == 0) {
            // The button's face: not in the menu.
            action = new QAction(buildButton_->text(), buildMenu_);
        } else if (!item.title) {
            action = buildMenu_->addSeparator();
        } else {
            action = buildMenu_->addAction(itemIcon(item.image), mv::localizedString(QLatin1String(item.title)));
            // The index is captured by value because the loop variable is gone when the item is
            // chosen; the port is looked up only then, and without one the choice does nothing.
            connect(action, &QAction::triggered, this, [this, index] {
                if (ports_.startOutput)
                    ports_.startOutput(index);
            });
        }
        // Upload items are decided once, here, unlike the hand-off items, which are checked again
        // before the menu shows.
        if (item.window && !isWindowAvailable(*item.window))
            action->setVisible(false);
        items_.append(action);
    }
    // Must follow the loop, as it reaches into items_ at 6 and 7.
    updateHandoffItems();
    connect(buildMenu_, &QMenu::aboutToShow, this, &TopBarViewController::updateHandoffItems);
}

void TopBarViewController::updateHandoffItems()
{
    // Without the port both hand-off items stay hidden.
    const auto available = [this](const char* identifier) {
        return ports_.applicationAvailable && ports_.applicationAvailable(QLatin1String(identifier));
    };
    items_[kDiscItem]->setVisible(available("com.apple.idvd"));
    items_[kMediaLibraryItem]->setVisible(available("com.apple.iTunes"));
}

void TopBarViewController::changeMediaType(int tag)
{
    // An unknown tag leaves tabs, browser and stored choice as they were.
    if (!isMediaTypeTag(tag))
        return;
    currentMediaTypeTag_ = tag;
    updateButtonStateByTag(tag);
    if (ports_.mediaBrowser)
        ports_.mediaBrowser->selectMediaType(tag);
    mv::UserDefaults::standard().setInteger(kCurrentMediaTypeTagKey, tag);
}

void TopBarViewController::updateButtonStateByTag(int tag)
{
    if (!isMediaTypeTag(tag))
        return;
    for (int n = 0; n < kMediaTypeCount; ++n) {
        // Set for the chosen tab too: a click on a checkable button flips it first, so a second
        // click on the current tab would otherwise leave it unchecked. setChecked emits no clicked
        // signal, so this does not come back to changeMediaType.
        tabs_[n]->setChecked(n == tag);
        tabs_[n]->setTitleColor(n == tag ? buttonOnTitleColor() : buttonOffTitleColor());
    }
}

void TopBarViewController::updateMediaButtonPosition()
{
    for (int n = 0; n < kMediaTypeCount; ++n) {
        const QRectF frame = topBarTabFrame(static_cast<MediaTypeTag>(n));
        // y-up frames: the flip to the widget's y-down happens here.
        tabs_[n]->setGeometry(QRectF(frame.x(), height() - frame.bottom(), frame.width(), frame.height()).toRect());
    }
    // The frame starts where the export image must start to end 5 from the right edge; our
    // export image is narrower than the button, so the button ends where the image would.
    const double imageWidth = buildButton_->iconSize().width();
    const QRectF build = topBarBuildButtonFrame(width(), height(), imageWidth);
    // Keeps the right edge at build.x() + imageWidth whatever the button's width: with x 963, an
    // image 32 wide and a button 120 wide, it starts at 875 and ends at 995.
    buildButton_->setGeometry(
        QRectF(build.x() + imageWidth - build.width(), height() - build.bottom(), build.width(), build.height())
            .toRect());
}

void TopBarViewController::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QImage bar = KDSkin::imageNamed(QStringLiteral("Top_Bar.png"));
    if (bar.isNull())
        painter.fillRect(rect(), QColor(40, 40, 44));
    else
        painter.drawImage(rect(), bar);
}

void TopBarViewController::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The build button's place depends on the bar's width, so the layout made in the constructor
    // holds only until the first resize.
    updateMediaButtonPosition();
}
