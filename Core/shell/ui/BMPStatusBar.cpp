/*
 * Keeps a label for each non-zero indicator id and draws one of those panes as a bitmap instead of
 * text. SetIndicators builds the panes first, because the text, tooltip and bitmap calls look a
 * pane up by its id and do nothing when no label matches. SetPaneBitmap then places a small child
 * widget on the chosen label, and SetBitmap swaps the image by storing a new id and asking for a
 * repaint. Each paint goes through RenderPane, which looks the bitmap up again in the registered
 * resources.
 */
#include "Core/shell/ui/BMPStatusBar.h"

#include "libraries/ui/base/BitmapResources.h"

#include <QLabel>
#include <QPainter>
#include <QPaintEvent>

namespace Rux::Shell
{
// The owner-drawn pane: loads and keys the bitmap on every paint, so a
// palette change shows at the next repaint.
class CBitmapPane : public QWidget
{
public:
    explicit CBitmapPane(CBMPStatusBar* bar) : QWidget(bar), m_bar(bar) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        ++m_bar->m_bitmapPaints;
        QPainter painter(this);
        const QColor face = palette().color(QPalette::Button);
        painter.fillRect(rect(), face);
        painter.drawImage(0, 0, CBMPStatusBar::RenderPane(m_bar->m_bitmapId & 0xFFFF, width(), height(), face));
    }

private:
    CBMPStatusBar* m_bar;
};

CBMPStatusBar::CBMPStatusBar(QWidget* parent) : QStatusBar(parent)
{
    setObjectName("StatusBar");
}

CBMPStatusBar::~CBMPStatusBar() = default;

void CBMPStatusBar::SetIndicators(const std::vector<unsigned>& ids)
{
    // Deleting a QLabel also takes it out of the bar, so the old panes need no separate removal
    // before the new ones are added.
    for (auto& pane : m_panes)
        delete pane.label;
    m_panes.clear();
    for (unsigned id : ids)
    {
        sPane pane{id, nullptr};
        // Id 0 gets an entry without a label, so it still counts in the pane index: with ids {0,
        // 5}, pane 5 has index 1.
        if (id != 0)
        {
            pane.label = new QLabel(this);
            pane.label->setObjectName(QString("Pane%1").arg(id));
            addPermanentWidget(pane.label);
        }
        m_panes.push_back(pane);
    }
}

bool CBMPStatusBar::SetPaneBitmap(unsigned indicatorId, int bitmapId)
{
    int index = -1;
    for (size_t i = 0; i < m_panes.size(); ++i)
        if (m_panes[i].id == indicatorId)
            index = int(i);
    // Both this check and the bitmap lookup come before any member changes, so a false return
    // leaves the earlier binding as it was.
    if (index < 0 || !m_panes[size_t(index)].label)
        return false;
    sBitmapResource bitmap;
    if (!LoadBitmapResource(unsigned(bitmapId & 0xFFFF), bitmap))
        return false;
    m_bitmapPane = index;
    m_bitmapId = bitmapId;
    // The pane keeps its place among the others: the bitmap is drawn by a
    // child of its label.
    QLabel* label = m_panes[size_t(index)].label;
    // A 16 pixel wide bitmap gives a 13 pixel pane, and RenderPane then draws just its leftmost 13
    // columns. The lower bound of 1 covers bitmaps of 3 pixels or less.
    label->setFixedWidth(std::max(1, bitmap.width - 3));
    delete m_bitmapWidget;
    m_bitmapWidget = new CBitmapPane(this);
    m_bitmapWidget->setParent(label);
    m_bitmapWidget->setGeometry(0, 0, label->width(), std::max(label->height(), bitmap.height));
    // Changing the parent hides a widget in Qt, so it must be shown again here.
    m_bitmapWidget->show();
    return true;
}

// The pane keeps the width it got from SetPaneBitmap. The id is not checked here: one that cannot
// be loaded leaves the pane in the plain face colour.
void CBMPStatusBar::SetBitmap(int bitmapId)
{
    if (bitmapId == m_bitmapId)
        return;
    m_bitmapId = bitmapId;
    if (m_bitmapWidget)
        m_bitmapWidget->update();
}

void CBMPStatusBar::SetPaneToolTip(unsigned indicatorId, const QString& text)
{
    for (auto& pane : m_panes)
        if (pane.id == indicatorId && pane.label)
        {
            pane.label->setToolTip(text);
            pane.label->setAccessibleName(text);
        }
}

QString CBMPStatusBar::GetPaneToolTip(unsigned indicatorId) const
{
    for (const auto& pane : m_panes)
        if (pane.id == indicatorId && pane.label)
            return pane.label->toolTip();
    return {};
}

void CBMPStatusBar::SetPaneText(unsigned indicatorId, const QString& text)
{
    for (auto& pane : m_panes)
        if (pane.id == indicatorId && pane.label)
            pane.label->setText(text);
}

QString CBMPStatusBar::GetPaneText(unsigned indicatorId) const
{
    for (const auto& pane : m_panes)
        if (pane.id == indicatorId && pane.label)
            return pane.label->text();
    return QString();
}

QImage CBMPStatusBar::RenderPane(int bitmapId, int paneWidth, int paneHeight, QColor buttonFace)
{
    QImage out(std::max(paneWidth, 1), std::max(paneHeight, 1), QImage::Format_RGB32);
    out.fill(buttonFace);
    sBitmapResource bitmap;
    if (!LoadBitmapResource(unsigned(bitmapId), bitmap))
        return out;
    // A 14 pixel high bitmap starts at row 3 in a pane of 20 or 21 pixels; in a pane of 10 it
    // starts at row 0 and its last 4 rows are cut off.
    const int top = paneHeight > bitmap.height ? (paneHeight - bitmap.height) / 2 : 0;
    const int w = std::min(paneWidth, bitmap.width);
    const int h = std::min(paneHeight, bitmap.height);
    for (int y = 0; y < h && y + top < out.height(); ++y)
        for (int x = 0; x < w; ++x)
        {
            const std::uint32_t rgb = bitmap.rgb[size_t(y) * size_t(bitmap.width) + size_t(x)];
            // The key is an exact match on 0x00FFFF, so a nearly cyan pixel is drawn as it is.
            // Other pixels get a full alpha byte, which the resource's values lack.
            out.setPixel(x, y + top, rgb == 0x00FFFF ? buttonFace.rgb() : (0xFF000000u | rgb));
        }
    return out;
}

void RegisterRecordingIndicatorBitmaps()
{
    // A 16 x 14 lamp on cyan: grey when idle, red while recording.
    for (const auto& [id, lamp] : {std::pair<unsigned, std::uint32_t>{140, 0x808080}, {141, 0xE00000}})
    {
        sBitmapResource bitmap;
        bitmap.width = 16;
        bitmap.height = 14;
        bitmap.rgb.assign(16 * 14, 0x00FFFF);
        for (int y = 0; y < 14; ++y)
            for (int x = 0; x < 16; ++x)
            {
                const int dx = x - 8, dy = y - 7;
                // A disc of radius 5 around (8, 7): (11, 11) gives 9 + 16 = 25 and is lit, (12,
                // 11) gives 32 and stays cyan, to be keyed out when drawn.
                if (dx * dx + dy * dy <= 25)
                    bitmap.rgb[size_t(y * 16 + x)] = lamp;
            }
        RegisterBitmapResource(id, std::move(bitmap));
    }
}
} // namespace Rux::Shell
