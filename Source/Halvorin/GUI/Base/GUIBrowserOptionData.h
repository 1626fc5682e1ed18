#pragma once

#include "CoreMinimal.h"
#include "Templates/Function.h"
#include "UObject/Object.h"
#include "GUIBrowserOptionData.generated.h"

UENUM(BlueprintType)
enum class EBrowserOptionType : uint8
{
	Category = 0,
	Brand = 1,
	Collection = 2,
};

/** The list item behind one browser entry; filled by the browser that owns the list. */
UCLASS(BlueprintType)
class UGUIBrowserOptionData : public UObject
{
	GENERATED_BODY()

public:
	UPROPERTY(EditAnywhere)
	EBrowserOptionType OptionType = EBrowserOptionType::Category;

	/** Reported on click. */
	UPROPERTY(EditAnywhere)
	FString OptionId;

	/** The caption. */
	UPROPERTY(EditAnywhere)
	FString OptionName;

	UPROPERTY(EditAnywhere)
	FString ImageUrl;

	/** Brand key of the on-disk thumbnail cache. */
	UPROPERTY(EditAnywhere)
	FString Slug;

	/** Change stamp of the thumbnail. */
	UPROPERTY(EditAnywhere)
	FString UpdatedAt;

	/** Collection index within the brand (collections only). */
	UPROPERTY(EditAnywhere)
	int32 NodeId = -1;

	/** Set by the browser; called with the clicked entry's id. */
	TFunction<void(const FString& Id)> OnOptionClicked;
};
