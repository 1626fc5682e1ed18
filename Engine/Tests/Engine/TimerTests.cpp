/*
 * Drives timers through world ticks and compares when, how often and in what order their callbacks
 * run. Most tests set a timer through Manager(), move the clock with Advance() or a single tick,
 * then read a call log or the actor's recorded times. Others cover what ends a timer: clearing it,
 * destroying its actor or bound object, or tearing down the world. The last test ticks a manager
 * by hand with no world behind it.
 */
#include "WorldTestFixture.h"

#include "TimerManager.h"

namespace
{
class Timers : public FWorldTest
{
protected:
	// Goes through World on each call, so World must not be null here.
	FTimerManager& Manager() { return World->GetTimerManager(); }
	double Now() const { return World->GetTimeSeconds(); }
};

// A failed ASSERT leaves only this helper, which keeps the loop from indexing past a shorter list;
// the calling test goes on. The tolerance absorbs the rounding of summed float frames.
void ExpectTimes(const TArray<double>& Actual, const TArray<double>& Expected)
{
	ASSERT_EQ(Actual.Num(), Expected.Num());
	for (int32 Index = 0; Index < Expected.Num(); ++Index)
	{
		EXPECT_NEAR(Actual[Index], Expected[Index], 1e-4) << "call " << Index;
	}
}
} // namespace

TEST_F(Timers, ReSettingAHandleRestartsItSoABurstFiresOnceAfterTheLastSet)
{
	ATestActor* Actor = World->SpawnActor<ATestActor>();
	FTimerHandle Handle;
	for (int32 Index = 0; Index < 10; ++Index)
	{
		// Each set comes 0.1 s after the one before, well inside the 0.5 s delay, so no earlier
		// deadline is reached. The last set at 0.9 s moves the single call to 1.4 s.
		Manager().SetTimer(Handle, Actor, &ATestActor::HandleTimer, 0.5f, false);
		Advance(0.1);
	}
	// Last set at 0.9 s.
	EXPECT_EQ(Actor->TimerCalls, 0);
	Advance(1.0);
	ExpectTimes(Actor->TimerTimes, {1.4});
	EXPECT_FALSE(Manager().TimerExists(Handle));
}

TEST_F(Timers, LoopingTimerWithFirstDelayFiresAtTheRightTimes)
{
	struct FCase
	{
		float Rate;
		float FirstDelay;
		float Frame;
		TArray<double> Expected;
	};
	// A first delay replaces only the first period: 0.2, then 0.2 + 0.5 = 0.7. A negative one
	// falls back to the rate. A delay of zero fires on the first tick at 0.1, yet the next call is
	// at 0.3 and not 0.4, because periods count from the due time and not from the frame that
	// served it.
	const FCase Cases[] = {
		{0.5f, 0.2f, 0.1f, {0.2, 0.7, 1.2, 1.7}},
		{0.5f, -1.0f, 0.1f, {0.5, 1.0, 1.5, 2.0}},
		{0.3f, 0.0f, 0.1f, {0.1, 0.3, 0.6, 0.9, 1.2, 1.5, 1.8}},
		{0.016f, 0.5f, 1.0f / 60.0f, {}},
	};
	for (const FCase& Case : Cases)
	{
		ATestActor* Actor = World->SpawnActor<ATestActor>();
		// The world clock runs on from case to case, so times are compared relative to this start.
		const double Start = Now();
		FTimerHandle Handle;
		Manager().SetTimer(Handle, Actor, &ATestActor::HandleTimer, Case.Rate, true, Case.FirstDelay);
		Advance(2.0, Case.Frame);
		Manager().ClearTimer(Handle);
		EXPECT_FALSE(Handle.IsValid());
		TArray<double> Relative;
		for (double Time : Actor->TimerTimes)
		{
			Relative.Add(Time - Start);
		}
		// An empty list marks the case that is checked by count. The 1.5 s left after the first
		// delay hold 1.5 / 0.016 = 93.75 periods, so 93 whole ones.
		if (Case.Expected.IsEmpty())
		{
			// A first delay of 0.5 s then every 0.016 s for 1.5 s: catching up within frames still counts each period.
			EXPECT_EQ(Actor->TimerCalls, 1 + 93) << "rate " << Case.Rate;
		}
		else
		{
			ExpectTimes(Relative, Case.Expected);
		}
		Actor->Destroy();
	}
}

TEST_F(Timers, ALoopThatFallsBehindFiresOncePerMissedPeriodInTimeOrder)
{
	TArray<FString> Calls;
	FTimerHandle Fast, Slow;
	Manager().SetTimer(
		Fast, [&Calls]()
		{ Calls.Add(TEXT("fast")); },
		0.25f, true);
	Manager().SetTimer(
		Slow, [&Calls]()
		{ Calls.Add(TEXT("slow")); },
		0.6f, false);
	// One tick spans the due times 0.25, 0.5, 0.6, 0.75 and 1.0, which puts the slow call between
	// the second and third fast ones.
	World->Tick(LEVELTICK_All, 1.0f);
	const TArray<FString> Expected = {TEXT("fast"), TEXT("fast"), TEXT("slow"), TEXT("fast"), TEXT("fast")};
	EXPECT_EQ(Calls, Expected);
}

TEST_F(Timers, EqualTimesFireInTheOrderTheyWereSet)
{
	TArray<int32> Calls;
	FTimerHandle Handles[4];
	for (int32 Index = 0; Index < 4; ++Index)
	{
		Manager().SetTimer(
			Handles[Index], [&Calls, Index]()
			{ Calls.Add(Index); },
			0.5f, false);
	}
	Advance(0.5);
	EXPECT_EQ(Calls, (TArray<int32>{0, 1, 2, 3}));
}

TEST_F(Timers, ADestroyedActorsTimersNeverFire)
{
	ATestActor* Actor = World->SpawnActor<ATestActor>();
	// The same method is bound in three ways, by member pointer, by name and through a dynamic
	// delegate, since each has to notice the destroyed actor.
	FTimerHandle ByMethod, ByName, Looping;
	Manager().SetTimer(ByMethod, Actor, &ATestActor::HandleTimer, 0.2f, false);
	FTimerDelegate Named;
	Named.BindUFunction(Actor, TEXT("HandleTimer"));
	ASSERT_TRUE(Named.IsBound());
	Manager().SetTimer(ByName, Named, 0.3f, false);
	FTimerDynamicDelegate Dynamic;
	Dynamic.BindUFunction(Actor, TEXT("HandleTimer"));
	Manager().SetTimer(Looping, Dynamic, 0.1f, true);
	// Only the looping timer is due by now; the others wait for 0.2 and 0.3 s, after the actor is
	// gone.
	Advance(0.1);
	ASSERT_EQ(Actor->TimerCalls, 1) << "the looping one fired once";
	Actor->Destroy();
	Advance(1.0);
	EXPECT_EQ(Actor->TimerCalls, 1);
	EXPECT_FALSE(Manager().TimerExists(ByMethod));
	EXPECT_FALSE(Manager().TimerExists(ByName));
	EXPECT_FALSE(Manager().TimerExists(Looping));
}

TEST_F(Timers, ATimerWhoseObjectIsGoneDoesNotFire)
{
	UTestBoxComponent* Loose = NewObject<UTestBoxComponent>();
	int32 Calls = 0;
	FTimerDelegate Weak;
	Weak.BindWeakLambda(Loose, [&Calls]()
						{ ++Calls; });
	FTimerHandle Handle;
	Manager().SetTimer(Handle, Weak, 0.2f, true);
	Advance(0.2);
	EXPECT_EQ(Calls, 1);
	// The lambda captures nothing of the object, so only the weak binding can stop the calls. The
	// timer is also removed, not just skipped.
	Loose->MarkAsGarbage();
	CollectGarbage();
	Advance(1.0);
	EXPECT_EQ(Calls, 1);
	EXPECT_FALSE(Manager().TimerExists(Handle));
}

TEST_F(Timers, NextTickTimersRunOnceOnTheFollowingTick)
{
	TArray<FString> Calls;
	Manager().SetTimerForNextTick([&Calls]()
								  { Calls.Add(TEXT("first")); });
	EXPECT_TRUE(Calls.IsEmpty());
	World->Tick(LEVELTICK_All, 0.016f);
	EXPECT_EQ(Calls, TArray<FString>{TEXT("first")});

	// Set from inside a tick: not in the same tick.
	FTimerHandle Outer;
	FTimerManager* TimerManager = &Manager();
	Manager().SetTimer(
		Outer, [&Calls, TimerManager]()
		{
			Calls.Add(TEXT("outer"));
			TimerManager->SetTimerForNextTick([&Calls]() { Calls.Add(TEXT("inner")); }); },
		0.016f, false);
	// The outer timer comes due in this tick and asks for the next one, so the inner call must
	// wait for the tick after.
	World->Tick(LEVELTICK_All, 0.016f);
	EXPECT_EQ(Calls.Last(), TEXT("outer"));
	World->Tick(LEVELTICK_All, 0.016f);
	EXPECT_EQ(Calls.Last(), TEXT("inner"));
	World->Tick(LEVELTICK_All, 0.016f);
	// One more tick adds nothing: first, outer and inner each ran once.
	EXPECT_EQ(Calls.Num(), 3);
}

TEST_F(Timers, ACallbackMayClearOrReSetItsOwnHandle)
{
	// A one-shot that restarts itself as a looping timer, as an autosave does after its first save.
	TArray<double> Saves;
	FTimerHandle Autosave;
	FTimerManager* TimerManager = &Manager();
	UWorld* TheWorld = World;
	TFunction<void()> Loop = [&Saves, TheWorld]()
	{ Saves.Add(TheWorld->GetTimeSeconds()); };
	// The handle is captured by reference, so the running callback replaces the very timer that
	// called it. The one-shot fires at 30, and the loop then at 210 and 390; the next call at 570
	// lies beyond the 400 s.
	Manager().SetTimer(
		Autosave, [&Saves, &Autosave, TimerManager, TheWorld, Loop]()
		{
			Saves.Add(TheWorld->GetTimeSeconds());
			TimerManager->SetTimer(Autosave, Loop, 180.0f, true); },
		30.0f, false);
	Advance(400.0, 1.0f);
	ExpectTimes(Saves, {30.0, 210.0, 390.0});
	EXPECT_TRUE(Manager().IsTimerActive(Autosave));

	int32 Calls = 0;
	FTimerHandle SelfClearing;
	Manager().SetTimer(
		SelfClearing, [&Calls, &SelfClearing, TimerManager]()
		{
			++Calls;
			TimerManager->ClearTimer(SelfClearing); },
		0.1f, true);
	// Ten frames give a 0.1 s loop ten chances to fire, so a single call shows that clearing from
	// inside stops it.
	Advance(1.0);
	EXPECT_EQ(Calls, 1);
	EXPECT_FALSE(SelfClearing.IsValid());
}

TEST_F(Timers, QueriesPauseAndRemainingTime)
{
	FTimerHandle Handle;
	EXPECT_FALSE(Manager().IsTimerActive(Handle));
	// A handle with no timer answers -1, which no running timer would give.
	EXPECT_EQ(Manager().GetTimerRemaining(Handle), -1.0f);
	EXPECT_EQ(Manager().GetTimerElapsed(Handle), -1.0f);
	// No callback is given; the timer still keeps time and can be queried.
	Manager().SetTimer(Handle, 1.0f, false);
	EXPECT_TRUE(Manager().IsTimerPending(Handle));
	EXPECT_TRUE(Manager().IsTimerActive(Handle));
	Advance(0.3);
	EXPECT_FALSE(Manager().IsTimerPending(Handle));
	EXPECT_NEAR(Manager().GetTimerElapsed(Handle), 0.3f, 1e-4);
	EXPECT_NEAR(Manager().GetTimerRemaining(Handle), 0.7f, 1e-4);
	EXPECT_FLOAT_EQ(Manager().GetTimerRate(Handle), 1.0f);

	Manager().PauseTimer(Handle);
	EXPECT_TRUE(Manager().IsTimerPaused(Handle));
	EXPECT_FALSE(Manager().IsTimerActive(Handle));
	// Time passing during a pause uses up none of the remaining 0.7 s.
	Advance(5.0);
	EXPECT_NEAR(Manager().GetTimerRemaining(Handle), 0.7f, 1e-4);
	EXPECT_NEAR(Manager().GetTimerElapsed(Handle), 0.3f, 1e-4);
	Manager().UnPauseTimer(Handle);
	// After the pause 0.6 s of the 0.7 s pass and the timer lives on; the last 0.1 s ends it.
	Advance(0.6);
	EXPECT_TRUE(Manager().TimerExists(Handle));
	Advance(0.1);
	EXPECT_FALSE(Manager().TimerExists(Handle));

	FTimerHandle Zero;
	Manager().SetTimer(Zero, 0.0f, false);
	EXPECT_FALSE(Zero.IsValid()) << "a rate of zero sets no timer";
	Manager().SetTimer(Handle, 1.0f, false);
	// The copy is needed because the next call resets Handle itself, and the old timer could no
	// longer be asked about.
	const FTimerHandle Old = Handle;
	Manager().SetTimer(Handle, -1.0f, false);
	EXPECT_FALSE(Handle.IsValid()) << "and clears the handle's old timer";
	EXPECT_FALSE(Manager().TimerExists(Old));
}

TEST_F(Timers, TimersDieWithTheirWorld)
{
	int32 Calls = 0;
	FTimerHandle Handle;
	Manager().SetTimer(
		Handle, [&Calls]()
		{ ++Calls; },
		0.1f, true);
	Advance(0.1);
	EXPECT_EQ(Calls, 1);
	World->DestroyWorld(false);
	EXPECT_EQ(Manager().GetNumTimers(), 0);
	World->Tick(LEVELTICK_All, 1.0f);
	EXPECT_EQ(Calls, 1);
	// TearDown destroys any world still set here, so this keeps it from doing so twice.
	World = nullptr;
}

TEST(TimerManagerAlone, KeepsItsOwnClockWithoutAWorld)
{
	FTimerManager Manager;
	int32 Calls = 0;
	FTimerHandle Handle;
	Manager.SetTimer(
		Handle, [&Calls]()
		{ ++Calls; },
		0.5f, false);
	// Quarters are exact in binary, so the two steps add up to exactly 0.5 and the clock can be
	// compared without a tolerance.
	Manager.Tick(0.25f);
	EXPECT_EQ(Calls, 0);
	Manager.Tick(0.25f);
	EXPECT_EQ(Calls, 1);
	EXPECT_DOUBLE_EQ(Manager.GetCurrentTime(), 0.5);
}
