#include "Managers/UndoRedo/CompoundCommand.h"

void UCompoundCommand::Execute()
{
	// A copy, so that a child which records into a compound while it runs cannot disturb the walk.
	const TArray<TObjectPtr<UCommand>> Children = Commands;
	for (UCommand* Child : Children)
	{
		if (IsValid(Child))
		{
			Child->Execute();
		}
	}
}

void UCompoundCommand::Unexecute()
{
	const TArray<TObjectPtr<UCommand>> Children = Commands;
	for (int32 Index = Children.Num() - 1; Index >= 0; --Index)
	{
		if (UCommand* Child = Children[Index]; IsValid(Child))
		{
			Child->Unexecute();
		}
	}
}
