/*
 * Checks text measuring and style lookup. The measuring tests size short strings, first with a
 * font whose file resolves and then with one whose path does not, so both the real glyph widths
 * and the fixed fallback metrics are pinned. The style tests read named entries from the core
 * style and from a set filled out of text, including names that are unknown, asked for under
 * another type or given on lines that cannot be parsed.
 */
#include "Fonts/FontMeasure.h"
#include "Styling/CoreStyle.h"
#include "Styling/SlateTypes.h"

#include <gtest/gtest.h>

TEST(SlateFontMeasure, ShippedFontMeasuresDeterministically)
{
	TSharedRef<FSlateFontMeasure> Measure = FSlateFontMeasure::Create();
	const FSlateFontInfo Font = FCoreStyle::GetDefaultFontStyle(FName(TEXT("Regular")), 10);
	// An empty path would mean the fallback metrics are in use, and the width comparisons below
	// would then say nothing about the glyphs, so the test stops here.
	ASSERT_FALSE(Measure->ResolveFontFile(Font).IsEmpty()) << "Content/Slate/Fonts/DejaVuSans.ttf is missing";

	const FVector2D Hello = Measure->Measure(FString(TEXT("Hello")), Font);
	// A second measurer must agree exactly, so a size may not depend on what an instance has
	// measured before.
	EXPECT_EQ(Hello, FSlateFontMeasure::Create()->Measure(FString(TEXT("Hello")), Font));
	EXPECT_GT(Hello.X, 20.0);
	EXPECT_LT(Hello.X, 60.0);
	// DejaVu Sans: a narrow "i" and a wide "W".
	EXPECT_LT(Measure->Measure(FString(TEXT("iiii")), Font).X, Measure->Measure(FString(TEXT("WWWW")), Font).X);
	// The line break makes two lines and adds no spacing of its own.
	EXPECT_EQ(Measure->Measure(FString(TEXT("a\nb")), Font).Y, 2.0 * Measure->GetLineHeight(Font));
	// Double the size gives about double the width; 1.8 leaves room for rounding.
	EXPECT_GT(Measure->Measure(FString(TEXT("Hello")), FCoreStyle::GetDefaultFontStyle(FName(TEXT("Regular")), 20)).X, Hello.X * 1.8);
	EXPECT_GT(Measure->Measure(FString(TEXT("Hello")), FCoreStyle::GetDefaultFontStyle(FName(TEXT("Bold")), 10)).X, Hello.X);
	EXPECT_EQ(Measure->FindCharacterIndexAtOffset(FString(TEXT("Hello")), Font, 0), 0);
	// An offset past the text clamps to its length, the index after the last character.
	EXPECT_EQ(Measure->FindCharacterIndexAtOffset(FString(TEXT("Hello")), Font, 1000), 5);
}

TEST(SlateFontMeasure, MissingFontFallsBackToFixedMetrics)
{
	TSharedRef<FSlateFontMeasure> Measure = FSlateFontMeasure::Create();
	const FSlateFontInfo Missing(FString(TEXT("/nonexistent/font.ttf")), 10.0f);
	EXPECT_TRUE(Measure->ResolveFontFile(Missing).IsEmpty());
	// Points to pixels at 96 per inch: 10 * 96 / 72 = 13.33.
	const double PixelSize = 10.0 * 96.0 / 72.0;
	// Four characters of 0.6 em are 32 pixels. The tolerance of 1 covers a product that lands just
	// above 32 and is rounded up to 33.
	EXPECT_NEAR(Measure->Measure(FString(TEXT("abcd")), Missing).X, FMath::CeilToFloat(4 * 0.6 * PixelSize), 1.0);
	EXPECT_EQ(Measure->GetLineHeight(Missing), (float)FMath::CeilToFloat(1.2 * PixelSize));
}

TEST(SlateCoreStyle, NamedEntriesAndDefaults)
{
	const ISlateStyle& Style = FCoreStyle::Get();
	EXPECT_EQ(Style.GetBrush(FName(TEXT("WhiteBrush")))->DrawAs, ESlateBrushDrawType::Image);
	EXPECT_EQ(Style.GetBrush(FName(TEXT("NoBorder")))->DrawAs, ESlateBrushDrawType::NoDrawType);
	EXPECT_EQ(Style.GetBrush(FName(TEXT("NoSuchBrush"))), Style.GetDefaultBrush());
	EXPECT_EQ(Style.GetFontStyle(FName(TEXT("NormalFont"))).Size, 9.0f);
	EXPECT_EQ(Style.GetBrush(FName(TEXT("TreeArrow_Collapsed")))->GetImageSize(), FVector2D(10, 10));
	EXPECT_TRUE(Style.GetWidgetStyle<FButtonStyle>(FName(TEXT("Button"))).Normal.IsSet());
	EXPECT_EQ(Style.GetWidgetStyle<FSliderStyle>(FName(TEXT("Slider"))).BarThickness, 2.0f);
	EXPECT_TRUE(Style.GetWidgetStyle<FSpinBoxStyle>(FName(TEXT("SpinBox"))).ActiveFillBrush.IsSet());
	EXPECT_TRUE(Style.GetWidgetStyle<FEditableTextStyle>(FName(TEXT("NormalEditableText"))).CaretImage.IsSet());
	EXPECT_EQ(Style.GetWidgetStyle<FTextBlockStyle>(FName(TEXT("NormalText"))).Font.Size, 9.0f);
	// Asking for a style under the wrong type gives that type's default.
	EXPECT_EQ(&Style.GetWidgetStyle<FSliderStyle>(FName(TEXT("Button"))), &FSliderStyle::GetDefault());
}

TEST(SlateCoreStyle, StyleTextOverridesAndSkipsMalformedLines)
{
	FSlateStyleSet Set(FName(TEXT("Test")));
	// Six of the entries are well formed. The comment is passed over, and the last five fail: no
	// number, too few components, no type and name, no equals sign, and a font size out of range.
	const int32 Applied = Set.LoadFromString(FString(TEXT(
		"# comment\n"
		"Color Accent = 0.1, 0.2, 0.3, 1\n"
		"Float Gap = 4.5\n"
		"Margin Pad = 1, 2\n"
		"Font Title = Bold, 14\n"
		"ColorBrush Fill = 1, 0, 0, 1\n"
		"RoundedBrush Pill = 0, 1, 0, 1, 6\n"
		"Float Broken = abc\n"
		"Color Short = 1, 2\n"
		"= 3\n"
		"NoEquals\n"
		"Font Huge = Regular, 100000\n")));
	EXPECT_EQ(Applied, 6);
	EXPECT_EQ(Set.GetColor(FName(TEXT("Accent"))), FLinearColor(0.1f, 0.2f, 0.3f, 1));
	EXPECT_EQ(Set.GetFloat(FName(TEXT("Gap"))), 4.5f);
	EXPECT_EQ(Set.GetMargin(FName(TEXT("Pad"))), FMargin(1, 2));
	EXPECT_EQ(Set.GetFontStyle(FName(TEXT("Title"))).TypefaceFontName, FName(TEXT("Bold")));
	EXPECT_EQ(Set.GetBrush(FName(TEXT("Fill")))->TintColor.GetSpecifiedColor(), FLinearColor(1, 0, 0, 1));
	EXPECT_EQ(Set.GetBrush(FName(TEXT("Pill")))->DrawAs, ESlateBrushDrawType::RoundedBox);
	// A zero could also have been stored; the count of 6 above is what shows that the line was
	// skipped.
	EXPECT_EQ(Set.GetFloat(FName(TEXT("Broken"))), 0.0f);
}
