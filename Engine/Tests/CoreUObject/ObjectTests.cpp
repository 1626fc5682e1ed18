/*
 * Pins down how objects are named, found, cast, created from a class, duplicated and ended.
 * Several tests reach the same object or class by different routes, such as a path, a pointer or
 * an interface, and check that the answers agree. Requests that must be refused give null or
 * false, and are checked beside ones that succeed. Class defaults, the content loader and the list
 * of destroyed names outlive a single test, so whatever changes them has to be reset, partly in
 * the tests and partly in the fixture.
 */
#include "ReflectionTestTypes.h"

#include "UObject/Package.h"
#include "UObject/StrongObjectPtr.h"
#include "UObject/UObjectIterator.h"
#include "UObject/UnrealType.h"

#include <gtest/gtest.h>

namespace
{
	class ObjectModel : public ::testing::Test
	{
	protected:
		void TearDown() override
		{
			// The loader is set for the whole process; without this, later tests would still call
			// the function installed here.
			SetContentLoader(nullptr);
			CollectGarbage();
		}
	};
}

TEST_F(ObjectModel, DefaultNamesCountPerClassAndGivenNamesAreUniquePerOuter)
{
	UPackage* Outer = CreatePackage(TEXT("/Temp/Naming"));
	Outer->AddToRoot();
	UTestBaseObject* First = NewObject<UTestBaseObject>(Outer);
	UTestBaseObject* Second = NewObject<UTestBaseObject>(Outer);
	ASSERT_TRUE(First && Second);
	const FString FirstName = First->GetName();
	ASSERT_TRUE(FirstName.StartsWith(TEXT("TestBaseObject_")));
	int32 FirstNumber = 0;
	// The prefix "TestBaseObject_" is 15 characters long, so the rest is the number. It is read
	// instead of assumed because earlier tests may have made objects of this class: if the first
	// is TestBaseObject_7, the second must be TestBaseObject_8.
	LexFromString(FirstNumber, *FirstName.Mid(15));
	EXPECT_EQ(Second->GetName(), FString::Printf(TEXT("TestBaseObject_%d"), FirstNumber + 1));
	// An FName stores its number one higher than it is shown, because 0 means that there is none:
	// a shown 7 is stored as 8.
	EXPECT_EQ(First->GetFName().GetNumber(), NAME_EXTERNAL_TO_INTERNAL(FirstNumber));

	UTestBaseObject* Named = NewObject<UTestBaseObject>(Outer, TEXT("Door"));
	ASSERT_NE(Named, nullptr);
	EXPECT_EQ(Named->GetName(), TEXT("Door"));
	EXPECT_EQ(Named->GetOuter(), Outer);
	EXPECT_EQ(Named->GetPathName(), TEXT("/Temp/Naming.Door"));
	EXPECT_EQ(NewObject<UTestBaseObject>(Outer, TEXT("Door")), nullptr) << "a taken name in the same outer is refused";
	UTestBaseObject* Inner = NewObject<UTestBaseObject>(Named, TEXT("Door"));
	ASSERT_NE(Inner, nullptr) << "the same name in another outer is fine";
	// A dot separates the package from the object directly in it, and a colon starts the part
	// nested inside that object.
	EXPECT_EQ(Inner->GetPathName(), TEXT("/Temp/Naming.Door:Door"));
	EXPECT_EQ(FindObject<UTestBaseObject>(Outer, TEXT("Door")), Named);
	// With no outer given, the name is taken as a full path from the package down.
	EXPECT_EQ(FindObject<UTestBaseObject>(nullptr, TEXT("/Temp/Naming.Door:Door")), Inner);

	EXPECT_TRUE(Named->Rename(TEXT("Window")));
	// A rename must free the old name as well as register the new one.
	EXPECT_EQ(FindObject<UTestBaseObject>(Outer, TEXT("Door")), nullptr);
	EXPECT_EQ(FindObject<UTestBaseObject>(Outer, TEXT("Window")), Named);
	EXPECT_FALSE(First->Rename(TEXT("Window"))) << "renaming onto a taken name fails";
	Outer->RemoveFromRoot();
}

TEST_F(ObjectModel, NewObjectWithoutOuterUsesTheTransientPackage)
{
	UTestBaseObject* Object = NewObject<UTestBaseObject>();
	ASSERT_NE(Object, nullptr);
	EXPECT_EQ(Object->GetOuter(), GetTransientPackage());
	EXPECT_EQ(Object->GetPackage(), GetTransientPackage());
	EXPECT_EQ(Object->GetWorld(), nullptr);
	EXPECT_TRUE(IsValid(Object));
	EXPECT_FALSE(IsValid(nullptr));
}

TEST_F(ObjectModel, ClassHierarchyCastsAndAbstractClasses)
{
	UTestDerivedObject* Derived = NewObject<UTestDerivedObject>();
	ASSERT_NE(Derived, nullptr);
	UObject* AsObject = Derived;
	EXPECT_TRUE(Derived->IsA<UTestBaseObject>());
	EXPECT_TRUE(Derived->IsA(UTestAbstractObject::StaticClass()));
	EXPECT_TRUE(UTestDerivedObject::StaticClass()->IsChildOf(UTestBaseObject::StaticClass()));
	EXPECT_FALSE(UTestBaseObject::StaticClass()->IsChildOf(UTestDerivedObject::StaticClass()));
	// The direct parent is the abstract class, so the checks against UTestBaseObject above have to
	// climb more than one level.
	EXPECT_EQ(UTestDerivedObject::StaticClass()->GetSuperClass(), UTestAbstractObject::StaticClass());
	EXPECT_EQ(Cast<UTestBaseObject>(AsObject), Derived);
	EXPECT_EQ(CastChecked<UTestDerivedObject>(AsObject), Derived);
	EXPECT_EQ(Cast<UTestDerivedObject>(NewObject<UTestBaseObject>()), nullptr);
	EXPECT_EQ(Cast<UTestBaseObject>(static_cast<UObject*>(nullptr)), nullptr);

	EXPECT_TRUE(UTestAbstractObject::StaticClass()->HasAnyClassFlags(CLASS_Abstract));
	EXPECT_EQ(NewObject<UTestAbstractObject>(), nullptr) << "abstract classes have no instances";
	// UObject is a parent of UTestBaseObject, not a child, so an instance of it could not be
	// returned as the requested type.
	EXPECT_EQ(NewObject<UTestBaseObject>(nullptr, UObject::StaticClass()), nullptr) << "a class that is not a T is refused";
	UTestBaseObject* ViaClass = NewObject<UTestBaseObject>(nullptr, UTestDerivedObject::StaticClass());
	ASSERT_NE(ViaClass, nullptr);
	EXPECT_EQ(ViaClass->GetClass(), UTestDerivedObject::StaticClass());
}

TEST_F(ObjectModel, NativeInterfacesAndScriptInterfaces)
{
	UTestDerivedObject* Derived = NewObject<UTestDerivedObject>();
	UTestBaseObject* Plain = NewObject<UTestBaseObject>();
	EXPECT_TRUE(Derived->Implements<UTestInteractable>());
	EXPECT_TRUE(UTestDerivedObject::StaticClass()->ImplementsInterface(UTestInteractable::StaticClass()));
	EXPECT_FALSE(Plain->Implements<UTestInteractable>());

	ITestInteractable* Interface = Cast<ITestInteractable>(Derived);
	ASSERT_NE(Interface, nullptr);
	// The interface is a further base of the object, so its address may differ from that of the
	// object. Cast has to arrive at the same adjusted pointer as the compiler's own conversion.
	EXPECT_EQ(static_cast<ITestInteractable*>(Derived), Interface);
	EXPECT_EQ(Cast<ITestInteractable>(Plain), nullptr);
	EXPECT_EQ(Cast<UTestDerivedObject>(Interface), Derived) << "from the interface back to its object";

	// One call goes through the static wrapper and one straight through the interface; both must
	// reach the same counter, 3 + 2 = 5.
	ITestInteractable::Execute_OnInteract(Derived, 3);
	Interface->OnInteract(2);
	EXPECT_EQ(Derived->InteractCount, 5);
	// Plain does not implement the interface, and the wrapper has to put up with that. Nothing is
	// checked afterwards; the call must merely return.
	ITestInteractable::Execute_OnInteract(Plain, 3);

	TScriptInterface<ITestInteractable> FromObject(Derived);
	EXPECT_EQ(FromObject.GetObject(), Derived);
	EXPECT_EQ(FromObject.GetInterface(), Interface);
	EXPECT_EQ(FromObject->GetInteractionCount(), 5);
	TScriptInterface<ITestInteractable> FromInterface(Interface);
	EXPECT_EQ(FromInterface.GetObject(), Derived);
	EXPECT_TRUE(FromInterface == FromObject);
	TScriptInterface<ITestInteractable> NotImplemented(Plain);
	// The object is kept even though it lacks the interface, so a set object does not mean that
	// the interface can be called. GetInterface is what tells.
	EXPECT_EQ(NotImplemented.GetObject(), Plain);
	EXPECT_EQ(NotImplemented.GetInterface(), nullptr);
}

TEST_F(ObjectModel, ClassesAreFoundByScriptPathBeforeAnyCodeNamesThem)
{
	const TCHAR* Path = TEXT("/Script/CoreUObjectTests.TestDerivedObject");
	// The path comes before any use of StaticClass in this test, so the lookup cannot lean on the
	// comparison below having set the class up. Paths leave out the U of a class and the F of a
	// struct, while the enum keeps its E.
	UClass* Found = FindObject<UClass>(nullptr, Path);
	ASSERT_NE(Found, nullptr);
	EXPECT_EQ(Found, UTestDerivedObject::StaticClass());
	EXPECT_EQ(Found->GetPathName(), Path);
	EXPECT_EQ(LoadClass<UTestBaseObject>(nullptr, Path), Found);
	// The quoted form with the class name in front must lead to the same class as the bare path.
	EXPECT_EQ(StaticLoadClass(UObject::StaticClass(), nullptr, TEXT("Class'/Script/CoreUObjectTests.TestDerivedObject'")), Found);
	EXPECT_EQ(LoadClass<UTestDerivedObject>(nullptr, TEXT("/Script/CoreUObjectTests.TestBaseObject")), nullptr) << "not a child of the base";
	EXPECT_EQ(LoadClass<UObject>(nullptr, TEXT("/Script/CoreUObjectTests.NoSuchClass")), nullptr);
	EXPECT_EQ(FindObject<UScriptStruct>(nullptr, TEXT("/Script/CoreUObjectTests.TestDerivedRecord")), FTestDerivedRecord::StaticStruct());
	EXPECT_EQ(FindObject<UEnum>(nullptr, TEXT("/Script/CoreUObjectTests.ETestShape")), StaticEnum<ETestShape>());
	EXPECT_EQ(FindObject<UClass>(nullptr, TEXT("/Script/CoreUObject.Object")), UObject::StaticClass());
	// Classes are objects themselves, and their class is UClass.
	EXPECT_EQ(UObject::StaticClass()->GetClass(), UClass::StaticClass());
}

TEST_F(ObjectModel, ClassDefaultObjectsHoldDefaultsAndConfigValuesReachNewObjects)
{
	const UTestDerivedObject* Defaults = GetDefault<UTestDerivedObject>();
	ASSERT_NE(Defaults, nullptr);
	EXPECT_TRUE(Defaults->HasAnyFlags(RF_ClassDefaultObject));
	EXPECT_EQ(Defaults, GetMutableDefault<UTestDerivedObject>());
	EXPECT_EQ(Defaults->GetName(), TEXT("Default__TestDerivedObject"));
	EXPECT_EQ(Defaults->ConfigValue, TEXT("Default"));
	EXPECT_TRUE(UTestDerivedObject::StaticClass()->HasAnyClassFlags(CLASS_Config));
	EXPECT_EQ(UTestDerivedObject::StaticClass()->ClassConfigName, FName(TEXT("Game")));

	// Stands in for a value read from a config file. Health is changed along with it as a
	// counterexample: it is no config member, so the 7 must not reach the new object, which keeps
	// the 100 from its constructor.
	GetMutableDefault<UTestDerivedObject>()->ConfigValue = TEXT("FromIni");
	GetMutableDefault<UTestDerivedObject>()->Health = 7;
	UTestDerivedObject* Object = NewObject<UTestDerivedObject>();
	EXPECT_EQ(Object->ConfigValue, TEXT("FromIni")) << "config members start from the class default";
	EXPECT_EQ(Object->ConfigAtPostInit, TEXT("FromIni")) << "PostInitProperties runs after the config values are in";
	EXPECT_EQ(Object->Health, 100) << "other members start from the constructor";
	// The class default is shared by the whole process and is not collected, so changed values
	// would leak into other tests.
	GetMutableDefault<UTestDerivedObject>()->ConfigValue = TEXT("Default");
	GetMutableDefault<UTestDerivedObject>()->Health = 100;

	CollectGarbage();
	EXPECT_EQ(GetDefault<UTestDerivedObject>(), Defaults) << "class defaults live for the program";
	EXPECT_EQ(GetDefault<UTestAbstractObject>()->Health, 100) << "abstract classes have defaults too";
}

TEST_F(ObjectModel, SubclassOfAcceptsOnlyChildClasses)
{
	TSubclassOf<UTestBaseObject> Class = UTestDerivedObject::StaticClass();
	EXPECT_EQ(Class.Get(), UTestDerivedObject::StaticClass());
	EXPECT_EQ(Class.GetDefaultObject(), GetDefault<UTestDerivedObject>());
	// The assignment compiles, since the right side is an ordinary UClass pointer. The check
	// happens at run time, and the result reads as null.
	Class = UObject::StaticClass();
	EXPECT_EQ(Class.Get(), nullptr);
	EXPECT_FALSE(Class);
	UTestBaseObject* Made = NewObject<UTestBaseObject>(nullptr, TSubclassOf<UTestBaseObject>(UTestDerivedObject::StaticClass()));
	EXPECT_NE(Cast<UTestDerivedObject>(Made), nullptr);
}

namespace
{
	// The loader is a plain function without state of its own, so these globals carry the object
	// it should return in and the path it was asked for out.
	UObject* GLoadedByLoader = nullptr;
	FString GRequestedPath;

	// Ignores the requested class on purpose of the wrong-class case below: the check of the
	// returned object has to come from the caller.
	UObject* TestLoader(const UClass* Class, const FString& Path)
	{
		GRequestedPath = Path;
		return GLoadedByLoader;
	}
}

TEST_F(ObjectModel, SoftPointersResolveInMemoryOrThroughTheContentLoader)
{
	UPackage* Package = CreatePackage(TEXT("/Game/Props/Chair"));
	UTestBaseObject* Chair = NewObject<UTestBaseObject>(Package, TEXT("Chair"));
	TStrongObjectPtr<UTestBaseObject> Keep(Chair);

	TSoftObjectPtr<UTestBaseObject> Soft(FSoftObjectPath(TEXT("/Game/Props/Chair.Chair")));
	EXPECT_EQ(Soft.GetAssetName(), TEXT("Chair"));
	EXPECT_EQ(Soft.GetLongPackageName(), TEXT("/Game/Props/Chair"));
	EXPECT_EQ(Soft.Get(), Chair);
	EXPECT_EQ(Soft.LoadSynchronous(), Chair);
	EXPECT_EQ(TSoftObjectPtr<UTestBaseObject>(Chair).ToString(), TEXT("/Game/Props/Chair.Chair"));

	TSoftObjectPtr<UTestBaseObject> Missing(FSoftObjectPath(TEXT("/Game/Props/Table.Table")));
	EXPECT_EQ(Missing.Get(), nullptr);
	// Pending means that a path is set but no object is in memory for it. No loader is installed
	// at this point, so loading cannot help either.
	EXPECT_TRUE(Missing.IsPending());
	EXPECT_EQ(Missing.LoadSynchronous(), nullptr);
	UPackage* TablePackage = CreatePackage(TEXT("/Game/Props/Table"));
	UTestBaseObject* Table = NewObject<UTestBaseObject>(TablePackage, TEXT("Table"));
	TStrongObjectPtr<UTestBaseObject> KeepTable(Table);
	GLoadedByLoader = Table;
	SetContentLoader(&TestLoader);
	// The path names a sofa while the loader hands out the table, so getting the table proves that
	// the loader was asked and that memory was not enough.
	TSoftObjectPtr<UTestBaseObject> Loaded(FSoftObjectPath(TEXT("/Game/Props/Sofa.Sofa")));
	EXPECT_EQ(Loaded.LoadSynchronous(), Table);
	EXPECT_EQ(GRequestedPath, TEXT("/Game/Props/Sofa.Sofa"));
	GLoadedByLoader = NewObject<UObject>();
	EXPECT_EQ(TSoftObjectPtr<UTestBaseObject>(FSoftObjectPath(TEXT("/Game/Props/Lamp.Lamp"))).LoadSynchronous(), nullptr) << "a loaded object of the wrong class is refused";
	// The global is a raw pointer that the collector does not see, so it must not be left pointing
	// to an object that is about to be collected.
	GLoadedByLoader = nullptr;

	TSoftClassPtr<UTestBaseObject> SoftClass(FSoftObjectPath(TEXT("/Script/CoreUObjectTests.TestDerivedObject")));
	EXPECT_EQ(SoftClass.LoadSynchronous(), UTestDerivedObject::StaticClass());
	// The path leads to a real class, but the base is not a child of the derived class and so does
	// not fit.
	TSoftClassPtr<UTestDerivedObject> WrongBase(FSoftObjectPath(TEXT("/Script/CoreUObjectTests.TestBaseObject")));
	EXPECT_EQ(WrongBase.Get(), nullptr);
}

TEST_F(ObjectModel, ObjectIteratorVisitsLiveObjectsOfAClass)
{
	UTestDerivedObject* A = NewObject<UTestDerivedObject>();
	UTestDerivedObject* B = NewObject<UTestDerivedObject>();
	// Marked but not yet collected, so B still exists while the iterator runs and has to be
	// skipped by its state.
	B->MarkAsGarbage();
	int32 SeenA = 0;
	int32 SeenB = 0;
	for (TObjectIterator<UTestDerivedObject> It; It; ++It)
	{
		// Counts instead of setting a flag, so that visiting A twice would show. Other objects of
		// the class may be left from earlier tests and are ignored.
		SeenA += *It == A;
		SeenB += *It == B;
		EXPECT_FALSE(It->HasAnyFlags(RF_ClassDefaultObject));
	}
	EXPECT_EQ(SeenA, 1);
	EXPECT_EQ(SeenB, 0);
}

TEST_F(ObjectModel, AClassNoCodeNamesIsLoadedByPathAndMadeByClass)
{
	UClass* Class = LoadClass<UObject>(nullptr, TEXT("/Script/CoreUObjectTests.TestUntouchedObject"));
	ASSERT_NE(Class, nullptr);
	UObject* Object = NewObject<UObject>(GetTransientPackage(), Class);
	ASSERT_NE(Object, nullptr);
	EXPECT_EQ(Object->GetClass(), Class);
	// The test has no C++ type to name here, so the member is found and read through reflection.
	FIntProperty* Value = FindFProperty<FIntProperty>(Class, TEXT("Value"));
	ASSERT_NE(Value, nullptr);
	EXPECT_EQ(Value->GetPropertyValue_InContainer(Object), 3);
}

TEST_F(ObjectModel, DuplicatesCopyReflectedValuesButNotTransientOnes)
{
	UTestDerivedObject* Source = NewObject<UTestDerivedObject>();
	Source->Health = 3;
	Source->Speed = 9.0f;
	Source->Record.Name = TEXT("Copied");
	Source->Children.Add(NewObject<UTestBaseObject>());
	Source->LastReason = TEXT("not reflected");
	UTestDerivedObject* Copy = DuplicateObject(Source, GetTransientPackage());
	ASSERT_NE(Copy, nullptr);
	EXPECT_NE(Copy, Source);
	EXPECT_EQ(Copy->GetClass(), Source->GetClass());
	EXPECT_EQ(Copy->Health, 3);
	EXPECT_EQ(Copy->Speed, 1.5f) << "transient members keep their defaults";
	EXPECT_EQ(Copy->Record.Name, TEXT("Copied"));
	// The arrays are equal because they hold the same pointers: the child is shared with the copy,
	// not duplicated.
	EXPECT_EQ(Copy->Children, Source->Children);
	EXPECT_TRUE(Copy->LastReason.IsEmpty());
	EXPECT_EQ(GetNameSafe(nullptr), TEXT("None"));
	EXPECT_EQ(GetNameSafe(Copy), Copy->GetName());
	EXPECT_EQ(UEnum::GetValueAsString(TEnumAsByte<ETestLegacy>(TL_Second)), TEXT("TL_Second"));
}

TEST_F(ObjectModel, ConditionalBeginDestroyEndsTheObjectNow)
{
	UTestBaseObject* Object = NewObject<UTestBaseObject>();
	// Rooting does not protect against an explicit destroy: the object ends at once, and the
	// collection below takes it without RemoveFromRoot.
	Object->AddToRoot();
	TWeakObjectPtr<UTestBaseObject> Weak(Object);
	const FString Name = Object->GetName();
	// This fixture does not empty the list, so names from earlier tests could still be in it.
	UTestBaseObject::DestroyedNames().Empty();
	Object->ConditionalBeginDestroy();
	EXPECT_FALSE(IsValid(Object));
	EXPECT_FALSE(Weak.IsValid());
	EXPECT_EQ(UTestBaseObject::DestroyedNames(), (TArray<FString>{ Name }));
	// The second call must change nothing. It has to come before the collection, after which the
	// pointer may no longer be used.
	Object->ConditionalBeginDestroy();
	CollectGarbage();
	EXPECT_EQ(UTestBaseObject::DestroyedNames().Num(), 1) << "BeginDestroy runs once";
	EXPECT_FALSE(Weak.IsValid(true));
}

TEST_F(ObjectModel, ObjectPointersTakeDerivedPointersOfEveryForm)
{
	UTestDerivedObject* Derived = NewObject<UTestDerivedObject>();
	const TObjectPtr<UTestDerivedObject> DerivedPtr = Derived;
	TObjectPtr<UTestBaseObject> Base;
	Base = DerivedPtr;
	EXPECT_EQ(Base, Derived);
	// Cleared in between, so the next check cannot pass on the value left by the assignment above.
	Base = nullptr;
	Base = Derived;
	EXPECT_EQ(Base.Get(), Derived);
	TObjectPtr<UObject> AsObject(DerivedPtr);
	AsObject = Base;
	EXPECT_EQ(AsObject, Derived);
	// The other direction must not compile, since a base pointer may refer to an object that is
	// not of the derived class.
	static_assert(!std::is_assignable_v<TObjectPtr<UTestDerivedObject>&, const TObjectPtr<UTestBaseObject>&>);
}
