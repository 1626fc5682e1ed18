#pragma once

#include "CoreMinimal.h"
#include "Styling/CoreStyle.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SLeafWidget.h"

// A row of pieces that pulse one after another, showing that work goes on. Each piece's phase is its
// place in the row; the animation follows the paint time, so a stopped clock shows a still frame.
class SThrobber : public SLeafWidget
{
public:
	enum EAnimation : uint8
	{
		None = 0,
		Vertical = 1 << 0,
		Horizontal = 1 << 1,
		Opacity = 1 << 2,
		VerticalAndOpacity = Vertical | Opacity,
		All = Vertical | Horizontal | Opacity,
	};

	SLATE_BEGIN_ARGS(SThrobber)
		: _PieceImage(nullptr), _NumPieces(3), _Animate(EAnimation::All)
	{
	}
	SLATE_ARGUMENT(const FSlateBrush*, PieceImage)
	SLATE_ARGUMENT(int32, NumPieces)
	SLATE_ARGUMENT(EAnimation, Animate)
	SLATE_END_ARGS()

	void Construct(const FArguments& InArgs);

	void SetPieceImage(const FSlateBrush* InPieceImage);
	void SetNumPieces(int32 InNumPieces);
	int32 GetNumPieces() const { return NumPieces; }
	void SetAnimate(EAnimation InAnimate) { Animate = InAnimate; }
	EAnimation GetAnimate() const { return Animate; }
	// One cycle of a piece's pulse.
	static constexpr double Period = 0.75;
	// 0..1: how far into its pulse a piece is at a time.
	double GetPiecePulse(int32 PieceIndex, double Time) const;

protected:
	virtual int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements, int32 LayerId,
						  const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const override;
	virtual FVector2D ComputeDesiredSize(float) const override;
	virtual bool ComputeVolatility() const override { return Animate != EAnimation::None; }
	const FSlateBrush* GetPieceImage() const;

	const FSlateBrush* PieceImage = nullptr;
	int32 NumPieces = 3;
	EAnimation Animate = EAnimation::All;
};

// Pieces on a circle; the brightest one goes round once a period.
class SCircularThrobber : public SLeafWidget
{
public:
	SLATE_BEGIN_ARGS(SCircularThrobber)
		: _PieceImage(nullptr), _NumPieces(6), _Period(0.75f), _Radius(16.0f)
	{
	}
	SLATE_ARGUMENT(const FSlateBrush*, PieceImage)
	SLATE_ARGUMENT(int32, NumPieces)
	SLATE_ARGUMENT(float, Period)
	SLATE_ARGUMENT(float, Radius)
	SLATE_END_ARGS()

	void Construct(const FArguments& InArgs);

	void SetPieceImage(const FSlateBrush* InPieceImage);
	void SetNumPieces(int32 InNumPieces);
	void SetPeriod(float InPeriod);
	void SetRadius(float InRadius);
	int32 GetNumPieces() const { return NumPieces; }
	float GetPeriod() const { return Period; }
	float GetRadius() const { return Radius; }
	// The piece drawn at full opacity at a time.
	int32 GetLeadingPiece(double Time) const;

protected:
	virtual int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements, int32 LayerId,
						  const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const override;
	virtual FVector2D ComputeDesiredSize(float) const override;
	virtual bool ComputeVolatility() const override { return true; }
	const FSlateBrush* GetPieceImage() const;

	const FSlateBrush* PieceImage = nullptr;
	int32 NumPieces = 6;
	float Period = 0.75f;
	float Radius = 16.0f;
};
