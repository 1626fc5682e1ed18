#pragma once

#include "CoreMinimal.h"
#include "Styling/SlateColor.h"

class UObject;

struct FFontOutlineSettings
{
	int32 OutlineSize = 0;
	FLinearColor OutlineColor = FLinearColor::Black;

	bool operator==(const FFontOutlineSettings& Other) const { return OutlineSize == Other.OutlineSize && OutlineColor == Other.OutlineColor; }
};

// A font by family object or file, typeface ("Regular", "Bold") and size in points (at 96 DPI, as the engine).
struct FSlateFontInfo
{
	FSlateFontInfo();
	FSlateFontInfo(const UObject* InFontObject, float InSize, const FName& InTypefaceFontName = NAME_None);
	// A font file under the application's content, or an absolute path.
	FSlateFontInfo(const FString& InFontName, float InSize);

	bool HasValidFont() const { return FontObject != nullptr || !FontName.IsNone(); }
	bool operator==(const FSlateFontInfo& Other) const
	{
		return FontObject == Other.FontObject && FontName == Other.FontName && TypefaceFontName == Other.TypefaceFontName && Size == Other.Size && LetterSpacing == Other.LetterSpacing && OutlineSettings == Other.OutlineSettings;
	}
	bool operator!=(const FSlateFontInfo& Other) const { return !(*this == Other); }
	friend uint32 GetTypeHash(const FSlateFontInfo& Info)
	{
		return HashCombine(HashCombine(GetTypeHash(Info.FontName), GetTypeHash(Info.TypefaceFontName)), GetTypeHash(Info.Size));
	}

	const UObject* FontObject = nullptr;
	UObject* FontMaterial = nullptr;
	FFontOutlineSettings OutlineSettings;
	// The file, when no font object is given; "" means the default family.
	FName FontName;
	FName TypefaceFontName;
	float Size = 24.0f;
	int32 LetterSpacing = 0;
};
