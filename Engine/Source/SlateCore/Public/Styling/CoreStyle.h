#pragma once

#include "CoreMinimal.h"
#include "Styling/ISlateStyle.h"
#include "Styling/SlateStyle.h"

// The application's default style set ("NormalFont", "NormalText", "Button", "WhiteBrush", ...). It is built
// in code and then overridden by Content/Slate/SlateStyle.ini when that file exists.
class FCoreStyle
{
public:
	static const ISlateStyle& Get();
	static FSlateStyleSet& GetMutable();
	static void ResetToDefault();
	static bool IsStarshipStyle() { return false; }
	static FSlateFontInfo GetDefaultFontStyle(const FName TypefaceFontName, const float Size);
	static const FName& GetStyleSetName();
};

// The engine's name for the same set in newer versions.
class FAppStyle
{
public:
	static const ISlateStyle& Get() { return FCoreStyle::Get(); }
	static const FSlateBrush* GetBrush(const FName& Name) { return Get().GetBrush(Name); }
	static FSlateFontInfo GetFontStyle(const FName& Name) { return Get().GetFontStyle(Name); }
	template <typename T>
	static const T& GetWidgetStyle(const FName& Name)
	{
		return Get().GetWidgetStyle<T>(Name);
	}
};
