// Part-edit mode in the 3D view: the entry rules, what entering selects, clicks and Shift-clicks on parts, box
// selection of parts, the hover overlay and every way out, with the pointer and keys driven as a user drives them.

#include "CoreMinimal.h"
#include "Actors/FloorGLTFActor.h"
#include "Actors/GltfPartGroupProxy.h"
#include "Actors/GltfPartProxy.h"
#include "Components/StaticMeshComponent.h"
#include "Engine/GameViewportClient.h"
#include "Engine/World.h"
#include "InputCoreTypes.h"
#include "Managers/PartEditModeManager.h"
#include "Managers/SelectionManager.h"
#include "Materials/Material.h"
#include "ModelsTestFixture.h"
#include "ModelsTestTypes.h"

namespace
{
/** One frame of the pointer tests. */
constexpr float FrameSeconds = 0.016f;
/** Along the view ray the models stay above the floor at this distance. */
constexpr double ViewDistance = 250.0;
/** Where a second model stands, to the camera's right of the row. */
constexpr double SideOffset = 75.0;

/**
 * A model of three 20 cm cubes in a row along its X axis, 45 cm apart, so that each shows on its own in the 3D
 * view, placed on the view ray in front of the 3D camera with its X axis along the camera's right.
 */
class FPartEditModeTest : public FModelsTest
{
protected:
	void SetUp() override
	{
		FModelsTest::SetUp();
		if (HasFatalFailure())
		{
			return;
		}
		FTestModel Row;
		Row.Parts = {
			{"Left_Cube", {-55, -10, -10}, {-35, 10, 10}, 0},
			{"Middle_Cube", {-10, -10, -10}, {10, 10, 10}, 0},
			{"Right_Cube", {35, -10, -10}, {55, 10, 10}, 0},
		};
		StoreModel(TEXT("700"), Row);
		FTestModel Single;
		Single.Parts = {{"Only", {-10, -10, -10}, {10, 10, 10}, 0}};
		StoreModel(TEXT("701"), Single);
		Controller()->SwitchTo3DMode();
		Frame();
		Overlay = NewObject<UMaterial>();
		Keep.Emplace(Overlay);
		Controller()->OverlayMaterial = Overlay;
	}

	UPartEditModeManager* Manager() const { return Controller()->PartEditModeManager; }
	ASelectionManager* Selection() const { return Controller()->SelectionManager; }
	UObject* Selected() const { return Selection()->SingleSelectedObject.GetObject(); }

	/** A model placed in front of the camera, Offset cm to the camera's right. */
	AModelsTestFloorModel* SpawnInView(const FString& Id, double Offset = 0.0)
	{
		FVector Eye;
		FRotator View;
		Controller()->GetPlayerViewPoint(Eye, View);
		const FRotator Turn(0.0, View.Yaw + 90.0, 0.0);
		const FVector Location = Eye + View.Vector() * ViewDistance + Turn.Vector() * Offset;
		AModelsTestFloorModel* Model = SpawnModel(Id, {}, FTransform(Turn, Location));
		Frame();
		return Model;
	}

	void Frame(int32 Count = 1)
	{
		for (int32 Index = 0; Index < Count; ++Index)
		{
			Harness->Tick(FrameSeconds);
			FSlateApplication::Get().Tick();
		}
	}
	void PointAt(FVector2D Screen)
	{
		FSlateApplication::Get().MoveMouse(Screen);
		Harness->GetEngine()->GameViewport->SetMousePosition(Screen);
	}
	void Press(FVector2D Screen)
	{
		PointAt(Screen);
		if (!FSlateApplication::Get().PressMouseButton(EKeys::LeftMouseButton))
		{
			Controller()->InputKey(EKeys::LeftMouseButton, IE_Pressed);
		}
		Frame();
	}
	void Release(FVector2D Screen)
	{
		PointAt(Screen);
		if (!FSlateApplication::Get().ReleaseMouseButton(EKeys::LeftMouseButton))
		{
			Controller()->InputKey(EKeys::LeftMouseButton, IE_Released);
		}
		Frame();
	}
	void Click(FVector2D Screen)
	{
		Press(Screen);
		Release(Screen);
	}
	void DoubleClick(FVector2D Screen)
	{
		Click(Screen);
		Click(Screen);
	}
	/** A marquee drag, one pointer step a frame. */
	void Drag(FVector2D From, FVector2D To)
	{
		Press(From);
		for (int32 Step = 1; Step <= 4; ++Step)
		{
			PointAt(FMath::Lerp(From, To, Step / 4.0));
			Frame();
		}
		Release(To);
	}
	void Key(FKey InKey, EInputEvent Event)
	{
		Controller()->InputKey(InKey, Event);
		Frame();
	}
	void HoldShift(bool bDown)
	{
		Key(EKeys::LeftShift, bDown ? IE_Pressed : IE_Released);
		ASSERT_EQ(Controller()->bIsShiftDown, bDown);
	}

	/** The screen point of a world location. */
	FVector2D ScreenOf(const FVector& World) const
	{
		FVector2D Screen;
		EXPECT_TRUE(Controller()->ProjectWorldLocationToScreen(World, Screen));
		return Screen;
	}
	USceneComponent* Part(AFloorGLTFActor* Model, const FString& NodeName) const
	{
		Model->CachePartTree();
		for (USceneComponent* Component : Model->GetPartComponents())
		{
			if (Model->PartNodeNames.FindRef(Model->GetPartKeyForComponent(Component)) == NodeName)
			{
				return Component;
			}
		}
		return nullptr;
	}
	FBox BoundsOf(AFloorGLTFActor* Model, const FString& NodeName) const
	{
		return UGltfPartProxy::GetComponentTreeBounds(Part(Model, NodeName));
	}
	FVector2D ScreenOfPart(AFloorGLTFActor* Model, const FString& NodeName) const { return ScreenOf(BoundsOf(Model, NodeName).GetCenter()); }

	/** The part names the selection shows: one part proxy, the members of the group proxy, or none. */
	TArray<FString> SelectedPartNames(AFloorGLTFActor* Model) const
	{
		TArray<FString> Names;
		if (const UGltfPartProxy* Proxy = Cast<UGltfPartProxy>(Selected()))
		{
			Names.Add(Model->PartNodeNames.FindRef(Proxy->PartKey));
		}
		else if (const UGltfPartGroupProxy* Group = Cast<UGltfPartGroupProxy>(Selected()))
		{
			for (const UGltfPartProxy* Member : Group->Members)
			{
				Names.Add(Model->PartNodeNames.FindRef(Member->PartKey));
			}
		}
		Names.Sort();
		return Names;
	}

	AModelsTestFloorModel* EnterWithRow()
	{
		AModelsTestFloorModel* Model = SpawnInView(TEXT("700"));
		EXPECT_NE(Model, nullptr);
		if (Model)
		{
			DoubleClick(ScreenOfPart(Model, TEXT("Middle_Cube")));
			EXPECT_TRUE(Manager()->IsActive());
		}
		return Model;
	}

	UMaterial* Overlay = nullptr;
};
} // namespace

TEST_F(FPartEditModeTest, ADoubleClickEntersOnlyOnAFreeUngroupedModelOfSeveralPartsInThe3DView)
{
	struct FCase
	{
		const TCHAR* Name;
		const TCHAR* Id;
		bool bLocked;
	};
	const FCase Refused[] = {{TEXT("locked"), TEXT("700"), true}, {TEXT("single part"), TEXT("701"), false}};
	for (const FCase& Case : Refused)
	{
		AModelsTestFloorModel* Model = SpawnInView(Case.Id);
		ASSERT_NE(Model, nullptr) << FString(Case.Name);
		Model->LockObject(Case.bLocked);
		DoubleClick(ScreenOf(Model->GetActorLocation()));
		EXPECT_FALSE(Manager()->IsActive()) << FString(Case.Name);
		Controller()->HandleObjectSelection(TScriptInterface<IInteractable>());
		Model->Destroy();
		Frame(30);
	}
	AModelsTestFloorModel* Free = SpawnInView(TEXT("700"));
	ASSERT_NE(Free, nullptr);

	// A member of a group is refused, whatever its parts.
	Selection()->ObjectToGroupMap.Add(Free, nullptr);
	EXPECT_FALSE(Manager()->CanEnterPartEditMode(TScriptInterface<IInteractable>(Free)));
	Selection()->ObjectToGroupMap.Remove(Free);

	// The plan view refuses any model.
	Controller()->SwitchTo2DMode();
	Frame();
	EXPECT_FALSE(Manager()->CanEnterPartEditMode(TScriptInterface<IInteractable>(Free)));
	Controller()->SwitchTo3DMode();
	Frame(30);

	// Two clicks further apart than the double-click time are two single clicks.
	const FVector2D Middle = ScreenOfPart(Free, TEXT("Middle_Cube"));
	Click(Middle);
	Frame(40);
	Click(Middle);
	EXPECT_FALSE(Manager()->IsActive());
	Frame(30);
	DoubleClick(Middle);
	EXPECT_TRUE(Manager()->IsActive());
	EXPECT_EQ(Manager()->GetEditedModel(), Free);
	EXPECT_FALSE(Free->GetInstanceUniqueId().IsEmpty());
}

TEST_F(FPartEditModeTest, EnteringSelectsEveryVisibleUndeletedPartAsOneGroupAndShiftClicksTakeThemOut)
{
	AModelsTestFloorModel* Model = SpawnInView(TEXT("700"));
	ASSERT_NE(Model, nullptr);
	Model->CachePartTree();
	Part(Model, TEXT("Right_Cube"))->SetHiddenInGame(true, true);
	DoubleClick(ScreenOfPart(Model, TEXT("Middle_Cube")));
	ASSERT_TRUE(Manager()->IsActive());
	EXPECT_TRUE(Cast<UGltfPartGroupProxy>(Selected()) != nullptr);
	EXPECT_EQ(SelectedPartNames(Model), TArray<FString>({TEXT("Left_Cube"), TEXT("Middle_Cube")})) << "hidden in game is left out";

	// Shift-clicking a selected part removes it; the one left shows as its own proxy.
	HoldShift(true);
	Click(ScreenOfPart(Model, TEXT("Left_Cube")));
	EXPECT_TRUE(Manager()->IsActive());
	ASSERT_TRUE(Cast<UGltfPartProxy>(Selected()) != nullptr);
	EXPECT_EQ(SelectedPartNames(Model), TArray<FString>({TEXT("Middle_Cube")}));
	// Shift-clicking it again adds it back.
	Click(ScreenOfPart(Model, TEXT("Left_Cube")));
	EXPECT_EQ(SelectedPartNames(Model), TArray<FString>({TEXT("Left_Cube"), TEXT("Middle_Cube")}));
	HoldShift(false);

	// A plain click selects only the clicked part.
	Click(ScreenOfPart(Model, TEXT("Left_Cube")));
	EXPECT_EQ(SelectedPartNames(Model), TArray<FString>({TEXT("Left_Cube")}));
	EXPECT_EQ(Manager()->GetSelectedParts(), TArray<USceneComponent*>({Part(Model, TEXT("Left_Cube"))}));

	// A deleted part is neither clicked nor entered with.
	ASSERT_TRUE(Manager()->HandleEscapePressed());
	Model->DeletePart(Model->GetPartKeyForComponent(Part(Model, TEXT("Left_Cube"))));
	Part(Model, TEXT("Right_Cube"))->SetHiddenInGame(false, true);
	Frame(30);
	DoubleClick(ScreenOfPart(Model, TEXT("Middle_Cube")));
	ASSERT_TRUE(Manager()->IsActive());
	EXPECT_EQ(SelectedPartNames(Model), TArray<FString>({TEXT("Middle_Cube"), TEXT("Right_Cube")}));
}

TEST_F(FPartEditModeTest, ClickingEmptySpaceLeavesAndClearsUnlessShiftIsHeld)
{
	AModelsTestFloorModel* Model = EnterWithRow();
	ASSERT_NE(Model, nullptr);
	const FVector2D Empty = ScreenOf(Model->GetActorLocation()) + FVector2D(0.0, -200.0);

	HoldShift(true);
	Click(Empty);
	EXPECT_TRUE(Manager()->IsActive());
	EXPECT_EQ(SelectedPartNames(Model).Num(), 3);
	HoldShift(false);

	Click(Empty);
	EXPECT_FALSE(Manager()->IsActive());
	EXPECT_EQ(Selected(), nullptr);
	EXPECT_TRUE(Manager()->ProxyCache.IsEmpty());
	EXPECT_EQ(Manager()->GroupProxy, nullptr);
	for (const FString& Name : {FString(TEXT("Left_Cube")), FString(TEXT("Middle_Cube")), FString(TEXT("Right_Cube"))})
	{
		EXPECT_FALSE(Cast<UPrimitiveComponent>(Part(Model, Name))->bRenderCustomDepth) << Name << ": no outline is left behind";
	}

	// Clicking another model leaves and selects that model.
	AModelsTestFloorModel* Other = SpawnInView(TEXT("701"), SideOffset);
	Frame(30);
	DoubleClick(ScreenOfPart(Model, TEXT("Middle_Cube")));
	ASSERT_TRUE(Manager()->IsActive());
	Click(ScreenOf(Other->GetActorLocation()));
	EXPECT_FALSE(Manager()->IsActive());
	EXPECT_EQ(Selected(), Other);
}

TEST_F(FPartEditModeTest, ABoxSelectsAPartWhenOneProjectedPointLiesStrictlyInside)
{
	AModelsTestFloorModel* Model = EnterWithRow();
	ASSERT_NE(Model, nullptr);
	const FBox Left = BoundsOf(Model, TEXT("Left_Cube"));
	// The left cube's projected corner that lies furthest right on the screen.
	FVector2D Corner(-1.0e9, 0.0);
	for (int32 Index = 0; Index < 8; ++Index)
	{
		const FVector World((Index & 1) ? Left.Max.X : Left.Min.X, (Index & 2) ? Left.Max.Y : Left.Min.Y, (Index & 4) ? Left.Max.Z : Left.Min.Z);
		const FVector2D Screen = ScreenOf(World);
		if (Screen.X > Corner.X)
		{
			Corner = Screen;
		}
	}
	// The middle cube's left edge on screen: the box must stay clear of it.
	FVector2D MiddleMin(1.0e9, 1.0e9);
	const FBox Middle = BoundsOf(Model, TEXT("Middle_Cube"));
	for (int32 Index = 0; Index < 8; ++Index)
	{
		const FVector World((Index & 1) ? Middle.Max.X : Middle.Min.X, (Index & 2) ? Middle.Max.Y : Middle.Min.Y, (Index & 4) ? Middle.Max.Z : Middle.Min.Z);
		MiddleMin.X = FMath::Min(MiddleMin.X, ScreenOf(World).X);
	}
	ASSERT_LT(Corner.X + 4.0, MiddleMin.X) << "the cubes overlap on screen";

	struct FCase
	{
		const TCHAR* Name;
		FVector2D Start;
		FVector2D End;
		TArray<FString> Parts;
	};
	const FCase Cases[] = {
		{TEXT("one corner inside"), Corner + FVector2D(-2.0, -30.0), Corner + FVector2D(2.0, 30.0), {TEXT("Left_Cube")}},
		{TEXT("drawn the other way round"), Corner + FVector2D(2.0, 30.0), Corner + FVector2D(-2.0, -30.0), {TEXT("Left_Cube")}},
		{TEXT("the corner on the left edge"), Corner + FVector2D(0.0, -30.0), Corner + FVector2D(20.0, 30.0), {}},
		{TEXT("wholly outside"), Corner + FVector2D(1.0, -30.0), Corner + FVector2D(3.0, 30.0), {}},
	};
	for (const FCase& Case : Cases)
	{
		Manager()->HandleBoxSelection(Case.Start, Case.End);
		EXPECT_EQ(SelectedPartNames(Model), Case.Parts) << FString(Case.Name);
		EXPECT_TRUE(Manager()->IsActive()) << FString(Case.Name);
	}

	// A drawn marquee reaches the mode too; Shift keeps what was selected.
	Drag(ScreenOfPart(Model, TEXT("Left_Cube")) + FVector2D(-5.0, -40.0), ScreenOfPart(Model, TEXT("Left_Cube")) + FVector2D(5.0, 40.0));
	EXPECT_EQ(SelectedPartNames(Model), TArray<FString>({TEXT("Left_Cube")}));
	HoldShift(true);
	Drag(ScreenOfPart(Model, TEXT("Right_Cube")) + FVector2D(-5.0, -40.0), ScreenOfPart(Model, TEXT("Right_Cube")) + FVector2D(5.0, 40.0));
	HoldShift(false);
	EXPECT_EQ(SelectedPartNames(Model), TArray<FString>({TEXT("Left_Cube"), TEXT("Right_Cube")}));
	EXPECT_TRUE(Manager()->IsActive());
}

TEST_F(FPartEditModeTest, TheOverlayFollowsThePartUnderTheCursor)
{
	AModelsTestFloorModel* Model = EnterWithRow();
	ASSERT_NE(Model, nullptr);
	const auto OverlayOf = [this, Model](const TCHAR* Name)
	{
		return Cast<UMeshComponent>(Part(Model, Name))->GetOverlayMaterial();
	};
	PointAt(ScreenOfPart(Model, TEXT("Left_Cube")));
	Frame(4);
	EXPECT_EQ(Manager()->GetHoveredPart(), Part(Model, TEXT("Left_Cube")));
	EXPECT_EQ(OverlayOf(TEXT("Left_Cube")), Overlay);
	EXPECT_EQ(OverlayOf(TEXT("Middle_Cube")), nullptr);

	PointAt(ScreenOfPart(Model, TEXT("Middle_Cube")));
	Frame(4);
	EXPECT_EQ(OverlayOf(TEXT("Left_Cube")), nullptr);
	EXPECT_EQ(OverlayOf(TEXT("Middle_Cube")), Overlay);

	PointAt(ScreenOf(Model->GetActorLocation()) + FVector2D(0.0, -200.0));
	Frame(4);
	EXPECT_EQ(Manager()->GetHoveredPart(), nullptr);
	EXPECT_EQ(OverlayOf(TEXT("Middle_Cube")), nullptr);

	// Leaving the mode takes the overlay away.
	PointAt(ScreenOfPart(Model, TEXT("Right_Cube")));
	Frame(4);
	EXPECT_EQ(OverlayOf(TEXT("Right_Cube")), Overlay);
	Manager()->ExitPartEditMode(false);
	EXPECT_EQ(OverlayOf(TEXT("Right_Cube")), nullptr);
	Frame(4);
	EXPECT_EQ(OverlayOf(TEXT("Right_Cube")), nullptr) << "the hover timer has stopped";
}

TEST_F(FPartEditModeTest, EscapeUndoDeletionAndThePlanViewEachLeaveTheMode)
{
	AModelsTestFloorModel* Model = EnterWithRow();
	ASSERT_NE(Model, nullptr);
	Key(EKeys::Escape, IE_Pressed);
	Key(EKeys::Escape, IE_Released);
	EXPECT_FALSE(Manager()->IsActive());
	EXPECT_EQ(Selected(), Model) << "Escape selects the whole model";

	Frame(30);
	DoubleClick(ScreenOfPart(Model, TEXT("Middle_Cube")));
	ASSERT_TRUE(Manager()->IsActive());
	Controller()->Undo();
	EXPECT_FALSE(Manager()->IsActive());
	EXPECT_EQ(Selected(), nullptr) << "undo selects nothing";

	Frame(30);
	DoubleClick(ScreenOfPart(Model, TEXT("Middle_Cube")));
	ASSERT_TRUE(Manager()->IsActive());
	Controller()->SwitchTo2DMode();
	Frame();
	EXPECT_FALSE(Manager()->IsActive());
	Controller()->SwitchTo3DMode();
	Frame(30);

	DoubleClick(ScreenOfPart(Model, TEXT("Middle_Cube")));
	ASSERT_TRUE(Manager()->IsActive());
	Model->Destroy();
	Frame(4);
	EXPECT_FALSE(Manager()->IsActive());
	EXPECT_EQ(Manager()->GetEditedModel(), nullptr);
	EXPECT_EQ(Selected(), nullptr);
	EXPECT_FALSE(Manager()->HandleLeftMouseClick());
	EXPECT_FALSE(Manager()->HandleEscapePressed());
}
