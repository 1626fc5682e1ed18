#pragma once

#include "CoreMinimal.h"
#include "Core/HVLengthUnit.h"
#include "Engine/EngineTypes.h"
#include "Misc/Optional.h"
#include "Templates/Function.h"

class AActor;
class AHVPlayerController;
class APlayerController;
class UObject;
class UTexture2D;
class UWorld;
struct FHitResult;

DECLARE_LOG_CATEGORY_EXTERN(LogHalvorinUtils, Log, All);

/**
 * Free helpers shared by every panel, plan widget and scene object.
 *
 * Lengths are stored in centimetres everywhere; these functions are the one place where they become the user's
 * display unit and back, and where numbers in that unit are written and read in the user's culture ("2,5 m" in
 * Turkish, "2.5 m" in English). Without user settings (no engine) values stay in centimetres.
 */
namespace HVUtils
{
// Units

/** The user's display unit; centimetres when there are no user settings. */
EHVLengthUnit GetDisplayUnit();
/** Centimetres in the unit; single-precision factors so every caller gets the same digits. */
float ConvertCmToUnit(float Value, EHVLengthUnit Unit);
float ConvertUnitToCm(float Value, EHVLengthUnit Unit);
float ConvertCmToDisplayUnit(float Value);
float ConvertDisplayUnitToCm(float Value);
/** "mm", "cm", "m" or "in". */
FText GetLengthUnitSuffixFor(EHVLengthUnit Unit);
FText GetLengthUnitSuffix();
/** The degree sign. */
FText GetAngleUnitSuffix();

// Numbers in the user's culture

/** A number as the current culture writes it, without grouping, with at most MaxFractionalDigits decimals. */
FText FormatNumber(float Value, int32 MaxFractionalDigits = 2);
/** A centimetre length as a number in the display unit, without its suffix ("2,5" for 250 cm in metres, Turkish). */
FText FormatLengthValue(float Cm, int32 MaxFractionalDigits = 2);
/** A centimetre length in the display unit with its suffix: "2,5 m". */
FText FormatLength(float Cm, int32 MaxFractionalDigits = 2);
/**
 * The whole text (blanks around it allowed, and the display unit's suffix after it) as a number in the current
 * culture; a text that the culture cannot read is tried with a "." decimal point, so "2.5" typed into a
 * Turkish field still means two and a half. False for empty text, junk or a value that is not finite.
 */
bool TryParseNumber(const FString& Text, float& OutValue);
/** A length typed in the display unit, in centimetres; false as TryParseNumber. */
bool TryParseLengthToCm(const FString& Text, float& OutCm);
/** The number at the start of the text in the current culture; 0 when it does not begin with one. */
float ParseLeadingNumber(const FString& Text);

// Lights

/** The wattage of the incandescent bulb giving about as much light; each band's lower bound belongs to it. */
int32 GetEquivalentBulbWattage(float Lumens);

// Images and files

/** A transient 8-bit RGBA texture decoded from image file bytes (PNG, JPEG, BMP, ...); null for anything else. */
UTexture2D* CreateTextureFromBytes(const TArray<uint8>& Bytes);

using FOnTextureDownloaded = TFunction<void(UTexture2D* Texture)>;
/**
 * GETs Url; a reply with a success status whose body is an image is stored at SavePath (when given) and handed
 * on as a texture. Everything else (empty address, no connection, an error status, an empty or non-image body)
 * calls back with null and writes nothing, so an error page is never cached as the image. The callback runs on
 * the game thread, at once for an empty address; it should hold its owner weakly.
 */
void DownloadAsTexture(const FString& Url, const FString& SavePath, FOnTextureDownloaded OnDone);

/**
 * Keeps the stamp file of a cached download: when Content differs (ignoring letter case) from the text of
 * MetaFilePath, the dependent file is deleted and the stamp rewritten, so the caller fetches it again. Empty
 * Content does nothing; paths that climb out of their folder ("..") are refused.
 */
void LazyWriteStringToFile(const FString& MetaFilePath, const FString& DependentFilePath, const FString& Content);

/** False for an empty path or one with a ".." segment: callers compose these paths from catalog ids. */
bool IsSafeCachePath(const FString& Path);

// The player controller

/** The application's player controller: the game world's first local one, else the first of each game or play world. */
AHVPlayerController* GetHVPlayerController();
/** The pointer entered or left a widget of the interface; the 3D view ignores it meanwhile. */
void BeginMouseOverUI();
void EndMouseOverUI();

// Scene queries

/** The material slot under a trace hit on a static or dynamic mesh component, or -1. */
int32 GetMaterialIndexFromHit(const FHitResult& Hit);
/**
 * Whether the actor is an arched wall, whose curved faces need a ray query for their slot. Until the arched
 * wall exists this is decided by class name; its own code may install a test instead.
 */
bool IsArchedWallActor(const AActor* Actor);
void SetArchedWallTest(TFunction<bool(const AActor*)> Test);

using FOnPointerRay = TFunctionRef<void(const FVector& Origin, const FVector& Direction)>;
/**
 * Calls OnRay with the world ray under the mouse pointer, or through ScreenPosition (viewport pixels) when one
 * is given; without a controller, or when the point does not deproject, it is not called and the result is false.
 */
bool WithPointerRay(const APlayerController* Controller, const TOptional<FVector2D>& ScreenPosition, FOnPointerRay OnRay);

/** What a ray that places, picks or hovers an object looks for in the scene. */
struct FPlacementTrace
{
	double Length = 0.0;
	ECollisionChannel Channel = ECC_Visibility;
	/** Channel names the object type to hit instead of the trace channel that must block. */
	bool bByObjectType = false;
	/** Meshes are met on their triangles rather than their simple shapes. */
	bool bTraceComplex = false;
	/** A hit on triangles carries the triangle's index, which a material slot lookup needs; needs bTraceComplex. */
	bool bReturnFaceIndex = false;
	/** The object being placed and its preview parts, which the ray passes through. */
	TArray<const AActor*> IgnoredActors;
};

/** The nearest blocking hit along Direction from Origin within the trace's length; false without a world or a hit. */
bool TracePlacementRay(const UWorld* World, const FVector& Origin, const FVector& Direction, const FPlacementTrace& Trace, FHitResult& OutHit);

/** TracePlacementRay along WithPointerRay's ray; false without a ray, a world or a hit. */
bool TraceUnderPointer(const APlayerController* Controller, const TOptional<FVector2D>& ScreenPosition, const UWorld* World, const FPlacementTrace& Trace, FHitResult& OutHit);

/** Custom-depth outline on every mesh component of the actor that is not tagged "IgnoreSelectionOutline". */
void ApplySelectionOutline(AActor* Actor, bool bEnable);

// Notifications

/** An error toast for 2 s through the game instance of the object's world; nothing without one. */
void NotifyError(const UObject* WorldContextObject, const FString& Message);
} // namespace HVUtils
