#pragma once
// The man-overboard dialog: the steered node's position as frozen by the
// document, read-only, and the four actions the document carries out on OK
// (abort recording, set as main line, save to file, print). The dialog itself
// records nothing; its title carries the time of the event.
#include <QDialog>

#include "libraries/core/RUXTime.h"
#include "libraries/ipc/ModuleResultRecords.h"

class QCheckBox;
class QLineEdit;

class CDiaManOverBoard : public QDialog
{
    Q_OBJECT
public:
    enum
    {
        IDD = 144,
        IDC_LATITUDE = 1281,
        IDC_LONGITUDE = 1282,
        IDC_ABORT_RECORDING = 1283,
        IDC_SET_MAIN_LINE = 1284,
        IDC_SAVE_TO_FILE = 1285,
        IDC_PRINT = 1286,
        IDC_EASTING = 1287,
        IDC_NORTHING = 1288,
        IDI_SMALL = 7033,
    };

    explicit CDiaManOverBoard(QWidget* parent = nullptr);
    ~CDiaManOverBoard() override;

    // Inputs, set before the dialog runs.
    Rux::Results::sPositionResult m_position = Rux::Results::sPositionResult::Default();
    CRUXTime m_time;
    int m_bRecording = 0;
    int m_bCanSetMainLine = 0;
    // The actions, read back after OK.
    int m_bAbortRecording = 0;
    int m_bSetAsMainLine = 0;
    int m_bSaveToFile = 0;
    int m_bPrint = 0;

    bool OnInitDialog();
    void OnOK();
    int exec() override;

    QCheckBox* Check(int id) const;
    QLineEdit* Edit(int id) const;

private:
    void ApplyIcon();
    QLineEdit* m_latitude = nullptr;
    QLineEdit* m_longitude = nullptr;
    QLineEdit* m_easting = nullptr;
    QLineEdit* m_northing = nullptr;
    QCheckBox* m_abort = nullptr;
    QCheckBox* m_mainLine = nullptr;
    QCheckBox* m_save = nullptr;
    QCheckBox* m_print = nullptr;
    bool m_initialised = false;
    int m_broadcastReceiver = 0;
};
