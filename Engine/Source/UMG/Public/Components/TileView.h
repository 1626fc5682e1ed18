#pragma once

#include "CoreMinimal.h"
#include "Components/ListView.h"
#include "TileView.generated.h"

/** A list view laid out as tiles of EntryWidth x EntryHeight, as many to a line as the width holds. */
UCLASS()
class UTileView : public UListView
{
	GENERATED_BODY()

public:
	UPROPERTY(EditAnywhere)
	float EntryHeight = 128.0f;

	UPROPERTY(EditAnywhere)
	float EntryWidth = 128.0f;

	void SetEntryHeight(float NewHeight);
	void SetEntryWidth(float NewWidth);
	float GetEntryHeight() const { return EntryHeight; }
	float GetEntryWidth() const { return EntryWidth; }

protected:
	TSharedRef<SListView<UObject*>> MakeListView() override;
};
