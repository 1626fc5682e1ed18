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
