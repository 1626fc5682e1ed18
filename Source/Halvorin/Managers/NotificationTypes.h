#pragma once

#include "CoreMinimal.h"
#include "Engine/DataTable.h"
#include "Engine/Texture2D.h"
#include "Sound/SoundBase.h"
#include "UObject/SoftObjectPtr.h"
#include "NotificationTypes.generated.h"

/** The kind of a toast; the style table has one row per enumerator, named after it. */
UENUM(BlueprintType)
enum class ENotificationType : uint8
{
	Info = 0,
	Success = 1,
	Warning = 2,
	Error = 3,
};

/**
 * How a toast of one type looks and sounds: a row of the notification styles table. The references are by path,
 * as table rows are not seen by garbage collection; the toast loads them when it is shown.
 */
USTRUCT(BlueprintType)
struct FNotificationStyle : public FTableRowBase
{
	GENERATED_BODY()

	UPROPERTY(EditAnywhere, BlueprintReadOnly)
	TSoftObjectPtr<UTexture2D> Icon;

	/** Of the toast's background border. */
	UPROPERTY(EditAnywhere, BlueprintReadOnly)
	FLinearColor Color = FLinearColor::White;

	/** None for a silent toast. */
	UPROPERTY(EditAnywhere, BlueprintReadOnly)
	TSoftObjectPtr<USoundBase> Sound;
};
