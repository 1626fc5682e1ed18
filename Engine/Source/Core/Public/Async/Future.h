#pragma once

#include "CoreTypes.h"
#include "Misc/Timespan.h"
#include "Templates/Function.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>

template <typename ResultType>
class TFuture;

template <typename ResultType>
class TSharedFuture;

template <typename ResultType>
class TPromise;

namespace UE::Tasks::Private
{
struct FVoidResult
{
};

template <typename T>
using TStorageOf = std::conditional_t<std::is_void_v<T>, FVoidResult, T>;

/**
 * What a promise and its futures share. The result is set once; waiters wake, then the completion callback and
 * the continuation run on the thread that set it (or at once, for a continuation added afterwards).
 */
template <typename StorageType>
class TFutureState
{
public:
	TFutureState() = default;

	explicit TFutureState(TUniqueFunction<void()>&& InCompletionCallback)
		: CompletionCallback(std::move(InCompletionCallback))
	{
	}

	bool IsComplete() const
	{
		std::lock_guard<std::mutex> Lock(Mutex);
		return bComplete;
	}

	void Wait() const
	{
		std::unique_lock<std::mutex> Lock(Mutex);
		Completed.wait(Lock, [this]
					   { return bComplete; });
	}

	bool WaitFor(double Seconds) const
	{
		std::unique_lock<std::mutex> Lock(Mutex);
		const auto Duration = std::chrono::duration<double>(Seconds > 0.0 ? Seconds : 0.0);
		return Completed.wait_for(Lock, Duration, [this]
								  { return bComplete; });
	}

	/** False, and the value dropped, when the result was already set. */
	template <typename... ArgTypes>
	bool EmplaceResult(ArgTypes&&... Args)
	{
		{
			std::lock_guard<std::mutex> Lock(Mutex);
			if (bComplete)
			{
				return false;
			}
			Result.emplace(std::forward<ArgTypes>(Args)...);
		}
		MarkComplete();
		return true;
	}

	/** A promise destroyed unfulfilled: waiters wake with a default value, where the type has one. */
	void Abandon()
	{
		{
			std::lock_guard<std::mutex> Lock(Mutex);
			if (bComplete)
			{
				return;
			}
			if constexpr (std::is_default_constructible_v<StorageType>)
			{
				Result.emplace();
			}
		}
		MarkComplete();
	}

	/** Waits for the result. */
	StorageType& GetResult()
	{
		Wait();
		check(Result.has_value());
		return *Result;
	}

	void SetContinuation(TUniqueFunction<void()>&& InContinuation)
	{
		{
			std::lock_guard<std::mutex> Lock(Mutex);
			if (!bComplete)
			{
				Continuation = std::move(InContinuation);
				return;
			}
		}
		InContinuation();
	}

private:
	void MarkComplete()
	{
		TUniqueFunction<void()> Callback;
		TUniqueFunction<void()> Next;
		{
			std::lock_guard<std::mutex> Lock(Mutex);
			bComplete = true;
			Callback = std::move(CompletionCallback);
			Next = std::move(Continuation);
		}
		Completed.notify_all();
		if (Callback)
		{
			Callback();
		}
		if (Next)
		{
			Next();
		}
	}

	mutable std::mutex Mutex;
	mutable std::condition_variable Completed;
	std::optional<StorageType> Result;
	bool bComplete = false;
	TUniqueFunction<void()> CompletionCallback;
	TUniqueFunction<void()> Continuation;
};

template <typename ResultType>
using TFutureStatePtr = std::shared_ptr<TFutureState<TStorageOf<ResultType>>>;

template <typename ResultType, typename FunctionType, typename... ArgTypes>
void SetPromiseFrom(TPromise<ResultType>& Promise, FunctionType& Function, ArgTypes&&... Args)
{
	if constexpr (std::is_void_v<ResultType>)
	{
		Function(std::forward<ArgTypes>(Args)...);
		Promise.SetValue();
	}
	else
	{
		Promise.SetValue(Function(std::forward<ArgTypes>(Args)...));
	}
}
} // namespace UE::Tasks::Private

/** Reads the shared state; the common part of TFuture and TSharedFuture. */
template <typename ResultType>
class TFutureBase
{
public:
	bool IsValid() const
	{
		return State != nullptr;
	}

	bool IsReady() const
	{
		return State && State->IsComplete();
	}

	void Wait() const
	{
		if (State)
		{
			State->Wait();
		}
	}

	/** Waits at most this long (real time); says whether the result is there. */
	bool WaitFor(const FTimespan& Duration) const
	{
		return State && State->WaitFor(Duration.GetTotalSeconds());
	}

protected:
	TFutureBase() = default;

	explicit TFutureBase(UE::Tasks::Private::TFutureStatePtr<ResultType> InState)
		: State(std::move(InState))
	{
	}

	UE::Tasks::Private::TFutureStatePtr<ResultType> State;
};

/** The one reader of a promise's result; move-only. Get waits for it. */
template <typename ResultType>
class TFuture : public TFutureBase<ResultType>
{
	template <typename>
	friend class TPromise;

	template <typename>
	friend class TFuture;

public:
	TFuture() = default;
	TFuture(TFuture&&) noexcept = default;
	TFuture& operator=(TFuture&&) noexcept = default;
	TFuture(const TFuture&) = delete;
	TFuture& operator=(const TFuture&) = delete;

	/** Waits; the future must be valid. */
	decltype(auto) Get() const
	{
		check(this->State != nullptr);
		if constexpr (std::is_void_v<ResultType>)
		{
			this->State->Wait();
		}
		else
		{
			return static_cast<ResultType&>(this->State->GetResult());
		}
	}

	/** Waits, moves the result out and leaves the future invalid. */
	ResultType Consume()
	{
		check(this->State != nullptr);
		auto Held = std::move(this->State);
		if constexpr (std::is_void_v<ResultType>)
		{
			Held->Wait();
		}
		else
		{
			return ResultType(std::move(Held->GetResult()));
		}
	}

	TSharedFuture<ResultType> Share()
	{
		return TSharedFuture<ResultType>(std::move(this->State));
	}

	void Reset()
	{
		this->State.reset();
	}

	/**
	 * Calls Continuation(TFuture<ResultType>) once the result is set, on the thread that sets it, and returns the
	 * future of what it returns. This future becomes invalid.
	 */
	template <typename FunctionType>
	auto Then(FunctionType&& Continuation) -> TFuture<decltype(Continuation(std::declval<TFuture<ResultType>>()))>
	{
		using FNextResult = decltype(Continuation(std::declval<TFuture<ResultType>>()));
		check(this->State != nullptr);
		TPromise<FNextResult> Promise;
		TFuture<FNextResult> NextFuture = Promise.GetFuture();
		auto Held = std::move(this->State);
		auto* RawState = Held.get();
		RawState->SetContinuation(
			[Promise = std::move(Promise), Function = std::decay_t<FunctionType>(std::forward<FunctionType>(Continuation)), Held]() mutable
			{
				UE::Tasks::Private::SetPromiseFrom(Promise, Function, TFuture<ResultType>(Held));
			});
		return NextFuture;
	}

	/** Like Then, with the result itself (nothing, for void) instead of the future. */
	template <typename FunctionType>
	auto Next(FunctionType&& Continuation)
	{
		return Then(
			[Function = std::decay_t<FunctionType>(std::forward<FunctionType>(Continuation))](TFuture<ResultType> Self) mutable
			{
				if constexpr (std::is_void_v<ResultType>)
				{
					Self.Consume();
					return Function();
				}
				else
				{
					return Function(Self.Consume());
				}
			});
	}

private:
	explicit TFuture(UE::Tasks::Private::TFutureStatePtr<ResultType> InState)
		: TFutureBase<ResultType>(std::move(InState))
	{
	}
};

/** A copyable reader of a result; every copy sees the same value. */
template <typename ResultType>
class TSharedFuture : public TFutureBase<ResultType>
{
	template <typename>
	friend class TFuture;

public:
	TSharedFuture() = default;

	TSharedFuture(TFuture<ResultType>&& Future)
		: TSharedFuture(Future.Share())
	{
	}

	decltype(auto) Get() const
	{
		check(this->State != nullptr);
		if constexpr (std::is_void_v<ResultType>)
		{
			this->State->Wait();
		}
		else
		{
			return static_cast<const ResultType&>(this->State->GetResult());
		}
	}

private:
	explicit TSharedFuture(UE::Tasks::Private::TFutureStatePtr<ResultType> InState)
		: TFutureBase<ResultType>(std::move(InState))
	{
	}
};

/**
 * Sets a result once, from any thread. A promise destroyed without a value still completes its future, with a
 * default-constructed value where the type has one, so nobody waits forever.
 */
template <typename ResultType>
class TPromise
{
	using FStorage = UE::Tasks::Private::TStorageOf<ResultType>;
	using FState = UE::Tasks::Private::TFutureState<FStorage>;

public:
	TPromise()
		: State(std::make_shared<FState>())
	{
	}

	/** The callback runs right after the value is set, on the thread that sets it. */
	explicit TPromise(TUniqueFunction<void()>&& CompletionCallback)
		: State(std::make_shared<FState>(std::move(CompletionCallback)))
	{
	}

	TPromise(TPromise&& Other) noexcept = default;

	TPromise& operator=(TPromise&& Other) noexcept
	{
		if (this != &Other)
		{
			AbandonState();
			State = std::move(Other.State);
			bFutureRetrieved = Other.bFutureRetrieved;
		}
		return *this;
	}

	TPromise(const TPromise&) = delete;
	TPromise& operator=(const TPromise&) = delete;

	~TPromise()
	{
		AbandonState();
	}

	/** Once; a second call gives an invalid future. */
	TFuture<ResultType> GetFuture()
	{
		if (!ensure(State && !bFutureRetrieved))
		{
			return TFuture<ResultType>();
		}
		bFutureRetrieved = true;
		return TFuture<ResultType>(State);
	}

	void SetValue(const FStorage& Value) requires(!std::is_void_v<ResultType>)
	{
		EmplaceValue(Value);
	}

	void SetValue(FStorage&& Value) requires(!std::is_void_v<ResultType>)
	{
		EmplaceValue(std::move(Value));
	}

	void SetValue() requires std::is_void_v<ResultType>
	{
		EmplaceValue();
	}

	/** A second value is ignored (and reported): the first one stands. */
	template <typename... ArgTypes>
	void EmplaceValue(ArgTypes&&... Args)
	{
		if (ensure(State))
		{
			const bool bSet = State->EmplaceResult(std::forward<ArgTypes>(Args)...);
			ensure(bSet);
		}
	}

	bool IsSet() const
	{
		return State && State->IsComplete();
	}

private:
	void AbandonState()
	{
		if (State)
		{
			State->Abandon();
			State.reset();
		}
	}

	std::shared_ptr<FState> State;
	bool bFutureRetrieved = false;
};

/** A promise that already holds its value: MakeFulfilledPromise<int32>(5).GetFuture(). */
template <typename ResultType, typename... ArgTypes>
TPromise<ResultType> MakeFulfilledPromise(ArgTypes&&... Args)
{
	TPromise<ResultType> Promise;
	Promise.EmplaceValue(std::forward<ArgTypes>(Args)...);
	return Promise;
}
