#include "Engine/TextureRenderTarget.h"

FTextureRenderTargetResource* UTextureRenderTarget::GameThread_GetRenderTargetResource()
{
	// Only render target kinds make render target resources, so the cast cannot pick another kind.
	return static_cast<FTextureRenderTargetResource*>(Resource.Get());
}
