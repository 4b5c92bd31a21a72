#pragma once
// The status layout editor: writes "ControllerView.xml" for the layout the
// operator picked. Compact, Condensed, Normal and Extended are fixed item
// lists; "User defined" opens a dialog where the operator chooses the items
// and their order.

#include "Core/shell/ui/StatusLayoutTemplate.h"
#include "Core/shell/ui/StatusLayoutEditorCall.h"

#include <QDialog>

class QListWidget;

namespace Rux::Shell
{

// The layout a call's option bits ask for: 128 User defined, 16 Compact,
// 32 Condensed, 64 Extended, else Normal.
int LayoutOfEditorOptions(unsigned options);
// The fixed item lists of the layouts 0..3 (empty for any other).
std::vector<sLayoutItem> StatusLayoutPreset(int layout);
// What the status view names an item id in the editor.
const char* StatusLayoutItemName(int id);

// The editor the status view runs by default.
void RunStatusLayoutEditor(const sLayoutEditorCall& call, QWidget* owner);

class CStatusLayoutEditorDialog : public ::QDialog
{
    Q_OBJECT

public:
    // Starts from the items of the file (or the Normal list when it has none).
    CStatusLayoutEditorDialog(const std::string& path, QWidget* parent = nullptr);
    // The checked items, in the list's order, keeping each item's stored text
    // and colour.
    std::vector<sLayoutItem> ChosenItems() const;
    // Writes the chosen items as the user-defined layout.
    bool Save() const;
    QListWidget* List() const { return m_list; }
    void MoveCurrent(int step);

private:
    std::string m_path;
    std::vector<sLayoutItem> m_known;
    QListWidget* m_list = nullptr;
};

} // namespace Rux::Shell
