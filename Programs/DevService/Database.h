#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

// A thin SQLite wrapper: statements take their values only through bound parameters.
class FDatabase
{
public:
	FDatabase() = default;
	~FDatabase();
	FDatabase(const FDatabase&) = delete;
	FDatabase& operator=(const FDatabase&) = delete;

	bool Open(const std::string& Path, std::string& OutError);
	// Runs fixed schema text; never called with request data.
	bool ExecScript(const char* Sql);
	int64_t LastInsertId() const;
	int32_t Changes() const;
	sqlite3* Handle() const { return Db; }

private:
	sqlite3* Db = nullptr;
};

class FStatement
{
public:
	FStatement(const FDatabase& Database, const char* Sql);
	~FStatement();
	FStatement(const FStatement&) = delete;
	FStatement& operator=(const FStatement&) = delete;

	bool IsValid() const { return Stmt != nullptr; }
	FStatement& Bind(int32_t Index, int64_t Value);
	FStatement& Bind(int32_t Index, std::string_view Text);
	FStatement& BindBlob(int32_t Index, std::string_view Bytes);
	FStatement& BindNull(int32_t Index);
	// True while a row is available.
	bool Step();
	// True when the statement ran to completion without error.
	bool Run();
	int64_t ColumnInt(int32_t Index) const;
	std::string ColumnText(int32_t Index) const;
	std::string ColumnBlob(int32_t Index) const;

private:
	sqlite3_stmt* Stmt = nullptr;
	bool bFailed = false;
};
