/*
 * Builds a new UClass at run time from a native or content parent and a list of property values
 * given as text. The values are first tried on scratch memory, then the class is made with the
 * parent's constructor and layout, and finally the values are read into its default object.
 * ContentDefaultProperties passes from parent to child, so that a class derived from a content
 * class also gets the values set further up.
 */
#include "UObject/ContentClass.h"

#include "ObjectRegistry.h"
#include "UObject/Class.h"
#include "UObject/Package.h"
#include "UObject/UnrealType.h"

#include <new>

using namespace UE::CoreUObject::Private;

namespace
{
/** Reads the whole text as the property's value in Container; false when any part does not fit. */
bool ImportsCleanly(const FProperty* Property, const FString& Text, void* Container)
{
	const TCHAR* Rest = Property->ImportText_InContainer(*Text, Container);
	if (!Rest)
	{
		return false;
	}
	// Trailing whitespace is allowed but nothing else: "12 " reads as a number, "12 x" does not.
	while (*Rest && FChar::IsWhitespace(*Rest))
	{
		++Rest;
	}
	return *Rest == TEXT('\0');
}

} // namespace

// A dry run on a temporary value, so a failed read never touches a real object. No owner object is
// passed to the import.
bool ContentValueReads(const FProperty* Property, const FString& Text)
{
	const std::size_t Size = (std::size_t)FMath::Max(Property->GetElementSize(), 1);
	void* Scratch = ::operator new(Size, std::align_val_t(alignof(std::max_align_t)));
	Property->InitializeValue(Scratch);
	const TCHAR* Rest = Property->ImportText_Direct(*Text, Scratch);
	while (Rest && *Rest && FChar::IsWhitespace(*Rest))
	{
		++Rest;
	}
	// Rest points into Text, not into Scratch, so it can still be tested after the value is
	// destroyed.
	Property->DestroyValue(Scratch);
	::operator delete(Scratch, std::align_val_t(alignof(std::max_align_t)));
	return Rest && *Rest == TEXT('\0');
}

UClass* CreateContentClass(UClass* ParentClass, const FString& PackageName, FName ClassName, const TArray<FContentClassDefault>& Defaults, FString& OutError)
{
	InitUObjectCore();
	ProcessNewlyLoadedObjects();
	if (!ParentClass)
	{
		OutError = TEXT("no parent class");
		return nullptr;
	}
	// The new class borrows the parent's constructor, so a parent without one is refused. That
	// includes a content class whose own default object failed below.
	if (!ParentClass->ClassConstructor || ParentClass->HasAnyClassFlags(CLASS_Interface) || ParentClass->IsChildOf(UField::StaticClass()) || ParentClass->IsChildOf(UPackage::StaticClass()))
	{
		OutError = FString::Printf(TEXT("%s cannot be derived from"), *ParentClass->GetPathName());
		return nullptr;
	}
	// "/" alone is too short; "/A" is the shortest package name that passes.
	if (ClassName.IsNone() || !PackageName.StartsWith(TEXT("/")) || PackageName.Len() < 2)
	{
		OutError = FString::Printf(TEXT("'%s.%s' is not a valid class path"), *PackageName, *ClassName.ToString());
		return nullptr;
	}

	// Every override is checked before anything is made, so a bad file leaves no half-built class behind.
	TArray<FProperty*> Properties;
	for (const FContentClassDefault& Default : Defaults)
	{
		FProperty* Property = ParentClass->FindPropertyByName(Default.PropertyName);
		if (!Property)
		{
			OutError = FString::Printf(TEXT("%s has no property %s"), *ParentClass->GetName(), *Default.PropertyName.ToString());
			return nullptr;
		}
		if (!ContentValueReads(Property, Default.ValueText))
		{
			OutError = FString::Printf(TEXT("'%s' is not a value of %s"), *Default.ValueText, *Default.PropertyName.ToString());
			return nullptr;
		}
		// Properties stays parallel to Defaults; the last loop pairs them by index.
		Properties.Add(Property);
	}

	UPackage* Package = CreatePackage(*PackageName);
	if (!Package)
	{
		OutError = FString::Printf(TEXT("cannot make the package %s"), *PackageName);
		return nullptr;
	}
	if (StaticFindObjectFast(nullptr, Package, ClassName))
	{
		OutError = FString::Printf(TEXT("%s.%s already exists"), *PackageName, *ClassName.ToString());
		return nullptr;
	}
	// Made like the reflected types, then rooted instead of native: content classes live for the process.
	UClass* Class = static_cast<UClass*>(ConstructIntrinsic([]() -> UObject* { return new UClass(); }, UClass::StaticClass(), Package, ClassName, true));
	Class->ClearFlags(RF_MarkAsNative);
	Class->AddToRoot();
	Class->SetSuperStruct(ParentClass);
	// Dropping CLASS_Abstract lets a content child of an abstract parent be instantiated.
	Class->ClassFlags = ParentClass->ClassFlags & ~(CLASS_Native | CLASS_Intrinsic | CLASS_Abstract);
	Class->ClassConfigName = ParentClass->ClassConfigName;
	Class->ClassConstructor = ParentClass->ClassConstructor;
	Class->ClassAddReferencedObjects = ParentClass->ClassAddReferencedObjects;
	// The child adds no properties, so size and offsets must equal the parent's for the shared
	// constructor to fit.
	Class->SetPropertiesSize(ParentClass->GetPropertiesSize(), ParentClass->GetMinAlignment());
	Class->bMadeFromContent = true;
	Class->ContentDefaultProperties = ParentClass->ContentDefaultProperties;

	UObject* DefaultObject = Class->GetDefaultObject();
	if (!DefaultObject)
	{
		// The parent's constructor refused; the class stays (its name is taken) but makes nothing.
		OutError = FString::Printf(TEXT("%s made no default object"), *ParentClass->GetName());
		Class->ClassConstructor = nullptr;
		return nullptr;
	}
	// The shared constructor knows only native defaults. If it sets 100 and a content parent
	// changed that to 200, the new object starts at 100 and needs the 200 copied over.
	if (const UObject* ParentDefaults = ParentClass->GetDefaultObject())
	{
		for (const FProperty* Property : Class->ContentDefaultProperties)
		{
			Property->CopyCompleteValue_InContainer(DefaultObject, ParentDefaults);
		}
		for (TFieldIterator<FProperty> It(Class); It; ++It)
		{
			if (It->HasAnyPropertyFlags(CPF_Config))
			{
				It->CopyCompleteValue_InContainer(DefaultObject, ParentDefaults);
			}
		}
	}
	// Runs after the copies so that these values win over inherited ones. If a property is listed
	// twice, the later text wins and AddUnique records it once.
	for (int32 Index = 0; Index < Defaults.Num(); ++Index)
	{
		FProperty* Property = Properties[Index];
		if (!ImportsCleanly(Property, Defaults[Index].ValueText, DefaultObject))
		{
			// Checked above; only a value that depends on its owner object could differ here.
			UE_LOG(LogUObject, Warning, TEXT("%s: '%s' did not read into %s"), *Class->GetPathName(), *Defaults[Index].ValueText, *Property->GetName());
			continue;
		}
		Class->ContentDefaultProperties.AddUnique(Property);
	}
	return Class;
}
