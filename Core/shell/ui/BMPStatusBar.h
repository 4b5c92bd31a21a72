#pragma once
// The main window's status bar: ordinary text panes, and one pane that shows
// a bitmap of the program's resources instead of text (the recording
// indicator). Cyan pixels of the bitmap take the button-face colour of the
// current palette, so the image sits on the bar without a frame of its own.
#include <QStatusBar>

#include <vector>

class QLabel;

namespace Rux::Shell
{
class CBMPStatusBar : public QStatusBar
{
    Q_OBJECT
public:
    explicit CBMPStatusBar(QWidget* parent = nullptr);
    ~CBMPStatusBar() override;

    // The panes left to right by indicator id; 0 is the stretching message
    // pane (the bar's own message area).
    void SetIndicators(const std::vector<unsigned>& ids);
    // Binds the pane of the indicator to the bitmap (its width from the
    // bitmap's, less 3 pixels, as the owner-drawn pane had).
    bool SetPaneBitmap(unsigned indicatorId, int bitmapId);
    // Another bitmap in the bound pane; the same id again repaints nothing.
    void SetBitmap(int bitmapId);
    int GetBitmap() const { return m_bitmapId; }
    int GetBitmapPane() const { return m_bitmapPane; }
    void SetPaneText(unsigned indicatorId, const QString& text);
    QString GetPaneText(unsigned indicatorId) const;
    // What the pane's figure is, for the operator who points at it.
    void SetPaneToolTip(unsigned indicatorId, const QString& text);
    QString GetPaneToolTip(unsigned indicatorId) const;
    // Times the bitmap pane was drawn, for callers that check repaints.
    int BitmapPaints() const { return m_bitmapPaints; }

    // The bitmap as drawn into a pane of the given height: cyan keyed to the
    // button face, vertically centred (integer division) when the pane is
    // taller than the bitmap, else at the top.
    static QImage RenderPane(int bitmapId, int paneWidth, int paneHeight, QColor buttonFace);

private:
    friend class CBitmapPane;
    struct sPane
    {
        unsigned id = 0;
        QLabel* label = nullptr;
    };
    std::vector<sPane> m_panes;
    QWidget* m_bitmapWidget = nullptr;
    int m_bitmapPane = -1;
    int m_bitmapId = -1;
    int m_bitmapPaints = 0;
};

// Registers the two recording-indicator bitmaps (140 idle, 141 recording).
void RegisterRecordingIndicatorBitmaps();
} // namespace Rux::Shell
