/*
 * Bundles the painting parent and the frame times into a small value passed on during painting;
 * the parent pointer is not owned.
 */
#pragma once

#include "CoreMinimal.h"

class SWidget;

// Per-frame paint context handed down the tree.
class FPaintArgs
{
public:
	FPaintArgs(const SWidget* InPaintParent, double InCurrentTime, float InDeltaTime)
		: PaintParent(InPaintParent), CurrentTime(InCurrentTime), DeltaTime(InDeltaTime)
	{
	}

	FPaintArgs WithNewParent(const SWidget* InParent) const
	{
		// Changes a copy, so siblings painted from the same arguments keep their parent.
		FPaintArgs Args(*this);
		Args.PaintParent = InParent;
		return Args;
	}

	const SWidget* GetPaintParent() const { return PaintParent; }
	double GetCurrentTime() const { return CurrentTime; }
	float GetDeltaTime() const { return DeltaTime; }

private:
	const SWidget* PaintParent;
	double CurrentTime;
	float DeltaTime;
};
