#pragma once
// The DTM socket outputs: up to ten UDP destinations of the final DTM
// results, each with its activity, address, port, packet size, format and
// system filter. The dialog edits a copy of the document's record; the
// caller takes it back on OK.
#include <QString>

#include "Core/app/DtmSocketOutput.h"
#include "libraries/database/EsDtmDefList.h"
#include "libraries/database/SysDefList.h"
#include "libraries/ui/DialogLayout.h"
#include "libraries/ui/RuxDialog.h"

class CGridCtrl;
class QCheckBox;
class QPushButton;

class CDiaDtmSocketSetup : public Rux::QDialog
{
    Q_OBJECT
public:
    enum
    {
        IDD = 2842,
        IDC_ADD = 1186,
        IDC_REMOVE = 1187,
        IDC_ENABLE = 1435,
        IDC_GROUP = 1436,
        IDC_GRID = 1437,
        IDC_INTRO = 1542,
        IDC_LOCAL_NOTE = 1543,
        IDC_BROADCAST_NOTE = 1544,
        ID_HELP = 57670,
    };
    enum eColumn
    {
        kNumberColumn = 0,
        kActiveColumn,
        kAddressColumn,
        kPortColumn,
        kPacketColumn,
        kFormatColumn,
        kSystemColumn,
    };
    static constexpr int kMinWidth = 500;
    static constexpr int kMinHeight = 300;
    static constexpr int kMinPacketSize = 1024;

    CDiaDtmSocketSetup(const Rux::App::sDtmSocketOutputSetup& setup, const CEsDtmDefList& echosounders,
                       const CSysDefList& systems, QWidget* parent = nullptr);

    BOOL OnInitDialog();
    int exec() override;
    void FillGrid();
    void OnEndLabelEdit(int row, int col);
    void OnAdd();
    void OnRemove();
    void UpdateControls();
    void OnOK();
    // Types a cell as the operator would and ends the edit; false when the
    // text was refused (the cell shows the entry unchanged again).
    bool TypeCell(int row, int col, const QString& text);

    const Rux::App::sDtmSocketOutputSetup& Setup() const { return m_setup; }
    CGridCtrl* Grid() const { return m_grid; }
    QCheckBox* EnableCheck() const { return m_enable; }
    QPushButton* Button(int id) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void SetRow(int row);
    bool ApplyCell(int row, int col);
    void SelectedRows(int& first, int& last) const;
    QString SystemText(int systemId, bool& known) const;

    Rux::App::sDtmSocketOutputSetup m_setup;
    CEsDtmDefList m_echosounders;
    CSysDefList m_systems;
    CGridCtrl* m_grid = nullptr;
    QCheckBox* m_enable = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_remove = nullptr;
    CAnchorLayout m_layout;
    bool m_initialised = false;
};
