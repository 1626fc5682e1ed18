#pragma once

#include "CoreMinimal.h"
#include "UObject/ContentClass.h"

class AActor;
class UClass;

/**
 * One component a content actor class adds or changes, as its class file says under "Components":
 * {"Name": "Cone_A", "Class": "/Script/Engine.StaticMeshComponent", "AttachTo": "DefaultSceneRoot",
 *  "Properties": {"StaticMesh": "/Game/..."}}. Without "Class" the entry changes the inherited component of that
 * name; with it a new component is made, attached under AttachTo (the root when not given), and the actor's object
 * property of the same name, when it has one, points to it.
 */
struct FContentComponentTemplate
{
	FName Name;
	UClass* ComponentClass = nullptr;
	FName AttachTo;
	TArray<FContentClassDefault> Properties;
};

/** Checks every entry against the components ParentClass's actors have; false with OutError at the first fault. */
bool CheckContentComponents(UClass* ParentClass, const TArray<FContentComponentTemplate>& Templates, FString& OutError);
/** The templates of a content class, kept for the process as the class is. */
void RegisterContentComponents(const UClass* Class, TArray<FContentComponentTemplate> Templates);
/** Adds and changes the components the actor's content classes name, parents first, before they register. */
void ApplyContentComponents(AActor* Actor);
