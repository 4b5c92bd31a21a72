#pragma once
// The status view: the controller's status drawn over the whole client area of
// the main window, one line per status item, in the colours of the run state.
// The rows come from StatusViewModel (Qt-free); this widget measures them in
// its fonts, paints them into an off-screen image at each Redraw and copies
// the image on paint, so a paint never waits for the document. It also owns
// the clickable notices, the context menu of layouts and font sizes, and the
// start-up screen shown until the modules run.

#include "Core/shell/ui/StatusLayoutEditorCall.h"
#include "Core/shell/ui/StatusLayoutTemplate.h"
#include "Core/shell/ui/StatusViewModel.h"

#include <QBasicTimer>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class ISettingsProvider;
class QMenu;
class QPainter;

namespace Rux::Shell
{

class CControllerStatusView : public QWidget
{
    Q_OBJECT

public:
    // Settings are read from the application's settings section now and
    // written back at destruction; null keeps the defaults.
    explicit CControllerStatusView(ISettingsProvider* settings, QWidget* parent = nullptr,
                                   CStatusLayoutTemplate* layoutTemplate = nullptr);
    ~CControllerStatusView() override;

    void SetFontSize(int size);
    int GetFontSize() const { return m_fontSize; }
    bool GetShowFullPath() const { return m_showFullPath; }
    bool GetAllowMouseWheel() const { return m_allowMouseWheel; }

    // Paints the off-screen image from the current inputs and schedules a
    // paint of the window.
    void Redraw();
    void DrawStartupScreen(QPainter& painter);
    // Loads the colour set of the display state.
    void LoadColours();

    // The view's commands (context menu and the main menu's appearance
    // submenu share them): true when the id is one of them.
    bool OnViewCommand(unsigned command);
    bool GetViewCommandState(unsigned command, bool& enabled, bool& checked) const;
    // The context menu as it would open now; the caller owns it.
    QMenu* CreateContextMenu(QWidget* parent);
    void EditLayout(int layout);
    void SetLayoutEditor(LayoutEditorFunction editor) { m_layoutEditor = std::move(editor); }

    // Updates from the main view; the status view itself knows only hint 103.
    virtual void OnUpdate(int hint);

    // What the rows are made of; the main view refreshes it before each redraw.
    sStatusInputs& Inputs() { return m_inputs; }
    const sStatusInputs& Inputs() const { return m_inputs; }
    std::vector<sStatusItem>& Items() { return m_items; }
    std::vector<unsigned>& StartupHints() { return m_startupHints; }
    CStatusLayoutTemplate& LayoutTemplate() { return *m_template; }
    const QImage& OffscreenImage() const { return m_bitmap; }
    const sStatusColours& Colours() const { return m_colours; }
    int CharWidth() const { return m_charWidth; }
    int CharHeight() const { return m_charHeight; }
    // The notices' rectangles of the last redraw.
    const sViewRect& AutoNoticeRect() const { return m_autoNoticeRect; }
    const sViewRect& GridNoticeRect() const { return m_gridNoticeRect; }
    const sViewRect& GridCloseRect() const { return m_gridCloseRect; }
    bool IsSoundingGridNoticeShown() const { return Rux::Shell::IsSoundingGridNoticeShown(m_inputs); }
    bool IsLayoutEditorTimerRunning() const { return m_editorTimer.isActive(); }
    // The value lines of the last redraw, each with its row, where it was
    // drawn (pixels, right exclusive) and its text.
    struct sDrawnValue
    {
        int row = 0, top = 0, left = 0, right = 0;
        std::string text;
    };
    const std::vector<sDrawnValue>& DrawnValues() const { return m_drawnValues; }

signals:
    // A notice asks the main frame to run a menu command (relayed through the
    // document's pending UI command).
    void uiCommandRequested(unsigned command);
    // The tide-strategy item's presence in the user-defined layout changed or
    // was read again.
    void tideStrategyShownChanged(bool shown);

protected:
    // Whether start-up is complete; until then paint shows the start-up screen.
    virtual bool IsStartupComplete() const { return true; }
    // Called before each paint of the start-up screen (the main view
    // recomputes its display state).
    virtual void BeforeStartupScreen() {}

    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

    ISettingsProvider* m_settings = nullptr;

private:
    void DrawRows(QPainter& painter, const std::vector<sStatusRow>& rows, bool userLayout);
    int DrawFragments(QPainter& painter, int x, int top, const std::vector<sStatusText>& texts);
    int FragmentsWidth(const std::vector<sStatusText>& texts) const;
    void ReloadLayoutTemplate();

    int m_fontSize = 1;
    bool m_showFullPath = false;
    bool m_allowMouseWheel = true;
    QFont m_normalFont;
    QFont m_boldFont;
    // Metrics of both fonts, made once per font change: measuring is most of
    // a redraw's cost.
    std::unique_ptr<QFontMetrics> m_normalMetrics;
    std::unique_ptr<QFontMetrics> m_boldMetrics;
    sStatusColours m_colours;
    sStatusInputs m_inputs;
    std::vector<sStatusItem> m_items;
    std::vector<unsigned> m_startupHints;
    CStatusLayoutTemplate* m_template = nullptr;
    std::unique_ptr<CStatusLayoutTemplate> m_ownTemplate;
    QImage m_bitmap;
    int m_charWidth = 8;
    int m_charHeight = 16;
    int m_widestLabel = 0;
    std::vector<sDrawnValue> m_drawnValues;
    sViewRect m_autoNoticeRect;
    sViewRect m_gridNoticeRect;
    sViewRect m_gridCloseRect;
    QBasicTimer m_editorTimer;
    LayoutEditorFunction m_layoutEditor;
};

} // namespace Rux::Shell
