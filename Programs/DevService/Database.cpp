/*
 * Opens a SQLite connection and runs prepared statements on it. A statement is compiled in its
 * constructor, takes its values through chained binds, and is then either stepped and read column
 * by column or run to its end. A failed compile or bind is remembered in the statement, so callers
 * need to look only at the result of the last call.
 */
#include "Database.h"

#include <sqlite3.h>

FDatabase::~FDatabase()
{
	if (Db)
	{
		// A failed open can still leave a handle, and it has to be closed too.
		sqlite3_close(Db);
	}
}

bool FDatabase::Open(const std::string& Path, std::string& OutError)
{
	if (sqlite3_open_v2(Path.c_str(), &Db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr) != SQLITE_OK)
	{
		// Without a handle there is no connection to ask for a message.
		OutError = Db ? sqlite3_errmsg(Db) : "cannot open database";
		return false;
	}
	sqlite3_busy_timeout(Db, 2000);
	// With the write-ahead log a commit need not wait for the disk: the file stays whole whatever happens, and only
	// the last commits before a power cut could be lost. Every sign-in commits its tokens, so waiting would cap them.
	return ExecScript("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;");
}

bool FDatabase::ExecScript(const char* Sql)
{
	return sqlite3_exec(Db, Sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

int64_t FDatabase::LastInsertId() const
{
	return sqlite3_last_insert_rowid(Db);
}

int32_t FDatabase::Changes() const
{
	return sqlite3_changes(Db);
}

FStatement::FStatement(const FDatabase& Database, const char* Sql)
{
	if (sqlite3_prepare_v2(Database.Handle(), Sql, -1, &Stmt, nullptr) != SQLITE_OK)
	{
		Stmt = nullptr;
	}
}

FStatement::~FStatement()
{
	sqlite3_finalize(Stmt);
}

FStatement& FStatement::Bind(int32_t Index, int64_t Value)
{
	// The null test comes first, so SQLite never gets a statement that did not compile; |= keeps
	// an earlier failure when a later bind succeeds.
	bFailed |= !Stmt || sqlite3_bind_int64(Stmt, Index, Value) != SQLITE_OK;
	return *this;
}

FStatement& FStatement::Bind(int32_t Index, std::string_view Text)
{
	// SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's text may go before the step.
	bFailed |= !Stmt || sqlite3_bind_text(Stmt, Index, Text.data(), static_cast<int>(Text.size()), SQLITE_TRANSIENT) != SQLITE_OK;
	return *this;
}

FStatement& FStatement::BindBlob(int32_t Index, std::string_view Bytes)
{
	bFailed |= !Stmt || sqlite3_bind_blob(Stmt, Index, Bytes.data(), static_cast<int>(Bytes.size()), SQLITE_TRANSIENT) != SQLITE_OK;
	return *this;
}

FStatement& FStatement::BindNull(int32_t Index)
{
	bFailed |= !Stmt || sqlite3_bind_null(Stmt, Index) != SQLITE_OK;
	return *this;
}

bool FStatement::Step()
{
	// An error ends the rows just as their end does.
	return Stmt && !bFailed && sqlite3_step(Stmt) == SQLITE_ROW;
}

bool FStatement::Run()
{
	if (!Stmt || bFailed)
	{
		return false;
	}
	int Result = sqlite3_step(Stmt);
	while (Result == SQLITE_ROW)
	{
		Result = sqlite3_step(Stmt);
	}
	return Result == SQLITE_DONE;
}

int64_t FStatement::ColumnInt(int32_t Index) const
{
	return sqlite3_column_int64(Stmt, Index);
}

std::string FStatement::ColumnText(int32_t Index) const
{
	const unsigned char* Text = sqlite3_column_text(Stmt, Index);
	return Text ? std::string(reinterpret_cast<const char*>(Text), sqlite3_column_bytes(Stmt, Index)) : std::string();
}

std::string FStatement::ColumnBlob(int32_t Index) const
{
	const void* Bytes = sqlite3_column_blob(Stmt, Index);
	return Bytes ? std::string(static_cast<const char*>(Bytes), sqlite3_column_bytes(Stmt, Index)) : std::string();
}
