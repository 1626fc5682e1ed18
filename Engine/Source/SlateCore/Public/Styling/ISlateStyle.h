/*
 * Defines how widgets look up their appearance by name without knowing how a style set stores it.
 * Each getter takes a property name and an optional specifier. Plain values come straight from
 * virtual getters, while GetWidgetStyle is a template, which cannot be virtual, and so goes
 * through the untyped GetWidgetStyleInternal.
 */
#pragma once

#include "CoreMinimal.h"
#include "Fonts/SlateFontInfo.h"
#include "Styling/SlateBrush.h"
#include "Styling/SlateColor.h"
#include "Styling/SlateWidgetStyle.h"

// A named set of brushes, fonts, colours, numbers and widget styles. Missing names give a default, never null.
class ISlateStyle
{
public:
	virtual ~ISlateStyle() = default;

	virtual const FName& GetStyleSetName() const = 0;
	virtual const FSlateBrush* GetBrush(const FName& PropertyName, const ANSICHAR* Specifier = nullptr) const = 0;
	// The caller chooses what a missing name gives. Default arguments follow the static type of
	// the call, so an override has to repeat the same ones.
	virtual const FSlateBrush* GetOptionalBrush(const FName& PropertyName, const ANSICHAR* Specifier = nullptr, const FSlateBrush* const DefaultBrush = FSlateBrush::GetNoBrush()) const = 0;
	virtual FSlateFontInfo GetFontStyle(const FName& PropertyName, const ANSICHAR* Specifier = nullptr) const = 0;
	virtual const FLinearColor& GetColor(const FName& PropertyName, const ANSICHAR* Specifier = nullptr) const = 0;
	virtual const FSlateColor GetSlateColor(const FName& PropertyName, const ANSICHAR* Specifier = nullptr) const = 0;
	virtual float GetFloat(const FName& PropertyName, const ANSICHAR* Specifier = nullptr) const = 0;
	virtual FVector2D GetVector(const FName& PropertyName, const ANSICHAR* Specifier = nullptr) const = 0;
	virtual const FMargin& GetMargin(const FName& PropertyName, const ANSICHAR* Specifier = nullptr) const = 0;
	// Takes no specifier; a caller that has one must pass the name already combined by Join.
	virtual bool HasWidgetStyle(const FName& PropertyName) const = 0;
	// What a missing brush name gives: a visible placeholder.
	virtual const FSlateBrush* GetDefaultBrush() const = 0;

	template <typename WidgetStyleType>
	const WidgetStyleType& GetWidgetStyle(const FName& PropertyName, const ANSICHAR* Specifier = nullptr) const
	{
		// The type name goes along with the key because the cast below is unchecked: an
		// implementation must return a style of exactly the requested type, or null to get that
		// type's default.
		const FSlateWidgetStyle* Style = GetWidgetStyleInternal(WidgetStyleType::TypeName, Join(PropertyName, Specifier));
		return Style ? *static_cast<const WidgetStyleType*>(Style) : WidgetStyleType::GetDefault();
	}

	static FName Join(const FName& PropertyName, const ANSICHAR* Specifier);

protected:
	virtual const FSlateWidgetStyle* GetWidgetStyleInternal(const FName DesiredTypeName, const FName StyleName) const = 0;
};
