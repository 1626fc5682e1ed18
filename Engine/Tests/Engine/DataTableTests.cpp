/*
 * Feeds CSV and JSON text to a data table and checks both the parsed rows and the returned error
 * list, where an empty list means success. Each test builds its table through a helper that sets
 * the row struct first, loads text, then looks rows up by name and type. The last test runs a list
 * of malformed inputs over a table that already holds a row, so a failed load has to remove old
 * rows as well as reject new ones.
 */
#include "DataTableTestTypes.h"

#include "Containers/StringConv.h"

#include <gtest/gtest.h>

namespace
{
// Sets RowStruct before any text is loaded, because a load without it returns errors, as the end
// of the last test checks.
UDataTable* MakeTable()
{
	UDataTable* Table = NewObject<UDataTable>();
	Table->RowStruct = FTestFurnitureRow::StaticStruct();
	return Table;
}

// Puts one error on each line and converts to UTF-8, so a failed assertion can stream the whole
// list through gtest.
std::string Joined(const TArray<FString>& Errors)
{
	FString All;
	for (const FString& Error : Errors)
	{
		All += Error + TEXT("\n");
	}
	return FStringToUTF8(All);
}
} // namespace

TEST(DataTable, ReadsCsvWithQuotedCellsAndColumnsInAnyCase)
{
	UDataTable* Table = MakeTable();
	// After C++ escapes and CSV unquoting, the Tags cell reads ("soft","living") and gives two
	// elements. The Stool row covers a doubled quote, a line break inside quotes and an empty
	// WidthCm cell. Column headers differ in case from the properties, and the first header only
	// marks the row name column.
	const TArray<FString> Errors = Table->CreateTableFromCSVString(TEXT(
		"---,displayname,PRICE,WidthCm,bStackable,Tags\r\n"
		"Sofa,\"Sofa, three seats\",899,210.5,False,\"(\"\"soft\"\",\"\"living\"\")\"\r\n"
		"Stool,\"A \"\"tall\"\"\nstool\",45,,True,\n"));
	ASSERT_TRUE(Errors.IsEmpty()) << Joined(Errors);
	EXPECT_EQ(Table->GetRowNames(), (TArray<FName>{FName(TEXT("Sofa")), FName(TEXT("Stool"))}));

	const FTestFurnitureRow* Sofa = Table->FindRow<FTestFurnitureRow>(FName(TEXT("Sofa")), TEXT("test"));
	ASSERT_NE(Sofa, nullptr);
	EXPECT_EQ(FStringToUTF8(Sofa->DisplayName), "Sofa, three seats");
	EXPECT_EQ(Sofa->Price, 899);
	EXPECT_FLOAT_EQ(Sofa->WidthCm, 210.5f);
	EXPECT_FALSE(Sofa->bStackable);
	ASSERT_EQ(Sofa->Tags.Num(), 2);
	EXPECT_EQ(FStringToUTF8(Sofa->Tags[1]), "living");

	const FTestFurnitureRow* Stool = Table->FindRow<FTestFurnitureRow>(FName(TEXT("stool")), TEXT("test"));
	ASSERT_NE(Stool, nullptr) << "row names compare ignoring case";
	EXPECT_EQ(FStringToUTF8(Stool->DisplayName), "A \"tall\"\nstool");
	EXPECT_FLOAT_EQ(Stool->WidthCm, 0.f) << "an empty cell keeps the default";
	EXPECT_TRUE(Stool->bStackable);

	TArray<FTestFurnitureRow*> Rows;
	Table->GetAllRows(TEXT("test"), Rows);
	ASSERT_EQ(Rows.Num(), 2);
	// GetAllRows must hand out the same row storage as FindRow, in the order of the text, so the
	// pointers are compared rather than the values.
	EXPECT_EQ(Rows[0], Sofa);
}

TEST(DataTable, FindRowRefusesMissingRowsAndWrongTypes)
{
	UDataTable* Table = MakeTable();
	ASSERT_TRUE(Table->CreateTableFromCSVString(TEXT("Name,Price\nLamp,20\n")).IsEmpty());
	EXPECT_EQ(Table->FindRow<FTestFurnitureRow>(FName(TEXT("Chair")), TEXT("test")), nullptr);
	EXPECT_EQ(Table->FindRow<FTestFurnitureRow>(NAME_None, TEXT("test")), nullptr);
	// Lamp exists, but its struct is not FTestOtherRow, so the typed lookup gives null instead of
	// a miscast row. Asking for the parent FTableRowBase is allowed.
	EXPECT_EQ(Table->FindRow<FTestOtherRow>(FName(TEXT("Lamp")), TEXT("test")), nullptr);
	EXPECT_NE(Table->FindRow<FTableRowBase>(FName(TEXT("Lamp")), TEXT("a base of the row struct")), nullptr);
	TArray<FTestOtherRow*> Others;
	Table->GetAllRows(TEXT("test"), Others);
	EXPECT_TRUE(Others.IsEmpty());
}

TEST(DataTable, ReadsJson)
{
	UDataTable* Table = MakeTable();
	// Tags is a JSON string holding the same parenthesised list form as a CSV cell, not a JSON
	// array. Shelf names no other member, so its Price stays at the struct's default of 0.
	const TArray<FString> Errors = Table->CreateTableFromJSONString(uR"J([{"Name": "Desk", "DisplayName": "Oak desk", "Price": 310, "WidthCm": 140.5, "bStackable": true, "Tags": "(\"work\")"},
			{"Name": "Shelf"}])J");
	ASSERT_TRUE(Errors.IsEmpty()) << Joined(Errors);
	const FTestFurnitureRow* Desk = Table->FindRow<FTestFurnitureRow>(FName(TEXT("Desk")), TEXT("test"));
	ASSERT_NE(Desk, nullptr);
	EXPECT_EQ(FStringToUTF8(Desk->DisplayName), "Oak desk");
	EXPECT_EQ(Desk->Price, 310);
	EXPECT_FLOAT_EQ(Desk->WidthCm, 140.5f);
	EXPECT_TRUE(Desk->bStackable);
	EXPECT_EQ(Desk->Tags, (TArray<FString>{TEXT("work")}));
	const FTestFurnitureRow* Shelf = Table->FindRow<FTestFurnitureRow>(FName(TEXT("Shelf")), TEXT("test"));
	ASSERT_NE(Shelf, nullptr);
	EXPECT_EQ(Shelf->Price, 0);
}

TEST(DataTable, BadInputReportsErrorsAndLeavesTheTableEmpty)
{
	// One malformed input; Label names the case in failure output and bJson picks the parser.
	struct FCase
	{
		const char* Label;
		const TCHAR* Text;
		bool bJson;
	};
	// A cell must be used up entirely: "10 chairs" fails in both formats instead of loading as 10.
	// In the repeated CSV row, "sofa" collides with "Sofa" because row names ignore case.
	const FCase Cases[] = {
		{"empty csv", TEXT(""), false},
		{"unknown column", TEXT("Name,Colour\nSofa,Red\n"), false},
		{"value of the wrong type", TEXT("Name,Price\nSofa,cheap\n"), false},
		{"value with text after it", TEXT("Name,Price\nSofa,10 chairs\n"), false},
		{"too few cells", TEXT("Name,Price,WidthCm\nSofa,10\n"), false},
		{"too many cells", TEXT("Name,Price\nSofa,10,20\n"), false},
		{"repeated row", TEXT("Name,Price\nSofa,10\nsofa,20\n"), false},
		{"empty row name", TEXT("Name,Price\n,10\n"), false},
		{"open quote", TEXT("Name,DisplayName\nSofa,\"never closed\n"), false},
		{"not json", TEXT("{oops"), true},
		{"json object, not array", uR"({"Name": "Sofa"})", true},
		{"json row not an object", uR"([1, 2])", true},
		{"json row without name", uR"([{"Price": 3}])", true},
		{"json unknown member", uR"([{"Name": "Sofa", "Colour": "Red"}])", true},
		{"json nested value", uR"([{"Name": "Sofa", "Price": {"Amount": 3}}])", true},
		{"json bad value", uR"([{"Name": "Sofa", "Price": "lots"}])", true},
		{"json value with text after it", uR"([{"Name": "Sofa", "Price": "10 chairs"}])", true},
		{"json repeated row", uR"([{"Name": "Sofa"}, {"Name": "Sofa"}])", true},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Label);
		UDataTable* Table = MakeTable();
		// A good table first, so a refused load must also clear what was there.
		ASSERT_TRUE(Table->CreateTableFromCSVString(TEXT("Name,Price\nLamp,20\n")).IsEmpty());
		const TArray<FString> Errors = Case.bJson ? Table->CreateTableFromJSONString(Case.Text) : Table->CreateTableFromCSVString(Case.Text);
		EXPECT_FALSE(Errors.IsEmpty());
		EXPECT_EQ(Table->GetNumRows(), 0);
		// The false argument turns off the missing-row warning, since here the row is meant to be
		// absent.
		EXPECT_EQ(Table->FindRow<FTestFurnitureRow>(FName(TEXT("Lamp")), TEXT("test"), false), nullptr);
	}

	// The same text loads without errors in the loop above, so the missing row struct alone causes
	// this failure.
	UDataTable* NoStruct = NewObject<UDataTable>();
	EXPECT_FALSE(NoStruct->CreateTableFromCSVString(TEXT("Name,Price\nLamp,20\n")).IsEmpty());
	EXPECT_EQ(NoStruct->GetNumRows(), 0);
}
