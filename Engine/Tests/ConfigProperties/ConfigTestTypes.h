/*
 * Supplies the reflected types whose Config properties the tests load and save. Each class names
 * its ini file in the Config specifier, and its member initialisers are the values that hold when
 * no file sets a key. The ResetDefaults functions repeat those initialisers, because class default
 * objects outlive a single test, so a changed initialiser has to be changed there too.
 */
#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "UObject/SoftObjectPtr.h"
#include "Templates/SubclassOf.h"
#include "Math/Color.h"
#include "ConfigTestTypes.generated.h"

/* Ini files hold the entry's name, such as Inch, so renaming an entry breaks the text the tests
   write and search for. */
UENUM()
enum class EConfigTestUnit : uint8
{
	Millimeters,
	Centimeters,
	Meters,
	Inch,
};

USTRUCT()
struct FConfigTestAmbiance
{
	GENERATED_BODY()

	UPROPERTY()
	float Intensity = 1.0f;

	UPROPERTY()
	FLinearColor Tint = FLinearColor(1.0f, 1.0f, 1.0f, 1.0f);

	UPROPERTY()
	FString Label;

	/* Label is compared with case, which FString's own == ignores, and the floats without
	   tolerance, so a round trip must be exact to pass. */
	bool operator==(const FConfigTestAmbiance& Other) const
	{
		return Intensity == Other.Intensity && Tint == Other.Tint && Label.Equals(Other.Label, ESearchCase::CaseSensitive);
	}
};

/** The user's settings, kept in the user's GameUserSettings file. */
UCLASS(Config = GameUserSettings)
class UConfigTestUserSettings : public UObject
{
	GENERATED_BODY()

public:
	UPROPERTY(Config)
	FString SavedLanguage = TEXT("en");

	UPROPERTY(Config)
	EConfigTestUnit SavedLengthUnit = EConfigTestUnit::Centimeters;

	UPROPERTY(Config)
	TMap<FString, FConfigTestAmbiance> SkylightPresets;

	UPROPERTY(Config)
	TArray<FString> RecentProjects;

	UPROPERTY(Config)
	int32 Volume = 50;

	UPROPERTY(Config)
	bool bShowGrid = true;

	UPROPERTY(Config)
	float Scale = 1.0f;

	/* Without the Config specifier, this must be neither read from a file nor saved. */
	UPROPERTY()
	int32 NotConfig = 0;

	/** Puts the class defaults back to the code's values between tests. */
	static void ResetDefaults()
	{
		UConfigTestUserSettings* Defaults = GetMutableDefault<UConfigTestUserSettings>();
		Defaults->SavedLanguage = TEXT("en");
		Defaults->SavedLengthUnit = EConfigTestUnit::Centimeters;
		Defaults->SkylightPresets.Empty();
		Defaults->RecentProjects.Empty();
		Defaults->Volume = 50;
		Defaults->bShowGrid = true;
		Defaults->Scale = 1.0f;
		Defaults->NotConfig = 0;
	}
};

UCLASS(Config = Game, defaultconfig)
class UConfigTestProjectSettings : public UObject
{
	GENERATED_BODY()

public:
	UPROPERTY(Config)
	FString ApiBaseUrl = TEXT("https://api.example");

	UPROPERTY(Config)
	TSoftObjectPtr<UObject> DefaultCubemap;

	UPROPERTY(Config)
	TSoftClassPtr<UObject> LoadingScreenClass;

	UPROPERTY(Config)
	TArray<FConfigTestAmbiance> Presets;

	UPROPERTY(Config)
	TArray<int32> Numbers;

	UPROPERTY(Config)
	FText Title;

	UPROPERTY(Config)
	TSubclassOf<UObject> WidgetClass;

	/* Names its class outright, so a call through UConfigTestChildSettings would still reset only
	   the parent's default object. */
	static void ResetDefaults()
	{
		UConfigTestProjectSettings* Defaults = GetMutableDefault<UConfigTestProjectSettings>();
		Defaults->ApiBaseUrl = TEXT("https://api.example");
		Defaults->DefaultCubemap = TSoftObjectPtr<UObject>();
		Defaults->LoadingScreenClass = TSoftClassPtr<UObject>();
		Defaults->Presets.Empty();
		Defaults->Numbers.Empty();
		Defaults->Title = FText::GetEmpty();
		Defaults->WidgetClass = nullptr;
	}
};

UCLASS(Config = Game)
class UConfigTestChildSettings : public UConfigTestProjectSettings
{
	GENERATED_BODY()

public:
	UPROPERTY(Config)
	int32 ChildOnly = 1;
};

/** A config file nothing loads at start-up; its class default object is made only by the test that uses it. */
UCLASS(Config = Editor)
class UConfigTestEditorSettings : public UObject
{
	GENERATED_BODY()

public:
	UPROPERTY(Config)
	int32 GridSize = 10;
};

/* PerObjectConfig gives each instance a section of its own, found by object name and class name,
   in place of one section for the class. */
UCLASS(Config = Game, PerObjectConfig)
class UConfigTestPerObject : public UObject
{
	GENERATED_BODY()

public:
	UPROPERTY(Config)
	FString Value = TEXT("code");
};
