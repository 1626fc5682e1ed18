/*
 * Checks the view models behind the spectator camera and the material picker by writing values
 * through field ids or slider handlers and comparing the camera, the view model and the
 * announcements. The camera tests build a view model straight from the fixture's pawn, while the
 * picker test asks the subsystem for its one. Listener objects record a text tag per announcement
 * in the order heard, so a test can compare a sequence as well as a count. A new view model takes
 * its values from the camera, so camera state that a test wants read must be set before the view
 * model is made.
 */
#include "CineCameraComponent.h"
#include "Core/HVSpectatorPawn.h"
#include "UObject/StrongObjectPtr.h"
#include "ViewModels/HVViewModelSubsystem.h"
#include "ViewModels/MaterialPickerViewModel.h"
#include "ViewModels/SpectatorPawnViewModel.h"
#include "ViewModelsTestFixture.h"
#include "ViewModelsTestTypes.h"

namespace
{
constexpr uint8 Field(ESpectatorPawnVMProp Prop)
{
	return static_cast<uint8>(Prop);
}
} // namespace

class FCameraViewModelTest : public FViewModelsTest
{
protected:
	// Gives a separate view model per call, so one case cannot see values left by an earlier one.
	// The object goes into Keep before it is initialised, because the local raw pointer does not
	// hold it against garbage collection.
	USpectatorPawnViewModel* MakeViewModel()
	{
		USpectatorPawnViewModel* ViewModel = NewObject<USpectatorPawnViewModel>();
		Keep.Emplace(ViewModel);
		ViewModel->InitializeFromPawn(SpectatorPawn());
		return ViewModel;
	}
	// Null when there is no pawn, so a single assertion on the camera covers both.
	UCineCameraComponent* Camera() const { return SpectatorPawn() ? SpectatorPawn()->GetCameraComponent() : nullptr; }
};

TEST_F(FCameraViewModelTest, AConstrainedRatioReadsAsTheNearestKnownOne)
{
	ASSERT_NE(Camera(), nullptr);
	struct FRatioCase
	{
		bool bConstrained;
		float Ratio;
		EAspectRatio Read;
	};
	// The nearest ratio only counts when it is close: 1.78 is about 0.002 from 16/9 and matches,
	// while 1.6 is about 0.18 from 16/9 and 0.27 from 4/3 and reads as None. The last row repeats
	// 1.78 without the constraint, which makes the ratio irrelevant.
	const FRatioCase Cases[] = {
		{true, 1.78f, EAspectRatio::AR_16_9},
		{true, 1.6f, EAspectRatio::None},
		{true, 0.75f, EAspectRatio::AR_3_4},
		{false, 1.78f, EAspectRatio::None},
	};
	for (const FRatioCase& Case : Cases)
	{
		Camera()->SetConstraintAspectRatio(Case.bConstrained);
		Camera()->SetAspectRatio(Case.Ratio);
		USpectatorPawnViewModel* ViewModel = MakeViewModel();
		EXPECT_EQ(ViewModel->GetByteValue(Field(ESpectatorPawnVMProp::AspectRatio)), static_cast<uint8>(Case.Read)) << Case.Ratio << (Case.bConstrained ? " constrained" : "");
	}

	// Choosing a ratio constrains the camera to it.
	USpectatorPawnViewModel* ViewModel = MakeViewModel();
	ViewModel->SetByteValue(Field(ESpectatorPawnVMProp::AspectRatio), EAspectRatio::AR_4_3);
	EXPECT_TRUE(Camera()->bConstrainAspectRatio);
	EXPECT_NEAR(Camera()->GetAspectRatio(), 4.0f / 3.0f, 1e-5f);
	ViewModel->SetByteValue(Field(ESpectatorPawnVMProp::AspectRatio), EAspectRatio::None);
	EXPECT_FALSE(Camera()->bConstrainAspectRatio);
}

TEST_F(FCameraViewModelTest, ResolutionsFollowTheRatioAndQuality)
{
	struct FResolutionCase
	{
		EAspectRatio Ratio;
		int32 Level;
		FVector2D Size;
	};
	// The 9:16 size is a 16:9 one with its sides swapped. Not each size keeps the requested shape:
	// 4:3 at level 5 expects 11520 x 6480, which is 1.78, and the cast value 9 expects the 16:9
	// size 3840 x 2160.
	const FResolutionCase Cases[] = {
		{EAspectRatio::AR_4_3, 2, FVector2D(4320, 3240)},
		{EAspectRatio::AR_4_3, 5, FVector2D(11520, 6480)},
		{EAspectRatio::None, 0, FVector2D(1920, 1080)},
		{EAspectRatio::AR_16_9, 3, FVector2D(7680, 4320)},
		{EAspectRatio::AR_9_16, 1, FVector2D(2160, 3840)},
		{EAspectRatio::AR_1_1, 0, FVector2D(1024, 1024)},
		{static_cast<EAspectRatio>(9), 1, FVector2D(3840, 2160)},
	};
	for (const FResolutionCase& Case : Cases)
	{
		EXPECT_EQ(USpectatorPawnViewModel::GetResolutionForAspectRatio(Case.Ratio, Case.Level), Case.Size) << int32(Case.Ratio) << " at level " << Case.Level;
	}
	// Unlike the resolution, the ratio has no fallback for this value and comes back as 0, so a
	// caller must test it before dividing by it.
	EXPECT_FLOAT_EQ(USpectatorPawnViewModel::GetAspectRatioValue(static_cast<EAspectRatio>(9)), 0.0f);
}

TEST_F(FCameraViewModelTest, TheApertureSliderRunsFromF22ToF1Point2)
{
	USpectatorPawnViewModel* ViewModel = MakeViewModel();
	ASSERT_NE(Camera(), nullptr);
	struct FSliderCase
	{
		float Slider;
		float FStop;
	};
	// The values fit a straight line from 22 at slider 0 to 1.2 at slider 10: 22 - 5 * 2.08 =
	// 11.6. 12 and -3 lie beyond the ends and are held to 1.2 and 22.
	const FSliderCase Cases[] = {{5.0f, 11.6f}, {12.0f, 1.2f}, {0.0f, 22.0f}, {-3.0f, 22.0f}};
	for (const FSliderCase& Case : Cases)
	{
		ViewModel->OnApertureUIChanged(Case.Slider);
		EXPECT_NEAR(ViewModel->GetFloatValue(Field(ESpectatorPawnVMProp::Aperture)), Case.FStop, 1e-4f) << Case.Slider;
		EXPECT_NEAR(Camera()->GetCurrentAperture(), Case.FStop, 1e-4f) << Case.Slider;
	}
	// This handler does no remapping: 50 in is 50 back.
	ViewModel->OnFocalLengthUIChanged(50.0f);
	EXPECT_FLOAT_EQ(ViewModel->GetFloatValue(Field(ESpectatorPawnVMProp::FocalLength)), 50.0f);
}

TEST_F(FCameraViewModelTest, TrackingFocusOffDisablesTheFocus)
{
	USpectatorPawnViewModel* ViewModel = MakeViewModel();
	ASSERT_NE(Camera(), nullptr);
	UViewModelsTestListener* Toolbar = MakeListener();
	// Bound to the focus settings rather than to the tracking flag that is written below, so the
	// two entries counted later show that each switch announces the dependent field as well.
	Toolbar->Listen(ViewModel, Field(ESpectatorPawnVMProp::FocusSettings), TEXT("focus"));
	ViewModel->SetByteValue(Field(ESpectatorPawnVMProp::TrackingFocus), true);
	EXPECT_EQ(Camera()->GetFocusSettings().FocusMethod, ECameraFocusMethod::Tracking);
	ViewModel->SetByteValue(Field(ESpectatorPawnVMProp::TrackingFocus), false);
	EXPECT_EQ(Camera()->GetFocusSettings().FocusMethod, ECameraFocusMethod::Disable);
	EXPECT_EQ(ViewModel->FocusSettings.FocusMethod, ECameraFocusMethod::Disable);
	EXPECT_EQ(Toolbar->Heard.Num(), 2);

	// Applying a saved camera position announces every field once.
	UViewModelsTestListener* Panel = MakeListener();
	for (const ESpectatorPawnVMProp Prop : {ESpectatorPawnVMProp::FocalLength, ESpectatorPawnVMProp::Aperture, ESpectatorPawnVMProp::TrackingFocus, ESpectatorPawnVMProp::FocusSettings, ESpectatorPawnVMProp::AspectRatio})
	{
		Panel->Listen(ViewModel, Field(Prop), FString::FromInt(Field(Prop)));
	}
	FCameraFocusSettings Focus;
	Focus.FocusMethod = ECameraFocusMethod::Tracking;
	ViewModel->ApplyCameraSettings(24.0f, 4.0f, Focus, EAspectRatio::AR_1_1);
	// This is the order of the announcements, not of the ids: 5 comes before 4. A repeated
	// announcement would fail here too.
	EXPECT_EQ(Panel->Heard, (TArray<FString>{TEXT("0"), TEXT("1"), TEXT("3"), TEXT("5"), TEXT("4")}));
	EXPECT_FLOAT_EQ(Camera()->GetCurrentFocalLength(), 24.0f);
	// The flag is derived from the focus method: only FocusMethod was set to Tracking in the
	// settings passed in.
	EXPECT_EQ(ViewModel->GetByteValue(Field(ESpectatorPawnVMProp::TrackingFocus)), 1);
	EXPECT_TRUE(Camera()->bConstrainAspectRatio);
}

TEST_F(FViewModelsTest, SwitchingPickingOnTwiceBroadcastsOnce)
{
	UMaterialPickerViewModel* Picker = Subsystem()->GetOrCreateViewModel<UMaterialPickerViewModel>();
	ASSERT_NE(Picker, nullptr);
	EXPECT_FALSE(Picker->IsPickingActive()) << "picking starts off";
	UViewModelsTestListener* Toolbar = MakeListener();
	Toolbar->Listen(Picker, static_cast<uint8>(EMaterialPickerVMProp::PickingActive), TEXT("field"));
	// The picker reports on two channels, the field's listeners and this delegate. One listener on
	// both shows their order: the field first, then the delegate.
	Picker->OnPickingStateChanged.AddDynamic(Toolbar, &UViewModelsTestListener::OnPickingStateChanged);
	Picker->SetPickingActive(true);
	Picker->SetPickingActive(true);
	EXPECT_TRUE(Picker->IsPickingActive());
	EXPECT_EQ(Toolbar->Heard, (TArray<FString>{TEXT("field"), TEXT("on")}));
	Picker->TogglePickingMode();
	EXPECT_FALSE(Picker->IsPickingActive());
	// The record was not reset, so it still begins with the two entries from switching on;
	// toggling adds one entry per channel.
	EXPECT_EQ(Toolbar->Heard, (TArray<FString>{TEXT("field"), TEXT("on"), TEXT("field"), TEXT("off")}));
}
