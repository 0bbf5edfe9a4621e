#pragma once
// One prepared SQLite statement, finalized with the object. Values are bound
// by position (?1, ?2 ...), texts as UTF-8; a failure is kept (ok(),
// code(), message()) and makes every later step fail.

#include <cstdint>
#include <optional>
#include <string>

#include <wx/string.h>

struct sqlite3;
struct sqlite3_stmt;

class SqliteStatement {
public:
    SqliteStatement(sqlite3* db, const char* sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    void bind(int index, int64_t value);
    void bind(int index, const std::optional<int64_t>& value);
    void bind(int index, const wxString& value);
    // SQLITE_ROW, SQLITE_DONE or the error (then kept).
    int step();
    // Ready to step again with new bindings.
    void reset();
    // Finalizes now (a transaction's statements before its COMMIT).
    void finish();

    int64_t integer(int column) const;
    std::optional<int64_t> optionalInteger(int column) const;
    wxString text(int column) const;
    std::string rawText(int column) const;

    bool ok() const { return m_code == 0; }
    int code() const { return m_code; }
    wxString message() const { return m_message; }

    // Runs SQL text without values; empty on success, else the error.
    static wxString Execute(sqlite3* db, const char* sql);
    static wxString Execute(sqlite3* db, const wxString& sql) { return Execute(db, sql.utf8_str().data()); }

private:
    void noteError(int rc);

    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
    int m_code = 0;
    wxString m_message;
};
