#pragma once
// "Select the Grid Layers to Erase": the layers of a grid in a sorted check
// list; "Erase" writes the picks into the caller's entries (GridLayerErase.h),
// which the caller then hands to the erase job.
#include "Core/setup/session/GridLayerErase.h"

#include <QDialog>

#include <vector>

class CCheckListBoxEx;

namespace Rux::SessionSetup
{
class CDiaEraseLayerRuxGrid : public ::QDialog
{
    Q_OBJECT
public:
    static constexpr int IDD = 162;
    static constexpr int IDC_LIST = 1477;
    static constexpr int IDC_SELECT_ALL = 1276;
    static constexpr int IDC_UNSELECT_ALL = 1277;

    CDiaEraseLayerRuxGrid(std::vector<sLayerEraseEntry>& entries, QWidget* parent);

    void OnOK();
    void SetAllChecks(bool on);
    void OnListDblClk(int row);
    CCheckListBoxEx& List() const { return *m_list; }

protected:
    void accept() override { OnOK(); }

private:
    std::vector<sLayerEraseEntry>& m_entries;
    CCheckListBoxEx* m_list = nullptr;
};
} // namespace Rux::SessionSetup
