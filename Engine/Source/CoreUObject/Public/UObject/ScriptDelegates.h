/*
 * Implements delegates that store a weak object and a function name instead of a code pointer, so
 * that a binding can outlive its target and still be tested. The typed templates turn a C++
 * signature into two things, an address that identifies it and a tuple type that holds its
 * arguments, and pass both untyped to the two script delegate classes. The identifier is checked
 * when a binding is made through the typed interface and given again with every call, which is
 * what lets the tuple travel as a void pointer. The macros at the end name the delegate types and
 * turn a method written as &UMyClass::Method into the name to bind.
 */
#pragma once

#include "CoreTypes.h"
#include "Containers/Array.h"
#include "UObject/NameTypes.h"
#include "UObject/WeakObjectPtr.h"

#include <tuple>
#include <type_traits>

// Only pointers to these are needed, so the header can be read before UObject is defined.
class UObject;
class UFunction;

namespace UE::CoreUObject::Private
{
	// Each list of types instantiates its own struct and so its own Tag. The first type is the
	// return type, which keeps int32(float) apart from float(int32).
	template<class... Types>
	struct TSignatureTag
	{
		// Only the address matters, never the value. Being inline, the variable can be defined in
		// a header that many source files include.
		static inline const char Tag = 0;
	};

	/** One address per decayed signature, shared by functions and delegates of that signature. */
	template<class FuncType>
	struct TSignatureId;

	// The identifier and FParms are made from the same decayed parameter types, so equal
	// identifiers mean the same tuple type; code that has compared them can cast the void pointer
	// back to FParms.
	template<class RetType, class... ParamTypes>
	struct TSignatureId<RetType(ParamTypes...)>
	{
		// Decay drops references and top-level const: void(const FString&, int32) and
		// void(FString, int32) both give the Tag of <void, FString, int32>.
		static const void* Get() { return &TSignatureTag<std::decay_t<RetType>, std::decay_t<ParamTypes>...>::Tag; }
		using FParms = std::tuple<std::decay_t<ParamTypes>...>;
	};

	/** "&UMyClass::OnClicked" gives "OnClicked": the text after the last "::". */
	FName FunctionNameFromQualified(const char* QualifiedName);

	// Whatever is not a pointer to a member function ends here, including a static method, whose
	// address is an ordinary function pointer.
	template<class MemberType, class FuncType>
	struct TIsCompatibleMethod : std::false_type
	{
	};
	// Compares the return type and the parameters after decay, with no conversions: a method
	// taking const FString& fits a delegate taking FString, but one taking int32 does not fit a
	// delegate taking float. The method's class plays no part in the comparison.
	template<class Class, class RetType, class... MethodParams, class DelegateRet, class... DelegateParams>
	struct TIsCompatibleMethod<RetType (Class::*)(MethodParams...), DelegateRet(DelegateParams...)>
		: std::bool_constant<(sizeof...(MethodParams) == sizeof...(DelegateParams)) && std::is_same_v<std::decay_t<RetType>, std::decay_t<DelegateRet>> && std::is_same_v<std::tuple<std::decay_t<MethodParams>...>, std::tuple<std::decay_t<DelegateParams>...>>>
	{
	};
	// A const method is compared as if it were not const, so both kinds can be bound.
	template<class Class, class RetType, class... MethodParams, class FuncType>
	struct TIsCompatibleMethod<RetType (Class::*)(MethodParams...) const, FuncType> : TIsCompatibleMethod<RetType (Class::*)(MethodParams...), FuncType>
	{
	};
}

/** One binding of a dynamic delegate: a weak object and the name of a reflected function. */
class FScriptDelegate
{
public:
	// Takes no signature identifier, so it has nothing to check the function's signature against.
	// TBaseDynamicDelegate hides it with a checking version, and the multicast adders call
	// CheckSignature before they use it.
	void BindUFunction(UObject* InObject, const FName& InFunctionName);
	void Unbind();
	void Clear() { Unbind(); }
	/** Bound and the object still alive. */
	bool IsBound() const;
	bool IsBoundToObject(const void* InUserObject) const;
	bool IsBoundToObjectEvenIfUnreachable(const void* InUserObject) const;
	bool IsCompactable() const;
	UObject* GetUObject() const;
	FName GetFunctionName() const { return FunctionName; }
	// The signature is not stored, so it takes no part: two delegates are equal when they name the
	// same function on the same object.
	bool operator==(const FScriptDelegate& Other) const { return Object == Other.Object && FunctionName == Other.FunctionName; }
	bool operator!=(const FScriptDelegate& Other) const { return !(*this == Other); }
	FString ToString() const;

	/**
	 * Calls the bound function with a parameter tuple of the given signature. False (and a log) when nothing is
	 * bound, the object is gone, the function is missing or its signature differs.
	 */
	bool ProcessDelegate(void* Parms, void* ReturnValue, const void* SignatureId) const;

	/** Where the binding was made, for the signature check at bind time. */
	bool BindChecked(UObject* InObject, const FName& InFunctionName, const void* SignatureId);

private:
	// Weak, so a binding does not keep its object alive; the object may be gone by the time of the
	// call, even after a successful bind.
	FWeakObjectPtr Object;
	// Kept as a name, so the function has to be looked up on the object before it can run.
	FName FunctionName;
};

/** Many bindings, called in binding order on a copy of the list. */
class FMulticastScriptDelegate
{
public:
	bool IsBound() const;
	bool Contains(const FScriptDelegate& Delegate) const;
	bool Contains(const UObject* InObject, FName InFunctionName) const;
	// Neither adder is given a signature identifier, so the typed templates check before they call
	// them. Code that adds a ready-made delegate skips that check and relies on the one made at
	// call time.
	void Add(const FScriptDelegate& Delegate);
	void AddUnique(const FScriptDelegate& Delegate);
	void Remove(const FScriptDelegate& Delegate);
	void Remove(const UObject* InObject, FName InFunctionName);
	/** Every binding whose object is UserObject. */
	void RemoveAll(const void* UserObject);
	void Clear() { InvocationList.Empty(); }
	// Counts list entries without looking at their objects, so an entry whose object has died is
	// included for as long as it stays in the list.
	int32 GetNumBindings() const { return InvocationList.Num(); }
	TArray<UObject*> GetAllObjects() const;
	bool operator==(const FMulticastScriptDelegate& Other) const;

	// Returns nothing, so the broadcaster is not told which bindings ran.
	void ProcessMulticastDelegate(void* Parms, const void* SignatureId) const;

protected:
	// Has to be asked before a binding is added, since the entry itself does not record a
	// signature. Protected, because the identifier comes from the typed templates below.
	bool CheckSignature(UObject* InObject, FName InFunctionName, const void* SignatureId) const;
	TArray<FScriptDelegate> InvocationList;
};

// Declared only, so that the specialisation below can split a function type into return and
// parameter types; any other type argument fails to compile.
template<class FuncType>
class TBaseDynamicDelegate;

template<class RetType, class... ParamTypes>
class TBaseDynamicDelegate<RetType(ParamTypes...)> : public FScriptDelegate
{
public:
	using FSignature = RetType(ParamTypes...);
	using FSignatureId = UE::CoreUObject::Private::TSignatureId<FSignature>;
	// Lets generic code recognise a single-binding delegate at compile time, whatever its
	// signature; the multicast template uses a different name for its marker.
	static constexpr bool bIsDynamicDelegate = true;

	/** Binds by name; refused (with a log) when the object has no reflected function of this signature. */
	void BindUFunction(UObject* InObject, const FName& InFunctionName)
	{
		// The result of the check is dropped here, so a caller that needs to know asks IsBound
		// afterwards. The base version is hidden, not overridden: a call through an
		// FScriptDelegate reference reaches the unchecked one.
		BindChecked(InObject, InFunctionName, FSignatureId::Get());
	}

	// The method pointer is unnamed because only its type is used, for the check at compile time.
	// The binding itself is made by name, so the method must also be a reflected function.
	template<class UserClass, class MethodType>
	void __Internal_BindDynamic(UserClass* InObject, MethodType, FName InFunctionName)
	{
		static_assert(UE::CoreUObject::Private::TIsCompatibleMethod<MethodType, FSignature>::value, "the function does not match the delegate's signature");
		// Still checked at run time: the assertion saw the C++ method, while this looks at the
		// reflected function that goes by the name.
		BindChecked(InObject, InFunctionName, FSignatureId::Get());
	}

	template<class UserClass, class MethodType>
	bool __Internal_IsAlreadyBound(const UserClass* InObject, MethodType, FName InFunctionName) const
	{
		// The method pointer is ignored; object and name together identify the binding.
		return IsBoundToObject(InObject) && GetFunctionName() == InFunctionName;
	}

	// Can be called with nothing bound: a void delegate then does nothing more than log, and one
	// with a return type gives a default value.
	RetType Execute(ParamTypes... Params) const
	{
		// The arguments are copied into a tuple of plain values, so what the function writes to a
		// reference parameter lands in the tuple, not in the caller's variable. With no parameters
		// the empty pack still creates an object and is not read as a function declaration.
		typename FSignatureId::FParms Parms(Params...);
		// Decided at compile time, because a variable of type void cannot be declared and the
		// other branch would not compile for it.
		if constexpr (std::is_void_v<RetType>)
		{
			ProcessDelegate(&Parms, nullptr, FSignatureId::Get());
		}
		else
		{
			// Value-initialised, so a failed call returns a defined result, such as 0 for int32 or
			// null for a pointer. The caller cannot tell that 0 from one the function returned, so
			// test IsBound first where it matters. The return type needs a default constructor.
			std::decay_t<RetType> Result{};
			ProcessDelegate(&Parms, &Result, FSignatureId::Get());
			return Result;
		}
	}

	/** Calls when bound and the object is alive; says whether it ran. */
	bool ExecuteIfBound(ParamTypes... Params) const
		requires std::is_void_v<RetType>
	{
		if (!IsBound())
		{
			// Leaving here avoids both filling the tuple and the log that ProcessDelegate writes
			// for an unbound delegate. Getting past it does not promise a true result, since the
			// function can still be missing or have another signature.
			return false;
		}
		typename FSignatureId::FParms Parms(Params...);
		return ProcessDelegate(&Parms, nullptr, FSignatureId::Get());
	}
};

template<class FuncType>
class TBaseDynamicMulticastDelegate;

// Only void signatures have a definition: many bindings would give many results for a single
// caller, so a multicast delegate with a return type does not compile.
template<class... ParamTypes>
class TBaseDynamicMulticastDelegate<void(ParamTypes...)> : public FMulticastScriptDelegate
{
public:
	using FSignature = void(ParamTypes...);
	using FSignatureId = UE::CoreUObject::Private::TSignatureId<FSignature>;
	static constexpr bool bIsDynamicMulticastDelegate = true;

	template<class UserClass, class MethodType>
	void __Internal_AddDynamic(UserClass* InObject, MethodType, FName InFunctionName)
	{
		static_assert(UE::CoreUObject::Private::TIsCompatibleMethod<MethodType, FSignature>::value, "the function does not match the delegate's signature");
		// Checked before anything is built, so a refused function leaves the list as it was.
		if (CheckSignature(InObject, InFunctionName, FSignatureId::Get()))
		{
			FScriptDelegate Delegate;
			// A plain FScriptDelegate, so this is the bind without a check; the condition above
			// has already made it.
			Delegate.BindUFunction(InObject, InFunctionName);
			Add(Delegate);
		}
	}

	// Same path as __Internal_AddDynamic but ending in AddUnique, for code that may register the
	// same object and function more than once, such as set-up that runs again.
	template<class UserClass, class MethodType>
	void __Internal_AddUniqueDynamic(UserClass* InObject, MethodType, FName InFunctionName)
	{
		static_assert(UE::CoreUObject::Private::TIsCompatibleMethod<MethodType, FSignature>::value, "the function does not match the delegate's signature");
		if (CheckSignature(InObject, InFunctionName, FSignatureId::Get()))
		{
			FScriptDelegate Delegate;
			Delegate.BindUFunction(InObject, InFunctionName);
			AddUnique(Delegate);
		}
	}

	// Has no signature assertion, because nothing is called through the pair; object and name are
	// enough to find the entry.
	template<class UserClass, class MethodType>
	void __Internal_RemoveDynamic(UserClass* InObject, MethodType, FName InFunctionName)
	{
		Remove(InObject, InFunctionName);
	}

	template<class UserClass, class MethodType>
	bool __Internal_IsAlreadyBound(const UserClass* InObject, MethodType, FName InFunctionName) const
	{
		// Searches the list, unlike the single delegate, which compares its one binding.
		return Contains(InObject, InFunctionName);
	}

	/** Adds a binding by name, checked against the signature at run time. */
	void AddUFunction(UObject* InObject, FName InFunctionName)
	{
		// Only a name is given, so there is no method type to assert on and this check is the sole
		// one before the binding is added.
		if (CheckSignature(InObject, InFunctionName, FSignatureId::Get()))
		{
			FScriptDelegate Delegate;
			Delegate.BindUFunction(InObject, InFunctionName);
			Add(Delegate);
		}
	}

	// Const, so an owner can broadcast from a const method.
	void Broadcast(ParamTypes... Params) const
	{
		// Packed once for the whole broadcast, as copies of the arguments; nothing is copied back
		// to the caller afterwards.
		typename FSignatureId::FParms Parms(Params...);
		ProcessMulticastDelegate(&Parms, FSignatureId::Get());
	}
};

// # turns the argument's text into a string, so BindDynamic(this, &UMenu::OnClicked) passes the
// pointer for the type check and "&UMenu::OnClicked" for the name, which becomes OnClicked. Write
// the method out at the call: a variable holding the pointer would give the variable's name
// instead. The leading :: makes the macro work inside any namespace.
#define BindDynamic(UserObject, FuncName) __Internal_BindDynamic(UserObject, FuncName, ::UE::CoreUObject::Private::FunctionNameFromQualified(#FuncName))
#define AddDynamic(UserObject, FuncName) __Internal_AddDynamic(UserObject, FuncName, ::UE::CoreUObject::Private::FunctionNameFromQualified(#FuncName))
#define AddUniqueDynamic(UserObject, FuncName) __Internal_AddUniqueDynamic(UserObject, FuncName, ::UE::CoreUObject::Private::FunctionNameFromQualified(#FuncName))
#define RemoveDynamic(UserObject, FuncName) __Internal_RemoveDynamic(UserObject, FuncName, ::UE::CoreUObject::Private::FunctionNameFromQualified(#FuncName))
// Expands to a member that both the single and the multicast template have, so the same spelling
// works on either.
#define IsAlreadyBound(UserObject, FuncName) __Internal_IsAlreadyBound(UserObject, FuncName, ::UE::CoreUObject::Private::FunctionNameFromQualified(#FuncName))

// Makes a new class, not an alias, so two delegates with the same signature stay different types
// and can be forward declared. The commas in a signature such as void(T1, T2) are inside
// parentheses, so it arrives as one macro argument.
#define HV_DYNAMIC_DELEGATE_CLASS(Name, Base, Signature) \
	class Name : public Base<Signature>                  \
	{                                                    \
	};

#define DECLARE_DYNAMIC_DELEGATE(Name) HV_DYNAMIC_DELEGATE_CLASS(Name, TBaseDynamicDelegate, void())
// The parameter name N1 is dropped: DECLARE_DYNAMIC_DELEGATE_OneParam(FOnPicked, int32, Index)
// gives a class FOnPicked derived from TBaseDynamicDelegate<void(int32)>. A type with a bare
// comma, such as TMap<FName, int32>, would be split into two arguments, so give it an alias first.
#define DECLARE_DYNAMIC_DELEGATE_OneParam(Name, T1, N1) HV_DYNAMIC_DELEGATE_CLASS(Name, TBaseDynamicDelegate, void(T1))
#define DECLARE_DYNAMIC_DELEGATE_TwoParams(Name, T1, N1, T2, N2) HV_DYNAMIC_DELEGATE_CLASS(Name, TBaseDynamicDelegate, void(T1, T2))
#define DECLARE_DYNAMIC_DELEGATE_ThreeParams(Name, T1, N1, T2, N2, T3, N3) HV_DYNAMIC_DELEGATE_CLASS(Name, TBaseDynamicDelegate, void(T1, T2, T3))
#define DECLARE_DYNAMIC_DELEGATE_FourParams(Name, T1, N1, T2, N2, T3, N3, T4, N4) HV_DYNAMIC_DELEGATE_CLASS(Name, TBaseDynamicDelegate, void(T1, T2, T3, T4))
#define DECLARE_DYNAMIC_DELEGATE_FiveParams(Name, T1, N1, T2, N2, T3, N3, T4, N4, T5, N5) HV_DYNAMIC_DELEGATE_CLASS(Name, TBaseDynamicDelegate, void(T1, T2, T3, T4, T5))
#define DECLARE_DYNAMIC_DELEGATE_SixParams(Name, T1, N1, T2, N2, T3, N3, T4, N4, T5, N5, T6, N6) HV_DYNAMIC_DELEGATE_CLASS(Name, TBaseDynamicDelegate, void(T1, T2, T3, T4, T5, T6))
#define DECLARE_DYNAMIC_DELEGATE_SevenParams(Name, T1, N1, T2, N2, T3, N3, T4, N4, T5, N5, T6, N6, T7, N7) HV_DYNAMIC_DELEGATE_CLASS(Name, TBaseDynamicDelegate, void(T1, T2, T3, T4, T5, T6, T7))
#define DECLARE_DYNAMIC_DELEGATE_EightParams(Name, T1, N1, T2, N2, T3, N3, T4, N4, T5, N5, T6, N6, T7, N7, T8, N8) HV_DYNAMIC_DELEGATE_CLASS(Name, TBaseDynamicDelegate, void(T1, T2, T3, T4, T5, T6, T7, T8))
#define DECLARE_DYNAMIC_DELEGATE_NineParams(Name, T1, N1, T2, N2, T3, N3, T4, N4, T5, N5, T6, N6, T7, N7, T8, N8, T9, N9) HV_DYNAMIC_DELEGATE_CLASS(Name, TBaseDynamicDelegate, void(T1, T2, T3, T4, T5, T6, T7, T8, T9))
// The return type comes before the name here. Delegates with a non-void return type have Execute
// but not ExecuteIfBound, which requires void.
#define DECLARE_DYNAMIC_DELEGATE_RetVal(R, Name) HV_DYNAMIC_DELEGATE_CLASS(Name, TBaseDynamicDelegate, R())
#define DECLARE_DYNAMIC_DELEGATE_RetVal_OneParam(R, Name, T1, N1) HV_DYNAMIC_DELEGATE_CLASS(Name, TBaseDynamicDelegate, R(T1))
#define DECLARE_DYNAMIC_DELEGATE_RetVal_TwoParams(R, Name, T1, N1, T2, N2) HV_DYNAMIC_DELEGATE_CLASS(Name, TBaseDynamicDelegate, R(T1, T2))
#define DECLARE_DYNAMIC_DELEGATE_RetVal_ThreeParams(R, Name, T1, N1, T2, N2, T3, N3) HV_DYNAMIC_DELEGATE_CLASS(Name, TBaseDynamicDelegate, R(T1, T2, T3))
#define DECLARE_DYNAMIC_DELEGATE_RetVal_FourParams(R, Name, T1, N1, T2, N2, T3, N3, T4, N4) HV_DYNAMIC_DELEGATE_CLASS(Name, TBaseDynamicDelegate, R(T1, T2, T3, T4))
#define DECLARE_DYNAMIC_DELEGATE_RetVal_FiveParams(R, Name, T1, N1, T2, N2, T3, N3, T4, N4, T5, N5) HV_DYNAMIC_DELEGATE_CLASS(Name, TBaseDynamicDelegate, R(T1, T2, T3, T4, T5))
#define DECLARE_DYNAMIC_DELEGATE_RetVal_SixParams(R, Name, T1, N1, T2, N2, T3, N3, T4, N4, T5, N5, T6, N6) HV_DYNAMIC_DELEGATE_CLASS(Name, TBaseDynamicDelegate, R(T1, T2, T3, T4, T5, T6))

// There are no RetVal forms in this group, as the multicast template accepts only void signatures.
#define DECLARE_DYNAMIC_MULTICAST_DELEGATE(Name) HV_DYNAMIC_DELEGATE_CLASS(Name, TBaseDynamicMulticastDelegate, void())
#define DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(Name, T1, N1) HV_DYNAMIC_DELEGATE_CLASS(Name, TBaseDynamicMulticastDelegate, void(T1))
#define DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(Name, T1, N1, T2, N2) HV_DYNAMIC_DELEGATE_CLASS(Name, TBaseDynamicMulticastDelegate, void(T1, T2))
#define DECLARE_DYNAMIC_MULTICAST_DELEGATE_ThreeParams(Name, T1, N1, T2, N2, T3, N3) HV_DYNAMIC_DELEGATE_CLASS(Name, TBaseDynamicMulticastDelegate, void(T1, T2, T3))
#define DECLARE_DYNAMIC_MULTICAST_DELEGATE_FourParams(Name, T1, N1, T2, N2, T3, N3, T4, N4) HV_DYNAMIC_DELEGATE_CLASS(Name, TBaseDynamicMulticastDelegate, void(T1, T2, T3, T4))
#define DECLARE_DYNAMIC_MULTICAST_DELEGATE_FiveParams(Name, T1, N1, T2, N2, T3, N3, T4, N4, T5, N5) HV_DYNAMIC_DELEGATE_CLASS(Name, TBaseDynamicMulticastDelegate, void(T1, T2, T3, T4, T5))
#define DECLARE_DYNAMIC_MULTICAST_DELEGATE_SixParams(Name, T1, N1, T2, N2, T3, N3, T4, N4, T5, N5, T6, N6) HV_DYNAMIC_DELEGATE_CLASS(Name, TBaseDynamicMulticastDelegate, void(T1, T2, T3, T4, T5, T6))
#define DECLARE_DYNAMIC_MULTICAST_DELEGATE_SevenParams(Name, T1, N1, T2, N2, T3, N3, T4, N4, T5, N5, T6, N6, T7, N7) HV_DYNAMIC_DELEGATE_CLASS(Name, TBaseDynamicMulticastDelegate, void(T1, T2, T3, T4, T5, T6, T7))
#define DECLARE_DYNAMIC_MULTICAST_DELEGATE_EightParams(Name, T1, N1, T2, N2, T3, N3, T4, N4, T5, N5, T6, N6, T7, N7, T8, N8) HV_DYNAMIC_DELEGATE_CLASS(Name, TBaseDynamicMulticastDelegate, void(T1, T2, T3, T4, T5, T6, T7, T8))
#define DECLARE_DYNAMIC_MULTICAST_DELEGATE_NineParams(Name, T1, N1, T2, N2, T3, N3, T4, N4, T5, N5, T6, N6, T7, N7, T8, N8, T9, N9) HV_DYNAMIC_DELEGATE_CLASS(Name, TBaseDynamicMulticastDelegate, void(T1, T2, T3, T4, T5, T6, T7, T8, T9))

// Sparse delegates are ordinary multicast delegates here; the owning class and member name are for the tool.
#define DECLARE_DYNAMIC_MULTICAST_SPARSE_DELEGATE(Name, OwningClass, Member) DECLARE_DYNAMIC_MULTICAST_DELEGATE(Name)
// OwningClass and Member are dropped in the expansion, so the declared type is the same as from
// the ordinary macro with the same name and parameters.
#define DECLARE_DYNAMIC_MULTICAST_SPARSE_DELEGATE_OneParam(Name, OwningClass, Member, T1, N1) DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(Name, T1, N1)
#define DECLARE_DYNAMIC_MULTICAST_SPARSE_DELEGATE_TwoParams(Name, OwningClass, Member, T1, N1, T2, N2) DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(Name, T1, N1, T2, N2)
#define DECLARE_DYNAMIC_MULTICAST_SPARSE_DELEGATE_ThreeParams(Name, OwningClass, Member, T1, N1, T2, N2, T3, N3) DECLARE_DYNAMIC_MULTICAST_DELEGATE_ThreeParams(Name, T1, N1, T2, N2, T3, N3)
#define DECLARE_DYNAMIC_MULTICAST_SPARSE_DELEGATE_FourParams(Name, OwningClass, Member, T1, N1, T2, N2, T3, N3, T4, N4) DECLARE_DYNAMIC_MULTICAST_DELEGATE_FourParams(Name, T1, N1, T2, N2, T3, N3, T4, N4)
#define DECLARE_DYNAMIC_MULTICAST_SPARSE_DELEGATE_FiveParams(Name, OwningClass, Member, T1, N1, T2, N2, T3, N3, T4, N4, T5, N5) DECLARE_DYNAMIC_MULTICAST_DELEGATE_FiveParams(Name, T1, N1, T2, N2, T3, N3, T4, N4, T5, N5)
#define DECLARE_DYNAMIC_MULTICAST_SPARSE_DELEGATE_SixParams(Name, OwningClass, Member, T1, N1, T2, N2, T3, N3, T4, N4, T5, N5, T6, N6) DECLARE_DYNAMIC_MULTICAST_DELEGATE_SixParams(Name, T1, N1, T2, N2, T3, N3, T4, N4, T5, N5, T6, N6)
#define DECLARE_DYNAMIC_MULTICAST_SPARSE_DELEGATE_SevenParams(Name, OwningClass, Member, T1, N1, T2, N2, T3, N3, T4, N4, T5, N5, T6, N6, T7, N7) DECLARE_DYNAMIC_MULTICAST_DELEGATE_SevenParams(Name, T1, N1, T2, N2, T3, N3, T4, N4, T5, N5, T6, N6, T7, N7)
#define DECLARE_DYNAMIC_MULTICAST_SPARSE_DELEGATE_EightParams(Name, OwningClass, Member, T1, N1, T2, N2, T3, N3, T4, N4, T5, N5, T6, N6, T7, N7, T8, N8) DECLARE_DYNAMIC_MULTICAST_DELEGATE_EightParams(Name, T1, N1, T2, N2, T3, N3, T4, N4, T5, N5, T6, N6, T7, N7, T8, N8)
#define DECLARE_DYNAMIC_MULTICAST_SPARSE_DELEGATE_NineParams(Name, OwningClass, Member, T1, N1, T2, N2, T3, N3, T4, N4, T5, N5, T6, N6, T7, N7, T8, N8, T9, N9) DECLARE_DYNAMIC_MULTICAST_DELEGATE_NineParams(Name, T1, N1, T2, N2, T3, N3, T4, N4, T5, N5, T6, N6, T7, N7, T8, N8, T9, N9)
