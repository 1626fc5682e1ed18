#pragma once

#include "CoreMinimal.h"
#include "Containers/UnrealString.h"
#include "IImageWrapper.h"

// File-name helpers for the formats the module reads, for file dialogs and for picking a wrapper by extension.
namespace ImageWrapperHelper
{
// A dialog filter in the engine's "Description|patterns|Description|patterns" form, for example
// "Image files (*.png;*.jpg;...)|*.png;*.jpg;...", followed by "|All files (*.*)|*.*" when asked.
FString GetImageFilesFilterString(bool bIncludeAllFiles);

// The format for an extension with or without the dot, ignoring case; Invalid when unknown.
EImageFormat GetImageFormatFromExtension(const TCHAR* Extension);

// The usual extension ("png", or ".png" with the dot); empty for Invalid.
FString GetFormatExtension(EImageFormat Format, bool bIncludeDot = false);
} // namespace ImageWrapperHelper
