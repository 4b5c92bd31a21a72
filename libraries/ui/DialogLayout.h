#pragma once
// Placing dialog controls: dialog units converted to pixels from the
// dialog's font, and one anchor layout for dialogs that resize their
// controls with them.
//
// A dialog unit is a quarter of the font's average character width across
// and an eighth of its height down, so a dialog drawn in units keeps its
// proportions with any font. The anchor layout records each control's
// rectangle against the client size once (from the positions the dialog was
// built with), then on every resize gives each control its rule: keep its
// position, keep its distance to the right or bottom edge, or stretch with
// the dialog.
#include <QFont>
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
