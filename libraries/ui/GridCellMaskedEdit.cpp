/*
 * Keeps a value with a fixed layout as plain cell text. Kind, mask and precision are the layout
 * state; Layout builds a short-lived CMaskedText from them whenever a value is formatted into text
 * or parsed back. Edit copies the same three into a CMaskedEdt before loading the text, and
 * EndEdit leaves storing the result to CGridCell.
 */
#include "libraries/ui/GridCellMaskedEdit.h"

#include "libraries/ui/MaskedEdt.h"
#include "platform/kits/grid/GridCtrl.h"

void CGridCellMaskedEdit::SetText(const QString& t)
{
    if (m_nKind == eMaskNone)
        m_nKind = eMaskText;
    CGridCell::SetText(t);
}

CMaskedText CGridCellMaskedEdit::Layout() const
{
    CMaskedText m;
    m.SetKind(m_nKind);
    m.SetMask(m_strMask.toStdString(), m_bHigh);
    return m;
}

// The mask is just the hemisphere letter, or empty when that is 0. The text goes to
// CGridCell::SetText directly, because this class's own SetText would turn a kind of eMaskNone
// into eMaskText.
void CGridCellMaskedEdit::SetMask(sAngleValue a, bool high, int kind)
{
    m_nKind = kind;
    m_strMask = a.hemisphere ? QString(QChar(a.hemisphere)) : QString();
    m_bHigh = high;
    CMaskedText m = Layout();
    CGridCell::SetText(QString::fromStdString(m.FormatAngle(a.degrees, a.minutes, a.seconds, a.hemisphere)));
}

void CGridCellMaskedEdit::SetDate(int year, int month, int day)
{
    m_nKind = eMaskDate;
    // Cleared so that a hemisphere letter left by an earlier angle does not reach the date layout.
    m_strMask.clear();
    CMaskedText m = Layout();
    CGridCell::SetText(QString::fromStdString(m.FormatDate(year, month, day)));
}

void CGridCellMaskedEdit::SetTime(int hour, int minute)
{
    m_nKind = eMaskTime;
    m_strMask.clear();
    CMaskedText m = Layout();
    CGridCell::SetText(QString::fromStdString(m.FormatTime(hour, minute)));
}

void CGridCellMaskedEdit::SetInt(std::int32_t v)
{
    m_nKind = eMaskInt;
    CMaskedText m = Layout();
    CGridCell::SetText(QString::fromStdString(m.FormatInt(v)));
}

void CGridCellMaskedEdit::SetFloat(float v)
{
    m_nKind = eMaskFloat;
    CMaskedText m = Layout();
    CGridCell::SetText(QString::fromStdString(m.FormatFloat(v)));
}

void CGridCellMaskedEdit::SetDouble(double v)
{
    m_nKind = eMaskDouble;
    CMaskedText m = Layout();
    CGridCell::SetText(QString::fromStdString(m.FormatDouble(v)));
}

// Not const: the precision passed in is stored and also governs later layouts and edits.
void CGridCellMaskedEdit::GetAngleValue(sAngleValue& v, bool high)
{
    m_bHigh = high;
    CMaskedText m = Layout();
    m.SetValueText(GetText().toStdString());
    m.GetAngleValue(v);
}

void CGridCellMaskedEdit::GetDateValue(sDateValue& v) const
{
    CMaskedText m = Layout();
    m.SetValueText(GetText().toStdString());
    m.GetDateValue(v);
}

void CGridCellMaskedEdit::GetTimeValue(sTimeValue& v) const
{
    CMaskedText m = Layout();
    m.SetValueText(GetText().toStdString());
    m.GetTimeValue(v);
}

bool CGridCellMaskedEdit::Edit(CGridCtrl& grid, int row, int col, const QRect&, QPoint, QChar key)
{
    if (IsReadOnly())
        return false;
    auto* edit = new CMaskedEdt;
    edit->setFrame(true);
    edit->setAlignment((GetFormat() & DT_RIGHT)    ? Qt::AlignRight
                       : (GetFormat() & DT_CENTER) ? Qt::AlignHCenter
                                                   : Qt::AlignLeft);
    // Layout first, text second, so that the value text is taken in with the right kind and mask.
    edit->SetKind(m_nKind);
    edit->SetMask(m_strMask, m_bHigh);
    edit->SetValueText(GetText());
    m_bEditing = true;
    grid.OpenEditor(edit, row, col);
    // The key that started the edit is its first input, with the layout in
    // force: a mouse start leaves the caret at 0; a printable key replaces
    // from the start of the selection.
    if (key.isNull())
    {
        edit->setCursorPosition(0);
    }
    else if (key == QChar('\b'))
    {
        edit->setCursorPosition(static_cast<int>(edit->text().size()));
        edit->TypeChar('\b');
    }
    else if (key == QChar(' '))
    {
        edit->selectAll();
    }
    else if (key.unicode() < 0x7F && key.isPrint())
    {
        edit->selectAll();
        edit->TypeChar(static_cast<char>(key.unicode()));
    }
    // Keys that match no branch, such as those from 0x7F up, still open the edit but type nothing.
    return true;
}

bool CGridCellMaskedEdit::EndEdit(CGridCtrl& grid, int row, int col, QWidget* editor)
{
    // Cleared even when the editor is of another class and the call returns false.
    m_bEditing = false;
    if (!qobject_cast<CMaskedEdt*>(editor))
        return false;
    return CGridCell::EndEdit(grid, row, col, editor);
}
