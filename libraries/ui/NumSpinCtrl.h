#pragma once
// A spin box for floating-point values: the value is the text of its edit,
// the arrows step it by a fixed amount between a minimum and a maximum and
// clamp there, or wrap to the other end when wrapping is on. The arithmetic
// and the formatting are CNumSpinLogic's.
#include <QAbstractSpinBox>
#include <QLineEdit>

#include "libraries/ui/base/NumSpin.h"

class CNumSpinCtrl : public QAbstractSpinBox
{
    Q_OBJECT
public:
    explicit CNumSpinCtrl(QWidget* parent = nullptr);

    void SetRangeAndStep(double min, double max, double step);
    void GetRangeAndStep(double& min, double& max, double& step) const;
    void SetValue(double value);
    double GetValue() const;
    void SetDecimals(int decimals) { m_logic.SetDecimals(decimals); }
    int GetDecimals() const { return m_logic.GetDecimals(); }
    void SetFormatString(const char* format) { m_logic.SetFormatString(format); }
    void SetTrimZeros(bool trim) { m_logic.SetTrimZeros(trim); }
    // The integer position of the arrows, 0..steps.
    int GetPos() const { return m_nPos; }
    int GetSteps() const { return m_logic.GetSteps(); }
    // The edit that holds the value.
    QLineEdit* Buddy() const { return lineEdit(); }

    void stepBy(int steps) override;

protected:
    StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }

private:
    void SetBuddyValue(double value);
    void SetIntegerPos(double value);

    CNumSpinLogic m_logic;
    int m_nPos = 0;
};
