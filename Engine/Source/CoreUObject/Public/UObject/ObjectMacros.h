/*
 * Supplies the vocabulary that reflected classes are written with: marker macros that vanish when
 * compiled, a body macro that is replaced by generated code, and the bit sets that describe
 * objects, classes, structs, functions and properties. The flag enums all get their operators from
 * one macro, so combined flags keep their enum type on the way through calls such as UObject's
 * SetFlags and HasAnyFlags. UObject and the reflection types are only forward declared, because
 * Object.h includes this header before it defines UObject. The dynamic delegates come in at the
 * end, so a header that includes this one has them too.
 */
#pragma once

#include "CoreTypes.h"

#include <type_traits>

class UObject;
class UClass;
class UStruct;
class UScriptStruct;
class UEnum;
class UFunction;
class UPackage;
class FObjectInitializer;
class FProperty;

// The header tool reads these; the compiler sees nothing.
#define UCLASS(...)
#define USTRUCT(...)
#define UENUM(...)
#define UINTERFACE(...)
#define UPROPERTY(...)
#define UFUNCTION(...)
#define UDELEGATE(...)
#define UPARAM(...)
#define UMETA(...)

// GENERATED_BODY() becomes the macro the header tool wrote for this file and line.
#define BODY_MACRO_COMBINE_INNER(A, B, C, D) A##B##C##D
#define BODY_MACRO_COMBINE(A, B, C, D) BODY_MACRO_COMBINE_INNER(A, B, C, D)
#define GENERATED_BODY(...) BODY_MACRO_COMBINE(CURRENT_FILE_ID, _, __LINE__, _GENERATED_BODY)
// The older spellings drop their arguments and forward; __LINE__ still gives the line where the
// outer macro was used, so the name comes out the same.
#define GENERATED_UCLASS_BODY(...) GENERATED_BODY()
#define GENERATED_USTRUCT_BODY(...) GENERATED_BODY()
#define GENERATED_IINTERFACE_BODY(...) GENERATED_BODY()
#define GENERATED_UINTERFACE_BODY(...) GENERATED_BODY()

// Built-in operators turn an unscoped enum into a plain integer, which does not convert back
// without a cast, and a scoped enum has none at all. These overloads work on the underlying type
// and cast back, so A | B can be passed or stored as the enum. Use it once per enum, right after
// the definition.
#define ENUM_CLASS_FLAGS_UOBJECT(Enum)                                                                                   \
	inline constexpr Enum operator|(Enum A, Enum B) { return (Enum)((std::underlying_type_t<Enum>)A | (std::underlying_type_t<Enum>)B); } \
	inline constexpr Enum operator&(Enum A, Enum B) { return (Enum)((std::underlying_type_t<Enum>)A & (std::underlying_type_t<Enum>)B); } \
	inline constexpr Enum operator~(Enum A) { return (Enum) ~(std::underlying_type_t<Enum>)A; }                         \
	inline Enum& operator|=(Enum& A, Enum B) { return A = A | B; }                                                       \
	inline Enum& operator&=(Enum& A, Enum B) { return A = A & B; }

// Each named flag is one bit, apart from RF_NoFlags and RF_AllFlags. The list is not in bit order
// (18 stands before 15), so compare values, not positions, when adding one.
enum EObjectFlags : uint32
{
	RF_NoFlags = 0,
	RF_Public = 1 << 0,
	RF_Standalone = 1 << 1,
	RF_MarkAsNative = 1 << 2,
	RF_Transactional = 1 << 3,
	RF_ClassDefaultObject = 1 << 4,
	RF_ArchetypeObject = 1 << 5,
	RF_Transient = 1 << 6,
	RF_MarkAsRootSet = 1 << 7,
	RF_DefaultSubObject = 1 << 18,
	RF_BeginDestroyed = 1 << 15,
	RF_FinishDestroyed = 1 << 16,
	RF_NeedPostLoad = 1 << 12,
	RF_WasLoaded = 1 << 19,
	RF_AllFlags = 0xffffffffu,
};
ENUM_CLASS_FLAGS_UOBJECT(EObjectFlags)

enum class EInternalObjectFlags : uint32
{
	// Being a scoped enum, these values cannot be handed to SetFlags or mixed with EObjectFlags by
	// accident; UObject tests them through HasAnyInternalFlags.
	None = 0,
	Garbage = 1 << 21,
	RootSet = 1 << 30,
	Unreachable = 1u << 28,
};
ENUM_CLASS_FLAGS_UOBJECT(EInternalObjectFlags)

enum EClassFlags : uint32
{
	CLASS_None = 0,
	CLASS_Abstract = 1 << 0,
	CLASS_DefaultConfig = 1 << 1,
	CLASS_Config = 1 << 2,
	CLASS_Transient = 1 << 3,
	CLASS_Optional = 1 << 4,
	CLASS_MatchedSerializers = 1 << 5,
	CLASS_ProjectUserConfig = 1 << 6,
	CLASS_Native = 1 << 7,
	CLASS_NotPlaceable = 1 << 9,
	CLASS_PerObjectConfig = 1 << 10,
	CLASS_EditInlineNew = 1 << 12,
	CLASS_Interface = 1 << 14,
	CLASS_Const = 1 << 16,
	CLASS_MinimalAPI = 1 << 19,
	CLASS_DefaultToInstanced = 1 << 21,
	CLASS_GlobalUserConfig = 1 << 23,
	CLASS_Deprecated = 1 << 25,
	CLASS_Intrinsic = 1 << 28,
};
ENUM_CLASS_FLAGS_UOBJECT(EClassFlags)

enum EStructFlags : uint32
{
	STRUCT_NoFlags = 0,
	STRUCT_Native = 1 << 0,
	STRUCT_Atomic = 1 << 4,
	STRUCT_Immutable = 1 << 5,
	STRUCT_IdenticalNative = 1 << 7,
};
ENUM_CLASS_FLAGS_UOBJECT(EStructFlags)

enum EFunctionFlags : uint32
{
	FUNC_None = 0,
	FUNC_Final = 1 << 0,
	FUNC_BlueprintAuthorityOnly = 1 << 2,
	FUNC_BlueprintCosmetic = 1 << 3,
	FUNC_Net = 1 << 6,
	FUNC_Exec = 1 << 9,
	FUNC_Native = 1 << 10,
	FUNC_Event = 1 << 11,
	FUNC_Static = 1 << 13,
	FUNC_Delegate = 1 << 20,
	FUNC_MulticastDelegate = 1 << 16,
	FUNC_BlueprintCallable = 1 << 26,
	FUNC_BlueprintEvent = 1 << 27,
	FUNC_BlueprintPure = 1 << 28,
	FUNC_Const = 1 << 30,
};
ENUM_CLASS_FLAGS_UOBJECT(EFunctionFlags)

enum EPropertyFlags : uint64
{
	// Written as full 64-bit constants because the set passes bit 31: CPF_RepNotify is bit 32 and
	// CPF_SkipSerialization bit 55, where shifting a plain int 1 would overflow.
	CPF_None = 0,
	CPF_Edit = 0x0000000000000001,
	CPF_ConstParm = 0x0000000000000002,
	CPF_BlueprintVisible = 0x0000000000000004,
	CPF_ExportObject = 0x0000000000000008,
	CPF_BlueprintReadOnly = 0x0000000000000010,
	CPF_Net = 0x0000000000000020,
	CPF_EditFixedSize = 0x0000000000000040,
	CPF_Parm = 0x0000000000000080,
	CPF_OutParm = 0x0000000000000100,
	CPF_ReturnParm = 0x0000000000000400,
	CPF_DisableEditOnTemplate = 0x0000000000000800,
	CPF_NonNullable = 0x0000000000001000,
	CPF_Transient = 0x0000000000002000,
	CPF_Config = 0x0000000000004000,
	CPF_DisableEditOnInstance = 0x0000000000010000,
	CPF_EditConst = 0x0000000000020000,
	CPF_GlobalConfig = 0x0000000000040000,
	CPF_InstancedReference = 0x0000000000080000,
	CPF_DuplicateTransient = 0x0000000000200000,
	CPF_SaveGame = 0x0000000001000000,
	CPF_NoClear = 0x0000000002000000,
	CPF_ReferenceParm = 0x0000000008000000,
	CPF_BlueprintAssignable = 0x0000000010000000,
	CPF_Deprecated = 0x0000000020000000,
	CPF_RepNotify = 0x0000000100000000,
	CPF_Interp = 0x0000000200000000,
	CPF_NonTransactional = 0x0000000400000000,
	CPF_EditorOnly = 0x0000000800000000,
	CPF_AssetRegistrySearchable = 0x0000010000000000,
	CPF_SimpleDisplay = 0x0000020000000000,
	CPF_AdvancedDisplay = 0x0000040000000000,
	CPF_BlueprintCallable = 0x0000100000000000,
	CPF_BlueprintAuthorityOnly = 0x0000200000000000,
	CPF_SkipSerialization = 0x0080000000000000,
};
ENUM_CLASS_FLAGS_UOBJECT(EPropertyFlags)

// UENUM types get a specialisation of both from their generated header; other enums reflect as plain numbers.
template<typename T>
UEnum* StaticEnum();
// False unless specialised. StaticEnum has no general definition, so generic code should test this
// trait before it calls StaticEnum for a type.
template<typename T>
struct TIsReflectedEnum : std::false_type
{
};

#include "UObject/ScriptDelegates.h"
