// libFuzzer entry: any bytes go through the save-game reader as a level file and as a bare record.

#include "SaveGameTestTypes.h"

#include "Misc/OutputDeviceRedirector.h"
#include "Misc/OutputDeviceStdErr.h"
#include "Serialization/SaveGameArchive.h"
#include "UObject/UObjectGlobals.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int* ArgC, char*** ArgV)
{
	// Every refused input logs its reason; printing them all would be most of the fuzzer's time.
	GLog->RemoveOutputDevice(FOutputDeviceStdErr::Get());
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	static int32 Runs = 0;
	const TArrayView<const uint8> Bytes(Data, static_cast<int32>(Size));
	ESaveGameLoadResult Result = ESaveGameLoadResult::Success;
	UObject* Loaded = LoadObjectFromBytes(Bytes, USaveTestGame::StaticClass(), nullptr, &Result);
	if ((Loaded != nullptr) != (Result == ESaveGameLoadResult::Success) || (Loaded && !Loaded->IsA<USaveTestGame>()))
	{
		__builtin_trap();
	}
	if (Loaded)
	{
		// What was read must write and read back.
		TArray<uint8> Again;
		if (!SaveObjectToBytes(Loaded, Again) || !LoadObjectFromBytes(Again, USaveTestGame::StaticClass()))
		{
			__builtin_trap();
		}
	}
	FSaveTestWallRecord Record;
	FSaveGameReader::ReadStruct(Bytes, FSaveTestWallRecord::StaticStruct(), &Record);
	// Refused and loaded objects are garbage; collect now and then so memory stays flat.
	if (++Runs % 64 == 0)
	{
		CollectGarbage();
	}
	return 0;
}
