/*
 * Shows one event database as a table and writes it back only when the operator confirms a real
 * change. InvokeDiaEventEdit reads the file, hands the events to the dialog, takes them back
 * through Events() and compares the two lists before writing. The dialog keeps its data in two
 * places that must stay in step: the cells hold the four texts, and m_ids holds each row's id,
 * which the table does not show.
 */
#include "platform/suite/qt/EventDatabaseEditor.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace Rux::Suite
{
namespace
{
// Returned by reference, so that SetEventEditorRunner and InvokeDiaEventEdit work on the same
// object. While it is empty, the dialog runs with exec() and errors appear in message boxes.
std::function<int(CEventDatabaseEditor&)>& Runner()
{
    static std::function<int(CEventDatabaseEditor&)> runner;
    return runner;
}

QString FromUtf8(const std::string& s)
{
    return QString::fromUtf8(s.c_str(), static_cast<qsizetype>(s.size()));
}
} // namespace

CEventDatabaseEditor::CEventDatabaseEditor(std::vector<sEventRecord> events, std::string currentLine, QWidget* parent)
    : QDialog(parent), m_line(std::move(currentLine))
{
    setWindowTitle(QStringLiteral("Event Database"));
    m_table = new QTableWidget(0, 4, this);
    m_table->setHorizontalHeaderLabels(
        {QStringLiteral("Time (UTC)"), QStringLiteral("Code"), QStringLiteral("Description"), QStringLiteral("Line")});
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_add = new QPushButton(QStringLiteral("Add"), this);
    m_delete = new QPushButton(QStringLiteral("Delete"), this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* row = new QHBoxLayout;
    row->addWidget(m_add);
    row->addWidget(m_delete);
    row->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_table);
    layout->addLayout(row);
    layout->addWidget(buttons);
    connect(m_add, &QPushButton::clicked, this, [this] { AddEvent(QStringLiteral("EVT"), QString()); });
    connect(m_delete, &QPushButton::clicked, this, &CEventDatabaseEditor::DeleteSelected);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    for (const sEventRecord& e : events)
        AddRow(e);
    resize(640, 360);
}

// Row n of the table belongs to m_ids[n], so both grow at the end together. Sorting or inserting
// rows in the table alone would give events the wrong ids.
void CEventDatabaseEditor::AddRow(const sEventRecord& e)
{
    const int row = m_table->rowCount();
    m_table->insertRow(row);
    const std::string* texts[] = {&e.time, &e.code, &e.description, &e.line};
    for (int col = 0; col < 4; ++col)
        m_table->setItem(row, col, new QTableWidgetItem(FromUtf8(*texts[col])));
    m_ids.push_back(e.id);
    // Stays above each id added so far: after ids 3, 7 and 5 the next is 8. Deleting does not
    // lower it, so an id deleted in this dialog is not handed out again.
    m_nextId = std::max(m_nextId, e.id + 1);
}

void CEventDatabaseEditor::AddEvent(const QString& code, const QString& description)
{
    sEventRecord e;
    e.id = m_nextId;
    e.time = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toStdString();
    e.code = code.toStdString();
    e.description = description.toStdString();
    e.line = m_line;
    AddRow(e);
}

void CEventDatabaseEditor::DeleteSelected()
{
    // Takes out the current row only, one entry a call; currentRow() is -1 when there is none.
    const int row = m_table->currentRow();
    if (row < 0 || row >= m_table->rowCount())
        return;
    m_table->removeRow(row);
    m_ids.erase(m_ids.begin() + row);
}

// Built from the cells, so what the operator typed into them is included. Each text is cut to
// kMaxEventText bytes of its UTF-8 form, not characters.
std::vector<sEventRecord> CEventDatabaseEditor::Events() const
{
    std::vector<sEventRecord> events;
    for (int row = 0; row < m_table->rowCount(); ++row)
    {
        sEventRecord e;
        e.id = m_ids[static_cast<size_t>(row)];
        auto text = [&](int col) {
            const QTableWidgetItem* item = m_table->item(row, col);
            return item ? item->text().toStdString().substr(0, kMaxEventText) : std::string();
        };
        e.time = text(0);
        e.code = text(1);
        e.description = text(2);
        e.line = text(3);
        events.push_back(std::move(e));
    }
    return events;
}

void SetEventEditorRunner(std::function<int(CEventDatabaseEditor&)> runner)
{
    Runner() = std::move(runner);
}

bool InvokeDiaEventEdit(const std::string& path, const std::string& currentLine, QWidget* parent)
{
    std::vector<sEventRecord> events;
    std::string error;
    // A missing or zero-length file passes this check and opens as an empty table.
    if (!ReadEventDatabase(path, events, error))
    {
        // A new database the first time; a file of another kind is never overwritten.
        if (QFile::exists(FromUtf8(path)) && QFileInfo(FromUtf8(path)).size() > 0)
        {
            // With a runner set no message box opens, so a run without an operator does not stop
            // here; the caller only sees false.
            if (!Runner())
                QMessageBox::warning(parent, QStringLiteral("Event Database"), FromUtf8(error));
            return false;
        }
    }
    CEventDatabaseEditor editor(events, currentLine, parent);
    const int result = Runner() ? Runner()(editor) : editor.exec();
    if (result != QDialog::Accepted)
        return false;
    const std::vector<sEventRecord> edited = editor.Events();
    // Pressing OK without a change leaves the file untouched. For a new database with no entries
    // added both lists are empty, so no file is created.
    if (edited == events)
        return false;
    if (!WriteEventDatabase(path, edited, error))
    {
        if (!Runner())
            QMessageBox::warning(parent, QStringLiteral("Event Database"), FromUtf8(error));
        return false;
    }
    return true;
}
} // namespace Rux::Suite
