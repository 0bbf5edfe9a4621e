/*
 * Wraps one prepared statement. The first error from prepare, bind or step is kept, and afterwards
 * bind and reset do nothing and step returns that kept code. Without a statement, the column
 * readers return 0, null or empty. Execute runs SQL text that takes no values, outside any
 * statement object.
 */
#include "SqliteStatement.h"

#include <sqlite3.h>

SqliteStatement::SqliteStatement(sqlite3* db, const char* sql) : m_db(db)
{
    // A length of -1 reads the SQL up to its NUL. On failure SQLite leaves m_stmt null, so every
    // later call takes its no-statement path.
    const int rc = sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr);
    if (rc != SQLITE_OK)
        noteError(rc);
}

SqliteStatement::~SqliteStatement()
{
    finish();
}

void SqliteStatement::finish()
{
    if (m_stmt)
        sqlite3_finalize(m_stmt);
    m_stmt = nullptr;
}

void SqliteStatement::noteError(int rc)
{
    // Only the first error is kept, since later ones would describe its consequences.
    if (m_code != 0)
        return;
    // The connection's extended code is preferred; rc is used when the connection reports 0.
    m_code = sqlite3_extended_errcode(m_db);
    if (m_code == 0)
        m_code = rc;
    m_message = wxString::FromUTF8(sqlite3_errmsg(m_db));
}

void SqliteStatement::bind(int index, int64_t value)
{
    if (m_stmt && ok()) {
        const int rc = sqlite3_bind_int64(m_stmt, index, sqlite3_int64(value));
        if (rc != SQLITE_OK)
            noteError(rc);
    }
}

void SqliteStatement::bind(int index, const std::optional<int64_t>& value)
{
    if (value) {
        bind(index, *value);
    } else if (m_stmt && ok()) {
        const int rc = sqlite3_bind_null(m_stmt, index);
        if (rc != SQLITE_OK)
            noteError(rc);
    }
}

void SqliteStatement::bind(int index, const wxString& value)
{
    if (m_stmt && ok()) {
        const wxScopedCharBuffer utf8 = value.utf8_str();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, because the UTF-8 buffer is freed when
        // this function returns. The length is given in bytes.
        const int rc = sqlite3_bind_text(m_stmt, index, utf8.data(), int(utf8.length()), SQLITE_TRANSIENT);
        if (rc != SQLITE_OK)
            noteError(rc);
    }
}

int SqliteStatement::step()
{
    if (!m_stmt || !ok())
        return m_code ? m_code : SQLITE_MISUSE;
    const int rc = sqlite3_step(m_stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        noteError(rc);
    return rc;
}

void SqliteStatement::reset()
{
    if (m_stmt && ok()) {
        sqlite3_reset(m_stmt);
        // Clearing the bindings makes any placeholder left unbound on the next step NULL instead
        // of the previous value.
        sqlite3_clear_bindings(m_stmt);
    }
}

int64_t SqliteStatement::integer(int column) const
{
    return m_stmt ? int64_t(sqlite3_column_int64(m_stmt, column)) : 0;
}

std::optional<int64_t> SqliteStatement::optionalInteger(int column) const
{
    // A NULL column gives nullopt, which integer would have turned into 0.
    if (!m_stmt || sqlite3_column_type(m_stmt, column) == SQLITE_NULL)
        return std::nullopt;
    return integer(column);
}

std::string SqliteStatement::rawText(int column) const
{
    if (!m_stmt)
        return std::string();
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    // The length comes from sqlite3_column_bytes, so text containing NUL bytes is kept whole.
    return bytes ? std::string(bytes, size_t(sqlite3_column_bytes(m_stmt, column))) : std::string();
}

wxString SqliteStatement::text(int column) const
{
    const std::string bytes = rawText(column);
    return wxString::FromUTF8(bytes.data(), bytes.size());
}

wxString SqliteStatement::Execute(sqlite3* db, const char* sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) == SQLITE_OK)
        return wxString();
    // SQLite allocates the message, so it is freed with sqlite3_free. "error" is used when SQLite
    // gives no message.
    wxString message = error ? wxString::FromUTF8(error) : wxString("error");
    sqlite3_free(error);
    return message;
}
