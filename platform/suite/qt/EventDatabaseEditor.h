#pragma once
// The event database entry editor: a modal table of the events of one
// ".evtdb" file (time, code, description, line) where the operator adds and
// deletes entries. OK writes the file whole; the call answers whether the
// database was changed. A file that cannot be read is reported and left
// alone.
#include <QDialog>

#include <functional>
#include <string>
#include <vector>

#include "platform/suite/EventDatabase.h"

class QPushButton;
class QTableWidget;

namespace Rux::Suite
{
class CEventDatabaseEditor : public QDialog
{
    Q_OBJECT
public:
    CEventDatabaseEditor(std::vector<sEventRecord> events, std::string currentLine, QWidget* parent);

    // A new event now (UTC) on the current line, with the given code and text.
    void AddEvent(const QString& code, const QString& description);
    void DeleteSelected();
    // The events as the table holds them.
    std::vector<sEventRecord> Events() const;
    QTableWidget* Table() const { return m_table; }
    QPushButton* AddButton() const { return m_add; }
    QPushButton* DeleteButton() const { return m_delete; }

private:
    void AddRow(const sEventRecord& e);

    std::string m_line;
    std::int64_t m_nextId = 1;
    std::vector<std::int64_t> m_ids;
    QTableWidget* m_table = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_delete = nullptr;
};

// Runs the editor on the database; true when it wrote a changed database.
// The events keep the line's name only, not its coordinates, so the editor
// takes no datum transformation.
bool InvokeDiaEventEdit(const std::string& path, const std::string& currentLine, QWidget* parent);
// How the editor is run (exec() by default; tests work it and answer).
void SetEventEditorRunner(std::function<int(CEventDatabaseEditor&)> runner);
} // namespace Rux::Suite
