/*
 * Checks how an attribute yields its value when unset, fixed or bound to a getter, and what each
 * visibility value means for drawing and hit testing. The attribute tests change the source
 * between reads to tell a live binding from a stored value.
 */
#include "Misc/Attribute.h"
#include "Layout/Visibility.h"

#include <gtest/gtest.h>

namespace
{
class FSource : public TSharedFromThis<FSource>
{
public:
	int32 Value = 3;
	int32 GetValue() const { return Value; }
};
} // namespace

TEST(SlateAttribute, FixedValueBoundGetterAndPushDropsBinding)
{
	TAttribute<int32> Unset;
	EXPECT_FALSE(Unset.IsSet());
	// The argument is a fallback, returned here because nothing was set.
	EXPECT_EQ(Unset.Get(7), 7);

	TAttribute<int32> Fixed(5);
	EXPECT_TRUE(Fixed.IsSet());
	EXPECT_FALSE(Fixed.IsBound());
	EXPECT_EQ(Fixed.Get(), 5);

	int32 Counter = 1;
	// The counter is captured by reference and the getter runs on each read, so 1 gives 10 and a
	// later 4 gives 40.
	TAttribute<int32> Bound = TAttribute<int32>::CreateLambda([&Counter]()
															  { return Counter * 10; });
	EXPECT_TRUE(Bound.IsBound());
	EXPECT_EQ(Bound.Get(), 10);
	Counter = 4;
	EXPECT_EQ(Bound.Get(), 40);

	// Setting a value drops the getter: with the counter at 9 a live binding would return 90, but
	// the read stays at 2.
	Bound.Set(2);
	Counter = 9;
	EXPECT_FALSE(Bound.IsBound());
	EXPECT_EQ(Bound.Get(), 2);
}

TEST(SlateAttribute, SharedPointerBindingReadsTheObject)
{
	TSharedRef<FSource> Source = MakeShared<FSource>();
	TAttribute<int32> Attribute(Source, &FSource::GetValue);
	EXPECT_EQ(Attribute.Get(), 3);
	Source->Value = 8;
	EXPECT_EQ(Attribute.Get(), 8);
	EXPECT_TRUE(TAttribute<int32>(1).IdenticalTo(TAttribute<int32>(1)));
	EXPECT_FALSE(TAttribute<int32>(1).IdenticalTo(TAttribute<int32>(2)));
}

TEST(SlateVisibility, DrawingAndHitTestingPerValue)
{
	struct FCase
	{
		EVisibility Visibility;
		bool bVisible;
		bool bSelfHit;
		bool bChildrenHit;
	};
	// The last two rows differ only in whether children can be hit; both are drawn without being
	// hit themselves.
	const FCase Cases[] = {
		{EVisibility::Visible, true, true, true},
		{EVisibility::Collapsed, false, false, false},
		{EVisibility::Hidden, false, false, false},
		{EVisibility::HitTestInvisible, true, false, false},
		{EVisibility::SelfHitTestInvisible, true, false, true},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(TCHAR_TO_UTF8(*Case.Visibility.ToString()));
		EXPECT_EQ(Case.Visibility.IsVisible(), Case.bVisible);
		EXPECT_EQ(Case.Visibility.IsHitTestVisible(), Case.bSelfHit);
		EXPECT_EQ(Case.Visibility.AreChildrenHitTestVisible(), Case.bChildrenHit);
	}
	// HitTestInvisible passes the Visible filter because it is still drawn, while Collapsed needs
	// All.
	EXPECT_TRUE(EVisibility::DoesVisibilityPassFilter(EVisibility::HitTestInvisible, EVisibility::Visible));
	EXPECT_FALSE(EVisibility::DoesVisibilityPassFilter(EVisibility::Hidden, EVisibility::Visible));
	EXPECT_TRUE(EVisibility::DoesVisibilityPassFilter(EVisibility::Collapsed, EVisibility::All));
}
