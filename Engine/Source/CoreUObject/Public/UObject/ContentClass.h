#pragma once

#include "CoreMinimal.h"
#include "Containers/Array.h"
#include "UObject/NameTypes.h"

class FProperty;
class UClass;

/** One default a content class changes: the reflected property's name and its value in text form. */
struct FContentClassDefault
{
	FName PropertyName;
	FString ValueText;
};

/**
 * Makes a class defined by content ("/Game/UI/WBP_Toolbar.WBP_Toolbar_C"): ClassName inside the package
 * PackageName, derived from ParentClass (native, or itself made from content) and sharing its C++ type and
 * properties. Its default object starts from the parent's defaults and takes Defaults, read as property text;
 * new instances start from it. The class stays for the process, as loaded classes do. Null with OutError set
 * when the parent cannot be derived from, the name is taken, a property is unknown or a value does not read.
 */
UClass* CreateContentClass(UClass* ParentClass, const FString& PackageName, FName ClassName, const TArray<FContentClassDefault>& Defaults, FString& OutError);

/** True when the whole of Text reads as a value of Property; checked on an owner-free copy, touching no object. */
bool ContentValueReads(const FProperty* Property, const FString& Text);
