// UModelDownloadLibrary: material GLB files made from an image and the material template.
#include "Projects/ModelDownloadLibrary.h"

#include "Engine/Texture2D.h"
#include "IImageWrapperModule.h"
#include "Misc/FileHelper.h"
#include "Projects/GLBExportContext.h"

namespace
{
// A texture on a primitive without texture coordinates is invalid, so every user of the material must have them.
bool MaterialUsersHaveTexCoords(const TSharedPtr<FJsonObject>& Root, int32 MaterialIndex)
{
	for (const TSharedPtr<FJsonValue>& Mesh : Root->GetArrayField(TEXT("meshes")))
	{
		if (!Mesh.IsValid() || Mesh->Type != EJson::Object)
		{
			continue;
		}
		for (const TSharedPtr<FJsonValue>& Primitive : Mesh->AsObject()->GetArrayField(TEXT("primitives")))
		{
			if (!Primitive.IsValid() || Primitive->Type != EJson::Object)
			{
				continue;
			}
			const TSharedPtr<FJsonObject> Record = Primitive->AsObject();
			// Only primitives that name this material number matter. One with material 0 and just
			// POSITION and NORMAL gives false, while one using another material, or none, is
			// passed over.
			if (Record->HasTypedField<EJson::Number>(TEXT("material")) && Record->GetIntegerField(TEXT("material")) == MaterialIndex && !Record->GetObjectField(TEXT("attributes"))->HasField(TEXT("TEXCOORD_0")))
			{
				return false;
			}
		}
	}
	return true;
}
} // namespace

bool UModelDownloadLibrary::CreateTexturedMaterialGLB(const FString& TemplatePath, const FString& ImagePath, const FString& OutputPath)
{
	TArray<uint8> ImageBytes;
	// An empty file is refused like a missing one. OutputPath is not touched before the final
	// write, so each early return leaves an existing output file as it was.
	if (!FFileHelper::LoadFileToArray(ImageBytes, *ImagePath) || ImageBytes.Num() == 0 || ImageBytes.Num() > int64(GetMaxImageBytes()))
	{
		return false;
	}
	IImageWrapperModule& Images = IImageWrapperModule::Get();
	if (Images.DetectImageFormat(ImageBytes.GetData(), ImageBytes.Num()) == EImageFormat::Invalid)
	{
		return false;
	}
	TArray<uint8> Pixels;
	int32 Width = 0;
	int32 Height = 0;
	// Whatever the source format, the pixels come out as 8-bit RGBA, 4 bytes each, which is the
	// layout PF_R8G8B8A8 expects when the texture is created from them.
	if (!Images.DecompressImage(ImageBytes.GetData(), ImageBytes.Num(), ERGBFormat::RGBA, 8, Pixels, Width, Height) || Width <= 0 || Height <= 0)
	{
		return false;
	}
	UTexture2D* Texture = UTexture2D::CreateTransient(Width, Height, PF_R8G8B8A8, NAME_None, Pixels);
	if (!Texture)
	{
		return false;
	}
	Texture->UpdateResource();

	TArray<uint8> TemplateBinary;
	TSharedPtr<FJsonObject> TemplateJson;
	if (!ReadGLBFile(TemplatePath, TemplateBinary, TemplateJson))
	{
		return false;
	}

	FGLBExportContext Context;
	// The template's buffer views stay valid because its payload starts the buffer.
	Context.BinaryBuffer = MoveTemp(TemplateBinary);
	// Padding comes before AddTexture, so that data added behind the template's payload starts on
	// the padded boundary.
	Context.PadBinaryBuffer();
	Context.LoadDocument(TemplateJson);
	const int32 TextureIndex = Context.AddTexture(Texture);
	// When one of these tests fails, the template's material stays as it is and the file is still
	// written; the result then reports only the write.
	if (Context.Materials.Num() > 0 && TextureIndex != -1 && Context.Materials[0].IsValid() && Context.Materials[0]->Type == EJson::Object && MaterialUsersHaveTexCoords(Context.Root, 0))
	{
		const TSharedPtr<FJsonObject> Material = Context.Materials[0]->AsObject();
		TSharedPtr<FJsonObject> Pbr;
		// Existing objects are reused, so the template's other settings, such as roughness,
		// survive. They are shared with the document, so edits here reach the written file.
		if (!Material->TryGetObjectField(TEXT("pbrMetallicRoughness"), Pbr) || !Pbr.IsValid())
		{
			Pbr = MakeShared<FJsonObject>();
			Material->SetObjectField(TEXT("pbrMetallicRoughness"), Pbr);
		}
		TSharedPtr<FJsonObject> BaseColorTexture;
		if (!Pbr->TryGetObjectField(TEXT("baseColorTexture"), BaseColorTexture) || !BaseColorTexture.IsValid())
		{
			BaseColorTexture = MakeShared<FJsonObject>();
			Pbr->SetObjectField(TEXT("baseColorTexture"), BaseColorTexture);
		}
		// Set 0 is TEXCOORD_0, the one MaterialUsersHaveTexCoords looked for.
		BaseColorTexture->SetNumberField(TEXT("index"), TextureIndex);
		BaseColorTexture->SetNumberField(TEXT("texCoord"), 0);
		// glTF multiplies the texture by this factor; a template value of 0.5 would halve the
		// image's brightness, while ones leave it unchanged.
		Pbr->SetArrayField(TEXT("baseColorFactor"), {MakeShared<FJsonValueNumber>(1.0), MakeShared<FJsonValueNumber>(1.0), MakeShared<FJsonValueNumber>(1.0), MakeShared<FJsonValueNumber>(1.0)});
	}
	return Context.WriteGLBFile(OutputPath);
}
