/*
 * Applies keyed number tracks to the properties of a user widget and its named children through
 * reflection. A track names a widget and a dotted property path, which is resolved to a leaf
 * property and a value address on each use, so no address is kept between calls. Evaluation,
 * capture and restore share this lookup and pass values as floats. After writing, the touched
 * widgets are synchronized so that the new values reach their Slate widgets.
 */
#include "Animation/WidgetAnimation.h"

#include "Blueprint/UserWidget.h"
#include "Blueprint/WidgetTree.h"
#include "Components/Widget.h"
#include "UObject/UnrealType.h"

namespace
{
	/** The value of a property path inside an object: the leaf property and the address of its value. */
	struct FResolvedTrack
	{
		UWidget* Widget = nullptr;
		FProperty* Leaf = nullptr;
		// Points into the widget's own memory, or into a struct nested in it, so it must not
		// outlive the widget.
		void* Value = nullptr;
	};

	UWidget* FindTrackWidget(UUserWidget* Target, FName WidgetName)
	{
		if (!Target)
		{
			return nullptr;
		}
		// A track without a widget name animates the user widget itself.
		if (WidgetName.IsNone())
		{
			return Target;
		}
		return Target->WidgetTree ? Target->WidgetTree->FindWidget(WidgetName) : nullptr;
	}

	bool IsAnimatable(const FProperty* Property)
	{
		return CastField<FNumericProperty>(Property) || CastField<FBoolProperty>(Property) || CastField<FEnumProperty>(Property);
	}

	// Walks the path one segment at a time, stepping into structs. For
	// "RenderTransform.Translation.X" the first two segments must be struct properties and X must
	// be a number. Object references are not followed. On failure it returns false and fills
	// OutError if one was passed.
	bool ResolveTrack(UUserWidget* Target, const FWidgetAnimationTrack& Track, FResolvedTrack& Out, FString* OutError)
	{
		Out.Widget = FindTrackWidget(Target, Track.WidgetName);
		if (!Out.Widget)
		{
			if (OutError)
			{
				*OutError = FString::Printf(TEXT("the track's widget %s is not in the tree"), *Track.WidgetName.ToString());
			}
			return false;
		}
		TArray<FString> Segments;
		// Empty segments are dropped, so "A..X" resolves like "A.X". An empty path yields no
		// segments, skips the loop and fails.
		Track.PropertyPath.ParseIntoArray(Segments, TEXT("."), true);
		const UStruct* Owner = Out.Widget->GetClass();
		void* Container = Out.Widget;
		for (int32 Index = 0; Index < Segments.Num(); ++Index)
		{
			FProperty* Property = Owner ? Owner->FindPropertyByName(FName(*Segments[Index])) : nullptr;
			if (!Property)
			{
				break;
			}
			// The last segment must be animatable; a path that stops at a whole struct is
			// rejected.
			if (Index == Segments.Num() - 1)
			{
				if (!IsAnimatable(Property))
				{
					break;
				}
				Out.Leaf = Property;
				Out.Value = Property->ContainerPtrToValuePtr<void>(Container);
				return true;
			}
			FStructProperty* StructProperty = CastField<FStructProperty>(Property);
			if (!StructProperty || !StructProperty->Struct)
			{
				break;
			}
			// Container and Owner move together: the address of the nested struct must match the
			// type used to look up the next name in it.
			Container = StructProperty->ContainerPtrToValuePtr<void>(Container);
			Owner = StructProperty->Struct;
		}
		if (OutError)
		{
			*OutError = FString::Printf(TEXT("%s of %s is not a number that can be animated"), *Track.PropertyPath, *Out.Widget->GetName());
		}
		return false;
	}

	float ReadValue(const FResolvedTrack& Resolved)
	{
		if (const FNumericProperty* Numeric = CastField<FNumericProperty>(Resolved.Leaf))
		{
			return Numeric->IsFloatingPoint() ? (float)Numeric->GetFloatingPointPropertyValue(Resolved.Value) : (float)Numeric->GetSignedIntPropertyValue(Resolved.Value);
		}
		if (CastField<FBoolProperty>(Resolved.Leaf))
		{
			return FBoolProperty::GetPropertyValue(Resolved.Value) ? 1.0f : 0.0f;
		}
		if (const FEnumProperty* Enum = CastField<FEnumProperty>(Resolved.Leaf))
		{
			return (float)Enum->GetUnderlyingProperty()->GetSignedIntPropertyValue(Resolved.Value);
		}
		return 0.0f;
	}

	// The inverse of ReadValue. Integers and enums are rounded, so 2.6 is stored as 3, and a bool
	// becomes true above 0.5, so a track from 0 to 1 switches just past its middle.
	void WriteValue(const FResolvedTrack& Resolved, float Value)
	{
		if (const FNumericProperty* Numeric = CastField<FNumericProperty>(Resolved.Leaf))
		{
			if (Numeric->IsFloatingPoint())
			{
				Numeric->SetFloatingPointPropertyValue(Resolved.Value, Value);
			}
			else
			{
				Numeric->SetIntPropertyValue(Resolved.Value, (int64)FMath::RoundToDouble(Value));
			}
		}
		else if (CastField<FBoolProperty>(Resolved.Leaf))
		{
			FBoolProperty::SetPropertyValue(Resolved.Value, Value > 0.5f);
		}
		else if (const FEnumProperty* Enum = CastField<FEnumProperty>(Resolved.Leaf))
		{
			Enum->GetUnderlyingProperty()->SetIntPropertyValue(Resolved.Value, (int64)FMath::RoundToDouble(Value));
		}
	}
}

// Interpolates linearly between neighbouring keys and holds the first and last values outside
// them. The keys must be sorted by time, because the search stops at the first key not earlier
// than Time.
float FWidgetAnimationTrack::Evaluate(float Time) const
{
	if (Keys.Num() == 0)
	{
		return 0.0f;
	}
	if (Time <= Keys[0].Time)
	{
		return Keys[0].Value;
	}
	for (int32 Index = 1; Index < Keys.Num(); ++Index)
	{
		const FWidgetAnimationKey& Before = Keys[Index - 1];
		const FWidgetAnimationKey& After = Keys[Index];
		if (Time <= After.Time)
		{
			const float Span = After.Time - Before.Time;
			// With keys (0, 0) and (2, 10), time 0.5 gives an alpha of 0.25 and a value of 2.5.
			// Keys sharing a time form a jump: at exactly that time the earlier one applies, and
			// past it the later one takes over.
			const float Alpha = Span > 0.0f ? (Time - Before.Time) / Span : 1.0f;
			return FMath::Lerp(Before.Value, After.Value, Alpha);
		}
	}
	return Keys.Last().Value;
}

float UWidgetAnimation::GetEndTime() const
{
	// A negative EndTime means the end is taken from the keys. With tracks ending at 1.5 and 3 the
	// result is 3, and without keys it is StartTime, which gives an empty range.
	if (EndTime >= 0.0f)
	{
		return EndTime;
	}
	float LastKey = StartTime;
	for (const FWidgetAnimationTrack& Track : Tracks)
	{
		for (const FWidgetAnimationKey& Key : Track.Keys)
		{
			LastKey = FMath::Max(LastKey, Key.Time);
		}
	}
	return LastKey;
}

void UWidgetAnimation::Evaluate(UUserWidget* Target, float Time) const
{
	TArray<UWidget*> Changed;
	for (const FWidgetAnimationTrack& Track : Tracks)
	{
		FResolvedTrack Resolved;
		// Tracks without keys are skipped, since their evaluation would give 0 and overwrite the
		// property. Tracks that do not resolve are passed over silently; Validate is the call that
		// reports them.
		if (Track.Keys.Num() > 0 && ResolveTrack(Target, Track, Resolved, nullptr))
		{
			WriteValue(Resolved, Track.Evaluate(Time));
			// AddUnique lets several tracks on one widget share a single synchronization after
			// their values have been written.
			Changed.AddUnique(Resolved.Widget);
		}
	}
	for (UWidget* Widget : Changed)
	{
		Widget->SynchronizeProperties();
	}
}

TArray<float> UWidgetAnimation::CaptureState(UUserWidget* Target) const
{
	TArray<float> State;
	for (const FWidgetAnimationTrack& Track : Tracks)
	{
		FResolvedTrack Resolved;
		// Adds an entry even for a track that does not resolve, because RestoreState matches
		// values to tracks by index.
		State.Add(ResolveTrack(Target, Track, Resolved, nullptr) ? ReadValue(Resolved) : 0.0f);
	}
	return State;
}

void UWidgetAnimation::RestoreState(UUserWidget* Target, const TArray<float>& State) const
{
	TArray<UWidget*> Changed;
	// Stops at the shorter of the two arrays, so an empty state restores nothing.
	for (int32 Index = 0; Index < Tracks.Num() && Index < State.Num(); ++Index)
	{
		FResolvedTrack Resolved;
		if (ResolveTrack(Target, Tracks[Index], Resolved, nullptr))
		{
			WriteValue(Resolved, State[Index]);
			Changed.AddUnique(Resolved.Widget);
		}
	}
	for (UWidget* Widget : Changed)
	{
		Widget->SynchronizeProperties();
	}
}

// Reports the first track that fails and leaves OutError alone on success. It checks widget names
// and property paths, not keys, so a track without keys must resolve as well.
bool UWidgetAnimation::Validate(UUserWidget* Target, FString& OutError) const
{
	for (const FWidgetAnimationTrack& Track : Tracks)
	{
		FResolvedTrack Resolved;
		if (!ResolveTrack(Target, Track, Resolved, &OutError))
		{
			return false;
		}
	}
	return true;
}
