/*
 * Tests the binary save format from two sides: files made by the writer and files put together
 * byte by byte. Fill gives an object recognisable values, Save turns it into bytes, some tests
 * then damage or rename parts of those bytes, and Load or LoadResult reads them back for
 * comparison with the source or with an exact ESaveGameLoadResult. Writer-made files carry a
 * payload size and checksum behind the class path, so an edit meant to reach the property reader
 * has to be followed by Reseal. FBytes avoids this by writing version 1 headers, which have no
 * checksum.
 */
#include "SaveGameTestTypes.h"

#include "Containers/StringConv.h"
#include "Internationalization/StringTableRegistry.h"
#include "Misc/OutputDeviceRedirector.h"
#include "Misc/OutputDeviceStdErr.h"
#include "Serialization/SaveGameArchive.h"
#include "UObject/StrongObjectPtr.h"
#include "UObject/UnrealType.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace
{
// Used both to register the table and to refer to it, so the two cannot drift apart.
const TCHAR* TestTable = TEXT("SaveTestTable");

/** Thousands of refused files would each print their reason. */
class FQuietLog
{
public:
	FQuietLog() { GLog->RemoveOutputDevice(FOutputDeviceStdErr::Get()); }
	// Brings the log back at the end of the scope, also when an ASSERT leaves the test early.
	~FQuietLog() { GLog->AddOutputDevice(FOutputDeviceStdErr::Get()); }
};

// Runs before TableText is set in Fill, so that the key can be looked up and gives "Hello" after
// loading.
void RegisterTestTable()
{
	FStringTableRegistry::Get().Internal_NewLocTable(FName(TestTable), TEXT("SaveTest"));
	FStringTableRegistry::Get().Internal_SetLocTableEntry(FName(TestTable), TEXT("Greeting"), TEXT("Hello"));
}

// Roughness and Thickness differ from their defaults of 1.0 and 20.0, which shows whether a
// filtered save left them out. The second tag has letters outside ASCII to test the stored text.
FSaveTestWallRecord MakeWall(const TCHAR* Id)
{
	FSaveTestWallRecord Wall;
	Wall.InstanceUniqueId = Id;
	Wall.ActorTransform = FTransform(FRotator(0.0, 90.0, 0.0), FVector(100.0, -20.5, 0.0), FVector(1.0, 2.0, 1.0));
	Wall.Roughness = 0.25f;
	Wall.Thickness = 12.5;
	FSaveTestInner Mesh;
	Mesh.Count = 3;
	Mesh.Tags = {TEXT("DynamicMeshComponent"), TEXT("Ön yüz")};
	Wall.MeshData.Add(TEXT("DynamicMeshComponent"), Mesh);
	return Wall;
}

/** Every property set away from its default. */
void Fill(USaveTestGame* Game, UObject* Referenced)
{
	RegisterTestTable();
	Game->bFlag = true;
	Game->bBitField = 1;
	Game->Int8Value = -8;
	Game->Int16Value = -1600;
	Game->UserId = 42;
	// Minus two to the power of 40 does not fit into 32 bits, so a value cut short on the way
	// would show.
	Game->Int64Value = -(int64(1) << 40);
	Game->ByteValue = 200;
	Game->UInt16Value = 65000;
	// Above the largest int32, 2147483647, so it would come back negative if it were handled as
	// signed.
	Game->UInt32Value = 4000000000u;
	Game->UInt64Value = ~uint64(0) - 5;
	// Not exact in binary, and neither is the double below: any rounding on the way would change
	// the bits.
	Game->FloatValue = 0.1f;
	Game->DoubleValue = -1.0 / 3.0;
	// Quotes, brackets, a line break and a tab would break a text format; here they must pass
	// through as plain characters.
	Game->Name = TEXT("Salon \"büyük\", (köşe)=1\n\ttab");
	Game->Label = FName(TEXT("Living_Room_3"));
	Game->PlainText = FText::FromString(TEXT("Düz metin"));
	Game->LiteralText = NSLOCTEXT("SaveTest", "Literal", "Literal text");
	Game->TableText = FText::FromStringTable(FName(TestTable), TEXT("Greeting"));
	Game->Kind = ESaveTestKind::Window;
	Game->Legacy = STL_Second;
	Game->Inner.Count = 9;
	// The empty string in the middle must keep its place in the array.
	Game->Inner.Tags = {TEXT("a"), TEXT(""), TEXT("ğ")};
	Game->Inner.Point = FVector2D(1.5, -2.5);
	Game->Numbers = {1, -2, 3};
	Game->Switches = {true, false, true};
	FSaveTestInner Second;
	Second.Count = 2;
	Game->Inners = {Game->Inner, Second};
	Game->InnerByName.Add(TEXT("first"), Game->Inner);
	Game->InnerByName.Add(TEXT("second"), Second);
	Game->Names.Add(7, TEXT("seven"));
	Game->Names.Add(-1, TEXT("minus one"));
	Game->NameSet.Add(FName(TEXT("Floor")));
	Game->NameSet.Add(FName(TEXT("Roof")));
	Game->Kinds = {ESaveTestKind::Door, ESaveTestKind::Window};
	FSaveTestRecord Base;
	Base.InstanceUniqueId = TEXT("0123456789ABCDEF0123456789ABCDEF");
	// A derived record, a plain base record and an empty one: each entry has to come back with its
	// own type, the last with none.
	Game->SavedRecords = {FInstancedStruct::Make(MakeWall(TEXT("W1"))), FInstancedStruct::Make(Base), FInstancedStruct()};
	Game->OneRecord = FInstancedStruct::Make(MakeWall(TEXT("W2")));
	FSaveTestUnrelated Unrelated;
	Unrelated.Value = 77;
	Game->AnyStruct = FInstancedStruct::Make(Unrelated);
	// May be null or the game object itself, depending on the test.
	Game->Reference = Referenced;
	Game->WeakReference = Referenced;
	Game->SoftReference = TSoftObjectPtr<UObject>(FSoftObjectPath(TEXT("/Game/Models/Chair.Chair")));
	Game->SoftClass = TSoftClassPtr<UObject>(FSoftObjectPath(TEXT("/Script/SaveGameTests.SaveTestForeign")));
	Game->ClassReference = USaveTestForeign::StaticClass();
	Game->Path = FSoftObjectPath(TEXT("/Game/Core/Localization/UI_Strings.UI_Strings"));
	Game->Guid = FGuid(0x01234567u, 0x89ABCDEFu, 0xFEDCBA98u, 0x76543210u);
	Game->Date = FDateTime(2026, 12, 21, 15, 30, 5, 123);
	Game->Duration = FTimespan::FromSeconds(180.0);
	Game->Location = FVector(1.0, 2.0, 3.0);
	Game->Rotation = FRotator(10.0, 20.0, 30.0);
	Game->Transform = FTransform(FRotator(0.0, 45.0, 0.0), FVector(5.0, 6.0, 7.0), FVector(2.0, 2.0, 2.0));
	Game->Color = FColor(10, 20, 30, 40);
	Game->LinearColor = FLinearColor(0.1f, 0.2f, 0.3f, 0.4f);
	// Must not reach the file: after loading, the tests expect the default of 5 here.
	Game->TransientValue = 99;
	Game->FlaggedValue = 13;
	FSaveTestNode Leaf;
	Game->Tree.Children = {Leaf, Leaf};
}

// Uses EXPECT because a function with a return value cannot ASSERT; after a failed save the test
// goes on with whatever Bytes holds.
TArray<uint8> Save(const UObject* Object, const FSaveGameWriteOptions& Options = FSaveGameWriteOptions())
{
	TArray<uint8> Bytes;
	EXPECT_TRUE(SaveObjectToBytes(Object, Bytes, Options));
	return Bytes;
}

template <class T>
T* Load(const TArray<uint8>& Bytes, ESaveGameLoadResult* OutResult = nullptr)
{
	// Null when the load was refused. The result is not held by anything, so callers put it into a
	// TStrongObjectPtr.
	return Cast<T>(LoadObjectFromBytes(Bytes, T::StaticClass(), nullptr, OutResult));
}

// Returns the reader's verdict and on every call also checks that an object comes back exactly
// when the verdict is Success. The loops over damaged files rely on that second check.
ESaveGameLoadResult LoadResult(TArrayView<const uint8> Bytes, const UClass* Expected = USaveTestGame::StaticClass())
{
	// Starts as Success, so a reader that returned null without giving a reason would fail the
	// check below.
	ESaveGameLoadResult Result = ESaveGameLoadResult::Success;
	UObject* Loaded = LoadObjectFromBytes(Bytes, Expected, nullptr, &Result);
	EXPECT_EQ(Loaded == nullptr, Result != ESaveGameLoadResult::Success) << FStringToUTF8(LexToString(Result));
	return Result;
}

// Text as files store it: two bytes per character, low byte first and no terminator. The letter ğ,
// U+011F, becomes 1F 01.
TArray<uint8> Utf16(const FString& Text)
{
	TArray<uint8> Bytes;
	for (int32 Index = 0; Index < Text.Len(); ++Index)
	{
		Bytes.Add(static_cast<uint8>(Text[Index] & 0xFF));
		Bytes.Add(static_cast<uint8>(Text[Index] >> 8));
	}
	return Bytes;
}

uint32 ReadU32(const TArray<uint8>& Bytes, int32 Offset)
{
	// Low byte first, so 2A 00 00 00 reads as 42. Each byte is widened before its shift, because a
	// byte of 0x80 or more shifted by 24 would not fit into an int.
	return uint32(Bytes[Offset]) | uint32(Bytes[Offset + 1]) << 8 | uint32(Bytes[Offset + 2]) << 16 | uint32(Bytes[Offset + 3]) << 24;
}

/** Where a written file's payload size and checksum sit: after the magic, the version and the class path. */
int32 SealOffset(const TArray<uint8>& Bytes)
{
	// The path's length in characters stands at byte 8. With the 34 characters of
	// /Script/SaveGameTests.SaveTestGame this gives 80: the size at 80, the checksum at 84, the
	// payload from 88.
	return 12 + 2 * static_cast<int32>(ReadU32(Bytes, 8));
}

/** After an edit by hand, gives a written file the checksum of its new payload, so the edit is what gets tested. */
void Reseal(TArray<uint8>& Bytes)
{
	// Leaves alone what has no checksum to renew: files too short for a header, foreign ones and
	// version 1 files.
	if (Bytes.Num() < 12 || ReadU32(Bytes, 0) != SaveGameFormat::Magic || ReadU32(Bytes, 4) < SaveGameFormat::FirstChecksummedVersion)
	{
		return;
	}
	const int32 Payload = SealOffset(Bytes) + 8;
	// Covers the payload only, not the header. The stored size is not renewed, so an edit must
	// keep the file's length.
	const uint32 Crc = SaveGameFormat::ComputeChecksum(TArrayView<const uint8>(Bytes.GetData() + Payload, Bytes.Num() - Payload));
	for (int32 Byte = 0; Byte < 4; ++Byte)
	{
		// The checksum is the last four bytes before the payload, low byte first.
		Bytes[Payload - 4 + Byte] = static_cast<uint8>(Crc >> (8 * Byte));
	}
}

/** Replaces every occurrence of From (as stored, UTF-16) by To of the same length; the number replaced. */
int32 ReplaceStored(TArray<uint8>& Bytes, const FString& From, const FString& To)
{
	// Equal lengths keep the stored string lengths, tag sizes and offsets true.
	check(From.Len() == To.Len());
	const TArray<uint8> Needle = Utf16(From);
	const TArray<uint8> Replacement = Utf16(To);
	int32 Replaced = 0;
	// Goes byte by byte, because a string may start at an odd offset.
	for (int32 Start = 0; Start + Needle.Num() <= Bytes.Num(); ++Start)
	{
		if (std::memcmp(Bytes.GetData() + Start, Needle.GetData(), Needle.Num()) == 0)
		{
			std::memcpy(Bytes.GetData() + Start, Replacement.GetData(), Replacement.Num());
			++Replaced;
		}
	}
	// Without this the reader would stop at the checksum and never look at the changed name.
	Reseal(Bytes);
	return Replaced;
}

/** Builds files by hand, for shapes the writer never makes. */
struct FBytes
{
	// The file so far. Each method appends to it and returns the same object, so a whole file
	// reads as one chain.
	TArray<uint8> Data;
	FBytes& U8(uint8 Value)
	{
		Data.Add(Value);
		return *this;
	}
	FBytes& U32(uint32 Value)
	{
		for (int32 Byte = 0; Byte < 4; ++Byte)
		{
			Data.Add(static_cast<uint8>(Value >> (8 * Byte)));
		}
		return *this;
	}
	FBytes& Str(const FString& Value)
	{
		// The length counts characters, not bytes: "abc" is stored as 3 followed by six bytes.
		U32(static_cast<uint32>(Value.Len()));
		Data.Append(Utf16(Value));
		return *this;
	}
	/** A version 1 header, as older builds wrote it: without a checksum, so the rest can be made by hand. */
	FBytes& Header(const FString& ClassPath = USaveTestGame::StaticClass()->GetPathName())
	{
		return U32(SaveGameFormat::Magic).U32(1).Str(ClassPath);
	}
	/** A tag whose value follows; Size is what the tag claims. */
	FBytes& Tag(const TCHAR* Name, uint8 TypeCode, uint32 Size)
	{
		// The zero is the element index within the property. Size is written as given, even when
		// wrong, which is how the damaged cases are made. An array tag does not fit this shape and
		// is written out by hand.
		return Str(Name).U32(0).U8(TypeCode).U32(Size);
	}
};

// Type codes as files store them.
constexpr uint8 CodeBool = 1;
constexpr uint8 CodeInt32 = 4;
constexpr uint8 CodeString = 12;
constexpr uint8 CodeInstancedStruct = 17;
// An array's tag also holds the type code of its elements, between its own code and the size.
constexpr uint8 CodeArray = 18;

// Compares all properties, inherited ones included, but passes over transient ones, which are not
// stored. Actual must be of Expected's class or a child of it, since the offsets come from that
// class.
void ExpectSameStoredProperties(const UObject* Expected, const UObject* Actual)
{
	for (TFieldIterator<FProperty> It(Expected->GetClass()); It; ++It)
	{
		if (!It->HasAnyPropertyFlags(CPF_Transient))
		{
			EXPECT_TRUE(It->Identical_InContainer(Expected, Actual)) << FStringToUTF8(It->GetName());
		}
	}
}
} // namespace

TEST(SaveGameFormat, EveryPropertyKindRoundTripsBitForBit)
{
	// Held for the whole test, so the stored reference still finds a living object when the file
	// is loaded.
	TStrongObjectPtr<USaveTestForeign> Referenced(NewObject<USaveTestForeign>());
	TStrongObjectPtr<USaveTestGame> Source(NewObject<USaveTestGame>());
	Fill(Source.Get(), Referenced.Get());
	const TArray<uint8> Bytes = Save(Source.Get());

	FString ClassPath;
	// Reads the class from the header without creating an object.
	EXPECT_EQ(FSaveGameReader::PeekClassPath(Bytes, ClassPath), ESaveGameLoadResult::Success);
	EXPECT_EQ(ClassPath, TEXT("/Script/SaveGameTests.SaveTestGame"));

	// Starts with a failure value, so Success can only come from the load.
	ESaveGameLoadResult Result = ESaveGameLoadResult::Corrupt;
	TStrongObjectPtr<USaveTestGame> Loaded(Load<USaveTestGame>(Bytes, &Result));
	ASSERT_TRUE(Loaded.Get()) << FStringToUTF8(LexToString(Result));
	EXPECT_EQ(Result, ESaveGameLoadResult::Success);
	ExpectSameStoredProperties(Source.Get(), Loaded.Get());
	// Saving the loaded object again must give the same bytes, which also covers the order of map
	// and set entries.
	EXPECT_EQ(Save(Loaded.Get()), Bytes);

	// Spot checks of what identity alone would not show.
	EXPECT_TRUE(Loaded->Name.Equals(Source->Name, ESearchCase::CaseSensitive));
	EXPECT_TRUE(Loaded->TableText.IsFromStringTable());
	EXPECT_EQ(Loaded->TableText.ToString(), TEXT("Hello"));
	FString Namespace;
	FString Key;
	// A literal text keeps its namespace and key, not just the words it shows.
	EXPECT_TRUE(Loaded->LiteralText.GetNamespaceAndKey(Namespace, Key));
	EXPECT_EQ(Key, TEXT("Literal"));
	EXPECT_EQ(Loaded->Reference, Referenced.Get());
	EXPECT_EQ(Loaded->WeakReference.Get(), Referenced.Get());
	EXPECT_EQ(Loaded->ClassReference.Get(), USaveTestForeign::StaticClass());
	ASSERT_EQ(Loaded->SavedRecords.Num(), 3);
	EXPECT_EQ(Loaded->SavedRecords[0].GetScriptStruct(), FSaveTestWallRecord::StaticStruct());
	EXPECT_EQ(Loaded->SavedRecords[0].Get<FSaveTestWallRecord>().MeshData[TEXT("DynamicMeshComponent")].Tags[1], TEXT("Ön yüz"));
	// The empty record is still the third entry rather than dropped.
	EXPECT_FALSE(Loaded->SavedRecords[2].IsValid());
	EXPECT_EQ(Loaded->AnyStruct.Get<FSaveTestUnrelated>().Value, 77);
	EXPECT_EQ(Loaded->Date, Source->Date);
	EXPECT_EQ(Loaded->Duration, Source->Duration);
	// The default, not the 99 that Fill set.
	EXPECT_EQ(Loaded->TransientValue, 5);
}

TEST(SaveGameFormat, TransientIsSkippedAndSaveGameFilteringIsAnOption)
{
	TStrongObjectPtr<USaveTestGame> Source(NewObject<USaveTestGame>());
	Fill(Source.Get(), nullptr);

	TStrongObjectPtr<USaveTestGame> Everything(Load<USaveTestGame>(Save(Source.Get())));
	ASSERT_TRUE(Everything.Get());
	EXPECT_EQ(Everything->TransientValue, 5);
	// Unflagged fields of nested records are kept by default (they carry the material values).
	EXPECT_EQ(Everything->OneRecord.Get<FSaveTestWallRecord>().Roughness, 0.25f);

	FSaveGameWriteOptions FlaggedOnly;
	// Keeps only properties marked for save games; the rest must come back with their defaults.
	FlaggedOnly.bSaveGameFlaggedOnly = true;
	TStrongObjectPtr<USaveTestGame> Flagged(Load<USaveTestGame>(Save(Source.Get(), FlaggedOnly)));
	ASSERT_TRUE(Flagged.Get());
	EXPECT_EQ(Flagged->FlaggedValue, 13);
	// Fill set 42, but this property is not flagged, so the default of -1 is what loads.
	EXPECT_EQ(Flagged->UserId, -1);
	EXPECT_TRUE(Flagged->Name.IsEmpty());

	FSaveTestWallRecord Wall = MakeWall(TEXT("W9"));
	TArray<uint8> RecordBytes;
	// The same option has to work for a bare struct: the id and the transform survive, the
	// roughness and the thickness fall back.
	ASSERT_TRUE(FSaveGameWriter::WriteStruct(FSaveTestWallRecord::StaticStruct(), &Wall, RecordBytes, FlaggedOnly));
	FSaveTestWallRecord Read;
	ASSERT_EQ(FSaveGameReader::ReadStruct(RecordBytes, FSaveTestWallRecord::StaticStruct(), &Read), ESaveGameLoadResult::Success);
	EXPECT_EQ(Read.InstanceUniqueId, TEXT("W9"));
	// A tolerance of zero asks for exactly equal numbers.
	EXPECT_TRUE(Read.ActorTransform.Equals(Wall.ActorTransform, 0.0));
	EXPECT_EQ(Read.Roughness, 1.0f);
	EXPECT_EQ(Read.Thickness, 20.0);
}

TEST(SaveGameFormat, ReferencesResolveOnlyToObjectsInMemory)
{
	TStrongObjectPtr<USaveTestGame> Source(NewObject<USaveTestGame>());
	USaveTestForeign* Gone = NewObject<USaveTestForeign>();
	Source->Reference = Gone;
	Source->SoftReference = TSoftObjectPtr<UObject>(FSoftObjectPath(TEXT("/Game/Missing.Missing")));
	// Saved while Gone is alive, so the file holds its path.
	const TArray<uint8> Bytes = Save(Source.Get());
	// Cleared before the collection, so that nothing in the source still points at the object when
	// it goes.
	Source->Reference = nullptr;
	Gone->MarkAsGarbage();
	CollectGarbage();

	TStrongObjectPtr<USaveTestGame> Loaded(Load<USaveTestGame>(Bytes));
	ASSERT_TRUE(Loaded.Get());
	// A reference that finds no object becomes null and does not make the load fail.
	EXPECT_EQ(Loaded->Reference, nullptr);
	// Soft paths are data: kept even when nothing is loaded there.
	EXPECT_EQ(Loaded->SoftReference.ToString(), TEXT("/Game/Missing.Missing"));
}

TEST(SaveGameFormat, TheHeaderClassMustBeTheExpectedOneOrAChild)
{
	TStrongObjectPtr<USaveTestChildGame> Child(NewObject<USaveTestChildGame>());
	Child->Extra = TEXT("child");
	Child->UserId = 8;
	ESaveGameLoadResult Result = ESaveGameLoadResult::Corrupt;
	// The caller asks for the base class, but the class in the header decides what is created.
	TStrongObjectPtr<USaveTestGame> AsBase(Load<USaveTestGame>(Save(Child.Get()), &Result));
	ASSERT_TRUE(AsBase.Get());
	ASSERT_TRUE(AsBase->IsA<USaveTestChildGame>());
	EXPECT_EQ(static_cast<USaveTestChildGame*>(AsBase.Get())->Extra, TEXT("child"));

	TStrongObjectPtr<USaveTestForeign> Foreign(NewObject<USaveTestForeign>());
	// A class beside the expected one is refused, and below so is a parent where a child is
	// expected.
	EXPECT_EQ(LoadResult(Save(Foreign.Get())), ESaveGameLoadResult::WrongClass);
	TStrongObjectPtr<USaveTestGame> Base(NewObject<USaveTestGame>());
	EXPECT_EQ(LoadResult(Save(Base.Get()), USaveTestChildGame::StaticClass()), ESaveGameLoadResult::WrongClass);
	EXPECT_EQ(LoadResult(Save(Base.Get()), nullptr), ESaveGameLoadResult::WrongClass) << "no expected class accepts nothing";

	struct FCase
	{
		const TCHAR* Label;
		TArray<uint8> Bytes;
		ESaveGameLoadResult Expected;
	};
	// The minimal case is the shortest file that loads: a header and a tag count of zero. One more
	// byte behind it makes the file Corrupt, so the reader has to use up everything. UObject is a
	// known class but a parent of the expected one, hence WrongClass and not UnknownClass.
	const FCase Cases[] = {
		{TEXT("empty"), {}, ESaveGameLoadResult::Truncated},
		{TEXT("png"), {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 0}, ESaveGameLoadResult::NotASaveGame},
		{TEXT("newer version"), FBytes().U32(SaveGameFormat::Magic).U32(SaveGameFormat::Version + 1).Str(TEXT("/Script/SaveGameTests.SaveTestGame")).U32(0).Data, ESaveGameLoadResult::UnsupportedVersion},
		{TEXT("version zero"), FBytes().U32(SaveGameFormat::Magic).U32(0).Data, ESaveGameLoadResult::UnsupportedVersion},
		{TEXT("unknown class"), FBytes().Header(TEXT("/Script/Halvorin.NoSuchSaveGame")).U32(0).Data, ESaveGameLoadResult::UnknownClass},
		{TEXT("short class name"), FBytes().Header(TEXT("SaveTestGame")).U32(0).Data, ESaveGameLoadResult::UnknownClass},
		{TEXT("a struct, not a class"), FBytes().Header(TEXT("/Script/SaveGameTests.SaveTestInner")).U32(0).Data, ESaveGameLoadResult::UnknownClass},
		{TEXT("UObject itself"), FBytes().Header(TEXT("/Script/CoreUObject.Object")).U32(0).Data, ESaveGameLoadResult::WrongClass},
		{TEXT("trailing bytes"), FBytes().Header().U32(0).U8(0).Data, ESaveGameLoadResult::Corrupt},
		{TEXT("minimal"), FBytes().Header().U32(0).Data, ESaveGameLoadResult::Success},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(LoadResult(Case.Bytes), Case.Expected) << FStringToUTF8(Case.Label);
	}
}

TEST(SaveGameFormat, OlderFilesLoadWithDefaults)
{
	// Saved as the V1 types and then renamed in the bytes to the V2 types, which gives a file from
	// before the types changed.
	TStrongObjectPtr<USaveTestStoreV1> Old(NewObject<USaveTestStoreV1>());
	Old->Count = 5;
	Old->Removed = 99;
	Old->First = ESaveTestColorV1::Red;
	Old->Second = ESaveTestColorV1::Green;
	Old->Part.Width = 30;
	Old->Part.Obsolete = 1;
	FSaveTestPartV1 Item;
	Item.Width = 40;
	Old->Parts = {Item, Item};
	Old->Widened = 123456;
	Old->Retyped = TEXT("not a number");
	TArray<uint8> Bytes = Save(Old.Get());
	// The one place is the class path in the header; without the change the file would still load
	// as V1.
	EXPECT_EQ(ReplaceStored(Bytes, TEXT("SaveTestStoreV1"), TEXT("SaveTestStoreV2")), 1);
	// Once for each of the two enum properties, First and Second.
	EXPECT_EQ(ReplaceStored(Bytes, TEXT("SaveTestColorV1"), TEXT("SaveTestColorV2")), 2);
	// Three parts are stored but the name appears twice: Part and the array Parts each name the
	// struct once, not once per element.
	EXPECT_EQ(ReplaceStored(Bytes, TEXT("SaveTestPartV1"), TEXT("SaveTestPartV2")), 2);

	ESaveGameLoadResult Result = ESaveGameLoadResult::Corrupt;
	TStrongObjectPtr<USaveTestStoreV2> New(Load<USaveTestStoreV2>(Bytes, &Result));
	ASSERT_TRUE(New.Get()) << FStringToUTF8(LexToString(Result));
	EXPECT_EQ(New->Count, 5);
	// Not in the file, so the default of the new type stays.
	EXPECT_EQ(New->Added, 7);
	// By name: Red is 1 now; Green was renamed, so the default stays.
	EXPECT_EQ(New->First, ESaveTestColorV2::Red);
	// Green does not exist in V2, and the default is Blue.
	EXPECT_EQ(New->Second, ESaveTestColorV2::Blue);
	EXPECT_EQ(New->Part.Width, 30);
	EXPECT_EQ(New->Part.Height, 280);
	ASSERT_EQ(New->Parts.Num(), 2);
	EXPECT_EQ(New->Parts[1].Width, 40);
	EXPECT_EQ(New->Parts[1].Height, 280);
	// An integer in the file, a floating-point number in the new type: the value is converted.
	EXPECT_EQ(New->Widened, 123456.0);
	// Text where the new type wants a number: the stored value is passed over and the default of
	// 11 stays.
	EXPECT_EQ(New->Retyped, 11);

	// A newer file (fields this build lacks) loads into the older type the same way.
	FSaveTestPartV2 Newer;
	Newer.Width = 3;
	Newer.Height = 4;
	TArray<uint8> PartBytes;
	ASSERT_TRUE(FSaveGameWriter::WriteStruct(FSaveTestPartV2::StaticStruct(), &Newer, PartBytes));
	FSaveTestPartV1 Older;
	// Set before reading, to show that a field missing from the file keeps what the target already
	// held.
	Older.Obsolete = 6;
	ASSERT_EQ(FSaveGameReader::ReadStruct(PartBytes, FSaveTestPartV1::StaticStruct(), &Older), ESaveGameLoadResult::Success);
	EXPECT_EQ(Older.Width, 3);
	EXPECT_EQ(Older.Obsolete, 6);

	// An unknown tag of a type no build has ever written is skipped by its size.
	const TArray<uint8> Unknown = FBytes().Header().U32(2).Tag(TEXT("FromTheFuture"), CodeString, 10).U32(3).U8('a').U8(0).U8('b').U8(0).U8('c').U8(0).Tag(TEXT("UserId"), CodeInt32, 4).U32(17).Data;
	// The unknown tag claims 10 bytes: 4 for the length and 3 x 2 for the characters. Skipping
	// just that many leads to the UserId tag, so 17 shows that the reader kept its place.
	TStrongObjectPtr<USaveTestGame> WithUnknown(Load<USaveTestGame>(Unknown));
	ASSERT_TRUE(WithUnknown.Get());
	EXPECT_EQ(WithUnknown->UserId, 17);
}

TEST(SaveGameFormat, EveryDamagedByteIsRefused)
{
	TStrongObjectPtr<USaveTestGame> Source(NewObject<USaveTestGame>());
	// The object refers to itself, so the reference resolves without a second object.
	Fill(Source.Get(), Source.Get());
	const TArray<uint8> Bytes = Save(Source.Get());
	FQuietLog Quiet;
	for (int32 Position = 0; Position < Bytes.Num(); ++Position)
	{
		// The lowest bit, the highest bit and all eight: small and large changes at every
		// position.
		for (const uint8 Flip : {uint8(0x01), uint8(0x80), uint8(0xFF)})
		{
			TArray<uint8> Damaged = Bytes;
			Damaged[Position] ^= Flip;
			// Asks only for a refusal, since the reason depends on which part of the file was hit.
			ASSERT_NE(LoadResult(Damaged), ESaveGameLoadResult::Success) << "byte " << Position << " flipped by " << int32(Flip);
		}
	}

	// Damage after the header is named for what it is, here in a tag name and in the value of UserId.
	TArray<uint8> Damaged = Bytes;
	// The payload starts 8 bytes behind the seal's offset with the 4 byte tag count, so 12 is
	// where the first tag's stored name begins, with its length.
	Damaged[SealOffset(Bytes) + 12] ^= 0x01;
	EXPECT_EQ(LoadResult(Damaged), ESaveGameLoadResult::ChecksumMismatch);
	const TArray<uint8> Name = Utf16(TEXT("UserId"));
	for (int32 Start = 0; Start + Name.Num() <= Bytes.Num(); ++Start)
	{
		if (std::memcmp(Bytes.GetData() + Start, Name.GetData(), Name.Num()) == 0)
		{
			Damaged = Bytes;
			// The low byte of the second character, which turns UserId into UrerId. Without the
			// checksum it would pass for an unknown tag.
			Damaged[Start + 2] ^= 0x01;
			EXPECT_EQ(LoadResult(Damaged), ESaveGameLoadResult::ChecksumMismatch);
			Damaged = Bytes;
			// Behind the name come the index (4 bytes), the type code (1) and the size (4), so 9
			// bytes on is the value's low byte. The flip makes 43 out of 42, a believable number
			// that only the checksum can catch.
			Damaged[Start + Name.Num() + 9] ^= 0x01;
			EXPECT_EQ(LoadResult(Damaged), ESaveGameLoadResult::ChecksumMismatch);
		}
	}
	EXPECT_TRUE(FCString::Strcmp(LexToString(ESaveGameLoadResult::ChecksumMismatch), TEXT("ChecksumMismatch")) == 0);
}

TEST(SaveGameFormat, VersionOneFilesWithoutAChecksumStillLoad)
{
	TStrongObjectPtr<USaveTestGame> Source(NewObject<USaveTestGame>());
	Fill(Source.Get(), Source.Get());
	TArray<uint8> Bytes = Save(Source.Get());
	ASSERT_EQ(Bytes[4], SaveGameFormat::Version);
	// The same file as version 1 wrote it: the version, and no size or checksum after the class path.
	const int32 Offset = SealOffset(Bytes);
	Bytes[4] = 1;
	// The size and the checksum, four bytes each; the payload then follows the class path
	// directly.
	Bytes.RemoveAt(Offset, 8);
	TStrongObjectPtr<USaveTestGame> Loaded(Load<USaveTestGame>(Bytes));
	ASSERT_TRUE(Loaded.Get());
	ExpectSameStoredProperties(Source.Get(), Loaded.Get());
	EXPECT_EQ(Loaded->UserId, 42);
}

TEST(SaveGameFormat, TruncatedFilesAreRefusedAtEveryLength)
{
	TStrongObjectPtr<USaveTestGame> Source(NewObject<USaveTestGame>());
	Fill(Source.Get(), Source.Get());
	const TArray<uint8> Bytes = Save(Source.Get());
	// Makes sure there is a real file to cut, so the loop below does not pass on next to nothing.
	ASSERT_GT(Bytes.Num(), 100);
	FQuietLog Quiet;
	for (int32 Length = 0; Length < Bytes.Num(); ++Length)
	{
		// A view of the first Length bytes. The rest still lies behind it in memory, so the reader
		// has to go by the view's length.
		const ESaveGameLoadResult Result = LoadResult(TArrayView<const uint8>(Bytes.GetData(), Length));
		ASSERT_NE(Result, ESaveGameLoadResult::Success) << "length " << Length;
	}
}

TEST(SaveGameFormat, OversizedCountsAndLengthsAreRefused)
{
	struct FCase
	{
		const TCHAR* Label;
		TArray<uint8> Bytes;
		ESaveGameLoadResult Expected;
	};
	// The largest count a file can state. Had the reader reserved memory for it before checking,
	// the test would ask for billions of elements.
	const uint32 Huge = 0xFFFFFFFFu;
	// The smallest array count that must be refused.
	const uint32 JustOverCap = static_cast<uint32>(SaveGameFormat::MaxElements + 1);
	// A number over its limit is TooLarge; one within the limit but beyond the bytes that follow
	// is Truncated. In the last case the tag's 6 bytes hold the length and one character, while
	// the length of 2 needs 8, so the reader must stop at the end of the tag although the file
	// goes on.
	const FCase Cases[] = {
		{TEXT("class path length"), FBytes().U32(SaveGameFormat::Magic).U32(SaveGameFormat::Version).U32(Huge).Data, ESaveGameLoadResult::TooLarge},
		{TEXT("class path beyond the data"), FBytes().U32(SaveGameFormat::Magic).U32(SaveGameFormat::Version).U32(100).Data, ESaveGameLoadResult::Truncated},
		{TEXT("tag count"), FBytes().Header().U32(Huge).Data, ESaveGameLoadResult::TooLarge},
		{TEXT("tag count beyond the data"), FBytes().Header().U32(1000).Data, ESaveGameLoadResult::Truncated},
		{TEXT("tag name length"), FBytes().Header().U32(1).U32(Huge).U32(0).U32(0).U8(0).Data, ESaveGameLoadResult::TooLarge},
		{TEXT("tag size"), FBytes().Header().U32(1).Tag(TEXT("UserId"), CodeInt32, Huge).U32(1).Data, ESaveGameLoadResult::Truncated},
		{TEXT("array count over the cap"), FBytes().Header().U32(1).Str(TEXT("Numbers")).U32(0).U8(CodeArray).U8(CodeInt32).U32(4).U32(JustOverCap).Data, ESaveGameLoadResult::TooLarge},
		{TEXT("array count beyond the data"), FBytes().Header().U32(1).Str(TEXT("Numbers")).U32(0).U8(CodeArray).U8(CodeInt32).U32(12).U32(1000000).U32(1).U32(2).Data, ESaveGameLoadResult::Truncated},
		{TEXT("string length"), FBytes().Header().U32(1).Tag(TEXT("Name"), CodeString, 8).U32(Huge).U32(0).Data, ESaveGameLoadResult::TooLarge},
		{TEXT("string beyond its tag"), FBytes().Header().U32(1).Tag(TEXT("Name"), CodeString, 6).U32(2).U8('a').U8(0).U8('b').U8(0).Data, ESaveGameLoadResult::Truncated},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(LoadResult(Case.Bytes), Case.Expected) << FStringToUTF8(Case.Label);
	}
}

TEST(SaveGameFormat, InstancedStructsMustHoldARegisteredStructOfTheDeclaredBase)
{
	TStrongObjectPtr<USaveTestGame> Source(NewObject<USaveTestGame>());
	FSaveTestUnrelated Unrelated;
	// The second entry is not derived from the declared record type, and that one entry is enough
	// to refuse the file.
	Source->SavedRecords = {FInstancedStruct::Make(MakeWall(TEXT("W1"))), FInstancedStruct::Make(Unrelated)};
	EXPECT_EQ(LoadResult(Save(Source.Get())), ESaveGameLoadResult::Corrupt);

	// Removes the first problem, so the next refusal can only come from OneRecord.
	Source->SavedRecords.Reset();
	Source->OneRecord = FInstancedStruct::Make(Unrelated);
	EXPECT_EQ(LoadResult(Save(Source.Get())), ESaveGameLoadResult::Corrupt);

	// Without a declared base any registered struct is accepted, but not an unregistered path.
	Source->OneRecord.Reset();
	Source->AnyStruct = FInstancedStruct::Make(Unrelated);
	TArray<uint8> Bytes = Save(Source.Get());
	EXPECT_EQ(LoadResult(Bytes), ESaveGameLoadResult::Success);
	// Only the last letter changes, so the length stays right and no such struct exists. The
	// assertion makes sure the name was found; otherwise the next check would read an unchanged
	// file.
	ASSERT_EQ(ReplaceStored(Bytes, TEXT("/Script/SaveGameTests.SaveTestUnrelated"), TEXT("/Script/SaveGameTests.SaveTestUnrelatex")), 1);
	EXPECT_EQ(LoadResult(Bytes), ESaveGameLoadResult::Corrupt);

	// The size is correct: 4 for the length, 2 x 17 for the name and 4 for the zero tag count make
	// 42. What is wrong is the name, which lacks its package.
	const TArray<uint8> Relative = FBytes().Header().U32(1).Tag(TEXT("AnyStruct"), CodeInstancedStruct, 42).Str(TEXT("SaveTestUnrelated")).U32(0).Data;
	EXPECT_EQ(LoadResult(Relative), ESaveGameLoadResult::Corrupt);
}

TEST(SaveGameFormat, CorruptedTagsAreRefused)
{
	struct FCase
	{
		const TCHAR* Label;
		TArray<uint8> Bytes;
		ESaveGameLoadResult Expected;
	};
	// A size must match the value exactly: 5 for a 4 byte integer leaves a byte over and is
	// Corrupt, 2 ends inside the value and is Truncated. The last two are well formed but have no
	// place to go, so they are skipped and the load succeeds.
	const FCase Cases[] = {
		{TEXT("unknown type code"), FBytes().Header().U32(1).Tag(TEXT("UserId"), 200, 4).U32(1).Data, ESaveGameLoadResult::Corrupt},
		{TEXT("type code zero"), FBytes().Header().U32(1).Tag(TEXT("UserId"), 0, 4).U32(1).Data, ESaveGameLoadResult::Corrupt},
		{TEXT("bool stored as 2"), FBytes().Header().U32(1).Tag(TEXT("bFlag"), CodeBool, 1).U8(2).Data, ESaveGameLoadResult::Corrupt},
		{TEXT("size larger than the value"), FBytes().Header().U32(1).Tag(TEXT("UserId"), CodeInt32, 5).U32(1).U8(0).Data, ESaveGameLoadResult::Corrupt},
		{TEXT("size smaller than the value"), FBytes().Header().U32(1).Tag(TEXT("UserId"), CodeInt32, 2).U32(1).Data, ESaveGameLoadResult::Truncated},
		{TEXT("transient tag is skipped"), FBytes().Header().U32(1).Tag(TEXT("TransientValue"), CodeInt32, 4).U32(1).Data, ESaveGameLoadResult::Success},
		{TEXT("index beyond the member is skipped"), FBytes().Header().U32(1).Str(TEXT("UserId")).U32(3).U8(CodeInt32).U32(4).U32(1).Data, ESaveGameLoadResult::Success},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(LoadResult(Case.Bytes), Case.Expected) << FStringToUTF8(Case.Label);
	}

	// Random damage to a real file never crashes, and a refused file never yields an object.
	TStrongObjectPtr<USaveTestGame> Source(NewObject<USaveTestGame>());
	Fill(Source.Get(), Source.Get());
	const TArray<uint8> Bytes = Save(Source.Get());
	FQuietLog Quiet;
	// The fixed seed gives the same damage in every run, so a failure can be repeated.
	std::mt19937 Random(20261221);
	for (int32 Round = 0; Round < 400; ++Round)
	{
		TArray<uint8> Damaged = Bytes;
		const int32 Flips = 1 + static_cast<int32>(Random() % 4);
		for (int32 Flip = 0; Flip < Flips; ++Flip)
		{
			// Never zero, so each step changes a byte, though two steps may hit the same one.
			Damaged[static_cast<int32>(Random() % Damaged.Num())] ^= static_cast<uint8>(1 + Random() % 255);
		}
		// The verdict itself is ignored; the check inside LoadResult is what counts here.
		LoadResult(Damaged);
	}
	CollectGarbage();
}

TEST(SaveGameFormat, NestingIsBounded)
{
	// Builds a chain with a single child per level: a Depth of 10 gives the root and ten nodes
	// below it.
	auto MakeTree = [](int32 Depth)
	{
		FSaveTestNode Root;
		FSaveTestNode* Node = &Root;
		for (int32 Level = 0; Level < Depth; ++Level)
		{
			Node->Children.AddDefaulted();
			// The pointer stays good because each array gets just one element and never grows
			// again.
			Node = &Node->Children[0];
		}
		return Root;
	};
	TStrongObjectPtr<USaveTestGame> Source(NewObject<USaveTestGame>());
	Source->Tree = MakeTree(10);
	TStrongObjectPtr<USaveTestGame> Shallow(Load<USaveTestGame>(Save(Source.Get())));
	ASSERT_TRUE(Shallow.Get());
	EXPECT_TRUE(FSaveTestNode::StaticStruct()->CompareScriptStruct(&Shallow->Tree, &Source->Tree));

	Source->Tree = MakeTree(SaveGameFormat::MaxDepth);
	// Save expects the write to succeed, so it is the reader that enforces the limit.
	EXPECT_EQ(LoadResult(Save(Source.Get())), ESaveGameLoadResult::Corrupt);
}

TEST(SaveGameFormat, ReadingIntoAnObjectChangesNothingWhenRefused)
{
	TStrongObjectPtr<USaveTestGame> Source(NewObject<USaveTestGame>());
	Fill(Source.Get(), nullptr);
	const TArray<uint8> Bytes = Save(Source.Get());

	TStrongObjectPtr<USaveTestGame> Target(NewObject<USaveTestGame>());
	// Differs from both the default and the file's 42, so either kind of overwriting would show.
	Target->UserId = 1;
	// Just the last byte is missing, so nearly every property could be read before the end is
	// noticed. Even then the target must be left as it was.
	EXPECT_EQ(FSaveGameReader::ReadIntoObject(TArrayView<const uint8>(Bytes.GetData(), Bytes.Num() - 1), Target.Get()), ESaveGameLoadResult::Truncated);
	EXPECT_EQ(Target->UserId, 1);
	EXPECT_TRUE(Target->Name.IsEmpty());

	// The refused attempt does not spoil the target: the whole file loads into the same object.
	EXPECT_EQ(FSaveGameReader::ReadIntoObject(Bytes, Target.Get()), ESaveGameLoadResult::Success);
	EXPECT_EQ(Target->UserId, 42);
	ExpectSameStoredProperties(Source.Get(), Target.Get());

	TStrongObjectPtr<USaveTestForeign> Foreign(NewObject<USaveTestForeign>());
	// The header's class has to fit the object that is read into, here an unrelated one.
	EXPECT_EQ(FSaveGameReader::ReadIntoObject(Bytes, Foreign.Get()), ESaveGameLoadResult::WrongClass);
}
