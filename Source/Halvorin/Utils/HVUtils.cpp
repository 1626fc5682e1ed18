/*
 * Collects stateless helpers for the interface and for placing things in the scene. Lengths are
 * kept in centimetres and converted to the display unit only when shown or typed, with numbers
 * written in the current culture. Images are downloaded, decoded into transient textures and
 * optionally stored on disk, where a stamp file decides whether a stored file is still current.
 * Other helpers find the player controller, turn the pointer into a trace and a hit into a
 * material index. The replaceable arched-wall test is the one thing that can change between calls.
 * Failure is reported through null, false, INDEX_NONE or zero, so callers have to check.
 */
#include "Utils/HVUtils.h"

#include "Components/DynamicMeshComponent.h"
#include "Components/MeshComponent.h"
#include "Components/StaticMeshComponent.h"
#include "Core/HVGameUserSettings.h"
#include "Core/HVPlayerController.h"
#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/GameViewportClient.h"
#include "Engine/HitResult.h"
#include "Engine/Texture2D.h"
#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "GameFramework/PlayerController.h"
#include "GeometryScript/MeshMaterialFunctions.h"
#include "GeometryScript/MeshSpatialFunctions.h"
#include "HAL/FileManager.h"
#include "HttpModule.h"
#include "IImageWrapper.h"
#include "IImageWrapperModule.h"
#include "Interfaces/IHttpRequest.h"
#include "Interfaces/IHttpResponse.h"
#include "Internationalization/Internationalization.h"
#include "Managers/NotificationSubsystem.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "UObject/WeakObjectPtr.h"

#include <cmath>

DEFINE_LOG_CATEGORY(LogHalvorinUtils);

namespace
{
// This table and UnitToCmFactor must stay reciprocal, or a length shown and typed back would
// change: 254 cm times 0.39370078 is about 100 inches, and 100 times 2.54 is 254 again. An unknown
// unit is treated as centimetres.
float CmToUnitFactor(EHVLengthUnit Unit)
{
	switch (Unit)
	{
	case EHVLengthUnit::Millimeters:
		return 10.0f;
	case EHVLengthUnit::Meters:
		return 0.01f;
	case EHVLengthUnit::Inch:
		return 0.39370078f;
	case EHVLengthUnit::Centimeters:
	default:
		return 1.0f;
	}
}

float UnitToCmFactor(EHVLengthUnit Unit)
{
	switch (Unit)
	{
	case EHVLengthUnit::Millimeters:
		return 0.1f;
	case EHVLengthUnit::Meters:
		return 100.0f;
	case EHVLengthUnit::Inch:
		return 2.54f;
	case EHVLengthUnit::Centimeters:
	default:
		return 1.0f;
	}
}

// A text field may show "2,5 m": the unit after the number is not part of it.
FString StripUnitSuffix(const FString& Text)
{
	FString Trimmed = Text.TrimStartAndEnd();
	const FString Suffix = HVUtils::GetLengthUnitSuffix().ToString();
	// The text must be longer than the suffix, so there is always a character before it to look
	// at. A lone "m" is therefore kept, and then fails to parse as a number.
	if (!Suffix.IsEmpty() && Trimmed.Len() > Suffix.Len() && Trimmed.EndsWith(Suffix, ESearchCase::IgnoreCase))
	{
		const TCHAR Before = Trimmed[Trimmed.Len() - Suffix.Len() - 1];
		// "5mm" must not lose an "m" when the unit is metres.
		if (FChar::IsDigit(Before) || FChar::IsWhitespace(Before))
		{
			Trimmed = Trimmed.LeftChop(Suffix.Len()).TrimEnd();
		}
	}
	return Trimmed;
}

// The second set of rules TryParseNumber tries, with a point for decimals whatever the culture
// uses.
FDecimalNumberFormattingRules InvariantRules()
{
	FDecimalNumberFormattingRules Rules;
	Rules.DecimalSeparatorCharacter = TEXT('.');
	Rules.GroupingSeparatorCharacter = TEXT(',');
	return Rules;
}

bool ParseWhole(const FString& Text, const FDecimalNumberFormattingRules& Rules, double& OutValue)
{
	if (Text.IsEmpty())
	{
		return false;
	}
	int32 Parsed = 0;
	const FNumberParsingOptions Options = FNumberParsingOptions::DefaultWithGrouping();
	// The parser may stop early, so the parsed length is compared with the whole text: "12abc" is
	// refused instead of being read as 12.
	return FastDecimalFormat::StringToNumber(*Text, Text.Len(), Rules, Options, OutValue, &Parsed) && Parsed == Text.Len();
}

bool IsHVPlayerController(APlayerController* Controller)
{
	return Controller && Controller->IsA(AHVPlayerController::StaticClass());
}

TFunction<bool(const AActor*)>& ArchedWallTest()
{
	// A static inside the function is built on first use, so the test can be set or asked for
	// during start-up in any order. Returning a reference lets SetArchedWallTest replace it.
	static TFunction<bool(const AActor*)> Test;
	return Test;
}

// The transform's inverse applied to a point and a direction, with a scale axis of (nearly) zero size
// mapping to 0 instead of dividing by it.
FVector ToLocalPosition(const FTransform& Transform, const FVector& World)
{
	// Undoes the transform in reverse order: location, rotation, then scale. With location x =
	// 100, scale 2 and no rotation, world x = 300 becomes (300 - 100) / 2 = 100.
	const FVector Unrotated = Transform.GetRotation().UnrotateVector(World - Transform.GetLocation());
	return Unrotated * FTransform::GetSafeScaleReciprocal(Transform.GetScale3D(), 1e-8);
}

FVector ToLocalDirection(const FTransform& Transform, const FVector& World)
{
	// A direction has no location to subtract. The result is not normalised: a scale of 2 halves
	// its length.
	const FVector Unrotated = Transform.GetRotation().UnrotateVector(World);
	return Unrotated * FTransform::GetSafeScaleReciprocal(Transform.GetScale3D(), 1e-8);
}

int32 MaterialOfTriangle(const UE::Geometry::FDynamicMesh3& Mesh, int32 TriangleID)
{
	bool bValid = false;
	const int32 MaterialID = UE::GeometryScript::GetTriangleMaterialID(Mesh, TriangleID, bValid);
	// INDEX_NONE keeps an invalid triangle apart from material 0, which is a real index.
	return bValid ? MaterialID : INDEX_NONE;
}
} // namespace

namespace HVUtils
{
EHVLengthUnit GetDisplayUnit()
{
	const UHVGameUserSettings* Settings = UHVGameUserSettings::Get();
	// Centimetres, the unit lengths are stored in, serve as the fallback while there are no
	// settings.
	return Settings ? Settings->GetSavedLengthUnit() : EHVLengthUnit::Centimeters;
}

float ConvertCmToUnit(float Value, EHVLengthUnit Unit)
{
	return Value * CmToUnitFactor(Unit);
}

float ConvertUnitToCm(float Value, EHVLengthUnit Unit)
{
	return Value * UnitToCmFactor(Unit);
}

float ConvertCmToDisplayUnit(float Value)
{
	return ConvertCmToUnit(Value, GetDisplayUnit());
}

float ConvertDisplayUnitToCm(float Value)
{
	return ConvertUnitToCm(Value, GetDisplayUnit());
}

FText GetLengthUnitSuffixFor(EHVLengthUnit Unit)
{
	return FText::FromString(GetLengthUnitSuffixText(Unit));
}

FText GetLengthUnitSuffix()
{
	return GetLengthUnitSuffixFor(GetDisplayUnit());
}

FText GetAngleUnitSuffix()
{
	return FText::FromString(TEXT("\u00B0"));
}

FText FormatNumber(float Value, int32 MaxFractionalDigits)
{
	// Grouping is off, so 1234.5 gets no thousands separator. With no minimum of digits, 2.50 is
	// shown as 2.5, and halves round away from zero: with no decimals 0.5 gives 1 and -0.5 gives
	// -1.
	FNumberFormattingOptions Options = FNumberFormattingOptions::DefaultNoGrouping();
	Options.SetMinimumFractionalDigits(0);
	Options.SetMaximumFractionalDigits(FMath::Clamp(MaxFractionalDigits, 0, 9));
	Options.SetRoundingMode(ERoundingMode::HalfFromZero);
	return FText::AsNumber(Value, &Options);
}

FText FormatLengthValue(float Cm, int32 MaxFractionalDigits)
{
	return FormatNumber(ConvertCmToDisplayUnit(Cm), MaxFractionalDigits);
}

FText FormatLength(float Cm, int32 MaxFractionalDigits)
{
	// The space before the suffix is one of the forms StripUnitSuffix removes, so this text can be
	// edited and parsed again.
	return FText::FromString(FormatLengthValue(Cm, MaxFractionalDigits).ToString() + TEXT(" ") + GetLengthUnitSuffix().ToString());
}

bool TryParseNumber(const FString& Text, float& OutValue)
{
	const FString Number = StripUnitSuffix(Text);
	const FCultureRef Culture = FInternationalization::Get().GetCurrentCulture();
	double Value = 0.0;
	// The current culture is asked first and the fixed rules only when it does not accept the
	// whole text, so a text valid under both is read the culture's way.
	if (!ParseWhole(Number, Culture->GetDecimalNumberFormattingRules(), Value) && !ParseWhole(Number, InvariantRules(), Value))
	{
		return false;
	}
	// Checked while still a double: a number of forty digits fits a double but would overflow the
	// float. OutValue is left untouched on every failure.
	if (!std::isfinite(Value) || std::fabs(Value) > double(TNumericLimits<float>::Max()))
	{
		return false;
	}
	OutValue = float(Value);
	return true;
}

bool TryParseLengthToCm(const FString& Text, float& OutCm)
{
	float Value = 0.0f;
	if (!TryParseNumber(Text, Value))
	{
		return false;
	}
	// The unit is the one displayed now: with metres selected, a parsed 2.5 becomes 250 cm. OutCm
	// keeps its old value when parsing fails.
	OutCm = ConvertDisplayUnitToCm(Value);
	return true;
}

float ParseLeadingNumber(const FString& Text)
{
	const FString Trimmed = Text.TrimStart();
	if (Trimmed.IsEmpty())
	{
		return 0.0f;
	}
	const FCultureRef Culture = FInternationalization::Get().GetCurrentCulture();
	double Value = 0.0;
	int32 Parsed = 0;
	// More lenient than TryParseNumber: Parsed is not compared with the text's length, so text
	// after the number is no reason to refuse it. Failure returns 0, which the caller cannot tell
	// from a typed zero.
	if (!FastDecimalFormat::StringToNumber(*Trimmed, Trimmed.Len(), Culture->GetDecimalNumberFormattingRules(), FNumberParsingOptions::DefaultWithGrouping(), Value, &Parsed) || !std::isfinite(Value) || std::fabs(Value) > double(TNumericLimits<float>::Max()))
	{
		return 0.0f;
	}
	return float(Value);
}

int32 GetEquivalentBulbWattage(float Lumens)
{
	struct FBand
	{
		float LowerBound;
		int32 Watts;
	};
	// The bands must stay in descending order, since the first bound reached wins: 800 lumens
	// misses 1350 and 950, reaches 600 and gives 60 watts.
	static const FBand Bands[] = {{1350.0f, 100}, {950.0f, 75}, {600.0f, 60}, {350.0f, 40}, {180.0f, 25}};
	for (const FBand& Band : Bands)
	{
		if (Lumens >= Band.LowerBound)
		{
			return Band.Watts;
		}
	}
	// Below the first bound, and for a flux that is not a number.
	return 15;
}

// The format is detected from the bytes themselves, not from a file name. The texture is transient
// and nothing here keeps a reference to it, so the caller must hold one or garbage collection
// takes it.
UTexture2D* CreateTextureFromBytes(const TArray<uint8>& Bytes)
{
	if (Bytes.IsEmpty())
	{
		return nullptr;
	}
	IImageWrapperModule& ImageWrapperModule = IImageWrapperModule::Get();
	const EImageFormat Format = ImageWrapperModule.DetectImageFormat(Bytes.GetData(), Bytes.Num());
	if (Format == EImageFormat::Invalid)
	{
		return nullptr;
	}
	const TSharedPtr<IImageWrapper> Wrapper = ImageWrapperModule.CreateImageWrapper(Format);
	if (!Wrapper.IsValid() || !Wrapper->SetCompressed(Bytes.GetData(), Bytes.Num()))
	{
		return nullptr;
	}
	TArray<uint8> Raw;
	// Whatever the source format, the pixels are requested as 8-bit RGBA, which matches
	// PF_R8G8B8A8 and the four bytes per pixel checked below.
	if (!Wrapper->GetRaw(ERGBFormat::RGBA, 8, Raw))
	{
		return nullptr;
	}
	const int32 Width = Wrapper->GetWidth();
	const int32 Height = Wrapper->GetHeight();
	// A 256 x 256 image must give 262144 bytes. The product is taken in 64 bits, because large
	// dimensions would overflow an int32.
	if (Width <= 0 || Height <= 0 || int64(Raw.Num()) != int64(Width) * Height * 4)
	{
		return nullptr;
	}
	UTexture2D* Texture = UTexture2D::CreateTransient(Width, Height, PF_R8G8B8A8, NAME_None, TConstArrayView<uint8>(Raw.GetData(), Raw.Num()));
	if (!Texture)
	{
		return nullptr;
	}
	// Creates the render resource; until then the texture has nothing to draw.
	Texture->UpdateResource();
	return Texture;
}

void DownloadAsTexture(const FString& Url, const FString& SavePath, FOnTextureDownloaded OnDone)
{
	// With an empty address OnDone runs before this function returns, while a real request answers
	// later. Callers must be ready for both.
	if (Url.IsEmpty())
	{
		if (OnDone)
		{
			OnDone(nullptr);
		}
		return;
	}
	TSharedRef<IHttpRequest, ESPMode::ThreadSafe> Request = FHttpModule::Get().CreateRequest();
	Request->SetVerb(TEXT("GET"));
	Request->SetURL(Url);
	// Thumbnails are small; a stalled server must not keep a tile waiting for ever.
	Request->SetTimeout(60.0f);
	// Ends a transfer on which nothing arrives for 20 seconds, well before the 60-second limit on
	// the whole request.
	Request->SetActivityTimeout(20.0f);
	// SavePath and OnDone are captured by value, because the request finishes long after this call
	// has returned.
	Request->OnProcessRequestComplete().BindLambda(
		[SavePath, OnDone = MoveTemp(OnDone)](FHttpRequestPtr, FHttpResponsePtr Response, bool bConnectedSuccessfully)
		{
			UTexture2D* Texture = nullptr;
			const int32 Status = Response.IsValid() ? Response->GetResponseCode() : 0;
			// Only a 2xx answer with a body is decoded; anything else leaves the texture null.
			if (bConnectedSuccessfully && Response.IsValid() && Status >= 200 && Status < 300 && !Response->GetContent().IsEmpty())
			{
				const TArray<uint8>& Body = Response->GetContent();
				Texture = CreateTextureFromBytes(Body);
				// Storing waits for a successful decode, so an error page sent with status 200
				// never lands in the cache. The downloaded bytes are stored, not the decoded
				// pixels.
				if (Texture && !SavePath.IsEmpty())
				{
					if (!IsSafeCachePath(SavePath))
					{
						UE_LOG(LogHalvorinUtils, Warning, TEXT("Downloaded image not stored: %s is not a cache path"), *SavePath);
					}
					else
					{
						// Through a temporary file, so that a crash never leaves half an image behind the stamp.
						const FString TempPath = SavePath + TEXT(".part");
						if (!FFileHelper::SaveArrayToFile(Body, *TempPath) || !IFileManager::Get().Move(*SavePath, *TempPath, true))
						{
							// Removes what a failed save or move left behind. The texture is still
							// delivered, as a failed store costs only the cached copy.
							IFileManager::Get().Delete(*TempPath, false, false, true);
							UE_LOG(LogHalvorinUtils, Warning, TEXT("Downloaded image could not be stored at %s"), *SavePath);
						}
					}
				}
			}
			// Reached on success and failure alike, so a waiting caller gets its answer, null
			// included.
			if (OnDone)
			{
				OnDone(Texture);
			}
		});
	Request->ProcessRequest();
}

bool IsSafeCachePath(const FString& Path)
{
	if (Path.IsEmpty())
	{
		return false;
	}
	FString Normalized = Path;
	// Both kinds of slash are made the same first, so that "a\..\b" splits into the same segments
	// as "a/../b".
	Normalized.ReplaceInline(TEXT("\\"), TEXT("/"));
	TArray<FString> Segments;
	Normalized.ParseIntoArray(Segments, TEXT("/"), true);
	for (const FString& Segment : Segments)
	{
		// Whole segments are compared: "a/../b" is refused, while a name such as "a..b" passes.
		if (Segment == TEXT(".."))
		{
			return false;
		}
	}
	return true;
}

void LazyWriteStringToFile(const FString& MetaFilePath, const FString& DependentFilePath, const FString& Content)
{
	// Empty content means there is nothing to compare, so the stamp and the dependent file both
	// stay as they are.
	if (Content.IsEmpty())
	{
		return;
	}
	if (!IsSafeCachePath(MetaFilePath) || (!DependentFilePath.IsEmpty() && !IsSafeCachePath(DependentFilePath)))
	{
		UE_LOG(LogHalvorinUtils, Warning, TEXT("Stamp file refused: %s"), *MetaFilePath);
		return;
	}
	FString Existing;
	// An equal stamp, ignoring case, means the dependent file is still current and nothing is
	// touched. A missing or unreadable stamp counts as changed.
	if (FFileHelper::LoadFileToString(Existing, *MetaFilePath) && Existing.Equals(Content, ESearchCase::IgnoreCase))
	{
		return;
	}
	if (!DependentFilePath.IsEmpty() && IFileManager::Get().FileExists(*DependentFilePath))
	{
		// Deleted before the new stamp is written. If the program stops in between, the old stamp
		// remains without its file; the other order could leave a new stamp vouching for an
		// outdated file.
		IFileManager::Get().Delete(*DependentFilePath, false, false, true);
	}
	FFileHelper::SaveStringToFile(Content, *MetaFilePath);
}

AHVPlayerController* GetHVPlayerController()
{
	if (!GEngine)
	{
		return nullptr;
	}
	// The world shown in the game viewport comes first; the other worlds are searched only when it
	// yields no controller of the right class.
	UWorld* GameWorld = GEngine->GameViewport ? GEngine->GameViewport->GetWorld() : nullptr;
	if (GameWorld)
	{
		APlayerController* First = GEngine->GetFirstLocalPlayerController(GameWorld);
		if (IsHVPlayerController(First))
		{
			return static_cast<AHVPlayerController*>(First);
		}
	}
	for (const FWorldContext* Context : GEngine->GetWorldContexts())
	{
		// Only running game worlds count, including play-in-editor ones; editor and preview worlds
		// are passed over.
		if (!Context || (Context->WorldType != EWorldType::Game && Context->WorldType != EWorldType::PIE) || !Context->World())
		{
			continue;
		}
		APlayerController* First = Context->World()->GetFirstPlayerController();
		if (IsHVPlayerController(First))
		{
			return static_cast<AHVPlayerController*>(First);
		}
	}
	return nullptr;
}

void BeginMouseOverUI()
{
	// Without a controller, as during start-up, the call is simply dropped; EndMouseOverUI does
	// the same.
	if (AHVPlayerController* Controller = GetHVPlayerController())
	{
		Controller->BeginMouseOverUI();
	}
}

void EndMouseOverUI()
{
	if (AHVPlayerController* Controller = GetHVPlayerController())
	{
		Controller->EndMouseOverUI();
	}
}

bool IsArchedWallActor(const AActor* Actor)
{
	if (!Actor)
	{
		return false;
	}
	// Once a test is installed its answer is final: a false does not lead on to the search by
	// class name below.
	if (const TFunction<bool(const AActor*)>& Test = ArchedWallTest())
	{
		return Test(Actor);
	}
	// Walks up the parent classes, so a class derived from ArchWallDynamic counts too. Comparing
	// names avoids depending on that class's header.
	for (const UClass* Class = Actor->GetClass(); Class; Class = Class->GetSuperClass())
	{
		if (Class->GetName() == TEXT("ArchWallDynamic"))
		{
			return true;
		}
	}
	return false;
}

void SetArchedWallTest(TFunction<bool(const AActor*)> Test)
{
	// Passing an empty function brings the search by class name back.
	ArchedWallTest() = MoveTemp(Test);
}

int32 GetMaterialIndexFromHit(const FHitResult& Hit)
{
	UPrimitiveComponent* Component = Hit.GetComponent();
	if (!Component)
	{
		return INDEX_NONE;
	}
	if (const UStaticMeshComponent* StaticMesh = Cast<UStaticMeshComponent>(Component))
	{
		int32 SectionIndex = INDEX_NONE;
		// The result depends on Hit.FaceIndex, so the trace must have asked for face indices. A
		// face without a material gives INDEX_NONE.
		if (StaticMesh->GetMaterialFromCollisionFaceIndex(Hit.FaceIndex, SectionIndex))
		{
			return SectionIndex;
		}
		return INDEX_NONE;
	}
	const UDynamicMeshComponent* DynamicMesh = Cast<UDynamicMeshComponent>(Component);
	if (!DynamicMesh || !DynamicMesh->GetDynamicMesh())
	{
		return INDEX_NONE;
	}
	int32 Result = INDEX_NONE;
	const FTransform ComponentTransform = DynamicMesh->GetComponentTransform();
	// The component's owner stands in when the hit carries no actor.
	const bool bArched = IsArchedWallActor(Hit.GetActor() ? Hit.GetActor() : DynamicMesh->GetOwner());
	DynamicMesh->ProcessMesh(
		[&](const UE::Geometry::FDynamicMesh3& Mesh)
		{
			if (bArched)
			{
				// The collision of a curved wall is simplified, so its face index does not name a render triangle.
				FGeometryScriptDynamicMeshBVH BVH;
				const FVector Direction = (Hit.TraceEnd - Hit.TraceStart).GetSafeNormal(1e-8);
				if (UE::GeometryScript::BuildBVHForMesh(Mesh, BVH))
				{
					FGeometryScriptRayHitResult RayHit;
					// The mesh and its search tree are in component space, so the world-space
					// trace has to be brought there before the two can meet.
					const FVector LocalStart = ToLocalPosition(ComponentTransform, Hit.TraceStart);
					const FVector LocalDirection = ToLocalDirection(ComponentTransform, Direction);
					if (UE::GeometryScript::FindNearestRayIntersectionWithMesh(Mesh, BVH, LocalStart, LocalDirection, FGeometryScriptSpatialQueryOptions(), RayHit) && RayHit.bHit)
					{
						Result = MaterialOfTriangle(Mesh, RayHit.HitTriangleID);
					}
				}
			}
			// Other meshes come straight here, and a curved wall only when its ray search found no
			// material. The check on FaceIndex skips hits without a face.
			if (Result == INDEX_NONE && Hit.FaceIndex >= 0)
			{
				Result = MaterialOfTriangle(Mesh, Hit.FaceIndex);
			}
		});
	return Result;
}

bool WithPointerRay(const APlayerController* Controller, const TOptional<FVector2D>& ScreenPosition, FOnPointerRay OnRay)
{
	FVector Origin;
	FVector Direction;
	if (!Controller)
	{
		return false;
	}
	// A given screen position takes the place of the mouse position, for callers that track the
	// pointer themselves.
	const bool bDeprojected = ScreenPosition.IsSet() ? Controller->DeprojectScreenPositionToWorld(float(ScreenPosition->X), float(ScreenPosition->Y), Origin, Direction)
													 : Controller->DeprojectMousePositionToWorld(Origin, Direction);
	if (!bDeprojected)
	{
		return false;
	}
	// Called at most once and before this function returns, so the callback may capture local
	// variables by reference.
	OnRay(Origin, Direction);
	return true;
}

bool TracePlacementRay(const UWorld* World, const FVector& Origin, const FVector& Direction, const FPlacementTrace& Trace, FHitResult& OutHit)
{
	if (!World)
	{
		return false;
	}
	FCollisionQueryParams Params;
	Params.bTraceComplex = Trace.bTraceComplex;
	Params.bReturnFaceIndex = Trace.bReturnFaceIndex;
	Params.AddIgnoredActors(Trace.IgnoredActors);
	// Direction is expected to have unit length; otherwise the ray is not Trace.Length centimetres
	// long.
	const FVector End = Origin + Direction * Trace.Length;
	// Trace.Channel has two readings: the type of object to look for, or the channel whose
	// responses decide what blocks.
	const bool bHit = Trace.bByObjectType ? World->LineTraceSingleByObjectType(OutHit, Origin, End, FCollisionObjectQueryParams(Trace.Channel), Params)
										  : World->LineTraceSingleByChannel(OutHit, Origin, End, Trace.Channel, Params);
	// The return value decides, not OutHit, which the trace may have written even when the result
	// is false.
	return bHit && OutHit.bBlockingHit;
}

bool TraceUnderPointer(const APlayerController* Controller, const TOptional<FVector2D>& ScreenPosition, const UWorld* World, const FPlacementTrace& Trace, FHitResult& OutHit)
{
	// Stays false when there is no controller or the pointer gives no ray, as the callback then
	// never runs.
	bool bHit = false;
	WithPointerRay(Controller, ScreenPosition, [&](const FVector& Origin, const FVector& Direction)
				   { bHit = TracePlacementRay(World, Origin, Direction, Trace, OutHit); });
	return bHit;
}

void ApplySelectionOutline(AActor* Actor, bool bEnable)
{
	if (!Actor)
	{
		return;
	}
	static const FName IgnoreTag(TEXT("IgnoreSelectionOutline"));
	TArray<UMeshComponent*> Meshes;
	Actor->GetComponents(Meshes);
	for (UMeshComponent* Mesh : Meshes)
	{
		// Tagged meshes are skipped both when switching on and when switching off, so their custom
		// depth setting stays as it was.
		if (Mesh && !Mesh->ComponentHasTag(IgnoreTag))
		{
			Mesh->SetRenderCustomDepth(bEnable);
		}
	}
}

void NotifyError(const UObject* WorldContextObject, const FString& Message)
{
	UWorld* World = WorldContextObject ? WorldContextObject->GetWorld() : nullptr;
	UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
	// A missing context, world or game instance ends up as a null subsystem here, and the message
	// is dropped silently.
	if (UNotificationSubsystem* Notifications = UGameInstance::GetSubsystem<UNotificationSubsystem>(GameInstance))
	{
		Notifications->ShowNotification(ENotificationType::Error, Message, 2.0f);
	}
}
} // namespace HVUtils
