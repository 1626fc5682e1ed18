/*
 * Plays back file-dialog answers from one first-in, first-out queue instead of showing a window.
 * The Add calls append answers; OpenFile and SaveFile record their request, clear their output and
 * let TakeAnswer consume the front entry and choose the result. Open and save answers share the
 * queue, so a test must add them in the order in which the calls will come.
 */
#include "HAL/ScriptedFileDialogs.h"
#include "Logging/LogMacros.h"

DEFINE_LOG_CATEGORY_STATIC(LogScriptedFileDialogs, Log, All);

void FScriptedFileDialogs::AddOpenAnswer(const TArray<FString>& Paths)
{
	AddOpenBuffer(FFileDialogSelection::FromPaths(Paths).Buffer);
}

void FScriptedFileDialogs::AddOpenBuffer(const TArray<TCHAR>& Buffer)
{
	FAnswer Answer;
	Answer.Kind = EKind::Open;
	Answer.Buffer = Buffer;
	Answers.Add(MoveTemp(Answer));
}

void FScriptedFileDialogs::AddSaveAnswer(const FString& Path)
{
	FAnswer Answer;
	Answer.Kind = EKind::Save;
	Answer.Path = Path;
	Answers.Add(MoveTemp(Answer));
}

void FScriptedFileDialogs::AddCancel()
{
	Answers.Add(FAnswer());
}

void FScriptedFileDialogs::AddUnavailable()
{
	FAnswer Answer;
	Answer.Kind = EKind::Unavailable;
	Answers.Add(MoveTemp(Answer));
}

bool FScriptedFileDialogs::TakeAnswer(EKind Expected, FAnswer& OutAnswer, EFileDialogResult& OutResult)
{
	// Set before the early returns, so an empty queue, a scripted cancel and an answer of the
	// wrong kind all report a cancel.
	OutResult = EFileDialogResult::Cancelled;
	if (Answers.Num() == 0)
	{
		UE_LOG(LogScriptedFileDialogs, Warning, TEXT("A file dialog was opened with no answer scripted"));
		return false;
	}
	OutAnswer = Answers[0];
	// Removed before its kind is checked, so a mismatched answer is used up too: with a save and
	// then an open answer queued, the first OpenFile is cancelled and the second gets its paths.
	Answers.RemoveAt(0);
	if (OutAnswer.Kind == EKind::Unavailable)
	{
		OutResult = EFileDialogResult::Unavailable;
		return false;
	}
	if (OutAnswer.Kind == EKind::Cancel)
	{
		return false;
	}
	if (OutAnswer.Kind != Expected)
	{
		UE_LOG(LogScriptedFileDialogs, Warning, TEXT("The scripted answer is for the other file dialog"));
		return false;
	}
	OutResult = EFileDialogResult::Accepted;
	return true;
}

EFileDialogResult FScriptedFileDialogs::OpenFile(const FOpenFileDialogRequest& Request, FFileDialogSelection& OutSelection)
{
	OpenRequests.Add(Request);
	OutSelection = FFileDialogSelection();
	FAnswer Answer;
	EFileDialogResult Result;
	if (TakeAnswer(EKind::Open, Answer, Result))
	{
		OutSelection.Buffer = MoveTemp(Answer.Buffer);
	}
	return Result;
}

EFileDialogResult FScriptedFileDialogs::SaveFile(const FSaveFileDialogRequest& Request, FString& OutPath)
{
	SaveRequests.Add(Request);
	OutPath.Reset();
	FAnswer Answer;
	EFileDialogResult Result;
	if (TakeAnswer(EKind::Save, Answer, Result))
	{
		OutPath = MoveTemp(Answer.Path);
	}
	return Result;
}
