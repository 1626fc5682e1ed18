/*
 * Describes the members of reflected structs and classes at run time: where a value lies in memory
 * and how to create, copy, compare, print, parse and serialize it without knowing its C++ type.
 * Properties answer the same virtual calls on a raw pointer; structs, enums and containers pass
 * value operations on to their struct, underlying integer or type-erased functions. Types may be
 * named lazily, so LinkTypes has to run before values of such types are touched. The field classes
 * let CastField tell property kinds apart, and TFieldIterator and FindFProperty use them to pick
 * properties from a struct.
 */
#pragma once

#include "CoreMinimal.h"
#include "UObject/Class.h"
#include "Templates/Function.h"

class FArchive;
class FField;
class FProperty;
class FReferenceCollector;

/** How values are written as text. */
enum EPropertyPortFlags : uint32
{
	PPF_None = 0,
	/** Inside a struct or container: strings are quoted and a value ends at ',' or ')'. */
	PPF_Delimited = 0x00000004,
};

/** The class of a property kind, for CastField and IsA. */
class FFieldClass
{
public:
	// InSuper is null for a root class, which is where the walk in IsChildOf ends.
	FFieldClass(const TCHAR* InName, FFieldClass* InSuper)
		: Name(InName), SuperClass(InSuper)
	{
	}

	const TCHAR* GetName() const { return Name; }
	FFieldClass* GetSuperClass() const { return SuperClass; }
	bool IsChildOf(const FFieldClass* Other) const
	{
		// Compares addresses, not names, so there must be a single FFieldClass for each kind. The
		// walk starts at this class, so a class counts as a child of itself.
		for (const FFieldClass* Class = this; Class; Class = Class->SuperClass)
		{
			if (Class == Other)
			{
				return true;
			}
		}
		return false;
	}

private:
	const TCHAR* Name;
	FFieldClass* SuperClass;
};

// Gives a property class its own identity. A class that leaves this out reports the kind of its
// nearest base that has it. The macro opens a public section and does not restore the access that
// was in force before it.
#define DECLARE_FIELD_CLASS(TClass, TSuperClass)                    \
public:                                                              \
	using Super = TSuperClass;                                       \
	static FFieldClass* StaticClass();                               \
	FFieldClass* GetClass() const override { return StaticClass(); }

// Defines StaticClass with a function-local static. It is made on the first call, which asks for
// the parent's class first, so the order in which source files initialize does not matter. The + 1
// skips the leading F: FIntProperty is named "IntProperty".
#define IMPLEMENT_FIELD_CLASS(TClass)                                          \
	FFieldClass* TClass::StaticClass()                                         \
	{                                                                          \
		static FFieldClass Class(TEXT(#TClass) + 1, TClass::Super::StaticClass()); \
		return &Class;                                                         \
	}

// The name, owner and metadata shared by reflected members. Owner is a back pointer: the defaulted
// destructor does not delete it.
class FField
{
public:
	static FFieldClass* StaticClass();
	virtual FFieldClass* GetClass() const { return StaticClass(); }
	virtual ~FField() = default;

	FName GetFName() const { return NamePrivate; }
	FString GetName() const { return NamePrivate.ToString(); }
	/** The spelling the declaration used; names compare ignoring case, so GetName may show another field's spelling. */
	FString GetAuthoredName() const { return AuthoredName.IsEmpty() ? GetName() : AuthoredName; }
	UStruct* GetOwnerStruct() const { return Owner; }
	template<class T>
	T* GetOwner() const
	{
		// Null when the owner is of another type: asking for a UClass gives null for a member of a
		// plain struct.
		return Cast<T>(Owner);
	}
	// Goes through the virtual GetClass, so it judges the real kind of the object and is true for
	// base kinds too: an FClassProperty is also an FObjectProperty.
	bool IsA(const FFieldClass* FieldClass) const { return GetClass()->IsChildOf(FieldClass); }
	template<class T>
	bool IsA() const
	{
		return IsA(T::StaticClass());
	}

	bool HasMetaData(const TCHAR* Key) const { return MetaData.Contains(FName(Key)); }
	bool HasMetaData(FName Key) const { return MetaData.Contains(Key); }
	/** The value, or the empty string. */
	const FString& GetMetaData(const TCHAR* Key) const { return GetMetaData(FName(Key)); }
	const FString& GetMetaData(FName Key) const;
	void SetMetaData(FName Key, const FString& Value) { MetaData.Set(Key, Value); }

	FName NamePrivate;
	// Empty when no separate spelling was recorded; GetAuthoredName then falls back to the name.
	FString AuthoredName;
	UStruct* Owner = nullptr;

private:
	FMetaDataMap MetaData;
};

// A null field gives null, so the result of a lookup can be cast without a test first. T needs its
// own DECLARE_FIELD_CLASS: with an inherited StaticClass the test would pass for every kind under
// that base, and the static_cast could produce a wrong type.
template<class T>
T* CastField(FField* Field)
{
	return Field && Field->IsA(T::StaticClass()) ? static_cast<T*>(Field) : nullptr;
}

template<class T>
const T* CastField(const FField* Field)
{
	return Field && Field->IsA(T::StaticClass()) ? static_cast<const T*>(Field) : nullptr;
}

template<class T>
T* CastFieldChecked(FField* Field)
{
	T* Result = CastField<T>(Field);
	// Stops on a null field as well as on one of another kind.
	check(Result);
	return Result;
}

/**
 * A reflected member: where it lives in its container, its flags, metadata and what its value can do.
 * Values are raw memory of the member's C++ type; the operations come from that type.
 */
class FProperty : public FField
{
	DECLARE_FIELD_CLASS(FProperty, FField)

public:
	// The number of elements in a fixed-size array member, 1 for a single value. For int32
	// Values[4], ElementSize is 4 and GetSize gives 16.
	int32 ArrayDim = 1;
	int32 ElementSize = 0;
	int32 Alignment = 1;
	EPropertyFlags PropertyFlags = CPF_None;
	/** INDEX_NONE for bit-field booleans, which are reached through their accessors. */
	int32 Offset_Internal = 0;

	int32 GetOffset_ForInternal() const { return Offset_Internal; }
	int32 GetSize() const { return ElementSize * ArrayDim; }
	int32 GetElementSize() const { return ElementSize; }
	EPropertyFlags GetPropertyFlags() const { return PropertyFlags; }
	// With no bits asked for, this is false while HasAllPropertyFlags is true.
	bool HasAnyPropertyFlags(EPropertyFlags Flags) const { return (PropertyFlags & Flags) != 0; }
	bool HasAllPropertyFlags(EPropertyFlags Flags) const { return (PropertyFlags & Flags) == Flags; }
	// Adds to the flags already set and cannot clear one.
	void SetPropertyFlags(EPropertyFlags Flags) { PropertyFlags |= Flags; }

	template<class ValueType = void>
	ValueType* ContainerPtrToValuePtr(void* Container, int32 ArrayIndex = 0) const
	{
		// A bit-field has no address of its own; it must be reached through the accessors of
		// FBoolProperty.
		check(Offset_Internal != INDEX_NONE);
		// Offset 16, element size 4 and index 2 give Container + 24. The index is not compared
		// with ArrayDim, so it has to be in range already, and Container must be the start of the
		// object or struct, not of the value.
		return reinterpret_cast<ValueType*>(static_cast<uint8*>(Container) + Offset_Internal + ArrayIndex * ElementSize);
	}
	template<class ValueType = void>
	const ValueType* ContainerPtrToValuePtr(const void* Container, int32 ArrayIndex = 0) const
	{
		check(Offset_Internal != INDEX_NONE);
		return reinterpret_cast<const ValueType*>(static_cast<const uint8*>(Container) + Offset_Internal + ArrayIndex * ElementSize);
	}

	/** The C++ spelling of the type ("int32", "TArray<FVector>", "TObjectPtr<UStaticMesh>"). */
	virtual FString GetCPPType() const = 0;

	// Operations on one value.
	virtual void InitializeValue(void* Dest) const = 0;
	virtual void DestroyValue(void* Dest) const = 0;
	// Dest must already hold an initialized value: the native types assign to it rather than
	// construct it.
	virtual void CopySingleValue(void* Dest, const void* Src) const = 0;
	virtual bool Identical(const void* A, const void* B, uint32 PortFlags = 0) const = 0;
	/** Reports the strong references the value holds; clears the ones to garbage. */
	virtual void VisitReferences(void* Value, FReferenceCollector& Collector, const UObject* Referencer) const {}
	/** Whether a value of this type can hold a strong object reference, directly or inside. */
	virtual bool ContainsObjectReference() const { return false; }
	/** For object-like values: whether the value points at an object that is going away. */
	virtual bool RefersToGarbage(const void* Value) const { return false; }

	// Operations on the member inside its container (object or struct).
	virtual void CopyCompleteValue_InContainer(void* Dest, const void* Src) const
	{
		CopySingleValue(ContainerPtrToValuePtr(Dest), ContainerPtrToValuePtr(Src));
	}
	virtual bool Identical_InContainer(const void* A, const void* B, uint32 PortFlags = 0) const
	{
		return Identical(ContainerPtrToValuePtr(A), ContainerPtrToValuePtr(B), PortFlags);
	}
	void CopyCompleteValue(void* Dest, const void* Src) const { CopySingleValue(Dest, Src); }

	/** Resolves types named lazily (classes, structs, enums), once all are registered. */
	virtual void LinkTypes() {}

	/**
	 * The engine's text form of a value, as config files and copy/paste write it: 12, 1.5, True, "quoted" inside
	 * structs and containers, Meters for enums, (X=1.0,Y=2.0) for structs, (1,2,3) for arrays, ((Key, Value)) for
	 * maps, object paths or None.
	 */
	void ExportTextItem_Direct(FString& ValueStr, const void* PropertyValue, const void* DefaultValue = nullptr, UObject* Parent = nullptr, uint32 PortFlags = PPF_None) const
	{
		ExportValue(ValueStr, PropertyValue, PortFlags);
	}
	/** Reads the text form into the value; the text after what was read, or null when the text does not fit the type. */
	const TCHAR* ImportText_Direct(const TCHAR* Buffer, void* Data, UObject* OwnerObject = nullptr, uint32 PortFlags = PPF_None) const
	{
		// Null passes straight through, so the result of a failed import can be handed to the next
		// one without a test.
		return Buffer ? ImportValue(Buffer, Data, PortFlags) : nullptr;
	}
	// Virtual, like the other _InContainer operations of this class, so that bit-field booleans
	// can use their accessors instead of an address.
	virtual void ExportText_InContainer(FString& ValueStr, const void* Container, uint32 PortFlags = PPF_None) const
	{
		ExportValue(ValueStr, ContainerPtrToValuePtr(Container), PortFlags);
	}
	virtual const TCHAR* ImportText_InContainer(const TCHAR* Buffer, void* Container, uint32 PortFlags = PPF_None) const
	{
		return Buffer ? ImportValue(Buffer, ContainerPtrToValuePtr(Container), PortFlags) : nullptr;
	}

	// Kinds without a text form keep these two defaults: nothing is written, and import reports
	// failure. The delegate properties below do so.
	virtual void ExportValue(FString& Out, const void* Value, uint32 PortFlags) const {}
	virtual const TCHAR* ImportValue(const TCHAR* Buffer, void* Value, uint32 PortFlags) const { return nullptr; }

	/**
	 * Reads or writes one value in binary, untagged: numbers little-endian, strings and names as the archive
	 * writes them, containers as a count and the elements, structs field after field, object references through
	 * the archive. A count that cannot fit the rest of a stream fails the archive instead of allocating.
	 */
	virtual void SerializeItem(FArchive& Ar, void* Value) const;
	virtual void SerializeItem_InContainer(FArchive& Ar, void* Container) const { SerializeItem(Ar, ContainerPtrToValuePtr(Container)); }
};

/** Operations of a native C++ value type, shared by every property of that type. */
template<class T>
class TPropertyValueOps
{
public:
	// For raw memory only: constructing over a live value would skip its destructor. T()
	// value-initializes, so an int32 starts at 0.
	static void Initialize(void* Dest) { new (Dest) T(); }
	// Runs the destructor and leaves the memory itself to the caller.
	static void Destroy(void* Dest) { static_cast<T*>(Dest)->~T(); }
	static void Copy(void* Dest, const void* Src) { *static_cast<T*>(Dest) = *static_cast<const T*>(Src); }
};

/** A property of the C++ type InTCppType, with typed access. */
template<class InTCppType, class BaseProperty = FProperty>
class TProperty : public BaseProperty
{
public:
	using TCppType = InTCppType;

	// The cast is unchecked: A must point at a TCppType value, not at its container, for which
	// there are the _InContainer versions.
	static const TCppType& GetPropertyValue(const void* A) { return *static_cast<const TCppType*>(A); }
	static TCppType* GetPropertyValuePtr(void* A) { return static_cast<TCppType*>(A); }
	static void SetPropertyValue(void* A, const TCppType& Value) { *static_cast<TCppType*>(A) = Value; }

	const TCppType& GetPropertyValue_InContainer(const void* Container, int32 ArrayIndex = 0) const
	{
		// Asks for void because the static accessor does the cast. The template keyword is needed
		// since the base class depends on a template parameter.
		return GetPropertyValue(this->template ContainerPtrToValuePtr<void>(Container, ArrayIndex));
	}
	TCppType* GetPropertyValuePtr_InContainer(void* Container, int32 ArrayIndex = 0) const
	{
		return GetPropertyValuePtr(this->template ContainerPtrToValuePtr<void>(Container, ArrayIndex));
	}
	void SetPropertyValue_InContainer(void* Container, const TCppType& Value, int32 ArrayIndex = 0) const
	{
		SetPropertyValue(this->template ContainerPtrToValuePtr<void>(Container, ArrayIndex), Value);
	}

	void InitializeValue(void* Dest) const override { TPropertyValueOps<TCppType>::Initialize(Dest); }
	void DestroyValue(void* Dest) const override { TPropertyValueOps<TCppType>::Destroy(Dest); }
	void CopySingleValue(void* Dest, const void* Src) const override { TPropertyValueOps<TCppType>::Copy(Dest, Src); }
	bool Identical(const void* A, const void* B, uint32 PortFlags = 0) const override
	{
		// Types without operator== take the second branch and count as different, even a value
		// compared with itself. For floating-point types, == means that NaN differs from itself
		// and 0.0 equals -0.0.
		if constexpr (requires(const TCppType& Value) { { Value == Value } -> std::convertible_to<bool>; })
		{
			return GetPropertyValue(A) == GetPropertyValue(B);
		}
		else
		{
			return false;
		}
	}
};

// Reads and writes a number without knowing its width or kind: the caller picks the signed,
// unsigned or floating-point view, and the concrete class converts.
class FNumericProperty : public FProperty
{
	DECLARE_FIELD_CLASS(FNumericProperty, FProperty)

public:
	virtual bool IsFloatingPoint() const = 0;
	virtual bool IsInteger() const { return !IsFloatingPoint(); }
	/** The enum a TEnumAsByte or an enum's underlying value stands for, if any. */
	virtual UEnum* GetIntPropertyEnum() const { return nullptr; }
	virtual int64 GetSignedIntPropertyValue(const void* Data) const = 0;
	virtual uint64 GetUnsignedIntPropertyValue(const void* Data) const = 0;
	virtual double GetFloatingPointPropertyValue(const void* Data) const = 0;
	// The int64 and uint64 overloads match a plain int equally well, so a call with a literal such
	// as 5 does not compile without a cast.
	virtual void SetIntPropertyValue(void* Data, int64 Value) const = 0;
	virtual void SetIntPropertyValue(void* Data, uint64 Value) const = 0;
	virtual void SetFloatingPointPropertyValue(void* Data, double Value) const = 0;
	virtual FString GetNumericPropertyValueToString(const void* Data) const = 0;
};

template<class T>
class TProperty_Numeric : public TProperty<T, FNumericProperty>
{
public:
	bool IsFloatingPoint() const override { return std::is_floating_point_v<T>; }
	// A floating-point value loses its fraction here: 2.9 reads as 2 and -2.9 as -2. Its whole
	// part has to fit in an int64.
	int64 GetSignedIntPropertyValue(const void* Data) const override { return static_cast<int64>(*static_cast<const T*>(Data)); }
	// Negative integers wrap: an int8 of -1 reads as 18446744073709551615, so use the signed
	// getter for signed types.
	uint64 GetUnsignedIntPropertyValue(const void* Data) const override { return static_cast<uint64>(*static_cast<const T*>(Data)); }
	// Integers beyond 2^53 may be rounded, as a double has 53 bits of precision.
	double GetFloatingPointPropertyValue(const void* Data) const override { return static_cast<double>(*static_cast<const T*>(Data)); }
	// Narrows without clamping: 300 written to a uint8 property is stored as 44, that is 300 -
	// 256. A caller that cares has to check the range first.
	void SetIntPropertyValue(void* Data, int64 Value) const override { *static_cast<T*>(Data) = static_cast<T>(Value); }
	void SetIntPropertyValue(void* Data, uint64 Value) const override { *static_cast<T*>(Data) = static_cast<T>(Value); }
	// Drops the fraction for integer types, so 2.75 becomes 2. The whole part must fit T, because
	// the language leaves the result undefined otherwise.
	void SetFloatingPointPropertyValue(void* Data, double Value) const override { *static_cast<T*>(Data) = static_cast<T>(Value); }
	FString GetNumericPropertyValueToString(const void* Data) const override { return LexToString(*static_cast<const T*>(Data)); }
	FString GetCPPType() const override;
	void ExportValue(FString& Out, const void* Value, uint32 PortFlags) const override;
	const TCHAR* ImportValue(const TCHAR* Buffer, void* Value, uint32 PortFlags) const override;
};

// Makes a class with a kind of its own over the shared template. StaticClass is only declared
// here; IMPLEMENT_FIELD_CLASS has to define it in one source file.
#define DECLARE_NUMERIC_PROPERTY(Name, Type)                                   \
	class Name : public TProperty_Numeric<Type>                                \
	{                                                                          \
		DECLARE_FIELD_CLASS(Name, FNumericProperty)                            \
	};

// uint8 is not in this list, as FByteProperty below adds an optional enum to it.
DECLARE_NUMERIC_PROPERTY(FInt8Property, int8)
DECLARE_NUMERIC_PROPERTY(FInt16Property, int16)
DECLARE_NUMERIC_PROPERTY(FIntProperty, int32)
DECLARE_NUMERIC_PROPERTY(FInt64Property, int64)
DECLARE_NUMERIC_PROPERTY(FUInt16Property, uint16)
DECLARE_NUMERIC_PROPERTY(FUInt32Property, uint32)
DECLARE_NUMERIC_PROPERTY(FUInt64Property, uint64)
DECLARE_NUMERIC_PROPERTY(FFloatProperty, float)
DECLARE_NUMERIC_PROPERTY(FDoubleProperty, double)

/** uint8, and TEnumAsByte<E> with its enum. */
class FByteProperty : public TProperty_Numeric<uint8>
{
	DECLARE_FIELD_CLASS(FByteProperty, FNumericProperty)

public:
	// Null for a plain uint8, so test it before using it to name a value.
	UEnum* Enum = nullptr;
	// A function instead of a pointer lets a property be registered before its enum exists;
	// LinkTypes is the step for resolving it.
	UEnum* (*EnumFunc)() = nullptr;
	UEnum* GetIntPropertyEnum() const override { return Enum; }
	void LinkTypes() override;
	FString GetCPPType() const override;
	void ExportValue(FString& Out, const void* Value, uint32 PortFlags) const override;
	const TCHAR* ImportValue(const TCHAR* Buffer, void* Value, uint32 PortFlags) const override;
};

/** A bool member, native or a one-bit field reached through accessors. */
class FBoolProperty : public FProperty
{
	DECLARE_FIELD_CLASS(FBoolProperty, FProperty)

public:
	using TCppType = bool;
	// Both accessors take the container, since a single bit cannot be pointed at. Set both or
	// neither: IsNativeBool looks at the getter alone.
	bool (*BitGetter)(const void* Container) = nullptr;
	void (*BitSetter)(void* Container, bool bValue) = nullptr;

	bool IsNativeBool() const { return BitGetter == nullptr; }
	// Needs the address of a real bool; a bit-field member has to be read with
	// GetPropertyValue_InContainer.
	static bool GetPropertyValue(const void* A) { return *static_cast<const bool*>(A); }
	static void SetPropertyValue(void* A, bool bValue) { *static_cast<bool*>(A) = bValue; }
	bool GetPropertyValue_InContainer(const void* Container, int32 ArrayIndex = 0) const;
	void SetPropertyValue_InContainer(void* Container, bool bValue, int32 ArrayIndex = 0) const;

	FString GetCPPType() const override { return TEXT("bool"); }
	void InitializeValue(void* Dest) const override { *static_cast<bool*>(Dest) = false; }
	void DestroyValue(void* Dest) const override {}
	// The value operations treat the memory as a whole bool even when the property is a bit-field,
	// so they suit a separate bool value but not the bit inside its container.
	void CopySingleValue(void* Dest, const void* Src) const override { *static_cast<bool*>(Dest) = *static_cast<const bool*>(Src); }
	bool Identical(const void* A, const void* B, uint32 PortFlags = 0) const override { return GetPropertyValue(A) == GetPropertyValue(B); }
	// The _InContainer overrides are needed because the FProperty versions compute an address, and
	// ContainerPtrToValuePtr stops when Offset_Internal is INDEX_NONE.
	void CopyCompleteValue_InContainer(void* Dest, const void* Src) const override;
	bool Identical_InContainer(const void* A, const void* B, uint32 PortFlags = 0) const override;
	void ExportValue(FString& Out, const void* Value, uint32 PortFlags) const override;
	const TCHAR* ImportValue(const TCHAR* Buffer, void* Value, uint32 PortFlags) const override;
	void ExportText_InContainer(FString& ValueStr, const void* Container, uint32 PortFlags = PPF_None) const override;
	const TCHAR* ImportText_InContainer(const TCHAR* Buffer, void* Container, uint32 PortFlags = PPF_None) const override;
	void SerializeItem(FArchive& Ar, void* Value) const override;
	void SerializeItem_InContainer(FArchive& Ar, void* Container) const override;
};

class FStrProperty : public TProperty<FString>
{
	DECLARE_FIELD_CLASS(FStrProperty, FProperty)

public:
	FString GetCPPType() const override { return TEXT("FString"); }
	/** Case matters: a rename that only changes case is a change. */
	bool Identical(const void* A, const void* B, uint32 PortFlags = 0) const override
	{
		// FString's own == ignores case, so the inherited version would call "Score" and "score"
		// identical.
		return GetPropertyValue(A).Equals(GetPropertyValue(B), ESearchCase::CaseSensitive);
	}
	void ExportValue(FString& Out, const void* Value, uint32 PortFlags) const override;
	const TCHAR* ImportValue(const TCHAR* Buffer, void* Value, uint32 PortFlags) const override;
};

// Keeps the inherited comparison, and names compare ignoring case: unlike with FStrProperty, going
// from "Score" to "score" is no change.
class FNameProperty : public TProperty<FName>
{
	DECLARE_FIELD_CLASS(FNameProperty, FProperty)

public:
	FString GetCPPType() const override { return TEXT("FName"); }
	void ExportValue(FString& Out, const void* Value, uint32 PortFlags) const override;
	const TCHAR* ImportValue(const TCHAR* Buffer, void* Value, uint32 PortFlags) const override;
};

class FTextProperty : public TProperty<FText>
{
	DECLARE_FIELD_CLASS(FTextProperty, FProperty)

public:
	FString GetCPPType() const override { return TEXT("FText"); }
	// Replaces the inherited comparison, which relies on operator== and returns false for every
	// pair of a type without one.
	bool Identical(const void* A, const void* B, uint32 PortFlags = 0) const override;
	void ExportValue(FString& Out, const void* Value, uint32 PortFlags) const override;
	const TCHAR* ImportValue(const TCHAR* Buffer, void* Value, uint32 PortFlags) const override;
};

/** An enum member: its underlying integer property and the enum. */
class FEnumProperty : public FProperty
{
	DECLARE_FIELD_CLASS(FEnumProperty, FProperty)

public:
	~FEnumProperty() override;
	UEnum* GetEnum() const { return Enum; }
	FNumericProperty* GetUnderlyingProperty() const { return UnderlyingProp; }

	FString GetCPPType() const override;
	// Value operations go to the integer property, so UnderlyingProp must be set before a value is
	// touched; it is not tested for null.
	void InitializeValue(void* Dest) const override { UnderlyingProp->InitializeValue(Dest); }
	// An integer has nothing to destroy.
	void DestroyValue(void* Dest) const override {}
	void CopySingleValue(void* Dest, const void* Src) const override { UnderlyingProp->CopySingleValue(Dest, Src); }
	bool Identical(const void* A, const void* B, uint32 PortFlags = 0) const override { return UnderlyingProp->Identical(A, B, PortFlags); }
	void LinkTypes() override;
	void ExportValue(FString& Out, const void* Value, uint32 PortFlags) const override;
	const TCHAR* ImportValue(const TCHAR* Buffer, void* Value, uint32 PortFlags) const override;

	UEnum* Enum = nullptr;
	UEnum* (*EnumFunc)() = nullptr;
	// Decides the size and signedness of the stored value: for an enum based on uint8 it has to be
	// a property that handles uint8.
	FNumericProperty* UnderlyingProp = nullptr;
};

/** A struct member, compared field by field through the struct's reflection. */
class FStructProperty : public FProperty
{
	DECLARE_FIELD_CLASS(FStructProperty, FProperty)

public:
	// The value operations below use it without a null test, so a lazily named struct has to be
	// resolved through LinkTypes before a value is created, copied or compared.
	UScriptStruct* Struct = nullptr;
	UScriptStruct* (*StructFunc)() = nullptr;

	FString GetCPPType() const override;
	void InitializeValue(void* Dest) const override { Struct->InitializeStruct(Dest); }
	void DestroyValue(void* Dest) const override { Struct->DestroyStruct(Dest); }
	void CopySingleValue(void* Dest, const void* Src) const override { Struct->CopyScriptStruct(Dest, Src); }
	bool Identical(const void* A, const void* B, uint32 PortFlags = 0) const override { return Struct->CompareScriptStruct(A, B, PortFlags); }
	void VisitReferences(void* Value, FReferenceCollector& Collector, const UObject* Referencer) const override;
	bool ContainsObjectReference() const override;
	void LinkTypes() override;
	void ExportValue(FString& Out, const void* Value, uint32 PortFlags) const override;
	const TCHAR* ImportValue(const TCHAR* Buffer, void* Value, uint32 PortFlags) const override;
};

/** Raw object pointers and TObjectPtr (which has the same layout). */
class FObjectPropertyBase : public FProperty
{
	DECLARE_FIELD_CLASS(FObjectPropertyBase, FProperty)

public:
	// The class can be given directly, through PropertyClassFunc or by PropertyClassName; the last
	// two wait for LinkTypes.
	UClass* PropertyClass = nullptr;
	UClass* (*PropertyClassFunc)() = nullptr;
	/** For pointers to classes not complete where the property was registered: found by name at link time. */
	FString PropertyClassName;
	/** TObjectPtr rather than a raw pointer, for GetCPPType. */
	bool bObjectPtr = false;

	void SetPropertyClass(UClass* NewClass) { PropertyClass = NewClass; }
	void LinkTypes() override;
};

class FObjectProperty : public FObjectPropertyBase
{
	DECLARE_FIELD_CLASS(FObjectProperty, FObjectPropertyBase)

public:
	using TCppType = UObject*;
	// Reads the member as a plain UObject*, which works for TObjectPtr because the layouts match.
	// No pointer adjustment is made, so the UObject part must sit at the start of the pointed-to
	// type.
	static UObject* GetObjectPropertyValue(const void* A) { return *static_cast<UObject* const*>(A); }
	// Stores the object without asking AcceptsObject; a caller that does not already know the
	// object's class has to test it first.
	static void SetObjectPropertyValue(void* A, UObject* Value) { *static_cast<UObject**>(A) = Value; }
	UObject* GetObjectPropertyValue_InContainer(const void* Container) const { return GetObjectPropertyValue(ContainerPtrToValuePtr(Container)); }
	void SetObjectPropertyValue_InContainer(void* Container, UObject* Value) const { SetObjectPropertyValue(ContainerPtrToValuePtr(Container), Value); }
	static UObject* GetPropertyValue(const void* A) { return GetObjectPropertyValue(A); }
	static void SetPropertyValue(void* A, UObject* Value) { SetObjectPropertyValue(A, Value); }
	UObject* GetPropertyValue_InContainer(const void* Container) const { return GetObjectPropertyValue_InContainer(Container); }
	void SetPropertyValue_InContainer(void* Container, UObject* Value) const { SetObjectPropertyValue_InContainer(Container, Value); }

	FString GetCPPType() const override;
	void InitializeValue(void* Dest) const override { *static_cast<UObject**>(Dest) = nullptr; }
	void DestroyValue(void* Dest) const override {}
	// Copies the reference, not the object: afterwards both values point at the same one.
	void CopySingleValue(void* Dest, const void* Src) const override { *static_cast<UObject**>(Dest) = *static_cast<UObject* const*>(Src); }
	// Asks for the same object, not equal contents: two separate objects with matching members
	// differ.
	bool Identical(const void* A, const void* B, uint32 PortFlags = 0) const override { return GetObjectPropertyValue(A) == GetObjectPropertyValue(B); }
	void VisitReferences(void* Value, FReferenceCollector& Collector, const UObject* Referencer) const override;
	// True even while the pointer is null, because the question is about the type and not the
	// current value.
	bool ContainsObjectReference() const override { return true; }
	bool RefersToGarbage(const void* Value) const override;
	void ExportValue(FString& Out, const void* Value, uint32 PortFlags) const override;
	const TCHAR* ImportValue(const TCHAR* Buffer, void* Value, uint32 PortFlags) const override;
	/** The class a loaded object must be (the meta class for class properties). */
	virtual bool AcceptsObject(const UObject* Object) const;
};

/** UClass* and TSubclassOf<T>: an object property whose objects are classes derived from MetaClass. */
class FClassProperty : public FObjectProperty
{
	DECLARE_FIELD_CLASS(FClassProperty, FObjectProperty)

public:
	// Limits which classes may be stored, whereas the inherited PropertyClass concerns the object
	// pointer itself.
	UClass* MetaClass = nullptr;
	UClass* (*MetaClassFunc)() = nullptr;
	bool bSubclassOf = false;
	FString GetCPPType() const override;
	void LinkTypes() override;
	bool AcceptsObject(const UObject* Object) const override;
};

// Leaves VisitReferences and ContainsObjectReference at their FProperty defaults, so a weak member
// neither keeps its object alive nor makes an array of such members count as holding references.
class FWeakObjectProperty : public FObjectPropertyBase
{
	DECLARE_FIELD_CLASS(FWeakObjectProperty, FObjectPropertyBase)

public:
	FString GetCPPType() const override;
	void InitializeValue(void* Dest) const override;
	void DestroyValue(void* Dest) const override;
	void CopySingleValue(void* Dest, const void* Src) const override;
	bool Identical(const void* A, const void* B, uint32 PortFlags = 0) const override;
	// The value is a weak pointer, so the static accessors of FObjectProperty must not be used on
	// it. CastField keeps the two apart, as they share only FObjectPropertyBase.
	UObject* GetObjectPropertyValue(const void* A) const;
	void SetObjectPropertyValue(void* A, UObject* Value) const;
	void ExportValue(FString& Out, const void* Value, uint32 PortFlags) const override;
	const TCHAR* ImportValue(const TCHAR* Buffer, void* Value, uint32 PortFlags) const override;
};

// Like the weak kind, it reports no strong references to the collector. A successful cast to
// FObjectPropertyBase therefore does not mean that the member keeps its object alive.
class FSoftObjectProperty : public FObjectPropertyBase
{
	DECLARE_FIELD_CLASS(FSoftObjectProperty, FObjectPropertyBase)

public:
	FString GetCPPType() const override;
	void InitializeValue(void* Dest) const override;
	void DestroyValue(void* Dest) const override;
	void CopySingleValue(void* Dest, const void* Src) const override;
	bool Identical(const void* A, const void* B, uint32 PortFlags = 0) const override;
	void ExportValue(FString& Out, const void* Value, uint32 PortFlags) const override;
	const TCHAR* ImportValue(const TCHAR* Buffer, void* Value, uint32 PortFlags) const override;
};

// CastField to FSoftObjectProperty accepts this kind as well, so code that treats the two
// differently has to test for this one first.
class FSoftClassProperty : public FSoftObjectProperty
{
	DECLARE_FIELD_CLASS(FSoftClassProperty, FSoftObjectProperty)

public:
	UClass* MetaClass = nullptr;
	UClass* (*MetaClassFunc)() = nullptr;
	FString GetCPPType() const override;
	void LinkTypes() override;
};

/** TScriptInterface<I>: the object is a strong reference, the interface pointer follows it. */
class FInterfaceProperty : public FProperty
{
	DECLARE_FIELD_CLASS(FInterfaceProperty, FProperty)

public:
	UClass* InterfaceClass = nullptr;
	UClass* (*InterfaceClassFunc)() = nullptr;

	FString GetCPPType() const override;
	void InitializeValue(void* Dest) const override;
	void DestroyValue(void* Dest) const override;
	void CopySingleValue(void* Dest, const void* Src) const override;
	bool Identical(const void* A, const void* B, uint32 PortFlags = 0) const override;
	void VisitReferences(void* Value, FReferenceCollector& Collector, const UObject* Referencer) const override;
	bool ContainsObjectReference() const override { return true; }
	bool RefersToGarbage(const void* Value) const override;
	void LinkTypes() override;
	void ExportValue(FString& Out, const void* Value, uint32 PortFlags) const override;
	const TCHAR* ImportValue(const TCHAR* Buffer, void* Value, uint32 PortFlags) const override;
};

/** Type-erased access to a TArray, TSet or TMap of the property's element type. */
struct FScriptContainerOps
{
	// Entries start out null, and a container kind needs the ones that suit it: GetElement and
	// Resize for arrays, Find, RemoveIf and Add for sets and maps. FContainerPropertyBase and
	// FScriptArrayHelper call them without a test.
	void (*Initialize)(void* Dest) = nullptr;
	void (*Destroy)(void* Dest) = nullptr;
	void (*Copy)(void* Dest, const void* Src) = nullptr;
	int32 (*Num)(const void* Container) = nullptr;
	/** Arrays: the element at Index. */
	void* (*GetElement)(void* Container, int32 Index) = nullptr;
	/** Arrays: grows or shrinks with default values. */
	void (*Resize)(void* Container, int32 NewNum) = nullptr;
	/** Sets: each element; maps: each key and value, in order. */
	void (*ForEach)(void* Container, TFunctionRef<void(void* Key, void* Value)> Visitor) = nullptr;
	/** Sets: the element equal to Key; maps: the value for Key. */
	void* (*Find)(void* Container, const void* Key) = nullptr;
	/** Sets and maps: removes the entries whose key (element) the predicate picks. */
	void (*RemoveIf)(void* Container, TFunctionRef<bool(const void* Key)> Predicate) = nullptr;
	/** Sets: adds the element; maps: finds or adds the key and returns its value. */
	void* (*Add)(void* Container, const void* Key) = nullptr;
	void (*Empty)(void* Container) = nullptr;
};

// Shares the value operations of arrays, sets and maps. It has no field class of its own, so IsA
// and CastField cannot ask for a container in general; test for FArrayProperty, FSetProperty and
// FMapProperty one by one.
class FContainerPropertyBase : public FProperty
{
public:
	// Must be filled before the property handles a value, since the overrides below call straight
	// through it.
	FScriptContainerOps Ops;
	void InitializeValue(void* Dest) const override { Ops.Initialize(Dest); }
	void DestroyValue(void* Dest) const override { Ops.Destroy(Dest); }
	void CopySingleValue(void* Dest, const void* Src) const override { Ops.Copy(Dest, Src); }
	int32 Num(const void* Container) const { return Ops.Num(Container); }
};

class FArrayProperty : public FContainerPropertyBase
{
	// Names FProperty as the parent because FContainerPropertyBase declares no field class.
	DECLARE_FIELD_CLASS(FArrayProperty, FProperty)

public:
	~FArrayProperty() override;
	// Describes a single element, whose address comes from Ops.GetElement. It must be set before
	// the inline calls below, which use it without a test.
	FProperty* Inner = nullptr;

	FString GetCPPType() const override;
	bool Identical(const void* A, const void* B, uint32 PortFlags = 0) const override;
	void ExportValue(FString& Out, const void* Value, uint32 PortFlags) const override;
	const TCHAR* ImportValue(const TCHAR* Buffer, void* Value, uint32 PortFlags) const override;
	void VisitReferences(void* Value, FReferenceCollector& Collector, const UObject* Referencer) const override;
	// Answers for the element type, so an empty array of object pointers still says true.
	bool ContainsObjectReference() const override { return Inner->ContainsObjectReference(); }
	// Element types are reached only through their container: without this call, an array of
	// lazily named structs would leave the element's Struct unresolved.
	void LinkTypes() override { Inner->LinkTypes(); }
};

class FSetProperty : public FContainerPropertyBase
{
	DECLARE_FIELD_CLASS(FSetProperty, FProperty)

public:
	~FSetProperty() override;
	// An element's place depends on the hash of its value, so change one by removing and adding
	// it, not by writing through the pointer that Ops hands out.
	FProperty* ElementProp = nullptr;

	FString GetCPPType() const override;
	bool Identical(const void* A, const void* B, uint32 PortFlags = 0) const override;
	void ExportValue(FString& Out, const void* Value, uint32 PortFlags) const override;
	const TCHAR* ImportValue(const TCHAR* Buffer, void* Value, uint32 PortFlags) const override;
	void VisitReferences(void* Value, FReferenceCollector& Collector, const UObject* Referencer) const override;
	bool ContainsObjectReference() const override { return ElementProp->ContainsObjectReference(); }
	void LinkTypes() override { ElementProp->LinkTypes(); }
};

class FMapProperty : public FContainerPropertyBase
{
	DECLARE_FIELD_CLASS(FMapProperty, FProperty)

public:
	~FMapProperty() override;
	// As with set elements, a key must not be changed in place; the value beside it may be.
	FProperty* KeyProp = nullptr;
	FProperty* ValueProp = nullptr;

	FString GetCPPType() const override;
	bool Identical(const void* A, const void* B, uint32 PortFlags = 0) const override;
	void ExportValue(FString& Out, const void* Value, uint32 PortFlags) const override;
	const TCHAR* ImportValue(const TCHAR* Buffer, void* Value, uint32 PortFlags) const override;
	void VisitReferences(void* Value, FReferenceCollector& Collector, const UObject* Referencer) const override;
	// Either half is enough: a map from FName to object pointers answers false for the key and
	// true for the value, which makes the map true.
	bool ContainsObjectReference() const override { return KeyProp->ContainsObjectReference() || ValueProp->ContainsObjectReference(); }
	void LinkTypes() override
	{
		// Both halves may name types lazily, for example an enum key with a struct value.
		KeyProp->LinkTypes();
		ValueProp->LinkTypes();
	}
};

/** Reads and edits an array through its property. */
class FScriptArrayHelper
{
public:
	// Takes a const array but drops the const, so that one helper can both read and edit. Call
	// Resize, AddValue and EmptyValues only when the array may really be changed. Neither pointer
	// is owned, and both targets must outlive the helper.
	FScriptArrayHelper(const FArrayProperty* InProperty, const void* InArray)
		: Property(InProperty), Array(const_cast<void*>(InArray))
	{
	}
	int32 Num() const { return Property->Ops.Num(Array); }
	// With three elements, 0 to 2 pass while -1 and 3 do not.
	bool IsValidIndex(int32 Index) const { return Index >= 0 && Index < Num(); }
	// Passes Index on unchecked, so ask IsValidIndex first. The bytes form one value of the Inner
	// property's type, and the pointer may go stale once the array is resized.
	uint8* GetRawPtr(int32 Index = 0) { return static_cast<uint8*>(Property->Ops.GetElement(Array, Index)); }
	void Resize(int32 NewNum) { Property->Ops.Resize(Array, NewNum); }
	int32 AddValue()
	{
		// The old count is the index of the new element: an array of three is resized to four and
		// 3 is returned. The new element holds its default value until the caller writes to it.
		const int32 Index = Num();
		Resize(Index + 1);
		return Index;
	}
	void EmptyValues() { Property->Ops.Empty(Array); }

private:
	const FArrayProperty* Property;
	void* Array;
};

/** Dynamic delegates as members: bindings are weak, so the collector does not follow them. */
class FDelegateProperty : public FProperty
{
	DECLARE_FIELD_CLASS(FDelegateProperty, FProperty)

public:
	UFunction* SignatureFunction = nullptr;
	// These functions carry the delegate's real C++ type, which the property itself does not know.
	// The overrides below call all four without a null test, so set them together.
	void (*InitializeFunc)(void*) = nullptr;
	void (*DestroyFunc)(void*) = nullptr;
	void (*CopyFunc)(void*, const void*) = nullptr;
	bool (*IdenticalFunc)(const void*, const void*) = nullptr;
	// Kept as text because the other fields do not give the C++ spelling of the type.
	FString CppTypeName;

	FString GetCPPType() const override { return CppTypeName; }
	void InitializeValue(void* Dest) const override { InitializeFunc(Dest); }
	void DestroyValue(void* Dest) const override { DestroyFunc(Dest); }
	void CopySingleValue(void* Dest, const void* Src) const override { CopyFunc(Dest, Src); }
	bool Identical(const void* A, const void* B, uint32 PortFlags = 0) const override { return IdenticalFunc(A, B); }
};

// Also passes a cast to FDelegateProperty, though its value is a different C++ type, so code that
// handles both has to test for the multicast kind first.
class FMulticastDelegateProperty : public FDelegateProperty
{
	DECLARE_FIELD_CLASS(FMulticastDelegateProperty, FDelegateProperty)
};

namespace EFieldIteratorFlags
{
	enum SuperClassFlags
	{
		ExcludeSuper = 0,
		IncludeSuper
	};
}

/** The properties of a struct or class, the bases' first, each in declaration order. */
template<class FieldType>
class TFieldIterator
{
public:
	// Points at the struct's own array instead of copying it, so the struct must outlive the
	// iterator and its property list must not change during the loop. A null struct gives an
	// iterator that is finished from the start.
	explicit TFieldIterator(const UStruct* InStruct, EFieldIteratorFlags::SuperClassFlags SuperFlags = EFieldIteratorFlags::IncludeSuper)
		: Fields(InStruct ? (SuperFlags == EFieldIteratorFlags::IncludeSuper ? &InStruct->GetPropertyLink() : &InStruct->GetOwnProperties()) : nullptr)
	{
		// The first property may be of another kind, so the position moves to a match before it
		// can be read.
		SkipToMatch();
	}

	explicit operator bool() const { return Fields && Index < Fields->Num(); }
	bool operator!() const { return !(bool)*this; }
	// The static_cast relies on SkipToMatch having tested this entry. Test the iterator before
	// dereferencing it: at the end, Index equals Num and there is no entry to read.
	FieldType* operator*() const { return static_cast<FieldType*>((*Fields)[Index]); }
	FieldType* operator->() const { return **this; }
	TFieldIterator& operator++()
	{
		++Index;
		SkipToMatch();
		return *this;
	}

private:
	void SkipToMatch()
	{
		// Looking for FStrProperty among an int, a string and an int, the constructor stops at
		// index 1; the next ++ moves to 2, skips it and ends at 3, which is Num.
		while (Fields && Index < Fields->Num() && !(*Fields)[Index]->IsA(FieldType::StaticClass()))
		{
			++Index;
		}
	}

	const TArray<FProperty*>* Fields;
	int32 Index = 0;
};

template<class FieldType = FProperty>
FieldType* FindFProperty(const UStruct* Owner, FName FieldName)
{
	// Null for a null owner and for a name that is not found, but also for a property of another
	// kind, so a null result does not prove that the name is free.
	return Owner ? CastField<FieldType>(Owner->FindPropertyByName(FieldName)) : nullptr;
}

template<class FieldType = FProperty>
FieldType* FindFProperty(const UStruct* Owner, const TCHAR* FieldName)
{
	// The text becomes an FName, so the lookup ignores case.
	return FindFProperty<FieldType>(Owner, FName(FieldName));
}
