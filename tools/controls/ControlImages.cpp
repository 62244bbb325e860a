/*
 * Paints a set of control pictures in code and returns them as a list, each with its name and its
 * way of stretching. Shape helpers start from a transparent canvas and paint a panel, bar, track,
 * knob, button or icon on it. Symbols go through drawGlyph, which works in unit coordinates that
 * Pen maps into a pixel box, so one drawing serves many sizes. drawControlImages calls the helpers
 * and gathers the results in a Table. stretchFault is separate: it reads a finished image's pixels
 * and tells whether the parts that its stretch kind repeats are really uniform.
 */
#include "ControlImages.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

// The look: dark greys, one blue accent.
const QColor kDeep(0x1b, 0x1c, 0x1f);
const QColor kPanel(0x2a, 0x2c, 0x30);
const QColor kRaised(0x3a, 0x3d, 0x42);
const QColor kEdge(0x10, 0x11, 0x13);
const QColor kSheen(0x55, 0x59, 0x60);
const QColor kGlyph(0xc8, 0xca, 0xce);
const QColor kAccent(0x3d, 0x8e, 0xe8);
// Also the colour of glyphs in any state but Normal, and the second tone of the Trans, KenBurns
// and Motion glyphs.
const QColor kAccentLight(0x7a, 0xb6, 0xf5);
// Used regardless of state: the Record dot, the crosses of NoVolume and Lost, and the level arcs
// of the sound button's animation.
const QColor kRecord(0xe0, 0x45, 0x3a);

// Helpers tell these apart to different degrees. button gives Pressed a dark face and Selected an
// accent edge; icon and handle test only for Normal, so Pressed and Selected come out alike; clip
// tests only for Selected.
enum class State { Normal, Pressed, Selected };

// Several values share one drawing, such as Trim with Cut or Sound with Music. A value added here
// needs a case in drawGlyph, which has no default: without one nothing is painted.
enum class Glyph {
    None, Play, Pause, Stop, Record, Delete, Setting, Sync, Trim, SoundRecord, FullScreen, ToMini, Left, Right,
    Up, Down, Fast, Slow, Loop, Rotate, Cut, Volume, NoVolume, Crop, Done, Replace, EscFull,
    ZoomIn, ZoomOut, Image, Movie, Sound, Subtitle, Effect, Music, Title, Trans, Style, KenBurns, Export,
    Facebook, YouTube, Disc, Large, Small, IconView, ListView, ComboView, Lost, HighVoice, LowVoice, VoiceOver,
    Motion, ToStart, ToEnd, MarkIn, MarkOut,
};

// The start of the drawing helpers. A new QImage has undefined pixels, so the fill is needed:
// antialiased edges and translucent colours would otherwise blend with leftover memory.
QImage blank(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// A path in a unit box, mapped into `box`.
class Pen {
public:
    // Keeps a reference to the painter, so a Pen must not outlive it. The painter's render hints
    // apply to all that is drawn, and the caller has to set them.
    Pen(QPainter& painter, QRectF box)
        : painter_(painter)
        , box_(box)
    {
    }
    // Maps 0..1 to the box, with y growing downwards. In a 32 x 32 button the glyph box starts at
    // 6.08 and is 19.84 wide, so 0.5 lands on 6.08 + 9.92 = 16, the middle. Values outside 0..1
    // are not clamped and fall outside the box.
    QPointF at(double x, double y) const { return {box_.x() + x * box_.width(), box_.y() + y * box_.height()}; }
    QRectF rect(double x, double y, double w, double h) const
    {
        return {at(x, y), QSizeF(w * box_.width(), h * box_.height())};
    }
    // Points are given in order around the shape; the last one is joined to the first. Just the
    // inside is filled, with no outline, so the shape keeps its exact size whatever pen the
    // painter holds.
    void polygon(std::initializer_list<QPointF> unitPoints, const QColor& color)
    {
        QPolygonF points;
        for (const QPointF& p : unitPoints)
            points << at(p.x(), p.y());
        QPainterPath path;
        path.addPolygon(points);
        path.closeSubpath();
        painter_.fillPath(path, color);
    }
    void box(double x, double y, double w, double h, const QColor& color)
    {
        painter_.fillRect(rect(x, y, w, h), color);
    }
    void ellipse(double x, double y, double w, double h, const QColor& color)
    {
        QPainterPath path;
        path.addEllipse(rect(x, y, w, h));
        painter_.fillPath(path, color);
    }
    // The thickness is a fraction of the box width, so strokes scale with the icon: 0.12 in a
    // 20-pixel box is 2.4 pixels. The stroke is centred on the ellipse and reaches half its
    // thickness beyond the given rectangle. Saving and restoring keeps the pen and brush from
    // leaking into later drawing.
    void ring(double x, double y, double w, double h, const QColor& color, double thickness = 0.12)
    {
        painter_.save();
        painter_.setPen(QPen(color, thickness * box_.width(), Qt::SolidLine, Qt::RoundCap));
        painter_.setBrush(Qt::NoBrush);
        painter_.drawEllipse(rect(x, y, w, h));
        painter_.restore();
    }
    // Angles are whole degrees, counted counter-clockwise from three o'clock; a negative start
    // lies below it. So -50 with a span of 100 gives a curve that bulges to the right.
    void arc(double x, double y, double w, double h, int startDegrees, int spanDegrees, const QColor& color,
             double thickness = 0.12)
    {
        painter_.save();
        painter_.setPen(QPen(color, thickness * box_.width(), Qt::SolidLine, Qt::RoundCap));
        // drawArc counts in sixteenths of a degree: 30 degrees goes in as 480.
        painter_.drawArc(rect(x, y, w, h), startDegrees * 16, spanDegrees * 16);
        painter_.restore();
    }
    void line(double x1, double y1, double x2, double y2, const QColor& color, double thickness = 0.1)
    {
        painter_.save();
        painter_.setPen(QPen(color, thickness * box_.width(), Qt::SolidLine, Qt::RoundCap));
        painter_.drawLine(at(x1, y1), at(x2, y2));
        painter_.restore();
    }
    // Unlike the other methods this one takes no position: the text is centred in the whole box,
    // and the size is a fraction of the box height. Painting text needs a running QGuiApplication,
    // and the letter's shape depends on the fonts installed, as Qt substitutes another if this
    // family is absent.
    void text(const QString& text, const QColor& color, double size)
    {
        painter_.save();
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setBold(true);
        // The size is cut to whole pixels and kept at 6 or more. In a 16 x 16 button the box is
        // 9.92 high, so a size of 0.8 gives 7.936 and thus 7 pixels.
        font.setPixelSize(std::max(6, static_cast<int>(size * box_.height())));
        painter_.setFont(font);
        painter_.setPen(color);
        painter_.drawText(box_, Qt::AlignCenter, text);
        painter_.restore();
    }

private:
    QPainter& painter_;
    QRectF box_;
};

// Paints one symbol into the box, later shapes covering earlier ones. The colour c carries the
// state, but Record, Facebook and YouTube ignore it and look the same whether normal or pressed.
// Details in kDeep are opaque paint, not holes, so they blend in only on a dark ground.
void drawGlyph(QPainter& painter, const QRectF& box, Glyph glyph, const QColor& c)
{
    Pen p(painter, box);
    switch (glyph) {
    case Glyph::None:
        break;
    case Glyph::Play:
        p.polygon({{0.25, 0.15}, {0.85, 0.5}, {0.25, 0.85}}, c);
        break;
    case Glyph::Pause:
        p.box(0.22, 0.18, 0.2, 0.64, c);
        p.box(0.58, 0.18, 0.2, 0.64, c);
        break;
    case Glyph::Stop:
        p.box(0.22, 0.22, 0.56, 0.56, c);
        break;
    case Glyph::Record:
        p.ellipse(0.2, 0.2, 0.6, 0.6, kRecord);
        break;
    case Glyph::Delete:
        p.box(0.2, 0.22, 0.6, 0.1, c);
        p.box(0.4, 0.12, 0.2, 0.1, c);
        p.polygon({{0.26, 0.36}, {0.74, 0.36}, {0.68, 0.88}, {0.32, 0.88}}, c);
        break;
    case Glyph::Setting:
        // Eight teeth, 45 degrees apart, run from radius 0.22 to 0.38 around the centre: the first
        // goes from (0.72, 0.5) to (0.88, 0.5). Their inner ends lie on the middle of the ring's
        // stroke, so teeth and ring join without a gap.
        for (int i = 0; i < 8; ++i) {
            const double a = i * M_PI / 4;
            p.line(0.5 + 0.22 * std::cos(a), 0.5 + 0.22 * std::sin(a), 0.5 + 0.38 * std::cos(a),
                   0.5 + 0.38 * std::sin(a), c, 0.14);
        }
        p.ring(0.28, 0.28, 0.44, 0.44, c, 0.12);
        break;
    case Glyph::Sync:
        // The arcs cover 30 to 180 and 210 to 360 degrees, which leaves two gaps of 30. Each
        // arrowhead sits where an arc ends, at the far left and the far right, so both point the
        // same way round.
        p.arc(0.2, 0.2, 0.6, 0.6, 30, 150, c);
        p.arc(0.2, 0.2, 0.6, 0.6, 210, 150, c);
        p.polygon({{0.12, 0.38}, {0.32, 0.38}, {0.2, 0.56}}, c);
        p.polygon({{0.68, 0.62}, {0.88, 0.62}, {0.8, 0.44}}, c);
        break;
    case Glyph::Trim:
    case Glyph::Cut:
        p.ring(0.15, 0.58, 0.26, 0.26, c, 0.09);
        p.ring(0.59, 0.58, 0.26, 0.26, c, 0.09);
        // Each blade starts at one ring and ends above the other, so the two cross at x = 0.5. The
        // second is the mirror image of the first; change them together.
        p.line(0.36, 0.62, 0.75, 0.12, c, 0.09);
        p.line(0.64, 0.62, 0.25, 0.12, c, 0.09);
        break;
    case Glyph::SoundRecord:
    case Glyph::VoiceOver:
        p.box(0.38, 0.12, 0.24, 0.46, c);
        // Starting at 180 degrees and running counter-clockwise for 180 gives the lower half of
        // the ellipse: a cradle under the microphone, whose lowest point, at 0.7, meets the stem.
        p.arc(0.26, 0.3, 0.48, 0.4, 180, 180, c, 0.08);
        p.line(0.5, 0.72, 0.5, 0.86, c, 0.08);
        break;
    case Glyph::FullScreen:
        // The right angle of each triangle lies in an outer corner, so the arrows point outwards.
        // ToMini and EscFull turn the right angles towards the centre to show the opposite.
        p.polygon({{0.15, 0.15}, {0.45, 0.15}, {0.15, 0.45}}, c);
        p.polygon({{0.85, 0.85}, {0.55, 0.85}, {0.85, 0.55}}, c);
        p.line(0.2, 0.2, 0.4, 0.4, c);
        p.line(0.8, 0.8, 0.6, 0.6, c);
        break;
    case Glyph::ToMini:
    case Glyph::EscFull:
        p.polygon({{0.45, 0.45}, {0.15, 0.45}, {0.45, 0.15}}, c);
        p.polygon({{0.55, 0.55}, {0.85, 0.55}, {0.55, 0.85}}, c);
        break;
    case Glyph::Left:
        p.polygon({{0.7, 0.15}, {0.25, 0.5}, {0.7, 0.85}}, c);
        break;
    case Glyph::Right:
        p.polygon({{0.3, 0.15}, {0.75, 0.5}, {0.3, 0.85}}, c);
        break;
    case Glyph::Up:
        p.polygon({{0.15, 0.7}, {0.5, 0.25}, {0.85, 0.7}}, c);
        break;
    case Glyph::Down:
        p.polygon({{0.15, 0.3}, {0.5, 0.75}, {0.85, 0.3}}, c);
        break;
    case Glyph::Fast:
        p.polygon({{0.12, 0.2}, {0.5, 0.5}, {0.12, 0.8}}, c);
        p.polygon({{0.5, 0.2}, {0.88, 0.5}, {0.5, 0.8}}, c);
        break;
    case Glyph::Slow:
        p.polygon({{0.88, 0.2}, {0.5, 0.5}, {0.88, 0.8}}, c);
        p.polygon({{0.5, 0.2}, {0.12, 0.5}, {0.5, 0.8}}, c);
        break;
    case Glyph::Loop:
        // The arc runs from three o'clock for 300 degrees, leaving the last 60, at the lower
        // right, open. The arrowhead sits at the start of the arc, not at its end.
        p.arc(0.15, 0.25, 0.7, 0.5, 0, 300, c);
        p.polygon({{0.72, 0.3}, {0.92, 0.46}, {0.92, 0.22}}, c);
        break;
    case Glyph::Rotate:
        // Begins at the top and goes counter-clockwise to three o'clock, so the upper right
        // quarter stays open. The arrowhead points into that gap from the top.
        p.arc(0.18, 0.18, 0.64, 0.64, 90, 270, c);
        p.polygon({{0.42, 0.06}, {0.62, 0.18}, {0.42, 0.3}}, c);
        break;
    case Glyph::ToStart:
        p.box(0.18, 0.2, 0.12, 0.6, c);
        p.polygon({{0.82, 0.2}, {0.34, 0.5}, {0.82, 0.8}}, c);
        break;
    case Glyph::ToEnd:
        p.box(0.7, 0.2, 0.12, 0.6, c);
        p.polygon({{0.18, 0.2}, {0.66, 0.5}, {0.18, 0.8}}, c);
        break;
    case Glyph::MarkIn:
        p.box(0.16, 0.14, 0.1, 0.72, c);
        p.box(0.16, 0.14, 0.26, 0.1, c);
        p.box(0.16, 0.76, 0.26, 0.1, c);
        p.polygon({{0.46, 0.3}, {0.86, 0.5}, {0.46, 0.7}}, c);
        break;
    case Glyph::MarkOut:
        p.box(0.74, 0.14, 0.1, 0.72, c);
        p.box(0.58, 0.14, 0.26, 0.1, c);
        p.box(0.58, 0.76, 0.26, 0.1, c);
        p.polygon({{0.54, 0.3}, {0.14, 0.5}, {0.54, 0.7}}, c);
        break;
    case Glyph::Volume:
    case Glyph::NoVolume:
        p.polygon({{0.12, 0.38}, {0.3, 0.38}, {0.52, 0.18}, {0.52, 0.82}, {0.3, 0.62}, {0.12, 0.62}}, c);
        // The speaker is common to both glyphs; just what stands to its right differs, sound waves
        // or a red cross.
        if (glyph == Glyph::Volume) {
            p.arc(0.4, 0.3, 0.3, 0.4, -50, 100, c, 0.08);
            p.arc(0.36, 0.18, 0.5, 0.64, -50, 100, c, 0.08);
        } else {
            p.line(0.62, 0.36, 0.88, 0.64, kRecord, 0.08);
            p.line(0.88, 0.36, 0.62, 0.64, kRecord, 0.08);
        }
        break;
    case Glyph::Crop:
        p.box(0.22, 0.08, 0.1, 0.7, c);
        p.box(0.22, 0.68, 0.7, 0.1, c);
        p.box(0.08, 0.22, 0.7, 0.1, c);
        p.box(0.68, 0.22, 0.1, 0.7, c);
        break;
    case Glyph::Done:
        p.line(0.18, 0.52, 0.42, 0.76, c, 0.14);
        p.line(0.42, 0.76, 0.84, 0.26, c, 0.14);
        break;
    case Glyph::Replace:
        p.polygon({{0.12, 0.35}, {0.6, 0.35}, {0.6, 0.18}, {0.88, 0.45}, {0.12, 0.45}}, c);
        p.polygon({{0.88, 0.65}, {0.4, 0.65}, {0.4, 0.82}, {0.12, 0.55}, {0.88, 0.55}}, c);
        break;
    case Glyph::ZoomIn:
    case Glyph::ZoomOut:
        p.ring(0.14, 0.14, 0.5, 0.5, c, 0.1);
        p.line(0.58, 0.58, 0.86, 0.86, c, 0.14);
        // The lens is centred on 0.14 + 0.25 = 0.39, and so is this bar. It serves as the minus
        // sign; ZoomIn adds the upright stroke that makes it a plus. If the ring moves, both
        // strokes have to move with it.
        p.line(0.27, 0.39, 0.51, 0.39, c, 0.08);
        if (glyph == Glyph::ZoomIn)
            p.line(0.39, 0.27, 0.39, 0.51, c, 0.08);
        break;
    case Glyph::Image:
    case Glyph::Lost:
        p.box(0.12, 0.2, 0.76, 0.6, c);
        p.polygon({{0.18, 0.74}, {0.42, 0.42}, {0.58, 0.62}, {0.68, 0.5}, {0.82, 0.74}}, kDeep);
        p.ellipse(0.64, 0.28, 0.12, 0.12, kDeep);
        // A lost picture is the normal picture crossed out, so the cross must be painted after it.
        if (glyph == Glyph::Lost) {
            p.line(0.2, 0.2, 0.8, 0.8, kRecord, 0.08);
            p.line(0.8, 0.2, 0.2, 0.8, kRecord, 0.08);
        }
        break;
    case Glyph::Movie:
        p.box(0.12, 0.22, 0.76, 0.56, c);
        // Four pairs of film holes start at 0.17, 0.35, 0.53 and 0.71. The last ends at 0.79,
        // inside the strip, which ends at 0.88.
        for (int i = 0; i < 4; ++i) {
            p.box(0.17 + i * 0.18, 0.26, 0.08, 0.08, kDeep);
            p.box(0.17 + i * 0.18, 0.66, 0.08, 0.08, kDeep);
        }
        break;
    case Glyph::Sound:
    case Glyph::Music:
        p.ellipse(0.14, 0.62, 0.26, 0.2, c);
        p.ellipse(0.56, 0.54, 0.26, 0.2, c);
        p.box(0.34, 0.18, 0.07, 0.56, c);
        p.box(0.76, 0.1, 0.07, 0.56, c);
        p.polygon({{0.34, 0.18}, {0.83, 0.1}, {0.83, 0.22}, {0.34, 0.3}}, c);
        break;
    case Glyph::Subtitle:
    case Glyph::Title:
        p.text(QStringLiteral("T"), c, 0.8);
        break;
    case Glyph::Effect:
    case Glyph::Style:
        // Ten points that alternate between the tips and the inner corners of a five-pointed star.
        // Their order matters, as the path joins them one after another.
        p.polygon({{0.5, 0.1}, {0.61, 0.38}, {0.9, 0.4}, {0.67, 0.58}, {0.75, 0.88}, {0.5, 0.72}, {0.25, 0.88},
                   {0.33, 0.58}, {0.1, 0.4}, {0.39, 0.38}},
                  c);
        break;
    case Glyph::Trans:
        p.box(0.1, 0.25, 0.45, 0.5, c);
        // Overlaps the first box between 0.45 and 0.55 and is painted second, so it covers it
        // there. The point at (0.6, 0.5) cuts a notch into its left side.
        p.polygon({{0.45, 0.25}, {0.9, 0.25}, {0.9, 0.75}, {0.45, 0.75}, {0.6, 0.5}}, kAccentLight);
        break;
    case Glyph::KenBurns:
    case Glyph::Motion:
        p.box(0.1, 0.3, 0.5, 0.45, c);
        p.ring(0.42, 0.16, 0.46, 0.42, kAccentLight, 0.07);
        break;
    case Glyph::Export:
        p.box(0.2, 0.55, 0.6, 0.3, c);
        p.polygon({{0.5, 0.1}, {0.78, 0.38}, {0.6, 0.38}, {0.6, 0.62}, {0.4, 0.62}, {0.4, 0.38}, {0.22, 0.38}}, c);
        break;
    case Glyph::Facebook:
        p.box(0.1, 0.1, 0.8, 0.8, QColor(0x3b, 0x59, 0x98));
        p.text(QStringLiteral("f"), Qt::white, 0.7);
        break;
    case Glyph::YouTube:
        p.box(0.08, 0.2, 0.84, 0.6, QColor(0xd0, 0x30, 0x2a));
        p.polygon({{0.4, 0.34}, {0.64, 0.5}, {0.4, 0.66}}, Qt::white);
        break;
    case Glyph::Disc:
        p.ellipse(0.1, 0.1, 0.8, 0.8, c);
        p.ellipse(0.4, 0.4, 0.2, 0.2, kDeep);
        break;
    case Glyph::Large:
    case Glyph::IconView:
        // Squares of 0.32 at a step of 0.38 leave gaps of 0.06 and fill 0.15 to 0.85, so the grid
        // is centred.
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j)
                p.box(0.15 + i * 0.38, 0.15 + j * 0.38, 0.32, 0.32, c);
        break;
    case Glyph::Small:
        // Three squares a side: 0.12 + 2 * 0.27 + 0.22 = 0.88, again centred, with gaps of 0.05.
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                p.box(0.12 + i * 0.27, 0.12 + j * 0.27, 0.22, 0.22, c);
        break;
    case Glyph::ListView:
        for (int i = 0; i < 3; ++i) {
            p.box(0.12, 0.18 + i * 0.25, 0.14, 0.14, c);
            p.box(0.32, 0.2 + i * 0.25, 0.56, 0.1, c);
        }
        break;
    case Glyph::ComboView:
        p.box(0.12, 0.15, 0.76, 0.4, c);
        for (int i = 0; i < 2; ++i)
            p.box(0.12, 0.62 + i * 0.14, 0.76, 0.08, c);
        break;
    case Glyph::HighVoice:
    case Glyph::LowVoice:
        for (int i = 0; i < 5; ++i) {
            // The bars grow from 0.15 to 0.71 and share a baseline at 0.85, hence the top at 0.85
            // - h. The tallest reaches up to 0.14.
            const double h = 0.15 + 0.14 * i;
            // LowVoice lights the first two bars and HighVoice all five. The rest are still
            // painted, in the button-face grey, so both icons keep the same outline.
            const bool lit = glyph == Glyph::HighVoice || i < 2;
            p.box(0.1 + i * 0.17, 0.85 - h, 0.12, h, lit ? c : kRaised);
        }
        break;
    }
}

// A rounded panel whose corners and edges lie within the outer third, its middle one flat colour.
QImage panel(int w, int h, const QColor& fill, const QColor& edge, int radius, bool sheen = true)
{
    QImage image = blank(w, h);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    // The inset of half a pixel puts the one-pixel outline on whole pixels. For a width of 30 the
    // path runs from 0.5 to 29.5 and the stroke covers columns 0 and 29; without the inset it
    // would smear over two columns and be clipped at the border.
    outline.addRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), radius, radius);
    painter.fillPath(outline, fill);
    painter.setPen(QPen(edge, 1));
    painter.drawPath(outline);
    if (sheen) {
        painter.setPen(QPen(kSheen, 1));
        // Lies in the second pixel row, just below the edge, and stays between the corners.
        // Stretching relies on this: at 30 pixels with a radius of 4 it spans 4 to 26, which
        // covers the whole middle third of 10 to 20. The radius has to stay below a third of each
        // side.
        painter.drawLine(QPointF(radius, 1.5), QPointF(w - radius, 1.5));
    }
    return image;
}

// A bar stretched along x: a vertical gradient, the same in every column but the rounded ends.
QImage bar(int w, int h, const QColor& top, const QColor& bottom, int radius)
{
    QImage image = blank(w, h);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Both ends share the same x, so the colour depends on y alone. A gradient that varied along x
    // would make the middle columns differ and break horizontal stretching.
    QLinearGradient gradient(0, 0, 0, h);
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(0, 0, w, h), radius, radius);
    painter.fillPath(outline, gradient);
    painter.setPen(QPen(kSheen, 1));
    painter.drawLine(QPointF(radius, 0.5), QPointF(w - radius, 0.5));
    painter.setPen(QPen(kEdge, 1));
    // Runs the full width even when the radius is not zero, whereas the light line above starts
    // after the corner.
    painter.drawLine(QPointF(0, h - 0.5), QPointF(w, h - 0.5));
    return image;
}

// A slider or scroller track, pill-shaped along its long axis.
QImage track(int w, int h, const QColor& fill)
{
    QImage image = blank(w, h);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half the shorter side makes the ends full half circles: 3 for a 30 x 6 track. The roundings
    // take up 3 pixels at each end, well inside the outer thirds that are not stretched.
    const double radius = std::min(w, h) / 2.0;
    QPainterPath outline;
    outline.addRoundedRect(QRectF(0, 0, w, h), radius, radius);
    painter.fillPath(outline, fill);
    return image;
}

// One piece of a track laid from three images: its left end, a middle column, or its right end.
enum class Piece { Left, Middle, Right };

QImage trackPiece(Piece piece, int w, int h, const QColor& fill)
{
    if (piece == Piece::Middle) {
        QImage image = blank(w, h);
        // No rounding and no antialiasing here: every pixel is the same, so the piece can be
        // repeated and meets its neighbours without a seam.
        image.fill(fill);
        return image;
    }
    // Draws a track of double width and cuts it in two, so that each end is rounded on its outer
    // side and straight where it meets the middle. For 3 x 6 the whole is 6 x 6 with a radius of
    // 3, a disc: columns 0 to 2 are the left end and 3 to 5 the right.
    QImage whole = track(2 * w, h, fill);
    return whole.copy(piece == Piece::Left ? 0 : w, 0, w, h);
}

QImage knob(int size, State state)
{
    QImage image = blank(size, size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The centre lies up and to the left of the middle, which makes the knob look lit from there.
    // For size 14 it is at (5.6, 4.9) with a radius of 8.4; beyond that the outer colour simply
    // goes on.
    QRadialGradient gradient(size * 0.4, size * 0.35, size * 0.6);
    gradient.setColorAt(0, state == State::Normal ? QColor(0xe6, 0xe7, 0xea) : kAccentLight);
    gradient.setColorAt(1, state == State::Normal ? QColor(0x9a, 0x9d, 0xa3) : kAccent);
    painter.setBrush(gradient);
    painter.setPen(QPen(kEdge, 1));
    painter.drawEllipse(QRectF(0.5, 0.5, size - 1, size - 1));
    return image;
}

// A push button: a raised rounded square (darker and sunk when pressed) with its glyph.
QImage button(int w, int h, Glyph glyph, State state)
{
    QImage image = blank(w, h);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor face = state == State::Pressed ? kDeep : kRaised;
    QPainterPath outline;
    outline.addRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), 4, 4);
    QLinearGradient gradient(0, 0, 0, h);
    // When pressed, both stops are the same dark colour and the face is flat; otherwise the top is
    // lighter, which makes the button look raised.
    gradient.setColorAt(0, state == State::Pressed ? face : face.lighter(125));
    gradient.setColorAt(1, face);
    painter.fillPath(outline, gradient);
    painter.setPen(QPen(state == State::Selected ? kAccent : kEdge, 1));
    painter.drawPath(outline);
    // The glyph box is a square taken from the shorter side, so symbols are not distorted on wide
    // buttons. For 28 x 24 the side is 14.88 and the box starts at (6.56, 4.56).
    const double side = std::min(w, h) * 0.62;
    const QRectF box((w - side) / 2, (h - side) / 2, side, side);
    drawGlyph(painter, box, glyph, state == State::Normal ? kGlyph : kAccentLight);
    return image;
}

// A bare glyph, for icons that sit on someone else's background.
QImage icon(int w, int h, Glyph glyph, State state)
{
    QImage image = blank(w, h);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Larger than the 0.62 used on buttons, since there is no face to leave room for. A 30 x 24
    // icon gets a square of 21.6 at (4.2, 1.2).
    const double side = std::min(w, h) * 0.9;
    drawGlyph(painter, QRectF((w - side) / 2, (h - side) / 2, side, side), glyph,
              state == State::Normal ? kGlyph : kAccentLight);
    return image;
}

// A trim track: rounded ends and a flat centre, whose two centre columns tile.
QImage trimTrack(int w, int h, const QColor& fill)
{
    QImage image = blank(w, h);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), 4, 4);
    painter.fillPath(outline, fill);
    // darker() keeps the alpha of the fill, so a translucent track also gets a translucent
    // outline. The radius of 4 keeps the rounding away from the centre: in a 20-pixel track
    // columns 9, 10 and 11 must stay equal.
    painter.setPen(QPen(fill.darker(160), 1));
    painter.drawPath(outline);
    return image;
}

// A trim handle: a tab with a grip line.
QImage handle(int w, int h, State state, bool left)
{
    QImage image = blank(w, h);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor fill = state == State::Normal ? QColor(0xd8, 0xa8, 0x30) : QColor(0xf2, 0xc8, 0x58);
    QPainterPath outline;
    // The shape is 4 pixels wider than the image, so the rounded corners of one side fall outside
    // and are clipped. A left handle of width 8 spans 0 to 12 and is rounded on the left; a right
    // one spans -4 to 8 and is rounded on the right. The extra width must match the corner radius.
    outline.addRoundedRect(QRectF(left ? 0 : -4, 0, w + 4, h), 4, 4);
    painter.fillPath(outline, fill);
    painter.setPen(QPen(kDeep, 1.5));
    painter.drawLine(QPointF(w / 2.0, h * 0.3), QPointF(w / 2.0, h * 0.7));
    return image;
}

// An opaque picture, unlike the transparent icons. Glyph::None gives plain black; any other glyph
// is centred at half the shorter side, so in 320 x 180 it fills a square of 90 at (115, 45).
QImage photo(int w, int h, Glyph glyph)
{
    QImage image = blank(w, h);
    image.fill(glyph == Glyph::None ? Qt::black : kDeep);
    if (glyph != Glyph::None) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        const double side = std::min(w, h) * 0.5;
        drawGlyph(painter, QRectF((w - side) / 2, (h - side) / 2, side, side), glyph, kRaised.lighter(140));
    }
    return image;
}

// A clip's background on the timeline, tinted by what the clip holds.
QImage clip(const QColor& tint, State state)
{
    // Just Selected changes the look, with a lighter fill and an accent edge. The sheen is left
    // out in both states.
    const QColor fill = state == State::Selected ? tint.lighter(135) : tint;
    return panel(30, 30, fill, state == State::Selected ? kAccentLight : tint.darker(170), 5, false);
}

// Collects the images in the order in which they are added. It does not look for repeated names,
// so two adds with one name give two entries.
struct Table {
    std::vector<ControlImage> images;

    // The name is copied into a QString, so it may point into a short-lived buffer, as in the loop
    // that numbers the sound button's frames. Names are read as Latin-1. The image is taken by
    // value and moved into the list.
    void add(const char* name, Stretch stretch, QImage image)
    {
        images.push_back({QString::fromLatin1(name), stretch, std::move(image)});
    }
    // "<base>" and its pressed form "<pressed>".
    void buttons(const char* normal, const char* pressed, int w, int h, Glyph glyph)
    {
        add(normal, Stretch::None, button(w, h, glyph, State::Normal));
        // A null second name means that there is no pressed form, and a single entry is added.
        if (pressed)
            add(pressed, Stretch::None, button(w, h, glyph, State::Pressed));
    }
    // Works like buttons but without a face. The last argument picks the state of the second
    // image; as icon paints Pressed and Selected alike, it makes no difference to the pixels now
    // and would matter once icon tells them apart.
    void icons(const char* normal, const char* pressed, int w, int h, Glyph glyph, State second = State::Pressed)
    {
        add(normal, Stretch::None, icon(w, h, glyph, State::Normal));
        if (pressed)
            add(pressed, Stretch::None, icon(w, h, glyph, second));
    }
};

} // namespace

// Draws everything afresh on each call and keeps nothing between calls. It needs a QGuiApplication
// because some glyphs are text. The stretch kind given with each image is a promise about its
// pixels that nothing here enforces; stretchFault is what tests it.
std::vector<ControlImage> drawControlImages()
{
    Table t;
    // Base tints of the clip backgrounds; clip derives the edge and the selected shade from them.
    // The variants for the second title and for motion use a darker form of the same tint.
    const QColor image(0x3c, 0x5a, 0x7a);
    const QColor movie(0x4a, 0x4a, 0x72);
    const QColor sound(0x2f, 0x6a, 0x4c);
    const QColor music(0x5a, 0x6a, 0x2f);
    const QColor title(0x7a, 0x4a, 0x2a);
    const QColor effect(0x5c, 0x3a, 0x6e);

    // Window and panel backgrounds (nine-part).
    for (const char* name : {"App_Background.png", "FlickrLogin_Background.png", "Folistra_Category_Background.png",
                             "Folistra_Controller_Background.png", "Folistra_OutlineViewBK.png", "ME_Background.png",
                             "recViewBg.png"})
        t.add(name, Stretch::NinePart, panel(30, 30, kPanel, kEdge, 4));
    // The main window gives the timeline this image's height.
    t.add("TL_Timeline_Background.png", Stretch::NinePart, panel(30, 250, kPanel, kEdge, 4));
    // An alpha of 0xe0, 224 of 255, lets a little of what lies behind show through.
    t.add("FullBg.png", Stretch::NinePart, panel(30, 30, QColor(0x18, 0x19, 0x1c, 0xe0), kEdge, 8));
    t.add("ME_Volumn_Bg.png", Stretch::NinePart, panel(30, 30, kDeep, kEdge, 6));
    t.add("ME_Time_BK.png", Stretch::NinePart, panel(18, 18, kDeep, kEdge, 4, false));
    // A tight fit: a third of the height is 8, and the radius of 7 just stays within it. A larger
    // radius would reach into the middle rows.
    t.add("OVQSearchFiled.png", Stretch::NinePart, panel(30, 24, kDeep, kSheen, 7, false));

    // Bars (three-part along x).
    // As tall as the top bar that shows it: the window keeps this height for the bar.
    t.add("Top_Bar.png", Stretch::Horizontal, bar(30, 65, kRaised, kPanel, 0));
    t.add("Middle_Bar.png", Stretch::Horizontal, bar(30, 36, kRaised, kPanel, 0));
    t.add("ME_TitleBar.png", Stretch::Horizontal, bar(30, 22, kRaised, kPanel, 0));
    t.add("recWinHeader.png", Stretch::Horizontal, bar(30, 24, kRaised, kPanel, 3));
    t.add("tableheadercell_background.png", Stretch::Horizontal, bar(30, 20, kRaised, kPanel, 0));
    t.add("tableheadercell_off.png", Stretch::Horizontal, bar(30, 20, kRaised, kPanel, 0));
    t.add("tableheadercell_on.png", Stretch::Horizontal, bar(30, 20, kAccent, kAccent.darker(150), 0));
    t.add("tableheaderview_corner.png", Stretch::Horizontal, bar(21, 20, kRaised, kPanel, 0));
    // Three pixels is the least width that stretchFault accepts here. The radius is 1.5, so the
    // rounding stays in the outermost rows, far from the middle rows 7 to 13 that have to be
    // equal.
    t.add("tableheadercell_line.png", Stretch::Vertical, track(3, 21, kEdge));
    t.add("splitDivider.png", Stretch::Horizontal, bar(30, 9, kRaised, kDeep, 0));
    t.add("PlayerLeftLine.png", Stretch::Vertical, track(3, 30, kSheen));
    t.icons("tableheadercell_up.png", nullptr, 9, 9, Glyph::Up);
    t.icons("tableheadercell_down.png", nullptr, 9, 9, Glyph::Down);

    // Clip backgrounds of the timeline (nine-part), normal and selected.
    const struct {
        const char* normal;
        const char* selected;
        QColor tint;
    } clips[] = {
        {"TL_Image_Background.png", "TL_Image_Background_Selected.png", image},
        {"TL_Media_Background_Normal.png", "TL_Media_Background_Selected.png", movie},
        {"TL_Sound_Background.png", "TL_Sound_Background_Selected.png", sound},
        {"TL_Music_Background.png", "TL_Music_Background_Selected.png", music},
        {"TL_Title_Background.png", "TL_Title_Background_Selected.png", title},
        {"TL_Title_Background2.png", "TL_Title_Background_Selected2.png", title.darker(120)},
        {"TL_Cell_Normal.png", "TL_Cell_Selected.png", kRaised},
        {"TL_Trans_Normal.png", "TL_Trans_Selected.png", effect},
        {"TL_Motion_Normal.png", "TL_Motion_Selected.png", effect.darker(120)},
    };
    // Both forms of a row come from one tint, so recolouring a clip kind means changing a single
    // value.
    for (const auto& c : clips) {
        t.add(c.normal, Stretch::NinePart, clip(c.tint, State::Normal));
        t.add(c.selected, Stretch::NinePart, clip(c.tint, State::Selected));
    }

    // Sliders: tracks (three-part) and knobs.
    t.add("Slider_Background.png", Stretch::Horizontal, track(30, 6, kDeep));
    // Same size and rounding as its background, so the two outlines coincide when one is laid over
    // the other.
    t.add("Slider_Foreground.png", Stretch::Horizontal, track(30, 6, kAccent));
    t.add("soundProgress.png", Stretch::Horizontal, track(30, 6, sound.lighter(140)));
    t.add("VSlider_Background.png", Stretch::Vertical, track(6, 30, kDeep));
    t.add("VSlider_Foreground.png", Stretch::Vertical, track(6, 30, kAccent));
    t.add("Slider_Normal.png", Stretch::None, knob(14, State::Normal));
    t.add("Slider_Selected.png", Stretch::None, knob(14, State::Pressed));
    t.add("VSlider_Normal.png", Stretch::None, knob(14, State::Normal));
    t.add("VSlider_Selected.png", Stretch::None, knob(14, State::Pressed));
    t.add("ME_Slider_Normal.png", Stretch::None, knob(14, State::Normal));
    t.add("ME_Slider_Click.png", Stretch::None, knob(14, State::Pressed));
    t.add("FullCtrlProgressBarPos_Normal.png", Stretch::None, knob(14, State::Normal));
    t.add("FullCtrlProgressBarPos_Press.png", Stretch::None, knob(14, State::Pressed));
    t.add("FullCtrlVoiceBarPos_Normal.png", Stretch::None, knob(12, State::Normal));
    t.add("recVoicePos.png", Stretch::None, knob(12, State::Normal));
    // The full-screen bar's tracks come in three pieces each.
    t.add("FullCtrlPrgLeftBg.png", Stretch::None, trackPiece(Piece::Left, 3, 6, kDeep));
    // The middle piece is flat in every column, so it can be repeated to any length between the
    // two ends. All three pieces need the same height and colour, or the joins would show.
    t.add("FullCtrlPrgMiddleBg.png", Stretch::Tile, trackPiece(Piece::Middle, 3, 6, kDeep));
    t.add("FullCtrlPrgRightBg.png", Stretch::None, trackPiece(Piece::Right, 3, 6, kDeep));
    t.add("FullCtrlPrgLeftFg.png", Stretch::None, trackPiece(Piece::Left, 3, 6, kAccent));
    t.add("FullCtrlPrgMiddleFg.png", Stretch::Tile, trackPiece(Piece::Middle, 3, 6, kAccent));
    t.add("FullCtrlPrgRightFg.png", Stretch::None, trackPiece(Piece::Right, 3, 6, kAccent));
    t.add("FullCtrlVoiceLeftFg.png", Stretch::None, trackPiece(Piece::Left, 3, 6, kGlyph));
    t.add("FullCtrlVoiceMiddleFg.png", Stretch::Tile, trackPiece(Piece::Middle, 3, 6, kGlyph));
    t.add("FullCtrlVoiceRightFg.png", Stretch::None, trackPiece(Piece::Right, 3, 6, kGlyph));

    // Scrollers (three-part along their axis) and their corner.
    t.add("TL_Scroller_Background.png", Stretch::Horizontal, track(30, 12, kDeep));
    t.add("TL_Scroller_Foreground.png", Stretch::Horizontal, track(30, 12, kSheen));
    t.add("TL_Scroller_Background2.png", Stretch::Vertical, track(12, 30, kDeep));
    t.add("TL_Scroller_Foreground2.png", Stretch::Vertical, track(12, 30, kSheen));
    // Radius 0 and an edge in the fill colour leave a plain square without a visible border.
    t.add("TL_Scorller_Corner.png", Stretch::NinePart, panel(12, 12, kDeep, kDeep, 0, false));
    t.add("OVQ_VScroller_Background.png", Stretch::Vertical, track(9, 30, kDeep));
    t.add("OVQ_VScroller_Foreground.png", Stretch::Vertical, track(9, 30, kSheen));
    t.add("KD_HScrollerBK.png", Stretch::Horizontal, track(30, 11, kDeep));
    t.add("KD_HScroller.png", Stretch::Horizontal, track(30, 11, kSheen));
    t.add("KD_HScrollerBK15.png", Stretch::Horizontal, track(30, 15, kDeep));
    t.add("KD_HScroller15.png", Stretch::Horizontal, track(30, 15, kSheen));

    // The trim editors: tracks, handles, play-head and cut marks.
    t.add("ME_Trim_Background.png", Stretch::Trim, trimTrack(20, 24, kDeep));
    // An alpha of 0x70, 112 of 255, leaves what lies under the track visible through the yellow.
    t.add("ME_Trim_Foreground.png", Stretch::Trim, trimTrack(20, 24, QColor(0xd8, 0xa8, 0x30, 0x70)));
    // The trim control's start and stop handles.
    t.add("ME_Left_Cut_Normal.png", Stretch::None, handle(8, 24, State::Normal, true));
    t.add("ME_Left_Cut_Click.png", Stretch::None, handle(8, 24, State::Pressed, true));
    t.add("ME_Right_Cut_Normal.png", Stretch::None, handle(8, 24, State::Normal, false));
    t.add("ME_Right_Cut_Click.png", Stretch::None, handle(8, 24, State::Pressed, false));
    // The buttons that take the play-head to a mark, and a mark to the play-head.
    t.buttons("ME_Left_Normal.png", "ME_Left_Click.png", 24, 24, Glyph::ToStart);
    t.buttons("ME_Right_Normal.png", "ME_Right_Click.png", 24, 24, Glyph::ToEnd);
    t.buttons("ME_LeftCut_Normal.png", "ME_LeftCut_Click.png", 24, 24, Glyph::MarkIn);
    t.buttons("ME_RightCut_Normal.png", "ME_RightCut_Click.png", 24, 24, Glyph::MarkOut);
    t.icons("ME_Up_Normal.png", "ME_Up_Click.png", 12, 10, Glyph::Down);
    t.icons("ME_Down_Normal.png", "ME_Down_Click.png", 12, 10, Glyph::Up);

    // The trim editors' buttons.
    t.buttons("ME_Play_Normal.png", nullptr, 24, 24, Glyph::Play);
    t.buttons("ME_Pause_Click.png", nullptr, 24, 24, Glyph::Pause);
    t.buttons("ME_Cut_Normal.png", "ME_Cut_Click.png", 24, 24, Glyph::Cut);
    t.buttons("ME_Fast_Normal.png", "ME_Fast_Click.png", 24, 24, Glyph::Fast);
    t.buttons("ME_Slow_Normal.png", "ME_Slow_Click.png", 24, 24, Glyph::Slow);
    t.buttons("ME_Loop_Normal.png", "ME_Loop_Click.png", 24, 24, Glyph::Loop);
    t.buttons("ME_Rotate.png", "ME_Rotate_Click.png", 24, 24, Glyph::Rotate);
    t.buttons("ME_Volume_Normal.png", "ME_Volume_Click.png", 24, 24, Glyph::Volume);

    // The middle tool bar.
    t.buttons("Middle_Play.png", nullptr, 32, 32, Glyph::Play);
    t.buttons("Middle_Pause.png", nullptr, 32, 32, Glyph::Pause);
    t.buttons("Middle_Stop.png", "Middle_Stop_Click.png", 32, 32, Glyph::Stop);
    t.buttons("Middle_Delete.png", "Middle_Delete_Click.png", 32, 32, Glyph::Delete);
    t.buttons("Middle_Setting.png", "Middle_Setting_Click.png", 32, 32, Glyph::Setting);
    t.buttons("Middle_Sync.png", "Middle_Sync_Click.png", 32, 32, Glyph::Sync);
    t.buttons("Middle_Trim.png", "Middle_Trim_Click.png", 32, 32, Glyph::Trim);
    t.buttons("Middle_SoundRecord.png", "Middle_SoundRecord_Click.png", 32, 32, Glyph::SoundRecord);
    t.buttons("Middle_FullScreen.png", nullptr, 32, 32, Glyph::FullScreen);
    t.buttons("Middle_toMiniNormal.png", "Middle_toMiniPress.png", 32, 32, Glyph::ToMini);

    // The full-screen control bar.
    t.icons("FullCtrlPlayNormal.png", "FullCtrlPlayPress.png", 32, 32, Glyph::Play);
    t.icons("FullCtrlPauseNormal.png", "FullCtrlPausePress.png", 32, 32, Glyph::Pause);
    t.icons("FullCtrlEscFull.png", "FullCtrlEscFullPress.png", 24, 24, Glyph::EscFull);
    t.icons("FullCtrlVoiceLogoNormal.png", "FullCtrlVoiceLogoPress.png", 20, 20, Glyph::Volume);
    t.icons("FullCtrlVoiceLogo.png", nullptr, 20, 20, Glyph::Volume);
    t.icons("FullCtrlNoVoiceLogo.png", nullptr, 20, 20, Glyph::NoVolume);

    // The Ken Burns editor.
    // Crop and Done carry the titles of their buttons (Fit, Crop, Ken Burns, Cancel, Done).
    t.buttons("KB_Crop_Normal.png", "KB_Crop_Click.png", 64, 24, Glyph::None);
    // Glyph::None leaves the face blank, so the title has the full 64 pixels of width to itself.
    t.buttons("KB_Done_Normal.png", "KB_Done_Click.png", 64, 24, Glyph::None);
    t.buttons("KB_Play_Normal.png", "KB_Play_Click.png", 28, 24, Glyph::Play);
    t.buttons("KB_Replace_Normal.png", "KB_Replace_Click.png", 28, 24, Glyph::Replace);

    // The recording window.
    t.buttons("recStartRecord.png", "recStartRecordPress.png", 40, 40, Glyph::Record);
    t.buttons("recStopRecord.png", "recStopRecordPress.png", 40, 40, Glyph::Stop);
    t.icons("recMenuStop.png", nullptr, 16, 16, Glyph::Stop);
    t.icons("recHighVoiceLogo.png", nullptr, 20, 20, Glyph::HighVoice);
    t.icons("recLowVoiceLogo.png", nullptr, 20, 20, Glyph::LowVoice);
    t.icons("recVoiceOverLogo.png", nullptr, 20, 20, Glyph::VoiceOver);

    // The media browser's tabs, view choices and play button.
    t.icons("Media_Image.png", "Media_Image_Selected.png", 30, 24, Glyph::Image, State::Selected);
    t.icons("Media_Movie.png", "Media_Movie_Selected.png", 30, 24, Glyph::Movie, State::Selected);
    t.icons("Media_Sound.png", "Media_Sound_Selected.png", 30, 24, Glyph::Sound, State::Selected);
    t.icons("Media_Subtitle.png", "Media_Subtitle_Selected.png", 30, 24, Glyph::Subtitle, State::Selected);
    t.icons("Media_Effect.png", "Media_Effect_Selected.png", 30, 24, Glyph::Effect, State::Selected);
    t.icons("Folistra_Large.png", nullptr, 16, 16, Glyph::Large);
    t.icons("Folistra_Small.png", nullptr, 16, 16, Glyph::Small);
    t.icons("OVQIconViewTemplate.png", nullptr, 16, 16, Glyph::IconView);
    t.icons("OVQListViewTemplate.png", nullptr, 16, 16, Glyph::ListView);
    t.icons("OVQComboViewTemplate.png", nullptr, 16, 16, Glyph::ComboView);
    t.icons("OVQPlay.png", "OVQPlay_Click.png", 20, 20, Glyph::Play);

    // The timeline: zoom, the clips' setting buttons and foreground icons.
    t.icons("TL_ZoomIn.png", nullptr, 16, 16, Glyph::ZoomIn);
    t.icons("TL_ZoomOut.png", nullptr, 16, 16, Glyph::ZoomOut);
    t.buttons("Setting_Normal.png", nullptr, 16, 16, Glyph::Setting);
    t.buttons("Effect_Setting.png", nullptr, 16, 16, Glyph::Effect);
    t.buttons("Image_Setting.png", nullptr, 16, 16, Glyph::Image);
    t.buttons("Sound_Setting.png", nullptr, 16, 16, Glyph::Sound);
    t.buttons("Music_Setting.png", nullptr, 16, 16, Glyph::Music);
    t.buttons("Subtitle_Setting.png", nullptr, 16, 16, Glyph::Subtitle);
    t.buttons("Subtitle2_Setting.png", nullptr, 16, 16, Glyph::Title);
    t.icons("Kenburns.png", nullptr, 20, 20, Glyph::KenBurns);
    t.icons("Music.png", nullptr, 20, 20, Glyph::Music);
    t.icons("Sound.png", nullptr, 20, 20, Glyph::Sound);
    t.icons("Title.png", nullptr, 20, 20, Glyph::Title);
    t.icons("Trans.png", nullptr, 20, 20, Glyph::Trans);
    t.icons("Style.png", nullptr, 20, 20, Glyph::Style);

    // Output and sharing.
    t.buttons("Export_Normal.png", nullptr, 32, 32, Glyph::Export);
    t.icons("fb.png", nullptr, 48, 48, Glyph::Facebook);
    t.icons("yt.png", nullptr, 48, 48, Glyph::YouTube);
    t.icons("imac.png", nullptr, 48, 48, Glyph::Disc);

    // Stand-ins for pictures: a blank slot and a missing file.
    t.add("Blank.png", Stretch::None, photo(320, 180, Glyph::None));
    t.add("Lost.png", Stretch::None, photo(320, 180, Glyph::Lost));

    // Pop-up buttons, their menus and the image pop-up button's list.
    t.add("Popup_Normal.png", Stretch::NinePart, panel(30, 24, kRaised, kEdge, 4));
    // Pressing swaps the raised look for a dark fill with an accent edge and drops the sheen. Size
    // and radius equal those of the normal form, so nothing shifts when one replaces the other.
    t.add("Popup_Press.png", Stretch::NinePart, panel(30, 24, kDeep, kAccent, 4, false));
    t.add("Popup_Menu_Background.png", Stretch::NinePart, panel(30, 30, kDeep, kEdge, 4, false));
    t.icons("Popup_Arrow.png", nullptr, 8, 8, Glyph::Right);
    t.add("TL_Popup_Background.png", Stretch::NinePart, panel(30, 30, kPanel, kEdge, 4, false));
    // The check box, spin button, switch, animated sound button, pop-up label and round slider.
    {
        // Like panel without a sheen, but the radius may be fractional, which the switch track
        // needs. These images are not stretched, so the rounding may reach into the middle third.
        const auto rounded = [](int w, int h, double radius, const QColor& fill, const QColor& edge) {
            QImage image = blank(w, h);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            QPainterPath outline;
            outline.addRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), radius, radius);
            painter.fillPath(outline, fill);
            painter.setPen(QPen(edge, 1));
            painter.drawPath(outline);
            return image;
        };
        QImage checked = rounded(14, 14, 3, kAccent, kEdge);
        {
            // The painter lives in its own block so that painting on the image has ended before
            // the image is put in the table.
            QPainter painter(&checked);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.drawPolyline(QPolygonF {QPointF(3.5, 7.5), QPointF(6, 10), QPointF(10.5, 4)});
        }
        t.add("VR_Check_Normal.png", Stretch::None, rounded(14, 14, 3, kDeep, kSheen));
        t.add("VR_Check_Checked.png", Stretch::None, checked);

        // Spin button: the whole button, and each half lit while pressed.
        QImage spin = rounded(14, 22, 4, kRaised, kEdge);
        {
            // A new painter with antialiasing off: the hint set inside rounded() belonged to
            // another painter. The divider and the two arrows therefore have hard edges.
            QPainter painter(&spin);
            painter.setPen(QPen(kEdge, 1));
            painter.drawLine(QPointF(1, 11), QPointF(13, 11));
            Pen(painter, QRectF(3, 2, 8, 8)).polygon({{0.5, 0.25}, {0.9, 0.75}, {0.1, 0.75}}, kGlyph);
            Pen(painter, QRectF(3, 12, 8, 8)).polygon({{0.1, 0.25}, {0.9, 0.25}, {0.5, 0.75}}, kGlyph);
        }
        // Each half is 11 pixels high, half of the button's 22. Laid over the button at y = 0 or y
        // = 11, its arrow falls within half a pixel of the one painted there, so it covers the
        // grey arrow with a lit one. If the size of the button changes, this has to follow.
        const auto spinHalf = [](bool top) {
            QImage half = blank(14, 11);
            QPainter painter(&half);
            painter.setRenderHint(QPainter::Antialiasing);
            // Translucent, so the button stays visible under the tint. The fill leaves one column
            // free on either side, where the button has its edge.
            painter.fillRect(QRectF(1, 0, 12, 11), QColor(kAccent.red(), kAccent.green(), kAccent.blue(), 0x70));
            Pen(painter, QRectF(3, 1.5, 8, 8))
                .polygon(top ? std::initializer_list<QPointF> {{0.5, 0.25}, {0.9, 0.75}, {0.1, 0.75}}
                             : std::initializer_list<QPointF> {{0.1, 0.25}, {0.9, 0.25}, {0.5, 0.75}},
                         kAccentLight);
            return half;
        };
        t.add("VR_Spin_Background.png", Stretch::None, spin);
        t.add("VR_Spin_Top_Press.png", Stretch::None, spinHalf(true));
        t.add("VR_Spin_Bottom_Press.png", Stretch::None, spinHalf(false));

        // Switch: the track and the knob that slides along it.
        t.add("VR_Switch_Track.png", Stretch::None, rounded(47, 17, 8.5, kDeep, kEdge));
        // The aspect ratio is not kept: the round knob of 18 x 18 is stretched to 25 x 18 and
        // becomes an oval.
        t.add("VR_Switch_Knob.png", Stretch::None, knob(18, State::Normal).scaled(25, 18));

        // The sound button's animation: the record glyph with one, two and three level arcs.
        for (int frame = 1; frame <= 3; ++frame) {
            // Each frame starts from a new button, and the inner loop then paints all its arcs,
            // not just the latest: frame 3 has three. The Selected state gives the animation an
            // accent edge and a light glyph.
            QImage image = button(32, 32, Glyph::SoundRecord, State::Selected);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            Pen pen(painter, QRectF(0, 0, 32, 32));
            for (int arc = 0; arc < frame; ++arc) {
                // The arcs share a centre and grow outwards: the insets 0.3, 0.21 and 0.12 give
                // diameters of 12.8, 18.56 and 24.32 pixels on the 32-pixel button. The pen's box
                // is the whole button here, so arcs can reach beyond the glyph.
                const double inset = 0.3 - arc * 0.09;
                pen.arc(inset, inset, 1 - 2 * inset, 1 - 2 * inset, -40, 80, kRecord, 0.05);
            }
            const QByteArray name = QByteArray("Middle_SoundRecord_") + QByteArray::number(frame) + ".png";
            t.add(name.constData(), Stretch::None, image);
        }

        // Pop-up label: an arrow for the menu it opens.
        t.icons("VR_Popup_Normal.png", "VR_Popup_Press.png", 12, 12, Glyph::Down);

        // Round slider: its face (nine-part, so corners a third of the image) and the drag mark.
        t.add("VR_Circle_Background.png", Stretch::NinePart, panel(30, 30, kPanel, kSheen, 8, false));
        t.add("VR_Circle_Knob.png", Stretch::None, knob(8, State::Pressed));
    }
    // The thumbnail strip's arrows, settings button and selected-cell pattern; the image
    // browser's and the tree view's tiled backgrounds.
    const auto faded = [](QImage image) {
        // Paints onto a second, transparent canvas, because opacity acts on what is drawn, not on
        // pixels already there. The result has the same shape with its alpha cut to 35 percent.
        QImage out = blank(image.width(), image.height());
        QPainter painter(&out);
        painter.setOpacity(0.35);
        painter.drawImage(0, 0, image);
        return out;
    };
    t.icons("Thumb_Left_Normal.png", "Thumb_Left_Press.png", 24, 24, Glyph::Left);
    t.add("Thumb_Left_Disable.png", Stretch::None, faded(icon(24, 24, Glyph::Left, State::Normal)));
    t.icons("Thumb_Right_Normal.png", "Thumb_Right_Press.png", 24, 24, Glyph::Right);
    t.add("Thumb_Right_Disable.png", Stretch::None, faded(icon(24, 24, Glyph::Right, State::Normal)));
    t.icons("Thumb_Setting.png", nullptr, 14, 14, Glyph::Setting);
    QImage selectedCell = blank(8, 8);
    // An alpha of 0x60, 96 of 255, tints a cell without hiding it. Being one flat colour, the
    // square repeats without a seam.
    selectedCell.fill(QColor(kAccent.red(), kAccent.green(), kAccent.blue(), 0x60));
    t.add("Thumb_Cell_Selected.png", Stretch::None, selectedCell);
    QImage browserGround = blank(32, 32);
    browserGround.fill(kDeep);
    {
        QPainter painter(&browserGround);
        // Two squares on the diagonal make a 2 x 2 chequerboard with the ground. As each is half
        // the side, the pattern continues unbroken when the 32-pixel image is tiled.
        painter.fillRect(QRect(0, 0, 16, 16), kPanel);
        painter.fillRect(QRect(16, 16, 16, 16), kPanel);
    }
    t.add("Browser_Background.png", Stretch::None, browserGround);
    QImage treeGround = blank(16, 16);
    treeGround.fill(kDeep);
    {
        QPainter painter(&treeGround);
        // Just the bottom row is lighter, so tiling draws a rule every 16 pixels down the view.
        painter.fillRect(QRect(0, 15, 16, 1), kPanel);
    }
    t.add("Tree_Background.png", Stretch::None, treeGround);
    // images is a member of a local object, not a local itself, so a plain return would copy the
    // whole list. Table is not used after this.
    return std::move(t.images);
}

namespace {

// Compares exactly, alpha included: a difference of one level in one pixel is enough to fail. Both
// indices must lie inside the image.
bool sameColumns(const QImage& image, int a, int b)
{
    for (int y = 0; y < image.height(); ++y) {
        if (image.pixel(a, y) != image.pixel(b, y))
            return false;
    }
    return true;
}

// The counterpart for rows; note that pixel() takes x first, so the fixed index is now the second
// argument.
bool sameRows(const QImage& image, int a, int b)
{
    for (int x = 0; x < image.width(); ++x) {
        if (image.pixel(x, a) != image.pixel(x, b))
            return false;
    }
    return true;
}

// Whether columns (or rows) from..to all equal the first.
bool uniformColumns(const QImage& image, int from, int to)
{
    // The end is exclusive: for a width of 30 the call with 10 and 20 compares columns 11 to 19
    // with column 10. Comparing with the first is enough, as columns equal to it are equal to each
    // other. A range of one column passes without any comparison.
    for (int x = from + 1; x < to; ++x) {
        if (!sameColumns(image, from, x))
            return false;
    }
    return true;
}

bool uniformRows(const QImage& image, int from, int to)
{
    for (int y = from + 1; y < to; ++y) {
        if (!sameRows(image, from, y))
            return false;
    }
    return true;
}

} // namespace

// Returns an empty string if the image suits its stretch kind, or else a short phrase for the
// first fault found. The sizes are tested first because the thirds and centre columns below are
// meaningless in a smaller image; a null image, with size 0, is also stopped there.
QString stretchFault(const ControlImage& control)
{
    const QImage& image = control.image;
    const int w = image.width();
    const int h = image.height();
    // A tile has no ends to keep apart from its middle, so it may be as narrow as one pixel. The
    // height limit below still holds for it.
    if (w < 3 && control.stretch != Stretch::Tile)
        return QStringLiteral("narrower than 3 pixels");
    if (h < 3)
        return QStringLiteral("lower than 3 pixels");
    // Whole-number thirds, so a remainder goes to the last part: a width of 20 gives 6, the middle
    // is columns 6 to 11, and 8 columns are left on the right. With at least 3 pixels a third is
    // never empty.
    const int cw = w / 3;
    const int ch = h / 3;
    switch (control.stretch) {
    case Stretch::None:
        break;
    case Stretch::NinePart:
        // The middle is stretched in both directions, so both have to be uniform. The test runs
        // over the full height and width, which makes it cover the edge strips as well as the
        // centre.
        if (!uniformColumns(image, cw, 2 * cw) || !uniformRows(image, ch, 2 * ch))
            return QStringLiteral("its middle third does not tile");
        break;
    case Stretch::Horizontal:
        if (!uniformColumns(image, cw, 2 * cw))
            return QStringLiteral("its middle columns differ");
        break;
    case Stretch::Vertical:
        if (!uniformRows(image, ch, 2 * ch))
            return QStringLiteral("its middle rows differ");
        break;
    case Stretch::Trim:
        // Tests the two centre columns and the one after them: 9, 10 and 11 for a width of 20. The
        // evenness test comes first and ends the check for odd widths. The smallest even width
        // that gets here is 4, whose last index, 3, is still inside the image.
        if (w % 2 != 0 || !sameColumns(image, w / 2, w / 2 + 1) || !sameColumns(image, w / 2 - 1, w / 2))
            return QStringLiteral("its centre columns differ");
        break;
    case Stretch::Tile:
        // The whole image is repeated, not just its middle, so all the columns have to match, the
        // first and the last included.
        if (!uniformColumns(image, 0, w))
            return QStringLiteral("its columns differ");
        break;
    }
    return {};
}
