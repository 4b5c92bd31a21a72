#pragma once
// The quick-blocking setup: the title, bounds and step of each parameter
// the quick blocking page steps, and the page's row height. It edits
// copies; the caller takes the map and the height after OK only.
#include "Core/setup/echosounder/BlockParamMap.h"
#include "libraries/ui/RuxDialog.h"

class CGridCtrl;
class QGroupBox;
class QLineEdit;
class QPushButton;

class CDiaQuickBlockingSetup : public Rux::QDialog
{
    Q_OBJECT
public:
    enum
    {
        IDD = 2841,
        IDC_GENERAL = 1408,
        IDC_HEIGHT = 1431,
        IDC_PARAMETERS = 1432,
        IDC_GRID = 1430,
        IDC_DEFAULTS = 129,
        IDC_HELP = 57670,
    };
    enum eColumn
    {
        kColumnParameter = 0,
        kColumnDescription,
        kColumnMinimum,
        kColumnMaximum,
        kColumnStep,
    };
    static constexpr const char* kDefaultsQuestion = "Set Defaults?"; // 2195

    CDiaQuickBlockingSetup(int rowHeight, const CBlockParamMap& parameters, QWidget* parent = nullptr);

    bool OnInitDialog();
    // A cell edit ended: the row's parameter takes the cell's value.
    void OnEndEdit(int row, int col);
    void OnDefaults();
    void OnOK();
    int exec() override;

    // Read by the caller after OK.
    const CBlockParamMap& Parameters() const { return m_parameters; }
    int RowHeight() const { return m_rowHeight; }

    CGridCtrl* Grid() const { return m_grid; }
    QLineEdit* HeightEdit() const { return m_height; }
    // The kind a grid row edits (0 for the header or a row past the end).
    int KindOfRow(int row) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void FillGrid();
    void FillRow(int row, const sBlockParameter& parameter);
    void LayoutControls();

    CBlockParamMap m_parameters;
    int m_rowHeight;
    std::vector<int> m_rowKinds;
    CGridCtrl* m_grid = nullptr;
    QLineEdit* m_height = nullptr;
    QGroupBox* m_general = nullptr;
    QGroupBox* m_setup = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_defaults = nullptr;
    QPushButton* m_help = nullptr;
    QSize m_initialSize;
    bool m_initialised = false;
};
