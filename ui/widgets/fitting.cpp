// SPDX-License-Identifier: MIT
#include "ui/widgets/fitting.h"

#include "ui/widgets/japanese_ui.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionFrame>
#include <QTextDocument>
#include <QTextLayout>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace ui {

namespace {

// Narrower than this, Japanese captions start to look squeezed rather than set close.
constexpr int kNarrowestCaption = 80;
// Result digits stay readable further condensed than that, and condensing keeps them taller.
constexpr int kNarrowestDigits = 60;
// Below this (in points) digits are no longer read at a glance on an ordinary screen.
constexpr qreal kSmallestEasyRead = 7;

// The width a line edit can show its text in: its contents less its text margins and the
// margin it keeps on either side of the text, and a pixel for the cursor it would draw.
qreal textRoom(const QLineEdit* box)
{
    QStyleOptionFrame option;
    option.initFrom(box);
    option.lineWidth =
        box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box) : 0;
    const QRect contents = box->style()
                               ->subElementRect(QStyle::SE_LineEditContents, &option, box)
                               .marginsRemoved(box->textMargins());
    constexpr int kLineEditMargin = 2; // QLineEdit's own, on either side
    return contents.width() - 2 * kLineEditMargin - 1;
}

// Where the forms' face has its em square in a line of its own height.
constexpr qreal kFormAscent = 0.88;
constexpr qreal kFormDescent = 0.12;
// FreeType's metrics come in 64ths of a pixel: what lies within one of a whole pixel is one.
constexpr qreal kFreeTypeStep = 1.0 / 64;

struct FormLine
{
    int ascent;
    int height;
};

// The line the forms' face would have at the font's size. The ideographic space is one em
// wide in every Japanese face, when the font is not condensed.
FormLine formLine(QFont font, QPaintDevice* device = nullptr)
{
    // Only where it is condensed: a font that asks for no stretch is another to the font cache.
    if (font.stretch() != QFont::AnyStretch)
        font.setStretch(QFont::Unstretched);
    const qreal em = QFontMetricsF(font, device).horizontalAdvance(QChar(u'\u3000'));
    const int ascent = qCeil(kFormAscent * em - kFreeTypeStep);
    return {ascent, ascent + qCeil(kFormDescent * em - kFreeTypeStep)};
}

bool linesTallerThanTheForms(const QFont& font, QPaintDevice* device = nullptr)
{
    return QFontMetricsF(font, device).height() > formLine(font, device).height;
}

// The style in use, drawing captions on the forms' lines wherever the font's own lines are
// taller; otherwise exactly the style it stands in for.
class FormLineStyle : public QProxyStyle
{
public:
    void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette,
                      bool enabled, const QString& text, QPalette::ColorRole role) const override
    {
        // Mnemonics are the style's to draw; no caption here has one.
        if (text.isEmpty() || text.contains(u'&') ||
            !linesTallerThanTheForms(painter->font(), painter->device())) {
            QProxyStyle::drawItemText(painter, rect, flags, palette, enabled, text, role);
            return;
        }
        const FormLine line = formLine(painter->font(), painter->device());
        QTextLayout layout(text, painter->font(), painter->device());
        layout.beginLayout();
        int count = 0;
        for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
            l.setLineWidth((flags & Qt::TextWordWrap) ? rect.width() : QWIDGETSIZE_MAX);
            // The baseline where the forms' face has it, on the forms' line.
            l.setPosition(QPointF(0, count * line.height + line.ascent - l.ascent()));
            ++count;
        }
        layout.endLayout();
        const int height = count * line.height;
        qreal top = 0;
        if (flags & Qt::AlignBottom)
            top = rect.height() - height;
        else if (flags & Qt::AlignVCenter)
            top = (rect.height() - height) / 2.0;

        painter->save();
        painter->setClipRect(rect, Qt::IntersectClip);
        const QPen pen = painter->pen();
        if (role != QPalette::NoRole)
            painter->setPen(QPen(palette.brush(role), pen.widthF()));
        const auto drawAt = [&](QPoint offset) {
            for (int i = 0; i < layout.lineCount(); ++i) {
                const QTextLine l = layout.lineAt(i);
                qreal left = 0;
                if (flags & Qt::AlignRight)
                    left = rect.width() - l.naturalTextWidth();
                else if (flags & Qt::AlignHCenter)
                    left = (rect.width() - l.naturalTextWidth()) / 2;
                l.draw(painter, QPointF(rect.x() + left, rect.y() + top) + offset);
            }
        };
        if (!enabled && proxy()->styleHint(SH_EtchDisabledText)) {
            const QPen ink = painter->pen();
            painter->setPen(palette.light().color());
            drawAt(QPoint(1, 1));
            painter->setPen(ink);
        }
        drawAt(QPoint());
        painter->restore();
    }

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contents,
                           const QWidget* widget) const override
    {
        QSize size = QProxyStyle::sizeFromContents(type, option, contents, widget);
        // A menu bar item is as tall as its text's line, which sets the height of the window.
        if (type == CT_MenuBarItem && option) {
            const QFont font = widget ? widget->font() : QApplication::font();
            if (linesTallerThanTheForms(font))
                size.rheight() -= std::max(0, contents.height() - formLine(font).height);
        }
        return size;
    }
};

// What keeps a caption from fitting its room in a font, if anything: a line's advance, or
// where it wraps the number of its lines, or a line's ink, which in some faces overshoots the
// em square. Wrapped lines are set on the lines the style draws them on; the last may reach
// below the room by its descent, where the forms' captions have only the ends of a few strokes.
enum class Misfit
{
    None,
    Width,
    Height
};

Misfit captionMisfit(const QFont& font, const QString& text, const QRect& room, bool wrap)
{
    const QFontMetricsF metrics(font);
    if (!wrap) {
        if (metrics.horizontalAdvance(text) > room.width())
            return Misfit::Width;
        return metrics.tightBoundingRect(text).height() > room.height() ? Misfit::Height
                                                                        : Misfit::None;
    }
    const bool formLines = linesTallerThanTheForms(font);
    const FormLine forms = formLine(font);
    const qreal lineHeight = formLines ? forms.height : metrics.lineSpacing();
    const qreal ascent = formLines ? forms.ascent : metrics.ascent();
    QTextLayout layout(text, font);
    layout.beginLayout();
    int lines = 0;
    for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
        l.setLineWidth(room.width());
        ++lines;
    }
    layout.endLayout();
    return (lines - 1) * lineHeight + ascent > room.height() ? Misfit::Width : Misfit::None;
}

// The room a control draws its caption in, and whether the caption wraps there; nothing for
// controls without a caption of their own.
std::optional<std::pair<QRect, bool>> captionRoom(QWidget* control)
{
    if (auto* label = qobject_cast<QLabel*>(control)) {
        if (label->text().isEmpty() || Qt::mightBeRichText(label->text()))
            return std::nullopt;
        const int margin = label->margin();
        return std::pair(label->contentsRect().adjusted(margin, margin, -margin, -margin),
                         label->wordWrap());
    }
    auto* button = qobject_cast<QAbstractButton*>(control);
    if (!button || button->text().isEmpty())
        return std::nullopt;
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    if (qobject_cast<QCheckBox*>(button))
        contents = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<QRadioButton*>(button))
        contents = QStyle::SE_RadioButtonContents;
    else if (!qobject_cast<QPushButton*>(button))
        return std::nullopt;
    return std::pair(button->style()->subElementRect(contents, &option, button), false);
}

QString captionOf(QWidget* control)
{
    if (auto* label = qobject_cast<QLabel*>(control))
        return label->text();
    return static_cast<QAbstractButton*>(control)->text();
}

// A smaller indicator in the place of the style's own, with the caption where it would be,
// so that the box lines up with the others above it.
class IndicatorStyle : public FormLineStyle
{
public:
    IndicatorStyle(int size, int styleSize) : m_size(size), m_styleSize(styleSize) {}
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override
    {
        if (metric == PM_IndicatorWidth || metric == PM_IndicatorHeight)
            return m_size;
        if (metric == PM_CheckBoxLabelSpacing)
            return QProxyStyle::pixelMetric(metric, option, widget) + m_styleSize - m_size;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

private:
    int m_size;
    int m_styleSize;
};

} // namespace

void widenToText(QWidget* control, int right)
{
    const int needed = control->sizeHint().width();
    const int width =
        std::clamp(needed, control->width(), std::max(control->width(), right - control->x()));
    control->resize(width, control->height());
}

void fitCaption(QAbstractButton* button, int right)
{
    const int room = std::max(button->width(), right - button->x());
    if (button->sizeHint().width() > room) {
        QFont font = button->font();
        for (int stretch = 99; stretch >= kNarrowestCaption; --stretch) {
            font.setStretch(stretch);
            button->setFont(font);
            if (button->sizeHint().width() <= room)
                break;
        }
    }
    widenToText(button, right);
}

void fitCaptions(QWidget* window)
{
    // The boxes were made for the family's metrics.
    if (installedFaceHasFormMetrics())
        return;
    const auto controls = window->findChildren<QWidget*>();
    for (QWidget* control : controls) {
        const auto room = captionRoom(control);
        if (!room)
            continue;
        const QString text = captionOf(control);
        QFont font = control->font();
        Misfit misfit = captionMisfit(font, text, room->first, room->second);
        if (misfit == Misfit::None)
            continue;
        // Too wide: closer set first, down to what still reads as set close; then, or when
        // too tall, smaller.
        for (int stretch = 99; misfit == Misfit::Width && stretch >= kNarrowestCaption; --stretch) {
            font.setStretch(stretch);
            misfit = captionMisfit(font, text, room->first, room->second);
        }
        for (qreal size = font.pointSizeF(); misfit != Misfit::None && size > kSmallestEasyRead;) {
            size = std::max(kSmallestEasyRead, size - 0.25);
            font.setPointSizeF(size);
            misfit = captionMisfit(font, text, room->first, room->second);
        }
        control->setFont(font);
    }
}

void keepWholeTextVisible(QLineEdit* box)
{
    const QFont designed = box->font();
    QObject::connect(box, &QLineEdit::textChanged, box, [box, designed](const QString& text) {
        const qreal room = textRoom(box);
        QFont font = designed;
        const auto fits = [&] { return QFontMetricsF(font).horizontalAdvance(text) <= room; };
        // In the order that costs legibility least: set the digits closer, then smaller
        // down to a size still easily read, then closer again, and only then smaller still.
        const auto condense = [&](int narrowest) {
            for (int stretch = font.stretch() > 0 ? font.stretch() : 100;
                 !fits() && stretch > narrowest;) {
                font.setStretch(--stretch);
            }
        };
        const auto shrink = [&](qreal smallest) {
            for (qreal size = font.pointSizeF(); !fits() && size > smallest;) {
                size = std::max(smallest, size - 0.25);
                font.setPointSizeF(size);
            }
        };
        condense(kNarrowestCaption);
        shrink(kSmallestEasyRead);
        condense(kNarrowestDigits);
        shrink(1);
        box->setFont(font);
        // The text now fits: show it from its first character.
        box->setCursorPosition(0);
    });
}

void keepFormLineHeight()
{
    if (linesTallerThanTheForms(QApplication::font())) {
        // The application makes its style a child of its own; made one here already, so
        // that the static analyzer sees who owns it.
        auto* style = new FormLineStyle;
        style->setParent(qApp);
        QApplication::setStyle(style);
    }
}

void fitIndicatorToHeight(QCheckBox* box)
{
    QStyleOptionButton option;
    option.initFrom(box);
    const int size = box->height() - 2;
    const int styleSize = box->style()->pixelMetric(QStyle::PM_IndicatorHeight, &option, box);
    if (styleSize <= size)
        return;
    auto* style = new IndicatorStyle(size, styleSize);
    style->setParent(box);
    box->setStyle(style);
}

} // namespace ui
