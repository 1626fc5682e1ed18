#pragma once

#include "CoreMinimal.h"
#include "Input/CursorReply.h"

// The platform's mouse cursor: its shape per cursor type and its position. (The engine keeps this in its
// platform layer; the UI owns it here.)
class ICursor
{
public:
	virtual ~ICursor() = default;

	virtual FVector2D GetPosition() const = 0;
	virtual void SetPosition(const int32 X, const int32 Y) = 0;
	virtual void SetType(const EMouseCursor::Type InNewCursor) = 0;
	virtual EMouseCursor::Type GetType() const = 0;
	virtual void GetSize(int32& Width, int32& Height) const = 0;
	virtual void Show(bool bShow) = 0;
	// Replaces the shape shown for a cursor type with one made by CreateCursorFromFile (null restores the default).
	virtual void SetTypeShape(EMouseCursor::Type InCursorType, void* CursorHandle) = 0;
	// Loads a cursor image from a path without extension (".png", ".cur" or ".ani" is tried); null when none loads.
	virtual void* CreateCursorFromFile(const FString& InPathToCursorWithoutExtension, FVector2D HotSpot) { return nullptr; }
};
