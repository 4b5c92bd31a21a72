#pragma once
// The section chooser of the settings printout: one check item per section
// name, checked as its selection flag says; OK writes every item's check
// state back into the flag at its position, Cancel leaves the flags alone.
#include <QDialog>

#include <cstdint>
#include <string>
#include <vector>

class QListWidget;

class CDiaPrintSettings : public QDialog
{
    Q_OBJECT
public:
    enum
    {
        IDD = 166,
        IDC_SETTINGS_LIST = 1187,
    };

    explicit CDiaPrintSettings(QWidget* parent = nullptr);

    // The caller's names and their flags (1 selected), set before the dialog runs.
    const std::vector<std::string>* m_pNames = nullptr;
    std::vector<int32_t>* m_pStates = nullptr;

    bool OnInitDialog();
    void OnOK();
    int exec() override;
    QListWidget* List() const { return m_list; }

private:
    QListWidget* m_list = nullptr;
    bool m_initialised = false;
};
