#pragma once
// The property control: the right-hand pane of the setup dialogs. It hosts
// one content window at a time (a settings page or an embedded property
// sheet of several pages), sizes it to its own area and owns it until the
// next page replaces it. Where no content covers it, it shows its background
// colour (the button face).
//
// A content that needs more room than the screen lets its dialog have keeps
// the room it needs and scrolls inside the control: scroll bars appear at
// the control's right and bottom edges, the wheel and the focus moving to a
// control out of view scroll it.
#include "platform/win32/Types.h"

#include <QColor>
#include <QPointer>
#include <QTabWidget>
#include <QWidget>

class QScrollBar;

class CPropertyCtrl : public QWidget
{
    Q_OBJECT
public:
    explicit CPropertyCtrl(QWidget* parent = nullptr);
    ~CPropertyCtrl() override;

    // Destroys the content (every page of a sheet, each exactly once) and
    // returns the background colour now in force.
    virtual QColor RemoveContent();
    // The first child window (the content when there is one); the scroll
    // bars are no child window of this kind.
    virtual QWidget* GetWindow() const;
    virtual QWidget* GetContent() const { return m_pContent; }
    // Records the content; it is neither sized nor shown until RecalcLayout.
    virtual void SetContent(QWidget* window);
    // Places the content over the control's content area and shows it;
    // false when there is no content.
    virtual BOOL RecalcLayout();
    // Derived controls let the current page re-arrange its own controls here.
    virtual void OnContentResized() {}
    // Pages place their controls in dialog units of the font this system
    // has, which may need more room than the window gives: the window grows
    // until every shown control of the content lies inside the content, as
    // far as the screen that shows the window lets it; beyond that the
    // content keeps the size it needs and scrolls. True when the window grew
    // or the content was given more room.
    bool GrowToContent();
    // Where the content lies in the control: the area left of and above the
    // scroll bars shown, or the size the content needs, moved by the scroll
    // position. A page sizes itself to it (FitWindowToParent).
    QRect ContentArea() const;
    // The least size the content keeps (0 x 0 unless it needed more room
    // than the control has); a new content starts without one.
    QSize ContentMinimum() const { return m_contentMinimum; }
    void SetContentMinimum(const QSize& size);
    // Scrolls so that the rectangle (in the content's coordinates) is in
    // view, as far as it fits.
    void EnsureContentVisible(const QRect& rect);
    QScrollBar* VerticalScrollBar() const { return m_vScroll; }
    QScrollBar* HorizontalScrollBar() const { return m_hScroll; }

    QColor GetBackgroundColour() const { return m_background; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    // Shows the scroll bars the content minimum needs at this size and sets
    // their ranges; the content follows their values.
    void UpdateScrollBars();
    void FollowFocus(QWidget* now);

    QWidget* m_pContent = nullptr;
    QColor m_background;
    QSize m_contentMinimum{0, 0};
    QScrollBar* m_vScroll = nullptr;
    QScrollBar* m_hScroll = nullptr;
};

// A property sheet that lives inside another window; its help goes to the
// dialog that holds the property control.
class CEmbeddedPropertySheet : public QTabWidget
{
    Q_OBJECT
public:
    explicit CEmbeddedPropertySheet(QWidget* parent = nullptr);
    CEmbeddedPropertySheet(const QString& caption, QWidget* parent, int firstPage = 0);

    int GetPageCount() const { return count(); }
    int GetActiveIndex() const { return currentIndex(); }
    // Adds a page; the sheet's first page (by default the first added) becomes active.
    void AddPage(QWidget* page, const QString& title);
    // Removes the page and deletes its window.
    void RemovePage(int index);

signals:
    // F1 on a page: the dialog that holds the property control shows its help.
    void helpRequested(QWidget* dialog);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    int m_nStartPage = 0;
};
