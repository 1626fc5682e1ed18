/*
 * Holds any callable behind one fixed signature. TFunction and TUniqueFunction own a heap copy of
 * the functor in a TCallable, reached through ICallable, and share TFunctionStorage for binding,
 * calling, moving and deleting it; an empty function is a null Callable. A call goes from
 * operator() through Invoke to the virtual Call, which invokes the functor. Because ICallable does
 * not mention copyability, a TFunction can hand its callable to a TUniqueFunction, but not the
 * reverse. TFunctionRef allocates nothing: it keeps the target's address and a small function that
 * remembers its type.
 */
#pragma once

#include "CoreTypes.h"
#include "Templates/UnrealTemplate.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>

// Declared without a body because only the ReturnType(ParamTypes...) specialization is defined,
// and early because TIsFunctionWrapper has to name the three wrappers.
template<typename FuncType>
class TFunction;

template<typename FuncType>
class TUniqueFunction;

template<typename FuncType>
class TFunctionRef;

namespace UE::Core::Private::Function
{
	// ParamTypes belong to the struct, so && here is reference collapsing, not deduction: an int
	// parameter arrives as int&&, while a const int& parameter stays const int&. By-value
	// arguments are passed along by reference and moved only into the functor.
	template<typename ReturnType, typename... ParamTypes>
	struct ICallable
	{
		// Owners delete through this interface, so the destructor must be virtual for the
		// functor's captures to be destroyed.
		virtual ~ICallable() = default;
		virtual ReturnType Call(ParamTypes&&... Params) = 0;
		virtual ICallable* Clone() const = 0;
	};

	// bCopyable is a template argument because the virtual Clone is compiled for every functor;
	// without the if constexpr branch, a move-only functor would not compile.
	template<bool bCopyable, typename FunctorType, typename ReturnType, typename... ParamTypes>
	struct TCallable final : ICallable<ReturnType, ParamTypes...>
	{
		FunctorType Functor;

		template<typename ArgType>
		explicit TCallable(ArgType&& InFunctor)
			: Functor(Forward<ArgType>(InFunctor))
		{
		}

		// The functor is invoked as a non-const lvalue, so a mutable lambda keeps its state
		// between calls. With [N = 0]() mutable { return ++N; } the first call gives 1 and the
		// second 2; a copy cloned at that point gives 3 on its own next call.
		ReturnType Call(ParamTypes&&... Params) override
		{
			if constexpr (std::is_void_v<ReturnType>)
			{
				// Drops whatever the functor returns, which lets a lambda returning int serve a
				// void signature.
				std::invoke(Functor, Forward<ParamTypes>(Params)...);
			}
			else
			{
				return std::invoke(Functor, Forward<ParamTypes>(Params)...);
			}
		}

		ICallable<ReturnType, ParamTypes...>* Clone() const override
		{
			if constexpr (bCopyable)
			{
				return new TCallable(Functor);
			}
			else
			{
				// TUniqueFunction cannot be copied, and a TFunction holds only callables built
				// with bCopyable true, so the wrappers do not lead here.
				checkNoEntry();
			}
		}
	};

	// Keeps wrappers out of the generic constructors of TFunction and TUniqueFunction, so a
	// std::function or a TFunction of another signature is not nested inside one. IsBound uses it
	// to pick the class types it tests for emptiness.
	template<typename T>
	struct TIsFunctionWrapper : std::false_type
	{
	};

	template<typename Signature>
	struct TIsFunctionWrapper<TFunction<Signature>> : std::true_type
	{
	};

	template<typename Signature>
	struct TIsFunctionWrapper<TUniqueFunction<Signature>> : std::true_type
	{
	};

	template<typename Signature>
	struct TIsFunctionWrapper<TFunctionRef<Signature>> : std::true_type
	{
	};

	template<typename Signature>
	struct TIsFunctionWrapper<std::function<Signature>> : std::true_type
	{
	};

	// Asks about FunctorType& because the stored functor is called as an lvalue. A void ReturnType
	// accepts any result.
	template<typename FunctorType, typename ReturnType, typename... ParamTypes>
	// is_invocable_r never forms the result type of a non-callable, so asking about any type is safe.
	inline constexpr bool bIsCompatibleCallable = std::is_invocable_r_v<ReturnType, FunctorType&, ParamTypes...>;

	// Null function pointers and empty wrappers make an empty function rather than one that fails when called.
	template<typename FunctorType>
	FORCEINLINE bool IsBound(const FunctorType& Functor)
	{
		if constexpr (std::is_pointer_v<FunctorType> || std::is_member_pointer_v<FunctorType> || TIsFunctionWrapper<FunctorType>::value)
		{
			return !!Functor;
		}
		else
		{
			// A lambda, another functor object or a plain function has no empty state, so it
			// counts as bound.
			return true;
		}
	}

	// Sole owner of Callable. The implicit copy of this class would copy the raw pointer and leave
	// two owners, so derived classes default construct it and then use CopyFrom or TakeFrom.
	template<bool bCopyable, typename ReturnType, typename... ParamTypes>
	class TFunctionStorage
	{
	protected:
		using FCallable = ICallable<ReturnType, ParamTypes...>;

		TFunctionStorage() = default;

		~TFunctionStorage()
		{
			delete Callable;
		}

		// Called only from constructors, while Callable is still null; on a bound storage it would
		// leak the old callable. An unbound functor leaves Callable null.
		template<typename FunctorType>
		void Bind(FunctorType&& Functor)
		{
			using FDecayed = std::decay_t<FunctorType>;
			if (IsBound(Functor))
			{
				Callable = new TCallable<bCopyable, FDecayed, ReturnType, ParamTypes...>(Forward<FunctorType>(Functor));
			}
		}

		ReturnType Invoke(ParamTypes&&... Params) const
		{
			check(Callable != nullptr);
			return Callable->Call(Forward<ParamTypes>(Params)...);
		}

		// The old callable goes last: Other may be one of its captures.
		template<bool bOtherCopyable>
		void TakeFrom(TFunctionStorage<bOtherCopyable, ReturnType, ParamTypes...>& Other)
		{
			// Compared as void* since the two storages may be different types. Without the test, a
			// self-move would delete the callable and leave the function empty.
			if ((void*)this != (void*)&Other)
			{
				FCallable* OldCallable = Callable;
				Callable = Other.Callable;
				Other.Callable = nullptr;
				delete OldCallable;
			}
		}

		template<bool bOtherCopyable>
		void CopyFrom(const TFunctionStorage<bOtherCopyable, ReturnType, ParamTypes...>& Other)
		{
			// Cloned before the old callable is deleted, because Other may live inside it, and so
			// that a copy that throws leaves this function as it was.
			FCallable* NewCallable = Other.Callable ? Other.Callable->Clone() : nullptr;
			delete Callable;
			Callable = NewCallable;
		}

		void ResetCallable()
		{
			// Callable is null before the destructor runs, so a functor whose destructor comes
			// back to this function finds it empty and nothing is deleted twice.
			delete Exchange(Callable, nullptr);
		}

		// The copyable and move-only storages are unrelated classes, so each needs this to read
		// the other's Callable.
		template<bool, typename, typename...>
		friend class TFunctionStorage;

		FCallable* Callable = nullptr;
	};
}

// A copyable owner of any callable with the signature; calling an empty one is a check failure.
template<typename ReturnType, typename... ParamTypes>
class TFunction<ReturnType(ParamTypes...)> : private UE::Core::Private::Function::TFunctionStorage<true, ReturnType, ParamTypes...>
{
	using Super = UE::Core::Private::Function::TFunctionStorage<true, ReturnType, ParamTypes...>;

	// Lets TUniqueFunction convert a TFunction to its private base for TakeFrom and CopyFrom.
	template<typename>
	friend class TUniqueFunction;

public:
	TFunction() = default;

	TFunction(std::nullptr_t)
	{
	}

	template<typename FunctorType>
		requires(!std::is_same_v<std::decay_t<FunctorType>, TFunction>
			&& !UE::Core::Private::Function::TIsFunctionWrapper<std::decay_t<FunctorType>>::value
			&& UE::Core::Private::Function::bIsCompatibleCallable<std::decay_t<FunctorType>, ReturnType, ParamTypes...>)
	TFunction(FunctorType&& Functor)
	{
		// An assertion, not a constraint: a move-only lambda gets this message, but type traits
		// still report the conversion as possible.
		static_assert(std::is_copy_constructible_v<std::decay_t<FunctorType>>, "TFunction needs a copyable callable; use TUniqueFunction");
		this->Bind(Forward<FunctorType>(Functor));
	}

	TFunction(const TFunction& Other)
	{
		this->CopyFrom(Other);
	}

	TFunction(TFunction&& Other) noexcept
	{
		this->TakeFrom(Other);
	}

	TFunction& operator=(const TFunction& Other)
	{
		// CopyFrom clones first and would survive self-assignment; the test saves a needless
		// clone.
		if (this != &Other)
		{
			this->CopyFrom(Other);
		}
		return *this;
	}

	TFunction& operator=(TFunction&& Other) noexcept
	{
		this->TakeFrom(Other);
		return *this;
	}

	TFunction& operator=(std::nullptr_t)
	{
		this->ResetCallable();
		return *this;
	}

	template<typename FunctorType>
		requires(!std::is_same_v<std::decay_t<FunctorType>, TFunction>
			&& !UE::Core::Private::Function::TIsFunctionWrapper<std::decay_t<FunctorType>>::value
			&& UE::Core::Private::Function::bIsCompatibleCallable<std::decay_t<FunctorType>, ReturnType, ParamTypes...>)
	TFunction& operator=(FunctorType&& Functor)
	{
		// The new functor is built before the old one is released, so it may be made from
		// something the old one captured. A null function pointer makes Temp empty, and the
		// assignment then clears this function.
		TFunction Temp(Forward<FunctorType>(Functor));
		this->TakeFrom(Temp);
		return *this;
	}

	// Const stops at the Callable pointer, so a call through a const function may still change the
	// functor's own state.
	FORCEINLINE ReturnType operator()(ParamTypes... Params) const
	{
		return this->Invoke(Forward<ParamTypes>(Params)...);
	}

	FORCEINLINE explicit operator bool() const { return this->Callable != nullptr; }
	FORCEINLINE bool IsSet() const { return this->Callable != nullptr; }
	FORCEINLINE void Reset() { this->ResetCallable(); }

	FORCEINLINE bool operator==(std::nullptr_t) const { return this->Callable == nullptr; }
};

// A move-only owner of any callable, so it can hold lambdas that capture unique pointers.
template<typename ReturnType, typename... ParamTypes>
class TUniqueFunction<ReturnType(ParamTypes...)> : private UE::Core::Private::Function::TFunctionStorage<false, ReturnType, ParamTypes...>
{
	using Super = UE::Core::Private::Function::TFunctionStorage<false, ReturnType, ParamTypes...>;

public:
	TUniqueFunction() = default;

	TUniqueFunction(std::nullptr_t)
	{
	}

	template<typename FunctorType>
		requires(!std::is_same_v<std::decay_t<FunctorType>, TUniqueFunction>
			&& !UE::Core::Private::Function::TIsFunctionWrapper<std::decay_t<FunctorType>>::value
			&& UE::Core::Private::Function::bIsCompatibleCallable<std::decay_t<FunctorType>, ReturnType, ParamTypes...>)
	TUniqueFunction(FunctorType&& Functor)
	{
		this->Bind(Forward<FunctorType>(Functor));
	}

	// Takes over the existing callable with no allocation and leaves Other empty.
	TUniqueFunction(TFunction<ReturnType(ParamTypes...)>&& Other)
	{
		this->TakeFrom(Other);
	}

	// Clones the callable, so later calls on one function do not change the state captured by
	// value in the other.
	TUniqueFunction(const TFunction<ReturnType(ParamTypes...)>& Other)
	{
		this->CopyFrom(Other);
	}

	TUniqueFunction(TUniqueFunction&& Other) noexcept
	{
		this->TakeFrom(Other);
	}

	TUniqueFunction(const TUniqueFunction&) = delete;
	TUniqueFunction& operator=(const TUniqueFunction&) = delete;

	TUniqueFunction& operator=(TUniqueFunction&& Other) noexcept
	{
		this->TakeFrom(Other);
		return *this;
	}

	TUniqueFunction& operator=(std::nullptr_t)
	{
		this->ResetCallable();
		return *this;
	}

	template<typename FunctorType>
		requires(!std::is_same_v<std::decay_t<FunctorType>, TUniqueFunction>
			&& !UE::Core::Private::Function::TIsFunctionWrapper<std::decay_t<FunctorType>>::value
			&& UE::Core::Private::Function::bIsCompatibleCallable<std::decay_t<FunctorType>, ReturnType, ParamTypes...>)
	TUniqueFunction& operator=(FunctorType&& Functor)
	{
		TUniqueFunction Temp(Forward<FunctorType>(Functor));
		this->TakeFrom(Temp);
		return *this;
	}

	FORCEINLINE ReturnType operator()(ParamTypes... Params) const
	{
		return this->Invoke(Forward<ParamTypes>(Params)...);
	}

	FORCEINLINE explicit operator bool() const { return this->Callable != nullptr; }
	FORCEINLINE bool IsSet() const { return this->Callable != nullptr; }
	FORCEINLINE void Reset() { this->ResetCallable(); }

	FORCEINLINE bool operator==(std::nullptr_t) const { return this->Callable == nullptr; }
};

// A non-owning reference to a callable, for parameters: it must not outlive what it refers to.
template<typename ReturnType, typename... ParamTypes>
class TFunctionRef<ReturnType(ParamTypes...)>
{
public:
	// Const is kept here, not decayed away, so a const functor needs a const call operator. A
	// temporary lambda lives until the end of the full expression: long enough for a function
	// argument, too short for a named TFunctionRef used afterwards.
	template<typename FunctorType>
		requires(!std::is_same_v<std::decay_t<FunctorType>, TFunctionRef>
			&& UE::Core::Private::Function::bIsCompatibleCallable<std::remove_reference_t<FunctorType>, ReturnType, ParamTypes...>)
	TFunctionRef(FunctorType&& Functor)
	{
		using FStored = std::remove_reference_t<FunctorType>;
		if constexpr (std::is_function_v<FStored>)
		{
			// A function's address cannot be static_cast to void*, so it goes through
			// reinterpret_cast, and Caller casts it back to the same type.
			Object = reinterpret_cast<void*>(&Functor);
			Caller = [](void* Obj, ParamTypes&&... Params) -> ReturnType
			{
				return std::invoke(reinterpret_cast<FStored*>(Obj), Forward<ParamTypes>(Params)...);
			};
		}
		else
		{
			check(UE::Core::Private::Function::IsBound(Functor));
			// Takes the address of the functor itself, even when it is a function pointer: the
			// reference then calls whatever that pointer variable holds at the time. The const
			// removed here comes back with FStored in Caller.
			Object = const_cast<void*>(static_cast<const volatile void*>(std::addressof(Functor)));
			Caller = [](void* Obj, ParamTypes&&... Params) -> ReturnType
			{
				return std::invoke(*static_cast<FStored*>(Obj), Forward<ParamTypes>(Params)...);
			};
		}
	}

	// A copy refers to the original target, not to the reference it was copied from, so it may
	// outlive that reference.
	TFunctionRef(const TFunctionRef&) = default;
	TFunctionRef& operator=(const TFunctionRef&) = delete;

	FORCEINLINE ReturnType operator()(ParamTypes... Params) const
	{
		return Caller(Object, Forward<ParamTypes>(Params)...);
	}

private:
	void* Object = nullptr;
	ReturnType (*Caller)(void*, ParamTypes&&...) = nullptr;
};
