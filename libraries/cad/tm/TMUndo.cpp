// The undo journal of a project: triggers on the journalled tables write each
// change into the open database's temporary tables, per command.
#include <sqlite3.h>

#include <string>
#include <vector>

#include "libraries/cad/tm/TMStatement.h"
#include "libraries/cad/tm/TMUndo.h"

namespace Rux::tm
{
namespace
{

// The tables the undo journal follows and their key columns.
struct Journalled
{
    const char* table;
    std::vector<std::string> keys;
};
// The keys must pick out a single row of their table, for TakeBack finds the row to delete by them
// alone.
const Journalled kJournalled[] = {
    {"layers", {"idx"}},
    {"records", {"rec"}},
    {"attributes", {"rec", "def", "name"}},
};

// Column 1 of table_info is the column's name. A table that does not exist gives no rows, and so
// an empty list.
std::vector<std::string> Columns(sqlite3* db, const char* table)
{
    std::vector<std::string> out;
    TMStatement q(db, std::string("PRAGMA main.table_info(") + table + ")");
    while (q.Row())
        out.push_back(q.Text(1));
    return out;
}

// The prefix goes before each name: rec and def with "new." give "new.rec, new.def".
std::string Join(const std::vector<std::string>& names, const std::string& prefix, const char* separator = ", ")
{
    std::string out;
    for (const std::string& n : names)
        out += (out.empty() ? "" : separator) + prefix + n;
    return out;
}

} // namespace

CTMUndoJournal::CTMUndoJournal(ITMProject& project) : m_project(project)
{}

// Touches no database. With m_commands at 0, BeginCommand and TakeBack refuse and Count gives 0
// until Init is called again.
void CTMUndoJournal::Forget()
{
    m_commands = 0;
    m_command = 0;
}

int CTMUndoJournal::Exec(const std::string& sql)
{
    return sqlite3_exec(m_project.Database(), sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK ? TM_OK
                                                                                                   : TM_ERR_STORE;
}

// Rebuilds the journal to keep the given number of commands; 0 only removes it.
int CTMUndoJournal::Init(int commands)
{
    if (!m_project.IsOpen())
        return TM_ERR_NO_PROJECT;
    if (commands < 0)
        return TM_ERR_ARGUMENT;
    // Every start empties the journal.
    std::string sql = "DROP TABLE IF EXISTS temp.undo_log; DROP TABLE IF EXISTS temp.undo_state;";
    for (const Journalled& j : kJournalled)
    {
        const std::string t = j.table;
        sql += "DROP TABLE IF EXISTS temp.undo_" + t + ";";
        // The triggers belong to the main tables and outlive the undo tables. One left behind
        // would make later changes to its table fail, as it would write to a log that is gone.
        for (const char* op : {"i", "u", "d"})
            sql += "DROP TRIGGER IF EXISTS temp.undo_" + t + "_" + op + ";";
    }
    if (Exec(sql) != TM_OK)
        return TM_ERR_STORE;
    m_commands = 0;
    m_command = 0;
    if (commands == 0)
        return TM_OK;

    // One row per change in undo_log, in order; the row's values (the old
    // ones of an update or delete, the key of an insert, and for an update
    // also the new key) in undo_<table> under the same number.
    sql = "CREATE TEMP TABLE undo_log(seq INTEGER PRIMARY KEY, cmd INTEGER NOT NULL, tbl TEXT NOT NULL, "
          "op TEXT NOT NULL);"
          "CREATE TEMP TABLE undo_state(active INTEGER NOT NULL, cmd INTEGER NOT NULL);"
          "INSERT INTO undo_state VALUES(1, 0);";
    for (const Journalled& j : kJournalled)
    {
        const std::string t = j.table;
        const std::vector<std::string> columns = Columns(m_project.Database(), j.table);
        // Nothing has been created by now, as the SQL is still only being gathered.
        if (columns.empty())
            return TM_ERR_STORE;
        // An update may change the key itself, so the new key is kept beside the old values. For
        // records the undo table holds seq, the columns of records, then new_rec.
        std::vector<std::string> newKeys;
        for (const std::string& k : j.keys)
            newKeys.push_back("new_" + k);
        // The columns are declared without types, so SQLite stores the old values without
        // converting them.
        sql += "CREATE TEMP TABLE undo_" + t + "(seq INTEGER PRIMARY KEY, " + Join(columns, "") + ", " +
               Join(newKeys, "") + ");";
        auto log = [&](const char* op) {
            return "INSERT INTO undo_log(cmd, tbl, op) VALUES((SELECT cmd FROM undo_state), '" + t + "', '" + op +
                   "');";
        };
        const std::string when = " WHEN (SELECT active FROM undo_state) = 1 BEGIN ";
        // The log row goes in first and takes the highest seq, which max(seq) then reads back to
        // number the values. An insert keeps its key under the plain column names and leaves the
        // rest NULL.
        sql += "CREATE TEMP TRIGGER undo_" + t + "_i AFTER INSERT ON main." + t + when + log("I") +
               "INSERT INTO undo_" + t + "(seq, " + Join(j.keys, "") + ") VALUES((SELECT max(seq) FROM undo_log), " +
               Join(j.keys, "new.") + "); END;";
        // The values go in by position, so their order must stay that of the CREATE TABLE above:
        // seq, old columns, new keys.
        sql += "CREATE TEMP TRIGGER undo_" + t + "_u AFTER UPDATE ON main." + t + when + log("U") +
               "INSERT INTO undo_" + t + " VALUES((SELECT max(seq) FROM undo_log), " + Join(columns, "old.") + ", " +
               Join(j.keys, "new.") + "); END;";
        sql += "CREATE TEMP TRIGGER undo_" + t + "_d BEFORE DELETE ON main." + t + when + log("D") +
               "INSERT INTO undo_" + t + " VALUES((SELECT max(seq) FROM undo_log), " + Join(columns, "old.") + ", " +
               Join(std::vector<std::string>(j.keys.size(), "NULL"), "") + "); END;";
    }
    if (Exec(sql) != TM_OK)
    {
        // sqlite3_exec runs its statements one by one, so those before the failing one have taken
        // effect; Init(0) drops them again.
        Init(0);
        return TM_ERR_STORE;
    }
    m_commands = commands;
    return TM_OK;
}

int CTMUndoJournal::BeginCommand(int* command)
{
    if (!m_project.IsOpen())
        return TM_ERR_NO_PROJECT;
    if (m_commands <= 0)
        return TM_ERR_ARGUMENT;
    *command = ++m_command;
    // The triggers read the number from undo_state, so later changes are logged under this
    // command. Changes made before the first command go under 0.
    std::string sql = "UPDATE undo_state SET cmd = " + std::to_string(m_command) + ";";
    // Commands beyond the kept number are forgotten.
    sql += "DELETE FROM undo_log WHERE cmd <= " + std::to_string(m_command - m_commands) + ";";
    // Values whose log row is gone must go too: once the log is empty seq starts again at 1, and a
    // leftover row with that number would clash with the new one.
    for (const Journalled& j : kJournalled)
        sql += "DELETE FROM undo_" + std::string(j.table) + " WHERE seq NOT IN (SELECT seq FROM undo_log);";
    return Exec(sql);
}

// Counts logged row changes, not commands: one command that altered three records counts as 3.
int CTMUndoJournal::Count(int* count) const
{
    *count = 0;
    if (!m_project.IsOpen())
        return TM_ERR_NO_PROJECT;
    if (m_commands <= 0)
        return TM_OK;
    TMStatement q(m_project.Database(), "SELECT count(*) FROM undo_log");
    if (q.Row())
        *count = q.Int(0);
    return TM_OK;
}

// Undoes the latest command that logged changes; one that changed nothing has no log rows and is
// passed over. Repeated calls go further back until TM_ERR_NOT_FOUND.
int CTMUndoJournal::TakeBack()
{
    if (!m_project.IsOpen())
        return TM_ERR_NO_PROJECT;
    if (m_commands <= 0)
        return TM_ERR_ARGUMENT;
    int command = -1;
    {
        TMStatement q(m_project.Database(), "SELECT max(cmd) FROM undo_log");
        if (!q.Row())
            return TM_ERR_STORE;
        // On an empty log max(cmd) still gives one row, holding NULL, which reads as 0. No steps
        // are then found and the call ends in TM_ERR_NOT_FOUND.
        command = q.Int(0);
    }
    // Steps must run backwards: a record inserted and then updated in one command gets its old
    // values back first and is deleted last.
    std::vector<std::pair<int, std::string>> steps; // seq, table; latest first
    std::vector<char> ops;
    {
        TMStatement q(m_project.Database(), "SELECT seq, tbl, op FROM undo_log WHERE cmd = ? ORDER BY seq DESC");
        q.Bind(1, command);
        while (q.Row())
        {
            steps.emplace_back(q.Int(0), q.Text(1));
            ops.push_back(q.Text(2).empty() ? 'I' : q.Text(2)[0]);
        }
    }
    if (steps.empty())
        return TM_ERR_NOT_FOUND;
    // Taking back is not journalled, and goes whole or not at all.
    std::string sql = "SAVEPOINT undo; UPDATE undo_state SET active = 0;";
    for (size_t i = 0; i < steps.size(); ++i)
    {
        const auto& [seq, table] = steps[i];
        const Journalled* j = nullptr;
        for (const Journalled& candidate : kJournalled)
            if (table == candidate.table)
                j = &candidate;
        if (!j)
            continue;
        const std::string s = std::to_string(seq);
        const std::string u = "undo_" + table;
        std::string match, newMatch;
        for (const std::string& k : j->keys)
        {
            // Key values are fetched by subqueries inside SQLite, so they need no quoting here and
            // keep their stored type.
            match += std::string(match.empty() ? "" : " AND ") + k + " = (SELECT " + k + " FROM " + u +
                     " WHERE seq = " + s + ")";
            newMatch += std::string(newMatch.empty() ? "" : " AND ") + k + " = (SELECT new_" + k + " FROM " + u +
                        " WHERE seq = " + s + ")";
        }
        const std::string columns = Join(Columns(m_project.Database(), j->table), "");
        if (ops[i] == 'I')
            sql += "DELETE FROM main." + table + " WHERE " + match + ";";
        else
        {
            // The row now stands under its new key. If record 5 became 9, row 9 is deleted before
            // row 5 is put back; otherwise both would remain.
            if (ops[i] == 'U')
                sql += "DELETE FROM main." + table + " WHERE " + newMatch + ";";
            // Deletes and updates both end here, with the old row copied back. Naming the columns
            // leaves out seq and the new keys.
            sql += "INSERT OR REPLACE INTO main." + table + "(" + columns + ") SELECT " + columns + " FROM " + u +
                   " WHERE seq = " + s + ";";
        }
    }
    sql += "DELETE FROM undo_log WHERE cmd = " + std::to_string(command) + ";";
    for (const Journalled& j : kJournalled)
        sql += "DELETE FROM undo_" + std::string(j.table) + " WHERE seq NOT IN (SELECT seq FROM undo_log);";
    sql += "UPDATE undo_state SET active = 1; RELEASE undo;";
    if (Exec(sql) != TM_OK)
    {
        // A failed statement leaves the savepoint open. ROLLBACK TO undoes the work but keeps the
        // savepoint, so RELEASE must follow to close it.
        Exec("ROLLBACK TO undo; RELEASE undo; UPDATE undo_state SET active = 1;");
        return TM_ERR_STORE;
    }
    // Reached only on success, so a failed call leaves the marks as they were and does not touch
    // the project.
    m_project.ClearMarks();
    m_project.Touch();
    return TM_OK;
}

} // namespace Rux::tm
