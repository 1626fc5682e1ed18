/*
 * Checks that a light and its view model stay in step in both directions, for point, rect and spot
 * lights. Values set on an actor before its view model is first requested test the take-over at
 * creation; later moves of the actor test the events, and writes by field id test the way back to
 * the actor. A bit mask records which values are off their defaults, and the reset event is
 * announced when that mask leaves zero or returns to it.
 */
#include "Actors/BaseLightActor.h"
#include "Actors/PointLightActor.h"
#include "Actors/RectLightActor.h"
#include "Actors/SpotLightActor.h"
#include "ViewModels/HVViewModelSubsystem.h"
#include "ViewModels/LightViewModel.h"
#include "ViewModelsTestFixture.h"
#include "ViewModelsTestTypes.h"

namespace
{
// Covers the float and event ids only. Colour ids belong to another enum, so the colour calls
// below pass 0 directly.
constexpr uint8 Field(ELightVMProp Prop)
{
	return static_cast<uint8>(Prop);
}
} // namespace

class FLightViewModelTest : public FViewModelsTest
{
protected:
	// Accepts null, so the result of a failed spawn or cast can be passed straight in. ADD_FAILURE
	// marks the test as failed but does not stop it, and a function with a return value cannot use
	// ASSERT, so callers still have to check for null.
	ULightViewModel* ViewModelOf(ABaseLightActor* Light)
	{
		ULightViewModel* ViewModel = Light ? Subsystem()->GetOrCreateViewModel<ULightViewModel>(Light) : nullptr;
		if (!ViewModel)
		{
			ADD_FAILURE() << "no light view model";
		}
		return ViewModel;
	}

	/** A listener on every id the light view model announces. */
	UViewModelsTestListener* ListenToAll(ULightViewModel* ViewModel)
	{
		UViewModelsTestListener* Panel = MakeListener();
		// Relies on ResetStateEvent being the highest id; one added after it would not be heard.
		for (uint8 Id = 0; Id <= Field(ELightVMProp::ResetStateEvent); ++Id)
		{
			Panel->Listen(ViewModel, Id, FString::FromInt(Id));
		}
		return Panel;
	}
};

TEST_F(FLightViewModelTest, TheModifiedMaskFollowsValuesOffTheirDefaults)
{
	ULightViewModel* ViewModel = ViewModelOf(SpawnLight(TEXT("Point")));
	ASSERT_NE(ViewModel, nullptr);
	EXPECT_EQ(ViewModel->LightKind, 1);
	ASSERT_EQ(ViewModel->ModifiedMask, 0) << "a new point light has its defaults";
	UViewModelsTestListener* Panel = MakeListener();
	Panel->Listen(ViewModel, Field(ELightVMProp::ResetStateEvent), TEXT("reset"));

	ViewModel->SetFloatValue(Field(ELightVMProp::Intensity), 9.0f);
	// Each value has its own bit: intensity alone gives 16, and with the attenuation radius the
	// mask becomes 16 + 32 = 48.
	EXPECT_EQ(ViewModel->ModifiedMask, 1 << 4);
	EXPECT_FLOAT_EQ(ViewModel->LightActor->GetLightIntensity(), 9.0f);
	ViewModel->SetFloatValue(Field(ELightVMProp::AttenuationRadius), 1200.0f);
	EXPECT_EQ(ViewModel->ModifiedMask, (1 << 4) | (1 << 5));
	EXPECT_EQ(Panel->Heard.Num(), 1) << "only the step from zero to non-zero is announced";
	// 1000 and 8 are the defaults. The mask goes from 48 to 16 and then to 0, and only the second
	// step is announced.
	ViewModel->SetFloatValue(Field(ELightVMProp::AttenuationRadius), 1000.0f);
	ViewModel->SetFloatValue(Field(ELightVMProp::Intensity), 8.0f);
	EXPECT_EQ(ViewModel->ModifiedMask, 0);
	EXPECT_EQ(Panel->Heard.Num(), 2) << "and the step back";

	struct FColorCase
	{
		FLinearColor Color;
		bool bModified;
	};
	// The rows depend on their order. Blue at 0.99995 is within tolerance of white, 0.9 sets the
	// bit, and white clears it again.
	const FColorCase Cases[] = {
		{FLinearColor(1.0f, 1.0f, 0.99995f, 1.0f), false},
		{FLinearColor(1.0f, 1.0f, 0.9f, 1.0f), true},
		{FLinearColor::White, false},
	};
	for (const FColorCase& Case : Cases)
	{
		ViewModel->SetColorValue(0, Case.Color);
		EXPECT_EQ((ViewModel->ModifiedMask & (1 << ULightViewModel::ColorModifiedBit)) != 0, Case.bModified) << TCHAR_TO_UTF8(*Case.Color.ToString());
	}
	// Two from the floats and two from the colours: the bit going on and going off. The first row
	// changes nothing in the mask.
	EXPECT_EQ(Panel->Heard.Num(), 4);
}

TEST_F(FLightViewModelTest, HeightAndAnglesFollowTheLight)
{
	// The fraction of exactly one half tests the rounding on creation; 120.4 below tests rounding
	// down after a move.
	ABaseLightActor* Light = SpawnLight(TEXT("Point"), FVector(0, 0, 120.5));
	ULightViewModel* ViewModel = ViewModelOf(Light);
	ASSERT_NE(ViewModel, nullptr);
	EXPECT_FLOAT_EQ(ViewModel->GetFloatValue(Field(ELightVMProp::DistanceFloor)), 121.0f) << "half up";
	UViewModelsTestListener* Panel = MakeListener();
	Panel->Listen(ViewModel, Field(ELightVMProp::TransformEvent), TEXT("transform"));

	Light->SetObjectLocation(FVector(10, 0, 120.4));
	EXPECT_FLOAT_EQ(ViewModel->GetFloatValue(Field(ELightVMProp::DistanceFloor)), 120.0f);
	EXPECT_EQ(Panel->Heard.Num(), 1);

	struct FYawCase
	{
		double Yaw;
		float Shown;
	};
	// Angles are shown from 0 up to, but not including, 360: -90 becomes -90 + 360 = 270, and
	// 359.99995 is close enough to a full turn to show as 0.
	const FYawCase Cases[] = {{-90.0, 270.0f}, {359.99995, 0.0f}, {45.0, 45.0f}};
	for (const FYawCase& Case : Cases)
	{
		Light->SetObjectRotation(FRotator(0.0, Case.Yaw, 0.0));
		EXPECT_NEAR(ViewModel->GetFloatValue(Field(ELightVMProp::YAngle)), Case.Shown, 1e-3) << "yaw " << Case.Yaw;
	}

	// A panel edit moves the light.
	ViewModel->SetFloatValue(Field(ELightVMProp::DistanceFloor), 250.0f);
	EXPECT_DOUBLE_EQ(Light->GetActorLocation().Z, 250.0);
	// The light keeps its own record of the height, which must follow the edit together with its
	// location.
	EXPECT_FLOAT_EQ(Light->DistanceFromGround, 250.0f);
	ViewModel->SetFloatValue(Field(ELightVMProp::XAngle), 30.0f);
	EXPECT_NEAR(Light->GetActorRotation().Pitch, 30.0, 1e-3);
}

TEST_F(FLightViewModelTest, ShapeValuesAreTakenOverByKind)
{
	APointLightActor* Point = Cast<APointLightActor>(SpawnLight(TEXT("Point")));
	ARectLightActor* Rect = Cast<ARectLightActor>(SpawnLight(TEXT("Rect")));
	ASSERT_NE(Point, nullptr);
	ASSERT_NE(Rect, nullptr);
	// Set on the actors before a view model exists, so the values can only arrive through the
	// take-over at creation.
	Point->SetSoftSourceRadius(70.0f);
	Rect->SetBarnDoorAngle(45.0f);
	Rect->SetBarnDoorLength(20.0f);
	ULightViewModel* PointModel = ViewModelOf(Point);
	ULightViewModel* RectModel = ViewModelOf(Rect);
	ASSERT_NE(PointModel, nullptr);
	ASSERT_NE(RectModel, nullptr);
	EXPECT_FLOAT_EQ(PointModel->GetFloatValue(Field(ELightVMProp::SoftSourceRadius)), 70.0f);
	// The mask is worked out at take-over too: a soft source radius of 70 sets bit 7 without an
	// edit through the view model.
	EXPECT_EQ(PointModel->ModifiedMask, 1 << 7);
	EXPECT_EQ(RectModel->LightKind, 2);
	EXPECT_FLOAT_EQ(RectModel->GetFloatValue(Field(ELightVMProp::BarnDoorAngle)), 45.0f);
	EXPECT_FLOAT_EQ(RectModel->GetFloatValue(Field(ELightVMProp::BarnDoorLength)), 20.0f);

	// A setter of another kind is skipped.
	RectModel->SetFloatValue(Field(ELightVMProp::SourceRadius), 12.0f);
	PointModel->SetFloatValue(Field(ELightVMProp::SourceWidth), 12.0f);
	// The width sent to the point light must not end up in its source radius, which still has the
	// default 50.
	EXPECT_FLOAT_EQ(Point->GetSourceRadius(), 50.0f);
	// The same id does work on the kind that has a width, so the skip above depends on the kind of
	// light.
	RectModel->SetFloatValue(Field(ELightVMProp::SourceWidth), 100.0f);
	EXPECT_FLOAT_EQ(Rect->GetSourceWidth(), 100.0f);
}

TEST_F(FLightViewModelTest, ResettingASpotLightRestoresItsCones)
{
	ASpotLightActor* Spot = Cast<ASpotLightActor>(SpawnLight(TEXT("Spot")));
	ULightViewModel* ViewModel = ViewModelOf(Spot);
	ASSERT_NE(ViewModel, nullptr);
	EXPECT_EQ(ViewModel->LightKind, 3);
	ViewModel->SetFloatValue(Field(ELightVMProp::OuterConeAngle), 60.0f);
	ViewModel->SetFloatValue(Field(ELightVMProp::InnerConeAngle), 20.0f);
	ViewModel->SetFloatValue(Field(ELightVMProp::SourceRadius), 10.0f);
	// Takes red down to 0.2, so that finding it at 1 after the reset proves something.
	ViewModel->SetColorValue(0, FLinearColor(0.2f, 0.4f, 1.0f, 1.0f));
	ASSERT_NE(ViewModel->ModifiedMask, 0);
	UViewModelsTestListener* Panel = MakeListener();
	// Bound after the edits, so what it records can only come from the reset.
	Panel->Listen(ViewModel, Field(ELightVMProp::ResetStateEvent), TEXT("reset"));

	ViewModel->ResetToDefaults();
	// 0, 44 and 50 are the defaults for the inner cone, the outer cone and the source radius. The
	// actor is checked as well as the view model's field, since a reset has to change both.
	EXPECT_FLOAT_EQ(Spot->GetInnerConeAngle(), 0.0f);
	EXPECT_FLOAT_EQ(Spot->GetOuterConeAngle(), 44.0f);
	EXPECT_FLOAT_EQ(Spot->GetSourceRadius(), 50.0f);
	EXPECT_FLOAT_EQ(ViewModel->GetFloatValue(Field(ELightVMProp::OuterConeAngle)), 44.0f);
	EXPECT_NEAR(Spot->GetLightColor().R, 1.0f, 1e-3f);
	EXPECT_EQ(ViewModel->ModifiedMask, 0);
	EXPECT_FALSE(Panel->Heard.IsEmpty()) << "the reset button hears that nothing is modified any more";
}

TEST_F(FLightViewModelTest, ResettingALightAtItsDefaultsTellsNobody)
{
	for (const TCHAR* Kind : {TEXT("Point"), TEXT("Rect"), TEXT("Spot")})
	{
		ULightViewModel* ViewModel = ViewModelOf(SpawnLight(Kind));
		ASSERT_NE(ViewModel, nullptr);
		// A new rect light's barn doors are shorter than the panel's default, so one reset brings it there first.
		ViewModel->ResetToDefaults();
		ASSERT_EQ(ViewModel->ModifiedMask, 0) << TCHAR_TO_UTF8(Kind);
		// Bound after the first reset, so only the second one can be heard. With the values
		// already at their defaults, no id may be announced, not even the reset event.
		UViewModelsTestListener* Panel = ListenToAll(ViewModel);
		ViewModel->ResetToDefaults();
		EXPECT_TRUE(Panel->Heard.IsEmpty()) << TCHAR_TO_UTF8(Kind) << ": " << TCHAR_TO_UTF8(*FString::Join(Panel->Heard, TEXT(", ")));
	}
}
