#include "GUI/Drawings/DimensionWidget.h"

#include "Components/Border.h"
#include "Components/EditableText.h"

void UDimensionWidget::NativeOnInitialized()
{
	Super::NativeOnInitialized();
	if (InputDistance)
	{
		InputDistance->OnTextCommitted.AddUniqueDynamic(this, &UDimensionWidget::HandleOnTextCommitted);
	}
}

FReply UDimensionWidget::NativeOnMouseButtonDown(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent)
{
	// The label lies over the scene: a click on it must neither select nor deselect what is behind it.
	return FReply::Handled();
}

float UDimensionWidget::ParseLeadingNumber(const FString& Text)
{
	// The plan's length labels read a decimal comma as a point; this label reads the same way.
	FString Typed = Text.TrimStartAndEnd();
	Typed.ReplaceInline(TEXT(","), TEXT("."));
	if (Typed.IsEmpty())
	{
		return 0.0f;
	}
	const float Value = FCString::Atof(*Typed);
	return FMath::IsFinite(Value) ? Value : 0.0f;
}

void UDimensionWidget::HandleOnTextCommitted(const FText& Text, ETextCommit::Type CommitMethod)
{
	if (CommitMethod != ETextCommit::OnEnter)
	{
		return;
	}
	OnValueCommitted.Broadcast(ParseLeadingNumber(Text.ToString()));
}

void UDimensionWidget::UpdateDistanceText(const FString& Text)
{
	if (InputDistance)
	{
		InputDistance->SetText(FText::FromString(Text));
	}
}

void UDimensionWidget::SetBorderColor(FLinearColor Color)
{
	if (BorderBackground)
	{
		BorderBackground->SetBrushColor(Color);
	}
}
