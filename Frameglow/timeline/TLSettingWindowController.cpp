#include "TLSettingWindowController.h"

#include <KDEditScope.h>
#include <Localization.h>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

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
    setFixedSize(sizeHint().expandedTo(QSize(240, 0)));
}

// ---- rules -------------------------------------------------------------------------------------

double TLSettingWindowController::doubleValue(const QString& text)
{
    qsizetype at = 0;
    const qsizetype size = text.size();
    while (at < size && text.at(at).isSpace())
        ++at;
    std::string number;
    if (at < size && (text.at(at) == QLatin1Char('+') || text.at(at) == QLatin1Char('-'))) {
        if (text.at(at) == QLatin1Char('-'))
            number += '-';
        ++at;
    }
    const auto isDigit = [&](qsizetype i) { return i < size && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9'); };
    bool digits = false;
    for (; isDigit(at); ++at, digits = true)
        number += static_cast<char>(text.at(at).unicode());
    if (at < size && text.at(at) == QLatin1Char('.')) {
        number += '.';
        for (++at; isDigit(at); ++at, digits = true)
            number += static_cast<char>(text.at(at).unicode());
    }
    if (!digits)
        return 0;
    // An exponent counts only when digits follow it: "2e" reads 2.
    if (at < size && (text.at(at) == QLatin1Char('e') || text.at(at) == QLatin1Char('E'))) {
        qsizetype e = at + 1;
        std::string exponent = "e";
        if (e < size && (text.at(e) == QLatin1Char('+') || text.at(e) == QLatin1Char('-')))
            exponent += static_cast<char>(text.at(e++).unicode());
        if (isDigit(e)) {
            for (; isDigit(e); ++e)
                exponent += static_cast<char>(text.at(e).unicode());
            number += exponent;
        }
    }
    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    (void)end;
    if (error == std::errc::result_out_of_range) {
        // Beyond the range: infinity for a large number, 0 for a tiny one.
        const bool negative = number.front() == '-';
        const auto e = number.find('e');
        const bool tiny = e != std::string::npos && number.compare(e, 2, "e-") == 0;
        if (tiny)
            return negative ? -0.0 : 0.0;
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    }
    return value;
}

bool TLSettingWindowController::isDuration(double seconds)
{
    return seconds > 0 && std::isfinite(seconds);
}

// ---- opening -----------------------------------------------------------------------------------

void TLSettingWindowController::showDuration(const KDVideoTrackPtr& videoTrack,
    const std::shared_ptr<KDTitleTrack>& titleTrack, int64_t index, const QString& durationText, double duration)
{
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
    textFiled_->setText(durationText);
    setDuration(duration);
    textFiled_->setFocus(Qt::OtherFocusReason);
    textFiled_->selectAll();
}

// ---- the field's and the window's reports ------------------------------------------------------

void TLSettingWindowController::controlTextDidChange()
{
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
    writeField();
    close();
}

void TLSettingWindowController::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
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
        changed = result && object->duration() != before;
    } else if (const auto titles = titleTrack()) {
        const KDTitlePtr title = titles->titleAtIndex(index_);
        if (!title)
            return;
        const double before = title->duration();
        KDEditResult result;
        {
            KDEditScope edit;
            result = titles->updateObjectAtIndex(index_, title->trackStart(), seconds);
        }
        changed = result && title->duration() != before;
    }
    if (changed && written_)
        written_();
}
