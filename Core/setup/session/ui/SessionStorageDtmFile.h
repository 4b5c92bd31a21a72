#pragma once
// The Storage group's "DTM File" page: whether and in which file type the
// recorded soundings are also stored as a DTM file, how that file is named,
// which sounding systems feed it (with the layer name of mapping files),
// and, for projects delivered to the waterways administration, the
// user-defined header of the binary MBES file ("wsvheader.bin", written by
// the dialog's OK). While a dynamic surface is used the file and systems
// grids are locked.
#include "Core/reports/WsvUserHeader.h"
#include "Core/setup/session/ui/SetupPage.h"
#include "Core/setup/session/ui/StoragePageGrids.h"

#include <functional>

class QGridCtrl;
class QGroupBox;

namespace Rux::SessionSetup
{
class CSessionStorageDtmFile : public CSetupPage
{
    Q_OBJECT
public:
    static constexpr int IDD = 2820;
    enum : int
    {
        IDC_GRID_FILE = 1382,
        IDC_GROUP_FILE = 1383,
        IDC_GROUP_HEADER = 1384,
        IDC_GRID_HEADER = 1385,
        IDC_GROUP_SYSTEMS = 1386,
        IDC_GRID_SYSTEMS = 1389,
    };
    enum RowsStorageDTM : int
    {
        kFileFormat = 0,
        kFileMode,
        kFileName,
        kFileUserName,
        kFileFlaggedFootprints,
        kFileRowCount
    };
    enum RowsWsaMbes : int
    {
        kHeaderWaterway = 0,
        kHeaderOffice,
        kHeaderSeparator1,
        kHeaderJobName,
        kHeaderSubDistrict,
        kHeaderSeparator2,
        kHeaderPositionStatus,
        kHeaderHeightStatus,
        kHeaderFrequency,
        kHeaderPositioningMethod,
        kHeaderReductionMethod,
        kHeaderRowCount
    };
    // The option bit of a definition that feeds the DTM storage.
    static constexpr std::int32_t kUsedForStorage = kEsDtmUsedForStorage;
    static constexpr std::int32_t kStoresData = kEsDtmStoresData;

    CSessionStorageDtmFile(CSetupPageHost& dialog, QWidget* parent);

    void OnInitDialog() override;
    void OnContentResized() override;

    void BuildFileRows();
    void ShowFileRows();
    void ReadFileRows();
    void BuildSystemsGrid();
    void ShowSystemsGrid();
    void ReadSystemsGrid();
    void BuildHeaderRows();
    void ShowHeaderRows();
    void ReadHeaderRows();
    void OnFileClick(int row, int col);
    void OnSystemsEndEdit(int row, int col);
    void OnHeaderEndEdit(int row, int col);

    QGridCtrl& FileGrid() const { return *m_fileGrid; }
    QGridCtrl& SystemsGrid() const { return *m_systemsGrid; }
    QGridCtrl& HeaderGrid() const { return *m_headerGrid; }
    QGroupBox& HeaderGroup() const { return *m_headerGroup; }
    bool HeaderShown() const { return m_headerShown; }

    // The code-table folders (tests point them at fixtures; empty: the installation's).
    std::string m_wsvSettingsFolder, m_wsvProgramFolder;

private:
    sWsvUserHeader* Header() const;
    void StoreHeader(const sWsvUserHeader& header);

    QGroupBox* m_fileGroup = nullptr;
    QGroupBox* m_systemsGroup = nullptr;
    QGroupBox* m_headerGroup = nullptr;
    QGridCtrl* m_fileGrid = nullptr;
    QGridCtrl* m_systemsGrid = nullptr;
    QGridCtrl* m_headerGrid = nullptr;
    bool m_headerShown = false;
    ChoiceList m_typeList;
    sGridChoices m_types, m_naming, m_flagged;
    sGridChoices m_codes[5];
    ChoiceList m_codeLists[5];
    mutable sWsvUserHeader m_header{};
};
} // namespace Rux::SessionSetup
