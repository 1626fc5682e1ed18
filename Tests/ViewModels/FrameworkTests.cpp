/*
 * Checks the rules that the view models share: one view model per model object, setters that
 * announce only real changes, listeners grouped by field id, and clean-up once the object is gone.
 * The base rules are tested on a view model without a model object; lights and beams come in where
 * identity, lifetime or event bindings matter. The subsystem's cache is keyed by weak object
 * pointers, so an entry neither keeps its object alive nor matches a later object in the same
 * slot. Listeners are tied to an object, which is how they are later found and removed.
 */
#include "Actors/BaseLightActor.h"
#include "Actors/BeamDynamic.h"
#include "UObject/StrongObjectPtr.h"
#include "UObject/UObjectGlobals.h"
#include "ViewModels/BeamViewModel.h"
#include "ViewModels/HVViewModelSubsystem.h"
#include "ViewModels/LightViewModel.h"
#include "ViewModels/MaterialPickerViewModel.h"
#include "ViewModels/ObjectViewModel.h"
#include "ViewModelsTestFixture.h"
#include "ViewModelsTestTypes.h"

namespace
{
// Initialised without a model, so only the stored values, hooks and listeners take part. The
// caller has to put the result into Keep, as nothing here holds it.
UViewModelsTestViewModel* MakeTestViewModel()
{
	UViewModelsTestViewModel* ViewModel = NewObject<UViewModelsTestViewModel>();
	ViewModel->Initialize(nullptr);
	return ViewModel;
}
} // namespace

TEST_F(FViewModelsTest, EachObjectHasOneViewModelAndAnotherClassGetsNone)
{
	ABaseLightActor* Light = SpawnLight(TEXT("Point"));
	ABaseLightActor* Other = SpawnLight(TEXT("Point"));
	ASSERT_NE(Light, nullptr);
	ASSERT_NE(Other, nullptr);
	ULightViewModel* First = Subsystem()->GetOrCreateViewModel<ULightViewModel>(Light);
	ASSERT_NE(First, nullptr);
	EXPECT_EQ(First->GetModel(), Light);
	EXPECT_EQ(Subsystem()->GetOrCreateViewModel<ULightViewModel>(Light), First) << "a second request shares the view model";
	EXPECT_NE(Subsystem()->GetOrCreateViewModel<ULightViewModel>(Other), First);
	// The request is refused with null rather than answered with the existing view model, so a
	// caller that asks for the wrong class must expect null.
	EXPECT_EQ(Subsystem()->GetOrCreateViewModel<UObjectViewModel>(Light), nullptr) << "another class is never made for a served object";
	EXPECT_EQ(Subsystem()->GetOrCreateViewModel<ULightViewModel>(Light), First) << "nor does it replace the first";
	// An empty interface gives no object to key an entry by, so nothing is made.
	EXPECT_EQ(Subsystem()->GetOrCreateViewModel<ULightViewModel>(TScriptInterface<IInteractable>()), nullptr);

	// The call without an argument serves view models that have no model object; repeated calls
	// share one instance.
	UMaterialPickerViewModel* Picker = Subsystem()->GetOrCreateViewModel<UMaterialPickerViewModel>();
	ASSERT_NE(Picker, nullptr);
	EXPECT_EQ(Subsystem()->GetOrCreateViewModel<UMaterialPickerViewModel>(), Picker) << "one picker per world";
}

// Unreal can give a new object the array slot of a collected one. A weak pointer also compares a
// serial number, so the old key does not match the new actor. The engine decides whether the slot
// is really reused here; the checks hold either way.
TEST_F(FViewModelsTest, AnObjectInAReusedSlotGetsANewViewModel)
{
	ABaseLightActor* Light = SpawnLight(TEXT("Point"));
	ASSERT_NE(Light, nullptr);
	// Kept alive, so that a new view model cannot take its address either.
	TStrongObjectPtr<ULightViewModel> Old(Subsystem()->GetOrCreateViewModel<ULightViewModel>(Light));
	ASSERT_TRUE(Old.IsValid());
	// Destroyed without its destroyed event: only the weak key tells the entry is stale.
	Light->Destroy();
	// Destroying an actor only marks it; the collection is what frees its slot for the next spawn.
	CollectGarbage();
	ABaseLightActor* Next = SpawnLight(TEXT("Point"));
	ASSERT_NE(Next, nullptr);
	ULightViewModel* Fresh = Subsystem()->GetOrCreateViewModel<ULightViewModel>(Next);
	ASSERT_NE(Fresh, nullptr);
	EXPECT_NE(Fresh, Old.Get());
	// Checks the target as well as the identity: a new view model that still pointed at the old
	// light would pass the comparison above.
	EXPECT_EQ(Fresh->LightActor.Get(), Next);
	EXPECT_EQ(Subsystem()->FindViewModel(Next), Fresh);
}

TEST_F(FViewModelsTest, ListenersRunNewestFirstAndMayUnbindOrBindDuringABroadcast)
{
	UViewModelsTestViewModel* ViewModel = MakeTestViewModel();
	Keep.Emplace(ViewModel);
	UViewModelsTestListener* Oldest = MakeListener();
	UViewModelsTestListener* Middle = MakeListener();
	UViewModelsTestListener* Newest = MakeListener();
	UViewModelsTestListener* Late = MakeListener();
	TArray<FString> Order;
	// A weak lambda is tied to the listener object passed with it, and RemoveFieldListeners uses
	// that object to find the binding. Order is captured by reference, so it has to outlive the
	// broadcasts below.
	ViewModel->GetFieldChangedDelegate(1).AddWeakLambda(Oldest, [&Order]()
														{ Order.Add(TEXT("oldest")); });
	// The middle listener unbinds the oldest (not yet called) and binds a late one.
	ViewModel->GetFieldChangedDelegate(1).AddWeakLambda(Middle, [&Order, ViewModel, Oldest, Late]()
														{
		Order.Add(TEXT("middle"));
		ViewModel->RemoveFieldListeners(Oldest);
		ViewModel->GetFieldChangedDelegate(1).AddWeakLambda(Late, [&Order]() { Order.Add(TEXT("late")); });
		// Asking for other fields grows the listener map while this field is being broadcast.
		for (uint8 Field = 10; Field < 40; ++Field)
		{
			// Only the side effect counts: asking for a delegate adds its entry. Thirty new ids,
			// 10 to 39, are enough to make the map's storage move, which would break a broadcast
			// that held a reference into it.
			ViewModel->GetFieldChangedDelegate(Field);
		} });
	// The newest unbinds itself.
	ViewModel->GetFieldChangedDelegate(1).AddWeakLambda(Newest, [&Order, ViewModel, Newest]()
														{
		Order.Add(TEXT("newest"));
		ViewModel->RemoveFieldListeners(Newest); });

	ViewModel->SetFloatValue(1, 5.0f);
	EXPECT_EQ(Order, (TArray<FString>{TEXT("newest"), TEXT("middle")})) << "the oldest was unbound before its turn; the late one waits";
	Order.Reset();
	// The middle listener binds the late one again during this round. That binding also waits for
	// the next broadcast, so "late" is recorded once here.
	ViewModel->BroadcastFieldChanged(1);
	EXPECT_EQ(Order, (TArray<FString>{TEXT("late"), TEXT("middle")}));
}

TEST_F(FViewModelsTest, SettersIgnoreTinyChangesAndTellEveryRealOne)
{
	UViewModelsTestViewModel* ViewModel = MakeTestViewModel();
	Keep.Emplace(ViewModel);
	UViewModelsTestListener* Listener = MakeListener();
	// Ids 0 to 4 are each tagged with their own number, so an announcement on a wrong id shows up
	// in the record.
	for (uint8 Field = 0; Field < 5; ++Field)
	{
		Listener->Listen(ViewModel, Field, FString::FromInt(Field));
	}

	// The tolerance includes its bound: a difference of exactly 1e-8 is still no change.
	ViewModel->SetFloatValue(0, 1e-8f);
	ViewModel->SetFloatValue(9, 3.0f);
	EXPECT_EQ(ViewModel->FloatHookCalls, 0) << "1e-8 is no change; an id outside the floats is ignored";
	EXPECT_FLOAT_EQ(ViewModel->GetFloatValue(0), 0.0f);
	EXPECT_FLOAT_EQ(ViewModel->GetFloatValue(9), 0.0f);
	// Compared with 0, because the refused 1e-8 was not stored. Had it been, the difference would
	// be 1e-8 again and the hook would not run.
	ViewModel->SetFloatValue(0, 2e-8f);
	EXPECT_EQ(ViewModel->FloatHookCalls, 1);
	EXPECT_EQ(Listener->Heard, (TArray<FString>{TEXT("0")}));

	Listener->Heard.Reset();
	// Colours have their own id range and storage but use the same listener lists as the floats.
	ViewModel->SetColorValue(1, FLinearColor(0, 0, 0, 0));
	EXPECT_EQ(ViewModel->ColorHookCalls, 0) << "a new colour is transparent black";
	ViewModel->SetColorValue(1, FLinearColor(0, 0, 0, 1e-6f));
	EXPECT_EQ(ViewModel->ColorHookCalls, 1) << "an alpha-only change counts";
	ViewModel->SetColorValue(2, FLinearColor::Red);
	EXPECT_EQ(ViewModel->ColorHookCalls, 1) << "an id outside the colours is ignored";
	EXPECT_EQ(Listener->Heard, (TArray<FString>{TEXT("1")})) << "colour 1 shares float 1's listeners";

	Listener->Heard.Reset();
	EXPECT_FALSE(ViewModel->HasByteValue(3));
	// An absent byte reads as 0, so writing 0 is no change for the hook and the listeners, yet the
	// entry now exists. HasByteValue tells the two states apart.
	ViewModel->SetByteValue(3, uint8(0));
	EXPECT_TRUE(ViewModel->HasByteValue(3)) << "the byte is added as 0";
	EXPECT_EQ(ViewModel->ByteHookCalls, 0);
	EXPECT_TRUE(Listener->Heard.IsEmpty()) << "adding 0 tells nobody";
	ViewModel->SetByteValue(3, true);
	// Stores the value without running the hook or, with false, telling the listeners: id 4 has a
	// listener, but only "3" is heard.
	ViewModel->StoreByteValue(4, 7, false);
	EXPECT_EQ(ViewModel->ByteHookCalls, 1) << "a take-over never applies";
	EXPECT_EQ(ViewModel->GetByteValue(4), 7);
	EXPECT_EQ(Listener->Heard, (TArray<FString>{TEXT("3")}));

	// Announcing a field nobody asked for adds no list.
	ViewModel->BroadcastFieldChanged(77);
	// A broadcast only looks the list up, whereas GetFieldChangedDelegate would have added it.
	EXPECT_EQ(ViewModel->FindFieldChangedDelegate(77), nullptr);
}

TEST_F(FViewModelsTest, BindingAgainAfterRemovingListenersLeavesOneBindingPerField)
{
	UViewModelsTestViewModel* ViewModel = MakeTestViewModel();
	Keep.Emplace(ViewModel);
	UViewModelsTestListener* Panel = MakeListener();
	UViewModelsTestListener* OtherPanel = MakeListener();
	OtherPanel->Listen(ViewModel, 0, TEXT("other"));
	// Stands for a panel that is shown three times. Without the removal at the start of each round
	// the panel would hear each tag three times; the one call clears its bindings on both fields.
	for (int32 Shown = 0; Shown < 3; ++Shown)
	{
		ViewModel->RemoveFieldListeners(Panel);
		Panel->Listen(ViewModel, 0, TEXT("0"));
		Panel->Listen(ViewModel, 2, TEXT("2"));
	}
	ViewModel->BroadcastFieldChanged(0);
	ViewModel->BroadcastFieldChanged(2);
	EXPECT_EQ(Panel->Heard, (TArray<FString>{TEXT("0"), TEXT("2")}));
	EXPECT_EQ(OtherPanel->Heard, (TArray<FString>{TEXT("other")})) << "another panel's listener stays";
}

TEST_F(FViewModelsTest, TheLightColourReachesTheListenersOfIdZero)
{
	ABaseLightActor* Light = SpawnLight(TEXT("Point"));
	ASSERT_NE(Light, nullptr);
	ULightViewModel* ViewModel = Subsystem()->GetOrCreateViewModel<ULightViewModel>(Light);
	ASSERT_NE(ViewModel, nullptr);
	UViewModelsTestListener* Panel = MakeListener();
	// Float ids and colour ids both start at 0 and share listener lists, so a panel bound to the
	// floor distance is also called when the colour changes.
	Panel->Listen(ViewModel, static_cast<uint8>(ELightVMProp::DistanceFloor), TEXT("id 0"));
	ViewModel->SetColorValue(static_cast<uint8>(ELightVMColorProp::LightColor), FLinearColor(1.0f, 0.0f, 0.0f, 1.0f));
	EXPECT_EQ(Panel->Heard, (TArray<FString>{TEXT("id 0")}));
	// Green is the telling channel: going from white to red leaves red at 1 but takes green from 1
	// to 0.
	EXPECT_NEAR(Light->GetLightColor().G, 0.0f, 1e-3f) << "the colour reached the light";
}

TEST_F(FViewModelsTest, ADestroyedObjectLeavesNoEntryAndItsViewModelNoBinding)
{
	ABeamDynamic* Beam = MakeBeam();
	ASSERT_NE(Beam, nullptr);
	// The beam may have bindings of its own, so the counts are taken before the view model exists
	// and later compared as differences.
	const int32 RotationBindings = Beam->OnObjectRotationChanged.GetNumBindings();
	const int32 TransformBindings = Beam->OnObjectTransformChanged.GetNumBindings();
	UBeamViewModel* ViewModel = Subsystem()->GetOrCreateViewModel<UBeamViewModel>(Beam);
	ASSERT_NE(ViewModel, nullptr);
	// The handler is looked up by name, so renaming it means changing this text as well.
	EXPECT_TRUE(Beam->OnObjectDestroyed.Contains(Subsystem(), TEXT("OnModelDestroyed")));
	EXPECT_EQ(Beam->OnObjectRotationChanged.GetNumBindings(), RotationBindings + 1);
	EXPECT_EQ(Beam->OnObjectTransformChanged.GetNumBindings(), TransformBindings + 1);
	ASSERT_EQ(Subsystem()->GetOrCreateViewModel<UBeamViewModel>(Beam), ViewModel);
	EXPECT_EQ(Beam->OnObjectRotationChanged.GetNumBindings(), RotationBindings + 1) << "bound once";

	// The destroyed event as the object sends it, while the object still stands, so its events can be inspected.
	Beam->OnObjectDestroyed.Broadcast(TScriptInterface<IInteractable>(Beam));
	EXPECT_EQ(Subsystem()->FindViewModel(Beam), nullptr);
	EXPECT_FALSE(Beam->OnObjectDestroyed.Contains(Subsystem(), TEXT("OnModelDestroyed"))) << "the subsystem unbound itself";
	// A weak pointer lets the collection below take the view model. After that the raw pointer
	// must not be used.
	const TWeakObjectPtr<UBeamViewModel> Weak(ViewModel);
	CollectGarbage();
	EXPECT_FALSE(Weak.IsValid()) << "nothing keeps the view model any more";
	// Read only after the collection, because it is the end of the view model, not its removal
	// from the cache, that takes its bindings off the beam.
	EXPECT_EQ(Beam->OnObjectRotationChanged.GetNumBindings(), RotationBindings) << "its end unbound it from the beam";
	EXPECT_EQ(Beam->OnObjectTransformChanged.GetNumBindings(), TransformBindings);

	// Deleting a light through its own operation does the same.
	ABaseLightActor* Light = SpawnLight(TEXT("Spot"));
	ASSERT_NE(Light, nullptr);
	ASSERT_NE(Subsystem()->GetOrCreateViewModel<ULightViewModel>(Light), nullptr);
	// Here the light's own deletion has to set off the clean-up; the test does not broadcast the
	// event by hand.
	Light->DeleteObject();
	EXPECT_EQ(Subsystem()->FindViewModel(Light), nullptr);
	// A lookup by key could miss an entry whose key is stale but whose view model still refers to
	// the light, so the values are walked instead.
	for (const TPair<TWeakObjectPtr<UObject>, TObjectPtr<UHVViewModelBase>>& Entry : Subsystem()->ViewModelCache)
	{
		EXPECT_NE(Entry.Value.Get() ? Entry.Value->GetModel() : nullptr, Light);
	}
}
