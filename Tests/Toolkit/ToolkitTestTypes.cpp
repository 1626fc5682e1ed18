/*
 * Writes both kinds of event into one list, so that tests can compare their order, while Values
 * receives the changed values alone.
 */
#include "ToolkitTestTypes.h"

void UToolkitTestListener::OnChanged(float InValue)
{
	Events.Add(FString::Printf(TEXT("Changed %g"), InValue));
	Values.Add(InValue);
}

void UToolkitTestListener::OnCommitted(float InValue, ETextCommit::Type CommitMethod)
{
	Events.Add(FString::Printf(TEXT("Committed %g %s"), InValue, CommitMethod == ETextCommit::OnEnter ? TEXT("OnEnter") : CommitMethod == ETextCommit::OnUserMovedFocus ? TEXT("OnUserMovedFocus")
																																										: TEXT("Other")));
}
