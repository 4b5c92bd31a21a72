/*
 * Turns a layout choice into a new layout file. The four presets are written at once from fixed
 * item lists, while the user-defined layout opens a dialog in which items are ticked and ordered.
 * Both ways end in EditorWrite, and nothing is handed back to the caller: the view learns of the
 * change by reloading the file. In the dialog each list row carries its item id and an index into
 * m_known, through which texts and colours read from the file survive editing.
 */
#include "Core/shell/ui/StatusViewLayoutEditor.h"

#include "platform/win32/AtomicFile.h"
#include "platform/win32/FileStream.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <iterator>

namespace Rux::Shell
{

namespace
{

// The ids the dialog offers. One added here also needs a name in StatusLayoutItemName, or its row
// appears without a caption.
constexpr int kEditorItemIds[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 19, 20, 21};

std::vector<sLayoutItem> EditorItemsOf(std::initializer_list<int> ids)
{
    std::vector<sLayoutItem> out;
    for (int id : ids)
        out.push_back({id, {}, S52::Blue});
    return out;
}

// False when the file cannot be opened or parsed or has another kind; content may then be partly
// filled and must not be used.
bool EditorReadFile(const std::string& path, sStatusLayoutContent& content)
{
    Rux::InFile file(path, std::ios::binary);
    if (!file)
        return false;
    std::string text;
    // One byte more than the limit is requested, 1048577 in all, so that an oversized file arrives
    // too long and the parser refuses it instead of accepting a cut-off text. A shorter file ends
    // the read early, and gcount gives the true length.
    text.resize(kStatusLayoutMaxBytes + 1);
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(file.gcount()));
    return ParseStatusLayout(text, content) && content.kind == kStatusLayoutKind;
}

bool EditorWrite(const std::string& path, int layout, std::vector<sLayoutItem> items)
{
    if (path.empty())
        return false;
    sStatusLayoutContent content;
    content.kind = kStatusLayoutKind;
    content.layout = layout;
    content.items = std::move(items);
    return WriteFileAtomically(path, FormatStatusLayout(content));
}

} // namespace

// Decodes the options EditLayout passes along. The highest bit is tested first, so 128 + 16 gives
// 4, not 1; with none of the four bits set the result is 0, Normal.
int LayoutOfEditorOptions(unsigned options)
{
    if (options & 128)
        return 4;
    if (options & 16)
        return 1;
    if (options & 32)
        return 2;
    if (options & 64)
        return 3;
    return 0;
}

// The order of the ids is the order of the rows, and 20 repeats because it is the separator.
// Extended is Normal plus items 4 and 13. Layout 4 has no preset and gives an empty list.
std::vector<sLayoutItem> StatusLayoutPreset(int layout)
{
    switch (layout)
    {
    case 0: return EditorItemsOf({1, 2, 3, 20, 5, 6, 7, 20, 8, 9, 10, 20, 11, 12, 14, 15, 16, 17, 19});
    case 1: return EditorItemsOf({1, 2, 3, 6, 11, 12, 16, 17, 19});
    case 2: return EditorItemsOf({1, 2, 6, 11, 16, 17, 19});
    case 3: return EditorItemsOf({1, 2, 3, 4, 20, 5, 6, 7, 20, 8, 9, 10, 20, 11, 13, 12, 14, 15, 16, 17, 19});
    default: return {};
    }
}

const char* StatusLayoutItemName(int id)
{
    switch (id)
    {
    case 1: return "Run state";
    case 2: return "Events";
    case 3: return "Steered node";
    case 4: return "Tide strategy";
    case 5: return "Previous line";
    case 6: return "Current line";
    case 7: return "Next line";
    case 8: return "Storage database";
    case 9: return "DTM file";
    case 10: return "Sounding grids";
    case 11: return "Free disk space";
    case 12: return "I/O system";
    case 13: return "Local time";
    case 14: return "Generic logger";
    case 15: return "Data transfer";
    case 16: return "Replay";
    case 17: return "Replay progress";
    case 19: return "Notices";
    case 20: return "Separator line";
    case 21: return "Text";
    default: return "";
    }
}

// A preset replaces the file without asking. For the user-defined layout the call blocks until the
// dialog closes, and cancelling leaves the file untouched.
void RunStatusLayoutEditor(const sLayoutEditorCall& call, QWidget* owner)
{
    const int layout = LayoutOfEditorOptions(call.options);
    if (layout != 4)
    {
        EditorWrite(call.path, layout, StatusLayoutPreset(layout));
        return;
    }
    CStatusLayoutEditorDialog dialog(call.path, owner);
    if (dialog.exec() == ::QDialog::Accepted)
        dialog.Save();
}

CStatusLayoutEditorDialog::CStatusLayoutEditorDialog(const std::string& path, QWidget* parent)
    : ::QDialog(parent), m_path(path)
{
    setWindowTitle(QStringLiteral("Status Layout"));
    sStatusLayoutContent content;
    // Without a usable file the dialog starts from the Normal preset.
    std::vector<sLayoutItem> chosen = EditorReadFile(path, content) ? content.items : StatusLayoutPreset(0);
    m_known = chosen;
    m_list = new QListWidget(this);
    // The second data role holds the item's index in m_known, or -1 for an item offered but not
    // yet in the layout.
    auto addRow = [this](const sLayoutItem& item, bool checked, int knownIndex) {
        auto* row = new QListWidgetItem(QString::fromUtf8(StatusLayoutItemName(item.id)), m_list);
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        row->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
        row->setData(Qt::UserRole, item.id);
        row->setData(Qt::UserRole + 1, knownIndex);
    };
    for (std::size_t i = 0; i < chosen.size(); ++i)
        addRow(chosen[i], true, static_cast<int>(i));
    // Items not in the layout yet are offered unchecked; separators and texts
    // may appear more than once.
    for (int id : kEditorItemIds)
    {
        bool present = false;
        for (const auto& item : chosen)
            present = present || item.id == id;
        // Separators and texts are offered even when present, which allows adding one more of each
        // per session.
        if (!present || id == 20 || id == 21)
            addRow({id, {}, S52::Blue}, false, -1);
    }

    auto* up = new QPushButton(QStringLiteral("Up"), this);
    auto* down = new QPushButton(QStringLiteral("Down"), this);
    connect(up, &QPushButton::clicked, this, [this] { MoveCurrent(-1); });
    connect(down, &QPushButton::clicked, this, [this] { MoveCurrent(1); });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &::QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &::QDialog::reject);
    auto* side = new QVBoxLayout;
    side->addWidget(up);
    side->addWidget(down);
    side->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(m_list);
    top->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buttons);
}

// With no current row, or at either end of the list, nothing moves.
void CStatusLayoutEditorDialog::MoveCurrent(int step)
{
    const int row = m_list->currentRow();
    const int target = row + step;
    if (row < 0 || target < 0 || target >= m_list->count())
        return;
    // takeItem closes the gap before the insertion, so the target index works in both directions:
    // moving row 1 down, old row 2 slides to 1 and the item goes in at 2, just after it.
    QListWidgetItem* item = m_list->takeItem(row);
    m_list->insertItem(target, item);
    m_list->setCurrentRow(target);
}

// Reads the list from top to bottom, so the visible order becomes the stored one. Items from the
// file are copied back whole from m_known; newly ticked ones get an empty text and blue.
std::vector<sLayoutItem> CStatusLayoutEditorDialog::ChosenItems() const
{
    std::vector<sLayoutItem> out;
    for (int i = 0; i < m_list->count(); ++i)
    {
        const QListWidgetItem* row = m_list->item(i);
        if (row->checkState() != Qt::Checked)
            continue;
        const int known = row->data(Qt::UserRole + 1).toInt();
        if (known >= 0 && known < static_cast<int>(m_known.size()))
            out.push_back(m_known[static_cast<std::size_t>(known)]);
        else
            out.push_back({row->data(Qt::UserRole).toInt(), {}, S52::Blue});
    }
    return out;
}

// Stores layout 4 even when the ticked items equal a preset.
bool CStatusLayoutEditorDialog::Save() const
{
    return EditorWrite(m_path, 4, ChosenItems());
}

} // namespace Rux::Shell
