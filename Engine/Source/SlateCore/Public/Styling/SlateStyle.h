/*
 * Stores style values by name, with one map for each kind of value. Set fills the maps from code
 * and the Load functions from text, after which widgets read them through the ISlateStyle getters.
 * Since the maps are separate, one name can hold a colour, a font and a brush at once without a
 * clash. Fonts, numbers and widget styles are copied in, but brushes are kept by pointer and
 * belong to the set.
 */
#pragma once

#include "CoreMinimal.h"
#include "Styling/ISlateStyle.h"

// A style set filled in code or from a style file.
class FSlateStyleSet : public ISlateStyle
{
public:
	explicit FSlateStyleSet(const FName& InStyleSetName);
	// Raw brush pointers are not freed by the map that holds them, which is why a set needs its
	// own destructor.
	virtual ~FSlateStyleSet() override;

	virtual const FName& GetStyleSetName() const override { return StyleSetName; }
	virtual const FSlateBrush* GetBrush(const FName& PropertyName, const ANSICHAR* Specifier = nullptr) const override;
	virtual const FSlateBrush* GetOptionalBrush(const FName& PropertyName, const ANSICHAR* Specifier = nullptr, const FSlateBrush* const DefaultBrush = FSlateBrush::GetNoBrush()) const override;
	virtual FSlateFontInfo GetFontStyle(const FName& PropertyName, const ANSICHAR* Specifier = nullptr) const override;
	virtual const FLinearColor& GetColor(const FName& PropertyName, const ANSICHAR* Specifier = nullptr) const override;
	virtual const FSlateColor GetSlateColor(const FName& PropertyName, const ANSICHAR* Specifier = nullptr) const override;
	virtual float GetFloat(const FName& PropertyName, const ANSICHAR* Specifier = nullptr) const override;
	virtual FVector2D GetVector(const FName& PropertyName, const ANSICHAR* Specifier = nullptr) const override;
	virtual const FMargin& GetMargin(const FName& PropertyName, const ANSICHAR* Specifier = nullptr) const override;
	// Checks the name alone. A true result does not say which type of widget style is stored
	// there.
	virtual bool HasWidgetStyle(const FName& PropertyName) const override { return WidgetStyleValues.Contains(PropertyName); }
	virtual const FSlateBrush* GetDefaultBrush() const override { return DefaultBrush; }

	// The set takes ownership of brushes.
	void Set(const FName& PropertyName, FSlateBrush* InBrush);
	// As with the other value overloads, setting a name again replaces its earlier value.
	void Set(const FName& PropertyName, const FSlateFontInfo& InFontInfo) { FontInfoResources.Add(PropertyName, InFontInfo); }
	// An FLinearColor lands here and not in SlateColorValues, because the exact match wins over
	// the conversion to FSlateColor.
	void Set(const FName& PropertyName, const FLinearColor& InColor) { ColorValues.Add(PropertyName, InColor); }
	void Set(const FName& PropertyName, const FSlateColor& InColor) { SlateColorValues.Add(PropertyName, InColor); }
	void Set(const FName& PropertyName, float InFloat) { FloatValues.Add(PropertyName, InFloat); }
	void Set(const FName& PropertyName, const FVector2D& InVector) { Vector2DValues.Add(PropertyName, InVector); }
	void Set(const FName& PropertyName, const FMargin& InMargin) { MarginValues.Add(PropertyName, InMargin); }
	// The requires clause keeps this template away from other arguments. Without it, a pointer to
	// a derived brush would match the template exactly and win over the FSlateBrush pointer
	// overload.
	template <typename WidgetStyleType>
	requires std::is_base_of_v<FSlateWidgetStyle, WidgetStyleType>
	void Set(const FName& PropertyName, const WidgetStyleType& InStyle)
	{
		// Copies the style into its own heap object, so later changes to InStyle do not reach the
		// set. The copy has the static type of the argument; pass the concrete style type, not a
		// base reference, or the derived fields are lost.
		WidgetStyleValues.Add(PropertyName, MakeShared<WidgetStyleType>(InStyle));
	}

	// Reads "Name = value" lines: colours, floats, margins, fonts and brushes (see the style file in content).
	// Malformed lines are skipped; returns the number of lines applied.
	int32 LoadFromString(const FString& Text);
	bool LoadFromFile(const FString& Filename);

protected:
	virtual const FSlateWidgetStyle* GetWidgetStyleInternal(const FName DesiredTypeName, const FName StyleName) const override;

	FName StyleSetName;
	// Shared references let styles of different types sit in one map and stay in place in memory
	// when the map grows.
	TMap<FName, TSharedRef<FSlateWidgetStyle>> WidgetStyleValues;
	// Owned by this set; do not register one brush under two names or in two sets.
	TMap<FName, FSlateBrush*> BrushResources;
	TMap<FName, FSlateFontInfo> FontInfoResources;
	TMap<FName, FLinearColor> ColorValues;
	TMap<FName, FSlateColor> SlateColorValues;
	TMap<FName, float> FloatValues;
	TMap<FName, FVector2D> Vector2DValues;
	TMap<FName, FMargin> MarginValues;
	// Has no initialiser, so the constructor must set it; GetDefaultBrush hands it out as it is.
	FSlateBrush* DefaultBrush;
};
