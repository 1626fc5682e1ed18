#pragma once

#include "CoreTypes.h"
#include "Delegates/IDelegateInstance.h"

#include <memory>
#include <type_traits>

template <typename FuncType>
class IBaseDelegateInstance;

/**
 * The signature-specific part of a binding. A delegate owns exactly one instance and copies it with Clone.
 *
 * Bindings made outside Core (CoreUObject's BindUFunction) derive from this for the delegate's signature
 * RetType(ParamTypes...) and return it as TDelegateInstancePtr<RetType(ParamTypes...)>:
 *  - Execute: call the target; the delegate calls it only after IsSafeToExecute() said true.
 *  - ExecuteIfSafe: call the target if it is still there and say whether it ran; the default asks IsSafeToExecute
 *    first, which is enough for objects that only die on the calling thread.
 *  - Clone: an independent copy with the same target and payload.
 *  - IsSafeToExecute, GetObjectPtr, HasSameObject, GetUObject: see IDelegateInstance.
 * The delegate keeps the binding's FDelegateHandle itself, so instances need not know it.
 */
template <typename RetType, typename... ParamTypes>
class IBaseDelegateInstance<RetType(ParamTypes...)> : public IDelegateInstance
{
public:
	virtual RetType Execute(ParamTypes... Params) const = 0;

	virtual bool ExecuteIfSafe(ParamTypes... Params) const
	{
		if (!this->IsSafeToExecute())
		{
			return false;
		}
		(void)Execute(static_cast<ParamTypes&&>(Params)...);
		return true;
	}

	virtual std::unique_ptr<IBaseDelegateInstance> Clone() const = 0;
};

template <typename FuncType>
using TDelegateInstancePtr = std::unique_ptr<IBaseDelegateInstance<FuncType>>;

namespace UE::Delegates::Private
{
template <bool bConst, typename Class, typename FuncType>
struct TMemFunPtrType;

template <typename Class, typename RetType, typename... ArgTypes>
struct TMemFunPtrType<false, Class, RetType(ArgTypes...)>
{
	using Type = RetType (Class::*)(ArgTypes...);
};

template <typename Class, typename RetType, typename... ArgTypes>
struct TMemFunPtrType<true, Class, RetType(ArgTypes...)>
{
	using Type = RetType (Class::*)(ArgTypes...) const;
};
} // namespace UE::Delegates::Private
