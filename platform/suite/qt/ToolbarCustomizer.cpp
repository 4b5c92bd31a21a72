/*
 * Lets the operator rearrange one toolbar's layout in a dialog and hands out the result after OK.
 * The right-hand list is the working layout itself: GetLayout reads it back item by item, and the
 * left-hand list is derived from it as the commands not in use. Call SetCommands before
 * SetToolbar, because layout entries take their text and icon when they are inserted, and
 * SetToolbar before SetToolbarHidden, which puts the toolbar's name into its texts. The edited
 * layout reaches m_result only in accept().
 */
#include "platform/suite/qt/ToolbarCustomizer.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace Rux::UI::Customizable
{
namespace
{
// Items of both lists carry their command id under this role, so layouts are read from the ids and
// never from the texts shown.
constexpr int kCommandRole = Qt::UserRole + 1;
}

CToolbarCustomizer::CToolbarCustomizer(QWidget* parent) : ::QDialog(parent)
{
    setWindowTitle(tr("Customize Toolbar"));
    m_available = new QListWidget(this);
    m_layout = new QListWidget(this);
    m_add = new QPushButton(tr("&Add ->"), this);
    m_remove = new QPushButton(tr("<- &Remove"), this);
    m_separator = new QPushButton(tr("&Separator"), this);
    m_up = new QPushButton(tr("Move &Up"), this);
    m_down = new QPushButton(tr("Move &Down"), this);
    m_reset = new QPushButton(tr("R&eset"), this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);

    auto* grid = new QGridLayout(this);
    grid->addWidget(new ::QLabel(tr("Available commands:"), this), 0, 0);
    grid->addWidget(new ::QLabel(tr("Toolbar buttons:"), this), 0, 2);
    grid->addWidget(m_available, 1, 0);
    auto* middle = new QVBoxLayout;
    for (QPushButton* b : {m_add, m_remove, m_separator, m_up, m_down, m_reset})
        middle->addWidget(b);
    middle->addStretch();
    grid->addLayout(middle, 1, 1);
    grid->addWidget(m_layout, 1, 2);
    m_hiddenNote = new ::QLabel(this);
    m_hiddenNote->setWordWrap(true);
    m_showToolbar = new QCheckBox(this);
    m_showToolbar->setChecked(true);
    grid->addWidget(m_hiddenNote, 2, 0, 1, 3);
    grid->addWidget(m_showToolbar, 3, 0, 1, 3);
    m_hiddenNote->hide();
    m_showToolbar->hide();
    grid->addWidget(buttons, 4, 0, 1, 3);

    // The slot is virtual, so this connection runs the accept() override below, which stores the
    // result.
    connect(buttons, &QDialogButtonBox::accepted, this, &::QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &::QDialog::reject);
    connect(m_add, &QPushButton::clicked, this, [this] {
        QListWidgetItem* item = m_available->currentItem();
        if (item == nullptr)
            return;
        // Inserts behind the current entry, or at the end when there is none: with row 2 current
        // the command lands in row 3. It then becomes the current row, so commands added one after
        // another keep their order.
        const int row = m_layout->currentRow() < 0 ? m_layout->count() : m_layout->currentRow() + 1;
        AddLayoutEntry(row, item->data(kCommandRole).toUInt());
        // takeItem hands the item over to the caller, so it must be deleted here. Its id has to be
        // read before that.
        delete m_available->takeItem(m_available->row(item));
        m_layout->setCurrentRow(row);
        UpdateButtons();
    });
    connect(m_separator, &QPushButton::clicked, this, [this] {
        const int row = m_layout->currentRow() < 0 ? m_layout->count() : m_layout->currentRow() + 1;
        AddLayoutEntry(row, kSeparator);
        m_layout->setCurrentRow(row);
        UpdateButtons();
    });
    connect(m_remove, &QPushButton::clicked, this, [this] {
        const int row = m_layout->currentRow();
        if (row < 0)
            return;
        delete m_layout->takeItem(row);
        // Refilling puts a removed command back at its place in the order of m_commands. A removed
        // separator simply disappears, since separators are added by their own button.
        FillAvailable();
        UpdateButtons();
    });
    connect(m_up, &QPushButton::clicked, this, [this] { Move(-1); });
    connect(m_down, &QPushButton::clicked, this, [this] { Move(1); });
    // Only the list changes; m_result stays as it is until OK.
    connect(m_reset, &QPushButton::clicked, this, [this] { FillLayout(m_defaults); });
    connect(m_layout, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
    connect(m_available, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
    UpdateButtons();
}

// The ids set the length. With three ids and two texts, the third command gets an empty text, and
// a missing type counts as 0. Entries already in the layout list keep the text and icon they have.
void CToolbarCustomizer::SetCommands(const std::vector<std::uint32_t>& ids, const std::vector<QIcon>& icons,
                                     const std::vector<std::string>& texts, const std::vector<std::int32_t>& types)
{
    m_commands.clear();
    for (std::size_t i = 0; i < ids.size(); ++i)
        m_commands.push_back({ids[i], i < icons.size() ? icons[i] : QIcon(),
                              i < texts.size() ? QString::fromStdString(texts[i]) : QString(),
                              i < types.size() ? types[i] : 0});
    FillAvailable();
}

void CToolbarCustomizer::SetToolbar(int toolbarId, const QString& name, const std::vector<std::uint32_t>& current,
                                    const std::vector<std::uint32_t>& defaults)
{
    m_toolbarId = toolbarId;
    m_toolbarName = name;
    m_defaults = defaults;
    setWindowTitle(tr("Customize Toolbar - %1").arg(name));
    FillLayout(current);
}

void CToolbarCustomizer::SetToolbarHidden(bool hidden)
{
    // The marker %1 stands twice in this text, and a single arg() call fills both.
    m_hiddenNote->setText(tr("The %1 toolbar is hidden (View > Toolbars > %1): the buttons chosen here show only "
                             "once it is shown.")
                              .arg(m_toolbarName));
    m_showToolbar->setText(tr("&Show the %1 toolbar").arg(m_toolbarName));
    m_hiddenNote->setVisible(hidden);
    m_showToolbar->setVisible(hidden);
}

bool CToolbarCustomizer::ShowToolbarChosen() const
{
    // Tests isHidden() rather than isVisible(): once the dialog has closed none of its widgets is
    // visible, but isHidden() still tells whether SetToolbarHidden offered the box. An empty
    // m_result means OK was not pressed.
    return !m_result.empty() && !m_showToolbar->isHidden() && m_showToolbar->isChecked();
}

// The pointer leads into m_commands and is valid only until SetCommands fills that list again. Of
// duplicate ids the first is found.
const CToolbarCustomizer::Command* CToolbarCustomizer::FindCommand(std::uint32_t id) const
{
    for (const Command& c : m_commands)
        if (c.id == id)
            return &c;
    return nullptr;
}

void CToolbarCustomizer::AddLayoutEntry(int row, std::uint32_t id)
{
    auto* item = new QListWidgetItem;
    item->setData(kCommandRole, QVariant::fromValue<quint32>(id));
    if (id == kSeparator)
    {
        item->setText(tr("--- Separator ---"));
    }
    else if (const Command* c = FindCommand(id))
    {
        item->setText(c->text);
        item->setIcon(c->icon);
    }
    else
    {
        // A fixed command the operator cannot move stays where it is.
        item->setText(tr("Command %1").arg(id));
    }
    m_layout->insertItem(row, item);
}

// Replaces the whole layout list, for the current layout as well as for Reset. The list must be
// complete before FillAvailable runs, because that reads the commands in use from it.
void CToolbarCustomizer::FillLayout(const std::vector<std::uint32_t>& layout)
{
    m_layout->clear();
    for (std::uint32_t id : layout)
        AddLayoutEntry(m_layout->count(), id);
    FillAvailable();
    UpdateButtons();
}

void CToolbarCustomizer::FillAvailable()
{
    // Commands on offer that are not on the toolbar yet.
    const std::vector<std::uint32_t> used = GetLayout();
    m_available->clear();
    for (const Command& c : m_commands)
    {
        if (std::find(used.begin(), used.end(), c.id) != used.end())
            continue;
        auto* item = new QListWidgetItem(c.icon, c.text, m_available);
        item->setData(kCommandRole, QVariant::fromValue<quint32>(c.id));
    }
}

std::vector<std::uint32_t> CToolbarCustomizer::GetLayout() const
{
    std::vector<std::uint32_t> layout;
    for (int i = 0; i < m_layout->count(); ++i)
        layout.push_back(m_layout->item(i)->data(kCommandRole).toUInt());
    return layout;
}

void CToolbarCustomizer::Move(int step)
{
    const int row = m_layout->currentRow();
    const int to = row + step;
    // The row needs its own test: without a current entry it is -1, and a step of 1 would give the
    // valid target 0.
    if (row < 0 || to < 0 || to >= m_layout->count())
        return;
    // Taking the item out first makes the target index right in both directions. Of five entries,
    // moving row 2 down leaves four, and inserting at 3 puts it behind its former successor.
    QListWidgetItem* item = m_layout->takeItem(row);
    m_layout->insertItem(to, item);
    m_layout->setCurrentRow(to);
}

void CToolbarCustomizer::UpdateButtons()
{
    const int row = m_layout->currentRow();
    // An entry that is neither a separator nor a command on offer cannot be removed, since
    // FillAvailable would have nothing to offer it back from.
    const bool movable = row >= 0 && (m_layout->item(row)->data(kCommandRole).toUInt() == kSeparator ||
                                      FindCommand(m_layout->item(row)->data(kCommandRole).toUInt()) != nullptr);
    m_add->setEnabled(m_available->currentItem() != nullptr);
    m_remove->setEnabled(movable);
    m_up->setEnabled(row > 0);
    m_down->setEnabled(row >= 0 && row + 1 < m_layout->count());
}

void CToolbarCustomizer::accept()
{
    // Stored before the base class closes the dialog, so the result is there when exec() returns.
    // It holds one pair even if the layout is empty, so an emptied toolbar still counts as
    // customised.
    m_result = {{m_toolbarId, GetLayout()}};
    ::QDialog::accept();
}

bool CToolbarCustomizer::GetCustomizedToolbars(std::vector<std::pair<int, std::vector<std::uint32_t>>>& toolbars) const
{
    // Overwrites the caller's list in either case; without OK it comes back empty.
    toolbars = m_result;
    return !toolbars.empty();
}
} // namespace Rux::UI::Customizable
