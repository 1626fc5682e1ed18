// Reads render presets from content: a primary configuration and its settings, each setting its own object.
//
//   Content/HighQuality_Render.preset.json:
//   {
//     "Class": "/Script/MovieRenderPipeline.MoviePipelinePrimaryConfig",
//     "Settings": [ { "Class": "/Script/MovieRenderPipeline.MoviePipelineOutputSetting", "Properties": { "ZeroPadFrameNumbers": 4 } } ]
//   }
#include "ContentLoading.h"
#include "Dom/JsonObject.h"
#include "Dom/JsonValue.h"
#include "MoviePipelinePrimaryConfig.h"
#include "MoviePipelineSetting.h"
#include "UObject/Package.h"
#include "UObject/UnrealType.h"

DEFINE_LOG_CATEGORY_STATIC(LogMoviePipelinePresets, Log, All);

namespace
{
// 262,144 bytes; LoadPreset hands this limit to the JSON reader.
constexpr int64 MaxPresetFileBytes = 256 * 1024;

/** The text form ImportText reads for a JSON value; false for arrays, objects and null. */
bool ToPropertyText(const TSharedPtr<FJsonValue>& Value, FString& OutText)
{
	if (!Value)
	{
		return false;
	}
	switch (Value->Type)
	{
	case EJson::String:
		OutText = Value->AsString();
		return true;
	case EJson::Number:
	{
		const double Number = Value->AsNumber();
		// Whole numbers are written without a decimal point so that integer properties can read
		// them: 4.0 becomes "4", while 0.5 stays "0.5". The bound lies just under 2^53, so the
		// whole numbers that pass it are exact in a double and fit in an int64.
		OutText = (Number == FMath::FloorToDouble(Number) && FMath::Abs(Number) < 9.0e15) ? FString::Printf(TEXT("%lld"), (long long)Number) : FString::SanitizeFloat(Number);
		return true;
	}
	case EJson::Boolean:
		OutText = Value->AsBool() ? TEXT("True") : TEXT("False");
		return true;
	default:
		return false;
	}
}

// Adds one entry of the Settings array to Config and fills in its properties. A failure puts the
// reason in OutError and can leave the setting added with some properties already changed, so
// LoadPreset discards the whole configuration.
bool ReadSetting(UMoviePipelinePrimaryConfig& Config, const TSharedPtr<FJsonValue>& Entry, FString& OutError)
{
	const TSharedPtr<FJsonObject> Object = Entry && Entry->Type == EJson::Object ? Entry->AsObject() : nullptr;
	FString ClassPath;
	if (!Object || !Object->TryGetStringField(TEXT("Class"), ClassPath))
	{
		OutError = TEXT("a setting names no class");
		return false;
	}
	// StaticLoadClass gives null for a class that does not derive from UMoviePipelineSetting, so a
	// preset cannot name an arbitrary class here.
	UClass* SettingClass = StaticLoadClass(UMoviePipelineSetting::StaticClass(), nullptr, *ClassPath);
	// An enabled setting of this class, or of one derived from it, is refused as a duplicate.
	// Otherwise FindOrAddSettingByClass would return the existing object and this entry would
	// overwrite its values.
	if (!SettingClass || SettingClass->HasAnyClassFlags(CLASS_Abstract) || Config.FindSettingByClass(SettingClass))
	{
		OutError = FString::Printf(TEXT("%s is not a setting that can be added here"), *ClassPath);
		return false;
	}
	UMoviePipelineSetting* Setting = Config.FindOrAddSettingByClass(SettingClass);
	if (!Setting)
	{
		OutError = FString::Printf(TEXT("%s could not be added"), *ClassPath);
		return false;
	}
	const TSharedPtr<FJsonObject>* Properties = nullptr;
	// An entry without a Properties object is valid and keeps the defaults of its class.
	if (Object->TryGetObjectField(TEXT("Properties"), Properties) && Properties && *Properties)
	{
		for (const auto& Field : (*Properties)->Values)
		{
			FProperty* Property = SettingClass->FindPropertyByName(FName(*Field.Key));
			FString ValueText;
			// The tests run in this order because the text must exist before
			// ImportText_InContainer parses it into the property's place inside Setting. In the
			// header's example, the number 4 becomes "4" and is then stored in
			// ZeroPadFrameNumbers.
			if (!Property || !ToPropertyText(Field.Value, ValueText) || !Property->ImportText_InContainer(*ValueText, Setting))
			{
				OutError = FString::Printf(TEXT("the property %s of %s is unknown or its value unreadable"), *Field.Key, *ClassPath);
				return false;
			}
		}
	}
	return true;
}

UObject* LoadPreset(const UClass* Class, const FString& ObjectPath, const FString& Filename)
{
	TSharedPtr<FJsonObject> Root;
	FString Error;
	if (!FContentLoading::ReadJsonObjectFile(Filename, MaxPresetFileBytes, Root, Error))
	{
		UE_LOG(LogMoviePipelinePresets, Warning, TEXT("%s: %s"), *Filename, *Error);
		return nullptr;
	}
	FString ClassPath;
	Root->TryGetStringField(TEXT("Class"), ClassPath);
	UClass* ConfigClass = ClassPath.IsEmpty() ? nullptr : StaticLoadClass(UMoviePipelinePrimaryConfig::StaticClass(), nullptr, *ClassPath);
	// A null Class, or UClass itself, puts no limit on the result; any other Class must be the
	// configuration's class or a parent of it. A missing "Class" field leaves ClassPath empty and
	// ends up here too.
	if (!ConfigClass || ConfigClass->HasAnyClassFlags(CLASS_Abstract) || (Class && Class != UClass::StaticClass() && !ConfigClass->IsChildOf(Class)))
	{
		UE_LOG(LogMoviePipelinePresets, Warning, TEXT("%s: \"%s\" is not a render configuration that can be loaded here"), *Filename, *ClassPath);
		return nullptr;
	}
	const FString AssetName = FContentLoading::GetAssetName(ObjectPath);
	UPackage* Package = CreatePackage(*FContentLoading::GetPackageName(ObjectPath));
	// An object already loaded under this name is returned as it is, without applying the file's
	// settings again. One of an unrelated class gives null, since the name is taken.
	if (UObject* Existing = StaticFindObjectFast(nullptr, Package, FName(*AssetName)))
	{
		return Existing->IsA(ConfigClass) ? Existing : nullptr;
	}
	UMoviePipelinePrimaryConfig* Config = Cast<UMoviePipelinePrimaryConfig>(NewObjectOfClass(UObject::StaticClass(), Package, ConfigClass, FName(*AssetName), RF_Public | RF_WasLoaded));
	if (!Config)
	{
		return nullptr;
	}
	const TArray<TSharedPtr<FJsonValue>>* Settings = nullptr;
	if (Root->HasField(TEXT("Settings")) && !Root->TryGetArrayField(TEXT("Settings"), Settings))
	{
		Error = TEXT("the settings are not an array");
	}
	// Error doubles as the stop flag: the first setting that fails ends the loop. A preset without
	// Settings skips it and loads with none.
	for (int32 Index = 0; Error.IsEmpty() && Settings && Index < Settings->Num(); ++Index)
	{
		ReadSetting(*Config, (*Settings)[Index], Error);
	}
	if (!Error.IsEmpty())
	{
		UE_LOG(LogMoviePipelinePresets, Warning, TEXT("%s: %s"), *Filename, *Error);
		Config->MarkAsGarbage();
		// Moving the rejected object to the transient package frees its name, so a later load of
		// the same path does not find a half-filled configuration.
		Config->Rename(nullptr, GetTransientPackage());
		return nullptr;
	}
	// Runs last, when the properties of every setting have been imported.
	Config->PostLoad();
	return Config;
}

struct FRegisterPresetHandler
{
	// The global object below runs this during static initialization, which is what connects
	// LoadPreset to preset.json files.
	FRegisterPresetHandler() { FContentLoading::RegisterHandler(TEXT("preset.json"), &LoadPreset); }
} GRegisterPresetHandler;
} // namespace
