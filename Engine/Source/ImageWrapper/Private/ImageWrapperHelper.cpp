/*
 * Builds the file dialog filter for images and turns the module's extension lookups into owned
 * strings.
 */
#include "ImageWrapperHelper.h"
#include "IImageWrapperModule.h"

namespace ImageWrapperHelper
{
FString GetImageFilesFilterString(bool bIncludeAllFiles)
{
	// Only what CreateImageWrapper can actually read.
	static const TCHAR* const Patterns = TEXT("*.png;*.jpg;*.jpeg;*.bmp;*.tga;*.hdr;*.exr");
	// A bar separates the description from its patterns, and another bar starts the next pair.
	FString Filter(TEXT("Image files ("));
	Filter += Patterns;
	Filter += TEXT(")|");
	Filter += Patterns;
	if (bIncludeAllFiles)
	{
		Filter += TEXT("|All files (*.*)|*.*");
	}
	return Filter;
}

EImageFormat GetImageFormatFromExtension(const TCHAR* Extension)
{
	return IImageWrapperModule::Get().GetImageFormatFromExtension(Extension);
}

FString GetFormatExtension(EImageFormat Format, bool bIncludeDot)
{
	const TCHAR* Extension = IImageWrapperModule::Get().GetExtension(Format);
	// Tested before the dot is added, so a format without an extension never yields a lone dot.
	if (*Extension == 0)
	{
		return FString();
	}
	FString Result(bIncludeDot ? TEXT(".") : TEXT(""));
	Result += Extension;
	return Result;
}
} // namespace ImageWrapperHelper
