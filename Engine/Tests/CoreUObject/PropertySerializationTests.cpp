/*
 * Sends reflected structs and members through binary archives and compares what comes back, for
 * intact and for damaged bytes. The plain memory archives refuse object references, so the two
 * archive classes here add them as path names and must be used as a pair. Failures are reported
 * through the archive's error state, which is why the tests look at IsError after serializing.
 */
#include "ReflectionTestTypes.h"

#include "Serialization/MemoryReader.h"
#include "Serialization/MemoryWriter.h"
#include "UObject/StrongObjectPtr.h"
#include "UObject/UnrealType.h"

#include <gtest/gtest.h>

namespace
{
	// Object references as path names, the way a save-game archive would store them.
	class FPathWriter : public FMemoryWriter
	{
	public:
		using FMemoryWriter::FMemoryWriter;
		using FArchive::operator<<;
		// A null reference is written as an empty string. The using line above is needed because
		// this override would hide the other overloads, among them the one for the path itself.
		FArchive& operator<<(UObject*& Object) override
		{
			FString Path = Object ? Object->GetPathName() : FString();
			*this << Path;
			return *this;
		}
	};

	class FPathReader : public FMemoryReader
	{
	public:
		using FMemoryReader::FMemoryReader;
		using FArchive::operator<<;
		FArchive& operator<<(UObject*& Object) override
		{
			FString Path;
			*this << Path;
			// Only finds what is already in memory, so the referenced object has to stay alive
			// between writing and reading.
			Object = Path.IsEmpty() ? nullptr : StaticFindObject(nullptr, nullptr, *Path);
			return *this;
		}
	};

	// Fills members of many kinds, including containers, a nested struct and an instanced struct,
	// so that losing one of them on the way shows in the comparison. Owner may be null.
	FTestDerivedRecord MakeRecord(UObject* Owner)
	{
		FTestDerivedRecord Record;
		Record.Name = TEXT("Kemer");
		Record.Location = FVector(1.0, -2.0, 3.5);
		Record.Inner.Count = 4;
		Record.Inner.Tags = { TEXT("ä"), TEXT("b") };
		Record.Outlines.Add(TEXT("Outer"), { FVector2D(0.0, 0.0), FVector2D(2.0, 1.0) });
		Record.Labels.Add(FName(TEXT("Load")));
		FTestOtherRecord Extra;
		Extra.Height = 240.0;
		Extra.Name = TEXT("Extra");
		Record.Extra = FInstancedStruct::Make(Extra);
		Record.Shape = ETestShape::Triangle;
		Record.bVisible = 0;
		Record.Owner = Owner;
		return Record;
	}
}

TEST(PropertySerialization, StructsRoundTripThroughAnArchive)
{
	TStrongObjectPtr<UTestBaseObject> Owner(NewObject<UTestBaseObject>());
	const UScriptStruct* Struct = FTestDerivedRecord::StaticStruct();
	// Built by hand instead of taken from a class, so it has to be told which struct to walk and
	// how large one element is.
	FStructProperty Property;
	Property.Struct = const_cast<UScriptStruct*>(Struct);
	Property.ElementSize = sizeof(FTestDerivedRecord);

	FTestDerivedRecord Source = MakeRecord(Owner.Get());
	TArray<uint8> Bytes;
	FPathWriter Writer(Bytes);
	Property.SerializeItem(Writer, &Source);
	ASSERT_FALSE(Writer.IsError());

	FTestDerivedRecord Loaded;
	FPathReader Reader(Bytes);
	Property.SerializeItem(Reader, &Loaded);
	ASSERT_FALSE(Reader.IsError());
	EXPECT_TRUE(Struct->CompareScriptStruct(&Source, &Loaded));
	// The type of the instanced struct has to come from the bytes, since the record it is loaded
	// into starts without one.
	EXPECT_EQ(Loaded.Extra.GetScriptStruct(), FTestOtherRecord::StaticStruct());
	EXPECT_EQ(Loaded.Owner, Owner.Get());
}

TEST(PropertySerialization, TruncatedOrHostileBytesFailTheArchiveWithoutCrashing)
{
	FStructProperty Property;
	Property.Struct = FTestDerivedRecord::StaticStruct();
	Property.ElementSize = sizeof(FTestDerivedRecord);
	FTestDerivedRecord Source = MakeRecord(nullptr);
	TArray<uint8> Bytes;
	FPathWriter Writer(Bytes);
	Property.SerializeItem(Writer, &Source);

	// Stays below the full length, so at least one byte is missing each time. With 10 bytes, the
	// cuts would be at 0, 3, 6 and 9.
	for (int32 Length = 0; Length < Bytes.Num(); Length += 3)
	{
		FTestDerivedRecord Loaded;
		FPathReader Reader(Bytes.GetData(), Length);
		Property.SerializeItem(Reader, &Loaded);
		EXPECT_TRUE(Reader.IsError()) << "cut at " << Length;
	}

	// A huge element count right after the name and location fails instead of allocating.
	FTestInnerData Inner;
	FStructProperty InnerProperty;
	InnerProperty.Struct = FTestInnerData::StaticStruct();
	InnerProperty.ElementSize = sizeof(FTestInnerData);
	TArray<uint8> Hostile = { 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 'x' };
	FPathReader Reader(Hostile);
	InnerProperty.SerializeItem(Reader, &Inner);
	EXPECT_TRUE(Reader.IsError());
	// A failed read must leave the array empty, not sized to the claimed count.
	EXPECT_EQ(Inner.Tags.Num(), 0);

	// An instanced struct naming a type that does not exist is refused.
	FTestDerivedRecord WithForeignType;
	WithForeignType.Extra = FInstancedStruct::Make(FTestOtherRecord());
	TArray<uint8> Foreign;
	FPathWriter ForeignWriter(Foreign);
	Property.SerializeItem(ForeignWriter, &WithForeignType);
	TArray<uint8> Renamed = Foreign;
	const FString Path = FTestOtherRecord::StaticStruct()->GetPathName();
	// The path is stored as 8-bit text: change one letter of it.
	for (int32 Index = 0; Index + 5 < Renamed.Num(); ++Index)
	{
		if (Renamed[Index] == 'O' && Renamed[Index + 1] == 't' && Renamed[Index + 2] == 'h' && Renamed[Index + 3] == 'e' && Renamed[Index + 4] == 'r')
		{
			// Replacing a letter keeps the length of the text, so the layout stays readable and
			// the failure comes from the unknown name.
			Renamed[Index] = 'Q';
		}
	}
	FTestDerivedRecord Loaded;
	FPathReader RenamedReader(Renamed);
	Property.SerializeItem(RenamedReader, &Loaded);
	EXPECT_TRUE(RenamedReader.IsError()) << FStringToUTF8(Path);
}

TEST(PropertySerialization, PlainArchivesRefuseObjectReferences)
{
	TStrongObjectPtr<UTestDerivedObject> Object(NewObject<UTestDerivedObject>());
	Object->Friend = Object.Get();
	TArray<uint8> Bytes;
	FMemoryWriter Writer(Bytes);
	FindFProperty<FProperty>(UTestDerivedObject::StaticClass(), TEXT("Friend"))->SerializeItem_InContainer(Writer, Object.Get());
	EXPECT_TRUE(Writer.IsError()) << "a reference is never dropped silently";

	TArray<uint8> Flags;
	FMemoryWriter FlagWriter(Flags);
	Object->bBits = 1;
	FindFProperty<FProperty>(UTestDerivedObject::StaticClass(), TEXT("bBits"))->SerializeItem_InContainer(FlagWriter, Object.Get());
	// Cleared between writing and reading, so the value checked at the end can only have come from
	// the bytes.
	Object->bBits = 0;
	FMemoryReader FlagReader(Flags);
	FindFProperty<FProperty>(UTestDerivedObject::StaticClass(), TEXT("bBits"))->SerializeItem_InContainer(FlagReader, Object.Get());
	EXPECT_TRUE(Object->bBits);
}
