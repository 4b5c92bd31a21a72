#pragma once
// Last page of the input-driver wizard: the observations of the selected
// systems as a tree (systems as roots, their items below), and per item how
// it is decoded: encoding, mask, position, length, factor, limits,
// observation name, its quality indicator and, for OPC UA definitions, the
// server node that delivers it. The page works on the definition's item and
// node lists directly.
#include <QString>

#include <functional>
#include <set>

#include "Utilities/Wendrel/InputSheetSetup.h"

class CComboBoxExt;
class CGenericItem;
class DiaManageNodes;
class CDiaAddRemoveItems;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTreeWidget;
class QTreeWidgetItem;

class CPropItems : public CInputSheetPage
{
    Q_OBJECT
public:
    explicit CPropItems(CInputSheetSetup* sheet);
    void OnSetActive() override;
    bool OnKillActive() override;
    void OnKillBack() override { StoreItem(); }

    void FillObservationTree();
    void AddDefaultItems(int systemType);
    void FillMaskCombo(const CGenericItem& item);
    void FillQualityCombo(const CGenericItem& item);
    void FillNodeCombo();
    void StoreItem();
    // The selected item's numbers as typed: a text that is no number, or a
    // minimum above the maximum of limits both set, is refused by name with
    // the focus on it. True when all can be taken.
    bool CheckNumbers();
    void UpdateControls(bool disableAll, bool limitsAllowed, bool multipleObservation);
    void OnTvnSelchangedTree(QTreeWidgetItem* entry);
    void OnEnKillfocusPosition();
    void OnEnKillfocusObsName();
    void OnBnClickedLimit();
    void OnBnClickedAdd();
    void OnBnClickedRemove();
    void OnCbnSelchangeOpcNode();
    // Selects the tree entry of an item (by number).
    void SelectItem(int number);
    // The line that says what Finish will do.
    QLabel* FinishNote() const { return m_finishNote; }

    CGenericItem* SelectedItem() const;
    QTreeWidget* Tree() const { return m_tree; }
    CComboBoxExt* NodeCombo() const { return m_nodeCombo; }
    QComboBox* EncodingCombo() const { return m_encoding; }
    QComboBox* MaskCombo() const { return m_mask; }
    QComboBox* QualityCombo() const { return m_quality; }
    QSpinBox* PositionEdit() const { return m_position; }
    QLineEdit* ObsNameEdit() const { return m_obsName; }

    // How the node editor and the add-items dialog are run: modally unless a
    // test drives them.
    std::function<int(DiaManageNodes&)> m_runManageNodes;
    std::function<int(CDiaAddRemoveItems&)> m_runAddItems;

private:
    void LoadItem(const CGenericItem& item);
    bool QualityApplicable(const CGenericItem& item) const;

    CInputSheetSetup* m_sheet;
    QTreeWidget* m_tree;
    QPushButton *m_add, *m_remove;
    QComboBox *m_encoding, *m_mask, *m_quality;
    QSpinBox *m_position, *m_length;
    QLineEdit *m_factor, *m_maxValue, *m_minValue, *m_obsName;
    QCheckBox *m_maxFlag, *m_minFlag;
    QLabel *m_positionLabel, *m_lengthLabel, *m_encodingLabel, *m_maskLabel, *m_factorLabel;
    QLabel *m_obsNameLabel, *m_qualityLabel, *m_nodeLabel, *m_info;
    QLabel* m_finishNote = nullptr;
    CComboBoxExt* m_nodeCombo;
    int m_selected = -1;  // number of the item being edited, -1 for none
    int m_nodeIndex = -1; // data of the node entry selected before
    bool m_hasMasks = false;
    // The item's controls as the page showed them on its selection: what is
    // still so when it is stored keeps the value the item holds (a number
    // beyond what the edits take, an encoding or mask the lists do not offer,
    // a real as the file spells it).
    struct sShown
    {
        bool minFlag = false, maxFlag = false;
        QString factor, minValue, maxValue, obsName;
        int position = 0, length = 0, encoding = -1, mask = -1;
    } m_shown;
    void RememberShown();
    // The item's controls the user set since it was shown or stored: what the
    // user chose there is taken, also when it is what the page showed (999
    // typed where the file's 5000 shows as 999).
    std::set<const QWidget*> m_touched;
    bool m_showing = false; // the page sets the item's controls itself
};
