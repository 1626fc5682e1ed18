#pragma once

#include "CoreMinimal.h"
#include "Actors/Materials/TextureAssignable.h"
#include "Blueprint/UserWidget.h"
#include "Types/SlateEnums.h"
#include "UObject/ScriptInterface.h"
#include "GUIMaterialPanel.generated.h"

class UAnimatedToggle;
class UButton;
class UEditableTextBox;
class UGUIMaterialSimpleItem;
class UGUIPropertySpinBox;
class UMaterialInterface;
class UMeshComponent;
class UOptionButton;
class UTextBlock;
class UThumbnailRenderSubsystem;

/**
 * Edits the material of one mesh slot of an object whose slots take materials: texture scale, rotation and offset,
 * base colour, factors, normal strength, emission and three surface presets. Every change goes straight through the
 * object's slot setters, which record the undo step and keep shared slots and cut parts in step. The panel follows
 * the object's material-applied event, so a replaced material shows at once.
 */
UCLASS()
class UGUIMaterialPanel : public UUserWidget
{
	GENERATED_BODY()

public:
	/** The live preview of the slot's material; it can be dragged onto other slots and takes dropped materials. */
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UGUIMaterialSimpleItem> PreviewImage;

	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> MaterialPickerButton;

	/** When selected, the two scale fields keep their ratio. */
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> SameResizeMaterialButton;

	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UGUIPropertySpinBox> MaterialScaleX_Input;

	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UGUIPropertySpinBox> MaterialScaleY_Input;

	/** Degrees; stored in turns. */
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UGUIPropertySpinBox> MaterialRotation_Input;

	/** Percent; stored as fractions. */
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UGUIPropertySpinBox> MaterialOffsetX_Input;

	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UGUIPropertySpinBox> MaterialOffsetY_Input;

	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UButton> ColorButton;

	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UEditableTextBox> ColorHex_Input;

	/** Percent. */
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UGUIPropertySpinBox> MaterialMetallic_Input;

	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UGUIPropertySpinBox> MaterialRoughness_Input;

	/** Shown while the factor is not in use. */
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UButton> EnableMetallicButton;

	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UButton> EnableRoughnessButton;

	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UGUIPropertySpinBox> MaterialNormalScale_Input;

	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UAnimatedToggle> EnableEmissiveButton;

	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UWidget> EmissivePanel;

	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UButton> EmissiveColorButton;

	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UGUIPropertySpinBox> MaterialEmissiveStrength_Input;

	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UButton> SetMatteDataButton;

	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UButton> SetGlossyDataButton;

	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UButton> SetPolishedDataButton;

	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UTextBlock> MeshNameText;

	/** Shows the preview render target; the panel does not open without it. */
	UPROPERTY(EditAnywhere, Category = "Material")
	TObjectPtr<UMaterialInterface> RenderTargetBrushMaterial;

	UPROPERTY(Transient)
	TScriptInterface<ITextureAssignable> TargetObject;

	UPROPERTY(Transient)
	TObjectPtr<UMeshComponent> CurrentMesh;

	int32 CurrentMaterialIndex = -1;

	void OpenPanel(TScriptInterface<ITextureAssignable> Target);
	void ClosePanel();
	void UpdateUIFromSlot();

	/** "#" and the colour as eight upper-case hexadecimal digits of 8-bit sRGB red, green, blue and linear alpha. */
	static FString ToHexText(const FLinearColor& Color);
	/**
	 * Reads #RGB, #RGBA, #RRGGBB or #RRGGBBAA (the "#" and surrounding white space optional) into a linear colour;
	 * false for anything else.
	 */
	static bool ParseHexText(const FString& Text, FLinearColor& OutColor);

	UFUNCTION()
	void HandleTargetMaterialChanged(UMeshComponent* TargetMesh, uint8 TargetMaterialIndex);
	UFUNCTION()
	void HandleMaterialPickerStateChanged(bool bIsActive);
	UFUNCTION()
	void OnMaterialPickerButtonClicked();
	UFUNCTION()
	void OnScaleXChanged(float NewValue);
	UFUNCTION()
	void OnScaleYChanged(float NewValue);
	UFUNCTION()
	void OnRotationChanged(float NewValue);
	UFUNCTION()
	void OnOffsetXChanged(float NewValue);
	UFUNCTION()
	void OnOffsetYChanged(float NewValue);
	UFUNCTION()
	void OnMetallicChanged(float NewValue);
	UFUNCTION()
	void OnRoughnessChanged(float NewValue);
	UFUNCTION()
	void OnNormalScaleChanged(float NewValue);
	UFUNCTION()
	void OnEmissiveStrengthChanged(float NewValue);
	UFUNCTION()
	void OnColorChanged(FLinearColor NewColor);
	UFUNCTION()
	void OnEmissiveColorChanged(FLinearColor NewColor);
	UFUNCTION()
	void OnColorHexCommitted(const FText& Text, ETextCommit::Type CommitMethod);
	UFUNCTION()
	void OnEnableMetallicClicked();
	UFUNCTION()
	void OnEnableRoughnessClicked();
	UFUNCTION()
	void OnEnableEmissiveToggleChanged(bool bNewState);
	UFUNCTION()
	void OnSetMatteDataClicked();
	UFUNCTION()
	void OnSetGlossyDataClicked();
	UFUNCTION()
	void OnSetPolishedDataClicked();
	UFUNCTION()
	void OpenColorPicker();
	UFUNCTION()
	void OpenEmissiveColorPicker();

protected:
	void NativeOnInitialized() override;
	void NativeDestruct() override;

private:
	/** Target object, its interface and CurrentMesh are all there. */
	bool HasSlot() const;
	ITextureAssignable* Target() const;
	/** The value handlers' guard: not while the controls are being filled, and only with a slot. */
	bool CanWrite() const { return !bIsUpdatingUI && HasSlot(); }
	void ApplyPreset(float Metallic, float Roughness, float NormalScale);
	void ScaleWithLock(float NewValue, bool bX);
	UThumbnailRenderSubsystem* GetThumbnails() const;

	bool bIsUpdatingUI = false;
	TWeakObjectPtr<UObject> LastTarget;
	TWeakObjectPtr<UMeshComponent> LastMesh;
	uint8 LastMaterialIndex = 0;
	/** The object whose material-applied event the panel listens to. */
	TWeakObjectPtr<UObject> BoundTarget;
};
