// The core value types carry no generated code; their reflected fields are described here.

#include "UObject/GeneratedCppIncludes.h"

#include "Layout/Margin.h"
#include "Math/Box.h"
#include "Math/Box2D.h"
#include "Math/Color.h"
#include "Math/IntPoint.h"
#include "Math/IntRect.h"
#include "Math/IntVector.h"
#include "Math/Quat.h"
#include "Math/Rotator.h"
#include "Math/Transform.h"
#include "Math/Vector.h"
#include "Math/Vector2D.h"
#include "Math/Vector4.h"
#include "Misc/DateTime.h"
#include "Misc/Guid.h"
#include "Misc/Timespan.h"
#include "UObject/SoftObjectPath.h"

using namespace UECodeGen_Private;

namespace UE::CoreUObject::Private
{
	// The two import functions return the position after what they read, or null when nothing
	// fits.
	void ExportPathText(FString& Out, const FString& Path);
	const TCHAR* ImportPathText(const TCHAR* Buffer, FString& OutPath);
	const TCHAR* ImportTokenText(const TCHAR* Buffer, FString& OutToken);
}

namespace
{
	// Fields is called with the struct to add its properties; null gives a struct with no
	// reflected fields.
	template<class T>
	UScriptStruct* MakeCoreStruct(const TCHAR* Name, void (*Fields)(UScriptStruct*))
	{
		return ConstructScriptStruct<T>({ TEXT("/Script/CoreUObject"), Name, nullptr, STRUCT_Native | STRUCT_Atomic, Fields, {} });
	}

	// Types whose state is private compare with their own operator.
	template<class T>
	UScriptStruct* MakeOpaqueCoreStruct(const TCHAR* Name)
	{
		UScriptStruct* Struct = MakeCoreStruct<T>(Name, nullptr);
		// Ops is a local copy, so the change takes effect only once it is handed back through
		// SetCppStructOps.
		FScriptStructOps Ops = Struct->GetCppStructOps();
		Ops.Identical = [](const void* A, const void* B, uint32) { return *static_cast<const T*>(A) == *static_cast<const T*>(B); };
		Struct->SetCppStructOps(Ops);
		// Goes together with Ops.Identical: the flag announces that the struct brings its own
		// comparison. With no reflected fields there would be nothing to compare property by
		// property.
		Struct->StructFlags |= STRUCT_IdenticalNative;
		return Struct;
	}
}

namespace
{
	// Replaces only the two text functions and keeps the other operations, so an Identical set
	// earlier by MakeOpaqueCoreStruct survives.
	void SetTextOps(UScriptStruct* Struct, void (*Export)(FString&, const void*), const TCHAR* (*Import)(const TCHAR*, void*))
	{
		FScriptStructOps Ops = Struct->GetCppStructOps();
		Ops.ExportText = Export;
		Ops.ImportText = Import;
		Struct->SetCppStructOps(Ops);
	}

	// GUIDs, times and paths are written as one token, as the engine writes them.
	template<class T>
	void AddTokenText(UScriptStruct* Struct)
	{
		// The lambdas capture nothing because they must convert to plain function pointers; the
		// type reaches them through T instead.
		SetTextOps(
			Struct,
			[](FString& Out, const void* Value) { Out += static_cast<const T*>(Value)->ToString(); },
			[](const TCHAR* Buffer, void* Value) -> const TCHAR* {
				FString Token;
				const TCHAR* End = UE::CoreUObject::Private::ImportTokenText(Buffer, Token);
				// Both steps must succeed: a token has to be found and T has to accept it.
				// Otherwise null tells the caller that the text did not read.
				if (!End || !T::Parse(Token, *static_cast<T*>(Value)))
				{
					return nullptr;
				}
				// The end of the token, not of the buffer, so that a caller reading a longer text
				// can go on from there.
				return End;
			});
	}

	// For types with ToString and SetPath. The value is left alone when no path can be read.
	template<class T>
	void AddPathText(UScriptStruct* Struct)
	{
		SetTextOps(
			Struct,
			[](FString& Out, const void* Value) { UE::CoreUObject::Private::ExportPathText(Out, static_cast<const T*>(Value)->ToString()); },
			[](const TCHAR* Buffer, void* Value) -> const TCHAR* {
				FString Path;
				const TCHAR* End = UE::CoreUObject::Private::ImportPathText(Buffer, Path);
				if (End)
				{
					static_cast<T*>(Value)->SetPath(Path);
				}
				return End;
			});
	}
}

// Defines Get for one type and a static registrar that refers to it. The struct is a
// function-local static, so it is made once, on the first call, whichever static initializer or
// caller comes first. The field list lands inside a lambda whose parameter must be called Owner,
// because HV_FIELD uses that name.
#define HV_CORE_STRUCT(Type, Name, ...)                                                   \
	UScriptStruct* TBaseStructure<Type>::Get()                                            \
	{                                                                                     \
		static UScriptStruct* const Struct = MakeCoreStruct<Type>(TEXT(#Name), [](UScriptStruct* Owner) { __VA_ARGS__ }); \
		return Struct;                                                                    \
	}                                                                                     \
	static const TRegisterCompiledInType<&TBaseStructure<Type>::Get> Z_Register_##Name;

// Ends in its own semicolon, so entries in a list are separated by spaces, not commas. It takes
// the address of the member, which therefore has to be accessible here; types with private state
// use MakeOpaqueCoreStruct.
#define HV_FIELD(Type, Member) AddProperty(Owner, &Type::Member, TEXT(#Member), CPF_Edit | CPF_BlueprintVisible | CPF_SaveGame, {});

// This first line yields TBaseStructure<FVector>::Get, a struct named "Vector" with the properties
// X, Y and Z, and the registrar Z_Register_Vector.
HV_CORE_STRUCT(FVector, Vector, HV_FIELD(FVector, X) HV_FIELD(FVector, Y) HV_FIELD(FVector, Z))
HV_CORE_STRUCT(FVector3f, Vector3f, HV_FIELD(FVector3f, X) HV_FIELD(FVector3f, Y) HV_FIELD(FVector3f, Z))
HV_CORE_STRUCT(FVector2D, Vector2D, HV_FIELD(FVector2D, X) HV_FIELD(FVector2D, Y))
HV_CORE_STRUCT(FVector2f, Vector2f, HV_FIELD(FVector2f, X) HV_FIELD(FVector2f, Y))
HV_CORE_STRUCT(FVector4, Vector4, HV_FIELD(FVector4, X) HV_FIELD(FVector4, Y) HV_FIELD(FVector4, Z) HV_FIELD(FVector4, W))
HV_CORE_STRUCT(FRotator, Rotator, HV_FIELD(FRotator, Pitch) HV_FIELD(FRotator, Yaw) HV_FIELD(FRotator, Roll))
HV_CORE_STRUCT(FQuat, Quat, HV_FIELD(FQuat, X) HV_FIELD(FQuat, Y) HV_FIELD(FQuat, Z) HV_FIELD(FQuat, W))
HV_CORE_STRUCT(FTransform, Transform, HV_FIELD(FTransform, Rotation) HV_FIELD(FTransform, Translation) HV_FIELD(FTransform, Scale3D))
HV_CORE_STRUCT(FLinearColor, LinearColor, HV_FIELD(FLinearColor, R) HV_FIELD(FLinearColor, G) HV_FIELD(FLinearColor, B) HV_FIELD(FLinearColor, A))
HV_CORE_STRUCT(FColor, Color, HV_FIELD(FColor, B) HV_FIELD(FColor, G) HV_FIELD(FColor, R) HV_FIELD(FColor, A))
HV_CORE_STRUCT(FIntPoint, IntPoint, HV_FIELD(FIntPoint, X) HV_FIELD(FIntPoint, Y))
HV_CORE_STRUCT(FIntVector, IntVector, HV_FIELD(FIntVector, X) HV_FIELD(FIntVector, Y) HV_FIELD(FIntVector, Z))
HV_CORE_STRUCT(FIntRect, IntRect, HV_FIELD(FIntRect, Min) HV_FIELD(FIntRect, Max))

UScriptStruct* TBaseStructure<FGuid>::Get()
{
	// Written out by hand because the macro has no place to attach text functions. The initializer
	// lambda finishes the struct before the static is set, so no caller sees it without them.
	static UScriptStruct* const Struct = []() {
		UScriptStruct* Made = MakeCoreStruct<FGuid>(TEXT("Guid"), [](UScriptStruct* Owner) { HV_FIELD(FGuid, A) HV_FIELD(FGuid, B) HV_FIELD(FGuid, C) HV_FIELD(FGuid, D) });
		AddTokenText<FGuid>(Made);
		return Made;
	}();
	return Struct;
}
static const TRegisterCompiledInType<&TBaseStructure<FGuid>::Get> Z_Register_Guid;
// Property names are the member names as spelled, hence IsValid here but bIsValid on Box2D.
// Renaming a member renames its property.
HV_CORE_STRUCT(FBox, Box, HV_FIELD(FBox, Min) HV_FIELD(FBox, Max) HV_FIELD(FBox, IsValid))
HV_CORE_STRUCT(FBox2D, Box2D, HV_FIELD(FBox2D, Min) HV_FIELD(FBox2D, Max) HV_FIELD(FBox2D, bIsValid))
HV_CORE_STRUCT(FMargin, Margin, HV_FIELD(FMargin, Left) HV_FIELD(FMargin, Top) HV_FIELD(FMargin, Right) HV_FIELD(FMargin, Bottom))

UScriptStruct* TBaseStructure<FDateTime>::Get()
{
	static UScriptStruct* const Struct = []() {
		// No fields are described, so comparison goes through FDateTime's operator== and text
		// through its ToString and Parse.
		UScriptStruct* Made = MakeOpaqueCoreStruct<FDateTime>(TEXT("DateTime"));
		AddTokenText<FDateTime>(Made);
		return Made;
	}();
	return Struct;
}

UScriptStruct* TBaseStructure<FTimespan>::Get()
{
	// Two timespans are compared with FTimespan's own operator==, since the struct has no
	// reflected fields.
	static UScriptStruct* const Struct = MakeOpaqueCoreStruct<FTimespan>(TEXT("Timespan"));
	return Struct;
}

UScriptStruct* TBaseStructure<FSoftObjectPath>::Get()
{
	static UScriptStruct* const Struct = []() {
		UScriptStruct* Made = MakeOpaqueCoreStruct<FSoftObjectPath>(TEXT("SoftObjectPath"));
		// Adds the path text functions on top of the comparison set just before; neither call
		// undoes the other.
		AddPathText<FSoftObjectPath>(Made);
		return Made;
	}();
	return Struct;
}

UScriptStruct* TBaseStructure<FSoftClassPath>::Get()
{
	// Built separately from SoftObjectPath, so that the comparison and text lambdas cast to
	// FSoftClassPath itself.
	static UScriptStruct* const Struct = []() {
		UScriptStruct* Made = MakeOpaqueCoreStruct<FSoftClassPath>(TEXT("SoftClassPath"));
		AddPathText<FSoftClassPath>(Made);
		return Made;
	}();
	return Struct;
}
