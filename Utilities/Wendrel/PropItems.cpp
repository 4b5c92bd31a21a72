/*
 * Lets the user edit how each observation is decoded, with a tree of systems and their
 * observations on one side and the chosen item's properties on the other. Choosing another entry
 * first checks and stores the controls into the item being left, then loads the new one.
 * RememberShown notes what the controls show after a load, and StoreItem takes over only what
 * differs from that or was touched since. Code that sets controls itself raises m_showing, so that
 * its changes do not count as the user's. FillObservationTree rebuilds the tree and also completes
 * the definition with default items, positions and nodes.
 */
#include "Utilities/Wendrel/PropItems.h"

#include <QBoxLayout>
#include <QLocale>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSpinBox>
#include <QTreeWidget>

#include <cmath>
#include <map>
#include <optional>
#include <tuple>
#include <set>

#include "Utilities/Wendrel/ComboBoxes.h"
#include "Utilities/Wendrel/DiaAddRemoveItems.h"
#include "Utilities/Wendrel/NodeDialogs.h"
#include "libraries/database/EnumTexts.h"
#include "libraries/drivers/GenericItem.h"
#include "libraries/drivers/RUXIniFile.h"
#include "libraries/ui/DialogControls.h"
#include "platform/win32/MessageBox.h"

namespace
{
// On a system row this role holds the system type, on an observation row the item number. The two
// can be equal, so kObservationRole has to tell which one is meant.
constexpr int kNumberRole = Qt::UserRole;
constexpr int kObservationRole = Qt::UserRole + 1;

bool LimitsAllowed(int field)
{
    return CGenericItem::IsNumericField(field);
}

QString Real(double v)
{
    return QString::fromStdString(CRUXIniFile::FormatDouble(v));
}

// A real as the user typed it: the whole text one number (blanks around
// it aside), whatever the locale; none when it is no number.
std::optional<double> TypedReal(const QLineEdit* edit)
{
    bool ok = false;
    const double value = QLocale::c().toDouble(edit->text().trimmed(), &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Why the file would not hold a real as typed (it writes six decimals, and a
// read takes no more than 259 characters); empty when it reads back as typed.
std::string WhyNotWrittenAsTyped(double value)
{
    const std::string written = CRUXIniFile::FormatDouble(value);
    // A huge value passes TypedReal but can be too long as text. The hint subtracts seven for the
    // decimal point and the six decimals, which leaves the room for the digits before the point.
    if (written.size() > kLongestValue)
        return "would be written with " + std::to_string(written.size()) +
               " characters, and a read of the file takes no more than " + std::to_string(kLongestValue) +
               ".\nPlease enter a number of less than " + std::to_string(kLongestValue - 7) + " digits.";
    // Reading the written text back shows whether anything was lost: 1.5 returns as 1.5, but
    // 0.1234567 is written as 0.123457 and no longer equals what was typed.
    if (CRUXIniFile::ParseDouble(written) != value)
        return "would be written as " + written +
               ": the file holds six decimals.\nPlease enter a number of at most six decimals.";
    return {};
}

// A real typed that the file holds as typed; none otherwise.
std::optional<double> WritableReal(const QLineEdit* edit)
{
    const std::optional<double> value = TypedReal(edit);
    return value && WhyNotWrittenAsTyped(*value).empty() ? value : std::nullopt;
}

// Gives the first and last mask number for a field, both included. The pair {0, -1} stands for no
// masks: a loop from first to last does not run, and last >= first is false. Field 1 has masks
// only while the date is not taken from the system.
std::pair<int, int> MaskRange(int field, bool systemDate)
{
    switch (field)
    {
    case 0: return {10, 19};
    case 1: return systemDate ? std::pair{0, -1} : std::pair{30, 53};
    case 45: return {70, 79};
    case 46: return {90, 99};
    default: return {0, -1};
    }
}
} // namespace

CPropItems::CPropItems(CInputSheetSetup* sheet) : m_sheet(sheet)
{
    setTitle("Decoding properties");
    auto* page = new QVBoxLayout(this);
    auto* layout = new QHBoxLayout;
    page->addLayout(layout, 1);
    auto* observations = new QGroupBox("Observations");
    auto* ol = new QGridLayout(observations);
    ol->addWidget(m_tree = new QTreeWidget, 0, 0, 1, 2);
    SetDlgItemId(m_tree, 1034);
    m_tree->setHeaderHidden(true);
    ol->addWidget(m_add = new QPushButton("&Add..."), 1, 0);
    SetDlgItemId(m_add, 1021);
    ol->addWidget(m_remove = new QPushButton("&Remove..."), 1, 1);
    SetDlgItemId(m_remove, 1032);
    layout->addWidget(observations, 1);

    auto* properties = new QGroupBox("Decode properties");
    auto* pl = new QGridLayout(properties);
    int row = 0;
    // Puts a label and its control into the next grid row and moves row on. The two limits do not
    // use it, because there the check box itself stands in the label column.
    auto place = [&](QLabel* label, QWidget* field, int labelId, int fieldId) {
        if (labelId)
            SetDlgItemId(label, labelId);
        SetDlgItemId(field, fieldId);
        pl->addWidget(label, row, 0);
        pl->addWidget(field, row++, 1);
    };
    place(m_encodingLabel = new QLabel("Encoding:"), m_encoding = new QComboBox, 1051, 1035);
    place(m_maskLabel = new QLabel("Mask:"), m_mask = new QComboBox, 1050, 1036);
    place(m_positionLabel = new QLabel("Position:"), m_position = new QSpinBox, 1048, 1011);
    place(m_lengthLabel = new QLabel("Length:"), m_length = new QSpinBox, 1049, 1012);
    place(m_factorLabel = new QLabel("Multiplication factor:"), m_factor = new QLineEdit, 1052, 1039);
    m_maxFlag = new QCheckBox("Maximum value:");
    SetDlgItemId(m_maxFlag, 1040);
    pl->addWidget(m_maxFlag, row, 0);
    pl->addWidget(m_maxValue = new QLineEdit, row++, 1);
    SetDlgItemId(m_maxValue, 1042);
    m_minFlag = new QCheckBox("Minimum value:");
    SetDlgItemId(m_minFlag, 1041);
    pl->addWidget(m_minFlag, row, 0);
    pl->addWidget(m_minValue = new QLineEdit, row++, 1);
    SetDlgItemId(m_minValue, 1043);
    place(m_obsNameLabel = new QLabel("Observation name:"), m_obsName = new QLineEdit, 1097, 1098);
    place(m_qualityLabel = new QLabel("Quality Indicator"), m_quality = new QComboBox, 1100, 1158);
    place(m_nodeLabel = new QLabel("OPC Node:"), m_nodeCombo = new CComboBoxExt, 1099, 1037);
    pl->addWidget(m_info = new QLabel, row++, 0, 1, 2);
    SetDlgItemId(m_info, 1142);
    m_info->setWordWrap(true);
    pl->setRowStretch(row, 1);
    layout->addWidget(properties, 1);
    // What Finish will do with the file, since the description names it.
    page->addWidget(m_finishNote = new QLabel);
    m_finishNote->setObjectName("finish_note");
    m_finishNote->setWordWrap(true);
    m_position->setRange(0, 999);
    m_length->setRange(0, 999);
    m_nodeCombo->EnableTips(true, true);

    connect(m_tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current, QTreeWidgetItem* previous) {
                // A number that cannot be taken keeps its item chosen.
                if (current != previous && !CheckNumbers())
                {
                    // Setting the current item back would call this handler again, so the tree's
                    // signals are held while the refused change is undone.
                    const QSignalBlocker block(m_tree);
                    m_tree->setCurrentItem(previous);
                    return;
                }
                // At this point m_selected still names the item being left and the controls still
                // show it. Storing has to come before OnTvnSelchangedTree, which moves m_selected
                // and overwrites the controls.
                StoreItem();
                OnTvnSelchangedTree(current);
            });
    connect(m_add, &QPushButton::clicked, this, &CPropItems::OnBnClickedAdd);
    connect(m_remove, &QPushButton::clicked, this, &CPropItems::OnBnClickedRemove);
    connect(m_maxFlag, &QCheckBox::clicked, this, &CPropItems::OnBnClickedLimit);
    connect(m_minFlag, &QCheckBox::clicked, this, &CPropItems::OnBnClickedLimit);
    connect(m_position, &QSpinBox::editingFinished, this, &CPropItems::OnEnKillfocusPosition);
    connect(m_obsName, &QLineEdit::editingFinished, this, &CPropItems::OnEnKillfocusObsName);
    connect(m_nodeCombo, &QComboBox::activated, this, &CPropItems::OnCbnSelchangeOpcNode);
    // Every change of an item's control that the page does not make itself is the user's.
    auto touched = [this](QWidget* control) {
        return [this, control] {
            if (!m_showing)
                m_touched.insert(control);
        };
    };
    for (QCheckBox* box : {m_minFlag, m_maxFlag})
        connect(box, &QCheckBox::toggled, this, touched(box));
    for (QLineEdit* edit : {m_factor, m_minValue, m_maxValue, m_obsName})
        connect(edit, &QLineEdit::textChanged, this, touched(edit));
    for (QSpinBox* spin : {m_position, m_length})
        connect(spin, &QSpinBox::valueChanged, this, touched(spin));
    // The quality and node combos are not tracked here. StoreItem compares their choice with the
    // item's current pair and node instead.
    for (QComboBox* combo : {m_encoding, m_mask})
        connect(combo, &QComboBox::currentIndexChanged, this, touched(combo));
    // Both dialogs are run through function members, so their execution can be replaced without a
    // change to the handlers, which only ask whether the result is Accepted.
    m_runManageNodes = [](DiaManageNodes& d) { return d.exec(); };
    m_runAddItems = [](CDiaAddRemoveItems& d) { return d.exec(); };
}

CGenericItem* CPropItems::SelectedItem() const
{
    // The selection is kept as an item number, with -1 for none, and looked up on each call. No
    // item pointer has to survive a removal or a rebuild of the tree.
    return m_selected < 0 ? nullptr : m_sheet->Definition().items->FindItem(m_selected);
}

bool CPropItems::QualityApplicable(const CGenericItem& item) const
{
    // Field 15 is the one FillQualityCombo offers as an indicator, so an indicator cannot be given
    // an indicator of its own.
    return CGenericItem::IsMultiObservationSystem(item.systemType) && item.field != 0 && item.field != 1 &&
           item.field != 15 && !(item.field >= 100 && item.field <= 105);
}

void CPropItems::OnSetActive()
{
    // The flag is reset on leaving the method. Without it, clearing and filling the encoding list
    // would mark that combo as touched by the user.
    const QScopedValueRollback<bool> showing(m_showing, true);
    // With nothing selected, CheckNumbers and StoreItem have no item to work on, and FillNodeCombo
    // has no node of its own to keep in the list.
    m_selected = -1;
    FillObservationTree();
    m_encoding->clear();
    m_encoding->addItem("ASCII", 0);
    m_encoding->addItem("Sine of Angle", 4);
    m_encoding->addItem("EXPONENTIAL", 5);
    FillNodeCombo();
    UpdateControls(false, true, false);
    // The note is made anew on each entry, since the description it names can have been changed on
    // another page.
    m_finishNote->setText(
        QString::fromStdString(DescribeFinish(m_sheet->Definition().description, m_sheet->OpenedFile())));
}

// Checks the three reals and the limits of the selected item, and returns false after a message
// with the faulty edit focused. With no item selected it passes. It only looks at the controls and
// stores nothing, so it can run before an item is left.
bool CPropItems::CheckNumbers()
{
    const CGenericItem* item = SelectedItem();
    if (!item)
        return true;
    auto refuse = [](QLineEdit* edit, const std::string& text) {
        RefuseOnPage("Decoding properties page", text);
        edit->setFocus();
        edit->selectAll();
        return false;
    };
    const std::string observation = " of the observation \"" + item->obsName + "\"";
    const std::tuple<QLineEdit*, QString, const char*> reals[] = {
        {m_factor, m_shown.factor, "The multiplication factor"},
        {m_minValue, m_shown.minValue, "The minimum value"},
        {m_maxValue, m_shown.maxValue, "The maximum value"}};
    for (const auto& [edit, shown, what] : reals)
    {
        // A number the user did not touch is not judged, so what the file brought along cannot
        // hold the user on the page. A number typed again is checked even if its text equals the
        // one shown.
        if (edit->text() == shown && !m_touched.count(edit))
            continue;
        const std::string typed = std::string(what) + " \"" + edit->text().toStdString() + "\"" + observation;
        const std::optional<double> value = TypedReal(edit);
        if (!value)
            return refuse(edit, typed + " is no number.\nPlease enter a number, such as 1.5 or -0.25.");
        if (const std::string why = WhyNotWrittenAsTyped(*value); !why.empty())
            return refuse(edit, typed + " " + why);
    }
    // The limits are compared only after a change to one of them or to its check box, and only
    // when both are switched on. An item loaded with minimum 10 and maximum 5 can thus be left
    // unedited, but changing the 10 to 8 is refused. Equal limits pass.
    const bool limitsChanged = m_minValue->text() != m_shown.minValue || m_maxValue->text() != m_shown.maxValue ||
                               m_minFlag->isChecked() != m_shown.minFlag || m_maxFlag->isChecked() != m_shown.maxFlag;
    if (limitsChanged && m_minFlag->isChecked() && m_maxFlag->isChecked())
    {
        // Edited texts that are no numbers were refused in the loop above, so the stored value
        // stands in only for a text that was left as shown.
        const double minimum = TypedReal(m_minValue).value_or(item->minimumValue);
        const double maximum = TypedReal(m_maxValue).value_or(item->maximumValue);
        if (minimum > maximum)
            return refuse(m_minValue, "The minimum value " + m_minValue->text().toStdString() + observation +
                                          " is above its maximum value " + m_maxValue->text().toStdString() +
                                          ".\nPlease correct the limits.");
    }
    return true;
}

bool CPropItems::OnKillActive()
{
    if (!CheckNumbers())
        return false;
    StoreItem();
    // The file is Windows-1252 text: a character outside it would be dropped
    // from the name the observation is known by.
    const CGenericItemList& items = *m_sheet->Definition().items;
    // All items are looked at, not just the selected one, because names and nodes can also come
    // from the file or from a server without ever passing through these controls.
    for (std::size_t i = 0; i < items.GetCount(); ++i)
    {
        const CGenericItem& item = *items.GetAt(i);
        std::string text =
            CharacterNotHeldMessage("The observation name \"" + item.obsName + "\"", item.obsName, false);
        QWidget* field = m_obsName;
        if (text.empty())
        {
            // A node of a scan or a list names it as the server does.
            text = CharacterNotHeldMessage(
                "The OPC node \"" + item.node + "\" of the observation \"" + item.obsName + "\"", item.node, false);
            field = m_nodeCombo;
        }
        if (text.empty())
            continue;
        // Selecting comes before the message and the focus, so that the edit or combo shows the
        // item complained about. The change of entry runs the usual check, store and load.
        SelectItem(item.number);
        RefuseOnPage("Decoding properties page", text);
        field->setFocus();
        return false;
    }
    return true;
}

// Adds the starting set of observations for a system: type 2, for instance, gets fields 60, 61 and
// 62. A type without an entry in the table gets none. Each new item is noted in pageDefaults
// together with a copy of its state.
void CPropItems::AddDefaultItems(int systemType)
{
    static const std::map<int, std::vector<int>> defaults = {
        {1, {30}},  {2, {60, 61, 62}}, {3, {21, 22, 20}}, {5, {11}},  {10, {10}},
        {23, {10}}, {24, {10}},        {30, {10}},        {42, {10}}, {12, {45, 46, 42}},
        {22, {12}}, {31, {13}},        {35, {70}},        {36, {16}}, {40, {100, 101, 102}},
    };
    auto it = defaults.find(systemType);
    if (it == defaults.end())
        return;
    CInputDefinition& d = m_sheet->Definition();
    for (int field : it->second)
    {
        const CGenericItem* item = d.items->GetAt(d.items->AddNewItem(systemType, field));
        d.pageDefaults.emplace_back(item, *item); // as made once the tree gives it its place
    }
}

// Rebuilds the tree from the definition and completes the definition on the way: a selected system
// without items gets its defaults, new items get positions, and nodes named by items are added to
// the node list. Afterwards nothing is selected, so callers that need a selection keep the item
// number and call SelectItem.
void CPropItems::FillObservationTree()
{
    CInputDefinition& d = m_sheet->Definition();
    CGenericItemList& items = *d.items;
    // The entries from this index on are the ones added by this call. Only their copies are
    // renewed at the end, so older entries keep the state noted when they were made.
    const std::size_t made = d.pageDefaults.size();
    for (int system : d.systemIds)
    {
        bool has = false;
        for (std::size_t i = 0; i < items.GetCount() && !has; ++i)
            has = items.GetAt(i)->systemType == system;
        if (!has)
            AddDefaultItems(system);
    }
    // Clearing the tree changes its current item. With signals on, the handler would check and
    // store controls in the middle of the rebuild.
    const QSignalBlocker block(m_tree);
    m_tree->setUpdatesEnabled(false);
    m_tree->clear();
    m_selected = -1;
    // Running place for new items, counted over all systems and not restarted for each. For new
    // items at position 1 in systems 2 and 5 it gives 1, 2, 3 and then 4. With start characters it
    // begins at 2, since OnEnKillfocusPosition refuses position 1 there.
    int counter = d.startChars.empty() ? 1 : 2;
    for (int system : d.systemIds)
    {
        auto* root = new QTreeWidgetItem(
            m_tree, QStringList(QString::fromUtf8(static_cast<const char*>(GetSystemTypeName(system)))));
        root->setData(0, kNumberRole, system);
        root->setData(0, kObservationRole, false);
        for (std::size_t i = 0; i < items.GetCount(); ++i)
        {
            CGenericItem* item = items.GetAt(i);
            if (item->systemType != system)
                continue;
            // Items of the editor's making take their running place; those of
            // the file keep theirs.
            if (item->position == 1 && item->node.empty() && !d.IsFromFile(item))
                item->position = counter;
            // Items that keep their own position are counted too, so a new item that follows three
            // items of the file gets place 4.
            ++counter;
            auto* entry = new QTreeWidgetItem(root, QStringList(QString::fromStdString(item->obsName)));
            entry->setData(0, kNumberRole, item->number);
            entry->setData(0, kObservationRole, true);
            OpcNodeRef node;
            node.Parse(item->node, ';');
            // A node is added once per key, so several items that refer to the same node share one
            // entry in the list.
            if (!node.identifier.empty() && std::none_of(d.nodes.begin(), d.nodes.end(), [&](const OpcNodeRef& n) {
                    return n.GetKey() == node.GetKey();
                }))
                d.nodes.push_back(node);
        }
        root->setExpanded(true);
    }
    // The copies were made before the loop above handed out positions. Taking them again makes
    // each equal to its item as the page leaves it.
    for (std::size_t k = made; k < d.pageDefaults.size(); ++k)
        d.pageDefaults[k].second = *d.pageDefaults[k].first;
    m_tree->setUpdatesEnabled(true);
}

// Looks only at the rows below the systems, as a system row holds a type in the same role. A
// number that is not in the tree leaves the selection as it is. Otherwise the change of current
// item loads the controls.
void CPropItems::SelectItem(int number)
{
    for (int r = 0; r < m_tree->topLevelItemCount(); ++r)
    {
        QTreeWidgetItem* root = m_tree->topLevelItem(r);
        for (int c = 0; c < root->childCount(); ++c)
            if (root->child(c)->data(0, kNumberRole).toInt() == number)
            {
                m_tree->setCurrentItem(root->child(c));
                return;
            }
    }
}

// Field 1 without system date gives NONE and the 24 masks from 30 to 53. For a field without masks
// only NONE is listed and m_hasMasks turns false, on which the caller shows no choice and
// UpdateControls disables the combo.
void CPropItems::FillMaskCombo(const CGenericItem& item)
{
    m_mask->clear();
    m_mask->addItem("NONE", 0);
    const auto [first, last] = MaskRange(item.field, m_sheet->Definition().useSystemDate != 0);
    for (int mask = first; mask <= last; ++mask)
        m_mask->addItem(QString::fromStdString(CGenericItem::GetMaskName(mask)), mask);
    m_hasMasks = last >= first;
}

// Offers the indicators of the item's own system type that are still free, plus the one already
// paired with it, which is preselected. "None" is always the first row, with -1 as its number.
void CPropItems::FillQualityCombo(const CGenericItem& item)
{
    const CGenericItemList& items = *m_sheet->Definition().items;
    m_quality->clear();
    m_quality->addItem("None", -1);
    int select = 0;
    for (std::size_t i = 0; i < items.GetCount(); ++i)
    {
        const CGenericItem* q = items.GetAt(i);
        if (q->field != 15 || q->systemType != item.systemType)
            continue;
        // The item's own pair is tested first, because its indicator counts as paired and would
        // otherwise be missing from the list.
        const bool linkedHere = items.IsPairedWith(&item, q);
        if (items.IsPaired(q) && !linkedHere)
            continue;
        m_quality->addItem(QString::fromStdString(q->obsName), q->number);
        if (linkedHere)
            select = m_quality->count() - 1;
    }
    m_quality->setCurrentIndex(select);
}

// Lists the nodes that no other item of the selected systems uses, and leaves no row chosen; the
// caller picks one. The selected item's own node stays in the list, as items with the same node
// text do not count as users.
void CPropItems::FillNodeCombo()
{
    const CInputDefinition& d = m_sheet->Definition();
    const CGenericItem* selected = SelectedItem();
    const std::string own = selected ? selected->node : std::string();
    std::set<std::string> used;
    for (std::size_t i = 0; i < d.items->GetCount(); ++i)
    {
        const CGenericItem* item = d.items->GetAt(i);
        if (std::find(d.systemIds.begin(), d.systemIds.end(), item->systemType) == d.systemIds.end() ||
            item->node == own)
            continue;
        OpcNodeRef n;
        n.Parse(item->node, ';');
        if (n.IsValid())
            used.insert(n.GetKey());
    }
    const QSignalBlocker block(m_nodeCombo);
    m_nodeCombo->ResetContent();
    m_nodeCombo->AddString("<Manage>", "Open Opc node editor.", true, -1);
    for (std::size_t i = 0; i < d.nodes.size(); ++i)
    {
        const OpcNodeRef& n = d.nodes[i];
        if (used.count(n.GetKey()))
            continue;
        // The row id is the index in d.nodes, which differs from the row once nodes are skipped.
        // With nodes A, B and C and B in use, the rows are <Manage>, A with id 0 and C with id 2.
        // The list has to be refilled whenever d.nodes is replaced.
        m_nodeCombo->AddString(QString::fromStdString(n.name.empty() ? n.GetKey() : n.name),
                               QString::fromStdString(n.identifier), true, int(i));
    }
    m_nodeCombo->setCurrentIndex(-1);
}

void CPropItems::LoadItem(const CGenericItem& item)
{
    m_maxFlag->setChecked(item.maximumValueFlag != 0);
    m_minFlag->setChecked(item.minimumValueFlag != 0);
    m_factor->setText(Real(item.factor));
    m_minValue->setText(Real(item.minimumValue));
    m_maxValue->setText(Real(item.maximumValue));
    // The edits go up to 999 only, so a position of 5000 shows as 999. The item keeps 5000,
    // because StoreItem takes the number only if it was changed or touched.
    m_position->setValue(std::clamp(item.position, 0, 999));
    m_length->setValue(std::clamp(item.length, 0, 999));
    m_obsName->setText(QString::fromStdString(item.obsName));
}

// Loads the chosen observation into the controls. A system row, or no row, clears the name and
// disables the properties. It does not store the item shown before; the caller has to do that
// first.
void CPropItems::OnTvnSelchangedTree(QTreeWidgetItem* entry)
{
    const QScopedValueRollback<bool> showing(m_showing, true);
    m_selected = -1;
    if (!entry || !entry->data(0, kObservationRole).toBool())
    {
        m_obsName->clear();
        UpdateControls(true, false, false);
        return;
    }
    CInputDefinition& d = m_sheet->Definition();
    CGenericItem* item = d.items->FindItem(entry->data(0, kNumberRole).toInt());
    if (!item)
        return;
    // This has to be set before FillNodeCombo, which asks SelectedItem for the node that must stay
    // in the list.
    m_selected = item->number;
    LoadItem(*item);
    FillNodeCombo();
    OpcNodeRef node;
    node.Parse(item->node, ';');
    m_nodeIndex = -1;
    if (!node.identifier.empty())
    {
        auto it = std::find_if(d.nodes.begin(), d.nodes.end(),
                               [&](const OpcNodeRef& n) { return n.GetKey() == node.GetKey(); });
        if (it == d.nodes.end())
        {
            // The node is not in the list yet, so it is added and the combo filled again to get a
            // row for it. Adding can move the vector's storage, so the iterator is taken anew.
            d.nodes.push_back(node);
            FillNodeCombo();
            it = d.nodes.end() - 1;
        }
        m_nodeIndex = int(it - d.nodes.begin());
        m_nodeCombo->setCurrentIndex(m_nodeCombo->FindItemById(m_nodeIndex));
    }
    m_encoding->setCurrentIndex(FindComboItemByData(m_encoding, item->encoding));
    FillMaskCombo(*item);
    m_mask->setCurrentIndex(m_hasMasks ? FindComboItemByData(m_mask, item->mask) : -1);
    // The snapshot is taken after the last tracked control is set. Taken earlier, it would make
    // the page's own settings look like edits in the next StoreItem.
    RememberShown();
    UpdateControls(false, LimitsAllowed(item->field), CGenericItem::IsMultiObservationSystem(item->systemType));
}

// Writes the controls into the selected item, but only those that were changed or touched, so
// values the controls cannot show exactly stay as they are. It shows no messages and can be called
// at any time; a real that cannot be taken stays pending for CheckNumbers.
void CPropItems::StoreItem()
{
    CGenericItem* item = SelectedItem();
    if (!item)
        return;
    CInputDefinition& d = m_sheet->Definition();
    CGenericItemList& items = *d.items;
    // A control set by the user, or showing other than it showed: taken, and
    // a choice of the user's where the user set it.
    auto changed = [&](const QWidget* control, bool differs, const char* key) {
        // Besides answering, this records the user's choice under its key, also when the value is
        // the same as before. It therefore has to run for each tracked control before the new
        // snapshot clears m_touched.
        const bool chosen = m_touched.count(control) != 0;
        if (chosen)
            d.Choose(item, "", key);
        return differs || chosen;
    };
    if (changed(m_minFlag, m_minFlag->isChecked() != m_shown.minFlag, "MinimumValueFlag"))
        item->minimumValueFlag = m_minFlag->isChecked();
    if (changed(m_maxFlag, m_maxFlag->isChecked() != m_shown.maxFlag, "MaximumValueFlag"))
        item->maximumValueFlag = m_maxFlag->isChecked();
    // A real the file would not hold as typed is not taken, and stays to be
    // refused (CheckNumbers says why).
    const sShown before = m_shown;
    // Collects the edits whose text was refused. If "abc" is typed as factor, the item keeps its
    // old factor and the edit goes on this list.
    std::vector<QLineEdit*> notTaken;
    const std::tuple<QLineEdit*, const QString*, double*, const char*> reals[] = {
        {m_factor, &m_shown.factor, &item->factor, "Factor"},
        {m_minValue, &m_shown.minValue, &item->minimumValue, "MinimumValue"},
        {m_maxValue, &m_shown.maxValue, &item->maximumValue, "MaximumValue"}};
    for (const auto& [edit, shown, value, key] : reals)
        if (changed(edit, edit->text() != *shown, key))
        {
            if (const std::optional<double> typed = WritableReal(edit))
                *value = *typed;
            else
                notTaken.push_back(edit);
        }
    if (changed(m_position, m_position->value() != m_shown.position, "Position"))
        item->position = m_position->value();
    if (changed(m_length, m_length->value() != m_shown.length, "Length"))
        item->length = m_length->value();
    // Without a chosen row the stored code is -1, but only if that is a change. A code that the
    // list does not offer survives as long as the user leaves the combo alone.
    if (changed(m_encoding, m_encoding->currentIndex() != m_shown.encoding, "Encoding"))
        item->encoding = m_encoding->currentIndex() < 0 ? -1 : m_encoding->currentData().toInt();
    if (changed(m_mask, m_mask->currentIndex() != m_shown.mask, "Mask"))
        item->mask = m_mask->currentIndex() < 0 ? -1 : m_mask->currentData().toInt();
    // For other systems UpdateControls hides the name and the quality indicator, so neither is
    // read from the controls.
    if (CGenericItem::IsMultiObservationSystem(item->systemType))
    {
        if (changed(m_obsName, m_obsName->text() != m_shown.obsName, "ObsName"))
            item->obsName = m_obsName->text().toStdString();
        if (QualityApplicable(*item))
        {
            const int number = m_quality->currentIndex() < 0 ? -1 : m_quality->currentData().toInt();
            CGenericItem* quality = number < 0 ? nullptr : items.FindItem(number);
            // "None" dissolves the pair. For a new indicator the old pairs of both sides are
            // dropped first, so that neither the item nor the indicator is left with two partners.
            if (!quality)
                items.RemovePair(item);
            else if (!items.IsPairedWith(item, quality))
            {
                items.RemovePair(item);
                items.RemovePair(quality);
                items.AddPair(item, quality);
            }
        }
    }
    // The <Manage> row has the id -1 and counts like no choice, which leaves the item's node as it
    // is.
    const int index = m_nodeCombo->currentIndex() < 0 ? -1 : m_nodeCombo->GetItemId(m_nodeCombo->currentIndex());
    const auto& nodes = m_sheet->Definition().nodes;
    // Keys are compared and not texts, so choosing the node the item already has does not rewrite
    // its text.
    if (index >= 0 && std::size_t(index) < nodes.size() && nodes[std::size_t(index)].GetKey() != [&] {
            OpcNodeRef held;
            held.Parse(item->node, ';');
            return held.GetKey();
        }())
        item->node = nodes[std::size_t(index)].Format();
    RememberShown(); // what is stored is what is shown now
    // The new snapshot has just accepted the refused texts and cleared their marks. Both are
    // undone here, so the next CheckNumbers still sees these edits as changed and refuses them.
    for (QLineEdit* edit : notTaken)
    {
        m_shown.factor = edit == m_factor ? before.factor : m_shown.factor;
        m_shown.minValue = edit == m_minValue ? before.minValue : m_shown.minValue;
        m_shown.maxValue = edit == m_maxValue ? before.maxValue : m_shown.maxValue;
        m_touched.insert(edit);
    }
}

// Makes the present state of the controls the baseline for CheckNumbers and StoreItem, and forgets
// which were touched.
void CPropItems::RememberShown()
{
    m_touched.clear();
    // The values go to the members of sShown by position, so a swap of two of the same type would
    // compile and mix up the comparisons.
    m_shown = {m_minFlag->isChecked(),     m_maxFlag->isChecked(), m_factor->text(),    m_minValue->text(),
               m_maxValue->text(),         m_obsName->text(),      m_position->value(), m_length->value(),
               m_encoding->currentIndex(), m_mask->currentIndex()};
}

// Sets what is enabled and visible for the selected item. disableAll greys the controls out,
// limitsAllowed frees the factor and the limit boxes, and multipleObservation shows the name and,
// where applicable, the quality indicator. The quality list is filled here as well.
void CPropItems::UpdateControls(bool disableAll, bool limitsAllowed, bool multipleObservation)
{
    const CGenericItem* item = SelectedItem();
    const bool quality = item && multipleObservation && QualityApplicable(*item);
    bool hasQuality = false;
    if (quality)
    {
        FillQualityCombo(*item);
        // The list always has the row "None", so only a second row means that there is an
        // indicator to choose.
        hasQuality = m_quality->count() > 1;
    }
    const bool on = !disableAll;
    const bool separated = m_sheet->Definition().separated;
    m_maxValue->setEnabled(on && m_maxFlag->isChecked());
    m_minValue->setEnabled(on && m_minFlag->isChecked());
    m_mask->setEnabled(on && m_hasMasks);
    m_maskLabel->setEnabled(on && m_hasMasks);
    for (QWidget* w : std::initializer_list<QWidget*>{m_encoding, m_encodingLabel, m_position, m_positionLabel})
        w->setEnabled(on);
    // With a separator the position counts fields and a length has no use; without one it counts
    // columns and the length is needed.
    m_length->setEnabled(on && !separated);
    m_lengthLabel->setEnabled(on && !separated);
    for (QWidget* w : std::initializer_list<QWidget*>{m_maxFlag, m_minFlag, m_factor, m_factorLabel})
        w->setEnabled(on && limitsAllowed);
    m_remove->setEnabled(on && item);
    m_obsNameLabel->setVisible(multipleObservation);
    m_obsName->setVisible(multipleObservation);
    m_obsName->setEnabled(on);
    m_qualityLabel->setVisible(quality);
    m_quality->setVisible(quality);
    m_quality->setEnabled(hasQuality && on);
    const bool opc = on && m_sheet->IsOpcUa();
    m_nodeLabel->setVisible(opc);
    m_nodeCombo->setVisible(opc);
    m_positionLabel->setText(separated ? "Field:" : "Column:");
    QString info;
    if (item && item->field == 15 && item->systemType != 5)
        info = "Make sure to assign this Quality Indicator to the observation value it is associated with.";
    else if (item && item->field == 70)
        info = "Make sure to convert the decoded magnetic value to nanoTesla unit.\n\nFor example when the string "
               "value is in microTesla unit you should set the Multiplication factor to 1000.0";
    m_info->setText(info);
}

void CPropItems::OnEnKillfocusPosition()
{
    CGenericItem* item = SelectedItem();
    if (!item)
        return;
    // The old position is read before StoreItem overwrites it. With start characters set, changing
    // 4 to 1 stores the 1 first, shows the message and then puts 4 back into item and edit.
    const int previous = item->position;
    StoreItem();
    if (item->position == 1 && !m_sheet->Definition().startChars.empty())
    {
        AfxMessageBox("Position is not valid.\r\n\r\nCannot set position to '1' when start characters has been set.",
                      MB_OK | MB_ICONWARNING);
        item->position = previous;
        // Putting the number back is the page's doing and must not mark the edit as touched. The
        // snapshot follows it, so that the next StoreItem sees no change.
        const QScopedValueRollback<bool> showing(m_showing, true);
        m_position->setValue(std::clamp(previous, 0, 999));
        m_shown.position = m_position->value();
    }
}

void CPropItems::OnEnKillfocusObsName()
{
    CGenericItem* item = SelectedItem();
    if (!item)
        return;
    // The rebuild below drops the selection, so the number is kept to find the item again. The
    // rebuild is what brings the new name into the tree.
    const int number = item->number;
    StoreItem();
    FillObservationTree();
    SelectItem(number);
}

void CPropItems::OnBnClickedLimit()
{
    // The limit boxes can be clicked only where limits are allowed, so true is passed without
    // another look at the field.
    if (const CGenericItem* item = SelectedItem())
        UpdateControls(false, true, CGenericItem::IsMultiObservationSystem(item->systemType));
}

void CPropItems::OnBnClickedAdd()
{
    QTreeWidgetItem* entry = m_tree->currentItem();
    if (!entry)
        return;
    // Open edits go into the item before the dialog works on the list, and before the rebuild
    // drops the selection.
    StoreItem();
    // The system is meant whether its own row or one of its observations is current.
    QTreeWidgetItem* root = entry->parent() ? entry->parent() : entry;
    const int system = root->data(0, kNumberRole).toInt();
    CGenericItemList& items = *m_sheet->Definition().items;
    CDiaAddRemoveItems dialog(system, items, this);
    if (m_runAddItems(dialog) != QDialog::Accepted)
        return;
    FillObservationTree();
    // The first item of the whole list is selected after the dialog, whichever items were added.
    if (items.GetCount() > 0)
        SelectItem(items.GetAt(0)->number);
}

void CPropItems::OnBnClickedRemove()
{
    CGenericItem* item = SelectedItem();
    if (!item)
        return;
    // Storing first makes the question show the name as it was just typed.
    StoreItem();
    const std::string question = "Remove " + item->obsName + " from the list";
    if (AfxMessageBox(question.c_str(), MB_OKCANCEL) != IDOK)
        return;
    m_sheet->Definition().items->RemoveItem(item->number);
    m_selected = -1;
    // If this was the last item of its system, the rebuild gives the system its default items
    // again.
    FillObservationTree();
    // The rebuild holds the tree's signals, so the controls of the removed item have to be emptied
    // by a direct call.
    OnTvnSelchangedTree(nullptr);
}

void CPropItems::OnCbnSelchangeOpcNode()
{
    CInputDefinition& d = m_sheet->Definition();
    const int previous = m_nodeIndex;
    // A copy and not a reference, because the dialog's result can replace d.nodes while the old
    // node is still needed below.
    const OpcNodeRef old =
        previous >= 0 && std::size_t(previous) < d.nodes.size() ? d.nodes[std::size_t(previous)] : OpcNodeRef();
    int current = m_nodeCombo->currentIndex() < 0 ? -1 : m_nodeCombo->GetItemId(m_nodeCombo->currentIndex());
    if (m_nodeCombo->currentIndex() == 0)
    {
        DiaManageNodes dialog(this);
        dialog.m_nodes = d.nodes;
        dialog.m_current = old;
        dialog.OnInitDialog();
        if (m_runManageNodes(dialog) == QDialog::Accepted)
        {
            // The old indices no longer fit the new list, so the combo is refilled and the
            // selection is found again by key or text. The node current in the dialog comes first,
            // then the text of the old key, then that of the last node's key.
            d.nodes = dialog.m_nodes;
            FillNodeCombo();
            int select = -1;
            for (std::size_t i = 0; i < d.nodes.size() && select < 0; ++i)
                if (d.nodes[i].GetKey() == dialog.m_current.GetKey())
                    select = m_nodeCombo->FindItemById(int(i));
            if (select < 0)
                select = m_nodeCombo->findText(QString::fromStdString(old.GetKey()), Qt::MatchExactly);
            if (select < 0 && !d.nodes.empty())
                select = m_nodeCombo->findText(QString::fromStdString(d.nodes.back().GetKey()), Qt::MatchExactly);
            m_nodeCombo->setCurrentIndex(select);
        }
        else
            m_nodeCombo->setCurrentIndex(m_nodeCombo->FindItemById(previous));
        // The code above has moved the selection, so the id read before the dialog is out of date.
        current = m_nodeCombo->currentIndex() < 0 ? -1 : m_nodeCombo->GetItemId(m_nodeCombo->currentIndex());
        if (current < 0)
        {
            StoreItem();
            return;
        }
    }
    m_nodeIndex = current;
    CGenericItem* item = SelectedItem();
    if (item && CGenericItem::IsMultiObservationSystem(item->systemType) && current >= 0 &&
        std::size_t(current) < d.nodes.size())
    {
        const OpcNodeRef& chosen = d.nodes[std::size_t(current)];
        const std::string name = m_obsName->text().toStdString();
        // An observation that still bears its field name takes the name of the node. For system
        // types other than 23, a name that differs from the field name is kept and only the node
        // is stored.
        if (name == CGenericItem::GetFieldName(item->field) ||
            (item->systemType == 23 && !chosen.name.empty() && (name == old.name || !old.name.empty())))
        {
            // This is done without m_showing, so a changed name counts as the user's choice and
            // StoreItem takes it.
            m_obsName->setText(QString::fromStdString(chosen.name));
            // This stores the chosen node together with the name, so no second StoreItem is
            // needed. It can also add to d.nodes, so chosen must not be used after it.
            OnEnKillfocusObsName();
            return;
        }
    }
    StoreItem();
}
