/*
 * Connects a set of optional controls to one material slot, named by the target object,
 * CurrentMesh and CurrentMaterialIndex. OpenPanel binds to the target's event and picks a slot,
 * HandleTargetMaterialChanged makes that slot current and refreshes the preview, and
 * UpdateUIFromSlot fills the controls from the stored data. Edits run the other way, from a
 * control's handler through CanWrite to the target's setters, with units converted on the way. The
 * flag bIsUpdatingUI separates the two directions, so filling a control isn't taken for an edit.
 * ClosePanel undoes the binding and has to run before another target is taken.
 */
#include "GUI/Panels/GUIMaterialPanel.h"

#include "Components/Button.h"
#include "Components/EditableTextBox.h"
#include "Components/Image.h"
#include "Components/MeshComponent.h"
#include "Components/TextBlock.h"
#include "Engine/GameInstance.h"
#include "Engine/TextureRenderTarget2D.h"
#include "Engine/World.h"
#include "GUI/Base/GUIPropertySpinBox.h"
#include "GUI/Base/OptionButton.h"
#include "GUI/Panels/GUIMaterialSimpleItem.h"
#include "GUI/Slate/AnimatedToggle.h"
#include "Core/HVPlayerController.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "Materials/MaterialInterface.h"
#include "Projects/ThumbnailRenderSubsystem.h"
#include "Utils/HVColorPickerUtils.h"
#include "ViewModels/HVViewModelSubsystem.h"
#include "ViewModels/MaterialPickerViewModel.h"

namespace
{
FText UIString(const TCHAR* Key)
{
	return FText::FromStringTable(FName(TEXT("UI_Strings")), Key);
}

// Gives 0 to 15 for a hexadecimal digit of either case and -1 for any other character, which
// ParseHexText takes as bad input. For example, 'b' is 1 + 10 = 11.
int32 HexDigit(TCHAR Character)
{
	if (Character >= TEXT('0') && Character <= TEXT('9'))
	{
		return Character - TEXT('0');
	}
	if (Character >= TEXT('a') && Character <= TEXT('f'))
	{
		return Character - TEXT('a') + 10;
	}
	if (Character >= TEXT('A') && Character <= TEXT('F'))
	{
		return Character - TEXT('A') + 10;
	}
	return -1;
}

// Null when there is no world or no view model subsystem in it; callers then leave picking alone.
UMaterialPickerViewModel* GetPickerViewModel(const UWorld* World)
{
	UHVViewModelSubsystem* Subsystem = World ? World->GetSubsystem<UHVViewModelSubsystem>() : nullptr;
	return Subsystem ? Subsystem->GetOrCreateMaterialPickerViewModel() : nullptr;
}
} // namespace

// Binds the controls once in the widget's life, since initialisation isn't repeated when the
// widget is constructed again. Every control is optional in the layout, hence the check before
// each binding.
void UGUIMaterialPanel::NativeOnInitialized()
{
	Super::NativeOnInitialized();
	if (UThumbnailRenderSubsystem* Thumbnails = GetThumbnails())
	{
		Thumbnails->InitMaterialPreview();
	}
	if (UMaterialPickerViewModel* Picker = GetPickerViewModel(GetWorld()))
	{
		Picker->OnPickingStateChanged.AddUniqueDynamic(this, &UGUIMaterialPanel::HandleMaterialPickerStateChanged);
		// Picking may already be on when this panel is created, and the event reports only later
		// changes, so the button takes the present state here.
		if (MaterialPickerButton && Picker->IsPickingActive())
		{
			MaterialPickerButton->SetSelected(true);
		}
	}
	if (MaterialPickerButton)
	{
		MaterialPickerButton->OnClicked.AddUniqueDynamic(this, &UGUIMaterialPanel::OnMaterialPickerButtonClicked);
	}
	if (ColorButton)
	{
		ColorButton->OnClicked.AddUniqueDynamic(this, &UGUIMaterialPanel::OpenColorPicker);
	}
	if (MaterialScaleX_Input)
	{
		MaterialScaleX_Input->OnValueChanged.AddUniqueDynamic(this, &UGUIMaterialPanel::OnScaleXChanged);
	}
	if (MaterialScaleY_Input)
	{
		MaterialScaleY_Input->OnValueChanged.AddUniqueDynamic(this, &UGUIMaterialPanel::OnScaleYChanged);
	}
	if (MaterialRotation_Input)
	{
		MaterialRotation_Input->OnValueChanged.AddUniqueDynamic(this, &UGUIMaterialPanel::OnRotationChanged);
	}
	if (MaterialOffsetX_Input)
	{
		MaterialOffsetX_Input->OnValueChanged.AddUniqueDynamic(this, &UGUIMaterialPanel::OnOffsetXChanged);
	}
	if (MaterialOffsetY_Input)
	{
		MaterialOffsetY_Input->OnValueChanged.AddUniqueDynamic(this, &UGUIMaterialPanel::OnOffsetYChanged);
	}
	if (MaterialMetallic_Input)
	{
		MaterialMetallic_Input->OnValueChanged.AddUniqueDynamic(this, &UGUIMaterialPanel::OnMetallicChanged);
	}
	if (MaterialRoughness_Input)
	{
		MaterialRoughness_Input->OnValueChanged.AddUniqueDynamic(this, &UGUIMaterialPanel::OnRoughnessChanged);
	}
	if (MaterialNormalScale_Input)
	{
		MaterialNormalScale_Input->OnValueChanged.AddUniqueDynamic(this, &UGUIMaterialPanel::OnNormalScaleChanged);
	}
	if (MaterialEmissiveStrength_Input)
	{
		MaterialEmissiveStrength_Input->OnValueChanged.AddUniqueDynamic(this, &UGUIMaterialPanel::OnEmissiveStrengthChanged);
	}
	if (EnableMetallicButton)
	{
		EnableMetallicButton->OnClicked.AddUniqueDynamic(this, &UGUIMaterialPanel::OnEnableMetallicClicked);
	}
	if (EnableRoughnessButton)
	{
		EnableRoughnessButton->OnClicked.AddUniqueDynamic(this, &UGUIMaterialPanel::OnEnableRoughnessClicked);
	}
	if (EmissiveColorButton)
	{
		EmissiveColorButton->OnClicked.AddUniqueDynamic(this, &UGUIMaterialPanel::OpenEmissiveColorPicker);
	}
	if (EnableEmissiveButton)
	{
		EnableEmissiveButton->OnToggleStateChanged.AddUniqueDynamic(this, &UGUIMaterialPanel::OnEnableEmissiveToggleChanged);
	}
	if (SetMatteDataButton)
	{
		SetMatteDataButton->OnClicked.AddUniqueDynamic(this, &UGUIMaterialPanel::OnSetMatteDataClicked);
	}
	if (SetGlossyDataButton)
	{
		SetGlossyDataButton->OnClicked.AddUniqueDynamic(this, &UGUIMaterialPanel::OnSetGlossyDataClicked);
	}
	if (SetPolishedDataButton)
	{
		SetPolishedDataButton->OnClicked.AddUniqueDynamic(this, &UGUIMaterialPanel::OnSetPolishedDataClicked);
	}
	if (ColorHex_Input)
	{
		ColorHex_Input->OnTextCommitted.AddUniqueDynamic(this, &UGUIMaterialPanel::OnColorHexCommitted);
	}
}

// Closing first takes the panel off the target's event and switches the material preview off, so
// neither outlives the widget's time on screen.
void UGUIMaterialPanel::NativeDestruct()
{
	ClosePanel();
	Super::NativeDestruct();
}

UThumbnailRenderSubsystem* UGUIMaterialPanel::GetThumbnails() const
{
	UGameInstance* GameInstance = GetGameInstance();
	return GameInstance ? GameInstance->GetSubsystem<UThumbnailRenderSubsystem>() : nullptr;
}

// The object pointer is tested first, so the interface pointer is used only while there is an
// object behind it. Handlers call this without a null check of their own, after HasSlot or
// CanWrite has passed.
ITextureAssignable* UGUIMaterialPanel::Target() const
{
	return TargetObject.GetObject() ? TargetObject.GetInterface() : nullptr;
}

bool UGUIMaterialPanel::HasSlot() const
{
	return Target() && CurrentMesh;
}

// Shows the panel for a new target. Without a target or a brush material it returns after
// ClosePanel, so the panel stays collapsed and no event is bound.
void UGUIMaterialPanel::OpenPanel(TScriptInterface<ITextureAssignable> InTarget)
{
	// Has to come before TargetObject is replaced: it unbinds the earlier target and clears the
	// slot, but keeps the remembered one for the test below.
	ClosePanel();
	TargetObject = InTarget;
	ITextureAssignable* Assignable = Target();
	if (!Assignable || !RenderTargetBrushMaterial)
	{
		return;
	}
	Assignable->OnMaterialApplied.AddUniqueDynamic(this, &UGUIMaterialPanel::HandleTargetMaterialChanged);
	BoundTarget = TargetObject.GetObject();

	// Reopening the same object returns to the slot last shown, provided its mesh still exists.
	// All three are weak checks, so a destroyed object or mesh falls through to the search for a
	// first slot.
	if (LastTarget.IsValid() && LastTarget.Get() == TargetObject.GetObject() && LastMesh.IsValid())
	{
		HandleTargetMaterialChanged(LastMesh.Get(), LastMaterialIndex);
	}
	else
	{
		// Takes the first mesh that has at least one slot, and the first slot the map yields,
		// which need not be index 0. If no mesh has slots, the panel still opens, but CurrentMesh
		// stays null and the edit handlers do nothing.
		for (const TPair<TObjectPtr<UMeshComponent>, FMaterialTextureMap>& Entry : Assignable->GetMeshToMaterialIndexTextureMap())
		{
			if (Entry.Key && Entry.Value.MaterialIndexToData.Num() > 0)
			{
				int32 FirstSlot = 0;
				for (const TPair<int32, FMaterialTextureData>& Slot : Entry.Value.MaterialIndexToData)
				{
					FirstSlot = Slot.Key;
					break;
				}
				HandleTargetMaterialChanged(Entry.Key, static_cast<uint8>(FirstSlot));
				break;
			}
		}
	}
	if (UThumbnailRenderSubsystem* Thumbnails = GetThumbnails())
	{
		Thumbnails->SetMaterialPreviewActive(true);
	}
	SetVisibility(ESlateVisibility::Visible);
}

// Also runs from OpenPanel and NativeDestruct, so it has to cope with a panel that was never
// opened; the unbinding is skipped when BoundTarget is empty or its object is gone. LastTarget,
// LastMesh and LastMaterialIndex are left as they are, because OpenPanel uses them to find the
// slot again.
void UGUIMaterialPanel::ClosePanel()
{
	SetVisibility(ESlateVisibility::Collapsed);
	if (UObject* Bound = BoundTarget.Get())
	{
		if (ITextureAssignable* Assignable = Cast<ITextureAssignable>(Bound))
		{
			Assignable->OnMaterialApplied.RemoveDynamic(this, &UGUIMaterialPanel::HandleTargetMaterialChanged);
		}
	}
	if (PreviewImage)
	{
		// The preview item keeps its own copy of the slot, so it must be emptied too, or it would
		// go on pointing at the mesh of a closed target.
		PreviewImage->CachedActor = nullptr;
		PreviewImage->CachedMesh = nullptr;
		PreviewImage->CachedRenderTarget = nullptr;
		PreviewImage->CachedMaterialIndex = -1;
		if (UImage* Surface = PreviewImage->PreviewImage)
		{
			if (UMaterialInstanceDynamic* Brush = Surface->GetDynamicMaterial())
			{
				Brush->SetTextureParameterValue(TEXT("Texture"), nullptr);
			}
			// Zero alpha hides the image; HandleTargetMaterialChanged sets it back to opaque
			// white.
			Surface->SetColorAndOpacity(FLinearColor(0.0f, 0.0f, 0.0f, 0.0f));
		}
	}
	BoundTarget.Reset();
	if (MeshNameText)
	{
		MeshNameText->SetText(FText::GetEmpty());
	}
	CurrentMesh = nullptr;
	CurrentMaterialIndex = -1;
	TargetObject = nullptr;
	if (UThumbnailRenderSubsystem* Thumbnails = GetThumbnails())
	{
		Thumbnails->SetMaterialPreviewActive(false);
	}
}

// Makes the given slot the current one and brings preview and controls in line with it. It runs
// both from OpenPanel and from the target's event, so a material applied to another slot of the
// same object moves the panel to that slot.
void UGUIMaterialPanel::HandleTargetMaterialChanged(UMeshComponent* TargetMesh, uint8 TargetMaterialIndex)
{
	CurrentMaterialIndex = TargetMaterialIndex;
	CurrentMesh = TargetMesh;
	// Only a complete slot is remembered. A null mesh clears the current slot but leaves the last
	// usable one for reopening.
	if (TargetObject.GetObject() && TargetMesh)
	{
		LastTarget = TargetObject.GetObject();
		LastMesh = TargetMesh;
		LastMaterialIndex = TargetMaterialIndex;
	}
	UThumbnailRenderSubsystem* Thumbnails = GetThumbnails();
	if (PreviewImage)
	{
		PreviewImage->CachedActor = TargetObject;
		PreviewImage->CachedMesh = TargetMesh;
		PreviewImage->CachedMaterialIndex = TargetMaterialIndex;
		PreviewImage->CachedRenderTarget = Thumbnails ? Thumbnails->GetMaterialRenderTarget() : nullptr;
		if (!PreviewImage->HVPlayerController)
		{
			PreviewImage->HVPlayerController = Cast<AHVPlayerController>(GetOwningPlayer());
		}
		FMaterialPickerState::ClearHoverPreview(PreviewImage->DragHoverState);
		if (UImage* Surface = PreviewImage->PreviewImage)
		{
			Surface->SetColorAndOpacity(FLinearColor(1.0f, 1.0f, 1.0f, 1.0f));
			// The render target shows through the brush material's "Texture" parameter.
			if (!Cast<UMaterialInterface>(Surface->GetBrush().GetResourceObject()) && RenderTargetBrushMaterial)
			{
				Surface->SetBrushFromMaterial(RenderTargetBrushMaterial);
			}
			if (UMaterialInstanceDynamic* Brush = Surface->GetDynamicMaterial())
			{
				Brush->SetTextureParameterValue(TEXT("Texture"), PreviewImage->CachedRenderTarget);
			}
		}
	}
	if (TargetMesh && Thumbnails)
	{
		// Under a hover highlight the slot shows the overlay; the preview shows the slot's own material.
		UMaterialInterface* Shown = PreviewImage ? FMaterialPickerState::GetOriginalMaterial(PreviewImage->DragHoverState, TargetMesh, TargetMaterialIndex) : nullptr;
		// Falls back to the material on the mesh when no original is recorded for this slot or the
		// layout has no preview item.
		Thumbnails->SetPreviewMaterial(Shown ? Shown : TargetMesh->GetMaterial(TargetMaterialIndex));
	}
	UpdateUIFromSlot();
}

// Fills the controls from the slot's stored data, converting to display units: turns become
// degrees, and offsets, metallic and roughness become percent. Without a slot it returns early and
// the controls keep what they showed.
void UGUIMaterialPanel::UpdateUIFromSlot()
{
	if (!HasSlot())
	{
		return;
	}
	// From here to the reset at the end, CanWrite is false. Without this, a change event raised by
	// filling a field would be written back to the slot as if the user had edited it. An early
	// return added in between would leave the fields unable to write.
	bIsUpdatingUI = true;
	const FMaterialTextureData Data = Target()->GetMaterialTextureData(CurrentMesh, CurrentMaterialIndex);
	if (MeshNameText)
	{
		// A slot without a name of its own shows mesh name and index, such as "Wall_2" for slot 2
		// of a mesh called Wall.
		const FString Name = Data.Name.IsEmpty() ? FString::Printf(TEXT("%s_%d"), *CurrentMesh->GetName(), CurrentMaterialIndex) : Data.Name;
		MeshNameText->SetText(FText::FromString(Name));
	}
	if (MaterialScaleX_Input)
	{
		MaterialScaleX_Input->SetValue(static_cast<float>(Data.CurrentScale.X));
	}
	if (MaterialScaleY_Input)
	{
		MaterialScaleY_Input->SetValue(static_cast<float>(Data.CurrentScale.Y));
	}
	if (MaterialRotation_Input)
	{
		// A stored 0.25 turn shows as 90 degrees; OnRotationChanged divides by 360 again, so both
		// factors must change together.
		MaterialRotation_Input->SetValue(Data.CurrentRotation * 360.0f);
	}
	if (MaterialOffsetX_Input)
	{
		// A stored offset of 0.1 shows as 10; OnOffsetXChanged multiplies by 0.01 on the way back.
		MaterialOffsetX_Input->SetValue(static_cast<float>(Data.CurrentOffset.X * 100.0));
	}
	if (MaterialOffsetY_Input)
	{
		MaterialOffsetY_Input->SetValue(static_cast<float>(Data.CurrentOffset.Y * 100.0));
	}
	if (ColorButton)
	{
		ColorButton->SetBackgroundColor(Data.CurrentColor);
	}
	if (ColorHex_Input)
	{
		ColorHex_Input->SetText(FText::FromString(ToHexText(Data.CurrentColor)));
	}
	if (MaterialMetallic_Input)
	{
		MaterialMetallic_Input->SetValue(Data.CurrentMetallic * 100.0f);
		// The field is locked while the factor is not in use, and the enable button below is shown
		// in its place as the way to unlock it.
		MaterialMetallic_Input->SetIsEnabled(Data.bHasMetallicFactor);
	}
	if (MaterialRoughness_Input)
	{
		MaterialRoughness_Input->SetValue(Data.CurrentRoughness * 100.0f);
		MaterialRoughness_Input->SetIsEnabled(Data.bHasRoughnessFactor);
	}
	if (EnableMetallicButton)
	{
		EnableMetallicButton->SetVisibility(Data.bHasMetallicFactor ? ESlateVisibility::Collapsed : ESlateVisibility::Visible);
	}
	if (EnableRoughnessButton)
	{
		EnableRoughnessButton->SetVisibility(Data.bHasRoughnessFactor ? ESlateVisibility::Collapsed : ESlateVisibility::Visible);
	}
	if (MaterialNormalScale_Input)
	{
		MaterialNormalScale_Input->SetValue(Data.CurrentNormalTexScale);
	}
	if (EnableEmissiveButton && EmissiveColorButton && EmissivePanel)
	{
		// Emission counts as on only when the slot has both a strength and a colour factor; with
		// just one of them the toggle is off and the section hidden.
		const bool bEmissive = Data.bHasEmissiveStrength && Data.bHasEmissiveFactor;
		EmissivePanel->SetVisibility(bEmissive ? ESlateVisibility::SelfHitTestInvisible : ESlateVisibility::Collapsed);
		EnableEmissiveButton->SetState(bEmissive, false);
		EmissiveColorButton->SetBackgroundColor(Data.CurrentEmissiveFactor);
	}
	if (MaterialEmissiveStrength_Input)
	{
		MaterialEmissiveStrength_Input->SetValue(Data.CurrentEmissiveStrength);
	}
	bIsUpdatingUI = false;
}

// Colour channels are sRGB encoded, but alpha is scaled directly: 0.5 * 255 = 127.5 rounds to 128,
// written as 80. Channels outside 0 to 1 are clamped, so brighter values can't be recovered from
// the text.
FString UGUIMaterialPanel::ToHexText(const FLinearColor& Color)
{
	const FColor SRGB = Color.ToFColorSRGB();
	const uint8 Alpha = static_cast<uint8>(FMath::RoundToInt(FMath::Clamp(Color.A, 0.0f, 1.0f) * 255.0f));
	return FString::Printf(TEXT("#%02X%02X%02X%02X"), SRGB.R, SRGB.G, SRGB.B, Alpha);
}

// OutColor is written only on success, so a caller's colour survives bad text.
bool UGUIMaterialPanel::ParseHexText(const FString& Text, FLinearColor& OutColor)
{
	// Every "#" is removed, wherever it stands, and before the trimming, so blanks right after it
	// go as well.
	FString Digits = Text.Replace(TEXT("#"), TEXT(""));
	Digits.TrimStartAndEndInline();
	const int32 Length = Digits.Len();
	if (Length != 3 && Length != 4 && Length != 6 && Length != 8)
	{
		return false;
	}
	TArray<int32> Values;
	for (TCHAR Character : Digits)
	{
		const int32 Value = HexDigit(Character);
		if (Value < 0)
		{
			return false;
		}
		Values.Add(Value);
	}
	// Alpha starts at 255, so the forms with three or six digits give an opaque colour.
	uint8 Bytes[4] = {0, 0, 0, 255};
	if (Length <= 4)
	{
		// Short forms write each digit twice: F80 is FF8800, F80C is FF8800CC.
		for (int32 Index = 0; Index < Length; ++Index)
		{
			Bytes[Index] = static_cast<uint8>(Values[Index] * 17);
		}
	}
	else
	{
		for (int32 Index = 0; Index < Length / 2; ++Index)
		{
			// Two digits make one byte: "8C" is 8 * 16 + 12 = 140.
			Bytes[Index] = static_cast<uint8>(Values[Index * 2] * 16 + Values[Index * 2 + 1]);
		}
	}
	// Only the colour channels are decoded from sRGB. Alpha is linear in the text, so it is set
	// separately, and 80 gives 128 / 255, about 0.502.
	OutColor = FLinearColor::FromSRGBColor(FColor(Bytes[0], Bytes[1], Bytes[2], 255));
	OutColor.A = Bytes[3] / 255.0f;
	return true;
}

// Writes one scale axis, or both in their present ratio while the lock button is selected. Callers
// must have passed CanWrite, because the target is used here without a check.
void UGUIMaterialPanel::ScaleWithLock(float NewValue, bool bX)
{
	ITextureAssignable* Assignable = Target();
	UGUIPropertySpinBox* Other = bX ? MaterialScaleY_Input : MaterialScaleX_Input;
	auto WriteOne = [&]()
	{
		if (bX)
		{
			Assignable->UpdateScaleX(CurrentMesh, CurrentMaterialIndex, NewValue);
		}
		else
		{
			Assignable->UpdateScaleY(CurrentMesh, CurrentMaterialIndex, NewValue);
		}
	};
	if (!SameResizeMaterialButton || !SameResizeMaterialButton->IsWidgetSelected())
	{
		WriteOne();
		return;
	}
	// The ratio comes from the stored scale, not from the fields, because the edited field already
	// holds the new value. With X = 2 and Y = 1, setting X to 4 gives Y = 1 / 2 * 4 = 2.
	const FVector2D Scale = Assignable->GetMaterialTextureData(CurrentMesh, CurrentMaterialIndex).CurrentScale;
	const float Own = static_cast<float>(bX ? Scale.X : Scale.Y);
	const float Paired = static_cast<float>(bX ? Scale.Y : Scale.X);
	// A scale of about zero has no usable ratio and would divide by zero, so only the edited axis
	// is written.
	if (FMath::Abs(Own) <= 1e-8f || !Other)
	{
		WriteOne();
		return;
	}
	// Keeps the paired field's own change handler from scaling the first axis in turn.
	bIsUpdatingUI = true;
	Other->SetValue(Paired / Own * NewValue);
	// Reading the value back picks up any limit the field applies, so the stored scale matches the
	// one shown. Both axes then go out in one call.
	const float Clamped = Other->GetValue();
	bIsUpdatingUI = false;
	Assignable->UpdateScale(CurrentMesh, CurrentMaterialIndex, bX ? FVector2D(NewValue, Clamped) : FVector2D(Clamped, NewValue));
}

void UGUIMaterialPanel::OnScaleXChanged(float NewValue)
{
	if (CanWrite())
	{
		ScaleWithLock(NewValue, true);
	}
}

void UGUIMaterialPanel::OnScaleYChanged(float NewValue)
{
	if (CanWrite())
	{
		ScaleWithLock(NewValue, false);
	}
}

// Degrees to turns: 90 is stored as 0.25.
void UGUIMaterialPanel::OnRotationChanged(float NewValue)
{
	if (CanWrite())
	{
		Target()->UpdateRotation(CurrentMesh, CurrentMaterialIndex, NewValue * (1.0f / 360.0f));
	}
}

void UGUIMaterialPanel::OnOffsetXChanged(float NewValue)
{
	if (CanWrite())
	{
		// The setter takes both axes, so the untouched one is read from the slot and passed back
		// unchanged; an entry of 25 is written as 0.25.
		const FVector2D Offset = Target()->GetMaterialTextureData(CurrentMesh, CurrentMaterialIndex).CurrentOffset;
		Target()->UpdateOffset(CurrentMesh, CurrentMaterialIndex, FVector2D(NewValue * 0.01f, Offset.Y));
	}
}

void UGUIMaterialPanel::OnOffsetYChanged(float NewValue)
{
	if (CanWrite())
	{
		const FVector2D Offset = Target()->GetMaterialTextureData(CurrentMesh, CurrentMaterialIndex).CurrentOffset;
		Target()->UpdateOffset(CurrentMesh, CurrentMaterialIndex, FVector2D(Offset.X, NewValue * 0.01f));
	}
}

void UGUIMaterialPanel::OnMetallicChanged(float NewValue)
{
	if (CanWrite())
	{
		// Percent to fraction: 30 is written as 0.3.
		Target()->UpdateMetallicFactor(CurrentMesh, CurrentMaterialIndex, NewValue * 0.01f);
	}
}

void UGUIMaterialPanel::OnRoughnessChanged(float NewValue)
{
	if (CanWrite())
	{
		Target()->UpdateRoughnessFactor(CurrentMesh, CurrentMaterialIndex, NewValue * 0.01f);
	}
}

void UGUIMaterialPanel::OnNormalScaleChanged(float NewValue)
{
	if (CanWrite())
	{
		Target()->UpdateNormalTexScale(CurrentMesh, CurrentMaterialIndex, NewValue);
	}
}

void UGUIMaterialPanel::OnEmissiveStrengthChanged(float NewValue)
{
	if (CanWrite())
	{
		Target()->UpdateEmissiveStrength(CurrentMesh, CurrentMaterialIndex, NewValue);
	}
}

// Common path for the colour picker, its cancel and the hex field. It writes the slot first, then
// updates button and text, as OpenColorPicker takes its starting colour from the button.
void UGUIMaterialPanel::OnColorChanged(FLinearColor NewColor)
{
	if (!CanWrite())
	{
		return;
	}
	Target()->UpdateBaseColorFactor(CurrentMesh, CurrentMaterialIndex, NewColor);
	if (ColorButton)
	{
		ColorButton->SetBackgroundColor(NewColor);
	}
	if (ColorHex_Input)
	{
		ColorHex_Input->SetText(FText::FromString(ToHexText(NewColor)));
	}
}

void UGUIMaterialPanel::OnEmissiveColorChanged(FLinearColor NewColor)
{
	if (!CanWrite())
	{
		return;
	}
	Target()->UpdateEmissiveFactor(CurrentMesh, CurrentMaterialIndex, NewColor);
	if (EmissiveColorButton)
	{
		EmissiveColorButton->SetBackgroundColor(NewColor);
	}
}

void UGUIMaterialPanel::OnColorHexCommitted(const FText& Text, ETextCommit::Type CommitMethod)
{
	// Only Enter or leaving the field applies the text; other endings, such as a cleared edit, are
	// ignored.
	if (CommitMethod != ETextCommit::OnEnter && CommitMethod != ETextCommit::OnUserMovedFocus)
	{
		return;
	}
	FLinearColor Color;
	if (ParseHexText(Text.ToString(), Color))
	{
		// The field is rewritten in full form on the way, so "f80" turns into "#FF8800FF".
		OnColorChanged(Color);
	}
	else if (HasSlot() && ColorHex_Input)
	{
		// Text that can't be read is replaced by the slot's stored colour, so the field doesn't
		// keep a value that was never applied.
		ColorHex_Input->SetText(FText::FromString(ToHexText(Target()->GetMaterialTextureData(CurrentMesh, CurrentMaterialIndex).CurrentColor)));
	}
}

void UGUIMaterialPanel::OnEnableMetallicClicked()
{
	if (!HasSlot())
	{
		return;
	}
	Target()->EnableMetallic(CurrentMesh, CurrentMaterialIndex);
	if (EnableMetallicButton)
	{
		EnableMetallicButton->SetVisibility(ESlateVisibility::Collapsed);
	}
	if (MaterialMetallic_Input)
	{
		MaterialMetallic_Input->SetIsEnabled(true);
		// The value is read after enabling, so the field shows what the slot holds now rather than
		// what it held before.
		MaterialMetallic_Input->SetValue(Target()->GetMaterialTextureData(CurrentMesh, CurrentMaterialIndex).CurrentMetallic * 100.0f);
	}
}

void UGUIMaterialPanel::OnEnableRoughnessClicked()
{
	if (!HasSlot())
	{
		return;
	}
	Target()->EnableRoughness(CurrentMesh, CurrentMaterialIndex);
	if (EnableRoughnessButton)
	{
		EnableRoughnessButton->SetVisibility(ESlateVisibility::Collapsed);
	}
	if (MaterialRoughness_Input)
	{
		MaterialRoughness_Input->SetIsEnabled(true);
		MaterialRoughness_Input->SetValue(Target()->GetMaterialTextureData(CurrentMesh, CurrentMaterialIndex).CurrentRoughness * 100.0f);
	}
}

// Switching off disables emission and hides its controls. Switching on enables it first and only
// then reads strength and colour, so the controls show the values the slot has once emission is
// on.
void UGUIMaterialPanel::OnEnableEmissiveToggleChanged(bool bNewState)
{
	if (!HasSlot())
	{
		return;
	}
	if (!bNewState)
	{
		Target()->DisableEmissive(CurrentMesh, CurrentMaterialIndex);
		if (EmissivePanel)
		{
			EmissivePanel->SetVisibility(ESlateVisibility::Collapsed);
		}
		return;
	}
	Target()->EnableEmissive(CurrentMesh, CurrentMaterialIndex);
	if (EmissivePanel)
	{
		EmissivePanel->SetVisibility(ESlateVisibility::SelfHitTestInvisible);
	}
	const FMaterialTextureData& Data = Target()->GetMaterialTextureData(CurrentMesh, CurrentMaterialIndex);
	if (MaterialEmissiveStrength_Input)
	{
		MaterialEmissiveStrength_Input->SetValue(Data.CurrentEmissiveStrength);
	}
	if (EmissiveColorButton)
	{
		EmissiveColorButton->SetBackgroundColor(Data.CurrentEmissiveFactor);
	}
}

// Takes stored fractions, not the percent shown in the fields: a roughness of 0.85 appears as 85.
void UGUIMaterialPanel::ApplyPreset(float Metallic, float Roughness, float NormalScale)
{
	// Both factors are brought into use before they are written. With no slot these two calls
	// return at once, and the check below ends the preset.
	OnEnableMetallicClicked();
	OnEnableRoughnessClicked();
	if (!CanWrite())
	{
		return;
	}
	Target()->UpdateMetallicFactor(CurrentMesh, CurrentMaterialIndex, Metallic);
	Target()->UpdateRoughnessFactor(CurrentMesh, CurrentMaterialIndex, Roughness);
	Target()->UpdateNormalTexScale(CurrentMesh, CurrentMaterialIndex, NormalScale);
	// The setters don't touch the controls, so they are all filled again from the slot.
	UpdateUIFromSlot();
}

void UGUIMaterialPanel::OnSetMatteDataClicked()
{
	// The three presets differ in metallic and roughness, from non-metallic and rough to fully
	// metallic and nearly smooth; they share a low normal strength.
	ApplyPreset(0.0f, 0.85f, 0.02f);
}

void UGUIMaterialPanel::OnSetGlossyDataClicked()
{
	ApplyPreset(0.3f, 0.35f, 0.02f);
}

void UGUIMaterialPanel::OnSetPolishedDataClicked()
{
	ApplyPreset(1.0f, 0.08f, 0.02f);
}

void UGUIMaterialPanel::OpenColorPicker()
{
	// Copied now, since the button's colour changes with each pick; the cancel callback needs the
	// colour from before the first one.
	const FLinearColor Start = ColorButton ? ColorButton->BackgroundColor : FLinearColor::White;
	// The callbacks can run after the panel is gone, so they hold it weakly and do nothing then.
	TWeakObjectPtr<UGUIMaterialPanel> WeakThis(this);
	HVColorPickerUtils::OpenColorPicker(
		UIString(TEXT("ST_RENK_SECICI")), Start, false, true, FOnLinearColorValueChanged::CreateLambda([WeakThis](FLinearColor Color)
																									   {
																										if (WeakThis.IsValid())
																										{
																											WeakThis->OnColorChanged(Color);
																										} }),
		FOnColorPickerCancelled::CreateLambda([WeakThis, Start](FLinearColor)
											  {
												  if (WeakThis.IsValid())
												  {
													  // Cancelling goes through the normal change path,
													  // which puts slot, button and hex text back
													  // together.
													  WeakThis->OnColorChanged(Start);
												  } }));
}

void UGUIMaterialPanel::OpenEmissiveColorPicker()
{
	// Without a colour button the picker starts from opaque black, where the base colour starts
	// from white.
	const FLinearColor Start = EmissiveColorButton ? EmissiveColorButton->BackgroundColor : FLinearColor(0.0f, 0.0f, 0.0f, 1.0f);
	TWeakObjectPtr<UGUIMaterialPanel> WeakThis(this);
	HVColorPickerUtils::OpenColorPicker(
		UIString(TEXT("ST_EMISSIVE_RENK")), Start, false, true, FOnLinearColorValueChanged::CreateLambda([WeakThis](FLinearColor Color)
																										 {
																										  if (WeakThis.IsValid())
																										  {
																											  WeakThis->OnEmissiveColorChanged(Color);
																										  } }),
		FOnColorPickerCancelled::CreateLambda([WeakThis, Start](FLinearColor)
											  {
												  if (WeakThis.IsValid())
												  {
													  // The cancelled colour goes back the same way a change would.
													  WeakThis->OnEmissiveColorChanged(Start);
												  } }));
}

// Only asks the view model to toggle. The button's look changes in
// HandleMaterialPickerStateChanged when the event comes back, so it also follows picking that is
// started or ended elsewhere.
void UGUIMaterialPanel::OnMaterialPickerButtonClicked()
{
	if (UMaterialPickerViewModel* Picker = GetPickerViewModel(GetWorld()))
	{
		Picker->TogglePickingMode();
	}
}

void UGUIMaterialPanel::HandleMaterialPickerStateChanged(bool bIsActive)
{
	if (MaterialPickerButton)
	{
		MaterialPickerButton->SetSelected(bIsActive);
	}
}
