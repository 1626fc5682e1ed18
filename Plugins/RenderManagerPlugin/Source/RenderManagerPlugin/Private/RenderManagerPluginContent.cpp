// Mounts the plug-in's content folder as /RenderManagerPlugin/, where its preset and overlay are found.
#include "ContentLoading.h"

namespace
{
struct FMountRenderManagerContent
{
	FMountRenderManagerContent() { FContentLoading::RegisterMountPoint(TEXT("RenderManagerPlugin"), TEXT("Plugins/RenderManagerPlugin/Content")); }
} GMountRenderManagerContent;
} // namespace
