#pragma once

#include "CoreMinimal.h"
#include "Fonts/SlateFontInfo.h"
#include "Layout/Clipping.h"
#include "Layout/PaintGeometry.h"
#include "Rendering/RenderingCommon.h"
#include "Styling/SlateBrush.h"

class FSlateWindowElementList;
class SWindow;

enum class EElementType : uint8
{
	ET_Box,
	ET_DebugQuad,
	ET_Text,
	ET_Spline,
	ET_Line,
	ET_Gradient,
	ET_Viewport,
	ET_Border,
	ET_Custom,
	ET_CustomVerts,
	ET_RoundedBox,
	ET_PushClip,
	ET_PopClip,
};

struct FSlateGradientStop
{
	FVector2D Position;
	FLinearColor Color;
	FSlateGradientStop(const FVector2D& InPosition, const FLinearColor& InColor)
		: Position(InPosition), Color(InColor)
	{
	}
};

// One recorded draw call. Geometry is kept both in the element's local space and in window space.
class FSlateDrawElement
{
public:
	static void MakeBox(FSlateWindowElementList& ElementList, int32 InLayer, const FPaintGeometry& PaintGeometry, const FSlateBrush* InBrush,
						ESlateDrawEffect InDrawEffects = ESlateDrawEffect::None, const FLinearColor& InTint = FLinearColor::White);
	static void MakeRotatedBox(FSlateWindowElementList& ElementList, int32 InLayer, const FPaintGeometry& PaintGeometry, const FSlateBrush* InBrush,
							   ESlateDrawEffect InDrawEffects, float Angle, TOptional<FVector2D> InRotationPoint = TOptional<FVector2D>(), const FLinearColor& InTint = FLinearColor::White);
	static void MakeText(FSlateWindowElementList& ElementList, int32 InLayer, const FPaintGeometry& PaintGeometry, const FString& InText, const FSlateFontInfo& InFontInfo,
						 ESlateDrawEffect InDrawEffects = ESlateDrawEffect::None, const FLinearColor& InTint = FLinearColor::White);
	static void MakeText(FSlateWindowElementList& ElementList, int32 InLayer, const FPaintGeometry& PaintGeometry, const FText& InText, const FSlateFontInfo& InFontInfo,
						 ESlateDrawEffect InDrawEffects = ESlateDrawEffect::None, const FLinearColor& InTint = FLinearColor::White)
	{
		MakeText(ElementList, InLayer, PaintGeometry, InText.ToString(), InFontInfo, InDrawEffects, InTint);
	}
	// Points are in the paint geometry's local space.
	static void MakeLines(FSlateWindowElementList& ElementList, int32 InLayer, const FPaintGeometry& PaintGeometry, TArray<FVector2D> Points,
						  ESlateDrawEffect InDrawEffects = ESlateDrawEffect::None, const FLinearColor& InTint = FLinearColor::White, bool bAntialias = true, float Thickness = 1.0f);
	static void MakeLines(FSlateWindowElementList& ElementList, int32 InLayer, const FPaintGeometry& PaintGeometry, const TArray<FVector2f>& Points,
						  ESlateDrawEffect InDrawEffects = ESlateDrawEffect::None, const FLinearColor& InTint = FLinearColor::White, bool bAntialias = true, float Thickness = 1.0f);
	// A cubic Hermite spline from Start to End with the given tangents.
	static void MakeSpline(FSlateWindowElementList& ElementList, int32 InLayer, const FPaintGeometry& PaintGeometry, const FVector2D& InStart, const FVector2D& InStartDir,
						   const FVector2D& InEnd, const FVector2D& InEndDir, float InThickness = 0.0f, ESlateDrawEffect InDrawEffects = ESlateDrawEffect::None, const FLinearColor& InTint = FLinearColor::White);
	// A cubic Bezier through four control points.
	static void MakeCubicBezierSpline(FSlateWindowElementList& ElementList, int32 InLayer, const FPaintGeometry& PaintGeometry, const FVector2D& P0, const FVector2D& P1,
									  const FVector2D& P2, const FVector2D& P3, float InThickness = 0.0f, ESlateDrawEffect InDrawEffects = ESlateDrawEffect::None, const FLinearColor& InTint = FLinearColor::White);
	static void MakeGradient(FSlateWindowElementList& ElementList, int32 InLayer, const FPaintGeometry& PaintGeometry, TArray<FSlateGradientStop> InGradientStops,
							 EOrientation InGradientType, ESlateDrawEffect InDrawEffects = ESlateDrawEffect::None);
	// Vertices are already in window space.
	static void MakeCustomVerts(FSlateWindowElementList& ElementList, int32 InLayer, const FSlateResourceHandle& InRenderResourceHandle, const TArray<FSlateVertex>& InVerts,
								const TArray<SlateIndex>& InIndexes, void* InInstanceData = nullptr, uint32 InInstanceOffset = 0, uint32 InNumInstances = 0, ESlateDrawEffect InDrawEffects = ESlateDrawEffect::None);

	EElementType GetElementType() const { return ElementType; }
	int32 GetLayer() const { return Layer; }
	ESlateDrawEffect GetDrawEffects() const { return DrawEffects; }
	const FLinearColor& GetTint() const { return Tint; }
	const FPaintGeometry& GetPaintGeometry() const { return PaintGeometry; }
	// The clip state in force when the element was recorded (index into the list's clip states; -1: none).
	int32 GetClippingIndex() const { return ClippingIndex; }

	// Window-space position and size of the drawn rectangle's top-left corner and local size times scale.
	FVector2D GetPosition() const { return PaintGeometry.GetDrawPosition(); }
	FVector2D GetSize() const { return PaintGeometry.GetDrawSize(); }

	EElementType ElementType = EElementType::ET_Box;
	int32 Layer = 0;
	FPaintGeometry PaintGeometry;
	ESlateDrawEffect DrawEffects = ESlateDrawEffect::None;
	FLinearColor Tint = FLinearColor::White;
	int32 ClippingIndex = -1;

	// Boxes and rounded boxes.
	FSlateBrush Brush;
	// Text.
	FString Text;
	FSlateFontInfo Font;
	// Lines and splines: the points in local space and in window space.
	TArray<FVector2D> LocalPoints;
	TArray<FVector2D> Points;
	float Thickness = 1.0f;
	bool bAntialias = true;
	// Gradients.
	TArray<FSlateGradientStop> GradientStops;
	EOrientation GradientType = Orient_Horizontal;
	// Custom vertices.
	TArray<FSlateVertex> Vertices;
	TArray<SlateIndex> Indices;
	FSlateResourceHandle ResourceHandle;
	// Clip elements.
	FSlateClippingZone ClipZone;
	// Box rotation (MakeRotatedBox).
	float Angle = 0.0f;
};

// Every element a window painted this frame, in order, with the clip states they were drawn under.
class FSlateWindowElementList
{
public:
	FSlateWindowElementList() = default;
	explicit FSlateWindowElementList(const TSharedPtr<SWindow>& InPaintWindow)
		: PaintWindow(InPaintWindow)
	{
	}

	FSlateDrawElement& AddUninitialized();
	const TArray<FSlateDrawElement>& GetDrawElements() const { return Elements; }
	TArray<FSlateDrawElement>& GetDrawElements() { return Elements; }
	SWindow* GetPaintWindow() const { return PaintWindow.Get(); }
	TSharedPtr<SWindow> GetWindow() const { return PaintWindow; }

	int32 PushClip(const FSlateClippingZone& InClipZone);
	void PopClip();
	int32 GetClippingIndex() const { return ClipStateStack.Num() > 0 ? ClipStateStack.Last() : -1; }
	int32 GetClipStackDepth() const { return ClipStateStack.Num(); }
	// Each clip state is the stack of zones in force, outermost first.
	const TArray<TArray<FSlateClippingZone>>& GetClippingStates() const { return ClipStates; }

	void ResetElementList();

	// Elements of one kind, in recording order.
	TArray<const FSlateDrawElement*> GetElementsOfType(EElementType Type) const;
	int32 GetMaxLayer() const;

private:
	TSharedPtr<SWindow> PaintWindow;
	TArray<FSlateDrawElement> Elements;
	TArray<TArray<FSlateClippingZone>> ClipStates;
	TArray<int32> ClipStateStack;
};
