#include "libraries/ui/PropertyCtrl.h"

#include "libraries/ui/DialogLayout.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

#include <algorithm>

CPropertyCtrl::CPropertyCtrl(QWidget* parent) : QWidget(parent)
{
    setObjectName("PropertyCtrl");
    m_vScroll = new QScrollBar(Qt::Vertical, this);
    m_hScroll = new QScrollBar(Qt::Horizontal, this);
    for (QScrollBar* bar : {m_vScroll, m_hScroll})
    {
        bar->hide();
        connect(bar, &QScrollBar::valueChanged, this, [this]() {
            if (m_pContent)
                m_pContent->move(ContentArea().topLeft());
        });
    }
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { FollowFocus(now); });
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
    SetContentMinimum(QSize(0, 0));
    m_background = palette().color(QPalette::Button);
    update();
    return m_background;
}

QWidget* CPropertyCtrl::GetWindow() const
{
    for (QObject* child : children())
        if (auto* w = qobject_cast<QWidget*>(child); w && w != m_vScroll && w != m_hScroll)
            return w;
    return nullptr;
}

void CPropertyCtrl::SetContent(QWidget* window)
{
    m_pContent = window;
    SetContentMinimum(QSize(0, 0));
}

BOOL CPropertyCtrl::RecalcLayout()
{
    if (!m_pContent)
        return FALSE;
    if (m_pContent->parentWidget() != this)
        m_pContent->setParent(this);
    UpdateScrollBars();
    m_pContent->setGeometry(ContentArea());
    m_pContent->show();
    // The bars stay above the content.
    m_vScroll->raise();
    m_hScroll->raise();
    return TRUE;
}

void CPropertyCtrl::SetContentMinimum(const QSize& size)
{
    m_contentMinimum = size.expandedTo(QSize(0, 0));
    UpdateScrollBars();
}

void CPropertyCtrl::UpdateScrollBars()
{
    if (!m_vScroll)
        return;
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // A bar takes room from the other direction, which may then need its
    // bar too.
    bool vertical = m_contentMinimum.height() > height();
    bool horizontal = m_contentMinimum.width() > width() - (vertical ? extent : 0);
    vertical = m_contentMinimum.height() > height() - (horizontal ? extent : 0);
    const int viewWidth = std::max(0, width() - (vertical ? extent : 0));
    const int viewHeight = std::max(0, height() - (horizontal ? extent : 0));
    m_vScroll->setRange(0, vertical ? m_contentMinimum.height() - viewHeight : 0);
    m_vScroll->setPageStep(std::max(1, viewHeight));
    m_vScroll->setSingleStep(std::max(1, fontMetrics().height()));
    m_hScroll->setRange(0, horizontal ? m_contentMinimum.width() - viewWidth : 0);
    m_hScroll->setPageStep(std::max(1, viewWidth));
    m_hScroll->setSingleStep(std::max(1, fontMetrics().averageCharWidth() * 2));
    m_vScroll->setGeometry(viewWidth, 0, extent, viewHeight);
    m_hScroll->setGeometry(0, viewHeight, viewWidth, extent);
    m_vScroll->setVisible(vertical);
    m_hScroll->setVisible(horizontal);
    if (vertical)
        m_vScroll->raise();
    if (horizontal)
        m_hScroll->raise();
}

QRect CPropertyCtrl::ContentArea() const
{
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const bool vertical = m_vScroll && !m_vScroll->isHidden();
    const bool horizontal = m_hScroll && !m_hScroll->isHidden();
    const QSize view(std::max(0, width() - (vertical ? extent : 0)), std::max(0, height() - (horizontal ? extent : 0)));
    const QSize size = view.expandedTo(m_contentMinimum);
    return QRect(QPoint(horizontal ? -m_hScroll->value() : 0, vertical ? -m_vScroll->value() : 0), size);
}

void CPropertyCtrl::EnsureContentVisible(const QRect& rect)
{
    const QRect area = ContentArea();
    const int viewWidth = std::max(0, width() - (m_vScroll->isHidden() ? 0 : m_vScroll->width()));
    const int viewHeight = std::max(0, height() - (m_hScroll->isHidden() ? 0 : m_hScroll->height()));
    // Where the rectangle lies in the view now.
    const QRect shown = rect.translated(area.topLeft());
    auto scroll = [](QScrollBar* bar, int from, int to, int view) {
        if (bar->isHidden())
            return;
        if (to > view)
            bar->setValue(bar->value() + std::min(to - view, from));
        else if (from < 0)
            bar->setValue(bar->value() + from);
    };
    scroll(m_vScroll, shown.top(), shown.bottom() + 1, viewHeight);
    scroll(m_hScroll, shown.left(), shown.right() + 1, viewWidth);
}

void CPropertyCtrl::FollowFocus(QWidget* now)
{
    if (!now || !m_pContent || (m_vScroll->isHidden() && m_hScroll->isHidden()) || !m_pContent->isAncestorOf(now))
        return;
    EnsureContentVisible(QRect(now->mapTo(m_pContent, QPoint(0, 0)), now->size()));
}

void CPropertyCtrl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    UpdateScrollBars();
    // With bars shown the content keeps its size and follows their values;
    // without, the host's layout call sizes it as before.
    if (m_pContent && m_contentMinimum != QSize(0, 0))
        m_pContent->setGeometry(ContentArea());
}

void CPropertyCtrl::wheelEvent(QWheelEvent* event)
{
    // What the content's controls leave of the wheel scrolls the content.
    QScrollBar* bar = !m_vScroll->isHidden() ? m_vScroll : !m_hScroll->isHidden() ? m_hScroll : nullptr;
    if (!bar)
    {
        QWidget::wheelEvent(event);
        return;
    }
    QApplication::sendEvent(bar, event);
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
    // The content keeps the room it needs from now on ...
    const QSize room = ContentArea().size() + QSize(dx, dy);
    // ... the window grows towards it as far as its screen lets it, and
    // stays on the screen ...
    const QSize largest = LargestClientSize(*top);
    const int growX = std::clamp(largest.width() - top->width(), 0, dx);
    const int growY = std::clamp(largest.height() - top->height(), 0, dy);
    if (growX > 0 || growY > 0)
    {
        const QSize before = top->size();
        QRect client = top->geometry().adjusted(0, 0, growX, growY);
        // A window that is not placed yet is placed on its screen when shown.
        if (top->isVisible() || top->testAttribute(Qt::WA_Moved))
            MoveClientRectInto(client, WindowFrameMargins(*top), AvailableScreenArea(*top));
        top->setGeometry(client);
        // A window not shown yet hears of its new size only when it is
        // shown: its panes are laid out for it now, so that the next look
        // at the content sees the room it has.
        if (!top->isVisible())
        {
            QResizeEvent resized(top->size(), before);
            QCoreApplication::sendEvent(top, &resized);
        }
    }
    // ... and what it cannot give, the content scrolls.
    SetContentMinimum(m_contentMinimum.expandedTo(room));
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
