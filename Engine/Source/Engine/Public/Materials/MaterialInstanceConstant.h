#pragma once

#include "CoreMinimal.h"
#include "Materials/MaterialInstance.h"
#include "MaterialInstanceConstant.generated.h"

/** An instance stored as content: a parent with fixed overrides, and optionally its own blend mode or sidedness. */
UCLASS()
class UMaterialInstanceConstant : public UMaterialInstance
{
	GENERATED_BODY()

public:
	/** False (nothing changed) for a parent that would make a cycle. */
	bool SetParentEditorOnly(UMaterialInterface* NewParent) { return SetParentInternal(NewParent); }
	void SetScalarParameterValueEditorOnly(const FMaterialParameterInfo& ParameterInfo, float Value) { SetScalarParameterValueInternal(ParameterInfo, Value); }
	void SetVectorParameterValueEditorOnly(const FMaterialParameterInfo& ParameterInfo, const FLinearColor& Value) { SetVectorParameterValueInternal(ParameterInfo, Value); }
	void SetTextureParameterValueEditorOnly(const FMaterialParameterInfo& ParameterInfo, UTexture* Value) { SetTextureParameterValueInternal(ParameterInfo, Value); }
	void ClearParameterValuesEditorOnly() { ClearParameterValuesInternal(); }
};
