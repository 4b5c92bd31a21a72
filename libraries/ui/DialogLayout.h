#pragma once
// Placing dialog controls: dialog units converted to pixels from the
// dialog's font, one anchor layout for dialogs that resize their controls
// with them, and the screen room a dialog has.
//
// A dialog unit is a quarter of the font's average character width across
// and an eighth of its height down, so a dialog drawn in units keeps its
// proportions with any font. The anchor layout records each control's
// rectangle against the client size once (from the positions the dialog was
// built with), then on every resize gives each control its rule: keep its
// position, keep its distance to the right or bottom edge, or stretch with
// the dialog.
#include <QFont>
#include <QMargins>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <vector>

// The average character width and the height of the font, in pixels.
QSize DialogBaseUnits(const QFont& font);
// Dialog units to pixels, rounded as the unit arithmetic of dialog templates.
QRect MapDialogRect(const QFont& font, const QRect& units);
int DialogUnitsToPixelsX(const QFont& font, int units);
int DialogUnitsToPixelsY(const QFont& font, int units);

// Screen room. A top-level window lies whole on the available area
// (without panels and docks) of the screen that shows it, its frame
// included; a window that needs more lets its content scroll instead.
// The available area of the screen that holds the rectangle's centre, else
// of the screen the window is on (a dialog's parent's before it is shown),
// else of the primary screen.
QRect AvailableScreenArea(const QWidget& window, const QRect& rect);
// ... of the screen the window's own rectangle lies on.
QRect AvailableScreenArea(const QWidget& window);
// The frame around a top-level window's client area (title bar and
// borders): its own once the window system has framed it, else that of the
// window it opens over, else none.
QMargins WindowFrameMargins(const QWidget& window);
// The largest client size the window can have and still lie whole on its
// screen.
QSize LargestClientSize(const QWidget& window);
// Moves the client rectangle (keeping its size) so that it and its frame
// lie inside the area; false, leaving it as it was, when they cannot.
bool MoveClientRectInto(QRect& client, const QMargins& frame, const QRect& area);

class CAnchorLayout
{
public:
    // How one edge pair follows the dialog: kept where it was, moved with
    // the far edge (the distance to the right or bottom is kept), or
    // stretched (the far edge follows, the near one stays).
    enum eAnchor : unsigned
    {
        KeepPosition = 0,
        KeepRightDistance = 0x1,
        KeepBottomDistance = 0x2,
        StretchWidth = 0x4,
        StretchHeight = 0x8,
        StretchBoth = StretchWidth | StretchHeight,
    };

    // Records the control's current rectangle against the parent's client size.
    void Record(QWidget* control, unsigned anchors);
    // Places every recorded control for the parent's new client size.
    void Apply(const QSize& client) const;
    // The rectangle a control recorded at `rect` in `recorded` gets in `client`.
    static QRect Place(const QRect& rect, const QSize& recorded, const QSize& client, unsigned anchors);
    void Clear() { m_items.clear(); }
    bool IsEmpty() const { return m_items.empty(); }

private:
    struct sAnchored
    {
        QPointer<QWidget> control;
        QRect rect;
        QSize client;
        unsigned anchors = KeepPosition;
    };
    std::vector<sAnchored> m_items;
};
