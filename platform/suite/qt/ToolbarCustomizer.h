#pragma once
// The toolbar customiser dialog: the operator moves commands between the
// commands on offer and a toolbar's layout, adds separators, reorders, or
// goes back to the default layout. The main frame feeds it the commands
// (ids with their images, texts and types, in parallel lists) and the
// toolbar's current and default layouts; on OK it reads the edited layouts.
// Layouts are command ids with 0xFFFFFFFF for a separator.
//
// Qt's classes are named from the global namespace here: the program has a
// dialog base and a label of Qt's names in its own namespace, and a unit that
// reads those first would otherwise give this class another base than the
// one it was built with.

#include <QDialog>
#include <QIcon>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace Rux::UI::Customizable
{
class CToolbarCustomizer : public ::QDialog
{
    Q_OBJECT
public:
    static constexpr std::uint32_t kSeparator = 0xFFFFFFFFu;

    explicit CToolbarCustomizer(QWidget* parent = nullptr);

    // Commands on offer; the lists run parallel to the ids (missing entries
    // count as empty).
    void SetCommands(const std::vector<std::uint32_t>& ids, const std::vector<QIcon>& icons,
                     const std::vector<std::string>& texts, const std::vector<std::int32_t>& types);
    // The toolbar to edit; the dialog edits one toolbar at a time.
    void SetToolbar(int toolbarId, const QString& name, const std::vector<std::uint32_t>& current,
                    const std::vector<std::uint32_t>& defaults);
    // Says that the toolbar edited is hidden, so that the buttons chosen show
    // nowhere until it is shown, and offers to show it with OK (ticked).
    void SetToolbarHidden(bool hidden);
    // Whether the operator asked to show the hidden toolbar (after OK).
    bool ShowToolbarChosen() const;
    // The edited layouts, one per toolbar, after OK; empty otherwise.
    bool GetCustomizedToolbars(std::vector<std::pair<int, std::vector<std::uint32_t>>>& toolbars) const;

    // The layout as it stands in the dialog.
    std::vector<std::uint32_t> GetLayout() const;

    QListWidget* AvailableList() const { return m_available; }
    QListWidget* LayoutList() const { return m_layout; }
    QPushButton* AddButton() const { return m_add; }
    QPushButton* RemoveButton() const { return m_remove; }
    QPushButton* SeparatorButton() const { return m_separator; }
    QPushButton* UpButton() const { return m_up; }
    QPushButton* DownButton() const { return m_down; }
    QPushButton* ResetButton() const { return m_reset; }
    ::QLabel* HiddenNote() const { return m_hiddenNote; }
    QCheckBox* ShowToolbarBox() const { return m_showToolbar; }

    void accept() override;

private:
    void FillLayout(const std::vector<std::uint32_t>& layout);
    void FillAvailable();
    void AddLayoutEntry(int row, std::uint32_t id);
    void UpdateButtons();
    void Move(int step);

    struct Command
    {
        std::uint32_t id = 0;
        QIcon icon;
        QString text;
        std::int32_t type = 0;
    };
    const Command* FindCommand(std::uint32_t id) const;

    std::vector<Command> m_commands;
    int m_toolbarId = 0;
    std::vector<std::uint32_t> m_defaults;
    std::vector<std::pair<int, std::vector<std::uint32_t>>> m_result;
    QString m_toolbarName;
    ::QLabel* m_hiddenNote = nullptr;
    QCheckBox* m_showToolbar = nullptr;
    QListWidget* m_available = nullptr;
    QListWidget* m_layout = nullptr;
    QPushButton *m_add = nullptr, *m_remove = nullptr, *m_separator = nullptr, *m_up = nullptr, *m_down = nullptr,
                *m_reset = nullptr;
};
} // namespace Rux::UI::Customizable
