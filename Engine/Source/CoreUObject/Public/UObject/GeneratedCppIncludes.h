/*
 * Builds the reflection data of classes, structs, enums, functions and delegates out of their C++
 * types. Parameter tables carry the names, flags and metadata, while templates work out what the
 * compiler knows: sizes, offsets, constructors and the kind of each property. CreateProperty is
 * the hub: members, function parameters, return values and container elements all get their
 * property there, recursing for nested types. Since the reflected objects are not templates,
 * type-specific behaviour is handed to them as captureless lambdas stored in plain function
 * pointers. References to other types are mostly stored as functions to call later, so describing
 * one type does not build the next.
 */
#pragma once

// What the header tool's generated sources include: the object model and the registration helpers.

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "UObject/Class.h"
#include "UObject/UnrealType.h"
#include "UObject/Interface.h"
#include "UObject/Package.h"
#include "UObject/ScriptInterface.h"
#include "UObject/SoftObjectPtr.h"
#include "UObject/StrongObjectPtr.h"
#include "Templates/SubclassOf.h"
#include "StructUtils/InstancedStruct.h"
#include "Containers/Array.h"
#include "Containers/Map.h"
#include "Containers/Set.h"
#include "Containers/EnumAsByte.h"

#include <cstring>
#include <initializer_list>
#include <tuple>
#include <type_traits>
#include <vector>

namespace UECodeGen_Private
{
	// Holds bare pointers and copies no text, so both strings must live at least until the
	// metadata has been applied.
	struct FMetaDataPairParam
	{
		const TCHAR* Key;
		const TCHAR* Value;
	};
	using FMetaDataParams = std::initializer_list<FMetaDataPairParam>;

	void ApplyMetaData(FMetaDataMap& Map, FMetaDataParams MetaData);
	void ApplyMetaData(FField& Field, FMetaDataParams MetaData);

	// The metadata list does not own its elements, so a table must be used while the array behind
	// it is still alive. The same holds for the struct and enum tables below.
	struct FClassParams
	{
		const TCHAR* PackageName;
		const TCHAR* Name;
		// A function instead of a class pointer, so the table can be written before the parent
		// class has been built.
		UClass* (*SuperClassFunc)();
		EClassFlags ClassFlags;
		const TCHAR* ConfigName;
		UClass::FClassConstructor Construct;
		// Receives the class so that properties, functions and interfaces can be attached with
		// AddProperty, AddFunction and AddInterface below.
		void (*Fields)(UClass*);
		FMetaDataParams MetaData;
	};

	struct FStructParams
	{
		const TCHAR* PackageName;
		const TCHAR* Name;
		// SuperStructOf fits here; it gives null when the C++ base has no reflected struct.
		UScriptStruct* (*SuperStructFunc)();
		EStructFlags StructFlags;
		void (*Fields)(UScriptStruct*);
		FMetaDataParams MetaData;
	};

	struct FEnumEntryParam
	{
		const TCHAR* Name;
		int64 Value;
		FMetaDataParams MetaData;
	};

	struct FEnumParams
	{
		const TCHAR* PackageName;
		const TCHAR* Name;
		bool bScoped;
		bool bFlags;
		const TCHAR* UnderlyingType;
		FMetaDataParams MetaData;
		std::initializer_list<FEnumEntryParam> Entries;
	};

	UClass* ConstructUClass(const FClassParams& Params, int32 Size, int32 Alignment, UClass::FAddReferencedObjects AddReferencedObjects);
	UScriptStruct* ConstructUScriptStruct(const FStructParams& Params, const FScriptStructOps& Ops);
	UEnum* ConstructEnum(const FEnumParams& Params);
	/** Queues a type so that lookups by path find it before any code has asked for it. */
	void RegisterCompiledInType(void (*Register)());
	/** Called by the generated code when it reaches the interface of an object that lacks it. */
	void ReportMissingInterface(const UObject* Object, const TCHAR* FunctionName);

	// Meant for objects with static storage: the constructor only queues a callback, and the type
	// function runs when that callback is called. Because the function is a template argument, the
	// lambda captures nothing and converts to the plain pointer that RegisterCompiledInType takes.
	template<auto StaticTypeFunc>
	struct TRegisterCompiledInType
	{
		TRegisterCompiledInType()
		{
			RegisterCompiledInType([]() { (void)StaticTypeFunc(); });
		}
	};

	// Adds what only the C++ type can tell to the table. AddReferencedObjects is found by ordinary
	// name lookup, so a class that declares none passes on the one it inherits; it has to be a
	// static function with the FAddReferencedObjects signature.
	template<class T>
	UClass* ConstructClass(const FClassParams& Params)
	{
		return ConstructUClass(Params, sizeof(T), alignof(T), &T::AddReferencedObjects);
	}

	// Fills the operations from T, which must be default constructible and copy assignable.
	// Construct expects raw memory, whereas Copy assigns and therefore needs a Dest that is
	// already constructed. ExportText and ImportText stay null here.
	template<class T>
	UScriptStruct* ConstructScriptStruct(const FStructParams& Params)
	{
		FScriptStructOps Ops;
		Ops.Size = sizeof(T);
		Ops.Alignment = alignof(T);
		Ops.Construct = [](void* Dest) { new (Dest) T(); };
		Ops.Destruct = [](void* Dest) { static_cast<T*>(Dest)->~T(); };
		Ops.Copy = [](void* Dest, const void* Src) { *static_cast<T*>(Dest) = *static_cast<const T*>(Src); };
		// Detected by call shape: a const Identical taking a const T pointer and a uint32, with a
		// result that converts to bool. A member with another shape is passed over without an
		// error, and the struct is then compared by its reflected fields.
		if constexpr (requires(const T& Value) { { Value.Identical(&Value, 0u) } -> std::convertible_to<bool>; })
		{
			Ops.Identical = [](const void* A, const void* B, uint32 PortFlags) { return static_cast<const T*>(A)->Identical(static_cast<const T*>(B), PortFlags); };
		}
		if constexpr (requires(T& Value, FReferenceCollector& Collector) { Value.AddStructReferencedObjects(Collector); })
		{
			Ops.AddStructReferencedObjects = [](void* Value, FReferenceCollector& Collector) { static_cast<T*>(Value)->AddStructReferencedObjects(Collector); };
		}
		return ConstructUScriptStruct(Params, Ops);
	}

	// Lets a struct derive from a plain C++ base: a base with neither StaticStruct nor
	// TBaseStructure yields null, where calling StaticStruct directly would stop the build.
	template<class T>
	UScriptStruct* SuperStructOf()
	{
		if constexpr (UE::CoreUObject::Private::CHasStaticStruct<T> || UE::CoreUObject::Private::CHasBaseStructure<T>)
		{
			return ::StaticStruct<T>();
		}
		else
		{
			return nullptr;
		}
	}

	// The name of a type as the compiler spells it, for pointers to classes that are only declared here.
	template<class T>
	const char* RawTypeName()
	{
		// The text holds the whole function signature with T spelled inside it, such as "[with T =
		// UFoo]" from g++ or "[T = UFoo]" from clang, so ClassNameFromPrettyFunction has to cut
		// the name out.
		return __PRETTY_FUNCTION__;
	}
	FString ClassNameFromPrettyFunction(const char* PrettyFunction);

	// A type that is only forward declared has no size, so sizeof fails and the concept is false
	// instead of raising an error.
	template<class T>
	concept CCompleteType = requires { sizeof(T); };

	// Sets one of two fields: the StaticClass function when T is defined at this point, otherwise
	// only the class name, since a member of an incomplete type cannot be named. This lets a
	// header hold pointers to classes it merely declares.
	template<class T>
	void SetObjectClass(FObjectPropertyBase* Property)
	{
		if constexpr (CCompleteType<T>)
		{
			Property->PropertyClassFunc = &T::StaticClass;
		}
		else
		{
			Property->PropertyClassName = ClassNameFromPrettyFunction(RawTypeName<T>());
		}
	}

	template<class T>
	struct TPropertyFactory;

	// Size and alignment are stamped here and not in the factories, so nested types must also come
	// through this function. For TArray<int32> the outer property gets the size of the array
	// object itself, and its Inner, made by a second call, gets 4.
	template<class T>
	FProperty* CreateProperty()
	{
		FProperty* Property = TPropertyFactory<T>::Create();
		Property->ElementSize = sizeof(T);
		Property->Alignment = alignof(T);
		return Property;
	}

	// The general case, for types without a specialization below. The first matching branch wins,
	// and a type that reaches the end must be a reflected struct or the build stops. Supporting a
	// new wrapper or container means adding a specialization.
	template<class T>
	struct TPropertyFactory
	{
		static FProperty* Create()
		{
			if constexpr (std::is_same_v<T, bool>)
			{
				return new FBoolProperty();
			}
			else if constexpr (std::is_same_v<T, int8>)
			{
				return new FInt8Property();
			}
			else if constexpr (std::is_same_v<T, int16>)
			{
				return new FInt16Property();
			}
			else if constexpr (std::is_same_v<T, int32>)
			{
				return new FIntProperty();
			}
			else if constexpr (std::is_same_v<T, int64>)
			{
				return new FInt64Property();
			}
			else if constexpr (std::is_same_v<T, uint8>)
			{
				return new FByteProperty();
			}
			else if constexpr (std::is_same_v<T, uint16>)
			{
				return new FUInt16Property();
			}
			else if constexpr (std::is_same_v<T, uint32>)
			{
				return new FUInt32Property();
			}
			else if constexpr (std::is_same_v<T, uint64>)
			{
				return new FUInt64Property();
			}
			else if constexpr (std::is_same_v<T, float>)
			{
				return new FFloatProperty();
			}
			else if constexpr (std::is_same_v<T, double>)
			{
				return new FDoubleProperty();
			}
			else if constexpr (std::is_same_v<T, FString>)
			{
				return new FStrProperty();
			}
			else if constexpr (std::is_same_v<T, FName>)
			{
				return new FNameProperty();
			}
			else if constexpr (std::is_same_v<T, FText>)
			{
				return new FTextProperty();
			}
			else if constexpr (std::is_enum_v<T>)
			{
				FEnumProperty* Property = new FEnumProperty();
				if constexpr (TIsReflectedEnum<T>::value)
				{
					// An enum without reflection leaves EnumFunc unset and is still described
					// through its underlying integer.
					Property->EnumFunc = &StaticEnum<T>;
				}
				// The number type that really stores the value: an enum class based on uint8 gets
				// an FByteProperty of size 1 here.
				Property->UnderlyingProp = static_cast<FNumericProperty*>(CreateProperty<std::underlying_type_t<T>>());
				return Property;
			}
			else if constexpr (std::is_pointer_v<T>)
			{
				using Pointee = std::remove_cv_t<std::remove_pointer_t<T>>;
				// A pointer to UClass has a class as its value, so it needs a meta class as well.
				// The raw pointer says nothing about which classes are meant, hence UObject;
				// TSubclassOf<T> below narrows it to T.
				if constexpr (std::is_same_v<Pointee, UClass>)
				{
					FClassProperty* Property = new FClassProperty();
					Property->PropertyClassFunc = &UClass::StaticClass;
					Property->MetaClassFunc = &UObject::StaticClass;
					return Property;
				}
				else
				{
					FObjectProperty* Property = new FObjectProperty();
					SetObjectClass<Pointee>(Property);
					return Property;
				}
			}
			else if constexpr (std::is_base_of_v<FMulticastScriptDelegate, T>)
			{
				return MakeDelegateProperty(new FMulticastDelegateProperty());
			}
			else if constexpr (std::is_base_of_v<FScriptDelegate, T>)
			{
				return MakeDelegateProperty(new FDelegateProperty());
			}
			else
			{
				static_assert(UE::CoreUObject::Private::CHasStaticStruct<T> || UE::CoreUObject::Private::CHasBaseStructure<T>, "this member type cannot be reflected");
				FStructProperty* Property = new FStructProperty();
				// Stores the function without calling it. A struct that holds an array of itself
				// would otherwise re-enter its own StaticStruct while its fields are being added.
				Property->StructFunc = &::StaticStruct<T>;
				return Property;
			}
		}

		// Captures T's operations while the type is still known. InitializeFunc constructs in raw
		// memory, CopyFunc assigns to a constructed delegate, and DestroyFunc ends the object
		// without freeing its memory.
		static FProperty* MakeDelegateProperty(FDelegateProperty* Property)
		{
			Property->InitializeFunc = [](void* Dest) { new (Dest) T(); };
			Property->DestroyFunc = [](void* Dest) { static_cast<T*>(Dest)->~T(); };
			Property->CopyFunc = [](void* Dest, const void* Src) { *static_cast<T*>(Dest) = *static_cast<const T*>(Src); };
			Property->IdenticalFunc = [](const void* A, const void* B) { return *static_cast<const T*>(A) == *static_cast<const T*>(B); };
			return Property;
		}
	};

	template<class T>
	struct TPropertyFactory<TObjectPtr<T>>
	{
		static FProperty* Create()
		{
			// Reuses the raw pointer factory, so TObjectPtr<UClass> becomes a class property too.
			// The cast on the next line relies on that factory's pointer branch making only object
			// or class properties. Size and alignment come from CreateProperty, called with the
			// wrapper type.
			FProperty* Property = TPropertyFactory<T*>::Create();
			static_cast<FObjectPropertyBase*>(Property)->bObjectPtr = true;
			return Property;
		}
	};

	template<class T>
	struct TPropertyFactory<TSubclassOf<T>>
	{
		static_assert(sizeof(TSubclassOf<T>) == sizeof(UClass*), "TSubclassOf is read as a class pointer");
		static FProperty* Create()
		{
			FClassProperty* Property = new FClassProperty();
			Property->PropertyClassFunc = &UClass::StaticClass;
			// Takes the address of T::StaticClass directly, so T must be fully defined here; there
			// is no fallback to a name as in SetObjectClass.
			Property->MetaClassFunc = &T::StaticClass;
			Property->bSubclassOf = true;
			return Property;
		}
	};

	template<class T>
	struct TPropertyFactory<TWeakObjectPtr<T>>
	{
		static FProperty* Create()
		{
			FWeakObjectProperty* Property = new FWeakObjectProperty();
			// Dropping const keeps the qualifier out of the spelled type name when only the name
			// can be recorded.
			SetObjectClass<std::remove_cv_t<T>>(Property);
			return Property;
		}
	};

	template<class T>
	struct TPropertyFactory<TSoftObjectPtr<T>>
	{
		static FProperty* Create()
		{
			FSoftObjectProperty* Property = new FSoftObjectProperty();
			SetObjectClass<T>(Property);
			return Property;
		}
	};

	template<class T>
	struct TPropertyFactory<TSoftClassPtr<T>>
	{
		static FProperty* Create()
		{
			FSoftClassProperty* Property = new FSoftClassProperty();
			Property->PropertyClassFunc = &UClass::StaticClass;
			Property->MetaClassFunc = &T::StaticClass;
			return Property;
		}
	};

	template<class T>
	struct TPropertyFactory<TScriptInterface<T>>
	{
		static FProperty* Create()
		{
			FInterfaceProperty* Property = new FInterfaceProperty();
			Property->InterfaceClassFunc = &T::UClassType::StaticClass;
			return Property;
		}
	};

	template<class E>
	struct TPropertyFactory<TEnumAsByte<E>>
	{
		static_assert(sizeof(TEnumAsByte<E>) == 1, "TEnumAsByte is read as a byte");
		static FProperty* Create()
		{
			// Unlike a plain enum member, which becomes an FEnumProperty with a separate number
			// property, this is a byte property that may carry an enum.
			FByteProperty* Property = new FByteProperty();
			if constexpr (TIsReflectedEnum<E>::value)
			{
				Property->EnumFunc = &StaticEnum<E>;
			}
			return Property;
		}
	};

	// The operations that arrays, sets and maps share; each factory adds its own access functions
	// afterwards. Initialize needs raw memory, while the others need a constructed container of
	// exactly this type.
	template<class ContainerType>
	void SetCommonContainerOps(FScriptContainerOps& Ops)
	{
		Ops.Initialize = [](void* Dest) { new (Dest) ContainerType(); };
		Ops.Destroy = [](void* Dest) { static_cast<ContainerType*>(Dest)->~ContainerType(); };
		Ops.Copy = [](void* Dest, const void* Src) { *static_cast<ContainerType*>(Dest) = *static_cast<const ContainerType*>(Src); };
		Ops.Num = [](const void* Container) { return static_cast<const ContainerType*>(Container)->Num(); };
		Ops.Empty = [](void* Container) { static_cast<ContainerType*>(Container)->Empty(); };
	}

	template<class E, class Allocator>
	struct TPropertyFactory<TArray<E, Allocator>>
	{
		using FContainer = TArray<E, Allocator>;
		static FProperty* Create()
		{
			FArrayProperty* Property = new FArrayProperty();
			Property->Inner = CreateProperty<E>();
			SetCommonContainerOps<FContainer>(Property->Ops);
			// The index is not checked here: it must lie from 0 to Num - 1. The returned address
			// points into the array's storage, so fetch it again after a Resize, which may move
			// the elements.
			Property->Ops.GetElement = [](void* Container, int32 Index) -> void* { return static_cast<FContainer*>(Container)->GetData() + Index; };
			Property->Ops.Resize = [](void* Container, int32 NewNum) { static_cast<FContainer*>(Container)->SetNum(NewNum); };
			return Property;
		}
	};

	template<class E, class KeyFuncs, class Allocator>
	struct TPropertyFactory<TSet<E, KeyFuncs, Allocator>>
	{
		using FContainer = TSet<E, KeyFuncs, Allocator>;
		static FProperty* Create()
		{
			FSetProperty* Property = new FSetProperty();
			Property->ElementProp = CreateProperty<E>();
			SetCommonContainerOps<FContainer>(Property->Ops);
			// Shares its visitor shape with maps, so the second pointer is null for a set. The
			// element pointer is writable, but a visitor must not change whatever KeyFuncs uses to
			// identify the element, or later lookups can miss it.
			Property->Ops.ForEach = [](void* Container, TFunctionRef<void(void*, void*)> Visitor) {
				for (E& Element : *static_cast<FContainer*>(Container))
				{
					Visitor(const_cast<std::remove_const_t<E>*>(&Element), nullptr);
				}
			};
			Property->Ops.Find = [](void* Container, const void* Key) -> void* {
				return const_cast<E*>(static_cast<FContainer*>(Container)->Find(*static_cast<const E*>(Key)));
			};
			Property->Ops.RemoveIf = [](void* Container, TFunctionRef<bool(const void*)> Predicate) {
				FContainer& Set = *static_cast<FContainer*>(Container);
				// Matches are copied first and removed in a second pass, because removing during
				// the loop would change the set being iterated. With 1, 2, 3, 4 and a predicate
				// for even numbers, Doomed becomes 2, 4 and the set keeps 1, 3.
				TArray<E> Doomed;
				for (const E& Element : Set)
				{
					if (Predicate(&Element))
					{
						Doomed.Add(Element);
					}
				}
				for (const E& Element : Doomed)
				{
					Set.Remove(Element);
				}
			};
			Property->Ops.Add = [](void* Container, const void* Key) -> void* {
				FContainer& Set = *static_cast<FContainer*>(Container);
				Set.Add(*static_cast<const E*>(Key));
				// Looks the key up again to return the address of the stored element, not of the
				// caller's key, also when an equal element was already present.
				return const_cast<E*>(Set.Find(*static_cast<const E*>(Key)));
			};
			return Property;
		}
	};

	template<class K, class V, class SetAllocator, class KeyFuncs>
	struct TPropertyFactory<TMap<K, V, SetAllocator, KeyFuncs>>
	{
		using FContainer = TMap<K, V, SetAllocator, KeyFuncs>;
		static FProperty* Create()
		{
			FMapProperty* Property = new FMapProperty();
			Property->KeyProp = CreateProperty<K>();
			Property->ValueProp = CreateProperty<V>();
			SetCommonContainerOps<FContainer>(Property->Ops);
			Property->Ops.ForEach = [](void* Container, TFunctionRef<void(void*, void*)> Visitor) {
				for (auto& Pair : *static_cast<FContainer*>(Container))
				{
					Visitor(const_cast<K*>(&Pair.Key), &Pair.Value);
				}
			};
			// Returns the address of the value, not of the key, or null when the key is absent.
			// Key must point to a constructed K.
			Property->Ops.Find = [](void* Container, const void* Key) -> void* {
				return static_cast<FContainer*>(Container)->Find(*static_cast<const K*>(Key));
			};
			// The predicate sees keys only. As for sets, the doomed keys are copied before
			// anything is removed, so the loop never walks a map that is changing.
			Property->Ops.RemoveIf = [](void* Container, TFunctionRef<bool(const void*)> Predicate) {
				FContainer& Map = *static_cast<FContainer*>(Container);
				TArray<K> Doomed;
				for (const auto& Pair : Map)
				{
					if (Predicate(&Pair.Key))
					{
						Doomed.Add(Pair.Key);
					}
				}
				for (const K& Key : Doomed)
				{
					Map.Remove(Key);
				}
			};
			Property->Ops.Add = [](void* Container, const void* Key) -> void* {
				// An existing key keeps its value: adding "A" to a map that holds "A" = 5 returns
				// the address of that 5. A new key gets a fresh value for the caller to fill in.
				return &static_cast<FContainer*>(Container)->FindOrAdd(*static_cast<const K*>(Key));
			};
			return Property;
		}
	};

	// The offset counts from the start of OwnerType, which is deduced from the member pointer. For
	// an inherited member that is the base declaring it, not the derived class.
	template<class OwnerType, class T>
	int32 MemberOffset(T OwnerType::*Member)
	{
		// A data member pointer holds the member's offset in the Itanium C++ ABI, which g++ and clang use here.
		static_assert(sizeof(Member) == sizeof(ptrdiff_t), "unexpected member pointer layout");
		ptrdiff_t Offset = 0;
		// The language has no cast from a member pointer to an integer, so the bytes are copied.
		// In a struct of an int32 followed by a double, the double's pointer gives 8 on common
		// 64-bit platforms.
		std::memcpy(&Offset, &Member, sizeof(Offset));
		return static_cast<int32>(Offset);
	}

	// Common end point for members, parameters and return values: the property arrives with its
	// type described, and its name, place and flags are supplied here.
	void AddPropertyToStruct(UStruct* Owner, FProperty* Property, const TCHAR* Name, int32 Offset, EPropertyFlags Flags, FMetaDataParams MetaData);

	template<class OwnerType, class T>
	void AddProperty(UStruct* Owner, T OwnerType::*Member, const TCHAR* Name, EPropertyFlags Flags, FMetaDataParams MetaData)
	{
		AddPropertyToStruct(Owner, CreateProperty<T>(), Name, MemberOffset(Member), Flags, MetaData);
	}

	// C++ cannot form a pointer or member pointer to a bit-field, so there is no offset to pass
	// and access goes through the two functions.
	void AddBitfieldProperty(UStruct* Owner, const TCHAR* Name, bool (*Getter)(const void*), void (*Setter)(void*, bool), EPropertyFlags Flags, FMetaDataParams MetaData);

	template<class FunctionType>
	struct TFunctionTraits;

	// FSignature keeps the parameter types as declared, while FParms holds decayed values that can
	// be stored: (int32, const FString&) becomes a tuple of int32 and FString.
	template<class C, class R, class... A>
	struct TFunctionTraits<R (C::*)(A...)>
	{
		using FClass = C;
		using FReturn = R;
		using FSignature = R(A...);
		using FParms = std::tuple<std::decay_t<A>...>;
		static constexpr bool bStatic = false;
	};
	template<class C, class R, class... A>
	struct TFunctionTraits<R (C::*)(A...) const> : TFunctionTraits<R (C::*)(A...)>
	{
	};
	// Also covers static member functions, whose address is an ordinary function pointer. FClass
	// is void because no object is needed.
	template<class R, class... A>
	struct TFunctionTraits<R (*)(A...)>
	{
		using FClass = void;
		using FReturn = R;
		using FSignature = R(A...);
		using FParms = std::tuple<std::decay_t<A>...>;
		static constexpr bool bStatic = true;
	};

	UFunction* CreateFunction(UStruct* Owner, const TCHAR* Name, EFunctionFlags Flags, FMetaDataParams MetaData);
	// Call it last, once the signature and all parameters are in place, as DescribeSignature and
	// MakeDelegateSignature do.
	void FinishFunction(UFunction* Function);

	template<class ParmsType, size_t... Indices>
	void AddParameterProperties(UFunction* Function, std::initializer_list<const TCHAR*> Names, std::index_sequence<Indices...>)
	{
		const TCHAR* const* NameArray = Names.begin();
		// Names may be fewer than parameters: with two names for three parameters, the third is
		// called "Param".
		const int32 NumNames = static_cast<int32>(Names.size());
		(void)Function;
		(void)NameArray;
		(void)NumNames;
		if constexpr (std::is_default_constructible_v<ParmsType>)
		{
			// One sample tuple is built to measure where each element lies, because the standard
			// leaves the layout of std::tuple open. With libstdc++, a tuple of int32 and double
			// stores the double first, so offsets can fall while the properties are still added in
			// parameter order.
			static const ParmsType Layout{};
			(AddPropertyToStruct(Function, CreateProperty<std::tuple_element_t<Indices, ParmsType>>(), (int32)Indices < NumNames ? NameArray[Indices] : TEXT("Param"),
				 static_cast<int32>(reinterpret_cast<const uint8*>(&std::get<Indices>(Layout)) - reinterpret_cast<const uint8*>(&Layout)), CPF_Parm, {}),
				...);
		}
		else
		{
			(AddPropertyToStruct(Function, CreateProperty<std::tuple_element_t<Indices, ParmsType>>(), (int32)Indices < NumNames ? NameArray[Indices] : TEXT("Param"), 0, CPF_Parm, {}), ...);
		}
	}

	template<class Traits>
	void DescribeSignature(UFunction* Function, std::initializer_list<const TCHAR*> ParamNames)
	{
		using FParms = typename Traits::FParms;
		// CallFunctionByName derives its id from the argument types in the same way, which is how
		// a call with other types can be told apart before the parameter memory is read.
		Function->SignatureId = UE::CoreUObject::Private::TSignatureId<typename Traits::FSignature>::Get();
		Function->ParmsSize = sizeof(FParms);
		AddParameterProperties<FParms>(Function, ParamNames, std::make_index_sequence<std::tuple_size_v<FParms>>());
		if constexpr (!std::is_void_v<typename Traits::FReturn>)
		{
			using FReturnValue = std::decay_t<typename Traits::FReturn>;
			FProperty* ReturnProperty = CreateProperty<FReturnValue>();
			// Offset 0 because the result is not part of the parameter tuple; it has its own
			// memory, passed to the thunk as ReturnValue.
			AddPropertyToStruct(Function, ReturnProperty, TEXT("ReturnValue"), 0, CPF_Parm | CPF_ReturnParm | CPF_OutParm, {});
			Function->ReturnProperty = ReturnProperty;
		}
		FinishFunction(Function);
	}

	// Func is a template argument, not a run-time value, so each function gets its own thunk that
	// needs no captured state and fits FThunk.
	template<auto Func>
	void AddFunction(UClass* Owner, const TCHAR* Name, EFunctionFlags Flags, std::initializer_list<const TCHAR*> ParamNames, FMetaDataParams MetaData)
	{
		using FTraits = TFunctionTraits<decltype(Func)>;
		using FParms = typename FTraits::FParms;
		UFunction* Function = CreateFunction(Owner, Name, Flags, MetaData);
		Function->Thunk = [](UObject* Object, void* Parms, void* ReturnValue) {
			// Unchecked cast: Parms must hold a constructed tuple of exactly these decayed types,
			// made by ConstructParms or by a caller whose signature id matched.
			FParms& Args = *static_cast<FParms*>(Parms);
			// Arguments are passed as lvalues, so a parameter of type FString& refers to the
			// element in the caller's buffer, and what the function writes there can be read after
			// the call.
			auto Call = [&](auto&... Values) -> decltype(auto) {
				if constexpr (FTraits::bStatic)
				{
					return Func(Values...);
				}
				else
				{
					// Object must be an FClass instance, as the cast does not check it. Static
					// functions ignore Object.
					return (static_cast<typename FTraits::FClass*>(Object)->*Func)(Values...);
				}
			};
			// A null ReturnValue still runs the function and drops the result. Otherwise the
			// result is assigned, so ReturnValue must point to an already constructed object of
			// the decayed return type.
			if constexpr (std::is_void_v<typename FTraits::FReturn>)
			{
				std::apply(Call, Args);
			}
			else if (ReturnValue)
			{
				*static_cast<std::decay_t<typename FTraits::FReturn>*>(ReturnValue) = std::apply(Call, Args);
			}
			else
			{
				(void)std::apply(Call, Args);
			}
		};
		// Parms must be raw memory of at least ParmsSize bytes, aligned for the tuple. Elements
		// are value-initialized, so an int32 parameter starts at 0; every construction needs a
		// matching DestructParms.
		Function->ConstructParms = [](void* Parms) { new (Parms) FParms(); };
		Function->DestructParms = [](void* Parms) { static_cast<FParms*>(Parms)->~FParms(); };
		DescribeSignature<FTraits>(Function, ParamNames);
	}

	template<class ClassType, class InterfaceType>
	void AddInterface(UClass* Owner)
	{
		// A base without a UClassType is skipped silently, so it can be passed here without being
		// a reflected interface.
		if constexpr (requires { typename InterfaceType::UClassType; })
		{
			FImplementedInterface Interface;
			Interface.InterfaceClassFunc = &InterfaceType::UClassType::StaticClass;
			// Casts down to the class first, since UObject and the interface are unrelated, and
			// then up to the interface, which may move the address: with the interface 48 bytes
			// into the class, an object at 1000 gives 1048. The object must really be a ClassType.
			Interface.GetAddress = [](UObject* Object) -> void* { return static_cast<InterfaceType*>(static_cast<ClassType*>(Object)); };
			Owner->AddInterface(Interface);
		}
	}

	// A null object and an object without the interface take the same path: both are reported and
	// give null, so the caller must test the result.
	template<class InterfaceType>
	InterfaceType* GetNativeInterface(const UObject* Object, const TCHAR* FunctionName)
	{
		using FInterface = std::remove_const_t<InterfaceType>;
		void* Address = Object ? Object->GetInterfaceAddress(FInterface::UClassType::StaticClass()) : nullptr;
		if (!Address)
		{
			ReportMissingInterface(Object, FunctionName);
			return nullptr;
		}
		// A cast from void* adjusts nothing, so the address must already be that of the interface
		// part, as GetAddress in AddInterface produces it.
		return static_cast<InterfaceType*>(Address);
	}

	// Compares exact signatures, not decayed ones: void(const FString&) and void(FString) do not
	// match.
	template<class DelegateType, class FuncType>
	inline constexpr bool IsDelegateSignature = std::is_same_v<typename DelegateType::FSignature, FuncType>;

	UFunction* CreateDelegateSignature(const TCHAR* PackageName, const TCHAR* Name, bool bMulticast);

	// Records names, types and order only. Every offset is 0, so these properties cannot locate a
	// value inside a parameter buffer.
	template<class ParmsType, size_t... Indices>
	void AddSignatureParameters(UFunction* Function, const std::vector<const TCHAR*>& Names, std::index_sequence<Indices...>)
	{
		(void)Function;
		(void)Names;
		(AddPropertyToStruct(Function, CreateProperty<std::tuple_element_t<Indices, ParmsType>>(), Indices < Names.size() ? Names[Indices] : TEXT("Param"), 0, CPF_Parm, {}), ...);
	}

	template<class DelegateType>
	UFunction* MakeDelegateSignature(const TCHAR* PackageName, const TCHAR* Name, const std::vector<const TCHAR*>& ParamNames)
	{
		using FTraits = TFunctionTraits<std::add_pointer_t<typename DelegateType::FSignature>>;
		UFunction* Function = CreateDelegateSignature(PackageName, Name, std::is_base_of_v<FMulticastScriptDelegate, DelegateType>);
		// Creation may yield null; the description is then skipped and the null is passed on. No
		// thunk is set, so the result describes a signature and has no body to invoke.
		if (Function)
		{
			using FParms = typename FTraits::FParms;
			Function->SignatureId = UE::CoreUObject::Private::TSignatureId<typename FTraits::FSignature>::Get();
			Function->ParmsSize = sizeof(FParms);
			AddSignatureParameters<FParms>(Function, ParamNames, std::make_index_sequence<std::tuple_size_v<FParms>>());
			FinishFunction(Function);
		}
		return Function;
	}

	// Make has the shape of MakeDelegateSignature<DelegateType>, which hides the delegate type
	// from this struct. It takes the names as a vector, which can hold its own copy of the
	// pointers, whereas an initializer list's array may end with the constructor call.
	struct FRegisterDelegateSignature
	{
		using FMakeFunc = UFunction* (*)(const TCHAR*, const TCHAR*, const std::vector<const TCHAR*>&);
		FRegisterDelegateSignature(const TCHAR* PackageName, const TCHAR* Name, FMakeFunc Make, std::initializer_list<const TCHAR*> ParamNames);
	};
}
