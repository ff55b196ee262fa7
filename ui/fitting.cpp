// SPDX-License-Identifier: MIT
#include "fitting.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QProxyStyle>
#include <QStyleOptionFrame>

#include <algorithm>
#include <cmath>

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

// A smaller indicator in the place of the style's own, with the caption where it would be,
// so that the box lines up with the others above it.
class IndicatorStyle : public QProxyStyle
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
