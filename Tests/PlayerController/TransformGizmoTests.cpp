/*
 * Hovers, presses, drags and releases the handles of a transform gizmo and checks what happens to
 * the actor it is attached to. The fixture places a target and a gizmo in the 3D view, and its
 * helpers turn world points into screen points, so a drag can be given in pixels. A drag needs a
 * hovered handle, then the press, then a pointer move and some world time for the timed drag
 * steps; the release ends it. Most tests call the gizmo directly, while the last two go through
 * the selection manager and the controller's mouse input.
 */
#include "PlayerControllerTestFixture.h"

#include "Components/StaticMeshComponent.h"
#include "Engine/GameViewportClient.h"
#include "Engine/World.h"
#include "GizmoTestTypes.h"
#include "Managers/CustomTransformGizmo.h"
#include "Managers/SelectionManager.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "Materials/MaterialInterface.h"
#include "TimerManager.h"

namespace
{
/**
 * The 3D view looking 30 degrees down along +X from (0, 0, 150), a target on the floor where the view's centre
 * meets it, and a gizmo on the target. Handles are hovered directly: their meshes come with the content.
 */
class FTransformGizmoTest : public FPlayerControllerTest
{
protected:
	void SetUp() override
	{
		FPlayerControllerTest::SetUp();
		Controller()->SwitchTo3DMode();
		TickFrame();
		UWorld* World = Harness->GetWorld();
		// From a height of 150 and 30 degrees down, the middle of the view meets the floor at 150
		// / tan(30) = 259.8, hence X = 260.
		Target = World->SpawnActor<AGizmoTestTarget>(FVector(260.0, 0.0, 0.0), FRotator::ZeroRotator);
		Gizmo = World->SpawnActor<ACustomTransformGizmo>(FVector(260.0, 0.0, 0.0), FRotator::ZeroRotator);
		ASSERT_NE(Target, nullptr);
		ASSERT_NE(Gizmo, nullptr);
		// Attaching makes the gizmo follow the target's moves, but does not tell it what to
		// change. That takes the separate SetTargetActor call.
		Gizmo->AttachToActor(Target, FAttachmentTransformRules::SnapToTargetNotIncludingScale);
		Gizmo->SetTargetActor(TScriptInterface<IInteractable>(Target));
		PointAt(Project(Target->GetActorLocation()));
	}

	FVector2D Project(const FVector& World) const
	{
		FVector2D Screen;
		// A fatal assertion cannot be used in a function that returns a value, so a failed
		// projection is only recorded and the test goes on.
		EXPECT_TRUE(Controller()->ProjectWorldLocationToScreen(World, Screen));
		return Screen;
	}

	void PointAt(FVector2D Screen)
	{
		App().MoveMouse(Screen);
		Harness->GetEngine()->GameViewport->SetMousePosition(Screen);
	}

	/** Grabs the handle at the pointer's place, moves the pointer and lets a few drag steps run. */
	void Drag(UStaticMeshComponent* Handle, FVector2D From, FVector2D To)
	{
		// The order matters: the press acts on the handle hovered at that moment, and the drag is
		// measured from the pointer's place at the press. The target changes only in the timed
		// steps, so time has to pass after the second PointAt. The drag is left running for the
		// test to inspect, and the caller ends it with OnPointerUp.
		PointAt(From);
		Gizmo->UpdateHoveredComponent(Handle);
		Gizmo->OnPointerDown();
		PointAt(To);
		Harness->AdvanceSeconds(0.1);
	}

	FTimerManager& Timers() const { return Harness->GetWorld()->GetTimerManager(); }

	AGizmoTestTarget* Target = nullptr;
	ACustomTransformGizmo* Gizmo = nullptr;
};
} // namespace

TEST_F(FTransformGizmoTest, ModesFollowTheTargetsCapabilitiesAndTheSameModeTwiceSwitchesOff)
{
	Target->Capabilities = ETransformCapability::Translation | ETransformCapability::Rotation;
	// SetUp has already handed over this target, so it is set again for the gizmo to take in the
	// changed capabilities. Two single flags together make the 3 expected below.
	Gizmo->SetTargetActor(TScriptInterface<IInteractable>(Target));
	EXPECT_EQ(Gizmo->GetTransformCapabilities(), 3);
	EXPECT_EQ(Gizmo->GetCurrentMode(), EGizmoMode::None);

	// Scale and Dimensions are not among the target's capabilities, so asking for them must leave
	// the gizmo without a mode.
	Gizmo->SetGizmoMode(EGizmoMode::Scale);
	EXPECT_EQ(Gizmo->GetCurrentMode(), EGizmoMode::None);
	Gizmo->SetGizmoMode(EGizmoMode::Dimensions);
	EXPECT_EQ(Gizmo->GetCurrentMode(), EGizmoMode::None);

	// Through the controller's mode keys: index 0 is translation.
	Controller()->CustomTransformGizmo = Gizmo;
	Key(EKeys::One, IE_Pressed);
	Key(EKeys::One, IE_Released);
	EXPECT_EQ(Gizmo->GetCurrentMode(), EGizmoMode::Translation);
	EXPECT_TRUE(Gizmo->XTranslationHandle->IsVisible());
	EXPECT_TRUE(Gizmo->ScreenTranslationHandle->IsVisible());
	EXPECT_FALSE(Gizmo->XRotationHandle->IsVisible());
	// The guide lines show only during a drag.
	EXPECT_FALSE(Gizmo->TranslationHelper_X->IsVisible());

	Gizmo->SetGizmoMode(EGizmoMode::Rotation);
	EXPECT_EQ(Gizmo->GetCurrentMode(), EGizmoMode::Rotation);
	EXPECT_FALSE(Gizmo->XTranslationHandle->IsVisible());
	EXPECT_TRUE(Gizmo->ZRotationHandle->IsVisible());
	EXPECT_FALSE(Gizmo->AngleHelperMesh->IsVisible());
	// Asking for the active mode again works as a toggle, whereas asking for another mode, as
	// above, switches over directly.
	Gizmo->SetGizmoMode(EGizmoMode::Rotation);
	EXPECT_EQ(Gizmo->GetCurrentMode(), EGizmoMode::None);
	EXPECT_FALSE(Gizmo->ZRotationHandle->IsVisible());

	// A new target starts without a mode.
	Gizmo->SetGizmoMode(EGizmoMode::Translation);
	Gizmo->SetTargetActor(TScriptInterface<IInteractable>(Target));
	EXPECT_EQ(Gizmo->GetCurrentMode(), EGizmoMode::None);
}

TEST_F(FTransformGizmoTest, TheHighestPriorityHandleUnderTheCursorWins)
{
	// The mode has to be on first, since handles that are not shown are passed over.
	Gizmo->SetGizmoMode(EGizmoMode::Translation);
	// A plane handle beats an axis handle, and the screen handle beats both. The winners stand
	// last in these lists, so taking the first hit would fail.
	EXPECT_EQ(Gizmo->FindWinningHandle({Gizmo->XTranslationHandle, Gizmo->XYPlaneHandle}), Gizmo->XYPlaneHandle);
	EXPECT_EQ(Gizmo->FindWinningHandle({Gizmo->XYPlaneHandle, Gizmo->XTranslationHandle, Gizmo->ScreenTranslationHandle}), Gizmo->ScreenTranslationHandle);
	// On equal priority the earlier hit stays; hidden handles and guide lines never count.
	EXPECT_EQ(Gizmo->FindWinningHandle({Gizmo->YTranslationHandle, Gizmo->XTranslationHandle}), Gizmo->YTranslationHandle);
	EXPECT_EQ(Gizmo->FindWinningHandle({Gizmo->XRotationHandle, Gizmo->TranslationHelper_X}), nullptr);

	// The hovered handle shows the hover colour and gets its own back afterwards.
	Gizmo->GizmoAxisMaterial = LoadObject<UMaterialInterface>(nullptr, TEXT("/Game/Materials/M_GizmoAxis.M_GizmoAxis"));
	ASSERT_NE(Gizmo->GizmoAxisMaterial, nullptr);
	// Has to run after the base material is set, as the coloured instances read below are made
	// from it.
	Gizmo->CreateHandleMaterials();
	auto ColorOf = [](UStaticMeshComponent* Mesh)
	{
		UMaterialInstanceDynamic* Material = Cast<UMaterialInstanceDynamic>(Mesh->GetMaterial(0));
		// A handle without a dynamic material yields Transparent, which matches none of the
		// expected colours, so the comparison fails instead of the test crashing.
		return Material ? Material->K2_GetVectorParameterValue(FName(TEXT("Color"))) : FLinearColor::Transparent;
	};
	// A plane handle has the colour of the axis it stands at right angles to: XY is blue like Z,
	// YZ red like X.
	EXPECT_EQ(ColorOf(Gizmo->XYPlaneHandle), FLinearColor(0.0f, 0.0f, 1.0f, 1.0f));
	EXPECT_EQ(ColorOf(Gizmo->YZPlaneHandle), FLinearColor(1.0f, 0.0f, 0.0f, 1.0f));
	UMaterialInstanceDynamic* Guide = Cast<UMaterialInstanceDynamic>(Gizmo->TranslationHelper_Y->GetMaterial(0));
	ASSERT_NE(Guide, nullptr);
	EXPECT_FLOAT_EQ(Guide->K2_GetScalarParameterValue(FName(TEXT("Opacity"))), 0.33f);

	Gizmo->UpdateHoveredComponent(Gizmo->XYPlaneHandle);
	EXPECT_TRUE(Controller()->bIsGizmoInteracting);
	EXPECT_EQ(ColorOf(Gizmo->XYPlaneHandle), Gizmo->HoverColor);
	Gizmo->UpdateHoveredComponent(Gizmo->XTranslationHandle);
	EXPECT_EQ(ColorOf(Gizmo->XYPlaneHandle), FLinearColor(0.0f, 0.0f, 1.0f, 1.0f));
	EXPECT_EQ(ColorOf(Gizmo->XTranslationHandle), Gizmo->HoverColor);
	// Null stands for a pointer over no handle. It must restore the last handle's colour and clear
	// the controller's flag, just as moving on to another handle restores the one before.
	Gizmo->UpdateHoveredComponent(nullptr);
	EXPECT_FALSE(Controller()->bIsGizmoInteracting);
	EXPECT_EQ(ColorOf(Gizmo->XTranslationHandle), FLinearColor(1.0f, 0.0f, 0.0f, 1.0f));
}

TEST_F(FTransformGizmoTest, TranslationFollowsTheHandlesAxisOrPlane)
{
	Gizmo->SetGizmoMode(EGizmoMode::Translation);
	const FVector2D Start = Project(Target->GetActorLocation());
	// Screen Y grows downwards, so -40 moves the pointer up, which is away from the camera along
	// +X. The sideways 60 pixels must not leak into Y.
	Drag(Gizmo->XTranslationHandle, Start, Start + FVector2D(60.0, -40.0));
	EXPECT_TRUE(Gizmo->IsDragging());
	EXPECT_TRUE(Gizmo->TranslationHelper_X->IsVisible());
	EXPECT_FALSE(Gizmo->TranslationHelper_Y->IsVisible());
	FVector Moved = Target->GetActorLocation();
	EXPECT_GT(Moved.X, 265.0);
	EXPECT_NEAR(Moved.Y, 0.0, 1e-6);
	EXPECT_NEAR(Moved.Z, 0.0, 1e-6);
	Gizmo->OnPointerUp();
	EXPECT_FALSE(Gizmo->IsDragging());
	EXPECT_FALSE(Gizmo->TranslationHelper_X->IsVisible());

	const FVector Before = Target->GetActorLocation();
	const FVector2D Again = Project(Before);
	// The start point is projected again because the first drag moved the target. On the plane
	// handle both X and Y may change, while Z has to stay.
	Drag(Gizmo->XYPlaneHandle, Again, Again + FVector2D(50.0, 30.0));
	Gizmo->OnPointerUp();
	Moved = Target->GetActorLocation();
	EXPECT_GT(FVector::Dist2D(Moved, Before), 10.0);
	EXPECT_NEAR(Moved.Z, Before.Z, 1e-6);
	EXPECT_GT(FMath::Abs(Moved.Y - Before.Y), 1.0);
}

TEST_F(FTransformGizmoTest, RingRotationSnapsToMultiplesOf45WithinFiveDegrees)
{
	Gizmo->SetGizmoMode(EGizmoMode::Rotation);
	const FVector Center = Target->GetActorLocation();
	// Gives the screen place of a point on a circle of radius 80 round the target in the floor
	// plane, so that a drag between two such points sweeps a known angle about Z.
	auto RingPoint = [&](double Degrees)
	{
		const double Radians = FMath::DegreesToRadians(Degrees);
		return Project(Center + FVector(FMath::Cos(Radians), FMath::Sin(Radians), 0.0) * 80.0);
	};
	struct FCase
	{
		double Degrees;
		double Applied;
		FLinearColor Color;
	};
	// 43 is 2 degrees from 45 and snaps to it, with the ring turning yellow. 51 is 6 degrees away,
	// outside the range, so it is applied as it is and the ring keeps the blue of Z.
	const FCase Cases[] = {
		{43.0, 45.0, FLinearColor(1.0f, 1.0f, 0.0f, 1.0f)},
		{51.0, 51.0, FLinearColor(0.0f, 0.0f, 1.0f, 1.0f)},
	};
	for (const FCase& Case : Cases)
	{
		// Each case starts from no rotation, so the yaw read afterwards is the angle of this drag
		// alone.
		Target->SetActorRotation(FRotator::ZeroRotator);
		Drag(Gizmo->ZRotationHandle, RingPoint(0.0), RingPoint(Case.Degrees));
		EXPECT_TRUE(Gizmo->AngleHelperMesh->IsVisible());
		// The accumulated angle stays the one the pointer swept, 43 and not 45, even when the
		// target is given the snapped value. Only the snapped yaw is exact; the other depends on
		// projected pixels, hence its wider tolerance.
		EXPECT_NEAR(FMath::RadiansToDegrees(Gizmo->GetAccumulatedAngle()), Case.Degrees, 0.5) << Case.Degrees;
		EXPECT_NEAR(Target->GetActorRotation().Yaw, Case.Applied, Case.Applied == 45.0 ? 1e-3 : 0.5) << Case.Degrees;
		EXPECT_NEAR(Target->GetActorRotation().Pitch, 0.0, 1e-3);
		EXPECT_EQ(Gizmo->GetRingColor(), Case.Color) << Case.Degrees;
		Gizmo->OnPointerUp();
		EXPECT_FALSE(Gizmo->AngleHelperMesh->IsVisible());
	}
}

TEST_F(FTransformGizmoTest, ScalingAdds1For200PixelsAlongTheAxisAndNeverGoesBelowTheFloor)
{
	Gizmo->SetGizmoMode(EGizmoMode::Scale);
	const FVector Root = Gizmo->RootSceneComponent->GetComponentLocation();
	const FVector2D From = Project(Root);
	// The direction in which the X axis runs on the screen, with length 1, so multiplying it by
	// 200 gives a drag of 200 pixels along the axis.
	const FVector2D Along = (Project(Root + FVector(100.0, 0.0, 0.0)) - From).GetSafeNormal();
	Drag(Gizmo->XScaleHandle, From, From + Along * 200.0);
	EXPECT_NEAR(Target->GetActorScale3D().X, 2.0, 1e-3);
	EXPECT_NEAR(Target->GetActorScale3D().Y, 1.0, 1e-9);
	// 2000 pixels backwards would give 1 - 10 = -9, a mirrored target. The scale is held at 0.0001
	// instead.
	PointAt(From - Along * 2000.0);
	Harness->AdvanceSeconds(0.05);
	EXPECT_NEAR(Target->GetActorScale3D().X, 0.0001, 1e-9);
	Gizmo->OnPointerUp();

	Drag(Gizmo->UniformScaleHandle, From, From + FVector2D(100.0, -100.0));
	// The drag goes 100 pixels right and 100 up and adds 1 to each axis. X starts from the floor
	// value the first drag left, hence 0.0001 + 1 = 1.0001, while Y and Z go from 1 to 2.
	EXPECT_TRUE(Target->GetActorScale3D().Equals(FVector(1.0001, 2.0, 2.0), 1e-3));
	Gizmo->OnPointerUp();
}

TEST_F(FTransformGizmoTest, ALockedTargetAndAPressBesideTheHandlesStartNothing)
{
	Gizmo->SetGizmoMode(EGizmoMode::Translation);
	const FTransform Before = Target->GetActorTransform();
	const FVector2D Start = Project(Target->GetActorLocation());

	Target->bLocked = true;
	Drag(Gizmo->XTranslationHandle, Start, Start + FVector2D(80.0, 0.0));
	EXPECT_FALSE(Gizmo->IsDragging());
	EXPECT_TRUE(Target->GetActorTransform().Equals(Before));
	// Unlocked again, so that in the second attempt the lack of a hovered handle is the only thing
	// that can stop the drag.
	Target->bLocked = false;

	Drag(nullptr, Start, Start + FVector2D(80.0, 0.0));
	EXPECT_FALSE(Gizmo->IsDragging());
	EXPECT_TRUE(Target->GetActorTransform().Equals(Before));
	// The hover poll keeps running.
	EXPECT_TRUE(Timers().IsTimerActive(Gizmo->GetGizmoTimerHandle()));
}

TEST_F(FTransformGizmoTest, TheSelectionManagerSpawnsTheGizmoAndHandsItTheSelectedObject)
{
	ASelectionManager* Selection = Controller()->SelectionManager;
	ASSERT_NE(Selection, nullptr);
	// The manager creates a gizmo of the given class itself. The fixture's own gizmo plays no part
	// in the checks that follow.
	ACustomTransformGizmo* Spawned = Cast<ACustomTransformGizmo>(Selection->Initialize(Controller(), ACustomTransformGizmo::StaticClass()));
	ASSERT_NE(Spawned, nullptr);
	ASSERT_TRUE(Selection->SelectObject(TScriptInterface<IInteractable>(Target)));
	EXPECT_EQ(Spawned->GetAttachParentActor(), Target);
	EXPECT_EQ(Spawned->TargetActor.GetObject(), Target);
	EXPECT_FALSE(Spawned->IsHidden());

	// An empty interface stands for no selection: the gizmo has to let go of its target and hide.
	Selection->SelectObject(TScriptInterface<IInteractable>());
	EXPECT_EQ(Spawned->TargetActor.GetObject(), nullptr);
	EXPECT_TRUE(Spawned->IsHidden());
}

TEST_F(FTransformGizmoTest, ALeftReleaseOverAPanelEndsTheDrag)
{
	Gizmo->SetGizmoMode(EGizmoMode::Translation);
	Gizmo->UpdateHoveredComponent(Gizmo->XTranslationHandle);
	Controller()->InputKey(EKeys::LeftMouseButton, IE_Pressed);
	// Input given to the controller is handled when the frame runs, so the press, and later the
	// release, needs a tick before its effect can be checked.
	TickFrame();
	ASSERT_TRUE(Gizmo->IsDragging());
	// From here the pointer counts as being over the interface. The release still has to reach the
	// gizmo, or the target would go on following the pointer with no button held.
	Controller()->BeginMouseOverUI();
	Controller()->InputKey(EKeys::LeftMouseButton, IE_Released);
	TickFrame();
	EXPECT_FALSE(Gizmo->IsDragging());
	EXPECT_TRUE(Timers().IsTimerActive(Gizmo->GetGizmoTimerHandle()));
	Controller()->EndMouseOverUI();
}
