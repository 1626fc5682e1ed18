#pragma once

#include "CoreMinimal.h"
#include "OpeningsTestFixture.h"
#include "Templates/SubclassOf.h"

class AFloorGLTFActor;
class UGUIDrawingTools;
class UGUI_MeshHierarchy;
class UGUIDrawingTools;
class UGUIRightPanel;
class UUserWidget;
class UWidget;
struct FNodeMaterialOptions;

/**
 * The plan editor with the toolbar layout that holds the right-hand panel (and none of the openings suite's models).
 * Models are written into the asset store with their catalog records and spawned as every spawner does (asset and id
 * before BeginPlay).
 */
class FPanelsTest : public FOpeningsTest
{
protected:
	void SetUp() override;

	UGUIRightPanel* RightPanel() const;
	UGUI_MeshHierarchy* Hierarchy() const;

	/** Writes the item's catalog record with a name and the material variants of its nodes. */
	void StoreRecord(const FString& Id, const FString& Name, const TArray<FNodeMaterialOptions>& Variants);
	AFloorGLTFActor* SpawnModel(const FString& Id, const FVector& Location = FVector::ZeroVector);

	/** A few frames, so that views are built and laid out. */
	void Frames(int32 Count = 3);
	/** The absolute position of a point of the widget, as a fraction of its size. */
	static FVector2D PointOf(const UWidget* Widget, FVector2D Fraction = FVector2D(0.5, 0.5));
	void MoveTo(FVector2D Position);
	void Click(FVector2D Position);
	void ClickWidget(const UWidget* Widget) { Click(PointOf(Widget)); }
};
