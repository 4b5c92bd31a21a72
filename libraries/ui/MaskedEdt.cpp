/*
 * Shows a masked text in a line edit. m_masked holds the text and decides what a typed key does;
 * the key handlers pass it the selection as a start and an end, and ShowCurrent copies the
 * resulting text and selection back to the widget.
 */
#include "libraries/ui/MaskedEdt.h"

#include <QKeyEvent>

CMaskedEdt::CMaskedEdt(QWidget* parent) : QLineEdit(parent)
{}

void CMaskedEdt::SetMask(const QString& mask, bool high)
{
    m_masked.SetMask(mask.toStdString(), high);
    ShowCurrent(0, 0);
}

void CMaskedEdt::SetValueText(const QString& text)
{
    m_masked.SetValueText(text.toStdString());
    ShowCurrent(0, 0);
}

// setText moves the caret, so the selection is set afterwards. An end not beyond the start means a
// plain caret, which is why a caller may pass 0 as the end.
void CMaskedEdt::ShowCurrent(int selStart, int selEnd)
{
    QString t = QString::fromStdString(m_masked.GetText());
    if (text() != t)
        setText(t);
    if (selEnd > selStart)
        setSelection(selStart, selEnd - selStart);
    else
        setCursorPosition(selStart);
}

// Without a selection the range is empty, start equal to end. A character that is not handled
// leaves the shown text and caret as they were.
bool CMaskedEdt::TypeChar(char c)
{
    int start = hasSelectedText() ? selectionStart() : cursorPosition();
    int end = hasSelectedText() ? start + static_cast<int>(selectedText().size()) : start;
    auto st = m_masked.OnChar(c, start, end);
    if (!st.handled)
        return false;
    ShowCurrent(st.selStart, st.selEnd);
    return true;
}

void CMaskedEdt::keyPressEvent(QKeyEvent* e)
{
    int start = hasSelectedText() ? selectionStart() : cursorPosition();
    int end = hasSelectedText() ? start + static_cast<int>(selectedText().size()) : start;
    if (m_masked.GetText().empty())
    {
        e->accept(); // an edit without a layout swallows every key
        return;
    }
    switch (e->key())
    {
    case Qt::Key_Delete: {
        auto st = m_masked.OnKeyDown(CMaskedText::KeyDelete, start, end);
        ShowCurrent(st.selStart, st.selEnd);
        e->accept();
        return;
    }
    case Qt::Key_Backspace:
        TypeChar('\b');
        e->accept();
        return;
    case Qt::Key_Left: {
        // A selection from 2 to 5 puts the caret at 2; a bare caret moves from 4 to 3 and stops at
        // 0.
        auto st = m_masked.OnKeyDown(CMaskedText::KeyLeft, start, end);
        // The control's own Left then collapses a selection to its left edge
        // or moves one place left.
        ShowCurrent(st.selEnd > st.selStart ? st.selStart : std::max(0, st.selStart - 1), 0);
        e->accept();
        return;
    }
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        auto st = m_masked.OnKeyDown(CMaskedText::KeyOther, start, end);
        // The selection is collapsed to its start first, then the base class makes the move from
        // there.
        ShowCurrent(st.selStart, st.selStart);
        QLineEdit::keyPressEvent(e);
        return;
    }
    default: break;
    }
    QString t = e->text();
    if (t.size() == 1 && t[0].unicode() >= 0x20 && t[0].unicode() < 0x7F && !(e->modifiers() & Qt::ControlModifier))
    {
        TypeChar(static_cast<char>(t[0].unicode()));
        e->accept();
        return;
    }
    // Other characters have no place in a layout; shortcuts (copy) pass.
    if (e->modifiers() & Qt::ControlModifier)
        QLineEdit::keyPressEvent(e);
    else
        e->accept();
}
