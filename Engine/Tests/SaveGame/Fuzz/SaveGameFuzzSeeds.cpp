// Writes the fuzzer's starting corpus: a few valid files made by the writer.

#include "SaveGameTestTypes.h"

#include "Containers/StringConv.h"
#include "Serialization/SaveGameArchive.h"
#include "UObject/StrongObjectPtr.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace
{
// A failed open leaves the stream in a failed state and the write then does nothing, so the one
// check at the end covers both.
bool WriteFile(const std::string& Path, const TArray<uint8>& Bytes)
{
	std::ofstream Stream(Path, std::ios::binary);
	Stream.write(reinterpret_cast<const char*>(Bytes.GetData()), Bytes.Num());
	return static_cast<bool>(Stream);
}

// The same file as version 1 wrote it, without the payload's size and checksum, so that mutations reach the
// property reader instead of stopping at the checksum.
TArray<uint8> AsVersionOne(TArray<uint8> Bytes)
{
	// The class path's length in characters, low byte first. For
	// /Script/SaveGameTests.SaveTestGame that is 34, so the path fills bytes 12 to 79 and the size
	// and checksum bytes 80 to 87.
	const int32 ClassPathChars = int32(Bytes[8]) | int32(Bytes[9]) << 8 | int32(Bytes[10]) << 16 | int32(Bytes[11]) << 24;
	Bytes[4] = 1;
	// Bytes was passed by value, so the caller's current-version file stays whole.
	Bytes.RemoveAt(12 + 2 * ClassPathChars, 8);
	return Bytes;
}

FSaveTestWallRecord MakeWall()
{
	FSaveTestWallRecord Wall;
	Wall.InstanceUniqueId = TEXT("0123456789ABCDEF0123456789ABCDEF");
	Wall.ActorTransform = FTransform(FRotator(0.0, 90.0, 0.0), FVector(1.0, 2.0, 3.0), FVector(1.0, 1.0, 1.0));
	FSaveTestInner Mesh;
	Mesh.Count = 2;
	Mesh.Tags = {TEXT("DynamicMeshComponent")};
	Wall.MeshData.Add(TEXT("DynamicMeshComponent"), Mesh);
	return Wall;
}
} // namespace

int main(int ArgC, char** ArgV)
{
	if (ArgC != 2)
	{
		std::fprintf(stderr, "usage: SaveGameFuzzSeeds <corpus folder>\n");
		return 2;
	}
	const std::string Folder = ArgV[1];
	TArray<uint8> Bytes;
	bool bOk = true;

	// The strong pointers keep the objects alive should garbage be collected while seeds are made.
	TStrongObjectPtr<USaveTestGame> Empty(NewObject<USaveTestGame>());
	// A failed save skips its own file, but the later seeds are still tried; the exit code then
	// reports the failure.
	bOk &= SaveObjectToBytes(Empty.Get(), Bytes) && WriteFile(Folder + "/empty.sav", Bytes);

	TStrongObjectPtr<USaveTestGame> Full(NewObject<USaveTestGame>());
	Full->UserId = 42;
	Full->Name = TEXT("Salon \"büyük\"");
	Full->Label = FName(TEXT("Room_2"));
	Full->PlainText = FText::FromString(TEXT("metin"));
	Full->Kind = ESaveTestKind::Window;
	Full->Numbers = {1, 2, 3};
	Full->Switches = {true, false};
	Full->InnerByName.Add(TEXT("a"), FSaveTestInner());
	Full->Names.Add(3, TEXT("three"));
	Full->NameSet.Add(FName(TEXT("Floor")));
	Full->Kinds = {ESaveTestKind::Door};
	Full->SavedRecords = {FInstancedStruct::Make(MakeWall()), FInstancedStruct::Make(FSaveTestRecord())};
	Full->OneRecord = FInstancedStruct::Make(MakeWall());
	Full->AnyStruct = FInstancedStruct::Make(FSaveTestUnrelated());
	// An object that is still alive, so the reference has a real path to store.
	Full->Reference = Empty.Get();
	Full->SoftReference = TSoftObjectPtr<UObject>(FSoftObjectPath(TEXT("/Game/Models/Chair.Chair")));
	Full->ClassReference = USaveTestForeign::StaticClass();
	Full->Date = FDateTime(2026, 12, 21);
	Full->Guid = FGuid(1, 2, 3, 4);
	// Two levels of children, so that mutations also start from nested structs.
	Full->Tree.Children.AddDefaulted();
	Full->Tree.Children[0].Children.AddDefaulted();
	// One save gives both files, alike except for the version and the removed eight bytes.
	bOk &= SaveObjectToBytes(Full.Get(), Bytes) && WriteFile(Folder + "/full.sav", Bytes) && WriteFile(Folder + "/full-v1.sav", AsVersionOne(Bytes));

	TStrongObjectPtr<USaveTestChildGame> Child(NewObject<USaveTestChildGame>());
	Child->Extra = TEXT("child");
	bOk &= SaveObjectToBytes(Child.Get(), Bytes) && WriteFile(Folder + "/child.sav", Bytes) && WriteFile(Folder + "/child-v1.sav", AsVersionOne(Bytes));

	const FSaveTestWallRecord Wall = MakeWall();
	// A bare record, the second shape the fuzzer tries on every input through ReadStruct.
	bOk &= FSaveGameWriter::WriteStruct(FSaveTestWallRecord::StaticStruct(), &Wall, Bytes) && WriteFile(Folder + "/wall.rec", Bytes);
	return bOk ? 0 : 1;
}
