#pragma once

#include "CoreMinimal.h"
#include "Delegates/Delegate.h"
#include "UObject/Object.h"
#include "UObject/WeakObjectPtrTemplates.h"
#include "HVViewModelBase.generated.h"

/** One field of a view model changed; listeners read the new value from the view model. */
DECLARE_MULTICAST_DELEGATE(FOnViewModelFieldChanged);

/**
 * The values one property panel shows of one scene object, as numbered float, vector, colour and byte fields. A
 * panel edits a field; the view model applies it to its object and tells the field's listeners. Float, vector and
 * colour ids index their own arrays, byte ids key their own map, but all kinds share one listener map, so a colour
 * and a float with the same id notify the same listeners. Ids beyond the values name pure events.
 */
UCLASS(Abstract)
class UHVViewModelBase : public UObject
{
	GENERATED_BODY()

public:
	/** Changes of this size or smaller are no change. */
	static constexpr float FieldTolerance = 1e-8f;

	// --- What concrete view models implement ---
	/** Keeps the object; concrete view models also size their storage, read the object and bind its events. */
	virtual void Initialize(UObject* InModel);
	/** Applies an edited float field to the object. */
	virtual void OnFloatValueChanged(uint8 FieldId, float Value) {}
	/** Applies an edited vector field to the object. */
	virtual void OnVectorValueChanged(uint8 FieldId, FVector Value) {}
	/** Applies an edited colour field to the object. */
	virtual void OnColorValueChanged(uint8 ColorId, const FLinearColor& Color) {}
	/** Applies an edited byte field to the object. */
	virtual void OnByteValueChanged(uint8 FieldId, uint8 Value) {}

	// --- Storage ---
	/** Sizes the value arrays to exactly these counts; new elements are zero. */
	void InitValueStorage(uint8 FloatCount, uint8 VectorCount, uint8 ColorCount);
	int32 GetFloatCount() const { return FloatValues.Num(); }
	int32 GetColorCount() const { return ColorValues.Num(); }
	/** 0 for an id outside the floats. */
	float GetFloatValue(uint8 FieldId) const;
	/** White when there are no colours; black for an id outside them. */
	FLinearColor GetColorValue(uint8 ColorId) const;
	/** 0 when the field was never set. */
	uint8 GetByteValue(uint8 FieldId) const;
	bool HasByteValue(uint8 FieldId) const { return ByteValues.Contains(FieldId); }
	UObject* GetModel() const { return Model.Get(); }

	// --- Edits from the panels ---
	/** Stores, applies and announces a change of more than the tolerance; ignores ids outside the floats. */
	void SetFloatValue(uint8 FieldId, float Value);
	/** Stores, applies and announces any exact difference; ignores ids outside the colours. */
	void SetColorValue(uint8 ColorId, const FLinearColor& Color);
	/** Adds the field (even as 0) when missing; a different value is stored, applied and announced. */
	void SetByteValue(uint8 FieldId, uint8 Value);
	template <typename TEnum>
	requires(std::is_enum_v<TEnum> && sizeof(TEnum) == 1) void SetByteValue(uint8 FieldId, TEnum Value)
	{
		SetByteValue(FieldId, static_cast<uint8>(Value));
	}
	/** Takes a byte over from the object: stored when different, announced only when asked, never applied. */
	void StoreByteValue(uint8 FieldId, uint8 Value, bool bBroadcast);

	// --- Listeners ---
	/** The field's listeners, made empty on first request. */
	FOnViewModelFieldChanged& GetFieldChangedDelegate(uint8 FieldId);
	/** Null when nobody ever asked for the field's listeners. */
	FOnViewModelFieldChanged* FindFieldChangedDelegate(uint8 FieldId);
	/** Calls the field's listeners, newest first; a field nobody asked for changes nothing. */
	void BroadcastFieldChanged(uint8 FieldId);
	/** Unbinds every listener Owner bound, on every field (in place while a field is being broadcast). */
	void RemoveFieldListeners(const UObject* Owner);

	/** Whole degrees half up: the largest integer not above Value + 0.5. */
	static float RoundHalfUp(double Value);
	/** Into [0, 360); within 1e-4 below 360 is 0. */
	static float NormalizeAngle(double Degrees);

protected:
	/**
	 * Takes a float over from the object: stored when it differs by more than the tolerance and, when bNotify is
	 * set, announced; never applied. Says whether it was stored.
	 */
	bool TakeOverFloat(uint8 FieldId, float Value, bool bNotify);

	TWeakObjectPtr<UObject> Model;
	// Each field's delegate lives at a fixed address: a listener that asks for another field during a broadcast
	// may grow the map, and a running broadcast must not lose its list.
	TMap<uint8, TSharedRef<FOnViewModelFieldChanged>> FieldListeners;
	TArray<float> FloatValues;
	TArray<FVector> VectorValues;
	TArray<FLinearColor> ColorValues;
	TMap<uint8, uint8> ByteValues;
};
