#pragma once
// The grid cell of values with a fixed layout (angles, dates, times,
// numbers). The cell keeps its value as text in its layout; an in-place
// masked edit opens while it is edited, and a window-less layout turns
// values into text and back.

#include "libraries/ui/base/MaskedText.h"
#include "platform/kits/grid/GridCell.h"

class CGridCellMaskedEdit : public CGridCell
{
public:
    Kind GetKind() const override { return Kind::Masked; }
    const char* GetClassName() const override { return "CGridCellMaskedEdit"; }
    static std::unique_ptr<CGridCellBase> Create() { return std::make_unique<CGridCellMaskedEdit>(); }

    // A text set on a cell without a kind makes it a text layout.
    void SetText(const QString& t) override;

    void SetMask(sAngleValue angle, bool highPrecision, int kind);
    void SetMaskText(const QString& mask) { m_strMask = mask; }
    // Puts a layout back without touching the text (after a rebuild).
    void RestoreLayout(int kind, const QString& mask, bool high)
    {
        m_nKind = kind;
        m_strMask = mask;
        m_bHigh = high;
    }
    QString GetMaskText() const { return m_strMask; }
    int GetMaskKind() const { return m_nKind; }
    bool IsHighPrecision() const { return m_bHigh; }
    void SetDate(int year, int month, int day);
    void SetTime(int hour, int minute);
    void SetInt(std::int32_t v);
    void SetFloat(float v);
    void SetDouble(double v);
    void GetAngleValue(sAngleValue& v, bool highPrecision);
    void GetDateValue(sDateValue& v) const;
    void GetTimeValue(sTimeValue& v) const;

    bool Edit(CGridCtrl& grid, int row, int col, const QRect& rect, QPoint point, QChar key) override;
    bool EndEdit(CGridCtrl& grid, int row, int col, QWidget* editor) override;
    void CancelEdit(CGridCtrl&, int, int, QWidget*) override { m_bEditing = false; }
    bool IsEditing() const { return m_bEditing; }

private:
    CMaskedText Layout() const;
    int m_nKind = eMaskNone;
    QString m_strMask;
    bool m_bHigh = false;
    bool m_bEditing = false;
};
