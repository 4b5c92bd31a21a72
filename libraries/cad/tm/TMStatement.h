/*
 * Prepares SQL on construction and steps it through Row or Done. Parameters count from 1 and are
 * bound before the first step; columns count from 0 and are read only after Row gave true. If
 * preparing fails the statement stays null and both steps answer false, so a loop over its rows
 * runs no times.
 */
#pragma once
// A statement made for one use and finalised with its scope, for the engine's
// parts that query the open project outside its kept statements.
#include <sqlite3.h>

#include <string>

namespace Rux::tm
{

class TMStatement
{
public:
    TMStatement(sqlite3* db, const std::string& sql)
    {
        if (db && sqlite3_prepare_v2(db, sql.c_str(), -1, &m_s, nullptr) != SQLITE_OK)
        {
            sqlite3_finalize(m_s);
            m_s = nullptr;
        }
    }
    ~TMStatement() { sqlite3_finalize(m_s); }
    TMStatement(const TMStatement&) = delete;
    TMStatement& operator=(const TMStatement&) = delete;
    explicit operator bool() const { return m_s != nullptr; }
    bool Row() { return m_s && sqlite3_step(m_s) == SQLITE_ROW; }
    bool Done() { return m_s && sqlite3_step(m_s) == SQLITE_DONE; }
    void Bind(int i, int v) { sqlite3_bind_int(m_s, i, v); }
    void Bind(int i, const std::string& v)
    {
        // SQLITE_TRANSIENT makes SQLite copy the text, so v may be gone before the statement is
        // stepped.
        sqlite3_bind_text(m_s, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    }
    int Int(int c) const { return sqlite3_column_int(m_s, c); }
    double Real(int c) const { return sqlite3_column_double(m_s, c); }
    std::string Text(int c) const
    {
        const auto* p = sqlite3_column_text(m_s, c);
        // A NULL column reads as an empty string here.
        return p ? reinterpret_cast<const char*>(p) : "";
    }
    std::string Blob(int c) const
    {
        const void* p = sqlite3_column_blob(m_s, c);
        // The size is asked after the blob, since fetching the blob may convert the value.
        const int n = sqlite3_column_bytes(m_s, c);
        return p && n > 0 ? std::string(static_cast<const char*>(p), static_cast<size_t>(n)) : std::string();
    }

private:
    sqlite3_stmt* m_s = nullptr;
};

} // namespace Rux::tm
