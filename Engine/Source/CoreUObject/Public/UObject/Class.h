#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "Containers/Array.h"
#include "Containers/Map.h"
#include "Internationalization/Text.h"
#include "Math/MathFwd.h"
#include "Containers/EnumAsByte.h"

#include <functional>
#include <mutex>

class FProperty;
class FReferenceCollector;

/** Key/value metadata from meta=(...) and the other specifiers that become metadata (Category, DisplayName). */
class FMetaDataMap
{
public:
	void Set(FName Key, const FString& Value);
	const FString* Find(FName Key) const;
	bool Contains(FName Key) const { return Find(Key) != nullptr; }
	int32 Num() const { return Entries.Num(); }

private:
	TArray<TPair<FName, FString>> Entries;
};

/** A reflected type or function. */
class UField : public UObject
{
public:
	using Super = UObject;
	using ThisClass = UField;
	static UClass* StaticClass();

	bool HasMetaData(FName Key) const { return MetaData.Contains(Key); }
	const FString& GetMetaData(FName Key) const;
	void SetMetaData(FName Key, const FString& Value) { MetaData.Set(Key, Value); }
	FMetaDataMap& GetMetaDataMap() { return MetaData; }

private:
	FMetaDataMap MetaData;
};

/** A type with reflected members: classes, structs and function signatures. */
class UStruct : public UField
{
public:
	using Super = UField;
	using ThisClass = UStruct;
	static UClass* StaticClass();

	~UStruct() override;

	UStruct* GetSuperStruct() const { return SuperStruct; }
	void SetSuperStruct(UStruct* NewSuper) { SuperStruct = NewSuper; }
	bool IsChildOf(const UStruct* SomeBase) const;
	template<class T>
	bool IsChildOf() const
	{
		return IsChildOf(T::StaticStruct());
	}

	/** Properties declared by this type, in declaration order. */
	const TArray<FProperty*>& GetOwnProperties() const { return OwnProperties; }
	/** Every property including the bases', bases first, each in declaration order. */
	const TArray<FProperty*>& GetPropertyLink() const;
	/** The properties that may hold strong object references. */
	const TArray<FProperty*>& GetReferenceLink() const;
	FProperty* FindPropertyByName(FName InName) const;

	int32 GetPropertiesSize() const { return PropertiesSize; }
	int32 GetMinAlignment() const { return MinAlignment; }
	void SetPropertiesSize(int32 Size, int32 Alignment) { PropertiesSize = Size; MinAlignment = Alignment; }

	/** Takes ownership of a property made by the generated code. */
	void AddProperty(FProperty* Property);
	/** True while the property lists are being built (a struct that contains itself through a container). */
	bool IsLinking() const { return bLinking; }

private:
	void Link() const;

	UStruct* SuperStruct = nullptr;
	TArray<FProperty*> OwnProperties;
	mutable TArray<FProperty*> PropertyLink;
	mutable TArray<FProperty*> ReferenceLink;
	mutable bool bLinked = false;
	mutable bool bLinking = false;
	int32 PropertiesSize = 0;
	int32 MinAlignment = 1;
};

/** How a native struct is made, copied and compared, taken from the C++ type. */
struct FScriptStructOps
{
	int32 Size = 0;
	int32 Alignment = 1;
	void (*Construct)(void* Dest) = nullptr;
	void (*Destruct)(void* Dest) = nullptr;
	void (*Copy)(void* Dest, const void* Src) = nullptr;
	/** Set when the type compares itself (FInstancedStruct); otherwise every reflected field is compared. */
	bool (*Identical)(const void* A, const void* B, uint32 PortFlags) = nullptr;
	/** Set when the type reports references reflection cannot see (FInstancedStruct). */
	void (*AddStructReferencedObjects)(void* Value, FReferenceCollector& Collector) = nullptr;
	/** Set when the type has its own text form (FGuid, FDateTime, FSoftObjectPath); otherwise (Field=Value,...). */
	void (*ExportText)(FString& Out, const void* Value) = nullptr;
	const TCHAR* (*ImportText)(const TCHAR* Buffer, void* Value) = nullptr;
};

class UScriptStruct : public UStruct
{
public:
	using Super = UStruct;
	using ThisClass = UScriptStruct;
	static UClass* StaticClass();

	const FScriptStructOps& GetCppStructOps() const { return Ops; }
	void SetCppStructOps(const FScriptStructOps& InOps) { Ops = InOps; }
	EStructFlags StructFlags = STRUCT_NoFlags;

	int32 GetStructureSize() const { return Ops.Size; }
	void InitializeStruct(void* Dest, int32 ArrayDim = 1) const;
	void DestroyStruct(void* Dest, int32 ArrayDim = 1) const;
	void CopyScriptStruct(void* Dest, const void* Src, int32 ArrayDim = 1) const;
	/** Same type assumed: true when every reflected field (nested structs and containers included) is identical. */
	bool CompareScriptStruct(const void* A, const void* B, uint32 PortFlags = 0) const;
	/** The struct's reflected references and the ones its own type reports. */
	void AddReferencedObjects(void* Value, FReferenceCollector& Collector, const UObject* Referencer) const;
	FString GetStructCPPName() const { return TEXT("F") + GetName(); }

private:
	/**
	 * One step of a comparison: a run of adjacent fields that compare as their bytes (numbers, native bools, enums
	 * and structs of only those), or one other field. A run whose bytes differ is compared field by field after all,
	 * so that 0 and -0 still count as equal.
	 */
	struct FCompareStep
	{
		int32 Offset = 0;
		int32 Size = 0;
		TArray<FProperty*> Properties;
	};
	const TArray<FCompareStep>& GetCompareSteps() const;

	FScriptStructOps Ops;
	mutable TArray<FCompareStep> CompareSteps;
	mutable std::once_flag CompareStepsOnce;
};

/** A reflected function: its parameters are the properties, laid out as the tuple its thunk reads. */
class UFunction : public UStruct
{
public:
	using Super = UStruct;
	using ThisClass = UFunction;
	static UClass* StaticClass();

	using FThunk = void (*)(UObject* Object, void* Parms, void* ReturnValue);

	EFunctionFlags FunctionFlags = FUNC_None;
	bool HasAnyFunctionFlags(EFunctionFlags Flags) const { return (FunctionFlags & Flags) != 0; }

	/** One id per decayed signature: a binding is refused when the ids differ. */
	const void* GetSignatureId() const { return SignatureId; }
	int32 NumParms() const { return GetOwnProperties().Num(); }
	FProperty* GetReturnProperty() const { return ReturnProperty; }
	/** Calls the native function; false when the function has no native body (a delegate signature). */
	bool Invoke(UObject* Object, void* Parms, void* ReturnValue) const;

	// Filled by the generated code.
	const void* SignatureId = nullptr;
	FThunk Thunk = nullptr;
	FProperty* ReturnProperty = nullptr;
	int32 ParmsSize = 0;
	void (*ConstructParms)(void* Parms) = nullptr;
	void (*DestructParms)(void* Parms) = nullptr;
};

/** A native interface a class implements, and how to reach it from the object. */
struct FImplementedInterface
{
	UClass* (*InterfaceClassFunc)() = nullptr;
	void* (*GetAddress)(UObject* Object) = nullptr;
	UClass* GetInterfaceClass() const { return InterfaceClassFunc ? InterfaceClassFunc() : nullptr; }
};

class UClass : public UStruct
{
public:
	using Super = UStruct;
	using ThisClass = UClass;
	static UClass* StaticClass();

	using FClassConstructor = UObject* (*)(const FObjectInitializer&);
	using FAddReferencedObjects = void (*)(UObject*, FReferenceCollector&);

	UClass* GetSuperClass() const { return static_cast<UClass*>(GetSuperStruct()); }
	bool IsChildOf(const UStruct* SomeBase) const { return UStruct::IsChildOf(SomeBase); }
	template<class T>
	bool IsChildOf() const
	{
		return IsChildOf(T::StaticClass());
	}

	EClassFlags ClassFlags = CLASS_None;
	bool HasAnyClassFlags(EClassFlags Flags) const { return (ClassFlags & Flags) != 0; }
	bool HasAllClassFlags(EClassFlags Flags) const { return (ClassFlags & Flags) == Flags; }
	/** The config file of CLASS_Config classes ("Game", "Engine", "GameUserSettings"). */
	FName ClassConfigName;
	FName GetConfigName() const { return ClassConfigName; }

	/** The class default object, made on first request (and kept for the program's life). */
	UObject* GetDefaultObject(bool bCreateIfNeeded = true) const;
	template<class T>
	T* GetDefaultObject() const
	{
		return static_cast<T*>(GetDefaultObject());
	}

	bool ImplementsInterface(const UClass* SomeInterface) const;
	const TArray<FImplementedInterface>& GetInterfaces() const { return Interfaces; }
	void AddInterface(const FImplementedInterface& Interface) { Interfaces.Add(Interface); }

	/** This class's function or an inherited one. */
	UFunction* FindFunctionByName(FName InName) const;
	void AddFunction(UFunction* Function);
	const TArray<UFunction*>& GetOwnFunctions() const { return OwnFunctions; }

	FClassConstructor ClassConstructor = nullptr;
	FAddReferencedObjects ClassAddReferencedObjects = nullptr;
	/** Numbers default object names ("Widget_0", "Widget_1", ...). */
	int32 ClassUnique = 0;

	/** Set on classes made from content (CreateContentClass): they share their native parent's C++ type. */
	bool bMadeFromContent = false;
	/** The properties whose defaults content changed, this class's and its content parents'; new instances copy them from the default object. */
	TArray<FProperty*> ContentDefaultProperties;

	/** The nearest native class. */
	UClass* GetAuthoritativeClass()
	{
		UClass* Class = this;
		while (Class->bMadeFromContent && Class->GetSuperClass())
		{
			Class = Class->GetSuperClass();
		}
		return Class;
	}
	FString GetPrefixCPP() const;

private:
	mutable UObject* ClassDefaultObject = nullptr;
	TArray<FImplementedInterface> Interfaces;
	TArray<UFunction*> OwnFunctions;
	TMap<FName, UFunction*> FunctionMap;
};

enum class EEnumFlags : uint8
{
	None = 0,
	Flags = 1 << 0,
};

class UEnum : public UField
{
public:
	using Super = UField;
	using ThisClass = UEnum;
	static UClass* StaticClass();

	enum class ECppForm : uint8
	{
		Regular,
		Namespaced,
		EnumClass,
	};

	struct FEntry
	{
		FName Name;
		int64 Value = 0;
		FMetaDataMap MetaData;
	};

	/** Includes the generated _MAX entry, as the engine's does. */
	int32 NumEnums() const { return Entries.Num(); }
	FName GetNameByIndex(int32 Index) const;
	FName GetNameByValue(int64 Value) const;
	/** The enumerator without the "EType::" part. */
	FString GetNameStringByIndex(int32 Index) const;
	FString GetNameStringByValue(int64 Value) const;
	FString GetAuthoredNameStringByValue(int64 Value) const { return GetNameStringByValue(Value); }
	int64 GetValueByIndex(int32 Index) const;
	int32 GetIndexByValue(int64 Value) const;
	int32 GetIndexByName(FName InName) const;
	/** Accepts "EType::Name" and "Name"; INDEX_NONE when there is no such enumerator. */
	int64 GetValueByName(FName InName) const;
	int64 GetValueByNameString(const FString& InName) const;
	bool IsValidEnumValue(int64 Value) const;
	bool IsValidEnumName(FName InName) const { return GetIndexByName(InName) != INDEX_NONE; }
	int64 GetMaxEnumValue() const;
	/** DisplayName metadata, else the enumerator's short name. */
	FText GetDisplayNameTextByIndex(int32 Index) const;
	FText GetDisplayNameTextByValue(int64 Value) const;
	FString GetMetaData(const TCHAR* Key, int32 Index = INDEX_NONE) const;
	bool HasMetaData(const TCHAR* Key, int32 Index = INDEX_NONE) const;
	ECppForm GetCppForm() const { return CppForm; }
	FString CppType;
	EEnumFlags EnumFlags = EEnumFlags::None;
	bool HasAnyEnumFlags(EEnumFlags Flags) const { return ((uint8)EnumFlags & (uint8)Flags) != 0; }

	template<typename T>
	static FString GetValueAsString(const TEnumAsByte<T> EnumValue)
	{
		return StaticEnum<T>()->GetNameByValue(static_cast<int64>(EnumValue.GetValue())).ToString();
	}
	template<typename T>
	static FString GetValueAsString(const T EnumValue)
	{
		return StaticEnum<T>()->GetNameByValue(static_cast<int64>(EnumValue)).ToString();
	}
	template<typename T>
	static FName GetValueAsName(const T EnumValue)
	{
		return StaticEnum<T>()->GetNameByValue(static_cast<int64>(EnumValue));
	}
	template<typename T>
	static FText GetDisplayValueAsText(const T EnumValue)
	{
		return StaticEnum<T>()->GetDisplayNameTextByValue(static_cast<int64>(EnumValue));
	}

	/** Sets the enumerators; adds the _MAX entry unless one is given. */
	void SetEntries(TArray<FEntry>&& InEntries, ECppForm InForm);

private:
	TArray<FEntry> Entries;
	ECppForm CppForm = ECppForm::EnumClass;
};

/** The reflected description of core types that carry no generated code (FVector, FGuid, ...). */
template<class T>
struct TBaseStructure;

namespace UE::CoreUObject::Private
{
	bool CallFunctionByNameImpl(UObject* Object, FName FunctionName, const void* SignatureId, void* Parms, void* ReturnValue);

	template<class T>
	concept CHasStaticStruct = requires { { T::StaticStruct() } -> std::convertible_to<UScriptStruct*>; };
	template<class T>
	concept CHasBaseStructure = requires { { TBaseStructure<T>::Get() } -> std::convertible_to<UScriptStruct*>; };
}

/** T's script struct: the generated StaticStruct, or the core type's TBaseStructure. */
template<class T>
UScriptStruct* StaticStruct()
{
	if constexpr (UE::CoreUObject::Private::CHasStaticStruct<T>)
	{
		return T::StaticStruct();
	}
	else
	{
		static_assert(UE::CoreUObject::Private::CHasBaseStructure<T>, "type has no reflected struct: declare it with USTRUCT");
		return TBaseStructure<T>::Get();
	}
}

#define DECLARE_BASE_STRUCTURE(Type)          \
	template<>                                 \
	struct TBaseStructure<Type>                \
	{                                          \
		static UScriptStruct* Get();           \
	};

struct FGuid;
struct FMargin;
struct FSoftObjectPath;
struct FSoftClassPath;
struct FDateTime;
struct FTimespan;
DECLARE_BASE_STRUCTURE(FVector)
DECLARE_BASE_STRUCTURE(FVector2D)
DECLARE_BASE_STRUCTURE(FVector3f)
DECLARE_BASE_STRUCTURE(FVector2f)
DECLARE_BASE_STRUCTURE(FVector4)
DECLARE_BASE_STRUCTURE(FRotator)
DECLARE_BASE_STRUCTURE(FQuat)
DECLARE_BASE_STRUCTURE(FTransform)
DECLARE_BASE_STRUCTURE(FLinearColor)
DECLARE_BASE_STRUCTURE(FColor)
DECLARE_BASE_STRUCTURE(FIntPoint)
DECLARE_BASE_STRUCTURE(FIntVector)
DECLARE_BASE_STRUCTURE(FGuid)
DECLARE_BASE_STRUCTURE(FBox)
DECLARE_BASE_STRUCTURE(FBox2D)
DECLARE_BASE_STRUCTURE(FMargin)
DECLARE_BASE_STRUCTURE(FDateTime)
DECLARE_BASE_STRUCTURE(FTimespan)
DECLARE_BASE_STRUCTURE(FIntRect)
DECLARE_BASE_STRUCTURE(FSoftObjectPath)
DECLARE_BASE_STRUCTURE(FSoftClassPath)

/**
 * Calls a reflected function by name. The arguments' decayed types must be the function's parameter types
 * (pass FString, not a TCHAR pointer, for an FString parameter); false with a log when they differ.
 */
template<class... ParamTypes>
bool CallFunctionByName(UObject* Object, FName FunctionName, ParamTypes... Params)
{
	using FSignatureId = UE::CoreUObject::Private::TSignatureId<void(ParamTypes...)>;
	typename FSignatureId::FParms Parms(Params...);
	return UE::CoreUObject::Private::CallFunctionByNameImpl(Object, FunctionName, FSignatureId::Get(), &Parms, nullptr);
}

template<class RetType, class... ParamTypes>
bool CallFunctionByNameWithResult(UObject* Object, FName FunctionName, RetType& OutResult, ParamTypes... Params)
{
	using FSignatureId = UE::CoreUObject::Private::TSignatureId<RetType(ParamTypes...)>;
	typename FSignatureId::FParms Parms(Params...);
	return UE::CoreUObject::Private::CallFunctionByNameImpl(Object, FunctionName, FSignatureId::Get(), &Parms, &OutResult);
}
