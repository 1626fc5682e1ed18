/*
 * Stores the component templates of content classes, checks them against the parent when a class
 * is read, and applies them to actors. The check works out which components an actor would have by
 * then: those of the native class, followed by those each content ancestor adds.
 * ApplyContentComponents walks the same chain from the oldest ancestor down, so a class can change
 * or attach to what its ancestors made. The registry is a static map keyed by class, and a class
 * without templates has no entry.
 */
#include "ContentComponentTemplates.h"

#include "Components/ActorComponent.h"
#include "Components/SceneComponent.h"
#include "EngineLogs.h"
#include "GameFramework/Actor.h"
#include "UObject/Class.h"
#include "UObject/ContentClass.h"
#include "UObject/UnrealType.h"

namespace
{
TMap<const UClass*, TArray<FContentComponentTemplate>>& Registry()
{
	static TMap<const UClass*, TArray<FContentComponentTemplate>> Templates;
	return Templates;
}

/** The content classes from the one nearest the native class down to Class. */
TArray<const UClass*> ContentChain(const UClass* Class)
{
	TArray<const UClass*> Chain;
	// Stops at the first native class. Inserting at the front reverses the walk: for C derived
	// from B derived from a native class, the chain is B, C.
	for (const UClass* At = Class; At && At->bMadeFromContent; At = At->GetSuperClass())
	{
		Chain.Insert(At, 0);
	}
	return Chain;
}

/** The class of each component an actor of Class has before its own templates run: native ones, then content ones. */
TMap<FName, UClass*> KnownComponents(UClass* Class)
{
	TMap<FName, UClass*> Known;
	UClass* Native = Class;
	while (Native && Native->bMadeFromContent)
	{
		Native = Native->GetSuperClass();
	}
	// A native class that is not an actor gives null here and adds nothing to the map.
	if (const AActor* Defaults = Native ? Cast<AActor>(Native->GetDefaultObject()) : nullptr)
	{
		for (UActorComponent* Component : Defaults->GetComponents())
		{
			if (Component)
			{
				Known.Add(Component->GetFName(), Component->GetClass());
			}
		}
	}
	for (const UClass* Content : ContentChain(Class))
	{
		if (const TArray<FContentComponentTemplate>* Templates = Registry().Find(Content))
		{
			for (const FContentComponentTemplate& Template : *Templates)
			{
				// Templates that only change a component carry no class, and the entry of the
				// component they change already has the right one.
				if (Template.ComponentClass)
				{
					Known.Add(Template.Name, Template.ComponentClass);
				}
			}
		}
	}
	return Known;
}
} // namespace

// Templates are checked in order and each new component joins the known ones, so an entry can
// refer to those listed before it but not after. An empty list passes for any parent, actor or
// not.
bool CheckContentComponents(UClass* ParentClass, const TArray<FContentComponentTemplate>& Templates, FString& OutError)
{
	if (Templates.Num() == 0)
	{
		return true;
	}
	if (!ParentClass || !ParentClass->IsChildOf(AActor::StaticClass()))
	{
		OutError = TEXT("only actor classes have components");
		return false;
	}
	TMap<FName, UClass*> Known = KnownComponents(ParentClass);
	for (const FContentComponentTemplate& Template : Templates)
	{
		UClass* const* Existing = Known.Find(Template.Name);
		UClass* ComponentClass = Template.ComponentClass;
		if (ComponentClass)
		{
			if (Existing || Template.Name.IsNone())
			{
				OutError = FString::Printf(TEXT("the component %s already exists"), *Template.Name.ToString());
				return false;
			}
			if (!ComponentClass->IsChildOf(UActorComponent::StaticClass()) || ComponentClass->HasAnyClassFlags(CLASS_Abstract))
			{
				OutError = FString::Printf(TEXT("%s is not a component class that can be made"), *ComponentClass->GetName());
				return false;
			}
			if (!Template.AttachTo.IsNone())
			{
				UClass* const* Parent = Known.Find(Template.AttachTo);
				// Both ends must be scene components. An entry without AttachTo skips this test
				// and is placed under the root when applied.
				if (!Parent || !(*Parent)->IsChildOf(USceneComponent::StaticClass()) || !ComponentClass->IsChildOf(USceneComponent::StaticClass()))
				{
					OutError = FString::Printf(TEXT("%s cannot be attached to %s"), *Template.Name.ToString(), *Template.AttachTo.ToString());
					return false;
				}
			}
			// Adding may move the map's storage, so Existing must not be read after this point.
			Known.Add(Template.Name, ComponentClass);
		}
		else if (!Existing)
		{
			OutError = FString::Printf(TEXT("there is no component %s to change"), *Template.Name.ToString());
			return false;
		}
		else
		{
			// The properties are then looked up on the class the existing component really has.
			ComponentClass = *Existing;
		}
		for (const FContentClassDefault& Default : Template.Properties)
		{
			const FProperty* Property = ComponentClass->FindPropertyByName(Default.PropertyName);
			if (!Property)
			{
				OutError = FString::Printf(TEXT("%s has no property %s"), *ComponentClass->GetName(), *Default.PropertyName.ToString());
				return false;
			}
			// A trial read, so unreadable text refuses the class once instead of failing on each
			// actor made from it.
			if (!ContentValueReads(Property, Default.ValueText))
			{
				OutError = FString::Printf(TEXT("'%s' is not a value of %s.%s"), *Default.ValueText, *Template.Name.ToString(), *Default.PropertyName.ToString());
				return false;
			}
		}
	}
	return true;
}

void RegisterContentComponents(const UClass* Class, TArray<FContentComponentTemplate> Templates)
{
	if (Class && Templates.Num() > 0)
	{
		// Registering the same class again replaces its earlier list.
		Registry().Add(Class, MoveTemp(Templates));
	}
}

// The actor's native components must exist before this runs, because templates without a class
// find their target by name inside the actor. Actors of native classes are left as they are.
void ApplyContentComponents(AActor* Actor)
{
	if (!Actor || !Actor->GetClass()->bMadeFromContent)
	{
		return;
	}
	for (const UClass* Content : ContentChain(Actor->GetClass()))
	{
		const TArray<FContentComponentTemplate>* Templates = Registry().Find(Content);
		if (!Templates)
		{
			continue;
		}
		for (const FContentComponentTemplate& Template : *Templates)
		{
			UActorComponent* Component = nullptr;
			if (Template.ComponentClass)
			{
				// The actor as outer and the template's name together let later templates find
				// this component again.
				Component = NewObject<UActorComponent>(Actor, Template.ComponentClass, Template.Name);
				if (USceneComponent* Scene = Cast<USceneComponent>(Component))
				{
					// Without AttachTo the root is the parent. If no parent is found and the actor
					// has no root, the new scene component becomes the root, and later ones then
					// attach to it by default.
					USceneComponent* Parent = Template.AttachTo.IsNone() ? Actor->GetRootComponent() : Cast<USceneComponent>(StaticFindObjectFast(USceneComponent::StaticClass(), Actor, Template.AttachTo));
					if (Parent)
					{
						Scene->SetupAttachment(Parent);
					}
					else if (!Actor->GetRootComponent())
					{
						Actor->SetRootComponent(Scene);
					}
				}
				// A property of the actor's class with the template's name is pointed at the new
				// component, provided the types fit.
				if (FObjectProperty* Property = CastField<FObjectProperty>(Actor->GetClass()->FindPropertyByName(Template.Name)))
				{
					if (Component && Property->PropertyClass && Component->IsA(Property->PropertyClass))
					{
						Property->SetObjectPropertyValue_InContainer(Actor, Component);
					}
				}
			}
			else
			{
				Component = Cast<UActorComponent>(StaticFindObjectFast(UActorComponent::StaticClass(), Actor, Template.Name));
			}
			if (!Component)
			{
				UE_LOG(LogEngine, Warning, TEXT("%s: the component %s could not be made or found"), *Actor->GetClass()->GetPathName(), *Template.Name.ToString());
				// Only this template is skipped; the others still apply.
				continue;
			}
			// Ancestors' values were imported earlier in the chain, so the most derived class
			// wins: a parent's "1" followed by a child's "2" leaves 2.
			for (const FContentClassDefault& Default : Template.Properties)
			{
				// Checked when the class was read.
				if (const FProperty* Property = Component->GetClass()->FindPropertyByName(Default.PropertyName))
				{
					Property->ImportText_InContainer(*Default.ValueText, Component);
				}
			}
		}
	}
}
