#pragma once

#include "CoreMinimal.h"
#include "GenericPlatform/ICursor.h"

// The application's cursor: shows the type the widgets ask for and remembers the custom shapes set per type.
class FSlateCursor : public ICursor
{
public:
	struct FCursorShape
	{
		FString File;
		FVector2D HotSpot;
	};

	virtual ~FSlateCursor() override;

	virtual FVector2D GetPosition() const override;
	virtual void SetPosition(const int32 X, const int32 Y) override;
	virtual void SetType(const EMouseCursor::Type InNewCursor) override { CurrentType = InNewCursor; }
	virtual EMouseCursor::Type GetType() const override { return CurrentType; }
	virtual void GetSize(int32& Width, int32& Height) const override
	{
		Width = 16;
		Height = 16;
	}
	virtual void Show(bool bShow) override { bVisible = bShow; }
	virtual void SetTypeShape(EMouseCursor::Type InCursorType, void* CursorHandle) override;
	virtual void* CreateCursorFromFile(const FString& InPathToCursorWithoutExtension, FVector2D HotSpot) override;

	bool IsVisible() const { return bVisible; }
	// The custom shape set for a type, or null for the default one.
	const FCursorShape* GetTypeShape(EMouseCursor::Type InCursorType) const;

private:
	TArray<TUniquePtr<FCursorShape>> Shapes;
	TMap<int32, const FCursorShape*> ShapeByType;
	EMouseCursor::Type CurrentType = EMouseCursor::Default;
	bool bVisible = true;
};
