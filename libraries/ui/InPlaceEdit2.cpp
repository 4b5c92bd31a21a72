/*
 * Runs a temporary line edit whose text goes back to its item once. Create places and focuses it;
 * losing the focus, a direct DestroyWindow call or plain deletion each lead to HandTextBack, which
 * copies the text and drops the item pointer.
 */
#include "libraries/ui/InPlaceEdit2.h"

#include "libraries/ui/DirectUI.h"
#include "libraries/ui/SystemMetrics.h"

#include <QFocusEvent>
#include <QKeyEvent>

CInPlaceEdit2::CInPlaceEdit2(const CString& initialText, CDirectUIItemEdit* owner)
    : m_strInitial(initialText), m_pItem(owner)
{}

CInPlaceEdit2::~CInPlaceEdit2()
{
    HandTextBack();
}

bool CInPlaceEdit2::Create(const RECT& rect, QWidget* parent, UINT id)
{
    if (!parent)
        return false;
    setParent(parent);
    setObjectName(QString("InPlaceEdit%1").arg(id));
    setFont(AnsiVarFont());
    setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    setText(QString::fromUtf8(m_strInitial.GetString()));
    show();
    setFocus(Qt::OtherFocusReason);
    selectAll();
    return true;
}

void CInPlaceEdit2::HandTextBack()
{
    if (!m_pItem)
        return;
    CDirectUIItemEdit* item = m_pItem;
    // Cleared before SetText so that a nested or second call, such as the destructor after
    // DestroyWindow, does nothing.
    m_pItem = nullptr;
    item->SetText(CString(text().toUtf8().constData()));
    if (item->m_pEdit == this)
        item->m_pEdit = nullptr;
}

void CInPlaceEdit2::DestroyWindow()
{
    HandTextBack();
    hide();
    // Deletion is deferred because focusOutEvent calls this while the field is still handling the
    // event.
    deleteLater();
}

bool CInPlaceEdit2::OwnsKey(const QKeyEvent* e)
{
    switch (e->key())
    {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Delete: return true;
    default: return (e->modifiers() & Qt::ControlModifier) != 0;
    }
}

bool CInPlaceEdit2::event(QEvent* e)
{
    // Shortcuts of the window around must not take these keys first.
    if (e->type() == QEvent::ShortcutOverride && OwnsKey(static_cast<QKeyEvent*>(e)))
    {
        e->accept();
        return true;
    }
    return QLineEdit::event(e);
}

void CInPlaceEdit2::keyPressEvent(QKeyEvent* e)
{
    // Accepting comes after the base class, which may have ignored the key and so let it travel on
    // to the parent.
    QLineEdit::keyPressEvent(e);
    if (OwnsKey(e))
        e->accept();
}

void CInPlaceEdit2::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    // The field's own context menu takes the focus for a moment without
    // ending the edit.
    if (e->reason() != Qt::PopupFocusReason)
        DestroyWindow();
}
