/*
 * Forwards the cursor position to the Slate application and records custom cursor shapes by file
 * path. CreateCursorFromFile returns a raw pointer to a shape that Shapes owns; SetTypeShape looks
 * that handle up before mapping it to a cursor type, and GetTypeShape reads the map. The
 * notification manager's single instance is also created here.
 */
#include "Framework/Application/SlateCursor.h"

#include "Framework/Application/SlateApplication.h"
#include "Framework/Notifications/NotificationManager.h"
#include "Misc/Paths.h"

FSlateCursor::~FSlateCursor() = default;

FVector2D FSlateCursor::GetPosition() const
{
	return FSlateApplication::IsInitialized() ? FSlateApplication::Get().GetCursorPos() : FVector2D::ZeroVector;
}

void FSlateCursor::SetPosition(const int32 X, const int32 Y)
{
	if (FSlateApplication::IsInitialized())
	{
		FSlateApplication::Get().SetCursorPos(FVector2D(X, Y));
	}
}

void* FSlateCursor::CreateCursorFromFile(const FString& InPathToCursorWithoutExtension, FVector2D HotSpot)
{
	// Tried in this order, so with both .png and .cur present the .png wins.
	static const TCHAR* Extensions[] = {TEXT(".png"), TEXT(".cur"), TEXT(".ani")};
	for (const TCHAR* Extension : Extensions)
	{
		const FString File = InPathToCursorWithoutExtension + Extension;
		if (FPaths::FileExists(File))
		{
			// Each shape has its own heap allocation, so growing Shapes leaves earlier handles
			// valid.
			Shapes.Add(MakeUnique<FCursorShape>(FCursorShape{File, HotSpot}));
			return Shapes.Last().Get();
		}
	}
	return nullptr;
}

void FSlateCursor::SetTypeShape(EMouseCursor::Type InCursorType, void* CursorHandle)
{
	// Only handles this cursor made are accepted; anything else restores the default shape.
	for (const TUniquePtr<FCursorShape>& Shape : Shapes)
	{
		if (Shape.Get() == CursorHandle)
		{
			ShapeByType.Add((int32)InCursorType, Shape.Get());
			return;
		}
	}
	ShapeByType.Remove((int32)InCursorType);
}

const FSlateCursor::FCursorShape* FSlateCursor::GetTypeShape(EMouseCursor::Type InCursorType) const
{
	const FCursorShape* const* Found = ShapeByType.Find((int32)InCursorType);
	return Found ? *Found : nullptr;
}

FSlateNotificationManager& FSlateNotificationManager::Get()
{
	static FSlateNotificationManager Instance;
	return Instance;
}
