/*
 * Checks how TSharedPtr, TSharedRef, TWeakPtr and TUniquePtr create, share and end ownership of an
 * object. FShape counts its live instances in a static, and the fixture zeroes that counter before
 * a test and expects zero after it, so a leaked or doubly destroyed shape fails even a test that
 * never reads the counter. FWall adds a derived type for casts and for destruction through the
 * base. The test bodies mostly compare strong counts and the live counter as handles are copied,
 * moved and reset.
 */
#include "CoreMinimal.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
	struct FShape : TSharedFromThis<FShape>
	{
		// A plain int32 is enough because the threaded test creates its one shape before starting
		// threads, which then copy handles only. Creating shapes on several threads would make
		// this a data race.
		static inline int32 NumLive = 0;

		int32 Id;

		explicit FShape(int32 InId = 0)
			: Id(InId)
		{
			++NumLive;
		}

		// Must stay virtual: UniquePointerOwnsAlone destroys an FWall through a
		// TUniquePtr<FShape>.
		virtual ~FShape()
		{
			--NumLive;
		}

		TSharedRef<FShape> Self()
		{
			return AsShared();
		}
	};

	struct FWall : FShape
	{
		float Height;

		FWall(int32 InId, float InHeight)
			: FShape(InId)
			, Height(InHeight)
		{
		}

		TSharedRef<FWall> SelfAsWall()
		{
			return SharedThis(this);
		}
	};

	class ContainersSharedPointer : public ::testing::Test
	{
	protected:
		void SetUp() override
		{
			// Starts from zero so that a leak in one test does not also fail the tests after it.
			FShape::NumLive = 0;
		}

		void TearDown() override
		{
			// Runs after the test body has returned, so handles local to the body have already let
			// go of their shapes.
			EXPECT_EQ(FShape::NumLive, 0);
		}
	};
}

TEST_F(ContainersSharedPointer, ObjectLivesWhileAnyStrongReferenceDoes)
{
	TWeakPtr<FShape> Weak;
	{
		TSharedPtr<FShape> First = MakeShared<FShape>(1);
		Weak = First;
		EXPECT_TRUE(Weak.IsValid());
		EXPECT_EQ(First.GetSharedReferenceCount(), 1);
		EXPECT_TRUE(First.IsUnique());
		{
			TSharedRef<FShape> Second = First.ToSharedRef();
			EXPECT_EQ(First.GetSharedReferenceCount(), 2);
			// Second still holds the shape, so emptying First lowers the count from 2 to 1 and
			// destroys nothing; Pin can therefore still succeed.
			First.Reset();
			EXPECT_FALSE(First.IsValid());
			EXPECT_EQ(FShape::NumLive, 1);
			TSharedPtr<FShape> Pinned = Weak.Pin();
			ASSERT_TRUE(Pinned.IsValid());
			EXPECT_EQ(Pinned->Id, 1);
		}
		EXPECT_EQ(FShape::NumLive, 0);
		EXPECT_FALSE(Weak.IsValid());
		EXPECT_FALSE(Weak.Pin().IsValid());
		EXPECT_TRUE(Weak == nullptr);
	}
	TSharedPtr<FShape> Null;
	EXPECT_TRUE(Null == nullptr);
	EXPECT_FALSE(Null);
	EXPECT_EQ(Null.Get(), nullptr);
	EXPECT_EQ(Null.GetSharedReferenceCount(), 0);
}

TEST_F(ContainersSharedPointer, DerivedConvertsToBaseAndCastsBack)
{
	TSharedRef<FWall> Wall = MakeShared<FWall>(7, 2.5f);
	TSharedPtr<FShape> Shape = Wall;
	TSharedRef<FShape> ShapeRef = Wall;
	TWeakPtr<FShape> WeakShape = Wall;
	EXPECT_EQ(Shape.Get(), &Wall.Get());
	// Wall, Shape and ShapeRef are the three strong holders; WeakShape adds nothing to this count.
	EXPECT_EQ(Wall.GetSharedReferenceCount(), 3);

	TSharedPtr<FWall> Back = StaticCastSharedPtr<FWall>(Shape);
	EXPECT_EQ(Back->Height, 2.5f);
	TSharedRef<FWall> BackRef = StaticCastSharedRef<FWall>(ShapeRef);
	EXPECT_EQ(&BackRef.Get(), &Wall.Get());

	TSharedPtr<const FWall> ConstWall = Wall;
	TSharedPtr<FWall> Mutable = ConstCastSharedPtr<FWall>(ConstWall);
	Mutable->Height = 3.0f;
	EXPECT_EQ(Wall->Height, 3.0f);
	TSharedRef<const FShape> ConstRef = ShapeRef;
	EXPECT_EQ(&ConstCastSharedRef<FShape>(ConstRef).Get(), &ShapeRef.Get());

	EXPECT_TRUE(Shape == Wall.ToSharedPtr());
	EXPECT_TRUE(Wall == Shape);
	EXPECT_TRUE(WeakShape == Shape);
	EXPECT_FALSE(Shape != ShapeRef);
}

TEST_F(ContainersSharedPointer, SharedFromThisHandsOutTheSameOwnership)
{
	TSharedRef<FWall> Wall = MakeShared<FWall>(1, 1.0f);
	TSharedRef<FShape> FromInside = Wall->Self();
	TSharedRef<FWall> AsWall = Wall->SelfAsWall();
	EXPECT_EQ(Wall.GetSharedReferenceCount(), 3);
	EXPECT_EQ(&AsWall.Get(), &Wall.Get());
	EXPECT_TRUE(Wall->DoesSharedInstanceExist());

	// MakeShareable takes over a raw pointer and still connects TSharedFromThis.
	TSharedPtr<FShape> Adopted = MakeShareable(new FShape(2));
	// The two holders are Adopted and the temporary that Self returns, which is gone again before
	// the Reset below.
	EXPECT_EQ(Adopted->Self().GetSharedReferenceCount(), 2);
	TWeakPtr<FShape> Weak = Adopted->AsWeak();
	Adopted.Reset();
	EXPECT_FALSE(Weak.IsValid());

	// No shared pointer ever owned this object, so there is no shared instance to find. It dies at
	// the end of the body, before TearDown counts.
	FShape OnStack(3);
	EXPECT_FALSE(OnStack.DoesSharedInstanceExist());
}

TEST_F(ContainersSharedPointer, OpaqueOwnershipThroughVoid)
{
	TSharedPtr<void> Opaque = MakeShared<FShape>(9);
	EXPECT_EQ(FShape::NumLive, 1);
	EXPECT_EQ(static_cast<FShape*>(Opaque.Get())->Id, 9);
	Opaque.Reset();
	EXPECT_EQ(FShape::NumLive, 0) << "the object is destroyed as what it was made as";
}

TEST_F(ContainersSharedPointer, CustomDeleterRunsOnce)
{
	int32 NumDeleted = 0;
	{
		TSharedPtr<FShape> Shape(new FShape(1), [&NumDeleted](FShape* Object)
		{
			++NumDeleted;
			delete Object;
		});
		TSharedPtr<FShape> Copy = Shape;
		// Copy shares ownership with Shape, so three handles stand for two objects, and the
		// expected total is 2 deletions rather than 3.
		TSharedRef<FShape> Other = MakeShareable(new FShape(2), [&NumDeleted](FShape* Object)
		{
			++NumDeleted;
			delete Object;
		});
	}
	EXPECT_EQ(NumDeleted, 2);
}

TEST_F(ContainersSharedPointer, MovedReferenceStaysValidAndMovedPointerEmpties)
{
	TSharedRef<FShape> Ref = MakeShared<FShape>(1);
	TSharedRef<FShape> MovedRef = MoveTemp(Ref);
	EXPECT_EQ(Ref->Id, 1) << "a shared reference can never be null";
	// Moving from a TSharedRef behaves as a copy, since a reference has no empty state to leave
	// behind; hence two holders.
	EXPECT_EQ(MovedRef.GetSharedReferenceCount(), 2);

	TSharedPtr<FShape> Ptr = MovedRef;
	TSharedPtr<FShape> MovedPtr = MoveTemp(Ptr);
	EXPECT_FALSE(Ptr.IsValid());
	EXPECT_TRUE(MovedPtr.IsValid());
}

TEST_F(ContainersSharedPointer, WorkAsKeysOfMapsAndSets)
{
	TSharedRef<FShape> A = MakeShared<FShape>(1);
	TSharedRef<FShape> B = MakeShared<FShape>(2);
	TMap<TSharedPtr<FShape>, int32> Map;
	Map.Add(A, 1);
	Map.Add(B, 2);
	EXPECT_EQ(Map.FindRef(TSharedPtr<FShape>(B)), 2);
	TSet<TSharedRef<FShape>> Set;
	Set.Add(A);
	Set.Add(A);
	EXPECT_EQ(Set.Num(), 1);
	TSet<TWeakPtr<FShape>> WeakSet;
	WeakSet.Add(B);
	EXPECT_TRUE(WeakSet.Contains(TWeakPtr<FShape>(B)));
	EXPECT_FALSE(WeakSet.Contains(TWeakPtr<FShape>(A)));
}

TEST_F(ContainersSharedPointer, CountsStayExactUnderConcurrentCopies)
{
	TSharedRef<FShape> Shared = MakeShared<FShape>(1);
	std::vector<std::thread> Threads;
	for (int32 Thread = 0; Thread < 4; ++Thread)
	{
		// Capturing by value gives each thread its own strong reference. Those captures are gone
		// once the threads are joined, which leaves Shared as the only holder.
		Threads.emplace_back([Shared]
		{
			for (int32 Index = 0; Index < 20000; ++Index)
			{
				TSharedPtr<FShape> Copy = Shared;
				TWeakPtr<FShape> Weak = Copy;
				TSharedPtr<FShape> Pinned = Weak.Pin();
			}
		});
	}
	for (std::thread& Thread : Threads)
	{
		Thread.join();
	}
	EXPECT_EQ(Shared.GetSharedReferenceCount(), 1);
}

TEST(ContainersSharedPointerDeath, NullToSharedRefIsACheckFailure)
{
	TSharedPtr<int32> Null;
	EXPECT_DEATH(Null.ToSharedRef(), "Assertion failed");
	EXPECT_DEATH(*Null = 1, "Assertion failed");
}

TEST_F(ContainersSharedPointer, UniquePointerOwnsAlone)
{
	TUniquePtr<FShape> Shape = MakeUnique<FWall>(4, 1.0f);
	EXPECT_EQ(FShape::NumLive, 1);
	EXPECT_TRUE(Shape.IsValid());
	TUniquePtr<FShape> Moved = MoveTemp(Shape);
	EXPECT_FALSE(Shape);
	EXPECT_TRUE(Shape == nullptr);
	EXPECT_EQ(Moved->Id, 4);

	FShape* Raw = Moved.Release();
	EXPECT_FALSE(Moved.IsValid());
	// Release gave up ownership without destroying, so Raw must be handed back here. The next
	// assignment then destroys shape 4 as it takes shape 5, leaving one alive.
	Moved.Reset(Raw);
	Moved = MakeUnique<FShape>(5);
	EXPECT_EQ(FShape::NumLive, 1);
	Moved = nullptr;
	EXPECT_EQ(FShape::NumLive, 0);

	TUniquePtr<int32[]> Numbers = MakeUnique<int32[]>(4);
	Numbers[3] = 9;
	// MakeUnique value-initialises the array, so elements nobody wrote read as zero.
	EXPECT_EQ(Numbers[0], 0);
	EXPECT_EQ(Numbers[3], 9);
}
