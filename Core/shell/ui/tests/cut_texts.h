#pragma once
// The texts a dialog cuts: shared by the tests that walk the dialogs of the
// running program at this system's fonts.
#include "libraries/ui/WndDirectUI.h"
#include "platform/kits/grid/GridCtrl.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetricsF>
#include <QLabel>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTransform>
#include <QWidget>

#include <algorithm>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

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

// "page class name: bottom/right outside height x width" for every shown
// control of the page that does not lie inside it.
inline std::string ControlsOutside(QWidget& page, const std::string& where)
{
    std::ostringstream out;
    for (QObject* child : page.children())
    {
        auto* w = qobject_cast<QWidget*>(child);
        if (!w || w->isHidden() || w->isWindow())
            continue;
        if (!page.rect().contains(w->geometry()))
            out << where << " " << w->metaObject()->className() << " " << w->objectName().toStdString() << ": "
                << w->geometry().bottom() << "/" << w->geometry().right() << " outside " << page.height() << " x "
                << page.width() << "\n";
    }
    return out.str();
}

// A text as it was drawn: where its baseline starts, in the device's pixels,
// how wide it is in the font it was drawn in, and the clip it was drawn
// under (in the device's pixels; null without one).
struct sDrawnText
{
    QPointF at;
    QString text;
    double width = 0;
    QRectF clip;
};

// A paint device that keeps the texts drawn on it: what a widget really
// draws, seen from outside its painting code. It has the widget's size and
// resolution, so that fonts measure on it as on the screen.
class DrawnTexts : public QPaintDevice
{
public:
    explicit DrawnTexts(const QWidget& like)
        : m_size(like.size()), m_dpiX(like.logicalDpiX()), m_dpiY(like.logicalDpiY()),
          m_physicalDpiX(like.physicalDpiX()), m_physicalDpiY(like.physicalDpiY())
    {}
    const std::vector<sDrawnText>& Texts() const { return m_engine.texts; }
    QPaintEngine* paintEngine() const override { return &m_engine; }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m)
        {
        case PdmWidth: return m_size.width();
        case PdmHeight: return m_size.height();
        case PdmDpiX: return m_dpiX;
        case PdmDpiY: return m_dpiY;
        case PdmPhysicalDpiX: return m_physicalDpiX;
        case PdmPhysicalDpiY: return m_physicalDpiY;
        case PdmDepth: return 32;
        case PdmNumColors: return 1 << 24;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        case PdmWidthMM: return m_size.width() * 254 / (10 * std::max(1, m_physicalDpiX));
        case PdmHeightMM: return m_size.height() * 254 / (10 * std::max(1, m_physicalDpiY));
        default: return 0;
        }
    }

private:
    struct Engine : QPaintEngine
    {
        Engine() : QPaintEngine(QPaintEngine::AllFeatures) {}
        std::vector<sDrawnText> texts;
        QTransform transform;
        // The clip in force, followed as the painter hands it over: each
        // rectangle, region or path in the coordinates of its own
        // transform, replacing or narrowing the one before; a restore
        // replays the saved clips after a "no clip".
        QRectF clip;
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState& state) override
        {
            const QPaintEngine::DirtyFlags dirty = state.state();
            if (dirty & QPaintEngine::DirtyTransform)
                transform = state.transform();
            if (dirty & (QPaintEngine::DirtyClipRegion | QPaintEngine::DirtyClipPath))
            {
                const QRectF area = transform.mapRect(QRectF(dirty & QPaintEngine::DirtyClipPath
                                                                 ? state.clipPath().boundingRect()
                                                                 : QRectF(state.clipRegion().boundingRect())));
                switch (state.clipOperation())
                {
                case Qt::NoClip: clip = QRectF(); break;
                case Qt::ReplaceClip: clip = area; break;
                case Qt::IntersectClip: clip = clip.isNull() ? area : clip.intersected(area); break;
                }
            }
            else if ((dirty & QPaintEngine::DirtyClipEnabled) && !state.isClipEnabled())
                clip = QRectF();
        }
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawPath(const QPainterPath&) override {}
        void drawTextItem(const QPointF& p, const QTextItem& item) override
        {
            texts.push_back(
                {transform.map(p), item.text(), QFontMetricsF(item.font()).horizontalAdvance(item.text()), clip});
        }
        Type type() const override { return QPaintEngine::User; }
    };
    mutable Engine m_engine;
    QSize m_size;
    int m_dpiX, m_dpiY, m_physicalDpiX, m_physicalDpiY;
};

// "where "text": ..." for every text of the shown task panel that it does
// not show whole as it paints now: a link drawn cut with "..."; a static
// text with a line drawn cut, a word of the text not drawn, or lines drawn
// below the item's row (over the next item or out of its group).
inline std::string CutPanelTexts(CWndDirectUI& panel, const std::string& where)
{
    QWidget* viewport = panel.viewport();
    DrawnTexts drawn(*viewport);
    viewport->render(&drawn);
    const int scroll = panel.GetScrollPosition();
    std::ostringstream out;
    for (int g = 0; g < panel.GetGroupCount(); ++g)
    {
        const CDirectUIGroup* group = panel.GetGroup(g);
        if (group->IsCollapsed())
            continue;
        const RECT box = panel.GetGroupRect(g);
        const std::vector<CDirectUIItem*>& items = group->Items();
        for (size_t i = 0; i < items.size(); ++i)
        {
            if (!dynamic_cast<CDirectUIItemStatic*>(items[i]))
            {
                // A link is one line: drawn whole or cut with "...".
                const RECT& hit = items[i]->GetHitRect();
                for (const sDrawnText& t : drawn.Texts())
                    if (t.at.y() + scroll >= hit.top && t.at.y() + scroll < hit.bottom + 1 && t.at.x() < box.right &&
                        t.at.x() >= box.left && t.text.contains(QChar(0x2026)))
                        out << where << " link \"" << items[i]->GetText().GetString() << "\": drawn cut as \""
                            << t.text.toStdString() << "\"\n";
                continue;
            }
            const QString text = QString::fromUtf8(items[i]->GetText().GetString());
            const RECT& hit = items[i]->GetHitRect();
            // The next item's row starts where this one's ends.
            const int rowEnd = i + 1 < items.size() ? int(items[i + 1]->GetHitRect().top) : int(box.bottom);
            QStringList lines;
            for (const sDrawnText& t : drawn.Texts())
                if (t.at.x() >= hit.left - 1 && t.at.x() < box.right && t.at.y() + scroll >= hit.top &&
                    t.at.y() + scroll < rowEnd)
                    lines << t.text;
            const std::string label = where + " \"" + text.toStdString() + "\": ";
            const QString joined = lines.join(QLatin1Char(' '));
            if (joined.contains(QChar(0x2026)) || joined.contains(QLatin1String("...")))
                out << label << "drawn cut as \"" << lines.join(QLatin1Char('|')).toStdString() << "\"\n";
            else if (joined.simplified() != QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')).simplified())
                out << label << "drawn as \"" << lines.join(QLatin1Char('|')).toStdString() << "\"\n";
            if (hit.bottom > rowEnd || hit.right > box.right)
                out << label << "its lines end at " << hit.bottom << " below its row's end " << rowEnd << "\n";
        }
    }
    return out.str();
}

// "where table row,col "text": ..." for every cell of the shown grid tables
// under the page that is drawn cut: with "..." where its text has none,
// running past its cell's edges (clipped there), or past the clip the cell
// drew it under inside its edges (the text's own room beside a drop-down
// arrow, a button or a picture).
inline std::string CutGridCells(QWidget& page, const std::string& where)
{
    std::ostringstream out;
    for (CGridCtrl* grid : page.findChildren<CGridCtrl*>())
    {
        if (!grid->isVisibleTo(&page))
            continue;
        QWidget* viewport = grid->viewport();
        DrawnTexts drawn(*viewport);
        viewport->render(&drawn);
        const std::string table = grid->accessibleName().isEmpty() ? std::string(grid->metaObject()->className())
                                                                   : grid->accessibleName().toStdString();
        for (const sDrawnText& t : drawn.Texts())
        {
            int row = -1, col = -1;
            // A text too wide for its cell is centred over its edges: its
            // middle is in the cell.
            if (!grid->CellFromPoint(QPoint(int(t.at.x() + t.width / 2), int(t.at.y()) - 1), row, col))
                continue;
            const QString text = grid->GetItemText(row, col);
            const QRect cell = grid->GetCellRect(row, col);
            const std::string label = where + " " + table + " " + std::to_string(row) + "," + std::to_string(col) +
                                      " \"" + text.toStdString() + "\": ";
            if (t.text.contains(QChar(0x2026)) && !text.contains(QChar(0x2026)))
                out << label << "drawn as \"" << t.text.toStdString() << "\"\n";
            else if (t.at.x() < cell.left() - 0.5 || t.at.x() + t.width > cell.right() + 1.5)
                out << label << "drawn from " << int(t.at.x()) << " to " << int(t.at.x() + t.width)
                    << " past the cell's edges " << cell.left() << ", " << cell.right() + 1 << "\n";
            else if (!t.clip.isNull() && t.clip.right() < cell.right() + 0.5 &&
                     (t.at.x() < t.clip.left() - 0.5 || t.at.x() + t.width > t.clip.right() + 0.5))
                out << label << "drawn from " << int(t.at.x()) << " to " << int(t.at.x() + t.width)
                    << " past its room in the cell, " << int(t.clip.left()) << " to " << int(t.clip.right()) << "\n";
        }
    }
    return out.str();
}
} // namespace cut_texts
