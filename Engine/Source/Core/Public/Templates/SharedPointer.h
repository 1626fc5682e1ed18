/*
 * Wraps std::shared_ptr and std::weak_ptr in engine-style pointers: TSharedRef, which checks
 * against null, TSharedPtr, which may be null, and TWeakPtr, which only observes. Ownership starts
 * with MakeShared, a raw pointer or a MakeShareable proxy, and later copies, conversions and casts
 * share the same control block. A weak pointer is pinned to reach its object, and also keeps the
 * raw address for comparing and hashing after the object dies. Mode is only a type tag, but
 * pointers of different modes do not convert. FAccess lets the casts and TSharedFromThis reach the
 * std pointers inside.
 */
#pragma once

#include "CoreTypes.h"
#include "Templates/SharedPointerFwd.h"
#include "Templates/TypeHash.h"
#include "Templates/UnrealTemplate.h"

#include <memory>
#include <type_traits>

namespace UE::Core::Private::SharedPointer
{
	// Declared ahead so that the classes can name it as a friend; its body follows them.
	struct FAccess;

	// Follows implicit pointer conversion: derived to base and T to const T pass, while base to
	// derived needs one of the static casts below.
	template<typename From, typename To>
	inline constexpr bool bIsCompatible = std::is_convertible_v<From*, To*>;
}

// What MakeShareable returns: a raw pointer waiting to be owned by the first shared pointer it meets.
template<class ObjectType>
struct TRawPtrProxy
{
	// The proxy does not own the object: if it never reaches a shared pointer the object leaks,
	// and if it is used twice the object gets two independent counts and is deleted twice.
	ObjectType* Object;

	explicit TRawPtrProxy(ObjectType* InObject)
		: Object(InObject)
	{
	}
};

template<class ObjectType, class DeleterType>
struct TRawPtrProxyWithDeleter
{
	ObjectType* Object;
	DeleterType Deleter;

	// With the decayed type that MakeShareable supplies, && binds only to rvalues, so the deleter
	// is moved in.
	TRawPtrProxyWithDeleter(ObjectType* InObject, DeleterType&& InDeleter)
		: Object(InObject)
		, Deleter(MoveTemp(InDeleter))
	{
	}
};

// Keeps Ptr non-null: the constructors that could receive null check for it, and there is no
// default constructor, Reset or null assignment.
template<class ObjectType, ESPMode Mode>
class TSharedRef
{
	friend struct UE::Core::Private::SharedPointer::FAccess;
	template<class, ESPMode>
	friend class TSharedRef;
	template<class, ESPMode>
	friend class TSharedPtr;
	template<class, ESPMode>
	friend class TWeakPtr;

public:
	using ElementType = ObjectType;

	// Starts a new count, so InObject must not already belong to another shared pointer.
	// std::shared_ptr remembers OtherType, so the object is deleted as that type even when
	// ObjectType has no virtual destructor.
	template<class OtherType>
		requires UE::Core::Private::SharedPointer::bIsCompatible<OtherType, ObjectType>
	explicit TSharedRef(OtherType* InObject)
		: Ptr(InObject)
	{
		check(InObject != nullptr);
	}

	template<class OtherType, class DeleterType>
		requires UE::Core::Private::SharedPointer::bIsCompatible<OtherType, ObjectType>
	TSharedRef(OtherType* InObject, DeleterType&& Deleter)
		: Ptr(InObject, Forward<DeleterType>(Deleter))
	{
		check(InObject != nullptr);
	}

	// Implicit, unlike the raw pointer form, so a MakeShareable result can be passed or returned
	// where a TSharedRef is expected.
	template<class OtherType>
		requires UE::Core::Private::SharedPointer::bIsCompatible<OtherType, ObjectType>
	TSharedRef(const TRawPtrProxy<OtherType>& Proxy)
		: Ptr(Proxy.Object)
	{
		check(Proxy.Object != nullptr);
	}

	// Moves the deleter out of the proxy, so it takes only a temporary or an explicitly moved one.
	template<class OtherType, class DeleterType>
		requires UE::Core::Private::SharedPointer::bIsCompatible<OtherType, ObjectType>
	TSharedRef(TRawPtrProxyWithDeleter<OtherType, DeleterType>&& Proxy)
		: Ptr(Proxy.Object, MoveTemp(Proxy.Deleter))
	{
		check(Proxy.Object != nullptr);
	}

	TSharedRef(const TSharedRef&) = default;
	TSharedRef& operator=(const TSharedRef&) = default;

	// A shared reference is never null, so moving one leaves the source pointing at the object as well.
	TSharedRef(TSharedRef&& Other)
		: Ptr(Other.Ptr)
	{
	}

	// Copies for the same reason as the move constructor, so Other stays usable.
	TSharedRef& operator=(TSharedRef&& Other)
	{
		Ptr = Other.Ptr;
		return *this;
	}

	// Shares Other's control block; only the static type changes. A TSharedPtr has no such
	// conversion and must go through the checked ToSharedRef.
	template<class OtherType>
		requires UE::Core::Private::SharedPointer::bIsCompatible<OtherType, ObjectType>
	TSharedRef(const TSharedRef<OtherType, Mode>& Other)
		: Ptr(Other.Ptr)
	{
	}

	// Shares ownership with Owner while pointing at something Owner keeps alive (a member, a base).
	template<class OtherType>
		requires(!std::is_void_v<ObjectType>)
	TSharedRef(const TSharedRef<OtherType, Mode>& Owner, std::add_lvalue_reference_t<ObjectType> InObject)
		: Ptr(Owner.Ptr, &InObject)
	{
	}

	// add_lvalue_reference_t leaves void as void, so TSharedRef<void> can still be declared, where
	// void& would not compile.
	FORCEINLINE std::add_lvalue_reference_t<ObjectType> Get() const { return *Ptr; }
	FORCEINLINE std::add_lvalue_reference_t<ObjectType> operator*() const { return *Ptr; }
	FORCEINLINE ObjectType* operator->() const { return Ptr.get(); }
	FORCEINLINE constexpr bool IsValid() const { return true; }
	// Counts owners, not weak pointers. Other threads may change the count at any moment, so this
	// and IsUnique give only a snapshot.
	FORCEINLINE int32 GetSharedReferenceCount() const { return (int32)Ptr.use_count(); }
	FORCEINLINE bool IsUnique() const { return Ptr.use_count() == 1; }

	// Defined further down, because TSharedPtr and TWeakPtr are only forward declared here.
	TSharedPtr<ObjectType, Mode> ToSharedPtr() const;
	TWeakPtr<ObjectType, Mode> ToWeakPtr() const;

private:
	// Adopts an existing control block instead of starting a new one; ToSharedRef and
	// FAccess::MakeRef come through here.
	explicit TSharedRef(std::shared_ptr<ObjectType> InPtr)
		: Ptr(MoveTemp(InPtr))
	{
		check(Ptr != nullptr);
	}

	std::shared_ptr<ObjectType> Ptr;
};

template<class ObjectType, ESPMode Mode>
class TSharedPtr
{
	friend struct UE::Core::Private::SharedPointer::FAccess;
	template<class, ESPMode>
	friend class TSharedRef;
	template<class, ESPMode>
	friend class TSharedPtr;
	template<class, ESPMode>
	friend class TWeakPtr;

public:
	using ElementType = ObjectType;

	TSharedPtr() = default;

	TSharedPtr(std::nullptr_t)
	{
	}

	// Null is accepted and IsValid is then false, yet std::shared_ptr still makes a control block,
	// so GetSharedReferenceCount gives 1, where a default-constructed pointer gives 0.
	template<class OtherType>
		requires UE::Core::Private::SharedPointer::bIsCompatible<OtherType, ObjectType>
	explicit TSharedPtr(OtherType* InObject)
		: Ptr(InObject)
	{
	}

	// The deleter runs even for a null InObject once the last owner goes, so it must accept null
	// if null can be passed.
	template<class OtherType, class DeleterType>
		requires UE::Core::Private::SharedPointer::bIsCompatible<OtherType, ObjectType>
	TSharedPtr(OtherType* InObject, DeleterType&& Deleter)
		: Ptr(InObject, Forward<DeleterType>(Deleter))
	{
	}

	template<class OtherType>
		requires UE::Core::Private::SharedPointer::bIsCompatible<OtherType, ObjectType>
	TSharedPtr(const TRawPtrProxy<OtherType>& Proxy)
		: Ptr(Proxy.Object)
	{
	}

	template<class OtherType, class DeleterType>
		requires UE::Core::Private::SharedPointer::bIsCompatible<OtherType, ObjectType>
	TSharedPtr(TRawPtrProxyWithDeleter<OtherType, DeleterType>&& Proxy)
		: Ptr(Proxy.Object, MoveTemp(Proxy.Deleter))
	{
	}

	TSharedPtr(const TSharedPtr&) = default;
	TSharedPtr(TSharedPtr&&) noexcept = default;
	TSharedPtr& operator=(const TSharedPtr&) = default;
	TSharedPtr& operator=(TSharedPtr&&) noexcept = default;

	template<class OtherType>
		requires UE::Core::Private::SharedPointer::bIsCompatible<OtherType, ObjectType>
	TSharedPtr(const TSharedPtr<OtherType, Mode>& Other)
		: Ptr(Other.Ptr)
	{
	}

	// Hands over the reference without changing the count and leaves Other null.
	template<class OtherType>
		requires UE::Core::Private::SharedPointer::bIsCompatible<OtherType, ObjectType>
	TSharedPtr(TSharedPtr<OtherType, Mode>&& Other)
		: Ptr(MoveTemp(Other.Ptr))
	{
	}

	// Implicit because a reference always makes a valid pointer; only the opposite direction can
	// fail.
	template<class OtherType>
		requires UE::Core::Private::SharedPointer::bIsCompatible<OtherType, ObjectType>
	TSharedPtr(const TSharedRef<OtherType, Mode>& Other)
		: Ptr(Other.Ptr)
	{
	}

	// The count is Owner's but Get returns InObject, which Owner has to keep alive. With a pointer
	// to a member, the whole owning object stays until this pointer goes. A null InObject gives a
	// pointer that is not valid yet still holds Owner's object.
	template<class OtherType>
	TSharedPtr(const TSharedPtr<OtherType, Mode>& Owner, ObjectType* InObject)
		: Ptr(Owner.Ptr, InObject)
	{
	}

	template<class OtherType>
	TSharedPtr(const TSharedRef<OtherType, Mode>& Owner, ObjectType* InObject)
		: Ptr(Owner.Ptr, InObject)
	{
	}

	TSharedPtr& operator=(std::nullptr_t)
	{
		Ptr.reset();
		return *this;
	}

	// Only the plain proxy has an overload. One with a deleter is first converted to a temporary
	// TSharedPtr, which is then move assigned.
	template<class OtherType>
		requires UE::Core::Private::SharedPointer::bIsCompatible<OtherType, ObjectType>
	TSharedPtr& operator=(const TRawPtrProxy<OtherType>& Proxy)
	{
		// The new object is owned before the old one is released. Passing the object already held
		// would give it a second, separate count.
		Ptr.reset(Proxy.Object);
		return *this;
	}

	// Both share the count afterwards. Test IsValid first wherever null is possible, since null
	// fails the check.
	TSharedRef<ObjectType, Mode> ToSharedRef() const
	{
		check(IsValid());
		return TSharedRef<ObjectType, Mode>(Ptr);
	}

	TWeakPtr<ObjectType, Mode> ToWeakPtr() const;

	FORCEINLINE ObjectType* Get() const { return Ptr.get(); }
	FORCEINLINE bool IsValid() const { return Ptr != nullptr; }
	FORCEINLINE explicit operator bool() const { return Ptr != nullptr; }

	FORCEINLINE std::add_lvalue_reference_t<ObjectType> operator*() const
	{
		check(IsValid());
		return *Ptr;
	}

	FORCEINLINE ObjectType* operator->() const
	{
		check(IsValid());
		return Ptr.get();
	}

	FORCEINLINE void Reset() { Ptr.reset(); }
	FORCEINLINE int32 GetSharedReferenceCount() const { return (int32)Ptr.use_count(); }
	FORCEINLINE bool IsUnique() const { return Ptr.use_count() == 1; }

private:
	// Adopts a control block and, unlike the TSharedRef version, lets null through; Pin and the
	// casts need that for expired or null sources.
	explicit TSharedPtr(std::shared_ptr<ObjectType> InPtr)
		: Ptr(MoveTemp(InPtr))
	{
	}

	std::shared_ptr<ObjectType> Ptr;
};

// Observes an object without keeping it alive. Ptr knows whether the object still exists, while
// RawObject serves as its identity and for the null test in IsValid. The two are set and reset
// together.
template<class ObjectType, ESPMode Mode>
class TWeakPtr
{
	friend struct UE::Core::Private::SharedPointer::FAccess;
	template<class, ESPMode>
	friend class TWeakPtr;

public:
	using ElementType = ObjectType;

	TWeakPtr() = default;

	TWeakPtr(std::nullptr_t)
	{
	}

	TWeakPtr(const TWeakPtr&) = default;
	TWeakPtr(TWeakPtr&&) noexcept = default;
	TWeakPtr& operator=(const TWeakPtr&) = default;
	TWeakPtr& operator=(TWeakPtr&&) noexcept = default;

	template<class OtherType>
		requires UE::Core::Private::SharedPointer::bIsCompatible<OtherType, ObjectType>
	TWeakPtr(const TSharedPtr<OtherType, Mode>& Shared)
		: Ptr(Shared.Ptr)
		, RawObject(Shared.Get())
	{
	}

	template<class OtherType>
		requires UE::Core::Private::SharedPointer::bIsCompatible<OtherType, ObjectType>
	TWeakPtr(const TSharedRef<OtherType, Mode>& Shared)
		: Ptr(Shared.Ptr)
		, RawObject(&Shared.Get())
	{
	}

	// Leaves the same type to the defaulted copy and move constructors. An expired Other passes on
	// its identity, since RawObject is copied too.
	template<class OtherType>
		requires(UE::Core::Private::SharedPointer::bIsCompatible<OtherType, ObjectType> && !std::is_same_v<OtherType, ObjectType>)
	TWeakPtr(const TWeakPtr<OtherType, Mode>& Other)
		: Ptr(Other.Ptr)
		, RawObject(Other.RawObject)
	{
	}

	TWeakPtr& operator=(std::nullptr_t)
	{
		Reset();
		return *this;
	}

	template<class OtherType>
		requires UE::Core::Private::SharedPointer::bIsCompatible<OtherType, ObjectType>
	TWeakPtr& operator=(const TSharedPtr<OtherType, Mode>& Shared)
	{
		Ptr = Shared.Ptr;
		RawObject = Shared.Get();
		return *this;
	}

	template<class OtherType>
		requires UE::Core::Private::SharedPointer::bIsCompatible<OtherType, ObjectType>
	TWeakPtr& operator=(const TSharedRef<OtherType, Mode>& Shared)
	{
		Ptr = Shared.Ptr;
		RawObject = &Shared.Get();
		return *this;
	}

	// Tests and takes ownership in one atomic step: the result either keeps the object alive or is
	// null. Calling IsValid and using the object afterwards would leave a gap in which the last
	// owner may go.
	FORCEINLINE TSharedPtr<ObjectType, Mode> Pin() const
	{
		return TSharedPtr<ObjectType, Mode>(Ptr.lock());
	}

	// RawObject is tested too because a shared pointer made from an Owner and a null InObject has
	// a live count but no object, and would pass the expired test alone.
	FORCEINLINE bool IsValid() const { return RawObject != nullptr && !Ptr.expired(); }

	FORCEINLINE void Reset()
	{
		Ptr.reset();
		RawObject = nullptr;
	}

	// Looks at the live object only, so an expired pointer matches null and not its old address.
	// Other must be the address as ObjectType sees it; another base of the same object may have a
	// different one.
	FORCEINLINE bool HasSameObject(const void* Other) const
	{
		return Pin().Get() == Other;
	}

	// Identity of the object last pointed at; it may be gone, so it is only good for comparing and hashing.
	FORCEINLINE const void* GetRawIdentity() const { return RawObject; }

private:
	std::weak_ptr<ObjectType> Ptr;
	ObjectType* RawObject = nullptr;
};

template<class ObjectType, ESPMode Mode>
TSharedPtr<ObjectType, Mode> TSharedRef<ObjectType, Mode>::ToSharedPtr() const
{
	return TSharedPtr<ObjectType, Mode>(*this);
}

template<class ObjectType, ESPMode Mode>
TWeakPtr<ObjectType, Mode> TSharedRef<ObjectType, Mode>::ToWeakPtr() const
{
	return TWeakPtr<ObjectType, Mode>(*this);
}

template<class ObjectType, ESPMode Mode>
TWeakPtr<ObjectType, Mode> TSharedPtr<ObjectType, Mode>::ToWeakPtr() const
{
	return TWeakPtr<ObjectType, Mode>(*this);
}

namespace UE::Core::Private::SharedPointer
{
	// Reaches the std pointers for code that is not a friend of the three classes. The Make
	// functions adopt the control block they are given; MakePtr accepts null, while MakeRef fails
	// the check in TSharedRef's constructor.
	struct FAccess
	{
		template<class ObjectType, ESPMode Mode>
		static const std::shared_ptr<ObjectType>& Get(const TSharedPtr<ObjectType, Mode>& Shared)
		{
			return Shared.Ptr;
		}

		template<class ObjectType, ESPMode Mode>
		static const std::shared_ptr<ObjectType>& Get(const TSharedRef<ObjectType, Mode>& Shared)
		{
			return Shared.Ptr;
		}

		template<class ObjectType, ESPMode Mode>
		static TSharedPtr<ObjectType, Mode> MakePtr(std::shared_ptr<ObjectType> Shared)
		{
			return TSharedPtr<ObjectType, Mode>(MoveTemp(Shared));
		}

		template<class ObjectType, ESPMode Mode>
		static TSharedRef<ObjectType, Mode> MakeRef(std::shared_ptr<ObjectType> Shared)
		{
			return TSharedRef<ObjectType, Mode>(MoveTemp(Shared));
		}

		template<class ObjectType, ESPMode Mode>
		static const std::weak_ptr<ObjectType>& Get(const TWeakPtr<ObjectType, Mode>& Weak)
		{
			return Weak.Ptr;
		}
	};
}

// Derive from this to get a shared reference to yourself from inside member functions.
template<class ObjectType, ESPMode Mode>
class TSharedFromThis : public std::enable_shared_from_this<ObjectType>
{
public:
	// Works only while a shared pointer owns the object, because taking ownership is what fills in
	// weak_from_this. In a constructor, in a destructor or for an object on the stack, the lock
	// gives null and the check fails.
	TSharedRef<ObjectType, Mode> AsShared()
	{
		std::shared_ptr<ObjectType> Shared = this->weak_from_this().lock();
		check(Shared != nullptr);
		return UE::Core::Private::SharedPointer::FAccess::MakeRef<ObjectType, Mode>(MoveTemp(Shared));
	}

	// Gives a reference to const, so a const method does not hand out write access to the object.
	TSharedRef<const ObjectType, Mode> AsShared() const
	{
		std::shared_ptr<const ObjectType> Shared = this->weak_from_this().lock();
		check(Shared != nullptr);
		return UE::Core::Private::SharedPointer::FAccess::MakeRef<const ObjectType, Mode>(MoveTemp(Shared));
	}

	// Has no check: an object without an owner gives an empty weak pointer. It locks first because
	// TWeakPtr is built from shared pointers, not from a std::weak_ptr.
	TWeakPtr<ObjectType, Mode> AsWeak()
	{
		return TWeakPtr<ObjectType, Mode>(UE::Core::Private::SharedPointer::FAccess::MakePtr<ObjectType, Mode>(this->weak_from_this().lock()));
	}

	TWeakPtr<const ObjectType, Mode> AsWeak() const
	{
		return TWeakPtr<const ObjectType, Mode>(UE::Core::Private::SharedPointer::FAccess::MakePtr<const ObjectType, Mode>(this->weak_from_this().lock()));
	}

	// False until the first shared pointer takes the object, and again once the last one has gone,
	// so also during destruction.
	bool DoesSharedInstanceExist() const
	{
		return !this->weak_from_this().expired();
	}

protected:
	TSharedFromThis() = default;
	// std::enable_shared_from_this leaves its weak pointer out of copies, so a copied object
	// starts without an owner.
	TSharedFromThis(const TSharedFromThis&) = default;
	// Assigning one object's values to another must not change who owns the target, so nothing is
	// copied.
	TSharedFromThis& operator=(const TSharedFromThis&) { return *this; }
	~TSharedFromThis() = default;

	// Gives a class derived from ObjectType a reference of its own type. weak_from_this knows only
	// ObjectType, so the result is cast down to the static type of This.
	template<class OtherType>
	static TSharedRef<OtherType, Mode> SharedThis(OtherType* This)
	{
		std::shared_ptr<OtherType> Shared = std::static_pointer_cast<OtherType>(This->weak_from_this().lock());
		check(Shared != nullptr);
		return UE::Core::Private::SharedPointer::FAccess::MakeRef<OtherType, Mode>(MoveTemp(Shared));
	}

	template<class OtherType>
	static TSharedRef<const OtherType, Mode> SharedThis(const OtherType* This)
	{
		std::shared_ptr<const OtherType> Shared = std::static_pointer_cast<const OtherType>(This->weak_from_this().lock());
		check(Shared != nullptr);
		return UE::Core::Private::SharedPointer::FAccess::MakeRef<const OtherType, Mode>(MoveTemp(Shared));
	}
};

// std::make_shared puts the object and its counts in one allocation, so remaining weak pointers
// hold on to that memory after the object is destroyed. It needs a constructor it can reach; a
// class with a private one can call new itself and use MakeShareable.
template<class ObjectType, ESPMode Mode = ESPMode::ThreadSafe, typename... ArgTypes>
FORCEINLINE TSharedRef<ObjectType, Mode> MakeShared(ArgTypes&&... Args)
{
	return UE::Core::Private::SharedPointer::FAccess::MakeRef<ObjectType, Mode>(std::make_shared<ObjectType>(Forward<ArgTypes>(Args)...));
}

template<class ObjectType>
FORCEINLINE TRawPtrProxy<ObjectType> MakeShareable(ObjectType* InObject)
{
	return TRawPtrProxy<ObjectType>(InObject);
}

// The deleter type is decayed so that the proxy stores its own deleter and not a reference to the
// caller's variable.
template<class ObjectType, class DeleterType>
FORCEINLINE TRawPtrProxyWithDeleter<ObjectType, std::decay_t<DeleterType>> MakeShareable(ObjectType* InObject, DeleterType&& Deleter)
{
	return TRawPtrProxyWithDeleter<ObjectType, std::decay_t<DeleterType>>(InObject, std::decay_t<DeleterType>(Forward<DeleterType>(Deleter)));
}

// Casts

template<class ToType, class FromType, ESPMode Mode>
FORCEINLINE TSharedPtr<ToType, Mode> StaticCastSharedPtr(const TSharedPtr<FromType, Mode>& From)
{
	using namespace UE::Core::Private::SharedPointer;
	// Shares From's count, and a null From gives null. A downcast is not verified at run time, so
	// the object must really be a ToType.
	return FAccess::MakePtr<ToType, Mode>(std::static_pointer_cast<ToType>(FAccess::Get(From)));
}

template<class ToType, class FromType, ESPMode Mode>
FORCEINLINE TSharedRef<ToType, Mode> StaticCastSharedRef(const TSharedRef<FromType, Mode>& From)
{
	using namespace UE::Core::Private::SharedPointer;
	return FAccess::MakeRef<ToType, Mode>(std::static_pointer_cast<ToType>(FAccess::Get(From)));
}

// The result points at the same object, so writing through it is defined only if that object was
// not created const.
template<class ToType, class FromType, ESPMode Mode>
FORCEINLINE TSharedPtr<ToType, Mode> ConstCastSharedPtr(const TSharedPtr<FromType, Mode>& From)
{
	using namespace UE::Core::Private::SharedPointer;
	return FAccess::MakePtr<ToType, Mode>(std::const_pointer_cast<ToType>(FAccess::Get(From)));
}

template<class ToType, class FromType, ESPMode Mode>
FORCEINLINE TSharedRef<ToType, Mode> ConstCastSharedRef(const TSharedRef<FromType, Mode>& From)
{
	using namespace UE::Core::Private::SharedPointer;
	return FAccess::MakeRef<ToType, Mode>(std::const_pointer_cast<ToType>(FAccess::Get(From)));
}

// Pins first so that the object is alive during the cast. An expired From therefore gives an empty
// weak pointer with a null identity, which no longer equals From.
template<class ToType, class FromType, ESPMode Mode>
FORCEINLINE TWeakPtr<ToType, Mode> StaticCastWeakPtr(const TWeakPtr<FromType, Mode>& From)
{
	return TWeakPtr<ToType, Mode>(StaticCastSharedPtr<ToType>(From.Pin()));
}

template<class ToType, class FromType, ESPMode Mode>
FORCEINLINE TWeakPtr<ToType, Mode> ConstCastWeakPtr(const TWeakPtr<FromType, Mode>& From)
{
	return TWeakPtr<ToType, Mode>(ConstCastSharedPtr<ToType>(From.Pin()));
}

// Comparisons (!= comes from ==)

template<class A, class B, ESPMode Mode>
FORCEINLINE bool operator==(const TSharedPtr<A, Mode>& Left, const TSharedPtr<B, Mode>& Right)
{
	return Left.Get() == Right.Get();
}

template<class A, ESPMode Mode>
FORCEINLINE bool operator==(const TSharedPtr<A, Mode>& Left, std::nullptr_t)
{
	return !Left.IsValid();
}

template<class A, class B, ESPMode Mode>
FORCEINLINE bool operator==(const TSharedRef<A, Mode>& Left, const TSharedRef<B, Mode>& Right)
{
	return &Left.Get() == &Right.Get();
}

// Serves the swapped order too, since C++20 tries == both ways. A null Right is never equal.
template<class A, class B, ESPMode Mode>
FORCEINLINE bool operator==(const TSharedRef<A, Mode>& Left, const TSharedPtr<B, Mode>& Right)
{
	return &Left.Get() == Right.Get();
}

// The validity test separates an expired pointer from a live one whose object was later allocated
// at the same address.
template<class A, class B, ESPMode Mode>
FORCEINLINE bool operator==(const TWeakPtr<A, Mode>& Left, const TWeakPtr<B, Mode>& Right)
{
	// By identity, so that two expired pointers to different objects stay different, as their hashes do.
	return Left.GetRawIdentity() == Right.GetRawIdentity() && Left.IsValid() == Right.IsValid();
}

// Pins first, so an expired Left counts as null: it equals an empty Right, but not a pointer to a
// new object at the old address.
template<class A, class B, ESPMode Mode>
FORCEINLINE bool operator==(const TWeakPtr<A, Mode>& Left, const TSharedPtr<B, Mode>& Right)
{
	return Left.Pin().Get() == Right.Get();
}

template<class A, class B, ESPMode Mode>
FORCEINLINE bool operator==(const TWeakPtr<A, Mode>& Left, const TSharedRef<B, Mode>& Right)
{
	return Left.Pin().Get() == &Right.Get();
}

// True for an expired pointer as well as for one that was never set.
template<class A, ESPMode Mode>
FORCEINLINE bool operator==(const TWeakPtr<A, Mode>& Left, std::nullptr_t)
{
	return !Left.IsValid();
}

template<class A, class B, ESPMode Mode>
FORCEINLINE bool operator<(const TSharedPtr<A, Mode>& Left, const TSharedPtr<B, Mode>& Right)
{
	return Left.Get() < Right.Get();
}

template<class ObjectType, ESPMode Mode>
FORCEINLINE uint32 GetTypeHash(const TSharedPtr<ObjectType, Mode>& Shared)
{
	return PointerHash(Shared.Get());
}

template<class ObjectType, ESPMode Mode>
FORCEINLINE uint32 GetTypeHash(const TSharedRef<ObjectType, Mode>& Shared)
{
	return PointerHash(&Shared.Get());
}

// The stored address outlives the object, so a weak key keeps its hash after expiry and can still
// be found and removed in a hashed container.
template<class ObjectType, ESPMode Mode>
FORCEINLINE uint32 GetTypeHash(const TWeakPtr<ObjectType, Mode>& Weak)
{
	return PointerHash(Weak.GetRawIdentity());
}

// Aliases some engine code spells out.
template<class ObjectType>
using TThreadSafeSharedPtr = TSharedPtr<ObjectType, ESPMode::ThreadSafe>;
template<class ObjectType>
using TThreadSafeSharedRef = TSharedRef<ObjectType, ESPMode::ThreadSafe>;
template<class ObjectType>
using TThreadSafeWeakPtr = TWeakPtr<ObjectType, ESPMode::ThreadSafe>;
