/*
 * Feeds key and axis input to a player controller in a running test engine and checks which action
 * events come out. The fixture installs the enhanced input classes, starts the harness and picks
 * up the controller, its input component and the local player's subsystem. A test usually maps
 * keys to actions in a context, applies that context through the subsystem, and binds listeners
 * that log into Events. Input is only queued by InputKey; the events appear once Frame() ticks the
 * harness, so the number of frames between key changes decides the expected list.
 */
#include "EngineTestHarness.h"

#include "EnhancedInputComponent.h"
#include "EnhancedInputSubsystems.h"
#include "EnhancedPlayerInput.h"
#include "Engine/GameViewportClient.h"
#include "Engine/LocalPlayer.h"
#include "GameFramework/InputSettings.h"
#include "InputAction.h"
#include "InputMappingContext.h"

#include <gtest/gtest.h>

namespace
{
const TCHAR* EventName(ETriggerEvent Event)
{
	switch (Event)
	{
	case ETriggerEvent::Started:
		return TEXT("Started");
	case ETriggerEvent::Triggered:
		return TEXT("Triggered");
	case ETriggerEvent::Ongoing:
		return TEXT("Ongoing");
	case ETriggerEvent::Completed:
		return TEXT("Completed");
	case ETriggerEvent::Canceled:
		return TEXT("Canceled");
	default:
		return TEXT("None");
	}
}

// Each test gets a fresh fixture object, and so starts with an empty event log and its own engine.
class EnhancedInput : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// Both defaults must be in place before the harness starts, because the controller's input
		// component is created during startup. The cast below gives null if it is of another
		// class.
		UInputSettings::SetDefaultPlayerInputClass(UEnhancedPlayerInput::StaticClass());
		UInputSettings::SetDefaultInputComponentClass(UEnhancedInputComponent::StaticClass());
		FEngineTestOptions Options;
		Options.ProjectDir = FString(TEXT(ENHANCED_INPUT_TEST_FIXTURES_DIR)) + TEXT("/Project");
		Options.Map = TEXT("InputMap");
		Harness = MakeUnique<FEngineTestHarness>(Options);
		ASSERT_TRUE(Harness->IsReady());
		Controller = Harness->GetPlayerController();
		ASSERT_NE(Controller, nullptr);
		Input = Cast<UEnhancedInputComponent>(Controller->InputComponent.Get());
		ASSERT_NE(Input, nullptr);
		Subsystem = ULocalPlayer::GetSubsystem<UEnhancedInputLocalPlayerSubsystem>(Controller->GetLocalPlayer());
		ASSERT_NE(Subsystem, nullptr);
	}

	// The harness goes first, while its classes are still the defaults. The defaults are static
	// and outlive the fixture, so they are put back for the tests that follow.
	void TearDown() override
	{
		Harness.Reset();
		UInputSettings::SetDefaultPlayerInputClass(nullptr);
		UInputSettings::SetDefaultInputComponentClass(nullptr);
	}

	// The new action carries no triggers of its own and so fires in each frame its key is down.
	// The fixture keeps no reference to it; an applied context is what holds it through a garbage
	// collection.
	UInputAction* NewAction(EInputActionValueType Type)
	{
		UInputAction* Action = NewObject<UInputAction>(Harness->GetGameInstance());
		Action->ValueType = Type;
		return Action;
	}

	UInputMappingContext* NewContext() { return NewObject<UInputMappingContext>(Harness->GetGameInstance()); }

	/** Records every event of the action as "Tag:Event". */
	void Record(const UInputAction* Action, const FString& Tag)
	{
		// One binding is made per event, with the tag and event copied into its lambda. All of
		// them append to the same list, so the log shows the order across actions too.
		for (ETriggerEvent Event : {ETriggerEvent::Started, ETriggerEvent::Triggered, ETriggerEvent::Ongoing, ETriggerEvent::Completed, ETriggerEvent::Canceled})
		{
			Input->BindActionInstanceLambda(Action, Event, [this, Tag, Event](const FInputActionInstance&)
											{ Events.Add(Tag + TEXT(":") + EventName(Event)); });
		}
	}

	void Frame() { Harness->Tick(1.0f / 60.0f); }

	// The raw pointers below refer to objects of the running engine and are only good until
	// TearDown resets this.
	TUniquePtr<FEngineTestHarness> Harness;
	APlayerController* Controller = nullptr;
	UEnhancedInputComponent* Input = nullptr;
	UEnhancedInputLocalPlayerSubsystem* Subsystem = nullptr;
	TArray<FString> Events;
};
} // namespace

TEST_F(EnhancedInput, AHigherPriorityContextWinsASharedKey)
{
	UInputAction* Low = NewAction(EInputActionValueType::Boolean);
	UInputAction* High = NewAction(EInputActionValueType::Boolean);
	UInputAction* Other = NewAction(EInputActionValueType::Boolean);
	UInputMappingContext* LowContext = NewContext();
	UInputMappingContext* HighContext = NewContext();
	LowContext->MapKey(Low, EKeys::SpaceBar);
	LowContext->MapKey(Other, EKeys::A);
	HighContext->MapKey(High, EKeys::SpaceBar);
	// The higher context is added first here and second in the next test, so the priority number
	// decides and not the order of adding.
	Subsystem->AddMappingContext(HighContext, 1);
	Subsystem->AddMappingContext(LowContext, 0);
	// Applied contexts keep their actions alive through a collection.
	TWeakObjectPtr<UInputAction> WeakLow(Low);
	CollectGarbage();
	ASSERT_TRUE(WeakLow.IsValid());
	Record(Low, TEXT("Low"));
	Record(High, TEXT("High"));
	Record(Other, TEXT("Other"));

	Controller->InputKey(EKeys::SpaceBar, IE_Pressed);
	// The A key is mapped only in the lower context. Its action still fires, which shows that the
	// higher context takes single keys and does not silence the whole lower one.
	Controller->InputKey(EKeys::A, IE_Pressed);
	Frame();
	EXPECT_EQ(Events, (TArray<FString>{TEXT("High:Started"), TEXT("High:Triggered"), TEXT("Other:Started"), TEXT("Other:Triggered")}));

	// Without the higher context the lower one gets the key.
	Events.Empty();
	// Space is still down. High completes because its mapping is gone, and Low starts in the same
	// frame without a new press, since its context was already applied.
	Subsystem->RemoveMappingContext(HighContext);
	Frame();
	EXPECT_TRUE(Events.Contains(TEXT("High:Completed")));
	EXPECT_TRUE(Events.Contains(TEXT("Low:Started")));
	EXPECT_TRUE(Events.Contains(TEXT("Low:Triggered")));

	// Starts at a value the lookup must overwrite, so reading 0 proves the priority was filled in.
	int32 Priority = -1;
	EXPECT_TRUE(Subsystem->HasMappingContext(LowContext, Priority));
	EXPECT_EQ(Priority, 0);
	EXPECT_FALSE(Subsystem->HasMappingContext(HighContext));
}

TEST_F(EnhancedInput, ANonConsumingActionLeavesItsKeyToLowerContexts)
{
	UInputAction* Low = NewAction(EInputActionValueType::Boolean);
	UInputAction* Watcher = NewAction(EInputActionValueType::Boolean);
	// By default the higher action would take the key for itself, as in the test above. With this
	// off, both actions see the same press.
	Watcher->bConsumeInput = false;
	UInputMappingContext* LowContext = NewContext();
	UInputMappingContext* HighContext = NewContext();
	LowContext->MapKey(Low, EKeys::SpaceBar);
	HighContext->MapKey(Watcher, EKeys::SpaceBar);
	Subsystem->AddMappingContext(LowContext, 0);
	Subsystem->AddMappingContext(HighContext, 5);
	Record(Low, TEXT("Low"));
	Record(Watcher, TEXT("Watcher"));
	Controller->InputKey(EKeys::SpaceBar, IE_Pressed);
	Frame();
	EXPECT_TRUE(Events.Contains(TEXT("Watcher:Triggered")));
	EXPECT_TRUE(Events.Contains(TEXT("Low:Triggered")));
}

TEST_F(EnhancedInput, DownKeysStartTriggerEveryFrameAndComplete)
{
	UInputAction* Select = NewAction(EInputActionValueType::Boolean);
	UInputMappingContext* Context = NewContext();
	Context->MapKey(Select, EKeys::LeftMouseButton);
	Subsystem->AddMappingContext(Context, 0);
	Record(Select, TEXT("Select"));
	bool bValue = false;
	Input->BindActionValueLambda(Select, ETriggerEvent::Triggered, [&bValue](const FInputActionValue& Value)
								 { bValue = Value.Get<bool>(); });

	// A mapped key that is up produces no event at all, not even a Completed.
	Frame();
	EXPECT_TRUE(Events.IsEmpty());
	Controller->InputKey(EKeys::LeftMouseButton, IE_Pressed);
	// The first frame down gives both Started and Triggered, and the two after it one Triggered
	// each. The release frame gives Completed, and the idle frame after it adds nothing.
	Frame();
	Frame();
	Frame();
	Controller->InputKey(EKeys::LeftMouseButton, IE_Released);
	Frame();
	Frame();
	const TArray<FString> Expected = {TEXT("Select:Started"), TEXT("Select:Triggered"), TEXT("Select:Triggered"), TEXT("Select:Triggered"), TEXT("Select:Completed")};
	EXPECT_EQ(Events, Expected);
	// Still true after the release, because this listener is bound to Triggered only and does not
	// run on Completed.
	EXPECT_TRUE(bValue);
}

TEST_F(EnhancedInput, AKeyPressedAndReleasedWithinOneFrameStillFires)
{
	// A slow frame may receive both halves of a quick tap before the actions are evaluated.
	UInputAction* Escape = NewAction(EInputActionValueType::Boolean);
	UInputAction* Mode = NewAction(EInputActionValueType::Axis1D);
	UInputMappingContext* Context = NewContext();
	// The trigger sits on the mapping here; the next test puts it on the action instead.
	Context->MapKey(Escape, EKeys::Escape).Triggers.Add(NewObject<UInputTriggerPressed>(Context));
	Context->MapKey(Mode, EKeys::Two).Triggers.Add(NewObject<UInputTriggerPressed>(Context));
	Subsystem->AddMappingContext(Context, 0);
	Record(Escape, TEXT("Escape"));
	float ModeValue = 0.0f;
	Input->BindActionValueLambda(Mode, ETriggerEvent::Started, [&ModeValue](const FInputActionValue& Value)
								 { ModeValue = Value.Get<float>(); });

	Controller->InputKey(EKeys::Escape, IE_Pressed);
	Controller->InputKey(EKeys::Escape, IE_Released);
	// The press carries its own amount, which must survive the release that arrives before any
	// frame reads it.
	Controller->InputKey(EKeys::Two, IE_Pressed, 2.0f);
	Controller->InputKey(EKeys::Two, IE_Released);
	Frame();
	EXPECT_EQ(Events, (TArray<FString>{TEXT("Escape:Started"), TEXT("Escape:Triggered")}));
	EXPECT_EQ(ModeValue, 2.0f) << "the tap carries the value it was pressed with";
	// Completed comes one frame after the tap. The second frame shows that nothing follows it.
	Frame();
	Frame();
	EXPECT_EQ(Events, (TArray<FString>{TEXT("Escape:Started"), TEXT("Escape:Triggered"), TEXT("Escape:Completed")})) << "once, then over";
	EXPECT_FALSE(Controller->PlayerInput->IsPressed(EKeys::Escape));
}

TEST_F(EnhancedInput, AKeyTappedWithinOneFrameStillFiresItsAction)
{
	// Both cases expect the same list, since a tap lasts one evaluated frame whether the action
	// fires while down or only on the press.
	struct FCase
	{
		const TCHAR* What;
		bool bPressedTrigger;
		TArray<FString> Expected;
	};
	const FCase Cases[] = {
		{TEXT("held while down"), false, {TEXT("Tap:Started"), TEXT("Tap:Triggered"), TEXT("Tap:Completed")}},
		{TEXT("fired once on press"), true, {TEXT("Tap:Started"), TEXT("Tap:Triggered"), TEXT("Tap:Completed")}},
	};
	for (const FCase& Case : Cases)
	{
		UInputAction* Tap = NewAction(EInputActionValueType::Boolean);
		if (Case.bPressedTrigger)
		{
			Tap->Triggers.Add(NewObject<UInputTriggerPressed>(Tap));
		}
		UInputMappingContext* Context = NewContext();
		Context->MapKey(Tap, EKeys::Escape);
		Subsystem->AddMappingContext(Context, 0);
		// Cleared before recording, so that the frame closing the previous round leaves nothing in
		// this round's log.
		Events.Reset();
		Record(Tap, TEXT("Tap"));

		// Down and up again between two frames, as a quick key press on a slow frame arrives.
		Controller->InputKey(EKeys::Escape, IE_Pressed);
		Controller->InputKey(EKeys::Escape, IE_Released);
		// The key already reads as up before the frame, so evaluating only the current key state
		// would miss the tap.
		EXPECT_FALSE(Controller->IsInputKeyDown(EKeys::Escape)) << FStringToUTF8(Case.What);
		// Started and Triggered come in the first frame and Completed in the second. The third
		// would show a tap that was counted again.
		Frame();
		Frame();
		Frame();
		EXPECT_EQ(Events, Case.Expected) << FStringToUTF8(Case.What);

		// A key held over frames and let go is not taken for a tap.
		Events.Reset();
		Controller->InputKey(EKeys::Escape, IE_Pressed);
		// The frame between press and release is the only difference from the tap above. If the
		// release were treated as another tap, a second Started would follow.
		Frame();
		Controller->InputKey(EKeys::Escape, IE_Released);
		Frame();
		Frame();
		EXPECT_EQ(Events, Case.Expected) << FStringToUTF8(Case.What) << ", held";
		// Bindings of this round's action stay on the component and log under the same tag.
		// Unmapping the action keeps it silent when the next round presses the same key.
		Subsystem->RemoveMappingContext(Context);
		Frame();
	}
}

TEST_F(EnhancedInput, TwoDimensionalActionsCombineKeysThroughModifiers)
{
	UInputAction* Move = NewAction(EInputActionValueType::Axis2D);
	UInputMappingContext* Context = NewContext();
	UInputModifierSwizzleAxis* Swizzle = Context->NewModifierOrTrigger<UInputModifierSwizzleAxis>();
	UInputModifierNegate* Negate = Context->NewModifierOrTrigger<UInputModifierNegate>();
	// A key arrives as 1 on X. W swaps the axes to give (0, 1), while S swaps and then negates to
	// give (0, -1). D needs no modifier and A only negates. The modifier objects are shared
	// between mappings.
	Context->MapKey(Move, EKeys::W).Modifiers = {Swizzle};
	Context->MapKey(Move, EKeys::S).Modifiers = {Swizzle, Negate};
	Context->MapKey(Move, EKeys::D);
	Context->MapKey(Move, EKeys::A).Modifiers = {Negate};
	Subsystem->AddMappingContext(Context, 0);
	FVector2D Last(0, 0);
	int32 Calls = 0;
	Input->BindActionValueLambda(Move, ETriggerEvent::Triggered, [&Last, &Calls](const FInputActionValue& Value)
								 {
			Last = Value.Get<FVector2D>();
			++Calls; });

	struct FCase
	{
		TArray<FKey> Keys;
		FVector2D Expected;
	};
	// The last case holds two keys: (0, 1) from W and (1, 0) from D add up to (1, 1), with no
	// scaling to unit length.
	const FCase Cases[] = {
		{{EKeys::W}, FVector2D(0, 1)},
		{{EKeys::S}, FVector2D(0, -1)},
		{{EKeys::A}, FVector2D(-1, 0)},
		{{EKeys::W, EKeys::D}, FVector2D(1, 1)},
	};
	for (const FCase& Case : Cases)
	{
		for (const FKey& Key : Case.Keys)
		{
			Controller->InputKey(Key, IE_Pressed);
		}
		Frame();
		EXPECT_EQ(Last, Case.Expected) << Case.Keys[0].GetFName().ToString();
		for (const FKey& Key : Case.Keys)
		{
			Controller->InputKey(Key, IE_Released);
		}
		// This frame lets the action complete before the next case. It fires no Triggered, so four
		// cases make exactly four calls.
		Frame();
	}
	EXPECT_EQ(Calls, 4);

	UInputAction* Zoom = NewAction(EInputActionValueType::Axis1D);
	// The context is already applied, and a mapping added to it now still takes effect without
	// adding the context again.
	Context->MapKey(Zoom, EKeys::MouseWheelAxis);
	float Wheel = 0.0f;
	Input->BindActionValueLambda(Zoom, ETriggerEvent::Triggered, [&Wheel](const FInputActionValue& Value)
								 { Wheel = Value.Get<float>(); });
	// The wheel reports an amount rather than a press or release, and its sign must reach the
	// action.
	Controller->InputAxis(EKeys::MouseWheelAxis, -1.0f);
	Frame();
	EXPECT_FLOAT_EQ(Wheel, -1.0f);
}

TEST_F(EnhancedInput, HoldTriggersGoOngoingThenFireOrCancel)
{
	UInputAction* Hold = NewAction(EInputActionValueType::Boolean);
	UInputTriggerHold* Trigger = NewObject<UInputTriggerHold>(Hold);
	// At 60 frames a second this is about six frames, so the two frames held below, about 0.033 s,
	// fall short of it.
	Trigger->HoldTimeThreshold = 0.1f;
	Trigger->bIsOneShot = true;
	Hold->Triggers.Add(Trigger);
	UInputMappingContext* Context = NewContext();
	Context->MapKey(Hold, EKeys::E);
	Subsystem->AddMappingContext(Context, 0);
	Record(Hold, TEXT("Hold"));

	Controller->InputKey(EKeys::E, IE_Pressed);
	// The first frame gives Started together with Ongoing and the second another Ongoing. Letting
	// go before the threshold gives Canceled, not Completed.
	Frame();
	Frame();
	Controller->InputKey(EKeys::E, IE_Released);
	Frame();
	EXPECT_EQ(Events, (TArray<FString>{TEXT("Hold:Started"), TEXT("Hold:Ongoing"), TEXT("Hold:Ongoing"), TEXT("Hold:Canceled")}));

	Events.Empty();
	Controller->InputKey(EKeys::E, IE_Pressed);
	// Held for 0.2 s, twice the threshold, so a trigger that kept firing would log many more than
	// one Triggered.
	Harness->AdvanceSeconds(0.2, 1.0f / 60.0f);
	EXPECT_EQ(Events.FilterByPredicate([](const FString& Event)
									   { return Event == TEXT("Hold:Triggered"); })
				  .Num(),
			  1)
		<< "one-shot";
	EXPECT_EQ(Events[0], TEXT("Hold:Started"));
}

TEST_F(EnhancedInput, KeysHeldWhenAContextArrivesWaitForRelease)
{
	UInputAction* Action = NewAction(EInputActionValueType::Boolean);
	UInputMappingContext* Context = NewContext();
	Context->MapKey(Action, EKeys::SpaceBar);
	Record(Action, TEXT("Jump"));
	// The key goes down and is seen by a frame before the context exists, so the context meets a
	// key that is already held.
	Controller->InputKey(EKeys::SpaceBar, IE_Pressed);
	Frame();
	Subsystem->AddMappingContext(Context, 0);
	Frame();
	EXPECT_TRUE(Events.IsEmpty());
	Controller->InputKey(EKeys::SpaceBar, IE_Released);
	// This frame must see the key up, as that is what ends the wait. The press after it then
	// counts as a new one.
	Frame();
	Controller->InputKey(EKeys::SpaceBar, IE_Pressed);
	Frame();
	EXPECT_EQ(Events, (TArray<FString>{TEXT("Jump:Started"), TEXT("Jump:Triggered")}));
}

TEST_F(EnhancedInput, InputForTheUserInterfaceOnlyNeverReachesActions)
{
	UInputAction* Action = NewAction(EInputActionValueType::Boolean);
	UInputMappingContext* Context = NewContext();
	Context->MapKey(Action, EKeys::Delete);
	Subsystem->AddMappingContext(Context, 0);
	Record(Action, TEXT("Delete"));
	Controller->SetInputMode(FInputModeUIOnly());
	// The false return says the key was not taken, and the frame confirms that nothing was kept
	// back for later.
	EXPECT_FALSE(Controller->InputKey(EKeys::Delete, IE_Pressed));
	Frame();
	EXPECT_TRUE(Events.IsEmpty());
	Controller->SetInputMode(FInputModeGameAndUI());
	// The same key is pressed again with no release between. The refused press left no trace, so
	// this one starts the action normally.
	EXPECT_TRUE(Controller->InputKey(EKeys::Delete, IE_Pressed));
	Frame();
	EXPECT_EQ(Events, (TArray<FString>{TEXT("Delete:Started"), TEXT("Delete:Triggered")}));
}

TEST_F(EnhancedInput, BindingsOfADestroyedObjectAreSkipped)
{
	UInputAction* Action = NewAction(EInputActionValueType::Boolean);
	UInputMappingContext* Context = NewContext();
	Context->MapKey(Action, EKeys::SpaceBar);
	Subsystem->AddMappingContext(Context, 0);
	AActor* Listener = Harness->GetWorld()->SpawnActor<AActor>();
	int32 Calls = 0;
	FEnhancedInputActionEventBinding& Binding = Input->BindActionInstanceLambda(Action, ETriggerEvent::Started, [&Calls](const FInputActionInstance&)
																				{ ++Calls; });
	// A lambda binding has no owner of its own, so the test ties one to it by hand. Both fields
	// are set: the weak pointer names the object, and the flag says there is one to check.
	Binding.Object = FWeakObjectPtr(Listener);
	Binding.bHasObject = true;
	// Destroyed before the key press, so the Started event does occur but its listener must be
	// passed over.
	Listener->Destroy();
	Controller->InputKey(EKeys::SpaceBar, IE_Pressed);
	Frame();
	EXPECT_EQ(Calls, 0);
}

TEST_F(EnhancedInput, ActionsAndMappingContextsLoadAsContent)
{
	const UInputAction* Jump = LoadObject<UInputAction>(nullptr, TEXT("/Game/Input/IA_Jump.IA_Jump"));
	const UInputAction* Move = LoadObject<UInputAction>(nullptr, TEXT("/Game/Input/IA_Move.IA_Move"));
	const UInputMappingContext* Context = LoadObject<UInputMappingContext>(nullptr, TEXT("/Game/Input/IMC_Default.IMC_Default"));
	ASSERT_TRUE(Jump && Move && Context);
	EXPECT_EQ(Move->ValueType, EInputActionValueType::Axis2D);
	// One mapping is for Jump and two are for Move, as the key query at the end of the test
	// confirms.
	ASSERT_EQ(Context->GetMappings().Num(), 3);
	EXPECT_EQ(Context->GetMappings()[0].Action, Jump);
	EXPECT_EQ(Context->GetMappings()[0].Key, EKeys::SpaceBar);
	// A context with a bad key fails to load as a whole; it does not come back with that mapping
	// left out.
	EXPECT_EQ(LoadObject<UInputMappingContext>(nullptr, TEXT("/Game/Input/IMC_BadKey.IMC_BadKey")), nullptr);

	Subsystem->AddMappingContext(Context, 0);
	Record(Jump, TEXT("Jump"));
	FVector2D Moved(0, 0);
	Input->BindActionValueLambda(Move, ETriggerEvent::Triggered, [&Moved](const FInputActionValue& Value)
								 { Moved = Value.Get<FVector2D>(); });
	Controller->InputKey(EKeys::SpaceBar, IE_Pressed);
	Controller->InputKey(EKeys::S, IE_Pressed);
	Frame();
	// Space is still down in this second frame, yet Jump has completed. The loaded action
	// therefore fires once per press, unlike the trigger-less actions made by NewAction.
	Frame();
	EXPECT_EQ(Events, (TArray<FString>{TEXT("Jump:Started"), TEXT("Jump:Triggered"), TEXT("Jump:Completed")})) << FString::Join(Events, TEXT(","));
	// The S key alone gives -1 on Y, so the modifiers came in with the content.
	EXPECT_EQ(Moved, FVector2D(0, -1));
	EXPECT_EQ(Subsystem->QueryKeysMappedToAction(Move), (TArray<FKey>{EKeys::W, EKeys::S}));
}

TEST_F(EnhancedInput, AChordedMappingFiresOnlyWhileItsChordActionIsActuated)
{
	// This action serves as the chord: the mapping under test answers only while it is actuated by
	// the left Control key.
	const UInputAction* Control = LoadObject<UInputAction>(nullptr, TEXT("/Game/Input/IA_Jump.IA_Jump"));
	const UInputAction* Chorded = LoadObject<UInputAction>(nullptr, TEXT("/Game/Input/IA_Move.IA_Move"));
	const UInputMappingContext* Context = LoadObject<UInputMappingContext>(nullptr, TEXT("/Game/Input/IMC_Chord.IMC_Chord"));
	ASSERT_TRUE(Control && Chorded && Context);
	EXPECT_EQ(LoadObject<UInputMappingContext>(nullptr, TEXT("/Game/Input/IMC_BadChord.IMC_BadChord")), nullptr) << "a chord must name an action";
	Subsystem->AddMappingContext(Context, 0);
	TArray<FVector2D> Values;
	// Only Started is logged, so the number of values is the number of separate firings.
	Input->BindActionValueLambda(Chorded, ETriggerEvent::Started, [&Values](const FInputActionValue& Value)
								 { Values.Add(Value.Get<FVector2D>()); });

	// The letter alone, then the letter pressed while the chord is held, then the chord let go.
	Controller->InputKey(EKeys::Z, IE_Pressed);
	Frame();
	Controller->InputKey(EKeys::Z, IE_Released);
	Frame();
	EXPECT_TRUE(Values.IsEmpty());
	Controller->InputKey(EKeys::LeftControl, IE_Pressed);
	// The chord key gets a frame of its own, so its action is already actuated when Z goes down.
	Frame();
	Controller->InputKey(EKeys::Z, IE_Pressed);
	Frame();
	// Z stays down for a second frame without starting the action again.
	Frame();
	ASSERT_EQ(Values.Num(), 1) << "pressed once, whatever the hold";
	// The key's value of 1 is scaled to 3 on X.
	EXPECT_EQ(Values[0], FVector2D(3, 0)) << "the scalar modifier from content";
	Controller->InputKey(EKeys::Z, IE_Released);
	Controller->InputKey(EKeys::LeftControl, IE_Released);
	// With both keys up for a frame the chord has ended, so the next Z is again a letter alone and
	// the count stays at 1.
	Frame();
	Controller->InputKey(EKeys::Z, IE_Pressed);
	Frame();
	EXPECT_EQ(Values.Num(), 1);
}
