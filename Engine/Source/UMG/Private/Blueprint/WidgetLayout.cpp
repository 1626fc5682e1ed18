/*
 * Turns widget layout files in JSON into widget classes, and fills each new instance of such a
 * class from its layout. Loading runs once per class: the file is parsed into a tree of nodes and
 * a list of animations, checked against the parent class's bound members, and registered in a map
 * keyed by the new class. InitializeFromLayout later looks up that entry, builds real widgets from
 * the nodes and sets the bound members. Structural errors refuse the whole file at load time,
 * while a property value that cannot be read only logs a warning on the instance. Layouts may
 * refer to other layouts, so loading can re-enter itself.
 */
#include "Blueprint/WidgetLayout.h"

#include "Animation/WidgetAnimation.h"
#include "Blueprint/UserWidget.h"
#include "Blueprint/WidgetTree.h"
#include "Components/PanelWidget.h"
#include "ContentLoading.h"
#include "Dom/JsonValue.h"
#include "HAL/FileManager.h"
#include "JsonObjectConverter.h"
#include "Misc/FileHelper.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"
#include "UMGLogs.h"
#include "UObject/ContentClass.h"
#include "UObject/Package.h"
#include "UObject/UObjectIterator.h"
#include "UObject/UnrealType.h"

namespace
{
	// 4 MiB, or 4,194,304 bytes, handed to the file reader as its size limit.
	constexpr int64 MaxLayoutFileBytes = 4 * 1024 * 1024;
	// Deeper trees than this are refused rather than risking the stack on a hostile file.
	constexpr int32 MaxTreeDepth = 64;

	// One widget of the parsed tree. It is a template: ParseNode fills it once, and BuildNode
	// reads it for each instance without changing it.
	struct FLayoutNode
	{
		UClass* Class = nullptr;
		FName Name;
		TSharedPtr<FJsonObject> Properties;
		// Settings for the slot the parent panel creates. Stays null on the root, because
		// ParseNode refuses slot settings where no panel surrounds the widget.
		TSharedPtr<FJsonObject> Slot;
		TArray<FLayoutNode> Children;
	};

	struct FWidgetLayout
	{
		// The layout's package name, used as the prefix of log and error messages.
		FString Path;
		// Set on each instance before its tree is built.
		TSharedPtr<FJsonObject> ClassProperties;
		// False for a layout without a root widget. Root is then an empty node with a null class,
		// so test this before using it.
		bool bHasRoot = false;
		FLayoutNode Root;
		// These are plain pointers that the garbage collector does not see. ParseAnimation adds
		// each animation to the root set, and DiscardAnimations takes it out again.
		TArray<UWidgetAnimation*> Animations;
	};

	// Classes made from content stay for the process, and so do their layouts.
	TMap<const UClass*, TSharedPtr<FWidgetLayout>>& Layouts()
	{
		// Allocated once and never freed, so the map does not depend on the order in which statics
		// are destroyed at exit.
		static TMap<const UClass*, TSharedPtr<FWidgetLayout>>* Registered = new TMap<const UClass*, TSharedPtr<FWidgetLayout>>();
		return *Registered;
	}

	// Class paths of the loads now in progress, outermost first. LoadWidgetLayout uses it to
	// notice a layout that reaches itself.
	TArray<FString>& LayoutsBeingLoaded()
	{
		static TArray<FString> Loading;
		return Loading;
	}

	// Finds the nearest layout going up from Class, so a class derived from a layout class uses
	// its parent's layout. Only one layout applies: if B and its parent A both have one, an
	// instance of B gets B's tree and not A's.
	const FWidgetLayout* FindLayout(const UClass* Class)
	{
		for (const UClass* Current = Class; Current; Current = Current->GetSuperClass())
		{
			if (const TSharedPtr<FWidgetLayout>* Found = Layouts().Find(Current))
			{
				// The layout itself lives behind a shared pointer, so this address stays valid
				// when the map grows.
				return Found->Get();
			}
		}
		return nullptr;
	}

	// Tries three readings of the name in turn: a name with a slash is loaded as a full path, then
	// a class of the UMG module is looked up, then loaded widget classes are searched by short
	// name. Null means that none fitted.
	UClass* ResolveWidgetClass(const FString& Name)
	{
		if (Name.IsEmpty())
		{
			return nullptr;
		}
		if (Name.Contains(TEXT("/")))
		{
			// The path may name another layout's class, which can bring the loader back into
			// LoadWidgetLayout before the current layout is finished.
			return StaticLoadClass(UWidget::StaticClass(), nullptr, *Name);
		}
		if (UClass* Found = FindObject<UClass>(nullptr, *(TEXT("/Script/UMG.") + Name)))
		{
			return Found;
		}
		// Widget classes of other modules by their short name, with or without the prefix letter.
		for (TObjectIterator<UClass> It; It; ++It)
		{
			UClass* Candidate = *It;
			// For a class whose object name is Foo, both "Foo" and "UFoo" match. Classes made from
			// content are left out and have to be named by path.
			if (Candidate->IsChildOf(UWidget::StaticClass()) && !Candidate->bMadeFromContent && (Candidate->GetName() == Name || (TEXT("U") + Candidate->GetName()) == Name))
			{
				return Candidate;
			}
		}
		return nullptr;
	}

	// Fills in the property's class on first use from its getter function and keeps it. The result
	// can still be null, which callers take as no type restriction.
	UClass* GetPropertyClass(FObjectPropertyBase* Property)
	{
		if (!Property->PropertyClass && Property->PropertyClassFunc)
		{
			Property->PropertyClass = Property->PropertyClassFunc();
		}
		return Property->PropertyClass;
	}

	// Refuses the first name the class does not have, so a misspelt property stops the load with a
	// message. Without this check ApplyProperties would silently skip it on every instance.
	bool CheckPropertyNames(const UClass* Class, const TSharedPtr<FJsonObject>& Properties, const FString& What, FString& OutError)
	{
		if (!Properties)
		{
			return true;
		}
		for (const auto& Field : Properties->Values)
		{
			if (!Class->FindPropertyByName(FName(*Field.Key)))
			{
				OutError = FString::Printf(TEXT("%s has no property %s"), *What, *Field.Key);
				return false;
			}
		}
		return true;
	}

	/** An optional JSON object field; false when it is there but not an object. */
	bool GetOptionalObject(const FJsonObject& Json, const TCHAR* Field, TSharedPtr<FJsonObject>& Out)
	{
		const TSharedPtr<FJsonValue>* Value = Json.Values.Find(Field);
		if (!Value || !*Value || (*Value)->IsNull())
		{
			// An explicit JSON null counts the same as a missing field. Out is left untouched, so
			// callers pass in an empty pointer.
			return true;
		}
		if ((*Value)->Type != EJson::Object)
		{
			return false;
		}
		Out = (*Value)->AsObject();
		return Out.IsValid();
	}

	// Reads one widget and then its children, depth first. UsedNames is shared by the whole tree,
	// and ParentSlotClass is null for the root. On failure Out may be half filled, and the caller
	// drops the layout.
	bool ParseNode(const FJsonObject& Json, UClass* ParentSlotClass, int32 Depth, TSet<FName>& UsedNames, FLayoutNode& Out, FString& OutError)
	{
		// The root is at depth 0, so depth 64 is still accepted and depth 65 is refused.
		if (Depth > MaxTreeDepth)
		{
			OutError = TEXT("the widget tree is too deep");
			return false;
		}
		FString ClassName;
		if (!Json.TryGetStringField(TEXT("Class"), ClassName) || ClassName.IsEmpty())
		{
			OutError = TEXT("a widget names no class");
			return false;
		}
		Out.Class = ResolveWidgetClass(ClassName);
		if (!Out.Class || !Out.Class->IsChildOf(UWidget::StaticClass()) || Out.Class->HasAnyClassFlags(CLASS_Abstract))
		{
			OutError = FString::Printf(TEXT("%s is not a widget class that can be made"), *ClassName);
			return false;
		}
		FString Name;
		Json.TryGetStringField(TEXT("Name"), Name);
		if (Name.IsEmpty())
		{
			int32 Suffix = 0;
			// An unnamed Button becomes Button_0, or Button_1 if that is taken. Only names read so
			// far are known here, so a later widget that spells out the same name is refused as a
			// duplicate.
			do
			{
				Name = FString::Printf(TEXT("%s_%d"), *Out.Class->GetName(), Suffix++);
			}
			while (UsedNames.Contains(FName(*Name)));
		}
		Out.Name = FName(*Name);
		// FName comparison ignores case, so "Title" and "title" count as the same name.
		if (UsedNames.Contains(Out.Name))
		{
			OutError = FString::Printf(TEXT("the name %s is used by two widgets"), *Name);
			return false;
		}
		UsedNames.Add(Out.Name);
		if (!GetOptionalObject(Json, TEXT("Properties"), Out.Properties) || !GetOptionalObject(Json, TEXT("Slot"), Out.Slot))
		{
			OutError = FString::Printf(TEXT("the properties or slot of %s are not an object"), *Name);
			return false;
		}
		if (!CheckPropertyNames(Out.Class, Out.Properties, Name, OutError))
		{
			return false;
		}
		if (Out.Slot)
		{
			if (!ParentSlotClass)
			{
				OutError = FString::Printf(TEXT("%s has slot settings but no panel around it"), *Name);
				return false;
			}
			if (!CheckPropertyNames(ParentSlotClass, Out.Slot, FString::Printf(TEXT("the slot of %s"), *Name), OutError))
			{
				return false;
			}
		}
		const TArray<TSharedPtr<FJsonValue>>* Children = nullptr;
		if (Json.TryGetArrayField(TEXT("Children"), Children) && Children && Children->Num() > 0)
		{
			// The class default object answers the questions about children and slot class, so no
			// widget has to be created while parsing.
			const UPanelWidget* PanelDefaults = Cast<UPanelWidget>(Out.Class->GetDefaultObject());
			if (!PanelDefaults)
			{
				OutError = FString::Printf(TEXT("%s is not a panel and cannot have children"), *Name);
				return false;
			}
			if (!PanelDefaults->CanHaveMultipleChildren() && Children->Num() > 1)
			{
				OutError = FString::Printf(TEXT("%s takes one child"), *Name);
				return false;
			}
			for (const TSharedPtr<FJsonValue>& Child : *Children)
			{
				if (!Child || Child->Type != EJson::Object || !Child->AsObject())
				{
					OutError = FString::Printf(TEXT("a child of %s is not an object"), *Name);
					return false;
				}
				// The reference to the new element stays valid during the recursion, because the
				// nested call adds only to that child's own array.
				if (!ParseNode(*Child->AsObject(), PanelDefaults->GetSlotClass(), Depth + 1, UsedNames, Out.Children.AddDefaulted_GetRef(), OutError))
				{
					return false;
				}
			}
		}
		return true;
	}

	// Depth-first search. Names are unique within a tree, so the first match is the only one.
	const FLayoutNode* FindNode(const FLayoutNode& Node, FName Name)
	{
		if (Node.Name == Name)
		{
			return &Node;
		}
		for (const FLayoutNode& Child : Node.Children)
		{
			if (const FLayoutNode* Found = FindNode(Child, Name))
			{
				return Found;
			}
		}
		return nullptr;
	}

	// Makes one animation from its JSON. The widget tree must have been parsed before this, since
	// each track's widget is looked up in Layout.Root.
	bool ParseAnimation(const FJsonObject& Json, const FWidgetLayout& Layout, UObject* Outer, TSet<FName>& AnimationNames, UWidgetAnimation*& OutAnimation, FString& OutError)
	{
		FString Name;
		if (!Json.TryGetStringField(TEXT("Name"), Name) || Name.IsEmpty())
		{
			OutError = TEXT("an animation has no name");
			return false;
		}
		if (AnimationNames.Contains(FName(*Name)))
		{
			OutError = FString::Printf(TEXT("the animation name %s is used twice"), *Name);
			return false;
		}
		AnimationNames.Add(FName(*Name));
		UWidgetAnimation* Animation = NewObject<UWidgetAnimation>(Outer, FName(*Name));
		if (!Animation)
		{
			OutError = FString::Printf(TEXT("the animation %s could not be made"), *Name);
			return false;
		}
		// Until the layout is accepted the animation is kept only by this call; a refused layout lets it go.
		Animation->AddToRoot();
		// Start and End are optional; a missing one keeps the value the animation was constructed
		// with.
		double Number = 0.0;
		if (Json.TryGetNumberField(TEXT("Start"), Number))
		{
			Animation->StartTime = (float)Number;
		}
		if (Json.TryGetNumberField(TEXT("End"), Number))
		{
			Animation->EndTime = (float)Number;
		}
		const TArray<TSharedPtr<FJsonValue>>* Tracks = nullptr;
		if (Json.TryGetArrayField(TEXT("Tracks"), Tracks) && Tracks)
		{
			for (const TSharedPtr<FJsonValue>& TrackValue : *Tracks)
			{
				const TSharedPtr<FJsonObject> TrackJson = (TrackValue && TrackValue->Type == EJson::Object) ? TrackValue->AsObject() : nullptr;
				if (!TrackJson)
				{
					OutError = FString::Printf(TEXT("a track of %s is not an object"), *Name);
					return false;
				}
				FWidgetAnimationTrack& Track = Animation->Tracks.AddDefaulted_GetRef();
				FString WidgetName;
				TrackJson->TryGetStringField(TEXT("Widget"), WidgetName);
				// A track without a widget name keeps NAME_None and is exempt from the tree check
				// below.
				Track.WidgetName = WidgetName.IsEmpty() ? NAME_None : FName(*WidgetName);
				if (!TrackJson->TryGetStringField(TEXT("Property"), Track.PropertyPath) || Track.PropertyPath.IsEmpty())
				{
					OutError = FString::Printf(TEXT("a track of %s names no property"), *Name);
					return false;
				}
				if (!Track.WidgetName.IsNone() && (!Layout.bHasRoot || !FindNode(Layout.Root, Track.WidgetName)))
				{
					OutError = FString::Printf(TEXT("the animation %s animates %s, which is not in the tree"), *Name, *WidgetName);
					return false;
				}
				const TArray<TSharedPtr<FJsonValue>>* Keys = nullptr;
				if (TrackJson->TryGetArrayField(TEXT("Keys"), Keys) && Keys)
				{
					for (const TSharedPtr<FJsonValue>& KeyValue : *Keys)
					{
						const TArray<TSharedPtr<FJsonValue>>* Pair = nullptr;
						double Time = 0.0;
						double Value = 0.0;
						// A key is an array of exactly two finite numbers: [0.5, 1] means value 1
						// at time 0.5. A NaN time would also break the ordering that the sort
						// below depends on.
						if (!KeyValue || !KeyValue->TryGetArray(Pair) || !Pair || Pair->Num() != 2 || !(*Pair)[0] || !(*Pair)[1] || !(*Pair)[0]->TryGetNumber(Time) ||
							!(*Pair)[1]->TryGetNumber(Value) || !FMath::IsFinite(Time) || !FMath::IsFinite(Value))
						{
							OutError = FString::Printf(TEXT("a key of %s is not [time, value]"), *Name);
							return false;
						}
						Track.Keys.Add({ (float)Time, (float)Value });
					}
					// Keys may appear in any order in the file. Stable sorting keeps keys of equal
					// time in file order: [1,0], [0,5], [1,9] becomes [0,5], [1,0], [1,9].
					Track.Keys.StableSort([](const FWidgetAnimationKey& A, const FWidgetAnimationKey& B) { return A.Time < B.Time; });
				}
			}
		}
		OutAnimation = Animation;
		return true;
	}

	/** Animations of a refused layout leave its package, so that loading the file again can make them anew. */
	void DiscardAnimations(FWidgetLayout& Layout)
	{
		for (UWidgetAnimation* Made : Layout.Animations)
		{
			Made->RemoveFromRoot();
			Made->MarkAsGarbage();
			// Marking as garbage does not free the name at once. Moving the object out of the
			// package does, so a new animation of that name can be made before the next
			// collection.
			Made->Rename(nullptr, GetTransientPackage());
		}
		Layout.Animations.Reset();
	}

	// Tells whether a member carries either binding tag. The optional tag is tested first, so a
	// member with both is optional. When neither is present, bOutRequired is left alone.
	bool MetaBinds(const FProperty* Property, const TCHAR* Required, const TCHAR* Optional, bool& bOutRequired)
	{
		if (Property->HasMetaData(Optional))
		{
			bOutRequired = false;
			return true;
		}
		if (Property->HasMetaData(Required))
		{
			bOutRequired = true;
			return true;
		}
		return false;
	}

	/** The parent class's bound members against the layout's widgets and animations. */
	bool CheckBindings(const UClass* ParentClass, const FWidgetLayout& Layout, const TSet<FName>& AnimationNames, FString& OutError)
	{
		for (TFieldIterator<FProperty> It(ParentClass); It; ++It)
		{
			FObjectPropertyBase* Property = CastField<FObjectPropertyBase>(*It);
			if (!Property)
			{
				continue;
			}
			UClass* MemberClass = GetPropertyClass(Property);
			bool bRequired = false;
			if (MetaBinds(Property, TEXT("BindWidget"), TEXT("BindWidgetOptional"), bRequired))
			{
				// A member is matched to a widget by name alone, the member's name being the
				// widget's name in the layout.
				const FLayoutNode* Node = Layout.bHasRoot ? FindNode(Layout.Root, Property->GetFName()) : nullptr;
				if (!Node)
				{
					if (bRequired)
					{
						OutError = FString::Printf(TEXT("the required widget %s (%s) is missing"), *Property->GetName(), MemberClass ? *MemberClass->GetName() : TEXT("?"));
						return false;
					}
					continue;
				}
				// The widget may be of the member's class or of a class derived from it, since the
				// member will point at it.
				if (MemberClass && !Node->Class->IsChildOf(MemberClass))
				{
					OutError = FString::Printf(TEXT("the widget %s is a %s, but the member needs a %s"), *Property->GetName(), *Node->Class->GetName(), *MemberClass->GetName());
					return false;
				}
			}
			else if (MetaBinds(Property, TEXT("BindWidgetAnim"), TEXT("BindWidgetAnimOptional"), bRequired))
			{
				if (MemberClass && !UWidgetAnimation::StaticClass()->IsChildOf(MemberClass))
				{
					OutError = FString::Printf(TEXT("the member %s binds an animation but is not an animation pointer"), *Property->GetName());
					return false;
				}
				if (bRequired && !AnimationNames.Contains(Property->GetFName()))
				{
					OutError = FString::Printf(TEXT("the required animation %s is missing"), *Property->GetName());
					return false;
				}
			}
		}
		return true;
	}

	/** Sets properties from a layout object; a value that does not read is logged and left at its default. */
	void ApplyProperties(UObject* Object, const TSharedPtr<FJsonObject>& Properties, const FString& LayoutPath)
	{
		if (!Object || !Properties)
		{
			return;
		}
		for (const auto& Field : Properties->Values)
		{
			FProperty* Property = Object->GetClass()->FindPropertyByName(FName(*Field.Key));
			if (!Property || !Field.Value)
			{
				continue;
			}
			FText Reason;
			void* Value = Property->ContainerPtrToValuePtr<void>(Object);
			if (!FJsonObjectConverter::JsonValueToUProperty(Field.Value, Property, Value, 0, 0, false, &Reason))
			{
				UE_LOG(LogUMG, Warning, TEXT("%s: %s.%s: %s"), *LayoutPath, *Object->GetName(), *Field.Key, *Reason.ToString());
			}
		}
	}

	// Creates the widget for a node and, recursively, those below it. A null from any level passes
	// straight up, with the reason in OutError, and the caller then leaves the tree's root unset.
	UWidget* BuildNode(const FLayoutNode& Node, UWidgetTree* Tree, const FString& LayoutPath, FString& OutError)
	{
		UWidget* Widget = Tree->ConstructWidgetOfClass(Node.Class, Node.Name);
		if (!Widget)
		{
			OutError = FString::Printf(TEXT("%s: the widget %s (%s) could not be made"), *LayoutPath, *Node.Name.ToString(), *Node.Class->GetName());
			return nullptr;
		}
		ApplyProperties(Widget, Node.Properties, LayoutPath);
		if (UPanelWidget* Panel = Cast<UPanelWidget>(Widget))
		{
			for (const FLayoutNode& ChildNode : Node.Children)
			{
				UWidget* Child = BuildNode(ChildNode, Tree, LayoutPath, OutError);
				if (!Child)
				{
					return nullptr;
				}
				// The slot comes into being only when the child is added, so its settings cannot
				// be applied any earlier.
				UPanelSlot* ChildSlot = Panel->AddChild(Child);
				if (ChildSlot)
				{
					ApplyProperties(ChildSlot, ChildNode.Slot, LayoutPath);
					// ApplyProperties writes the fields directly without going through setters, so
					// the slot is asked to take up the new values.
					ChildSlot->SynchronizeProperties();
				}
			}
		}
		return Widget;
	}

	// Points the instance's tagged members at its own widgets and animations. It has to run after
	// the tree is built and the animation list filled, because it searches both.
	void BindMembers(UUserWidget* Widget, const FWidgetLayout& Layout)
	{
		for (TFieldIterator<FProperty> It(Widget->GetClass()); It; ++It)
		{
			FObjectPropertyBase* Property = CastField<FObjectPropertyBase>(*It);
			if (!Property)
			{
				continue;
			}
			UClass* MemberClass = GetPropertyClass(Property);
			UObject* Bound = nullptr;
			if (Property->HasMetaData(TEXT("BindWidget")) || Property->HasMetaData(TEXT("BindWidgetOptional")))
			{
				Bound = Widget->WidgetTree ? Widget->WidgetTree->FindWidget(Property->GetFName()) : nullptr;
			}
			else if (Property->HasMetaData(TEXT("BindWidgetAnim")) || Property->HasMetaData(TEXT("BindWidgetAnimOptional")))
			{
				Bound = Widget->FindAnimation(Property->GetFName());
			}
			else
			{
				continue;
			}
			// Checked again because the instance's class may derive from the layout's class and
			// add tagged members that CheckBindings did not see. Writing a mismatched object would
			// leave a pointer of the wrong type; such a member keeps its previous value.
			if (Bound && (!MemberClass || Bound->IsA(MemberClass)))
			{
				void* Value = Property->ContainerPtrToValuePtr<void>(Widget);
				*static_cast<UObject**>(Value) = Bound;
			}
		}
	}

	// Adapts LoadWidgetLayout to the content loader's handler form: the error text goes to the
	// log, and the loader receives only the class or null.
	UObject* LoadLayoutFile(const UClass* Class, const FString& ObjectPath, const FString& Filename)
	{
		FString Error;
		UClass* Loaded = UE::UMG::Private::LoadWidgetLayout(ObjectPath, Filename, Error);
		if (!Loaded)
		{
			UE_LOG(LogUMG, Error, TEXT("%s: %s"), *Filename, *Error);
		}
		return Loaded;
	}

	// Its constructor does the registration, so the constant below ties the handler to
	// "widget.json" during static initialization, with no explicit startup call.
	struct FRegisterLayoutHandler
	{
		FRegisterLayoutHandler() { FContentLoading::RegisterHandler(TEXT("widget.json"), &LoadLayoutFile); }
	};
	const FRegisterLayoutHandler RegisterLayoutHandler;
}

// Also true for a class that merely inherits from a layout class, because the lookup walks up the
// parents.
bool UE::UMG::Private::HasLayout(const UClass* Class)
{
	return FindLayout(Class) != nullptr;
}

// Returns the class for a layout file, creating it on first request. Parent, tree, animations and
// bindings are checked in that order, and the class is created only after they all pass. On
// failure it returns null with the reason in OutError.
UClass* UE::UMG::Private::LoadWidgetLayout(const FString& ObjectPath, const FString& Filename, FString& OutError)
{
	const FString PackageName = FContentLoading::GetPackageName(ObjectPath);
	const FString AssetName = FContentLoading::GetAssetName(ObjectPath);
	int32 Slash = INDEX_NONE;
	PackageName.FindLastChar(TEXT('/'), Slash);
	// For the package /Game/UI/Menu the layout name is Menu and the class name Menu_C; the object
	// path may use either as its asset name. Without a slash the index is -1, so the whole name is
	// taken.
	const FString LayoutName = PackageName.Mid(Slash + 1);
	const FString ClassName = LayoutName + TEXT("_C");
	if (PackageName.IsEmpty() || (AssetName != ClassName && AssetName != LayoutName))
	{
		OutError = FString::Printf(TEXT("%s does not name the layout's class %s"), *ObjectPath, *ClassName);
		return nullptr;
	}
	const FString ClassPath = PackageName + TEXT(".") + ClassName;
	// A class that already exists is returned without reading the file again.
	if (UClass* Existing = FindObject<UClass>(nullptr, *ClassPath))
	{
		return Existing;
	}
	TSharedPtr<FJsonObject> Root;
	if (!FContentLoading::ReadJsonObjectFile(Filename, MaxLayoutFileBytes, Root, OutError))
	{
		return nullptr;
	}
	FString ParentPath;
	if (!Root->TryGetStringField(TEXT("ParentClass"), ParentPath) || ParentPath.IsEmpty())
	{
		OutError = TEXT("names no parent class");
		return nullptr;
	}
	// If A's tree uses B and B's tree uses A, the second request for A ends here instead of
	// recursing forever. The test must precede the guard below, which adds this very path.
	if (LayoutsBeingLoaded().Contains(ClassPath))
	{
		OutError = TEXT("its parent chain or tree comes back to it");
		return nullptr;
	}
	// Removes the path again on every way out of the function, so a failed load does not block a
	// later attempt.
	struct FLoadingGuard
	{
		explicit FLoadingGuard(const FString& InPath)
			: Path(InPath)
		{
			LayoutsBeingLoaded().Add(Path);
		}
		~FLoadingGuard() { LayoutsBeingLoaded().RemoveSingle(Path); }
		FString Path;
	} Guard(ClassPath);
	// The parent may be a layout class too, in which case this call loads that layout first.
	UClass* ParentClass = StaticLoadClass(UUserWidget::StaticClass(), nullptr, *ParentPath);
	if (!ParentClass)
	{
		OutError = FString::Printf(TEXT("the parent class %s is not a user widget class"), *ParentPath);
		return nullptr;
	}

	TSharedPtr<FWidgetLayout> Layout = MakeShared<FWidgetLayout>();
	Layout->Path = PackageName;
	TSharedPtr<FJsonObject> ClassProperties;
	if (!GetOptionalObject(*Root, TEXT("Properties"), ClassProperties) || !CheckPropertyNames(ParentClass, ClassProperties, LayoutName, OutError))
	{
		// CheckPropertyNames writes its own message but GetOptionalObject does not, so an empty
		// error means the field had the wrong type. This counts on OutError being empty on entry,
		// as it is when LoadLayoutFile calls.
		if (OutError.IsEmpty())
		{
			OutError = TEXT("the class properties are not an object");
		}
		return nullptr;
	}
	TSharedPtr<FJsonObject> RootNode;
	if (!GetOptionalObject(*Root, TEXT("Root"), RootNode))
	{
		OutError = TEXT("the root widget is not an object");
		return nullptr;
	}
	if (RootNode)
	{
		TSet<FName> UsedNames;
		if (!ParseNode(*RootNode, nullptr, 0, UsedNames, Layout->Root, OutError))
		{
			return nullptr;
		}
		// Set only once the tree has parsed completely; the animation and binding checks that
		// follow consult it before searching Root.
		Layout->bHasRoot = true;
	}

	// The animations live in the layout's package for the rest of the process, as the class does.
	UPackage* Package = CreatePackage(*PackageName);
	// Collects the names as animations are parsed, both to catch duplicates and to let
	// CheckBindings look for the required ones.
	TSet<FName> AnimationNames;
	const TArray<TSharedPtr<FJsonValue>>* AnimationValues = nullptr;
	if (Root->TryGetArrayField(TEXT("Animations"), AnimationValues) && AnimationValues)
	{
		for (const TSharedPtr<FJsonValue>& Value : *AnimationValues)
		{
			const TSharedPtr<FJsonObject> AnimationJson = (Value && Value->Type == EJson::Object) ? Value->AsObject() : nullptr;
			UWidgetAnimation* Animation = nullptr;
			if (!AnimationJson)
			{
				OutError = TEXT("an animation is not an object");
			}
			else if (ParseAnimation(*AnimationJson, *Layout, Package, AnimationNames, Animation, OutError))
			{
				Layout->Animations.Add(Animation);
				continue;
			}
			if (Animation)
			{
				Layout->Animations.Add(Animation);
			}
			DiscardAnimations(*Layout);
			return nullptr;
		}
	}
	if (!CheckBindings(ParentClass, *Layout, AnimationNames, OutError))
	{
		OutError = FString::Printf(TEXT("%s: %s"), *LayoutName, *OutError);
		DiscardAnimations(*Layout);
		return nullptr;
	}

	// A nested layout may have made this class while its tree was read.
	if (UClass* Existing = FindObject<UClass>(nullptr, *ClassPath))
	{
		return Existing;
	}
	UClass* NewClass = CreateContentClass(ParentClass, PackageName, FName(*ClassName), {}, OutError);
	if (!NewClass)
	{
		DiscardAnimations(*Layout);
		return nullptr;
	}
	Layout->ClassProperties = ClassProperties;
	// From here on FindLayout can see the layout, for this class and for classes derived from it.
	Layouts().Add(NewClass, Layout);
	return NewClass;
}

// Fills a new instance from its layout. A null widget or a class without a layout counts as
// success with nothing done. On failure the class properties have already been applied, but the
// root, animations and members are untouched.
bool UE::UMG::Private::InitializeFromLayout(UUserWidget* Widget, FString& OutError)
{
	const FWidgetLayout* Layout = Widget ? FindLayout(Widget->GetClass()) : nullptr;
	if (!Layout)
	{
		return true;
	}
	ApplyProperties(Widget, Layout->ClassProperties, Layout->Path);
	if (Layout->bHasRoot)
	{
		UWidget* RootWidget = BuildNode(Layout->Root, Widget->WidgetTree, Layout->Path, OutError);
		if (!RootWidget)
		{
			return false;
		}
		Widget->WidgetTree->RootWidget = RootWidget;
	}
	// The list is rebuilt from the layout. The animation objects themselves are shared by the
	// instances of the class and are not copied here.
	Widget->Animations.Reset();
	for (UWidgetAnimation* Animation : Layout->Animations)
	{
		Widget->Animations.Add(Animation);
		FString AnimationError;
		// A failed validation is only logged; the animation stays in the list and the widget is
		// still usable.
		if (!Animation->Validate(Widget, AnimationError))
		{
			UE_LOG(LogUMG, Warning, TEXT("%s: %s: %s"), *Layout->Path, *Animation->GetName(), *AnimationError);
		}
	}
	BindMembers(Widget, *Layout);
	return true;
}
