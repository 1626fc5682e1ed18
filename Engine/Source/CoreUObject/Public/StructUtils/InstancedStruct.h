/*
 * Holds one heap-allocated struct value together with its reflected type, so code can store and
 * pass values whose type is known only at run time. ScriptStruct says how to read StructMemory,
 * and the typed accessors check it before casting. Copies get their own memory while moves hand
 * the block over, so each block has one owner, whose destructor releases it through Reset.
 */
#pragma once

#include "CoreMinimal.h"
#include "UObject/Class.h"

class FReferenceCollector;

/** A struct value of any reflected struct type, with its type: copies deeply and compares field by field. */
struct FInstancedStruct
{
	static UScriptStruct* StaticStruct();

	FInstancedStruct() = default;
	explicit FInstancedStruct(const UScriptStruct* InScriptStruct) { InitializeAs(InScriptStruct, nullptr); }
	FInstancedStruct(const FInstancedStruct& Other) { InitializeAs(Other.ScriptStruct, Other.StructMemory); }
	/* Takes over the block without copying. Other must be emptied, or both destructors would
	   release the same memory. */
	FInstancedStruct(FInstancedStruct&& Other) noexcept
		: ScriptStruct(Other.ScriptStruct), StructMemory(Other.StructMemory)
	{
		Other.ScriptStruct = nullptr;
		Other.StructMemory = nullptr;
	}
	FInstancedStruct& operator=(const FInstancedStruct& Other)
	{
		if (this != &Other)
		{
			InitializeAs(Other.ScriptStruct, Other.StructMemory);
		}
		return *this;
	}
	FInstancedStruct& operator=(FInstancedStruct&& Other) noexcept
	{
		if (this != &Other)
		{
			/* The current value is released before its pointers are overwritten, otherwise its
			   block would leak. The self-test above keeps this from destroying the value being
			   moved. */
			Reset();
			ScriptStruct = Other.ScriptStruct;
			StructMemory = Other.StructMemory;
			Other.ScriptStruct = nullptr;
			Other.StructMemory = nullptr;
		}
		return *this;
	}
	~FInstancedStruct() { Reset(); }

	/** Becomes a copy of Memory (or a default value) of the given type; null empties it. */
	void InitializeAs(const UScriptStruct* InScriptStruct, const uint8* Memory = nullptr);
	template<class T, class... ArgTypes>
	void InitializeAs(ArgTypes&&... Args)
	{
		/* The old value is destroyed before Args are used, so Args must not refer to anything
		   inside it. */
		Reset();
		ScriptStruct = ::StaticStruct<T>();
		StructMemory = static_cast<uint8*>(Allocate(sizeof(T), alignof(T)));
		new (StructMemory) T(std::forward<ArgTypes>(Args)...);
	}

	/* T is deduced from the value here. The variadic form below cannot deduce it, so T has to be
	   named there, as in Make<FMyStruct>(1, 2). */
	template<class T>
	static FInstancedStruct Make(const T& Value)
	{
		FInstancedStruct Result;
		Result.InitializeAs<T>(Value);
		return Result;
	}
	template<class T, class... ArgTypes>
	static FInstancedStruct Make(ArgTypes&&... Args)
	{
		FInstancedStruct Result;
		Result.InitializeAs<T>(std::forward<ArgTypes>(Args)...);
		return Result;
	}

	const UScriptStruct* GetScriptStruct() const { return ScriptStruct; }
	const uint8* GetMemory() const { return StructMemory; }
	uint8* GetMutableMemory() { return StructMemory; }
	bool IsValid() const { return ScriptStruct != nullptr && StructMemory != nullptr; }
	void Reset();

	/** The value when its type is T or derived from T, else null. */
	template<class T>
	const T* GetPtr() const
	{
		/* The cast does not adjust the address, so a derived struct must have its base T at its
		   very start. */
		return IsA<T>() ? reinterpret_cast<const T*>(StructMemory) : nullptr;
	}
	template<class T>
	T* GetMutablePtr()
	{
		return IsA<T>() ? reinterpret_cast<T*>(StructMemory) : nullptr;
	}
	/* The held type must be T or derived from it. Use GetPtr when the type is uncertain, since it
	   reports a mismatch as null. */
	template<class T>
	const T& Get() const
	{
		const T* Result = GetPtr<T>();
		check(Result);
		return *Result;
	}
	template<class T>
	T& GetMutable()
	{
		T* Result = GetMutablePtr<T>();
		check(Result);
		return *Result;
	}
	template<class T>
	bool IsA() const
	{
		return IsValid() && ScriptStruct->IsChildOf(::StaticStruct<T>());
	}

	/** Same struct type and every reflected field identical (both empty counts as identical). */
	bool Identical(const FInstancedStruct* Other, uint32 PortFlags = 0) const;
	bool operator==(const FInstancedStruct& Other) const { return Identical(&Other); }
	bool operator!=(const FInstancedStruct& Other) const { return !Identical(&Other); }
	void AddStructReferencedObjects(FReferenceCollector& Collector);

private:
	static void* Allocate(int32 Size, int32 Alignment);
	static void Free(void* Memory, int32 Alignment);

	/* The null initializers matter to the constructors that call InitializeAs, which start from an
	   empty object and not from stray pointers. */
	const UScriptStruct* ScriptStruct = nullptr;
	uint8* StructMemory = nullptr;
};
