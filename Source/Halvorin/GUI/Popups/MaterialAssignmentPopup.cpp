/*
 * Carries out one stored material assignment at the reach the user picks. Setup records the target
 * and the material and shows the pop-up; each button handler then hands Apply a lambda with its
 * own call on the target. Apply resolves the weak pointers, runs the lambda and closes the pop-up.
 */
#include "GUI/Popups/MaterialAssignmentPopup.h"

#include "Actors/Materials/TextureAssignable.h"
#include "Components/Button.h"
#include "Components/MeshComponent.h"
#include "GameFramework/Actor.h"

namespace
{
FText UIString(const TCHAR* Key)
{
	return FText::FromStringTable(FName(TEXT("UI_Strings")), Key);
}
} // namespace

void UMaterialAssignmentPopup::NativeConstruct()
{
	Super::NativeConstruct();
	if (Button_ApplySingle)
	{
		Button_ApplySingle->OnClicked.AddUniqueDynamic(this, &UMaterialAssignmentPopup::OnApplySingleClicked);
		Button_ApplySingle->SetToolTipText(UIString(TEXT("ST_APPLY_ONLY_TO")));
	}
	if (Button_ApplyAllShared)
	{
		Button_ApplyAllShared->OnClicked.AddUniqueDynamic(this, &UMaterialAssignmentPopup::OnApplyAllSharedClicked);
		Button_ApplyAllShared->SetToolTipText(UIString(TEXT("ST_APPLY_TO_ALL_SHARED")));
	}
	if (Button_ApplyAllUnique)
	{
		Button_ApplyAllUnique->OnClicked.AddUniqueDynamic(this, &UMaterialAssignmentPopup::OnApplyAllUniqueClicked);
		Button_ApplyAllUnique->SetToolTipText(UIString(TEXT("ST_APPLY_TO_ALL_UNIQUE")));
	}
}

// Copies the material data, so the caller's struct may change or go away while the pop-up is open.
void UMaterialAssignmentPopup::Setup(AActor* Actor, UMeshComponent* Mesh, int32 InSlotIndex, const FMaterialTextureData& Data, bool bInUseMaterialDefaults)
{
	TargetActor = Actor;
	TargetMesh = Mesh;
	SlotIndex = InSlotIndex;
	MaterialData = Data;
	bUseMaterialDefaults = bInUseMaterialDefaults;
	ShowAtMousePosition(FVector2D(10.0, 10.0), 100);
}

// A null cast covers both a destroyed actor and one that does not implement ITextureAssignable.
// Operation is only a reference to the caller's lambda, so it must run within this call and not be
// stored.
void UMaterialAssignmentPopup::Apply(TFunctionRef<void(ITextureAssignable&, UMeshComponent&)> Operation)
{
	ITextureAssignable* Assignable = Cast<ITextureAssignable>(TargetActor.Get());
	UMeshComponent* Mesh = TargetMesh.Get();
	if (Assignable && Mesh)
	{
		Operation(*Assignable, *Mesh);
	}
	RemoveFromParent();
}

void UMaterialAssignmentPopup::OnApplySingleClicked()
{
	Apply([this](ITextureAssignable& Assignable, UMeshComponent& Mesh)
		  { Assignable.SetMaterialForSlot(&Mesh, SlotIndex, MaterialData, bUseMaterialDefaults); });
}

// Differs from OnApplyAllUniqueClicked only in the last argument: true shares one instance among
// the matching slots, false gives each its own.
void UMaterialAssignmentPopup::OnApplyAllSharedClicked()
{
	Apply([this](ITextureAssignable& Assignable, UMeshComponent& Mesh)
		  { Assignable.ApplyMaterialToMatchingSlots(&Mesh, SlotIndex, MaterialData, bUseMaterialDefaults, true); });
}

void UMaterialAssignmentPopup::OnApplyAllUniqueClicked()
{
	Apply([this](ITextureAssignable& Assignable, UMeshComponent& Mesh)
		  { Assignable.ApplyMaterialToMatchingSlots(&Mesh, SlotIndex, MaterialData, bUseMaterialDefaults, false); });
}
