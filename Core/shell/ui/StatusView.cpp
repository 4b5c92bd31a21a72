/*
 * Commands, the notice dismissal and layout file changes follow one path: the change is stored in
 * the inputs, the fonts or the template, then a redraw turns these into rows and DrawRows measures
 * and paints them into m_bitmap. paintEvent shows that image, or the start-up lines instead.
 * DrawRows also leaves the notice rectangles that mouseReleaseEvent tests, so a click is judged
 * against the last drawn image. SetFontSize has to run before anything is measured, because it
 * creates the metrics that measuring and drawing dereference; the constructor sees to that.
 */
#include "Core/shell/ui/StatusView.h"

#include "Core/shell/ui/StatusViewLayoutEditor.h"
#include "Core/worker/FrameNotifications.h"
#include "libraries/core/SettingsProvider.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTimerEvent>

#include <map>

#include <algorithm>

namespace Rux::Shell
{
using Rux::Worker::eViewHint;

namespace
{

// How often, in milliseconds, timerEvent looks for a changed layout file while the user-defined
// layout is being edited.
constexpr int kLayoutEditorTimerMs = 1000;

// Red sits in the lowest byte, then green, then blue, so 0x0000FF gives pure red and 0xFF0000 pure
// blue.
QColor StatusQColor(std::uint32_t bgr)
{
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}

// The right and bottom edges are exclusive, so the size is a plain difference: left 8 and right
// 392 give a width of 384. QRect::right() of the result is 391, not 392.
QRect StatusQRect(const sViewRect& r)
{
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

sViewRect StatusViewRect(int left, int top, int right, int bottom)
{
    return {left, top, right, bottom};
}

} // namespace

// A template passed in is borrowed and has to outlive the view; without one the view creates its
// own. m_template points to whichever is used, so the other methods need no distinction.
CControllerStatusView::CControllerStatusView(ISettingsProvider* settings, QWidget* parent,
                                             CStatusLayoutTemplate* layoutTemplate)
    : QWidget(parent), m_settings(settings), m_template(layoutTemplate)
{
    if (!m_template)
    {
        m_ownTemplate = std::make_unique<CStatusLayoutTemplate>();
        m_template = m_ownTemplate.get();
    }
    // Qt does not clear the widget before a paint with this attribute, so paintEvent has to supply
    // the background itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    m_layoutEditor = RunStatusLayoutEditor;
    if (m_settings)
    {
        // The stored size has to be in m_fontSize before SetFontSize below builds the fonts from
        // it.
        m_settings->GetInt("FontSize", m_fontSize, 1);
        m_settings->GetBool("ShowFullPath", m_showFullPath, FALSE);
        m_settings->GetBool("AllowMouseWheel", m_allowMouseWheel, TRUE);
    }
    m_inputs.onlineColouring = true;
    m_inputs.showFullPath = m_showFullPath;
    LoadColours();
    SetFontSize(m_fontSize);
}

// The settings object is used once more here, so it has to outlive the view.
CControllerStatusView::~CControllerStatusView()
{
    m_editorTimer.stop();
    if (m_settings)
    {
        m_settings->WriteInt("FontSize", m_fontSize);
        m_settings->WriteBool("ShowFullPath", m_showFullPath);
        m_settings->WriteBool("AllowMouseWheel", m_allowMouseWheel);
    }
}

// Rebuilds both fonts, their metrics and the character cell from which DrawRows derives columns
// and line steps. It does not repaint, so a caller follows it with a redraw, as OnViewCommand
// does.
void CControllerStatusView::SetFontSize(int size)
{
    m_fontSize = size;
    // The system's message font is the application font here.
    QFont message = QApplication::font();
    // QFontInfo reports the pixel size in use even for a font set in points, where
    // QFont::pixelSize() returns -1.
    int messageHeight = QFontInfo(message).pixelSize();
    if (messageHeight <= 0)
        messageHeight = 13;
    const int height = ScaledFontHeight(messageHeight, size);
    m_normalFont = message;
    m_normalFont.setPixelSize(std::max(1, height));
    m_normalFont.setWeight(QFont::Normal);
    m_boldFont = m_normalFont;
    m_boldFont.setWeight(QFont::Bold);
    m_normalMetrics = std::make_unique<QFontMetrics>(m_normalFont);
    m_boldMetrics = std::make_unique<QFontMetrics>(m_boldFont);
    m_charWidth = std::max(1, m_normalMetrics->averageCharWidth());
    m_charHeight = std::max(1, m_normalMetrics->height());
}

void CControllerStatusView::LoadColours()
{
    m_colours = LoadStatusColours(m_inputs.state, m_inputs.colourScheme);
}

// The commands below call this instead of Redraw, so a derived view that overrides it also sees
// their redraws.
void CControllerStatusView::OnUpdate(int hint)
{
    if (Rux::Worker::ViewHintFrom(hint) == eViewHint::Redraw)
        Redraw();
}

// Chooses the metrics per fragment exactly as DrawFragments does; if the two differed, the value
// column and the wrapping would no longer fit the drawn text. An empty list has width 0.
int CControllerStatusView::FragmentsWidth(const std::vector<sStatusText>& texts) const
{
    int width = 0;
    for (const auto& t : texts)
        width += (t.bold ? *m_boldMetrics : *m_normalMetrics).horizontalAdvance(QString::fromStdString(t.text));
    return width;
}

// Draws the fragments end to end and returns the x just past the last one, or x itself when there
// is nothing to draw.
int CControllerStatusView::DrawFragments(QPainter& painter, int x, int top, const std::vector<sStatusText>& texts)
{
    for (const auto& t : texts)
    {
        if (t.text.empty())
            continue;
        const QFont& font = t.bold ? m_boldFont : m_normalFont;
        const QFontMetrics& metrics = t.bold ? *m_boldMetrics : *m_normalMetrics;
        painter.setFont(font);
        painter.setPen(StatusQColor(t.colour));
        const QString text = QString::fromStdString(t.text);
        // drawText takes the baseline, so the ascent is added to the top of the line. Regular and
        // bold fragments each use their own ascent.
        painter.drawText(x, top + metrics.ascent(), text);
        x += metrics.horizontalAdvance(text);
    }
    return x;
}

void CControllerStatusView::Redraw()
{
    // An empty widget still gets a one-pixel image, because a QPainter cannot be opened on a null
    // one.
    const QSize size = this->size().isEmpty() ? QSize(1, 1) : this->size();
    if (m_bitmap.size() != size)
        m_bitmap = QImage(size, QImage::Format_RGB32);
    m_inputs.showFullPath = m_showFullPath;
    m_colours = LoadStatusColours(m_inputs.state, m_inputs.colourScheme);
    m_bitmap.fill(StatusQColor(m_colours.background));
    QPainter painter(&m_bitmap);
    painter.setFont(m_normalFont);
    painter.setBackgroundMode(Qt::TransparentMode);
    // DrawRows only ever raises this width, so a label that has gone would keep the value column
    // wide without the reset. The notice rectangles are cleared for a like reason: a notice no
    // longer drawn must not stay clickable.
    m_widestLabel = 0;
    m_autoNoticeRect = {};
    m_gridNoticeRect = {};
    m_gridCloseRect = {};
    if (m_template->IsLoaded())
        DrawRows(painter, BuildUserRows(m_template->GetItems(), m_inputs), true);
    else
        DrawRows(painter, BuildBuiltInRows(m_items, m_inputs), false);
    painter.end();
    update();
}

// Lays the rows out first, since the value column and the line shifts depend on the whole set,
// then paints them in two passes. Row numbers start at 1.
void CControllerStatusView::DrawRows(QPainter& painter, const std::vector<sStatusRow>& rows, bool userLayout)
{
    (void)userLayout;
    const int cw = m_charWidth, ch = m_charHeight;
    const int width = m_bitmap.width();
    const QPen linePen(StatusQColor(m_colours.lines));
    m_drawnValues.clear();

    // The value column follows the widest label.
    for (const sStatusRow& r : rows)
        if (r.kind != eRowKind::Separator && !r.label.empty() && r.labelWidthCounts)
            m_widestLabel = std::max(m_widestLabel, FragmentsWidth(r.label));
    // With a character width of 8 and a widest label of 100 pixels, values start at 116; in a view
    // 400 wide that leaves 400 - 8 - 116 = 276 pixels for them.
    const int valueX = m_widestLabel + 2 * cw;

    // A value that would be cut at the view's right edge takes as many lines
    // as it needs (one character width from the edge), and every row below
    // it moves down by those lines.
    const int valueWidth = width - cw - valueX;
    // Parallel to rows by index; an entry stays empty when its value is drawn unwrapped.
    std::vector<std::vector<std::vector<sStatusText>>> lines(rows.size());
    std::map<int, int> extraLines; // by row: the lines added above the next rows
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const sStatusRow& r = rows[i];
        // With four character widths or less for the values, wrapping is skipped and a long value
        // simply runs off the edge.
        if (r.kind == eRowKind::Text && r.wraps && valueWidth > 4 * cw && FragmentsWidth(r.value) > valueWidth)
            lines[i] =
                WrapStatusValue(r.value, valueWidth, [this](const auto& texts) { return FragmentsWidth(texts); });
        if (lines[i].size() > 1)
            extraLines[r.row] += static_cast<int>(lines[i].size()) - 1;
    }
    // Only wrapped rows above the given one push it down. If row 3 takes three lines, it adds 2,
    // and with cw 8 and ch 16 row 4 starts at 8 + (4 - 1 + 2) * 16 = 88, while row 3 itself stays
    // at 40.
    auto rowTop = [&](int row) {
        int extra = 0;
        for (const auto& [above, added] : extraLines)
            if (above < row)
                extra += added;
        return cw + (row - 1 + extra) * ch;
    };

    // Pass 1: labels.
    for (const sStatusRow& r : rows)
        if (r.kind != eRowKind::Separator && r.kind != eRowKind::Notice && !r.label.empty())
            DrawFragments(painter, cw, rowTop(r.row), r.label);

    // Pass 2: values, separators, the progress bar and the notices.
    for (const sStatusRow& r : rows)
    {
        const int top = rowTop(r.row);
        switch (r.kind)
        {
        case eRowKind::Separator:
            painter.setPen(linePen);
            painter.drawLine(0, top + ch / 2, width, top + ch / 2);
            break;
        case eRowKind::Text: {
            // The index comes from the address, so r has to be a reference into rows; a copy in
            // the loop would break the lookup in lines.
            const size_t i = static_cast<size_t>(&r - rows.data());
            // An unwrapped value becomes a list of one line, so both cases share the loop below.
            // The reference keeps the temporary list alive until the end of the case.
            const auto& valueLines = lines[i].empty() ? std::vector<std::vector<sStatusText>>{r.value} : lines[i];
            for (size_t k = 0; k < valueLines.size(); ++k)
            {
                const int lineTop = top + static_cast<int>(k) * ch;
                const int right = DrawFragments(painter, valueX, lineTop, valueLines[k]);
                std::string text;
                for (const sStatusText& t : valueLines[k])
                    text += t.text;
                // Each line of a wrapped value gets its own entry with the same row number but a
                // different top.
                m_drawnValues.push_back({r.row, lineTop, valueX, right, std::move(text)});
            }
            break;
        }
        case eRowKind::Progress: {
            const int textTop = top + cw;
            const QRect bar(cw, textTop - 2, std::max(0, width - 2 * cw), ch + 4);
            painter.setPen(linePen);
            painter.setBrush(StatusQColor(m_colours.background));
            // drawRect with a one-pixel pen covers one pixel more than the rectangle's width and
            // height, hence the -1 to keep the outline inside the bar.
            painter.drawRect(bar.adjusted(0, 0, -1, -1));
            if (r.fillProgress)
            {
                // The fill starts one pixel inside the outline and is two narrower than its share:
                // a bar of 200 at 50 percent gives 100, drawn 98 wide. At 100 percent it is 198
                // wide and both side borders remain visible; near 0 the width is held at 0 instead
                // of going negative.
                const int filled = static_cast<int>(bar.width() * std::clamp(r.progress, 0.0, 100.0) / 100.0);
                painter.fillRect(QRect(bar.left() + 1, bar.top() + 1, std::max(0, filled - 2), bar.height() - 2),
                                 StatusQColor(StatusS52(S52::LightGreen, m_inputs.colourScheme)));
            }
            painter.setBrush(Qt::NoBrush);
            DrawFragments(painter, valueX, textTop, r.value);
            break;
        }
        case eRowKind::Notice: {
            // The box reaches one pixel above and below the text line. The lower bound on the
            // right edge keeps it from turning inside out in a very narrow view.
            const sViewRect box = StatusViewRect(cw, top - 1, std::max(cw, width - cw), top + ch + 1);
            painter.setPen(linePen);
            painter.setBrush(StatusQColor(r.fill));
            painter.drawRect(StatusQRect(box).adjusted(0, 0, -1, -1));
            // Without this reset the close box below would be filled with the notice colour and
            // cover any value text that reaches under it.
            painter.setBrush(Qt::NoBrush);
            // Notice labels are drawn here and not in the label pass, since the filled box would
            // paint over them.
            DrawFragments(painter, cw + 2, top, r.label);
            DrawFragments(painter, valueX, top, r.value);
            if (r.notice == eNotice::AutoRecording)
                m_autoNoticeRect = box;
            if (r.notice == eNotice::SoundingGrid)
            {
                m_gridNoticeRect = box;
                // A narrower notice gets no close box; m_gridCloseRect then stays as Redraw
                // cleared it.
                if (box.right - box.left > 4 * cw)
                {
                    m_gridCloseRect = StatusViewRect(box.right - cw, box.top, box.right, box.bottom);
                    painter.setPen(linePen);
                    painter.drawRect(StatusQRect(m_gridCloseRect).adjusted(0, 0, -1, -1));
                    painter.setFont(m_normalFont);
                    painter.setPen(QColor(96, 96, 96));
                    painter.drawText(StatusQRect(m_gridCloseRect), Qt::AlignCenter, QStringLiteral("X"));
                }
            }
            break;
        }
        }
    }
}

// Draws straight to the widget's painter and leaves m_bitmap alone. The colours are loaded again
// because the display state may have changed since the last paint.
void CControllerStatusView::DrawStartupScreen(QPainter& painter)
{
    m_colours = LoadStatusColours(m_inputs.state, m_inputs.colourScheme);
    painter.fillRect(rect(), StatusQColor(m_colours.background));
    painter.setFont(m_normalFont);
    painter.setPen(StatusQColor(m_colours.label));
    painter.setBackgroundMode(Qt::TransparentMode);
    const QFontMetrics& metrics = *m_normalMetrics;
    const auto lines = StartupScreenLines(m_startupHints);
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        // The title at one character height, each hint two pixels apart below it.
        const int top = m_charHeight + static_cast<int>(i) * (m_charHeight + 2);
        painter.drawText(m_charWidth, top + metrics.ascent(), QString::fromStdString(lines[i]));
    }
}

void CControllerStatusView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!IsStartupComplete())
    {
        // Has to come before the drawing, which picks its colours from the state this hook may
        // update.
        BeforeStartupScreen();
        DrawStartupScreen(painter);
        return;
    }
    if (!m_bitmap.isNull())
        painter.drawImage(0, 0, m_bitmap);
    else
        painter.fillRect(rect(), StatusQColor(m_colours.background));
}

// The image keeps its old size here; the next Redraw compares it with the widget and reallocates
// it.
void CControllerStatusView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
}

void CControllerStatusView::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::RightButton)
    {
        // The menu is held until the chosen action's id has been read, because the actions are
        // destroyed with it. Closing the menu without a choice yields null and runs nothing.
        std::unique_ptr<QMenu> menu(CreateContextMenu(this));
        QAction* chosen = menu->exec(mapToGlobal(at + QPoint(4, -12)));
        if (chosen)
            OnViewCommand(chosen->data().toUInt());
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    switch (ClassifyStatusClick(at.x(), at.y(), m_autoNoticeRect, IsSoundingGridNoticeShown(), m_gridNoticeRect,
                                m_gridCloseRect))
    {
    case eStatusClick::AutoSurveyArea: emit uiCommandRequested(StatusCommand::AutoSurveyArea); break;
    case eStatusClick::DismissGridNotice:
        // The flag is one of the inputs the rows are built from, so the image has to be drawn
        // again to reflect it.
        m_inputs.gridNoticeDismissed = true;
        Redraw();
        break;
    case eStatusClick::SoundingGridPage: emit uiCommandRequested(StatusCommand::SoundingGridPage); break;
    case eStatusClick::None: break;
    }
}

QMenu* CControllerStatusView::CreateContextMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    auto add = [this](QMenu* target, unsigned id, const char* text) {
        QAction* action = target->addAction(QString::fromUtf8(text));
        action->setData(id);
        bool enabled = true, checked = false;
        // Takes check marks and availability from the same query other menus can use, so they
        // cannot drift apart.
        GetViewCommandState(id, enabled, checked);
        action->setCheckable(id != StatusCommand::Cancel);
        action->setChecked(checked);
        action->setEnabled(enabled);
    };
    QMenu* layout = menu->addMenu(QStringLiteral("Layout"));
    add(layout, StatusCommand::LayoutCompact, "Compact");
    add(layout, StatusCommand::LayoutCondensed, "Condensed");
    add(layout, StatusCommand::LayoutNormal, "Normal");
    add(layout, StatusCommand::LayoutExtended, "Extended");
    add(layout, StatusCommand::LayoutUserDefined, "User defined");
    QMenu* font = menu->addMenu(QStringLiteral("Font Size"));
    // The ids do not run in order of size, so a size must be looked up through FontSizeOfCommand,
    // not calculated from the id.
    add(font, 33204, "Extra Small");
    add(font, 32928, "Small");
    add(font, 32929, "Normal");
    add(font, 32930, "Medium");
    add(font, 33205, "Medium Large");
    add(font, 32931, "Large");
    add(font, 33206, "Extra Large");
    add(menu, StatusCommand::ShowFullPaths, "Show Full Paths");
    menu->addSeparator();
    add(menu, StatusCommand::Cancel, "Cancel");
    return menu;
}

// The outputs are set before the id is examined, so an unknown id returns false with enabled true
// and checked false.
bool CControllerStatusView::GetViewCommandState(unsigned command, bool& enabled, bool& checked) const
{
    int value = 0;
    enabled = true;
    checked = false;
    if (LayoutOfCommand(command, value))
    {
        checked = m_template->GetLayout() == value;
        // The user-defined entry can be chosen only while a layout file is loaded.
        if (value == 4)
            enabled = m_template->IsLoaded();
        return true;
    }
    if (FontSizeOfCommand(command, value))
    {
        checked = m_fontSize == value;
        return true;
    }
    if (command == StatusCommand::ShowFullPaths)
    {
        checked = m_showFullPath;
        return true;
    }
    return command == StatusCommand::Cancel;
}

// Returns false for an id that is not the view's, so a caller can pass it on; Cancel counts as
// handled but does nothing.
bool CControllerStatusView::OnViewCommand(unsigned command)
{
    int value = 0;
    if (FontSizeOfCommand(command, value))
    {
        // Choosing the current size skips the costly font rebuild but still redraws.
        if (value != m_fontSize)
            SetFontSize(value);
        OnUpdate(HintValue(eViewHint::Redraw));
        return true;
    }
    if (command == StatusCommand::ShowFullPaths)
    {
        m_showFullPath = !m_showFullPath;
        m_inputs.showFullPath = m_showFullPath;
        OnUpdate(HintValue(eViewHint::Redraw));
        return true;
    }
    if (LayoutOfCommand(command, value))
    {
        EditLayout(value);
        return true;
    }
    return command == StatusCommand::Cancel;
}

void CControllerStatusView::EditLayout(int layout)
{
    // Choosing the current layout again changes nothing, except for the user-defined one, where it
    // reopens the editor.
    if (layout == m_template->GetLayout() && layout != 4)
        return;
    sLayoutEditorCall call;
    call.path = m_template->EditPath().substr(0, 260);
    call.options = LayoutEditorOptions(layout);
    // The editor's dialog runs its own event loop, in which this timer keeps firing, so the view
    // follows the file while the dialog is open. The presets are written without a dialog and need
    // no timer.
    if (layout == 4 && !m_editorTimer.isActive())
        m_editorTimer.start(kLayoutEditorTimerMs, this);
    if (m_layoutEditor)
        m_layoutEditor(call, window());
    m_editorTimer.stop();
    // Picks up what was written after the last tick, and is the only reload for a preset.
    ReloadLayoutTemplate();
}

void CControllerStatusView::ReloadLayoutTemplate()
{
    if (!m_template->ReloadIfChanged())
        return;
    // Sent before the redraw, so a directly connected receiver has reacted by the time the rows
    // are rebuilt. Item 4 is the tide strategy.
    emit tideStrategyShownChanged(m_template->ContainsItem(4));
    OnUpdate(HintValue(eViewHint::Redraw));
}

void CControllerStatusView::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_editorTimer.timerId())
    {
        ReloadLayoutTemplate();
        return;
    }
    QWidget::timerEvent(event);
}

} // namespace Rux::Shell
