#pragma once
// Cells shared by the satellite pages (the GPS system page and the
// reference-station page): label/value grids of two columns, the
// "Enabled"/"Disabled" choice, number cells in the project's format, and
// the read-only look of a system the computation does not use.
#include <QString>
#include <QStringList>
#include <vector>

#include "libraries/ui/QGridCtrl.h"
#include "platform/mfc/CString.h"

class CAdjustDef;
class QWidget;
struct sSysDef;

namespace Rux::ComputationSetup
{

struct TreeLists;

struct GnssChoice
{
    QStringList texts;
    std::vector<std::uint32_t> data;
};

// Resource-library texts by id, with their item data.
GnssChoice MakeChoice(std::initializer_list<std::pair<unsigned, std::uint32_t>> options);
// "Disabled" (0), "Enabled" (1).
const GnssChoice& OnOffChoice();
QString LibraryText(unsigned id);

// A grid of `rows` label/value rows (no header, one fixed column).
void InitValueGrid(QGridCtrl& grid, int rows);
void SetLabel(QGridCtrl& grid, int row, const QString& text);
// The value cell: editable, a read-only look when `used` is false, or the
// definition's read-only look.
void SetValue(QGridCtrl& grid, int row, const QString& text, bool used, bool readOnly = false);
// A choice when the system is used, else its shown text read-only.
void SetChoice(QGridCtrl& grid, int row, const GnssChoice& choice, std::uint32_t value, bool used);
// The chosen item data of a value cell (-1 when none).
int ChoiceOf(QGridCtrl& grid, int row);
// A value cell's text as the absolute number it starts with.
float NumberOf(QGridCtrl& grid, int row);
// "<number> [<unit>]" in the project's number format.
QString NumberWithUnit(double value, const QString& unit);
// The one-cell trigger grid of the position, surface and USBL pages: the
// check box "Use this system to trigger the computation" when the
// computation uses the system, else a read-only note.
void FillTriggerGrid(QGridCtrl& grid, const CAdjustDef* computation, const sSysDef* system);
// The end of its edit: a checked box makes the system the trigger, a
// cleared one stores nothing; the box then shows the computation again.
// True when the trigger was written.
bool StoreTriggerGrid(QGridCtrl& grid, CAdjustDef* computation, const sSysDef* system);

// The "Height status" grid of the GPS and position pages: the system's
// height state, and when the computation uses the system the choice of
// its heights (0), its height aiding (1) and, where the object keeps a
// height without them, neither (-1). Returns the shown state.
int FillHeightStatusGrid(QGridCtrl& grid, const TreeLists& lists, CAdjustDef* computation, const sSysDef* system,
                         bool used);
// The end of its edit: the chosen state goes to the computation, or, for
// heights and height aiding when the dialog says so, to every computation;
// the host is told. False when no state was chosen.
bool StoreHeightStatusGrid(QWidget* page, QGridCtrl& grid, const TreeLists& lists, CAdjustDef* computation,
                           sSysDef* system, int& status);

// The grid row that shows a row kind, -1 when it is not listed.
int RowIndex(const std::vector<int>& rows, int kind);
QString UnitText(const CString& label);
// The column widths of the pages: 175 pixels for the labels, the rest for
// the values.
void FitLabelColumn(QGridCtrl& grid);
// A grid as high as its rows (at least one), so that the grids of a page
// stack without empty space and the last one takes the rest.
void FitGridHeight(QGridCtrl& grid);

} // namespace Rux::ComputationSetup
