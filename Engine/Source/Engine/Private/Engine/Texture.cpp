/*
 * Builds and drops a texture's resource. UpdateResource replaces it through CreateResource,
 * FillResource stamps it with size, format, filter and revision, and BeginDestroy releases it.
 */
#include "Engine/Texture.h"

UTexture::UTexture()
{
}

TUniquePtr<FTextureResource> UTexture::CreateResource()
{
	TUniquePtr<FTextureResource> Made = MakeUnique<FTextureResource>();
	FillResource(*Made, uint32(GetSurfaceWidth()), uint32(GetSurfaceHeight()), PF_Unknown, SRGB != 0);
	return Made;
}

void UTexture::FillResource(FTextureResource& Target, uint32 SizeX, uint32 SizeY, EPixelFormat Format, bool bSRGB) const
{
	Target.SizeX = SizeX;
	Target.SizeY = SizeY;
	Target.PixelFormat = Format;
	Target.bSRGB = bSRGB;
	Target.Filter = Filter.GetValue();
	Target.Revision = ResourceRevision;
}

void UTexture::UpdateResource()
{
	// Raised first, because FillResource copies the revision into the resource made next.
	++ResourceRevision;
	Resource = CreateResource();
}

void UTexture::ReleaseResource()
{
	Resource.Reset();
}

void UTexture::BeginDestroy()
{
	ReleaseResource();
	Super::BeginDestroy();
}
