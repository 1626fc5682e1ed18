/*
 * Lets code without access to the main window raise it through a registered handler;
 * RaiseMainWindow returns false while none is set.
 */
#include "HAL/MainWindowActivation.h"
#include "Logging/LogMacros.h"

DEFINE_LOG_CATEGORY_STATIC(LogMainWindowActivation, Log, All);

namespace
{
TFunction<void()>& RaiseHandler()
{
	// Built on first use, so registration works even during static initialisation.
	static TFunction<void()> Handler;
	return Handler;
}
} // namespace

void FMainWindowActivation::SetRaiseHandler(TFunction<void()> Handler)
{
	RaiseHandler() = MoveTemp(Handler);
}

bool FMainWindowActivation::RaiseMainWindow()
{
	if (!RaiseHandler())
	{
		UE_LOG(LogMainWindowActivation, Verbose, TEXT("No main window to raise yet"));
		return false;
	}
	RaiseHandler()();
	return true;
}
