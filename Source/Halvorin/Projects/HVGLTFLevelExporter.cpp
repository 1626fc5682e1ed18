/*
 * Exports walls, beams, rooms, stairs and catalog models to one binary glTF file. The entry points
 * choose a path and an origin, and all end in ExportActorsToGLB, which fills a single
 * FGLBExportContext and writes it once after the last actor. Procedural actors and models with
 * boolean cuts are written from their live mesh components, while an uncut model has its own
 * model.glb merged in, with its material changes applied to the merged copy. The context carries
 * the shared state: growing arrays whose lengths serve as index bases, so a base must be read
 * before anything is appended.
 */
#include "Projects/HVGLTFLevelExporter.h"

#include "Actors/BaseGLTFActor.h"
#include "Actors/BeamDynamic.h"
#include "Actors/RoofDynamic.h"
#include "Actors/RoomDynamic.h"
#include "Actors/StairDynamic.h"
#include "Actors/WallDynamic.h"
#include "Components/DynamicMeshComponent.h"
#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "EngineUtils.h"
#include "HAL/DesktopFileDialogs.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "Projects/GLBExportContext.h"
#include "Projects/HVProjectSubsystem.h"
#include "Projects/ModelDownloadLibrary.h"
#include "Utils/HVUtils.h"
#include "glTFRuntimeFunctionLibrary.h"

namespace
{
const TMap<TObjectPtr<UMeshComponent>, FMaterialTextureMap>& TableOf(ITextureAssignable* Assignable)
{
	static const TMap<TObjectPtr<UMeshComponent>, FMaterialTextureMap> Empty;
	return Assignable ? Assignable->GetMeshToMaterialIndexTextureMap() : Empty;
}

// Logs the path, notifies the user and returns false, so a caller can return its result directly.
// Callers use it for a failed write only; a cancelled dialog or an empty selection returns false
// without a message.
bool WriteFailed(AActor* Actor, const FString& Path)
{
	UE_LOG(LogHalvorinGLBExport, Warning, TEXT("GLB export failed: %s"), *Path);
	HVUtils::NotifyError(Actor, TEXT("The file could not be saved."));
	return false;
}
} // namespace

// Swaps each character that Windows forbids in file names for an underscore, one for one, so the
// length stays the same: "A/B: 1" becomes "A_B_ 1". The input may be a bare name only, since the
// separators of a full path would be replaced too.
FString UHVGLTFLevelExporter::SanitizeFileName(const FString& Name)
{
	FString Out = Name;
	for (int32 Index = 0; Index < Out.Len(); ++Index)
	{
		TCHAR& Character = Out[Index];
		switch (Character)
		{
		case TEXT('\\'):
		case TEXT('/'):
		case TEXT(':'):
		case TEXT('*'):
		case TEXT('?'):
		case TEXT('"'):
		case TEXT('<'):
		case TEXT('>'):
		case TEXT('|'):
			Character = TEXT('_');
			break;
		default:
			break;
		}
	}
	return Out;
}

// Builds the name used both for glTF nodes and for suggested file names. Only the catalog name is
// sanitized here, not the model id or a class name, so callers that need a file name sanitize the
// whole result again.
FString UHVGLTFLevelExporter::GetExportName(AActor* Actor)
{
	if (!Actor)
	{
		return TEXT("Unknown");
	}
	if (ABaseGLTFActor* Model = Cast<ABaseGLTFActor>(Actor))
	{
		FString Prefix = TEXT("Model");
		FModelItemData Data;
		// If the catalog data cannot be loaded or has no name, the prefix stays "Model", and the
		// id still tells models apart.
		if (UModelDownloadLibrary::LoadModelData(Model->ModelId, Data) && !Data.Name.IsEmpty())
		{
			Prefix = SanitizeFileName(Data.Name);
		}
		return FString::Printf(TEXT("%s_%s"), *Prefix, *Model->ModelId);
	}
	FString Prefix;
	if (Actor->IsA<AWallDynamic>())
	{
		Prefix = TEXT("Wall");
	}
	else if (Actor->IsA<ABeamDynamic>())
	{
		Prefix = TEXT("Beam");
	}
	else if (Actor->IsA<ARoomDynamic>())
	{
		Prefix = TEXT("Room");
	}
	else if (Actor->IsA<AStairDynamic>())
	{
		Prefix = TEXT("Stair");
	}
	else
	{
		Prefix = Actor->GetClass()->GetName();
		// Cuts the seven letters of "Dynamic", so a class named RoofDynamic gives "Roof".
		if (Prefix.EndsWith(TEXT("Dynamic"), ESearchCase::IgnoreCase))
		{
			Prefix.LeftChopInline(7);
		}
	}
	// The name's number is written as the engine stores it, one above the suffix the object name shows.
	const int32 Number = Actor->GetFName().GetNumber();
	// Zero means the object name has no number, so the prefix stands alone. A wall whose object
	// name ends in _2 stores 3 and is exported as "Wall_3".
	return Number == 0 ? Prefix : FString::Printf(TEXT("%s_%d"), *Prefix, Number);
}

// OutPath is written only when the user confirms a non-empty path; on false it keeps its old
// value.
bool UHVGLTFLevelExporter::ShowSaveDialog(const FString& Title, const FString& DefaultFileName, FString& OutPath)
{
	FSaveFileDialogRequest Request;
	Request.Title = Title;
	// A suggestion of 260 characters or more is dropped whole instead of being cut, which could
	// lose its extension; 259 is the longest that passes.
	Request.DefaultFileName = DefaultFileName.Len() < 260 ? DefaultFileName : FString();
	Request.DefaultExtension = TEXT("glb");
	Request.Filters.Add({TEXT("GLB Dosyası (*.glb)"), TEXT("*.glb")});
	Request.Filters.Add({TEXT("Tüm Dosyalar (*.*)"), TEXT("*.*")});
	Request.FilterIndex = 0;
	Request.bOverwritePrompt = true;
	FString Chosen;
	if (!FDesktopFileDialogs::SaveFile(Request, Chosen) || Chosen.IsEmpty())
	{
		return false;
	}
	OutPath = Chosen;
	return true;
}

// These five types match the branches of ExportActorsToGLB and must stay in step with them. A type
// added only here would shift the level origin yet write nothing. A roof is not listed, because
// ExportRoom writes it with its room.
bool UHVGLTFLevelExporter::IsExportableActor(const AActor* Actor)
{
	return Actor && (Actor->IsA<ABaseGLTFActor>() || Actor->IsA<AWallDynamic>() || Actor->IsA<ABeamDynamic>() || Actor->IsA<ARoomDynamic>() || Actor->IsA<AStairDynamic>());
}

// Puts the origin at the middle of the joint bounds in X and Y but at their lowest Z, so the level
// is centred and rests on the ground. Bounds of 200..600, -100..300 and 0..250 give (400, 100, 0).
// Rotation stays identity and scale one.
FTransform UHVGLTFLevelExporter::ComputeLevelOrigin(const TArray<AActor*>& Actors)
{
	FBox Bounds(ForceInit);
	for (AActor* Actor : Actors)
	{
		// The first argument takes in components without collision, the second leaves child actors
		// out. A null actor yields an invalid box and adds nothing.
		const FBox Box = Actor ? Actor->GetComponentsBoundingBox(true, false) : FBox(ForceInit);
		if (Box.IsValid)
		{
			Bounds += Box;
		}
	}
	// With no usable box the identity origin leaves the scene at its world position.
	if (!Bounds.IsValid)
	{
		return FTransform::Identity;
	}
	const FVector Centre((Bounds.Min.X + Bounds.Max.X) * 0.5, (Bounds.Min.Y + Bounds.Max.Y) * 0.5, Bounds.Min.Z);
	return FTransform(FQuat::Identity, Centre, FVector::OneVector);
}

void UHVGLTFLevelExporter::ExportLevelWithDialog(UObject* WorldContextObject)
{
	UWorld* World = WorldContextObject ? WorldContextObject->GetWorld() : nullptr;
	if (!World)
	{
		return;
	}
	UGameInstance* GameInstance = World->GetGameInstance();
	UHVProjectSubsystem* Projects = GameInstance ? GameInstance->GetSubsystem<UHVProjectSubsystem>() : nullptr;
	FString FileName = Projects ? Projects->CurrentLevelName : FString();
	if (FileName.IsEmpty())
	{
		FileName = TEXT("Untitled");
	}
	FileName = SanitizeFileName(FileName);
	// A level already named "House.glb" must not become "House.glb.glb".
	if (!FileName.EndsWith(TEXT(".glb"), ESearchCase::IgnoreCase))
	{
		FileName += TEXT(".glb");
	}
	FString Path;
	if (!ShowSaveDialog(TEXT("Save Level As"), FileName, Path))
	{
		return;
	}
	ExportLevelToFile(WorldContextObject, Path);
}

// Collects the exportable actors of the world and writes them around their common origin. It
// returns false silently when there is no world or nothing to export.
bool UHVGLTFLevelExporter::ExportLevelToFile(UObject* WorldContextObject, const FString& Path)
{
	UWorld* World = WorldContextObject ? WorldContextObject->GetWorld() : nullptr;
	if (!World)
	{
		return false;
	}
	TArray<AActor*> Kept;
	for (TActorIterator<AActor> It(World); It; ++It)
	{
		AActor* Actor = *It;
		if (Actor && !Actor->IsActorBeingDestroyed() && IsExportableActor(Actor))
		{
			Kept.Add(Actor);
		}
	}
	if (Kept.Num() == 0)
	{
		return false;
	}
	if (!ExportActorsToGLB(Kept, Path, ComputeLevelOrigin(Kept)))
	{
		return WriteFailed(Kept[0], Path);
	}
	return true;
}

// Unlike the level export, the caller supplies the origin and the list is not filtered first: null
// entries and unsupported types are simply passed over when writing. The first actor names the
// file, so a group led by Wall_3 suggests "Wall_3_Group.glb".
bool UHVGLTFLevelExporter::ExportGroupWithDialog(const TArray<AActor*>& Actors, const FTransform& Origin)
{
	if (Actors.Num() == 0)
	{
		return false;
	}
	const FString FileName = Actors[0] ? SanitizeFileName(GetExportName(Actors[0])) + TEXT("_Group.glb") : FString(TEXT("GroupExport.glb"));
	FString Path;
	if (!ShowSaveDialog(TEXT("Save Selection As"), FileName, Path))
	{
		return false;
	}
	if (!ExportActorsToGLB(Actors, Path, Origin))
	{
		return WriteFailed(Actors[0], Path);
	}
	return true;
}

bool UHVGLTFLevelExporter::ExportModelWithDialog(AActor* Actor)
{
	if (!Actor)
	{
		return false;
	}
	FString Path;
	if (!ShowSaveDialog(TEXT("Save Model"), SanitizeFileName(GetExportName(Actor)) + TEXT(".glb"), Path))
	{
		return false;
	}
	// A single model is exported relative to its own root transform, not to the centre of its
	// bounds. An actor without a root component falls back to identity.
	USceneComponent* RootComponent = Actor->GetRootComponent();
	const FTransform Origin = RootComponent ? RootComponent->GetComponentTransform() : FTransform::Identity;
	if (!ExportActorsToGLB({Actor}, Path, Origin))
	{
		return WriteFailed(Actor, Path);
	}
	return true;
}

// The origin must be set before any actor is added, since nodes are converted as they are written.
// The result reports only the file write: an actor that is skipped, or a model that cannot be
// merged, does not make it false.
bool UHVGLTFLevelExporter::ExportActorsToGLB(const TArray<AActor*>& Actors, const FString& Path, const FTransform& Origin)
{
	if (Actors.Num() == 0)
	{
		return false;
	}
	FGLBExportContext Context;
	Context.ExportOrigin = Origin;
	Context.StartDocument();
	for (AActor* Actor : Actors)
	{
		if (!Actor)
		{
			continue;
		}
		if (ABaseGLTFActor* Model = Cast<ABaseGLTFActor>(Actor))
		{
			// Merging reads the stored catalog file, which knows nothing of cuts made in the
			// scene, so a cut model is written from its current meshes instead.
			if (!Model->HasBooleanCuts())
			{
				MergeModelGLB(Model, Context);
				continue;
			}
			TArray<UDynamicMeshComponent*> Components;
			Model->GetComponents(Components);
			const FString Name = GetExportName(Model);
			int32 Written = 0;
			for (UDynamicMeshComponent* Component : Components)
			{
				// A part deleted through the part edits is only hidden in game, and must stay out as well.
				if (!Component || !Component->IsVisible() || Component->bHiddenInGame)
				{
					continue;
				}
				// Written advances only for components passed on, so hidden parts leave no gap: of
				// three parts with the second hidden, the names end in _Part0 and _Part1. The
				// suffix depends on the total count, hidden parts included.
				const FString PartName = Components.Num() > 1 ? FString::Printf(TEXT("%s_Part%d"), *Name, Written) : Name;
				Context.WriteMeshComponent(Model, Component, PartName, Model->MeshToMaterialIndexTextureMap);
				++Written;
			}
		}
		else if (AWallDynamic* Wall = Cast<AWallDynamic>(Actor))
		{
			Context.WriteMeshComponent(Wall, Wall->GetDynamicMeshComponent(), GetExportName(Wall), Wall->MeshToMaterialIndexTextureMap);
		}
		else if (ABeamDynamic* Beam = Cast<ABeamDynamic>(Actor))
		{
			const FString Name = GetExportName(Beam);
			Context.WriteMeshComponent(Beam, Beam->GetDynamicMeshComponent(), Name, Beam->MeshToMaterialIndexTextureMap);
			if (Beam->SweepMoldingMeshComponent)
			{
				Context.WriteMeshComponent(Beam, Beam->SweepMoldingMeshComponent, Name + TEXT(" Molding"), Beam->MeshToMaterialIndexTextureMap);
			}
		}
		else if (ARoomDynamic* Room = Cast<ARoomDynamic>(Actor))
		{
			ExportRoom(Room, Context);
		}
		else if (AStairDynamic* Stair = Cast<AStairDynamic>(Actor))
		{
			Context.WriteMeshComponent(Stair, Stair->GetDynamicMeshComponent(), GetExportName(Stair), Stair->MeshToMaterialIndexTextureMap);
		}
	}
	return Context.WriteGLBFile(Path);
}

// Writes a room as up to four separate meshes: floor, base molding, roof and crown molding,
// skipping whichever is absent. The roof pieces belong to another actor, so they are passed with
// that actor and its material table rather than the room's.
void UHVGLTFLevelExporter::ExportRoom(ARoomDynamic* Room, FGLBExportContext& Context)
{
	if (!Room)
	{
		return;
	}
	const FString Name = GetExportName(Room);
	if (UDynamicMeshComponent* Floor = Room->GetDynamicMeshComponent())
	{
		Context.WriteMeshComponent(Room, Floor, Name + TEXT(" Floor"), Room->MeshToMaterialIndexTextureMap);
	}
	if (Room->BaseMoldingComponent)
	{
		Context.WriteMeshComponent(Room, Room->BaseMoldingComponent, Name + TEXT(" Base Molding"), Room->MeshToMaterialIndexTextureMap);
	}
	if (ARoofDynamic* Roof = Room->RoofActor)
	{
		if (UDynamicMeshComponent* RoofMesh = Roof->GetDynamicMeshComponent())
		{
			Context.WriteMeshComponent(Roof, RoofMesh, Name + TEXT(" Roof"), Roof->MeshToMaterialIndexTextureMap);
		}
		if (Roof->CrownMoldingComponent)
		{
			Context.WriteMeshComponent(Roof, Roof->CrownMoldingComponent, Name + TEXT(" Crown Molding"), Roof->MeshToMaterialIndexTextureMap);
		}
	}
}

// Accepts only a document whose data lies wholly in its own BIN chunk, because merging appends
// that one payload and moves every buffer view by a single offset. The JSON checks come first, and
// the full load by the glTF library runs only if they pass.
bool UHVGLTFLevelExporter::IsMergeableModelGLB(const TArray<uint8>& FileBytes, const TSharedPtr<FJsonObject>& Json)
{
	if (!Json.IsValid())
	{
		return false;
	}
	const TArray<TSharedPtr<FJsonValue>>& Buffers = Json->GetArrayField(TEXT("buffers"));
	if (Buffers.Num() > 1)
	{
		return false;
	}
	for (const TSharedPtr<FJsonValue>& Buffer : Buffers)
	{
		// A "uri" means the bytes are stored outside the BIN chunk and would not be carried over.
		// This also turns away embedded data URIs.
		if (!Buffer.IsValid() || Buffer->Type != EJson::Object || Buffer->AsObject()->HasField(TEXT("uri")))
		{
			return false;
		}
	}
	for (const TSharedPtr<FJsonValue>& Image : Json->GetArrayField(TEXT("images")))
	{
		if (!Image.IsValid() || Image->Type != EJson::Object || Image->AsObject()->HasField(TEXT("uri")))
		{
			return false;
		}
	}
	for (const TSharedPtr<FJsonValue>& View : Json->GetArrayField(TEXT("bufferViews")))
	{
		if (!View.IsValid() || View->Type != EJson::Object || View->AsObject()->GetIntegerField(TEXT("buffer")) != 0)
		{
			return false;
		}
	}
	FglTFRuntimeConfig Config;
	// The loaded asset is dropped; only whether the library accepts the bytes matters.
	return UglTFRuntimeFunctionLibrary::glTFLoadAssetFromData(FileBytes, Config) != nullptr;
}

// Adds one placement of a catalog model. Textures, images, samplers, accessors, buffer views and
// binary data are shared by all placements of the same model, while nodes, meshes and materials
// are appended anew each time, so recolouring one placement leaves the others alone.
void UHVGLTFLevelExporter::MergeModelGLB(ABaseGLTFActor* Actor, FGLBExportContext& Context)
{
	if (!Actor || Actor->ModelId.IsEmpty())
	{
		return;
	}
	const FString BaseDir = UModelDownloadLibrary::GetModelBaseDir(Actor->ModelId);
	if (BaseDir.IsEmpty())
	{
		return;
	}
	const FString FilePath = FPaths::Combine(BaseDir, TEXT("model.glb"));
	TArray<uint8> FileBytes;
	TArray<uint8> Binary;
	TSharedPtr<FJsonObject> Source;
	if (!FFileHelper::LoadFileToArray(FileBytes, *FilePath) || !ParseGLBBytes(FileBytes, Binary, Source))
	{
		return;
	}
	// The writer copies the document as it is, so an unsound one would make the whole export invalid.
	if (!IsMergeableModelGLB(FileBytes, Source))
	{
		UE_LOG(LogHalvorinGLBExport, Warning, TEXT("Model %s is left out of the export: its GLB is not sound or uses external files"), *Actor->ModelId);
		return;
	}

	bool bFirstTime = false;
	FMergedModelOffsets Offsets;
	if (const FMergedModelOffsets* Stored = Context.MergedModels.Find(Actor->ModelId))
	{
		Offsets = *Stored;
	}
	else
	{
		bFirstTime = true;
		Offsets.TextureBase = Context.Textures.Num();
		Offsets.ImageBase = Context.Images.Num();
		Offsets.SamplerBase = Context.Samplers.Num();
		Offsets.AccessorBase = Context.Accessors.Num();
		Offsets.BufferViewBase = Context.BufferViews.Num();
		// Must be read before the payload is appended. With 100 bytes in the buffer and a 50-byte
		// model, the offset is 100 and padding brings the length to 152, where the next append
		// starts.
		Offsets.BinaryOffset = Context.BinaryBuffer.Num();
		Context.MergedModels.Add(Actor->ModelId, Offsets);
		Context.BinaryBuffer.Append(Binary);
		Context.PadBinaryBuffer();
		Context.JoinExtensionNames(TEXT("extensionsUsed"), Source->GetArrayField(TEXT("extensionsUsed")));
		Context.JoinExtensionNames(TEXT("extensionsRequired"), Source->GetArrayField(TEXT("extensionsRequired")));
	}
	// These bases are taken afresh for every placement and before AppendDocument grows the arrays.
	// With 10 nodes present, source node 2 becomes node 12.
	const int32 NodeBase = Context.Nodes.Num();
	const int32 MeshBase = Context.Meshes.Num();
	const int32 MaterialBase = Context.Materials.Num();
	Context.AppendDocument(Source, Offsets, bFirstTime, NodeBase, MeshBase, MaterialBase);

	const int32 SourceNodeCount = Source->GetArrayField(TEXT("nodes")).Num();
	const int32 SourceMeshCount = Source->GetArrayField(TEXT("meshes")).Num();
	// Carries the scene's material changes into the copy just appended. Entries that do not
	// resolve to a node, mesh and primitive of this model are skipped, leaving the file's own
	// material in place.
	for (const auto& Entry : Actor->MeshToMaterialIndexTextureMap)
	{
		UMeshComponent* Component = Entry.Key;
		const int32* NodeIndex = Component ? Actor->ComponentToGLTFNodeIndexMap.Find(Component) : nullptr;
		// The stored index counts nodes in the source file, so it is checked against the source
		// count; a larger one would reach past this model's nodes.
		if (!NodeIndex || *NodeIndex < 0 || *NodeIndex >= SourceNodeCount)
		{
			continue;
		}
		const TSharedPtr<FJsonObject> Node = Context.Nodes[NodeBase + *NodeIndex]->AsObject();
		if (!Node.IsValid() || !Node->HasTypedField<EJson::Number>(TEXT("mesh")))
		{
			continue;
		}
		// AppendDocument has already moved the mesh index, so the base is taken off again for the
		// range check: with a base of 7, a stored 9 is source mesh 2.
		const int32 MeshIndex = Node->GetIntegerField(TEXT("mesh")) - MeshBase;
		if (MeshIndex < 0 || MeshIndex >= SourceMeshCount)
		{
			continue;
		}
		const TArray<TSharedPtr<FJsonValue>>& Primitives = Context.Meshes[MeshBase + MeshIndex]->AsObject()->GetArrayField(TEXT("primitives"));
		for (const auto& Slot : Entry.Value.MaterialIndexToData)
		{
			if (Slot.Key < 0 || Slot.Key >= Primitives.Num() || !Primitives[Slot.Key].IsValid())
			{
				continue;
			}
			const TSharedPtr<FJsonObject> Primitive = Primitives[Slot.Key]->AsObject();
			if (!Primitive.IsValid())
			{
				continue;
			}
			const FMaterialTextureData& Record = Slot.Value;
			// A material taken from another model is not among this document's materials. An empty
			// source id counts as the model's own, and ids compare without regard to case.
			const bool bBorrowed = !Record.SourceModelId.IsEmpty() && !Record.SourceModelId.Equals(Actor->ModelId, ESearchCase::IgnoreCase);
			if (!Record.MaterialId.IsEmpty() || bBorrowed)
			{
				// A texture needs texture coordinates; without them the material keeps its colour only.
				const bool bHasUVs = Primitive->GetObjectField(TEXT("attributes"))->HasField(TEXT("TEXCOORD_0"));
				// Only this primitive is pointed at the new material; the copied one stays in the
				// array for other primitives that may still use it.
				Primitive->SetNumberField(TEXT("material"), Context.AddMaterial(Record, bHasUVs ? Component->GetMaterial(Slot.Key) : nullptr));
				continue;
			}
			if (!Primitive->HasTypedField<EJson::Number>(TEXT("material")))
			{
				continue;
			}
			const int32 MaterialIndex = Primitive->GetIntegerField(TEXT("material"));
			if (MaterialIndex < 0 || MaterialIndex >= Context.Materials.Num())
			{
				continue;
			}
			TSharedPtr<FJsonObject> Pbr;
			// The JSON objects are held by shared pointers, so the edits below change the
			// context's document directly. A material without a PBR block is left as it was
			// loaded.
			const TSharedPtr<FJsonObject> Material = Context.Materials[MaterialIndex]->AsObject();
			if (!Material.IsValid() || !Material->TryGetObjectField(TEXT("pbrMetallicRoughness"), Pbr) || !Pbr.IsValid())
			{
				continue;
			}
			const FLinearColor& Color = Record.CurrentColor;
			// glTF allows these factors only within 0..1, so a channel of 1.4 is written as 1, and
			// NaN also becomes 1.
			Pbr->SetArrayField(TEXT("baseColorFactor"), {MakeShared<FJsonValueNumber>(FGLBExportContext::ClampUnit(Color.R, 1.0)), MakeShared<FJsonValueNumber>(FGLBExportContext::ClampUnit(Color.G, 1.0)), MakeShared<FJsonValueNumber>(FGLBExportContext::ClampUnit(Color.B, 1.0)), MakeShared<FJsonValueNumber>(FGLBExportContext::ClampUnit(Color.A, 1.0))});
			// Without its flag, a metallic or roughness value is not written and the file's own
			// factor remains.
			if (Record.bHasMetallicFactor)
			{
				Pbr->SetNumberField(TEXT("metallicFactor"), FGLBExportContext::ClampUnit(Record.CurrentMetallic, 1.0));
			}
			if (Record.bHasRoughnessFactor)
			{
				Pbr->SetNumberField(TEXT("roughnessFactor"), FGLBExportContext::ClampUnit(Record.CurrentRoughness, 1.0));
			}
			TSharedPtr<FJsonObject> BaseColorTexture;
			if (Pbr->TryGetObjectField(TEXT("baseColorTexture"), BaseColorTexture) && BaseColorTexture.IsValid())
			{
				TSharedPtr<FJsonObject> Extensions;
				// An existing extensions object is reused so that other extensions on the texture
				// survive; only the texture transform is replaced.
				if (!BaseColorTexture->TryGetObjectField(TEXT("extensions"), Extensions) || !Extensions.IsValid())
				{
					Extensions = MakeShared<FJsonObject>();
					BaseColorTexture->SetObjectField(TEXT("extensions"), Extensions);
				}
				Extensions->SetObjectField(TEXT("KHR_texture_transform"), FGLBExportContext::MakeTextureTransform(Record));
			}
		}
	}

	// One extra node carries the actor's name and placement above the model's root nodes, which
	// keep their own local transforms.
	TSharedPtr<FJsonObject> Wrapper = MakeShared<FJsonObject>();
	Wrapper->SetStringField(TEXT("name"), GetExportName(Actor));
	Context.WriteNodeTransform(Actor, Wrapper);
	TArray<TSharedPtr<FJsonValue>> Children;
	const TArray<TSharedPtr<FJsonValue>>& Scenes = Source->GetArrayField(TEXT("scenes"));
	if (Scenes.Num() > 0 && Scenes[0].IsValid() && Scenes[0]->Type == EJson::Object)
	{
		for (const TSharedPtr<FJsonValue>& Child : Scenes[0]->AsObject()->GetArrayField(TEXT("nodes")))
		{
			// Roots are listed by source index and need the same shift as the nodes: root 0 with a
			// base of 12 becomes 12.
			Children.Add(MakeShared<FJsonValueNumber>(double(int32(Child->AsNumber()) + NodeBase)));
		}
	}
	// An empty "children" is not valid glTF.
	if (Children.Num() > 0)
	{
		Wrapper->SetArrayField(TEXT("children"), Children);
	}
	Context.Nodes.Add(MakeShared<FJsonValueObject>(Wrapper));
	// Only the wrapper enters the scene list. The model's roots are now its children, and glTF
	// allows only root nodes in a scene.
	Context.SceneNodes.Add(MakeShared<FJsonValueNumber>(double(Context.Nodes.Num() - 1)));
}
