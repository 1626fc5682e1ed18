#pragma once

#include "CoreMinimal.h"
#include "Engine/DeveloperSettings.h"
#include "Engine/DataTable.h"
#include "GameFramework/Actor.h"
#include "Templates/SubclassOf.h"
#include "UObject/SoftObjectPtr.h"
#include "HVProjectSettings.generated.h"

class UTextureCube;
class UTexture2D;
class UMoldingProfileAsset;

/**
 * Project-wide references to the widget and actor classes, assets, notification styles and moulding
 * libraries the application creates from; read from the project's Game file, never written by the program.
 * Widget classes are held as plain classes: callers check the class they need before creating one.
 */
UCLASS(Config = Game, defaultconfig)
class UHVProjectSettings : public UDeveloperSettings
{
	GENERATED_BODY()

public:
	/** Environment of the off-screen thumbnail renderer. */
	UPROPERTY(Config, EditAnywhere)
	TSoftObjectPtr<UTextureCube> ThumbnailDefaultCubemap;

	/** Shown for an organisation without a logo of its own. */
	UPROPERTY(Config, EditAnywhere)
	TSoftObjectPtr<UTexture2D> DefaultOrganizationLogo;

	UPROPERTY(Config, EditAnywhere)
	TSubclassOf<UObject> LoadingScreenClass;

	/** The full-screen widget of the entry map. */
	UPROPERTY(Config, EditAnywhere)
	TSubclassOf<UObject> EntryScreenClass;

	UPROPERTY(Config, EditAnywhere)
	TSubclassOf<UObject> ProjectSwitchDialogClass;

	UPROPERTY(Config, EditAnywhere)
	TSubclassOf<AActor> RectLightActorClass;

	UPROPERTY(Config, EditAnywhere)
	TSubclassOf<AActor> SpotLightActorClass;

	UPROPERTY(Config, EditAnywhere)
	TSubclassOf<AActor> PointLightActorClass;

	UPROPERTY(Config, EditAnywhere)
	TSubclassOf<UObject> BeamWidgetClass;

	UPROPERTY(Config, EditAnywhere)
	TSubclassOf<UObject> MeasurementToolWidgetClass;

	UPROPERTY(Config, EditAnywhere)
	TSubclassOf<UObject> NotificationWidgetClass;

	/** One style row per notification type, named after the type. */
	UPROPERTY(Config, EditAnywhere)
	TSoftObjectPtr<UDataTable> NotificationStyles;

	/** Skirting profiles by name. */
	UPROPERTY(Config, EditAnywhere)
	TMap<FString, TSoftObjectPtr<UMoldingProfileAsset>> BaseMoldingLibrary;

	/** Crown profiles by name. */
	UPROPERTY(Config, EditAnywhere)
	TMap<FString, TSoftObjectPtr<UMoldingProfileAsset>> CrownMoldingLibrary;
};
