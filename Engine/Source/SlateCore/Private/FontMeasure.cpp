/*
 * Measures text with FreeType without drawing it. A font description is resolved to a file, the
 * file to a cached face, and the face gives advances and vertical metrics in pixels, which Measure
 * adds up line by line. When no face can be had, proportions of the pixel size stand in, so a
 * measurement still gives a usable result. The faces and the size set on them are shared state, so
 * the methods that use a face hold the lock.
 */
#include "Fonts/FontMeasure.h"

#include "Containers/StringConv.h"
#include "HAL/CriticalSection.h"
#include "Misc/Paths.h"
#include "Misc/ScopeLock.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <map>
#include <string>

namespace
{
// A function-local static is built on first use, so it works during static initialisation; one
// directory serves every instance.
FString& FontsDirectoryOverride()
{
	static FString Directory;
	return Directory;
}

// The engine sizes fonts in points at 96 DPI.
double PixelSizeOf(const FSlateFontInfo& Info, float FontScale)
{
	// Size 12 at scale 1 gives 12 * 96 / 72 = 16 pixels. A negative size or scale product counts
	// as 0.
	return FMath::Max(0.0, (double)Info.Size * FontScale * 96.0 / 72.0);
}
} // namespace

struct FSlateFontMeasure::FImpl
{
	FT_Library Library = nullptr;
	// Keyed by resolved path. A null face records a file that failed to load.
	std::map<std::string, FT_Face> Faces;
	mutable FCriticalSection Lock;

	~FImpl()
	{
		// Faces go before the library, because FT_Done_FreeType destroys the faces it still owns
		// and would leave these pointers dangling.
		for (auto& Pair : Faces)
		{
			if (Pair.second)
			{
				FT_Done_Face(Pair.second);
			}
		}
		if (Library)
		{
			FT_Done_FreeType(Library);
		}
	}

	// Call with Lock held: it may change the cache. The cache keeps ownership of the face
	// returned.
	FT_Face GetFace(const FString& File)
	{
		if (File.IsEmpty())
		{
			return nullptr;
		}
		const std::string Path = FStringToUTF8(File);
		auto Found = Faces.find(Path);
		if (Found != Faces.end())
		{
			return Found->second;
		}
		FT_Face Face = nullptr;
		if (!Library && FT_Init_FreeType(&Library) != 0)
		{
			Library = nullptr;
		}
		if (Library && FT_New_Face(Library, Path.c_str(), 0, &Face) != 0)
		{
			Face = nullptr;
		}
		// Failures are stored too, so a bad file is not opened again for every character.
		Faces[Path] = Face;
		return Face;
	}
};

TSharedRef<FSlateFontMeasure> FSlateFontMeasure::Create()
{
	return MakeShareable(new FSlateFontMeasure());
}

FSlateFontMeasure::FSlateFontMeasure()
	: Impl(MakeUnique<FImpl>())
{
}

FSlateFontMeasure::~FSlateFontMeasure() = default;

void FSlateFontMeasure::SetFontsDirectory(const FString& Directory)
{
	FontsDirectoryOverride() = Directory;
}

FString FSlateFontMeasure::GetFontsDirectory()
{
	if (!FontsDirectoryOverride().IsEmpty())
	{
		return FontsDirectoryOverride();
	}
	return FPaths::ProjectContentDir() / TEXT("Slate/Fonts");
}

FString FSlateFontMeasure::ResolveFontFile(const FSlateFontInfo& InFontInfo) const
{
	FString File;
	if (!InFontInfo.FontName.IsNone())
	{
		File = InFontInfo.FontName.ToString();
		if (FPaths::IsRelative(File))
		{
			File = FPaths::ProjectContentDir() / File;
		}
	}
	else
	{
		const FString Typeface = InFontInfo.TypefaceFontName.IsNone() ? FString(TEXT("Regular")) : InFontInfo.TypefaceFontName.ToString();
		// Any typeface name containing Bold, such as BoldItalic, takes the bold file; other names
		// take the regular one.
		const bool bBold = Typeface.Contains(TEXT("Bold"));
		File = GetFontsDirectory() / (bBold ? TEXT("DejaVuSans-Bold.ttf") : TEXT("DejaVuSans.ttf"));
	}
	// A missing file yields an empty path, which GetFace turns into null without caching it, so a
	// file that appears later is found.
	return FPaths::FileExists(File) ? File : FString();
}

float FSlateFontMeasure::GetAdvance(TCHAR Character, const FSlateFontInfo& InFontInfo, float FontScale) const
{
	const double PixelSize = PixelSizeOf(InFontInfo, FontScale);
	FScopeLock ScopeLock(&Impl->Lock);
	FT_Face Face = Impl->GetFace(ResolveFontFile(InFontInfo));
	double Advance = 0.6 * PixelSize;
	if (Face && PixelSize > 0)
	{
		// FreeType takes sizes in 1/64 units, so 16 pixels become 1024. At 72 DPI a point equals a
		// pixel. The size is set each time because the cached face may have been left at another.
		FT_Set_Char_Size(Face, 0, (FT_F26Dot6)FMath::RoundToInt(PixelSize * 64.0), 72, 72);
		if (FT_Load_Char(Face, (FT_ULong)Character, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0)
		{
			// The advance is in 1/64 pixel as well: 608 means 9.5 pixels.
			Advance = Face->glyph->advance.x / 64.0;
		}
	}
	// Letter spacing is in thousandths of the font size: 100 at 16 pixels adds 1.6.
	return (float)(Advance + InFontInfo.LetterSpacing / 1000.0 * PixelSize);
}

float FSlateFontMeasure::GetLineHeight(const FSlateFontInfo& InFontInfo, float FontScale) const
{
	const double PixelSize = PixelSizeOf(InFontInfo, FontScale);
	FScopeLock ScopeLock(&Impl->Lock);
	FT_Face Face = Impl->GetFace(ResolveFontFile(InFontInfo));
	if (Face && PixelSize > 0 && Face->units_per_EM > 0)
	{
		// Scales from font units: a height of 2384 at 2048 units per em and 16 pixels gives
		// 18.625, rounded up to 19. Checking units_per_EM first avoids a division by zero.
		return (float)FMath::CeilToFloat((double)Face->height * PixelSize / Face->units_per_EM);
	}
	return (float)FMath::CeilToFloat(1.2 * PixelSize);
}

uint16 FSlateFontMeasure::GetMaxCharacterHeight(const FSlateFontInfo& InFontInfo, float FontScale) const
{
	return (uint16)GetLineHeight(InFontInfo, FontScale);
}

int16 FSlateFontMeasure::GetBaseline(const FSlateFontInfo& InFontInfo, float FontScale) const
{
	const double PixelSize = PixelSizeOf(InFontInfo, FontScale);
	FScopeLock ScopeLock(&Impl->Lock);
	FT_Face Face = Impl->GetFace(ResolveFontFile(InFontInfo));
	if (Face && PixelSize > 0 && Face->units_per_EM > 0)
	{
		// FreeType's descender is normally negative, below the baseline, and the sign is kept, as
		// in the fallback.
		return (int16)FMath::RoundToInt((double)Face->descender * PixelSize / Face->units_per_EM);
	}
	return (int16)FMath::RoundToInt(-0.2 * PixelSize);
}

FVector2D FSlateFontMeasure::Measure(const FString& Text, const FSlateFontInfo& InFontInfo, float FontScale) const
{
	return Measure(Text, 0, Text.Len(), InFontInfo, true, FontScale);
}

FVector2D FSlateFontMeasure::Measure(const FString& Text, int32 StartIndex, int32 EndIndex, const FSlateFontInfo& InFontInfo, bool IncludeKerningWithPrecedingChar, float FontScale) const
{
	StartIndex = FMath::Clamp(StartIndex, 0, Text.Len());
	// Clamping the end to the start makes a reversed range empty: 4 to 2 becomes 4 to 4.
	EndIndex = FMath::Clamp(EndIndex, StartIndex, Text.Len());
	const float LineHeight = GetLineHeight(InFontInfo, FontScale);
	// An empty range has no width but keeps the height of one line.
	if (StartIndex == EndIndex)
	{
		return FVector2D(0, Text.IsEmpty() ? LineHeight : LineHeight);
	}
	double MaxWidth = 0;
	double LineWidth = 0;
	int32 Lines = 1;
	for (int32 Index = StartIndex; Index < EndIndex; ++Index)
	{
		const TCHAR Character = Text[Index];
		if (Character == TEXT('\n'))
		{
			MaxWidth = FMath::Max(MaxWidth, LineWidth);
			LineWidth = 0;
			// Counts the line after the break, so text ending in a newline is one line taller.
			++Lines;
			continue;
		}
		if (Character == TEXT('\r'))
		{
			continue;
		}
		LineWidth += GetAdvance(Character, InFontInfo, FontScale);
	}
	MaxWidth = FMath::Max(MaxWidth, LineWidth);
	return FVector2D(FMath::CeilToFloat(MaxWidth), (double)LineHeight * Lines);
}

int32 FSlateFontMeasure::FindCharacterIndexAtOffset(const FString& Text, const FSlateFontInfo& InFontInfo, int32 HorizontalOffset, float FontScale) const
{
	double Position = 0;
	for (int32 Index = 0; Index < Text.Len(); ++Index)
	{
		const double Advance = GetAdvance(Text[Index], InFontInfo, FontScale);
		// Compares with the middle of the character to find the nearest gap: with a first
		// character 10 wide, offset 4 gives index 0 and offset 5 gives 1. Offsets beyond the text
		// give its length.
		if (HorizontalOffset < Position + Advance * 0.5)
		{
			return Index;
		}
		Position += Advance;
	}
	return Text.Len();
}
