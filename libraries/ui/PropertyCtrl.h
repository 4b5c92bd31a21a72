#pragma once
// The property control: the right-hand pane of the setup dialogs. It hosts
// one content window at a time (a settings page or an embedded property
// sheet of several pages), sizes it to its own area and owns it until the
// next page replaces it. Where no content covers it, it shows its background
// colour (the button face).
#include "platform/win32/Types.h"

#include <QColor>
#include <QTabWidget>
#include <QWidget>

class CPropertyCtrl : public QWidget
{
    Q_OBJECT
public:
    explicit CPropertyCtrl(QWidget* parent = nullptr);
    ~CPropertyCtrl() override;

    // Destroys the content (every page of a sheet, each exactly once) and
    // returns the background colour now in force.
    virtual QColor RemoveContent();
    // The first child window (the content when there is one).
    virtual QWidget* GetWindow() const;
    virtual QWidget* GetContent() const { return m_pContent; }
    // Records the content; it is neither sized nor shown until RecalcLayout.
    virtual void SetContent(QWidget* window);
    // Places the content over the whole control and shows it; false when
    // there is no content.
    virtual BOOL RecalcLayout();
    // Derived controls let the current page re-arrange its own controls here.
    virtual void OnContentResized() {}
    // Pages place their controls in dialog units of the font this system
    // has, which may need more room than the window gives: the window grows
    // until every shown control of the content lies inside the content.
    // True when it grew.
    bool GrowToContent();

    QColor GetBackgroundColour() const { return m_background; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* m_pContent = nullptr;
    QColor m_background;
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
