#pragma once
// The Type page of the event edit sheet: the event's user-definable
// properties and whether it starts or ends a pair of events (an end event
// names the start events it closes). Properties are added and changed in the
// Edit Event Property dialog, which checks a property's predefined items
// against its type and validation limits before it gives the property back.
#include <string>
#include <vector>

#include <QDialog>

#include "Utilities/Wendrel/SheetEventEdit.h"

class CCheckListBoxEx;
class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QGridCtrl;
class QRadioButton;

// At most this many custom properties per event: the View page has a show
// bit for each of them and no more.
inline constexpr int kMaxCustomProperties = 20;

class CDiaEventProperty : public QDialog
{
    Q_OBJECT
public:
    static constexpr int IDD = 142;

    // Without a property: a new custom text property "<new>".
    CDiaEventProperty(const Rux::Event::TemplateProperty* property,
                      const Rux::Event::TemplatePropertyCollection& properties, QWidget* parent = nullptr);

    Rux::Event::TemplateProperty property;
    // The locale's decimal point, accepted in the items of floating-point types.
    QString decimalPoint;

    void OnInitDialog();
    void UpdateControls();
    void accept() override;
    int exec() override;

    QComboBox* TypeCombo() const { return m_type; }
    QLineEdit* DescriptionEdit() const { return m_description; }
    QCheckBox* ValidateCheck() const { return m_validate; }
    QLineEdit* MinimumEdit() const { return m_minimum; }
    QLineEdit* MaximumEdit() const { return m_maximum; }
    QCheckBox* UseItemsCheck() const { return m_useItems; }
    QCheckBox* AllowCustomCheck() const { return m_allowCustom; }
    QPlainTextEdit* ItemsEdit() const { return m_items; }

private:
    void FillTypeCombo();
    bool Store();

    const Rux::Event::TemplatePropertyCollection& m_properties;
    bool m_editing;
    QComboBox* m_type;
    QLineEdit* m_description;
    QCheckBox* m_validate;
    QLabel* m_minimumLabel;
    QLineEdit* m_minimum;
    QLabel* m_maximumLabel;
    QLineEdit* m_maximum;
    QCheckBox* m_useItems;
    QCheckBox* m_allowCustom;
    QPlainTextEdit* m_items;
};

class CPropType : public CEventSheetPage
{
    Q_OBJECT
public:
    static constexpr int IDD = 139;

    explicit CPropType(CSheetEventEdit* sheet);
    void OnSetActive() override;
    bool OnApply() override;

    void FillPropertyGrid(int offset);
    void FillStartEventList();
    void OnLinkageClicked();
    void OnBnClickedAdd();
    void OnBnClickedEdit();
    void OnBnClickedRemove();
    void OnBnClickedClone();
    void OnBnClickedDefault();
    void OnBnClickedMoveUp();
    void OnBnClickedMoveDown();

    QGridCtrl* Grid() const { return m_grid; }
    CCheckListBoxEx* StartEventList() const { return m_startEvents; }
    QRadioButton* LinkageRadio(int index) const { return m_linkage[index]; }
    int Linkage() const;
    void SetLinkage(int index);

private:
    // The first row of the grid's selection, or -1.
    int SelectedRow() const;
    void ShowStartEventList();

    QGridCtrl* m_grid;
    QRadioButton* m_linkage[3];
    QLabel* m_startLabel;
    CCheckListBoxEx* m_startEvents;
};
