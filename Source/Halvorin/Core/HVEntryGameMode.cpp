#include "Core/HVEntryGameMode.h"

#include "Blueprint/UserWidget.h"
#include "Core/HVProjectSettings.h"
#include "Halvorin.h"

void AHVEntryGameMode::PostLogin(APlayerController* NewPlayer)
{
	Super::PostLogin(NewPlayer);
	const UHVProjectSettings* Settings = GetDefault<UHVProjectSettings>();
	UClass* ScreenClass = Settings ? Settings->EntryScreenClass.Get() : nullptr;
	if (!NewPlayer || !ScreenClass || !ScreenClass->IsChildOf(UUserWidget::StaticClass()))
	{
		UE_LOG(LogHalvorin, Warning, TEXT("The project names no entry screen; the entry map stays empty"));
		return;
	}
	EntryScreen = CreateWidget<UUserWidget>(NewPlayer, ScreenClass);
	if (EntryScreen)
	{
		EntryScreen->AddToViewport(0);
	}
}

void AHVEntryGameMode::EndPlay(const EEndPlayReason::Type EndPlayReason)
{
	// The viewport outlives the map: the screen goes with its map, or it would cover the editor that opens next.
	if (EntryScreen)
	{
		EntryScreen->RemoveFromParent();
		EntryScreen = nullptr;
	}
	Super::EndPlay(EndPlayReason);
}
