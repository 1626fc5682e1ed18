#pragma once

#include "CoreMinimal.h"
#include "Fonts/SlateFontInfo.h"

// Measures text the way the renderer will draw it. Real fonts go through FreeType; the family's files live in
// Content/Slate/Fonts. A font that cannot be loaded falls back to fixed metrics (0.6 em advance, 1.2 em lines),
// so measurement never fails.
class FSlateFontMeasure
{
public:
	static TSharedRef<FSlateFontMeasure> Create();
	virtual ~FSlateFontMeasure();

	// Width of the widest line and the height of all lines.
	FVector2D Measure(const FString& Text, const FSlateFontInfo& InFontInfo, float FontScale = 1.0f) const;
	FVector2D Measure(const FText& Text, const FSlateFontInfo& InFontInfo, float FontScale = 1.0f) const { return Measure(Text.ToString(), InFontInfo, FontScale); }
	FVector2D Measure(const FString& Text, int32 StartIndex, int32 EndIndex, const FSlateFontInfo& InFontInfo, bool IncludeKerningWithPrecedingChar = true, float FontScale = 1.0f) const;
	// Height of one line.
	uint16 GetMaxCharacterHeight(const FSlateFontInfo& InFontInfo, float FontScale = 1.0f) const;
	float GetLineHeight(const FSlateFontInfo& InFontInfo, float FontScale = 1.0f) const;
	int16 GetBaseline(const FSlateFontInfo& InFontInfo, float FontScale = 1.0f) const;
	float GetAdvance(TCHAR Character, const FSlateFontInfo& InFontInfo, float FontScale = 1.0f) const;
	// The index of the character boundary nearest to HorizontalOffset on a single line.
	int32 FindCharacterIndexAtOffset(const FString& Text, const FSlateFontInfo& InFontInfo, int32 HorizontalOffset, float FontScale = 1.0f) const;
	// The file a font resolves to, or "" when it falls back to fixed metrics.
	FString ResolveFontFile(const FSlateFontInfo& InFontInfo) const;

	// Where the family's files are; defaults to the project's Content/Slate/Fonts.
	static void SetFontsDirectory(const FString& Directory);
	static FString GetFontsDirectory();

private:
	FSlateFontMeasure();
	struct FImpl;
	TUniquePtr<FImpl> Impl;
};
