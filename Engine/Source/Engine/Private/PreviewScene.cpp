/*
 * Builds a small world of its own for previews, with one holder actor that carries the root
 * component, optional lights and whatever callers add. Construction goes world, holder, root,
 * lights, since each step needs the one before it. If the world or holder cannot be made, the
 * pointers stay null and AddComponent does nothing. The light methods likewise do nothing without
 * their light.
 */
#include "PreviewScene.h"

#include "Components/DirectionalLightComponent.h"
#include "Components/SceneComponent.h"
#include "Components/SkyLightComponent.h"
#include "Engine/World.h"
#include "GameFramework/Actor.h"

FPreviewScene::FPreviewScene()
	: FPreviewScene(ConstructionValues())
{
}

FPreviewScene::FPreviewScene(const ConstructionValues& CVS)
{
	PreviewWorld = UWorld::CreateWorld(EWorldType::EditorPreview, false);
	if (!PreviewWorld)
	{
		return;
	}
	Holder = PreviewWorld->SpawnActor<AActor>(FVector::ZeroVector, FRotator::ZeroRotator);
	if (!Holder)
	{
		return;
	}
	USceneComponent* Root = NewObject<USceneComponent>(Holder, TEXT("PreviewRoot"));
	Holder->SetRootComponent(Root);
	// The root is registered before the lights are added, as AddComponent attaches them to it.
	Root->RegisterComponent();
	if (CVS.bDefaultLighting)
	{
		DirectionalLight = NewObject<UDirectionalLightComponent>(Holder, TEXT("PreviewDirectionalLight"));
		DirectionalLight->SetIntensity(CVS.LightBrightness);
		AddComponent(DirectionalLight, FTransform(CVS.LightRotation));
		SkyLight = NewObject<USkyLightComponent>(Holder, TEXT("PreviewSkyLight"));
		SkyLight->SetIntensity(CVS.SkyBrightness);
		AddComponent(SkyLight, FTransform::Identity);
	}
}

FPreviewScene::~FPreviewScene()
{
	if (PreviewWorld)
	{
		PreviewWorld->DestroyWorld(false);
		// Leaving the root set lets garbage collection reclaim the world once nothing else refers
		// to it.
		PreviewWorld->RemoveFromRoot();
	}
}

void FPreviewScene::AddComponent(UActorComponent* Component, const FTransform& LocalToWorld, bool bAttachToRoot)
{
	if (!Component || !Holder)
	{
		return;
	}
	if (!Component->GetOwner())
	{
		// The holder actor becomes its owner, as the engine's preview scene owns the components it is given.
		Component->Rename(nullptr, Holder);
		Holder->AddOwnedComponent(Component);
	}
	if (USceneComponent* Scene = Cast<USceneComponent>(Component))
	{
		// The root must not be attached to itself, and a component that already has a parent keeps
		// it. One owned by another actor is attached only if bAttachToRoot asks for it.
		if (Scene != Holder->GetRootComponent() && !Scene->GetAttachParent() && (bAttachToRoot || Component->GetOwner() == Holder))
		{
			Scene->SetupAttachment(Holder->GetRootComponent());
		}
		// Placed after attaching, so LocalToWorld is met as a world transform whatever the
		// parent's own transform is, and before registering, so the component does not register at
		// a stale place.
		Scene->SetWorldTransform(LocalToWorld);
	}
	if (!Component->IsRegistered())
	{
		Component->RegisterComponent();
	}
	if (USceneComponent* Scene = Cast<USceneComponent>(Component))
	{
		Scene->SetWorldTransform(LocalToWorld);
	}
}

// Unregisters the component and, if the holder owns it, releases it from there. A component of
// another actor stays with its owner.
void FPreviewScene::RemoveComponent(UActorComponent* Component)
{
	if (!Component)
	{
		return;
	}
	Component->UnregisterComponent();
	if (Holder && Component->GetOwner() == Holder)
	{
		Holder->RemoveOwnedComponent(Component);
	}
	// Forgetting a removed light turns its setters into no-ops instead of leaving them to change a
	// component no longer in the scene.
	if (Component == DirectionalLight)
	{
		DirectionalLight = nullptr;
	}
	if (Component == SkyLight)
	{
		SkyLight = nullptr;
	}
}

// A zero rotation is also the answer when there is no directional light.
FRotator FPreviewScene::GetLightDirection() const
{
	return DirectionalLight ? DirectionalLight->GetComponentRotation() : FRotator::ZeroRotator;
}

void FPreviewScene::SetLightDirection(const FRotator& InLightDir)
{
	if (DirectionalLight)
	{
		DirectionalLight->SetWorldRotation(InLightDir);
	}
}

void FPreviewScene::SetLightBrightness(float LightBrightness)
{
	if (DirectionalLight)
	{
		DirectionalLight->SetIntensity(LightBrightness);
	}
}

void FPreviewScene::SetSkyBrightness(float SkyBrightness)
{
	if (SkyLight)
	{
		SkyLight->SetIntensity(SkyBrightness);
	}
}

void FPreviewScene::UpdateCaptureContents()
{
	if (SkyLight && PreviewWorld)
	{
		// The recapture is requested first, so that the update of the world's captures that
		// follows can carry it out.
		SkyLight->RecaptureSky();
		USkyLightComponent::UpdateSkyCaptureContents(PreviewWorld);
	}
}
