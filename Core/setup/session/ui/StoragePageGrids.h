#pragma once
// Small helpers the setup pages share for their two-column grids: the
// standard row height, the modified marks that tell a Read routine which
// cells the operator changed, drop-down lists built from choice lists, and
// which button of a button cell a click hit.
#include "Core/setup/session/StorageRules.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

class QGridCtrl;
class QWidget;
class CGridCtrl;
class CEsDtmDefList;
struct sEsDtmDef;
class CSysDefList;

namespace Rux::SessionSetup
{
// A drop-down list's texts and item data, kept alive while the grid uses them.
struct sGridChoices
{
    QStringList texts;
    std::vector<std::uint32_t> data;
    void Assign(const ChoiceList& list);
};

int ScrollBarRowHeight(const QGridCtrl& grid);
bool IsCellModified(const CGridCtrl& grid, int row, int col);
void ClearModified(CGridCtrl& grid);
// The item data of the entry whose text the cell shows (without case); -1 for none.
int ChosenValue(const CGridCtrl& grid, int row, int col, const ChoiceList& list);
// The button a click on a button cell hit (0 the first), -1 when the click
// hit the text or the cell has no buttons.
int ClickedButton(const CGridCtrl& grid, int row, int col);
bool GetCellCheck(const CGridCtrl& grid, int row, int col);
void SetCellCheck(CGridCtrl& grid, int row, int col, bool on);
// Fits the caption column to its texts and gives the value column the rest.
void FitTwoColumns(QGridCtrl& grid);

// A page's sections, measured in dialog units of the page's font: a group
// box across the page and its grid inside, below the group's caption.
struct sPageSections
{
    explicit sPageSections(const QWidget& page);
    // The group at top with the height given, its grid filling it.
    void Place(QWidget& group, QWidget& grid, int top, int height) const;
    int margin;    // the groups' left edge
    int inner;     // the grids' left edge
    int width;     // a group's width
    int gridWidth; // a grid's width
    int caption;   // from a group's top to its grid
    int pad;       // below a grid, and between sections
};
QString Q8(const std::string& text);

// The option bits of an echosounder/DTM definition the storage pages read:
// the definition stores data, and it is chosen for the page's storage.
inline constexpr std::int32_t kEsDtmStoresData = 0x1000;
inline constexpr std::int32_t kEsDtmUsedForStorage = 0x4000;

// Appends a storage page's "Systems" rows below the grid's header row, whose
// columns the caller has set: one check row per definition that stores data
// (its system's name, ticked by the chosen bit; column 1 its layer name,
// editable only when the grid is and the system is chosen). A list of one
// definition always has it chosen; a system the page may not store loses its
// choice and is not listed, and so is a definition whose system is not
// defined, since no row can name it. Column 0 carries the system id.
void FillStorageSystemsGrid(QGridCtrl& grid, CEsDtmDefList& definitions, const CSysDefList& systems, bool enabled,
                            bool includeSideScan, bool echosoundersOnly);
// The choices of such rows read back: each row's definition (by the system
// id in column 0; rows without one are passed over) and whether it is
// chosen. A list of one definition is always chosen, and its row ticked
// again if the operator cleared it.
void ReadStorageSystemsGrid(CGridCtrl& grid, CEsDtmDefList& definitions,
                            const std::function<void(int row, sEsDtmDef& definition, bool chosen)>& apply);
std::string S8(const QString& text);
} // namespace Rux::SessionSetup
