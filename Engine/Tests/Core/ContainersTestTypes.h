#pragma once

#include "CoreMinimal.h"

// An element that owns heap memory and counts its live instances, so that a container which leaks,
// double-destroys or bit-copies its elements shows up as a wrong count or a sanitizer report.
struct FTracked
{
	static inline int32 NumLive = 0;
	static inline int32 NumCopies = 0;

	int32* Value;

	FTracked(int32 InValue = 0)
		: Value(new int32(InValue))
	{
		++NumLive;
	}

	FTracked(const FTracked& Other)
		: Value(new int32(*Other.Value))
	{
		++NumLive;
		++NumCopies;
	}

	FTracked(FTracked&& Other)
		: Value(Other.Value)
	{
		Other.Value = nullptr;
		++NumLive;
	}

	FTracked& operator=(const FTracked& Other)
	{
		if (this != &Other)
		{
			delete Value;
			Value = new int32(*Other.Value);
			++NumCopies;
		}
		return *this;
	}

	FTracked& operator=(FTracked&& Other)
	{
		if (this != &Other)
		{
			delete Value;
			Value = Other.Value;
			Other.Value = nullptr;
		}
		return *this;
	}

	~FTracked()
	{
		delete Value;
		--NumLive;
	}

	int32 Get() const
	{
		return Value ? *Value : -1;
	}

	bool operator==(const FTracked& Other) const
	{
		return Get() == Other.Get();
	}

	bool operator<(const FTracked& Other) const
	{
		return Get() < Other.Get();
	}

	friend uint32 GetTypeHash(const FTracked& Tracked)
	{
		return ::GetTypeHash(Tracked.Get());
	}
};

// Resets the counters before a test and checks that every instance is gone after it.
class FTrackedFixture : public ::testing::Test
{
protected:
	void SetUp() override
	{
		FTracked::NumLive = 0;
		FTracked::NumCopies = 0;
	}

	void TearDown() override
	{
		EXPECT_EQ(FTracked::NumLive, 0) << "elements leaked or destroyed twice";
	}
};

template<typename ContainerType>
TArray<int32> TrackedValues(const ContainerType& Container)
{
	TArray<int32> Values;
	for (const FTracked& Element : Container)
	{
		Values.Add(Element.Get());
	}
	return Values;
}
