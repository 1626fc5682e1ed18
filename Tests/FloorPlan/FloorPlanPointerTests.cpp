// The underlay and its scale line driven by real pointer and key events through the Slate application.
#include "FloorPlanTestFixture.h"

namespace
{
const FLinearColor DraggingTint(0.027321f, 0.502886f, 0.973445f, 1.0f);
const FLinearColor IdleTint(1.0f, 0.0f, 0.509f, 1.0f);
} // namespace

class HalvorinFloorPlanPointer : public HalvorinFloorPlan
{
protected:
	/** A real click in the middle of a widget. */
	void ClickWidget(UWidget* Widget)
	{
		TickFrame();
		App().MoveMouse(Widget->GetCachedGeometry().GetAbsolutePositionAtCoordinates(FVector2D(0.5, 0.5)));
		App().PressMouseButton(EKeys::LeftMouseButton);
		App().ReleaseMouseButton(EKeys::LeftMouseButton);
		TickFrame();
	}

	/** The set-scale toggle pressed, then the two ends clicked over the image, the pointer passing by Via. */
	UGUIFloorPlanMeasurement* DrawScaleLineByPointer(UGUIFloorPlanImage* Image, FVector2D Start, FVector2D Via, FVector2D End)
	{
		ClickWidget(Image->SetScaleButton);
		UGUIFloorPlanMeasurement* Line = Canvas()->ActiveMeasurementTool;
		if (!Line)
		{
			ADD_FAILURE() << "the toggle started no scale line";
			return nullptr;
		}
		PointerClick(Start);
		PointerTo(Via);
		PointerClick(End);
		return Line;
	}

	/** The keyboard in the line's label, its text replaced by Text. */
	void TypeIntoLabel(UGUIFloorPlanMeasurement* Line, const FString& Text)
	{
		UEditableTextBox* Box = Line->Measurement->MeasurementText;
		ASSERT_TRUE(App().SetKeyboardFocus(Box->GetCachedWidget(), EFocusCause::Mouse));
		Box->SetText(FText::GetEmpty());
		App().TypeText(Text);
		TickFrame();
	}
};

TEST_F(HalvorinFloorPlanPointer, ClicksOverTheUnderlayDrawTheScaleLineAndTheLabelAppliesIt)
{
	// 2000 x 1000 pixels: the underlay covers (0, -250)-(1000, 250), so every click below lands on the image.
	UGUIFloorPlanImage* Image = Import(2000, 1000);
	ASSERT_NE(Image, nullptr);
	UGUIFloorPlanMeasurement* Line = DrawScaleLineByPointer(Image, FVector2D(100, 0), FVector2D(400, 30), FVector2D(600, 6));
	ASSERT_NE(Line, nullptr);
	EXPECT_TRUE(Image->SetScaleButton->IsWidgetSelected());
	EXPECT_VEC2_NEAR(Line->StartPosition, FVector2D(100, 0), 0.5);
	// The end snapped onto the start's horizontal.
	EXPECT_VEC2_NEAR(Line->EndPosition, FVector2D(600, 0), 0.5);
	EXPECT_NEAR(Line->Length, 500.0f, 0.5f);
	EXPECT_VEC2_NEAR(Cast<UCanvasPanelSlot>(Image->Slot)->GetPosition(), FVector2D::ZeroVector, 1e-6) << "the clicks did not drag the image";

	// Escape in the label applies nothing and keeps the line.
	TypeIntoLabel(Line, TEXT("250"));
	App().TypeKey(EKeys::Escape);
	TickFrame();
	EXPECT_VEC2_NEAR(Image->GetImageSize(), FVector2D(1000, 500), 1e-3);
	EXPECT_EQ(Canvas()->ActiveMeasurementTool, Line);

	// Leaving the label for the canvas applies the length.
	TypeIntoLabel(Line, TEXT("250"));
	PointerClick(FVector2D(-300, 320));
	EXPECT_VEC2_NEAR(Image->GetImageSize(), FVector2D(500, 250), 1e-2);
	EXPECT_TRUE(Image->bIsScaled);
	EXPECT_EQ(Canvas()->ActiveMeasurementTool, nullptr);
	EXPECT_EQ(Line->GetParent(), nullptr);
	EXPECT_FALSE(Image->SetScaleButton->IsWidgetSelected());

	// Enter applies too: a 200-unit line typed as 2 m on the halved image.
	UGUIFloorPlanMeasurement* Second = DrawScaleLineByPointer(Image, FVector2D(100, -50), FVector2D(200, -20), FVector2D(300, -50));
	ASSERT_NE(Second, nullptr);
	UHVGameUserSettings::Get()->SetSavedLengthUnit(EHVLengthUnit::Meters);
	TypeIntoLabel(Second, TEXT("1"));
	App().TypeKey(EKeys::Enter);
	TickFrame();
	EXPECT_VEC2_NEAR(Image->GetImageSize(), FVector2D(250, 125), 1e-2);
	EXPECT_EQ(Canvas()->ActiveMeasurementTool, nullptr);
}

TEST_F(HalvorinFloorPlanPointer, TheToggleClickedAgainRemovesAnUnfinishedLine)
{
	UGUIFloorPlanImage* Image = Import(2000, 1000);
	ASSERT_NE(Image, nullptr);
	ClickWidget(Image->SetScaleButton);
	UGUIFloorPlanMeasurement* Line = Canvas()->ActiveMeasurementTool;
	ASSERT_NE(Line, nullptr);
	PointerClick(FVector2D(100, 0));
	PointerTo(FVector2D(300, 100));
	ClickWidget(Image->SetScaleButton);
	EXPECT_EQ(Canvas()->ActiveMeasurementTool, nullptr);
	EXPECT_EQ(Line->GetParent(), nullptr);
	// With no line waiting, a click on the image draws nothing.
	PointerClick(FVector2D(500, 0));
	EXPECT_EQ(Canvas()->ActiveMeasurementTool, nullptr);
}

TEST_F(HalvorinFloorPlanPointer, TheUnderlayFollowsADragAndStopsAtTheRelease)
{
	UGUIFloorPlanImage* Image = Import(2000, 1000);
	ASSERT_NE(Image, nullptr);
	UCanvasPanelSlot* CanvasSlot = Cast<UCanvasPanelSlot>(Image->Slot);
	ASSERT_NE(CanvasSlot, nullptr);
	ASSERT_NE(Image->DragImageBackground, nullptr);

	PointerTo(FVector2D(500, 100));
	App().PressMouseButton(EKeys::LeftMouseButton);
	TickFrame();
	for (int32 Step = 1; Step <= 10; ++Step)
	{
		PointerTo(FVector2D(500 + 10 * Step, 100 + 8 * Step));
	}
	EXPECT_EQ(Image->DragImageBackground->ColorAndOpacity, DraggingTint);
	// The grab point stays under the pointer: the slot moved by the pointer's way.
	EXPECT_VEC2_NEAR(CanvasSlot->GetPosition(), FVector2D(100, 80), 0.5);
	App().ReleaseMouseButton(EKeys::LeftMouseButton);
	TickFrame();
	EXPECT_EQ(Image->DragImageBackground->ColorAndOpacity, IdleTint);

	PointerTo(FVector2D(0, 300));
	EXPECT_VEC2_NEAR(CanvasSlot->GetPosition(), FVector2D(100, 80), 0.5);
	EXPECT_VEC2_NEAR(Image->GetImageTopLeft(), FVector2D(100, -170), 0.5);
}
