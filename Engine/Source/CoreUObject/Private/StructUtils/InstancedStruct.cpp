/*
 * Keeps one value of a run-time chosen struct type as a pair: the type and an owned, aligned
 * memory block. InitializeAs builds or overwrites the value, Reset destroys it and empties the
 * pair, and comparison and reference collection are passed on to the struct's own operations.
 */
#include "StructUtils/InstancedStruct.h"

#include "UObject/GeneratedCppIncludes.h"

#include <new>

void* FInstancedStruct::Allocate(int32 Size, int32 Alignment)
{
	// Aligned new and delete must agree, so Free clamps the alignment in the same way as here.
	return ::operator new(static_cast<size_t>(Size > 0 ? Size : 1), std::align_val_t(static_cast<size_t>(Alignment > 0 ? Alignment : 1)));
}

void FInstancedStruct::Free(void* Memory, int32 Alignment)
{
	::operator delete(Memory, std::align_val_t(static_cast<size_t>(Alignment > 0 ? Alignment : 1)));
}

void FInstancedStruct::InitializeAs(const UScriptStruct* InScriptStruct, const uint8* Memory)
{
	// With the same type and a source, the value is overwritten in place and its address stays. A
	// null Memory goes on to build a freshly constructed value instead.
	if (InScriptStruct == ScriptStruct && StructMemory && Memory)
	{
		if (Memory != StructMemory)
		{
			ScriptStruct->CopyScriptStruct(StructMemory, Memory);
		}
		return;
	}
	// The source may live inside this value (a nested instanced struct): copy it before letting go.
	FInstancedStruct Copy;
	if (InScriptStruct)
	{
		const FScriptStructOps& Ops = InScriptStruct->GetCppStructOps();
		Copy.ScriptStruct = InScriptStruct;
		Copy.StructMemory = static_cast<uint8*>(Allocate(Ops.Size, Ops.Alignment));
		InScriptStruct->InitializeStruct(Copy.StructMemory);
		if (Memory)
		{
			InScriptStruct->CopyScriptStruct(Copy.StructMemory, Memory);
		}
	}
	*this = MoveTemp(Copy);
}

void FInstancedStruct::Reset()
{
	if (ScriptStruct && StructMemory)
	{
		// Destroying and freeing both need ScriptStruct, so the fields are cleared last.
		ScriptStruct->DestroyStruct(StructMemory);
		Free(StructMemory, ScriptStruct->GetCppStructOps().Alignment);
	}
	ScriptStruct = nullptr;
	StructMemory = nullptr;
}

bool FInstancedStruct::Identical(const FInstancedStruct* Other, uint32 PortFlags) const
{
	// A null Other counts as an empty value.
	if (!Other)
	{
		return !IsValid();
	}
	if (ScriptStruct != Other->ScriptStruct)
	{
		return false;
	}
	if (!IsValid() || !Other->IsValid())
	{
		return IsValid() == Other->IsValid();
	}
	return ScriptStruct->CompareScriptStruct(StructMemory, Other->StructMemory, PortFlags);
}

void FInstancedStruct::AddStructReferencedObjects(FReferenceCollector& Collector)
{
	if (IsValid())
	{
		ScriptStruct->AddReferencedObjects(StructMemory, Collector, nullptr);
	}
}

UScriptStruct* FInstancedStruct::StaticStruct()
{
	static UScriptStruct* const Struct = UECodeGen_Private::ConstructScriptStruct<FInstancedStruct>({ TEXT("/Script/CoreUObject"), TEXT("InstancedStruct"), nullptr, STRUCT_Native | STRUCT_IdenticalNative, nullptr, {} });
	return Struct;
}
