/*
 * Builds the component trees of the two test actors: a root mesh alone, or a root mesh with a
 * tagged helper mesh and a box attached to it.
 */
#include "UtilsTestTypes.h"

AUtilsCurvedWallActor::AUtilsCurvedWallActor()
{
	Mesh = CreateDefaultSubobject<UDynamicMeshComponent>(TEXT("Mesh"));
	RootComponent = Mesh;
}

AUtilsOutlinedActor::AUtilsOutlinedActor()
{
	Body = CreateDefaultSubobject<UDynamicMeshComponent>(TEXT("Body"));
	RootComponent = Body;
	Helper = CreateDefaultSubobject<UDynamicMeshComponent>(TEXT("Helper"));
	Helper->SetupAttachment(Body);
	Helper->ComponentTags.Add(FName(TEXT("IgnoreSelectionOutline")));
	Box = CreateDefaultSubobject<UBoxComponent>(TEXT("Box"));
	Box->SetupAttachment(Body);
}
