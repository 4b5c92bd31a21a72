#include "libraries/ui/ColorEdit.h"

#include "libraries/ui/SysColor.h"
#include "platform/kits/grid/GridCell.h"

CColorEdit::CColorEdit(QWidget* parent)
    : QLineEdit(parent), m_crBack(SysColor(COLOR_BTNFACE)), m_crText(SysColor(COLOR_BTNTEXT))
{
    ApplyColours();
}

void CColorEdit::ApplyColours()
{
    QPalette p = palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
    {
        p.setColor(group, QPalette::Base, GridColourToQColor(m_crBack));
        p.setColor(group, QPalette::Text, GridColourToQColor(m_crText));
    }
    setPalette(p);
    repaint();
}

void CColorEdit::SetBackColor(std::uint32_t c)
{
    m_crBack = c;
    ApplyColours();
}

void CColorEdit::SetTextColor(std::uint32_t c)
{
    m_crText = c;
    ApplyColours();
}

void CColorEdit::SetReadOnly(int readOnly)
{
    if (readOnly != 1)
        m_crBack = SysColor(COLOR_CAPTIONTEXT);
    ApplyColours();
    setReadOnly(readOnly != 0);
}
