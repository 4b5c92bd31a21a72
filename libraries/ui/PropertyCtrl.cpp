#include "libraries/ui/PropertyCtrl.h"

#include <QKeyEvent>
#include <QPainter>

#include <algorithm>

CPropertyCtrl::CPropertyCtrl(QWidget* parent) : QWidget(parent)
{
    setObjectName("PropertyCtrl");
    RemoveContent();
}

CPropertyCtrl::~CPropertyCtrl()
{
    RemoveContent();
}

QColor CPropertyCtrl::RemoveContent()
{
    // A sheet's pages go one by one: those after the active page first, then
    // the rest from the front, so each page is destroyed exactly once.
    if (auto* sheet = qobject_cast<CEmbeddedPropertySheet*>(m_pContent); sheet && sheet->GetPageCount() > 0)
    {
        while (sheet->GetActiveIndex() + 1 < sheet->GetPageCount())
            sheet->RemovePage(sheet->GetActiveIndex() + 1);
        while (sheet->GetPageCount() > 0)
            sheet->RemovePage(0);
    }
    if (m_pContent)
    {
        delete m_pContent;
        m_pContent = nullptr;
    }
    m_background = palette().color(QPalette::Button);
    update();
    return m_background;
}

QWidget* CPropertyCtrl::GetWindow() const
{
    for (QObject* child : children())
        if (auto* w = qobject_cast<QWidget*>(child))
            return w;
    return nullptr;
}

void CPropertyCtrl::SetContent(QWidget* window)
{
    m_pContent = window;
}

BOOL CPropertyCtrl::RecalcLayout()
{
    if (!m_pContent)
        return FALSE;
    if (m_pContent->parentWidget() != this)
        m_pContent->setParent(this);
    m_pContent->setGeometry(rect());
    m_pContent->show();
    return TRUE;
}

bool CPropertyCtrl::GrowToContent()
{
    QWidget* top = window();
    if (!m_pContent || top == this)
        return false;
    // The content's own controls, and those of a sheet's shown page.
    QWidget* page = m_pContent;
    if (auto* sheet = qobject_cast<CEmbeddedPropertySheet*>(m_pContent); sheet && sheet->currentWidget())
        page = sheet->currentWidget();
    QRect need;
    for (QObject* child : page->children())
        if (auto* w = qobject_cast<QWidget*>(child); w && !w->isHidden() && !w->isWindow())
            need |= w->geometry();
    if (need.isNull())
        return false;
    const int dx = std::max(0, need.right() + 1 - page->width());
    const int dy = std::max(0, need.bottom() + 1 - page->height());
    if (dx == 0 && dy == 0)
        return false;
    top->resize(top->width() + dx, top->height() + dy);
    return true;
}

void CPropertyCtrl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_background);
}

CEmbeddedPropertySheet::CEmbeddedPropertySheet(QWidget* parent) : QTabWidget(parent)
{}

CEmbeddedPropertySheet::CEmbeddedPropertySheet(const QString& caption, QWidget* parent, int firstPage)
    : QTabWidget(parent), m_nStartPage(firstPage)
{
    setWindowTitle(caption);
}

void CEmbeddedPropertySheet::AddPage(QWidget* page, const QString& title)
{
    if (addTab(page, title) == m_nStartPage)
        setCurrentIndex(m_nStartPage);
}

void CEmbeddedPropertySheet::RemovePage(int index)
{
    QWidget* page = widget(index);
    if (!page)
        return;
    removeTab(index);
    delete page;
}

// F1 goes to the dialog that holds the property control (the sheet's
// parent's parent), not to the sheet.
void CEmbeddedPropertySheet::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1 && !isWindow())
    {
        QWidget* ancestor = parentWidget();
        while (ancestor && !ancestor->isWindow())
            ancestor = ancestor->parentWidget();
        QWidget* holder = parentWidget() ? parentWidget()->parentWidget() : nullptr;
        if (ancestor && holder)
        {
            emit helpRequested(holder);
            event->accept();
            return;
        }
    }
    QTabWidget::keyPressEvent(event);
}
