/*
 * Binds a native delegate to a reflected function that is found by name.
 * MakeUFunctionDelegateInstance checks the name and signature and builds the instance; Execute
 * then packs the call's arguments and the stored payload into one parameter block and invokes the
 * function by name on the weakly held object. IsSafeToExecute tells whether that object is still
 * there.
 */
#pragma once

#include "CoreMinimal.h"
#include "Delegates/Delegate.h"
#include "UObject/Object.h"
#include "UObject/ScriptDelegates.h"

namespace UE::CoreUObject::Private
{
	/** The reflected function of that name when its signature matches, else null with a log. */
	UFunction* FindFunctionForBinding(UObject* Object, FName FunctionName, const void* SignatureId);
	bool InvokeFunction(UObject* Object, FName FunctionName, const void* SignatureId, void* Parms, void* ReturnValue);

	template<class FuncType, class... VarTypes>
	class TUFunctionDelegateInstance;

	template<class RetType, class... ParamTypes, class... VarTypes>
	class TUFunctionDelegateInstance<RetType(ParamTypes...), VarTypes...> : public IBaseDelegateInstance<RetType(ParamTypes...)>
	{
	public:
		using FSignatureId = TSignatureId<RetType(ParamTypes..., VarTypes...)>;

		TUFunctionDelegateInstance(UObject* InObject, FName InFunctionName, VarTypes... InPayload)
			: Object(InObject), FunctionName(InFunctionName), Payload(InPayload...)
		{
		}

		RetType Execute(ParamTypes... Params) const override
		{
			/* Call arguments come first, then the payload, in the order FSignatureId uses: a
			   void(int32) delegate bound with an FString payload calls a function taking (int32,
			   FString). */
			typename FSignatureId::FParms Parms = std::apply([&](const VarTypes&... Vars) { return typename FSignatureId::FParms(Params..., Vars...); }, Payload);
			if constexpr (std::is_void_v<RetType>)
			{
				InvokeFunction(Object.Get(), FunctionName, FSignatureId::Get(), &Parms, nullptr);
			}
			else
			{
				/* Starts as a default value, which is what the caller gets if the invocation
				   writes no result. */
				std::decay_t<RetType> Result{};
				InvokeFunction(Object.Get(), FunctionName, FSignatureId::Get(), &Parms, &Result);
				return Result;
			}
		}

		bool IsSafeToExecute() const override { return Object.IsValid(); }
		const void* GetObjectPtr() const override { return Object.Get(); }
		UObject* GetUObject() const override { return Object.Get(); }
		std::unique_ptr<IBaseDelegateInstance<RetType(ParamTypes...)>> Clone() const override
		{
			/* The copy has its own payload and its own weak pointer to the same object. */
			return std::make_unique<TUFunctionDelegateInstance>(*this);
		}

	private:
		TWeakObjectPtr<UObject> Object;
		FName FunctionName;
		std::tuple<VarTypes...> Payload;
	};
}

/** What native delegates' BindUFunction/AddUFunction make: null when the object has no such reflected function. */
template<class FuncType, class UserClass, class... VarTypes>
TDelegateInstancePtr<FuncType> MakeUFunctionDelegateInstance(UserClass* UserObject, const FName& FunctionName, VarTypes&&... Vars)
{
	using FInstance = UE::CoreUObject::Private::TUFunctionDelegateInstance<FuncType, std::decay_t<VarTypes>...>;
	/* A const object can be bound too, but the instance stores a mutable pointer. */
	UObject* Object = const_cast<UObject*>(static_cast<const UObject*>(UserObject));
	if (!UE::CoreUObject::Private::FindFunctionForBinding(Object, FunctionName, FInstance::FSignatureId::Get()))
	{
		return nullptr;
	}
	return std::make_unique<FInstance>(Object, FunctionName, std::forward<VarTypes>(Vars)...);
}
