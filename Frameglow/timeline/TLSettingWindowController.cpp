/*
 * Lets the user type a duration and writes it to a video track's object or a title. showDuration()
 * sets the target, shows the panel and fills the field. Each keystroke is checked by
 * controlTextDidChange(), while the end of editing, loss of activation and closing lead through
 * writeField() to write(). The tracks are held weakly and locked for each write, and the callback
 * runs only when the model's duration really changed.
 */
#include "TLSettingWindowController.h"

#include <KDEditScope.h>
#include <Localization.h>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <cmath>
#include <locale.h>
#include <stdlib.h>

namespace {

// The C library's C locale, for reading numbers with a dot whatever the user's locale.
class CNumbers {
public:
    // newlocale() gives null on failure. read() then answers 0, which isDuration() refuses, so no
    // wrong number gets into the model.
    CNumbers()
        : locale_(newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr)))
    {
    }
    ~CNumbers()
    {
        if (locale_)
            freelocale(locale_);
    }
    // A copy would free the same locale handle twice.
    CNumbers(const CNumbers&) = delete;
    CNumbers& operator=(const CNumbers&) = delete;

    // HUGE_VAL beyond the range of a double, 0 below it.
    double read(const QByteArray& number) const
    {
        return locale_ ? strtod_l(number.constData(), nullptr, locale_) : 0.0;
    }

private:
    locale_t locale_;
};

// How many ASCII digits stand in a row from `at`.
qsizetype digitsFrom(const QString& text, qsizetype at)
{
    // A position at or past the end gives 0, so callers may pass an index just after the last
    // character. Digits of other scripts are not counted, as strtod_l() would not read them.
    qsizetype count = 0;
    while (at + count < text.size() && text.at(at + count).unicode() >= '0' && text.at(at + count).unicode() <= '9')
        ++count;
    return count;
}

bool isSignAt(const QString& text, qsizetype at)
{
    return at < text.size() && (text.at(at) == QLatin1Char('+') || text.at(at) == QLatin1Char('-'));
}

} // namespace

std::unique_ptr<TLSettingWindowController> TLSettingWindowController::windowController(Written written)
{
    return std::make_unique<TLSettingWindowController>(std::move(written));
}

TLSettingWindowController::TLSettingWindowController(Written written)
    : QWidget(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , written_(std::move(written))
{
    setObjectName(QStringLiteral("TLSettingWindowController"));
    // A panel left open does not keep the program running once its windows are closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    lanTextFiled_ = new QLabel(this);
    lanTextFiled_->setObjectName(QStringLiteral("lanTextFiled"));
    textFiled_ = new QLineEdit(this);
    textFiled_->setObjectName(QStringLiteral("textFiled"));
    textFiled_->setMinimumWidth(90);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->addWidget(lanTextFiled_);
    layout->addWidget(textFiled_, 1);
    // textEdited comes only from the user's typing, not from setText(), so the correction in
    // controlTextDidChange() does not call itself again.
    QObject::connect(textFiled_, &QLineEdit::textEdited, this, [this] { controlTextDidChange(); });
    QObject::connect(textFiled_, &QLineEdit::editingFinished, this, [this] { controlTextDidEndEditing(); });
    windowDidLoad();
}

// The field loses focus while the window goes: it reports to nobody by then.
TLSettingWindowController::~TLSettingWindowController()
{
    QObject::disconnect(textFiled_, nullptr, this, nullptr);
}

void TLSettingWindowController::windowDidLoad()
{
    setWindowTitle(mv::localizedString(QStringLiteral("Lan_SetDuration")));
    lanTextFiled_->setText(QStringLiteral("%1:").arg(mv::localizedString(QStringLiteral("Lan_DurationBox"))));
    // Measured after both texts are set, because the size hint depends on the translated label.
    // The width is at least 240.
    setFixedSize(sizeHint().expandedTo(QSize(240, 0)));
}

// ---- rules -------------------------------------------------------------------------------------

double TLSettingWindowController::doubleValue(const QString& text)
{
    // Finds the longest leading slice that is a number and converts only that. For " 2.5e-1s" the
    // slice starts at 1, has one whole digit, one fraction digit and an exponent with one digit,
    // so "2.5e-1" is read as 0.25.
    qsizetype at = 0;
    while (at < text.size() && text.at(at).isSpace())
        ++at;
    const qsizetype start = at;
    if (isSignAt(text, at))
        ++at;
    const qsizetype whole = digitsFrom(text, at);
    at += whole;
    qsizetype fraction = 0;
    if (at < text.size() && text.at(at) == QLatin1Char('.')) {
        fraction = digitsFrom(text, at + 1);
        at += 1 + fraction;
    }
    // A sign or a dot alone has no digits and ends here; "5." and ".5" go on.
    if (whole + fraction == 0)
        return 0;
    // An exponent counts only when digits follow it: "2e" reads 2.
    if (at < text.size() && (text.at(at) == QLatin1Char('e') || text.at(at) == QLatin1Char('E'))) {
        const qsizetype digits = isSignAt(text, at + 1) ? at + 2 : at + 1;
        if (const qsizetype count = digitsFrom(text, digits); count > 0)
            at = digits + count;
    }
    static const CNumbers numbers;
    // The slice holds only ASCII signs, digits, a dot and an e, so the change to Latin-1 loses
    // nothing.
    return numbers.read(text.mid(start, at - start).toLatin1());
}

bool TLSettingWindowController::isDuration(double seconds)
{
    // NaN fails the comparison and infinity the second test.
    return seconds > 0 && std::isfinite(seconds);
}

// ---- opening -----------------------------------------------------------------------------------

void TLSettingWindowController::showDuration(const KDVideoTrackPtr& videoTrack,
    const std::shared_ptr<KDTitleTrack>& titleTrack, int64_t index, const QString& durationText, double duration)
{
    // Both tracks are replaced, null ones included. A video track left from an earlier opening
    // would win over the new title track in write().
    setVideoTrack(videoTrack);
    setIndex(index);
    setTitleTrack(titleTrack);
    if (!isVisible()) {
        // Over the middle of the window the user works in.
        if (const QWidget* over = QApplication::activeWindow(); over && over != this)
            move(over->geometry().center() - rect().center());
    }
    show();
    raise();
    activateWindow();
    // Filling the field this way does not run the typing check, so the duration to fall back on is
    // set separately.
    textFiled_->setText(durationText);
    setDuration(duration);
    textFiled_->setFocus(Qt::OtherFocusReason);
    textFiled_->selectAll();
}

// ---- the field's and the window's reports ------------------------------------------------------

void TLSettingWindowController::controlTextDidChange()
{
    // Only the leading number counts: "3x" reads 3 and stays as typed, while an emptied field
    // reads 0 and gets the last good duration back.
    const double value = doubleValue(textFiled_->text());
    if (isDuration(value))
        duration_ = value;
    else
        textFiled_->setText(TimelineViewController::durationText(duration_));
}

void TLSettingWindowController::controlTextDidEndEditing()
{
    writeField();
}

void TLSettingWindowController::windowDidResignKey()
{
    // Written before the close. When changeEvent() calls this, the window is already inactive, so
    // closeEvent() does not write again.
    writeField();
    close();
}

void TLSettingWindowController::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The visibility test leaves out the activation change that follows a close, when the panel is
    // already hidden.
    if (event->type() == QEvent::ActivationChange && isVisible() && !isActiveWindow())
        windowDidResignKey();
}

// Closed while still the active window (its close button): it stops being key with this.
void TLSettingWindowController::closeEvent(QCloseEvent* event)
{
    if (isActiveWindow())
        writeField();
    QWidget::closeEvent(event);
}

void TLSettingWindowController::writeField()
{
    const double value = doubleValue(textFiled_->text());
    if (isDuration(value))
        write(value);
}

void TLSettingWindowController::write(double seconds)
{
    bool changed = false;
    // The video track is tried first, and the title track only when there is no video track. The
    // locked pointer keeps the track alive until the write is done.
    if (const KDVideoTrackPtr video = videoTrack()) {
        const KDQuartzObjectPtr object = video->quartzObjectAtIndex(index_);
        if (!object)
            return;
        const double before = object->duration();
        KDEditResult result;
        {
            KDEditScope edit;
            result = video->updateQuartzObjectAtIndex(index_, seconds);
        }
        // The duration is read back from the model after the edit scope has ended. If 3 becomes 5,
        // the first write reports a change; a second write of 5 finds 5 before and after and
        // reports none.
        changed = result && object->duration() != before;
    } else if (const auto titles = titleTrack()) {
        const KDTitlePtr title = titles->titleAtIndex(index_);
        if (!title)
            return;
        const double before = title->duration();
        KDEditResult result;
        {
            KDEditScope edit;
            // The title's own start is passed back, so only the duration is asked to change.
            result = titles->updateObjectAtIndex(index_, title->trackStart(), seconds);
        }
        changed = result && title->duration() != before;
    }
    if (changed && written_)
        written_();
}
