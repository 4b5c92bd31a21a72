/*
 * The edit's text is the value and is parsed again on every read; m_nPos is the matching arrow
 * position, refreshed when code or the arrows set a value.
 */
#include "libraries/ui/NumSpinCtrl.h"

#include <QLineEdit>

#include <algorithm>

CNumSpinCtrl::CNumSpinCtrl(QWidget* parent) : QAbstractSpinBox(parent)
{
    SetIntegerPos(GetValue());
}

void CNumSpinCtrl::SetRangeAndStep(double min, double max, double step)
{
    m_logic.SetRangeAndStep(min, max, step);
    if (step != 0.0)
        SetIntegerPos(GetValue());
}

void CNumSpinCtrl::GetRangeAndStep(double& min, double& max, double& step) const
{
    m_logic.GetRangeAndStep(min, max, step);
}

void CNumSpinCtrl::SetValue(double value)
{
    SetBuddyValue(value);
    SetIntegerPos(value);
}

double CNumSpinCtrl::GetValue() const
{
    const std::string text = lineEdit()->text().toStdString();
    return CNumSpinLogic::ParseValue(&text);
}

void CNumSpinCtrl::SetBuddyValue(double value)
{
    lineEdit()->setText(QString::fromStdString(m_logic.BuddyText(value)));
}

void CNumSpinCtrl::SetIntegerPos(double value)
{
    // Without a position for the value the old one stays. Otherwise it is held within 0..steps:
    // with 10 steps, 12 becomes 10.
    if (const auto pos = m_logic.IntegerPos(value))
        m_nPos = std::clamp(*pos, 0, m_logic.GetSteps());
}

void CNumSpinCtrl::stepBy(int steps)
{
    const double value = m_logic.DeltaValue(GetValue(), steps, wrapping());
    SetBuddyValue(value);
    SetIntegerPos(value);
}
