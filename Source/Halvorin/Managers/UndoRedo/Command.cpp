#include "Managers/UndoRedo/Command.h"

#include "Managers/UndoRedo/UndoRedoManager.h"

// Only the subclasses are ever made; reaching these means a step kind forgot to implement its half.
void UCommand::Execute()
{
	UE_LOG(LogHalvorinUndo, Error, TEXT("Pure virtual not implemented (%s)"), TEXT("UCommand::Execute"));
}

void UCommand::Unexecute()
{
	UE_LOG(LogHalvorinUndo, Error, TEXT("Pure virtual not implemented (%s)"), TEXT("UCommand::Unexecute"));
}
