#pragma once
// First page of the input-driver wizard: file version, the description shown
// when the driver is chosen in the database setup, the input driver program
// (serial, UDP or OPC UA) and the systems the driver decodes.
#include <string>
#include <vector>

#include "Utilities/Wendrel/InputSheetSetup.h"

class CCheckListBoxEx;
class QLineEdit;
class QRadioButton;

class CPropGeneral : public CInputSheetPage
{
    Q_OBJECT
public:
    // The systems offered, in list order.
    static const std::vector<int>& SystemTypes();

    explicit CPropGeneral(CInputSheetSetup* sheet);
    void OnSetActive() override;
    bool OnKillActive() override;
    void OnKillBack() override { ReadControls(); }
    void FillSystemList();

    void OnBnClickedSerial();
    void OnBnClickedNetwork();
    void OnBnClickedOpcUa();

    CCheckListBoxEx* SystemList() const { return m_list; }
    QLineEdit* DescriptionEdit() const { return m_description; }
    QLineEdit* VersionEdit() const { return m_version; }

private:
    void ReadControls();
    void WriteControls();

    CInputSheetSetup* m_sheet;
    CCheckListBoxEx* m_list;
    QLineEdit* m_version;
    QLineEdit* m_description;
    QRadioButton* m_io[3];
    // What the page showed on entry: what is still so when it is left is
    // kept as the definition holds it (the order of its systems, a system
    // the list does not offer, a text as the file spells it).
    QString m_shownVersion, m_shownDescription;
    // The definition's values when the page was shown: a field typed back to
    // what it showed takes them again, also after a refused text was stored.
    std::string m_shownVersionValue, m_shownDescriptionValue;
    std::vector<bool> m_shownTicks;
};
