#pragma once

#include "CoreMinimal.h"
#include "HAL/FileDialogService.h"

/**
 * A file-dialog service for tests: each call takes the next scripted answer and records its request. A call
 * without an answer left, or whose next answer is for the other dialog, is a cancel (and is logged), so a test
 * that scripts too little fails on its own expectations instead of hanging on a real dialog.
 */
class FScriptedFileDialogs : public IFileDialogService
{
public:
	// The user picks these absolute paths (the buffer is built as the desktop's dialog would).
	void AddOpenAnswer(const TArray<FString>& Paths);
	// The dialog returns exactly this buffer.
	void AddOpenBuffer(const TArray<TCHAR>& Buffer);
	void AddSaveAnswer(const FString& Path);
	void AddCancel();
	void AddUnavailable();

	int32 NumPendingAnswers() const { return Answers.Num(); }
	const TArray<FOpenFileDialogRequest>& GetOpenRequests() const { return OpenRequests; }
	const TArray<FSaveFileDialogRequest>& GetSaveRequests() const { return SaveRequests; }

	EFileDialogResult OpenFile(const FOpenFileDialogRequest& Request, FFileDialogSelection& OutSelection) override;
	EFileDialogResult SaveFile(const FSaveFileDialogRequest& Request, FString& OutPath) override;

private:
	enum class EKind : uint8
	{
		Open,
		Save,
		Cancel,
		Unavailable,
	};

	struct FAnswer
	{
		EKind Kind = EKind::Cancel;
		TArray<TCHAR> Buffer;
		FString Path;
	};

	bool TakeAnswer(EKind Expected, FAnswer& OutAnswer, EFileDialogResult& OutResult);

	TArray<FAnswer> Answers;
	TArray<FOpenFileDialogRequest> OpenRequests;
	TArray<FSaveFileDialogRequest> SaveRequests;
};
