/*
 * Wraps the Slate widget that draws the copy schematic and keeps its own copy of every value the
 * drawing needs. Each setter stores first and forwards only if the Slate widget exists, so values
 * set earlier are picked up when RebuildWidget creates it. Brushes are handed over by address,
 * which ties the Slate widget to this object's members.
 */
#include "GUI/Panels/GUIReplicationPreview.h"

#include "GUI/Panels/SReplicationPreview.h"
#include "Styling/CoreStyle.h"

namespace
{
/** The default style's white brush (its resource and draw type) with the given tint. */
FSlateBrush MakeWhiteBrush(const FLinearColor& Tint)
{
	// Stays a default brush if the style has no white one; the tint is applied either way.
	FSlateBrush Brush;
	if (const FSlateBrush* White = FCoreStyle::Get().GetBrush(FName(TEXT("WhiteBrush"))))
	{
		Brush = *White;
	}
	// Set after the copy, which would otherwise overwrite it.
	Brush.TintColor = FSlateColor(Tint);
	return Brush;
}
} // namespace

// The background is nearly transparent at 0.05 alpha, while the boxes are opaque: reddish for the
// original, grey for the replicas.
UGUIReplicationPreview::UGUIReplicationPreview()
	: BackgroundBrush(MakeWhiteBrush(FLinearColor(0.2f, 0.2f, 0.2f, 0.05f))), PrimaryBoxBrush(MakeWhiteBrush(FLinearColor(0.75f, 0.2f, 0.3f, 1.0f))), ReplicaBoxBrush(MakeWhiteBrush(FLinearColor(0.5f, 0.5f, 0.5f, 1.0f)))
{
}

TSharedRef<SWidget> UGUIReplicationPreview::RebuildWidget()
{
	MyPreview = SNew(SReplicationPreview)
					.ReplicationType(ReplicationType)
					.Count(Count)
					.Distance(Distance)
					.Angle(Angle)
					.BackgroundBrush(&BackgroundBrush)
					.PrimaryBoxBrush(&PrimaryBoxBrush)
					.ReplicaBoxBrush(&ReplicaBoxBrush)
					.DashLineColor(DashLineColor)
					.BoxSize(BoxSize)
					.ObjectRealSize(ObjectRealSize);
	return MyPreview.ToSharedRef();
}

// UMG calls this after building the widget and after property edits in the designer, so it pushes
// the full set of values again.
void UGUIReplicationPreview::SynchronizeProperties()
{
	Super::SynchronizeProperties();
	if (MyPreview)
	{
		MyPreview->SetReplicationType(ReplicationType);
		MyPreview->SetCount(Count);
		MyPreview->SetDistance(Distance);
		MyPreview->SetAngle(Angle);
		MyPreview->SetBackgroundBrush(&BackgroundBrush);
		MyPreview->SetPrimaryBoxBrush(&PrimaryBoxBrush);
		MyPreview->SetReplicaBoxBrush(&ReplicaBoxBrush);
		MyPreview->SetDashLineColor(DashLineColor);
		MyPreview->SetBoxSize(BoxSize);
		MyPreview->SetObjectRealSize(ObjectRealSize);
	}
}

void UGUIReplicationPreview::ReleaseSlateResources(bool bReleaseChildren)
{
	Super::ReleaseSlateResources(bReleaseChildren);
	// Without this the shared pointer would keep the Slate widget alive. From here on the setters
	// just store, until the next rebuild.
	MyPreview.Reset();
}

void UGUIReplicationPreview::SetReplicationType(EReplicationType InType)
{
	ReplicationType = InType;
	if (MyPreview)
	{
		MyPreview->SetReplicationType(InType);
	}
}

void UGUIReplicationPreview::SetCount(int32 InCount)
{
	Count = InCount;
	if (MyPreview)
	{
		MyPreview->SetCount(InCount);
	}
}

void UGUIReplicationPreview::SetDistance(float InDistance)
{
	Distance = InDistance;
	if (MyPreview)
	{
		MyPreview->SetDistance(InDistance);
	}
}

void UGUIReplicationPreview::SetAngle(float InAngle)
{
	Angle = InAngle;
	if (MyPreview)
	{
		MyPreview->SetAngle(InAngle);
	}
}

void UGUIReplicationPreview::SetBackgroundBrush(const FSlateBrush& InBrush)
{
	// Copied into the member first, because the Slate widget receives the member's address; the
	// caller's brush may be a temporary.
	BackgroundBrush = InBrush;
	if (MyPreview)
	{
		MyPreview->SetBackgroundBrush(&BackgroundBrush);
	}
}

void UGUIReplicationPreview::SetPrimaryBoxBrush(const FSlateBrush& InBrush)
{
	PrimaryBoxBrush = InBrush;
	if (MyPreview)
	{
		MyPreview->SetPrimaryBoxBrush(&PrimaryBoxBrush);
	}
}

void UGUIReplicationPreview::SetReplicaBoxBrush(const FSlateBrush& InBrush)
{
	ReplicaBoxBrush = InBrush;
	if (MyPreview)
	{
		MyPreview->SetReplicaBoxBrush(&ReplicaBoxBrush);
	}
}

void UGUIReplicationPreview::SetDashLineColor(FLinearColor InColor)
{
	DashLineColor = InColor;
	if (MyPreview)
	{
		MyPreview->SetDashLineColor(InColor);
	}
}

void UGUIReplicationPreview::SetBoxSize(float InSize)
{
	BoxSize = InSize;
	if (MyPreview)
	{
		MyPreview->SetBoxSize(InSize);
	}
}

void UGUIReplicationPreview::SetObjectRealSize(float InSize)
{
	ObjectRealSize = InSize;
	if (MyPreview)
	{
		MyPreview->SetObjectRealSize(InSize);
	}
}
