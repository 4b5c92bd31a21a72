#pragma once
// The cell conventions the object pages of the computation setup share: a
// caption row, read-only labels, editable values, "[N/A]" for values the
// model does not use, drop-down choices that hold option texts with their
// stored values, and reading a cell back as a number the way the pages
// always did (the leading number of the text, 0 when there is none).
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "platform/mfc/CString.h"

class QGridCtrl;
class QWidget;

namespace Rux::ComputationSetup
{

struct ComboChoices
{
    QStringList texts;
    std::vector<std::uint32_t> values;
    void Add(const QString& text, int value)
    {
        texts << text;
        values.push_back(std::uint32_t(value));
    }
    bool Has(int value) const;
    int First() const { return values.empty() ? 0 : int(values.front()); }
};

QString QText(const CString& s);
// A resource-library text, or the given text when the library has none.
QString ResourceText(unsigned id, const char* fallback);

void SetCaption(QGridCtrl& g, int row, int col, const QString& text);
void SetLabel(QGridCtrl& g, int row, int col, const QString& text, bool greyed = false);
void SetValue(QGridCtrl& g, int row, int col, const QString& text, bool editable);
void SetNotApplicable(QGridCtrl& g, int row, int col);
// The combo shows the option of `value` (empty when there is none).
void SetCombo(QGridCtrl& g, int row, int col, const ComboChoices& choices, int value);
void SetCheck(QGridCtrl& g, int row, int col, const QString& text, bool checked, bool greyed = false);

double CellNumber(const QGridCtrl& g, int row, int col);
bool CellChecked(const QGridCtrl& g, int row, int col);
QString CellText(const QGridCtrl& g, int row, int col);
// The stored value of the chosen option.
int CellChoice(const QGridCtrl& g, int row, int col);

// Notifies the page host that the page changed the working set.
void NotifyPageModified(QWidget* page);
void ReportNavigation(QWidget* page, bool enabled);

} // namespace Rux::ComputationSetup
