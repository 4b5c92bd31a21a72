#pragma once
// The texts a dialog cuts: shared by the tests that walk the dialogs of the
// running program at this system's fonts.
#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QWidget>

#include <sstream>
#include <string>

namespace cut_texts
{
// "page class "text": width < needed" for every shown push button, check
// box, radio button and label under the page whose text does not fit its
// width: a button needs its text's advance and the style's margin and frame
// (the style's least width of a push button is no part of its text), a
// check box or radio its indicator, spacing and text, a label that does not
// wrap its text and margins, a label that wraps the height of its lines.
inline std::string CutTexts(QWidget& page, const std::string& where)
{
    std::ostringstream out;
    for (QWidget* w : page.findChildren<QWidget*>())
    {
        if (!w->isVisibleTo(&page))
            continue;
        QString text;
        int needed = 0;
        if (auto* push = qobject_cast<QPushButton*>(w))
        {
            text = push->text();
            const int margin = push->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, push);
            const int frame = push->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, push);
            needed = push->fontMetrics().horizontalAdvance(QString(text).remove(QLatin1Char('&'))) + margin + 2 * frame;
        }
        else if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w))
        {
            text = static_cast<QAbstractButton*>(w)->text();
            needed = w->sizeHint().width();
        }
        else if (auto* label = qobject_cast<QLabel*>(w))
        {
            text = label->text();
            if (label->wordWrap())
            {
                // A wrapping label is cut below when its lines need more height.
                const int tall = label->heightForWidth(label->width());
                if (!text.isEmpty() && label->height() < tall)
                    out << where << " QLabel \"" << text.toStdString() << "\": height " << label->height() << " < "
                        << tall << "\n";
                continue;
            }
            needed = label->sizeHint().width();
        }
        if (text.isEmpty() || w->width() >= needed)
            continue;
        out << where << " " << w->metaObject()->className() << " \"" << text.toStdString() << "\": " << w->width()
            << " < " << needed << "\n";
    }
    return out.str();
}
} // namespace cut_texts
