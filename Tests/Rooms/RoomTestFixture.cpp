/*
 * Builds closed plans out of single walls and reads back the rooms the canvas's manager made from
 * them. Loops join their walls one at a time, while grids finish all walls first and then run a
 * single frame. The room readers accept a missing canvas and return null or an empty list.
 */
#include "RoomTestFixture.h"

#include "Actors/RoomDynamic.h"
#include "GUI/Drawings/GUIDrawingField.h"
#include "GUI/Drawings/Wall/GUIWall.h"
#include "Managers/RoomManager.h"
#include "Materials/Material.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "Web/HVCatalogSubsystem.h"

TArray<UGUIWall*> FRoomTest::MakeLoop(const TArray<FVector2D>& Points, float Thickness)
{
	TArray<UGUIWall*> Made;
	for (int32 Index = 0; Index < Points.Num(); ++Index)
	{
		// The modulo closes the chain: with four points, the last wall runs from point 3 to point
		// (3 + 1) % 4 = 0.
		Made.Add(MakeJoinedWall(Points[Index], Points[(Index + 1) % Points.Num()], Thickness));
	}
	return Made;
}

TArray<UGUIWall*> FRoomTest::MakeGrid(int32 Columns, int32 Rows, double Size, FVector2D Origin)
{
	// Finished one after another without a frame between them, as loading a plan does.
	auto MakeJoinedWall = [this](FVector2D Start, FVector2D End)
	{
		// Inside this method the lambda hides the fixture's method of the same name.
		UGUIWall* Wall = MakeWallWidget(Start, End);
		if (Wall)
		{
			Wall->FinishWall();
		}
		return Wall;
	};
	TArray<UGUIWall*> Made;
	// Rows cells need Rows + 1 lines of walls. A 2 x 2 grid gets 3 x 2 horizontal and then 3 x 2
	// vertical walls, 12 in all.
	for (int32 Row = 0; Row <= Rows; ++Row)
	{
		for (int32 Column = 0; Column < Columns; ++Column)
		{
			Made.Add(MakeJoinedWall(Origin + FVector2D(Column * Size, Row * Size), Origin + FVector2D((Column + 1) * Size, Row * Size)));
		}
	}
	for (int32 Column = 0; Column <= Columns; ++Column)
	{
		for (int32 Row = 0; Row < Rows; ++Row)
		{
			Made.Add(MakeJoinedWall(Origin + FVector2D(Column * Size, Row * Size), Origin + FVector2D(Column * Size, (Row + 1) * Size)));
		}
	}
	TickFrame();
	return Made;
}

URoomManager* FRoomTest::Rooms() const
{
	return Canvas() ? Canvas()->RoomManager.Get() : nullptr;
}

TArray<ARoomDynamic*> FRoomTest::LiveRooms() const
{
	TArray<ARoomDynamic*> Live;
	if (Rooms())
	{
		for (ARoomDynamic* Room : Rooms()->DetectedRooms)
		{
			// Skips entries that are null or already marked for destruction.
			if (IsValid(Room))
			{
				Live.Add(Room);
			}
		}
	}
	return Live;
}

void FRoomTest::GiveCatalogADefaultWallMaterial()
{
	UHVCatalogSubsystem* Catalog = Harness->GetGameInstanceSubsystem<UHVCatalogSubsystem>();
	// A failed assertion leaves only this helper; the calling test goes on.
	ASSERT_NE(Catalog, nullptr);
	UMaterial* Parent = NewObject<UMaterial>(Catalog);
	Parent->DeclareVectorParameter(TEXT("baseColorFactor"), FLinearColor(0.9f, 0.9f, 0.9f, 1.0f));
	Catalog->DefaultWallMaterial = UMaterialInstanceDynamic::Create(Parent, Catalog);
	Catalog->TextureData.MaterialId = TEXT("wall-default");
}
