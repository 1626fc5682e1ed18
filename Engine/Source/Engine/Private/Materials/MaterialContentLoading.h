#pragma once

#include "CoreMinimal.h"

class UTexture2D;

/**
 * Content files of materials and images. "/Game/Materials/M_Overlay.M_Overlay" is
 * Content/Materials/M_Overlay.material.json, a JSON object with these optional fields:
 *   "Parent": "/Game/..."      makes the file a material instance of that material (else a base material);
 *   "BlendMode": "Translucent" (Opaque, Masked, Translucent, Additive, Modulate, AlphaComposite, AlphaHoldout);
 *   "TwoSided": true, "OpacityMaskClipValue": 0.5, "Domain": "UI" (base materials only: Surface, UI, PostProcess, ...);
 *   "Scalars": {"Name": 0.5}, "Vectors": {"Name": [r, g, b, a]}, "Textures": {"Name": "/Game/...png path" or null}.
 * A base material declares its parameters with their defaults; an instance sets values over its parent's and may
 * only name parameters its base material declares. Blend mode, sidedness and clip value on an instance override
 * the parent's. Unknown fields, bad values, parents that are missing or loop, are logged and give null.
 * "/Game/Dir/T_Name.T_Name" may also be Content/Dir/T_Name.png (or .jpg): an sRGB BGRA8 texture with its texels on the CPU.
 */

/** Decodes an image file (any format the image wrappers read) into a new transient BGRA8 texture; null on failure. */
UTexture2D* LoadTexture2DFromImageFile(const FString& Filename);
UTexture2D* CreateTexture2DFromImageBytes(TConstArrayView<uint8> Bytes, const FString& SourceName);
