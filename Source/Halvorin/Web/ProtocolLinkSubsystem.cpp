#include "Web/ProtocolLinkSubsystem.h"

void UProtocolLinkSubsystem::ResumePendingLink()
{
	++ResumeCount;
	if (!bHasPendingLink)
	{
		return;
	}
	// Nothing can set a pending link before link dispatch exists; keep the flag honest all the same.
	bHasPendingLink = false;
}
