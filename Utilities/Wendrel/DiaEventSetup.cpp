/*
 * Shows the events of a driver definition in a table and applies each edit to the dialog's own
 * collections. The table is a view: handlers find the event through the id stored in the selected
 * row, change the collection, renumber the sequences and then rebuild the rows with FillEventList.
 * The selected row is remembered in m_selection, which outlives the rebuild, as signals are
 * blocked during it. Adding and editing go through a separate sheet that works on copies. Saving
 * checks the description and the start/end links before it lets the dialog close.
 */
#include "Utilities/Wendrel/DiaEventSetup.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <algorithm>
#include <filesystem>

#include "Utilities/Wendrel/DiaClassEdit.h"
#include "Utilities/Wendrel/SheetEventEdit.h"
#include "libraries/drivers/EventStorageXml.h"
#include "libraries/ui/DialogControls.h"
#include "libraries/ui/FileDialog.h"
#include "libraries/util/Paths.h"
#include "platform/win32/MessageBox.h"

namespace fs = std::filesystem;
using Rux::Event::Template;

std::vector<std::string> EventRowTexts(const Template& t, const Rux::Event::Class& c)
{
    std::string links;
    for (int32_t id : t.Links.EventIDs)
        links += std::to_string(id) + ",";
    if (!links.empty())
        links.pop_back();
    else
        links = t.IsStart() || t.IsEnd() ? "??" : "--";
    return {t.SequenceNumber ? std::to_string(t.SequenceNumber) : "--",
            links,
            c.ClassName.GetString(),
            t.ID.Code.GetString(),
            t.ID.Abbreviation.GetString(),
            t.ID.Description.GetString(),
            t.Icon.SymbolName.GetString(),
            t.GetTypeText().GetString(),
            Rux::Event::GetEventActionText(t.Action, t.ASCIILoggingAction).GetString()};
}

CDiaEventSetup::CDiaEventSetup(QWidget* parent) : Rux::QDialog(parent)
{
    setWindowTitle("Event Setup");
    setObjectName("CDiaEventSetup");
    setMinimumSize(kMinWidth, kMinHeight);
    auto* layout = new QGridLayout(this);
    auto* hint = new QLabel("Events can be created/modified/removed in this dialog. Be careful not to change the ID's "
                            "of existing events already in use. The name of the 'xml'-file will be extracted from the "
                            "driver description.");
    hint->setWordWrap(true);
    SetDlgItemId(hint, 1115);
    layout->addWidget(hint, 0, 0, 1, 3);
    layout->addWidget(new QLabel("Driver description as displayed in DB Setup:"), 1, 0);
    layout->addWidget(m_description = new QLineEdit, 1, 1, 1, 2);
    SetDlgItemId(m_description, 1074);
    layout->addWidget(new QLabel("Icon/Cad Block Folder:"), 2, 0);
    layout->addWidget(m_folder = new QLineEdit, 2, 1);
    m_folder->setReadOnly(true);
    SetDlgItemId(m_folder, 1065);
    auto* change = new QPushButton("C&hange...");
    SetDlgItemId(change, 1021);
    layout->addWidget(change, 2, 2);
    layout->addWidget(new QLabel("Events"), 3, 0);
    layout->addWidget(m_list = new QTableWidget(0, 10), 4, 0, 8, 2);
    SetDlgItemId(m_list, 1066);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->verticalHeader()->hide();
    m_list->setHorizontalHeaderLabels(
        {"ID", "Seq.", "Link", "Class", "Code", "Abbreviation", "Description", "Icon", "Type", "Action"});
    const int widths[] = {2, 2, 2, 5, 3, 4, 9, 4, 3, 7};
    // Widths are in units of 14 pixels, so the Class column with 5 units gets 70.
    for (int c = 0; c < 10; ++c)
        m_list->setColumnWidth(c, widths[c] * 14);
    // The six buttons take rows 4 to 9 beside the list, which spans rows 4 to 11. Row 11 gets the
    // stretch, so spare height goes below the buttons instead of between them.
    int row = 4;
    auto button = [&](const char* text, int id) {
        auto* b = new QPushButton(text);
        SetDlgItemId(b, id);
        layout->addWidget(b, row++, 2);
        return b;
    };
    m_add = button("&Add...", 1067);
    m_edit = button("&Edit...", 1069);
    m_remove = button("&Remove", 1068);
    m_clone = button("C&lone", 1072);
    QPushButton* up = button("Move Up", 1070);
    QPushButton* down = button("Move Down", 1071);
    auto* classesButton = new QPushButton("&Classes...");
    SetDlgItemId(classesButton, 1089);
    layout->addWidget(classesButton, 12, 0);
    auto* box = new QDialogButtonBox;
    box->addButton("&Save Xml", QDialogButtonBox::AcceptRole);
    box->addButton(QDialogButtonBox::Cancel);
    layout->addWidget(box, 12, 1, 1, 2);
    layout->setRowStretch(11, 1);
    layout->setColumnStretch(1, 1);
    connect(box, &QDialogButtonBox::accepted, this, &CDiaEventSetup::accept);
    connect(box, &QDialogButtonBox::rejected, this, &CDiaEventSetup::reject);
    connect(change, &QPushButton::clicked, this, &CDiaEventSetup::OnBnClickedChangeFolder);
    connect(m_add, &QPushButton::clicked, this, &CDiaEventSetup::OnBnClickedAdd);
    connect(m_edit, &QPushButton::clicked, this, &CDiaEventSetup::OnBnClickedEdit);
    connect(m_list, &QTableWidget::cellDoubleClicked, this, &CDiaEventSetup::OnBnClickedEdit);
    connect(m_remove, &QPushButton::clicked, this, &CDiaEventSetup::OnBnClickedRemove);
    connect(m_clone, &QPushButton::clicked, this, &CDiaEventSetup::OnBnClickedClone);
    connect(up, &QPushButton::clicked, this, &CDiaEventSetup::OnBnClickedMoveUp);
    connect(down, &QPushButton::clicked, this, &CDiaEventSetup::OnBnClickedMoveDown);
    connect(classesButton, &QPushButton::clicked, this, &CDiaEventSetup::OnBnClickedClasses);
    connect(m_list, &QTableWidget::itemSelectionChanged, this, &CDiaEventSetup::OnListClick);
    resize(760, 520);
}

// The controls are filled here, so the caller has to set the collections, description and folder
// before the call.
int CDiaEventSetup::exec()
{
    OnInitDialog();
    return Rux::QDialog::exec();
}

void CDiaEventSetup::OnInitDialog()
{
    SetRegistryKey(2, 5, "Wendrel");
    RestoreWindowPlacement(true);
    m_description->setText(QString::fromStdString(driverDescription));
    m_folder->setText(QString::fromStdString(iconFolder));
    if (!iconFolder.empty())
        FillSymbolFileLists();
    // A folder that is not there is asked for straight away. Cancelling the choice leaves
    // iconFolder as it was, and the dialog opens all the same.
    if (!IsDirectory(iconFolder.c_str()))
    {
        AfxMessageBox("The Icon/CadBlock Folder is not valid, please select a folder where icons and or cad blocks "
                      "(pro file) can be found.\nNote that if an existing xml is loaded the icons in the xml will be "
                      "saved to the selected folder.",
                      MB_OK | MB_ICONINFORMATION);
        OnBnClickedChangeFolder();
    }
    FillEventList();
    UpdateButtons();
}

// Rebuilds both lists from iconFolder, sorted by path. They are handed to the event sheet and, for
// icons, to the class dialog, so this has to run again whenever the folder changes.
void CDiaEventSetup::FillSymbolFileLists()
{
    m_iconFiles.clear();
    m_blockFiles.clear();
    std::vector<CString> found;
    FindFiles(found, iconFolder.c_str(), "*.ico", false, true);
    for (const CString& f : found)
        m_iconFiles.emplace_back(f.GetString());
    found.clear();
    FindFiles(found, iconFolder.c_str(), "*.pro", false, true);
    for (const CString& f : found)
        m_blockFiles.emplace_back(f.GetString());
    std::sort(m_iconFiles.begin(), m_iconFiles.end());
    std::sort(m_blockFiles.begin(), m_blockFiles.end());
}

// Rebuilds the table from the collections and selects row m_selection again if it still exists.
// Signals are blocked, so OnListClick does not run and m_selection keeps its value while the rows
// are gone. A caller that may have changed which row is selected has to call OnListClick or
// UpdateButtons itself.
void CDiaEventSetup::FillEventList()
{
    m_list->blockSignals(true);
    m_list->setRowCount(0);
    // Events whose class is missing get only their id, below the complete rows.
    std::vector<const Template*> orphans;
    for (const Template& t : events.Templates)
    {
        const auto c = std::find_if(classes.Classes.begin(), classes.Classes.end(),
                                    [&](const Rux::Event::Class& k) { return k.ClassId == t.ID.ClassID; });
        if (c == classes.Classes.end())
        {
            orphans.push_back(&t);
            continue;
        }
        const int row = m_list->rowCount();
        m_list->insertRow(row);
        auto* id = new QTableWidgetItem(QString::number(t.ID.EventID));
        id->setData(Qt::UserRole, t.ID.EventID);
        m_list->setItem(row, 0, id);
        // The texts start at column 1, so column col takes entry col - 1.
        const std::vector<std::string> texts = EventRowTexts(t, *c);
        for (int col = 1; col < 10; ++col)
            m_list->setItem(row, col, new QTableWidgetItem(QString::fromStdString(texts[size_t(col - 1)])));
        for (int col = 0; col < 10; ++col)
            m_list->item(row, col)->setTextAlignment(Qt::AlignCenter);
    }
    for (const Template* t : orphans)
    {
        const int row = m_list->rowCount();
        m_list->insertRow(row);
        auto* id = new QTableWidgetItem(QString::number(t->ID.EventID));
        // Such a row cannot be selected and carries no id as user data, so SelectedTemplate finds
        // no event for it either.
        id->setFlags(Qt::NoItemFlags);
        m_list->setItem(row, 0, id);
    }
    // After the last of five rows is removed, m_selection is 4 and the row count 4, so no row is
    // selected here.
    if (m_selection >= 0 && m_selection < m_list->rowCount())
    {
        m_list->selectRow(m_selection);
        m_list->scrollToItem(m_list->item(m_selection, 0));
    }
    m_list->blockSignals(false);
}

void CDiaEventSetup::UpdateButtons()
{
    const bool selected = SelectedTemplate() != nullptr;
    m_edit->setEnabled(selected);
    m_remove->setEnabled(selected);
    m_clone->setEnabled(selected);
}

// OnListClick is called directly so that m_selection and the buttons are up to date even when
// selecting the row raised no signal, as when it was selected before.
void CDiaEventSetup::Select(int row)
{
    m_list->selectRow(row);
    OnListClick();
}

// Takes the selection over from the table; -1 stands for no selected row.
void CDiaEventSetup::OnListClick()
{
    const QList<QTableWidgetSelectionRange> ranges = m_list->selectedRanges();
    m_selection = ranges.isEmpty() ? -1 : ranges.first().topRow();
    UpdateButtons();
}

// Goes from row to id to event. The row number cannot serve as an index into the events, because
// events without a class are moved to the end of the table. The result points into the collection
// and must not be kept across a change to it.
Template* CDiaEventSetup::SelectedTemplate()
{
    if (m_selection < 0 || m_selection >= m_list->rowCount() || !m_list->item(m_selection, 0))
        return nullptr;
    const QVariant id = m_list->item(m_selection, 0)->data(Qt::UserRole);
    return id.isValid() ? events.FindById(id.toInt()) : nullptr;
}

// An event needs a class, so with none defined this offers the class dialog and returns; Add then
// has to be clicked again. Otherwise the sheet starts with a fresh event whose id is one above the
// highest.
void CDiaEventSetup::OnBnClickedAdd()
{
    if (classes.Classes.empty())
    {
        if (AfxMessageBox("There are no event classes defined. Do you want to define them now?",
                          MB_YESNOCANCEL | MB_ICONINFORMATION) == IDYES)
            OnBnClickedClasses();
        return;
    }
    Template fresh;
    fresh.ID.EventID = events.GetMaxEventId() + 1;
    RunSheet(fresh, nullptr);
}

void CDiaEventSetup::OnBnClickedEdit()
{
    Template* t = SelectedTemplate();
    if (t)
        RunSheet(*t, t);
}

void CDiaEventSetup::RunSheet(const Template& start, Template* replaced)
{
    CSheetEventEdit sheet(m_sheetStartPage, m_iconFiles, m_blockFiles, events, this);
    sheet.eventTemplate = start;
    sheet.classes = classes;
    const bool ok = sheet.exec() == QDialog::Accepted;
    // The page is kept after Cancel too, so the next sheet opens where this one was left.
    m_sheetStartPage = sheet.StartPage;
    if (!ok)
        return;
    // The sheet read the events; it is gone before they change.
    const int32_t id = sheet.eventTemplate.ID.EventID;
    // The replaced pointer was taken before the sheet ran, so nothing may add or remove events
    // while the sheet is open.
    if (replaced)
        *replaced = sheet.eventTemplate;
    else
        events.Templates.push_back(sheet.eventTemplate);
    // The classes are taken over before the renumbering, which reads them. The event is looked up
    // again by id, since the append may have moved the elements, and SyncLinks gets a copy of it
    // so that its argument is apart from the collection being changed.
    classes = sheet.classes;
    if (const Template* t = events.FindById(id))
        events.SyncLinks(Template(*t));
    events.RenumberSequences(classes);
    FillEventList();
    UpdateButtons();
}

// Removes the selected event and closes the gap in the ids. A new definition is not in use by any
// database yet, so the question is left out for it.
void CDiaEventSetup::OnBnClickedRemove()
{
    Template* t = SelectedTemplate();
    if (!t)
        return;
    if (!NewDefinition &&
        AfxMessageBox("Are you sure you want to remove this event. This can have serious impact on old databases "
                      "which use this configuration file.",
                      MB_YESNO | MB_ICONWARNING) != IDYES)
        return;
    // t points to the event being removed and must not be used after this call.
    events.RemoveById(t->ID.EventID);
    // Links to the removed event go before the renumbering, which would
    // otherwise give its id to the event after it.
    events.RemoveDanglingLinks();
    events.RenumberIds();
    // The second pass drops links that match no event once the ids have changed.
    events.RemoveDanglingLinks();
    events.RenumberSequences(classes);
    FillEventList();
    // Reads the selection back from the table: the event that moved up into the row is now
    // selected, or none if the last row went.
    OnListClick();
}

// The copy gets its own id before it is appended, so a lookup by id does not meet two events with
// the same one. It comes last among the complete rows, so m_selection still refers to the
// original.
void CDiaEventSetup::OnBnClickedClone()
{
    const Template* t = SelectedTemplate();
    if (!t)
        return;
    Template copy = *t;
    copy.ID.EventID = events.GetMaxEventId() + 1;
    events.Templates.push_back(copy);
    events.SyncLinks(events.Templates.back());
    events.RenumberSequences(classes);
    FillEventList();
}

// Moves the selected event one place and the selection with it: moving row 3 up makes m_selection
// 2 before the table is rebuilt. If there is no event, no room or the collection refuses the move,
// nothing changes. The list gets the focus back in either case.
void CDiaEventSetup::Move(bool up)
{
    const Template* t = SelectedTemplate();
    const int last = m_list->rowCount() - 1;
    if (t && (up ? m_selection > 0 : m_selection < last) &&
        (up ? events.MoveUp(t->ID.EventID) : events.MoveDown(t->ID.EventID)))
    {
        events.RenumberSequences(classes);
        m_selection += up ? -1 : 1;
        FillEventList();
        OnListClick();
    }
    m_list->setFocus();
}

void CDiaEventSetup::OnBnClickedMoveUp()
{
    Move(true);
}

void CDiaEventSetup::OnBnClickedMoveDown()
{
    Move(false);
}

// The class dialog works on a copy, which is taken over on OK. An event whose class was deleted
// there stays in the collection and is shown with its id alone.
void CDiaEventSetup::OnBnClickedClasses()
{
    CDiaClassEdit dlg(m_iconFiles, this);
    dlg.classes = classes;
    dlg.noConfirmation = NewDefinition;
    if (dlg.exec() != QDialog::Accepted)
        return;
    classes = dlg.classes;
    events.RenumberSequences(classes);
    FillEventList();
}

void CDiaEventSetup::OnBnClickedChangeFolder()
{
    CString folder = iconFolder.c_str();
    if (!BrowseForFolder(folder, "Select Folder", this, true))
        return;
    iconFolder = folder.GetString();
    m_folder->setText(QString::fromStdString(iconFolder));
    // Copying comes before FillSymbolFileLists, so the files written from the definition are
    // already in the lists that it builds.
    const int copied = Rux::Event::CopySymbolFilesToFolder(events, classes, iconFolder, false);
    if (copied > 0)
        AfxMessageBox((std::to_string(copied) +
                       " Icon or CadBlock files that are stored in the xml are also copied to the selected Folder.")
                          .c_str(),
                      MB_OK | MB_ICONINFORMATION);
    FillSymbolFileLists();
    if (m_iconFiles.empty())
        AfxMessageBox("No icon files (*.ico) found in this location", MB_OK | MB_ICONINFORMATION);
}

// Spaces are taken out of the description, so "My Echo Sounder" is returned as "MyEchoSounder" and
// one made of spaces counts as empty. The dialog stays open when a check fails, and
// driverDescription is set after both have passed.
void CDiaEventSetup::accept()
{
    SaveWindowPlacement();
    std::string description = m_description->text().toStdString();
    std::erase(description, ' ');
    if (description.empty())
    {
        AfxMessageBox("No driver description is entered.", MB_OK | MB_ICONERROR);
        m_description->setFocus();
        return;
    }
    int32_t failed = 0;
    if (!events.ValidateStartEndLinks(failed))
    {
        // ValidateStartEndLinks puts the id of the offending event in failed. The lookup is
        // checked for null, so the message has an empty name if the id finds no event.
        const Template* t = events.FindById(failed);
        AfxMessageBox(("One or more events are defined as start/stop events.\nFor every end event you must define "
                       "and link a start event.\nFor example the \"" +
                       std::string(t ? t->ID.Description.GetString() : "") + "\" event is not properly linked.")
                          .c_str(),
                      MB_OK | MB_ICONERROR);
        return;
    }
    driverDescription = description;
    Rux::QDialog::accept();
}

// The window placement is saved on Cancel too; the collections are left as edited, and it is up to
// the caller to ignore them.
void CDiaEventSetup::reject()
{
    SaveWindowPlacement();
    Rux::QDialog::reject();
}
