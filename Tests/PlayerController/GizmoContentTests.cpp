// The editing map's gizmo from its content class: its meshes answer the hover trace, and the renderer draws it the
// same size on screen from near and far. A size mismatch writes both pictures next to the test's temporary output.
#include "PlayerControllerTestFixture.h"

#include "Components/StaticMeshComponent.h"
#include "Core/HVSpectatorPawn.h"
#include "Engine/GameViewportClient.h"
#include "Engine/StaticMesh.h"
#include "Engine/World.h"
#include "GizmoTestTypes.h"
#include "HAL/FileManager.h"
#include "IImageWrapperModule.h"
#include "Managers/CustomTransformGizmo.h"
#include "Managers/DimensionActor.h"
#include "Managers/SelectionManager.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "SceneRenderView.h"
#include "ViewportFrameRenderer.h"

#include <filesystem>

namespace
{
/** The 3D view and the content gizmo on a selected object at (0, 0, 100), in translation mode. */
class FGizmoContentTest : public FPlayerControllerTest
{
protected:
	void SetUp() override
	{
		// The base opens the map and ticks one frame, so the controller used on the next line
		// exists by then.
		FPlayerControllerTest::SetUp();
		Controller()->SwitchTo3DMode();
		TickFrame();
		Pawn = Cast<AHVSpectatorPawn>(Controller()->GetHVSpectatorPawn());
		ASSERT_NE(Pawn, nullptr);
		Gizmo = Cast<ACustomTransformGizmo>(Controller()->CustomTransformGizmo);
		ASSERT_NE(Gizmo, nullptr);
		Target = Harness->GetWorld()->SpawnActor<AGizmoTestTarget>(FVector(0.0, 0.0, 100.0), FRotator::ZeroRotator);
		// The target has to be selected before the mode is set, since every test relies on a gizmo
		// attached to a selection and showing its translation handles.
		ASSERT_TRUE(Controller()->SelectionManager->SelectObject(TScriptInterface<IInteractable>(Target)));
		Gizmo->SetGizmoMode(EGizmoMode::Translation);
	}

	/** The camera Distance away from the gizmo, looking at it from the front, a little from the side and above. */
	void LookFrom(double Distance)
	{
		// Rotation.Vector() has length 1, so stepping back along it by Distance puts the camera
		// exactly that far from the target. For 2500 the vector is about (0.814, 0.470, -0.342),
		// which gives a camera near (-2034, -1175, 955) for the target at (0, 0, 100).
		const FRotator Rotation(-20.0, 30.0, 0.0);
		Pawn->SmoothMoveCameraTo(Target->GetActorLocation() - Rotation.Vector() * Distance, Rotation, AHVSpectatorPawn::SmoothMoveStep);
		Pawn->UpdateSmoothMovement();
		TickFrame();
		Gizmo->CheckHoveredHandle();
	}

	// Gives the same position to Slate and to the game viewport. No frame runs and no trace is
	// made here, so a test calls CheckHoveredHandle itself before it reads the hovered handle.
	void PointAt(FVector2D Screen)
	{
		App().MoveMouse(Screen);
		Harness->GetEngine()->GameViewport->SetMousePosition(Screen);
	}

	/** The gizmo alone, from the player's view, in linear colour. */
	bool Render(FSceneRenderOutput& Output) const
	{
		FSceneRenderView View;
		Controller()->GetPlayerViewPoint(View.View.Location, View.View.Rotation);
		// View angle and picture size are the same on each call, so two renders can be compared
		// pixel by pixel. The black background matters too: CoveredArea takes anything brighter
		// for the gizmo.
		View.View.FOV = 15.0f;
		View.Size = FIntPoint(320, 240);
		View.Background = FLinearColor::Black;
		TArray<UPrimitiveComponent*> Primitives;
		Gizmo->GetComponents<UPrimitiveComponent>(Primitives);
		for (const UPrimitiveComponent* Primitive : Primitives)
		{
			View.ShowOnlyComponents.Add(Primitive);
		}
		return FViewportFrameRenderer::RenderScene(Harness->GetWorld(), View, Output);
	}

	// Bounding box, in pixels, of everything brighter than the background. The box starts out
	// invalid and becomes valid with the first bright pixel, so a wholly dark picture returns
	// bIsValid false.
	static FBox2D CoveredArea(const FSceneRenderOutput& Output)
	{
		FBox2D Area(ForceInit);
		for (int32 Y = 0; Y < Output.Size.Y; ++Y)
		{
			for (int32 X = 0; X < Output.Size.X; ++X)
			{
				// Pixels are stored row by row: in a picture 320 wide, X 3 and Y 2 is index 643.
				const FLinearColor& Pixel = Output.Color[Y * Output.Size.X + X];
				if (Pixel.R + Pixel.G + Pixel.B > 0.05f)
				{
					Area += FVector2D(X, Y);
				}
			}
		}
		return Area;
	}

	static void Save(const FString& Name, const FSceneRenderOutput& Output)
	{
		TArray<FColor> Pixels;
		for (const FLinearColor& Pixel : Output.Color)
		{
			// True asks for sRGB encoding, so the linear colours look right in an image viewer.
			Pixels.Add(Pixel.ToFColor(true));
		}
		const FString Path = UTF8ToFString((std::filesystem::temp_directory_path() / "halvorin-reference-failures").string()) / (Name + TEXT(".actual.png"));
		IFileManager::Get().MakeDirectory(*FPaths::GetPath(Path), true);
		TArray<uint8> Png;
		// FColor lies in memory as four bytes in BGRA order, hence the format and the factor 4:
		// 320 x 240 pixels make 307200 bytes. If compression fails, no file is written.
		if (IImageWrapperModule::Get().CompressImage(Png, EImageFormat::PNG, Pixels.GetData(), int64(Pixels.Num()) * 4, Output.Size.X, Output.Size.Y, ERGBFormat::BGRA, 8))
		{
			FFileHelper::SaveArrayToFile(Png, *Path);
		}
	}

	// Set by SetUp and owned by the world, so they must not be used once TearDown has reset the
	// harness.
	AHVSpectatorPawn* Pawn = nullptr;
	ACustomTransformGizmo* Gizmo = nullptr;
	AGizmoTestTarget* Target = nullptr;
};
} // namespace

TEST_F(FGizmoContentTest, TheContentGizmoHasItsMeshesAndItsHandlesAnswerTheHoverTrace)
{
	EXPECT_TRUE(Gizmo->GetClass()->bMadeFromContent);
	EXPECT_NE(Gizmo->GizmoAxisMaterial, nullptr);
	EXPECT_NE(Gizmo->DimensionActorClass, nullptr);
	TArray<UStaticMeshComponent*> Meshes;
	Gizmo->GetComponents<UStaticMeshComponent>(Meshes);
	// An exact count, so a mesh added to or lost from the content class fails here and this number
	// has to change with it.
	ASSERT_EQ(Meshes.Num(), 20);
	for (UStaticMeshComponent* Mesh : Meshes)
	{
		EXPECT_NE(Mesh->GetStaticMesh(), nullptr) << FStringToUTF8(Mesh->GetName());
		EXPECT_NE(Mesh->GetMaterial(0), nullptr) << FStringToUTF8(Mesh->GetName());
	}

	LookFrom(2500.0);
	EXPECT_TRUE(Gizmo->UniversalRoot->GetComponentScale().Equals(FVector(1.0), 1e-6)) << "2500 away gives scale 1";
	// The X arrow's shaft, halfway out, and the middle where the screen handle beats the plane and axis handles.
	FVector2D Screen;
	// At scale 1, 50 units along X from the centre lies on the shaft, which is why the scale is
	// checked first.
	ASSERT_TRUE(Controller()->ProjectWorldLocationToScreen(Target->GetActorLocation() + FVector(50.0, 0.0, 0.0), Screen));
	PointAt(Screen);
	Gizmo->CheckHoveredHandle();
	EXPECT_EQ(Gizmo->HoveredMeshComponent, Gizmo->XTranslationHandle);
	EXPECT_TRUE(Controller()->bIsGizmoInteracting);
	ASSERT_TRUE(Controller()->ProjectWorldLocationToScreen(Target->GetActorLocation(), Screen));
	PointAt(Screen);
	Gizmo->CheckHoveredHandle();
	EXPECT_EQ(Gizmo->HoveredMeshComponent, Gizmo->ScreenTranslationHandle);
	// A corner well away from the gizmo: leaving the handles must clear both the hovered component
	// and the controller's interaction flag, which the steps before had set.
	PointAt(FVector2D(5.0, 5.0));
	Gizmo->CheckHoveredHandle();
	EXPECT_EQ(Gizmo->HoveredMeshComponent, nullptr);
	EXPECT_FALSE(Controller()->bIsGizmoInteracting);
}

TEST_F(FGizmoContentTest, HandlesAnswerTheHoverTraceAtTheSizeTheyAreDrawn)
{
	// Nearer than 2500 the gizmo shrinks; its handles must answer where they are drawn, not where they were.
	for (const double Distance : {2500.0, 600.0, 10000.0})
	{
		LookFrom(Distance);
		// Offsets along the arrow are multiplied by the scale the gizmo has now. At 10000 units
		// the scale is 4, so the shaft is probed 200 units out and the tip 380.
		const double Scale = Gizmo->UniversalRoot->GetComponentScale().X;
		FVector2D Screen;
		ASSERT_TRUE(Controller()->ProjectWorldLocationToScreen(Target->GetActorLocation() + FVector(0.0, 50.0 * Scale, 0.0), Screen));
		PointAt(Screen);
		Gizmo->CheckHoveredHandle();
		EXPECT_EQ(Gizmo->HoveredMeshComponent, Gizmo->YTranslationHandle) << "Y arrow's shaft from " << Distance;
		ASSERT_TRUE(Controller()->ProjectWorldLocationToScreen(Target->GetActorLocation() + FVector(0.0, 95.0 * Scale, 0.0), Screen));
		PointAt(Screen);
		Gizmo->CheckHoveredHandle();
		EXPECT_EQ(Gizmo->HoveredMeshComponent, Gizmo->YTranslationHandle) << "Y arrow's tip from " << Distance;
	}
}

TEST_F(FGizmoContentTest, TheGizmoIsDrawnEquallyLargeFrom2500And10000Units)
{
	LookFrom(2500.0);
	FSceneRenderOutput Near;
	// Render uses the player's current view, so the near picture must be taken before the camera
	// moves away.
	ASSERT_TRUE(Render(Near));
	LookFrom(10000.0);
	EXPECT_TRUE(Gizmo->UniversalRoot->GetComponentScale().Equals(FVector(4.0), 1e-6)) << "four times as far, four times as large";
	FSceneRenderOutput Far;
	ASSERT_TRUE(Render(Far));

	const FBox2D NearArea = CoveredArea(Near);
	const FBox2D FarArea = CoveredArea(Far);
	ASSERT_TRUE(NearArea.bIsValid && FarArea.bIsValid) << "the gizmo is drawn";
	// Two tiny specks would also pass the comparison below, so the gizmo must span more than 40 of
	// the 320 pixels.
	EXPECT_GT(NearArea.GetSize().X, 40.0) << "large enough to mean something";
	int32 Different = 0;
	for (int32 Index = 0; Index < Near.Color.Num(); ++Index)
	{
		const FLinearColor Delta = Near.Color[Index] - Far.Color[Index];
		// Adds 1 when the largest channel difference exceeds 0.1: a delta of (0.02, 0.15, 0)
		// counts, (0.09, 0.09, 0.09) does not.
		Different += FMath::Max3(FMath::Abs(Delta.R), FMath::Abs(Delta.G), FMath::Abs(Delta.B)) > 0.1f;
	}
	// Allows for edge pixels: box corners may move by 2 pixels on each axis, and fewer than 76800
	// / 200 = 384 pixels may differ.
	const bool bSame = NearArea.Min.Equals(FarArea.Min, 2.0) && NearArea.Max.Equals(FarArea.Max, 2.0) && Different < Near.Color.Num() / 200;
	EXPECT_TRUE(bSame) << FStringToUTF8(NearArea.ToString()) << " against " << FStringToUTF8(FarArea.ToString()) << ", " << Different << " pixels differ";
	if (!bSame)
	{
		Save(TEXT("GizmoFrom2500"), Near);
		Save(TEXT("GizmoFrom10000"), Far);
	}
}
