/*
 * Edits a working copy of the event classes through a list and a group of property controls. A
 * list item carries its class's id as user data, and the add, change and delete handlers use that
 * id to reach the class, so list and collection have to be altered together. Selecting a row
 * copies the class into the controls; nothing flows back until Add or Change is clicked. The
 * caller sets the public collection before exec(), which fills the controls from it, and reads it
 * again afterwards.
 */
#include "Utilities/Wendrel/DiaClassEdit.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>

#include "Utilities/Wendrel/ComboBoxes.h"
#include "libraries/ui/DialogControls.h"
#include "platform/win32/MessageBox.h"

// The icon list is kept as a reference, so the caller's vector has to outlive the dialog.
CDiaClassEdit::CDiaClassEdit(const std::vector<std::string>& iconFiles, QWidget* parent)
    : QDialog(parent), m_iconFiles(iconFiles)
{
    setWindowTitle("Define Event Classes");
    setObjectName("CDiaClassEdit");
    auto* layout = new QGridLayout(this);
    auto* hint = new QLabel("Events are grouped in classes. The classes can be added, deleted or changed here. On the "
                            "left side an overview is shown of the defined classes. When a class is selected the "
                            "properties are shown on the right side.");
    hint->setWordWrap(true);
    layout->addWidget(hint, 0, 0, 1, 2);
    layout->addWidget(m_list = new QListWidget, 1, 0, 2, 1);
    SetDlgItemId(m_list, 1090);
    auto* group = new QGroupBox("Class Properties");
    auto* gl = new QGridLayout(group);
    gl->addWidget(new QLabel("Name:"), 0, 0);
    gl->addWidget(m_name = new QLineEdit, 0, 1);
    SetDlgItemId(m_name, 1091);
    gl->addWidget(new QLabel("Code:"), 1, 0);
    gl->addWidget(m_code = new QLineEdit, 1, 1);
    SetDlgItemId(m_code, 1094);
    gl->addWidget(new QLabel("Icon:"), 2, 0);
    gl->addWidget(m_icon = new CIconComboBox, 2, 1);
    SetDlgItemId(m_icon, 1080);
    gl->addWidget(m_sequential = new QCheckBox("Sequential events"), 3, 1);
    SetDlgItemId(m_sequential, 1099);
    layout->addWidget(group, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_add = new QPushButton("&Add"));
    SetDlgItemId(m_add, 1021);
    buttons->addWidget(m_delete = new QPushButton("&Delete"));
    SetDlgItemId(m_delete, 1022);
    buttons->addWidget(m_change = new QPushButton("&Change"));
    SetDlgItemId(m_change, 1023);
    layout->addLayout(buttons, 2, 1);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    layout->addWidget(box, 3, 0, 1, 2);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_add, &QPushButton::clicked, this, &CDiaClassEdit::OnBnClickedAdd);
    connect(m_change, &QPushButton::clicked, this, &CDiaClassEdit::OnBnClickedChange);
    connect(m_delete, &QPushButton::clicked, this, &CDiaClassEdit::OnBnClickedDelete);
    connect(m_name, &QLineEdit::textChanged, this, &CDiaClassEdit::UpdateButtons);
    connect(m_list, &QListWidget::currentRowChanged, this, &CDiaClassEdit::OnSelectClass);
}

int CDiaClassEdit::exec()
{
    OnInitDialog();
    return QDialog::exec();
}

void CDiaClassEdit::OnInitDialog()
{
    // Signals are blocked so that clearing and filling the list does not run OnSelectClass on a
    // half-filled list. The dialog starts with no row selected, which leaves Delete and Change
    // disabled.
    m_list->blockSignals(true);
    m_list->clear();
    for (const Rux::Event::Class& c : classes.Classes)
    {
        auto* item = new QListWidgetItem(QString::fromStdString(c.ClassName.GetString()));
        item->setData(Qt::UserRole, c.ClassId);
        m_list->addItem(item);
    }
    m_list->setCurrentRow(-1);
    m_list->blockSignals(false);
    m_icon->clear();
    for (const std::string& path : m_iconFiles)
        m_icon->AddIcon(QString::fromStdString(path));
    m_icon->setCurrentIndex(-1);
    UpdateButtons();
}

void CDiaClassEdit::UpdateButtons()
{
    m_add->setEnabled(!m_name->text().isEmpty());
    const bool selected = m_list->currentRow() >= 0;
    m_delete->setEnabled(selected);
    m_change->setEnabled(selected);
}

// Finds the class by the id stored in the selected item, not by its name, which two classes may
// share. The result points into the collection, so it must not be used after a class is added or
// erased. It is null when no row is current.
Rux::Event::Class* CDiaClassEdit::SelectedClass()
{
    QListWidgetItem* item = m_list->currentItem();
    if (!item)
        return nullptr;
    const int id = item->data(Qt::UserRole).toInt();
    for (Rux::Event::Class& c : classes.Classes)
        if (c.ClassId == id)
            return &c;
    return nullptr;
}

void CDiaClassEdit::OnSelectClass()
{
    UpdateButtons();
    const Rux::Event::Class* c = SelectedClass();
    if (!c)
        return;
    m_name->setText(QString::fromStdString(c->ClassName.GetString()));
    m_code->setText(QString::fromStdString(c->ClassCode.GetString()));
    m_sequential->setChecked(c->ClassSequential != 0);
    // By full path first, then by file name, without regard to case.
    const QString name = QString::fromStdString(c->ClassIcon.SymbolName.GetString());
    // Pass 0 compares full paths and pass 1 file names, so a stored "pump.ico" still finds
    // "/icons/Pump.ico" in the second pass. An empty stored name matches nothing, and found stays
    // -1, which clears the combo box.
    int found = -1;
    for (int pass = 0; pass < 2 && found < 0; ++pass)
        for (int i = 0; i < m_icon->count() && found < 0; ++i)
        {
            const QString path = m_icon->itemData(i).toString();
            const QString candidate = pass == 0 ? path : path.section('/', -1);
            if (!name.isEmpty() && candidate.compare(name, Qt::CaseInsensitive) == 0)
                found = i;
        }
    m_icon->setCurrentIndex(found);
}

// With no icon chosen the path is empty, and LoadFromFile is still called with it.
void CDiaClassEdit::LoadIcon(Rux::Event::Class& c) const
{
    const int index = m_icon->currentIndex();
    const std::string path = index >= 0 ? m_icon->itemData(index).toString().toStdString() : std::string();
    c.ClassIcon.LoadFromFile(path.c_str(), "");
}

void CDiaClassEdit::OnBnClickedAdd()
{
    if (m_name->text().isEmpty())
    {
        AfxMessageBox("Please select an event class", MB_OK | MB_ICONERROR);
        m_name->setFocus();
        return;
    }
    Rux::Event::Class c;
    // The new id is one above the highest in use: ids 1, 2 and 5 give 6, and an empty collection
    // gives 1. Gaps are not filled.
    int32_t highest = 0;
    for (const Rux::Event::Class& other : classes.Classes)
        highest = std::max(highest, other.ClassId);
    c.ClassId = highest + 1;
    c.ClassCode = m_code->text().toStdString().c_str();
    c.ClassName = m_name->text().toStdString().c_str();
    c.ClassSequential = m_sequential->isChecked() ? 1 : 0;
    LoadIcon(c);
    auto* item = new QListWidgetItem(m_name->text());
    item->setData(Qt::UserRole, c.ClassId);
    classes.Classes.push_back(c);
    // Blocked so that a change of the current row cannot run OnSelectClass and write over the
    // controls.
    m_list->blockSignals(true);
    m_list->addItem(item);
    m_list->blockSignals(false);
    m_name->clear();
    m_code->clear();
    UpdateButtons();
    m_name->setFocus();
}

void CDiaClassEdit::OnBnClickedChange()
{
    // Writes the controls into the class in place. Its id stays the same, so events that refer to
    // the class keep doing so, and the list text is updated to match the new name.
    Rux::Event::Class* c = SelectedClass();
    if (!c)
        return;
    c->ClassName = m_name->text().toStdString().c_str();
    c->ClassCode = m_code->text().toStdString().c_str();
    LoadIcon(*c);
    c->ClassSequential = m_sequential->isChecked() ? 1 : 0;
    m_list->currentItem()->setText(m_name->text());
}

void CDiaClassEdit::OnBnClickedDelete()
{
    Rux::Event::Class* c = SelectedClass();
    if (!c)
        return;
    if (!noConfirmation &&
        AfxMessageBox("Are you sure you want to remove this class. This can have serious impact on old databases "
                      "which use this configuration file.",
                      MB_YESNO | MB_ICONWARNING) != IDYES)
        return;
    // The id is copied first because c points into the collection that is about to shrink.
    const int32_t id = c->ClassId;
    std::erase_if(classes.Classes, [id](const Rux::Event::Class& k) { return k.ClassId == id; });
    // takeItem hands the item over to the caller, hence the delete. Removing the row can make a
    // neighbour current, which runs OnSelectClass; the class is erased before that, so the lookup
    // works on the final collection.
    delete m_list->takeItem(m_list->currentRow());
    UpdateButtons();
}
