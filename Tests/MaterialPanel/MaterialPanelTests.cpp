// The material panel on the right-hand panel's material page: the units between fields and slot data, the ratio
// lock of the scale fields, the hexadecimal colour entry, the presets and emission, and which slot it edits.

#include "CoreMinimal.h"
#include "Actors/FloorGLTFActor.h"
#include "Components/Button.h"
#include "Components/EditableTextBox.h"
#include "Components/MeshComponent.h"
#include "Components/TextBlock.h"
#include "GUI/Base/GUIPropertySpinBox.h"
#include "GUI/Base/OptionButton.h"
#include "GUI/Base/SGUIPropertySpinBox.h"
#include "GUI/Panels/GUIMaterialPanel.h"
#include "GUI/Panels/GUIRightPanel.h"
#include "GUI/Slate/AnimatedToggle.h"
#include "ModelsTestGlb.h"
#include "Projects/ModelItemData.h"
#include "RightPanelTestFixture.h"
#include "Widgets/Input/SEditableText.h"

namespace
{
/** A chair of two parts with materials of their own: the seat (node 0) and the backrest (node 1). */
class FMaterialPanelTest : public FPanelsTest
{
protected:
	void SetUp() override
	{
		FPanelsTest::SetUp();
		if (HasFatalFailure())
		{
			return;
		}
		FTestModel Chair;
		Chair.Parts = {{"Seat", {-25, -25, 40}, {25, 25, 45}, 0}, {"Backrest", {-25, 20, 45}, {25, 25, 95}, 1}};
		Chair.Materials = {{0.8f, 0.2f, 0.2f, 1}, {0.2f, 0.2f, 0.8f, 1}};
		StoreModel(TEXT("720"), Chair);
		StoreRecord(TEXT("720"), TEXT("Chair"), {});
		// Two instances of the same stored model, 200 units apart. The second one serves to show
		// that edits stay with the selected object and that its last slot is not carried over to
		// another.
		ChairModel = SpawnModel(TEXT("720"), FVector(0, 150, 0));
		OtherChair = SpawnModel(TEXT("720"), FVector(200, 150, 0));
		ASSERT_TRUE(ChairModel && OtherChair);
		Frames();
		ASSERT_NE(Panel(), nullptr) << "the right panel's material page holds the material panel";
	}

	// Null while there is no right panel. SetUp asserts the result once, and after that the tests
	// use it without checking.
	UGUIMaterialPanel* Panel() const { return RightPanel() ? RightPanel()->MaterialPanel.Get() : nullptr; }

	/** The chair's component of the node named Name. */
	static UMeshComponent* Part(AFloorGLTFActor* Model, const FString& Name)
	{
		for (const auto& Entry : Model->GetMeshToMaterialIndexTextureMap())
		{
			// Matches any component whose name contains Name, and the first hit wins, so the part
			// names of a test model must not contain one another.
			if (Entry.Key && Entry.Key->GetName().Contains(Name))
			{
				return Entry.Key;
			}
		}
		return nullptr;
	}

	// Returns a reference into the model's own data, so a write through it changes the slot
	// directly. Index 0 is enough because each part has a single material.
	FMaterialTextureData& Slot(AFloorGLTFActor* Model, const FString& Name)
	{
		return Model->GetMaterialTextureData(Part(Model, Name), 0);
	}

	// Follows the panel's current target, mesh and index, so it can only be called while an object
	// is selected. After Select(nullptr) there is no target to ask.
	FMaterialTextureData& Edited() { return Panel()->TargetObject->GetMaterialTextureData(Panel()->CurrentMesh, Panel()->CurrentMaterialIndex); }

	void Select(UObject* Object)
	{
		// The frames afterwards let the opened page be laid out, which Type depends on when it
		// reads the geometry of a field.
		RightPanel()->SetSelectedObject(Object);
		Frames();
	}

	/** Types into a spin box the way the user does: click its field, type, Enter. */
	void Type(UGUIPropertySpinBox* SpinBox, const FString& Text)
	{
		ASSERT_NE(SpinBox, nullptr);
		ASSERT_TRUE(SpinBox->GetSlateSpinBox().IsValid());
		const TSharedPtr<SEditableText> Field = SpinBox->GetSlateSpinBox()->GetEditableText();
		const FGeometry& Geometry = Field->GetCachedGeometry();
		// Half of the local size is the middle of the field, converted to the absolute position
		// that the pointer uses.
		MoveTo(Geometry.LocalToAbsolute(Geometry.GetLocalSize() * 0.5));
		App().PressMouseButton();
		App().ReleaseMouseButton();
		Frames(1);
		// Key presses go to whatever has the focus, so without this check a missed click would
		// show up later as a puzzling wrong value in the slot.
		ASSERT_TRUE(Field->HasKeyboardFocus()) << TCHAR_TO_UTF8(*SpinBox->GetName()) << " takes no focus";
		App().TypeText(Text);
		App().TypeKey(EKeys::Enter);
		Frames(1);
	}

	void CommitHex(const FString& Text)
	{
		// The raw text is put into the field first, as typing would leave it. Otherwise a test for
		// a bad entry would find the old text there even if nothing had restored it. SetText does
		// not commit, so the event is sent by hand.
		Panel()->ColorHex_Input->SetText(FText::FromString(Text));
		Panel()->ColorHex_Input->OnTextCommitted.Broadcast(FText::FromString(Text), ETextCommit::OnEnter);
	}

	FString HexField() const { return Panel()->ColorHex_Input->GetText().ToString(); }

	AFloorGLTFActor* ChairModel = nullptr;
	AFloorGLTFActor* OtherChair = nullptr;
};
} // namespace

TEST_F(FMaterialPanelTest, SelectingAModelOpensThePanelOnItsFirstSlotAndNothingSelectedClosesIt)
{
	EXPECT_EQ(Panel()->GetVisibility(), ESlateVisibility::Collapsed);
	Select(ChairModel);
	EXPECT_EQ(Panel()->GetVisibility(), ESlateVisibility::Visible);
	EXPECT_EQ(Panel()->TargetObject.GetObject(), ChairModel);
	EXPECT_EQ(Panel()->CurrentMesh, Part(ChairModel, TEXT("Seat")));
	EXPECT_EQ(Panel()->CurrentMaterialIndex, 0);
	EXPECT_FALSE(Panel()->MeshNameText->GetText().IsEmpty());

	Select(nullptr);
	EXPECT_EQ(Panel()->GetVisibility(), ESlateVisibility::Collapsed);
	EXPECT_EQ(Panel()->TargetObject.GetObject(), nullptr);
	EXPECT_EQ(Panel()->CurrentMesh, nullptr);
	// With nothing selected the index is -1, because 0 is a valid slot.
	EXPECT_EQ(Panel()->CurrentMaterialIndex, -1);
	EXPECT_TRUE(Panel()->MeshNameText->GetText().IsEmpty());
}

TEST_F(FMaterialPanelTest, ItReturnsToTheLastSlotOfTheSameObjectAndStartsAnotherAtItsFirstSlotWithData)
{
	Select(ChairModel);
	UMeshComponent* Backrest = Part(ChairModel, TEXT("Backrest"));
	// Moves the panel off the seat, where a fresh selection starts. Only a remembered slot can
	// then explain the backrest after reopening.
	Panel()->HandleTargetMaterialChanged(Backrest, 0);
	Select(nullptr);
	Select(ChairModel);
	EXPECT_EQ(Panel()->CurrentMesh, Backrest) << "reopening for the same object returns to its last slot";

	// The other chair's first component has lost its slot data: the backrest, its first with data, is chosen.
	for (auto& Entry : OtherChair->GetMeshToMaterialIndexTextureMap())
	{
		// Entry is a reference, so this empties the model's own map. The break limits it to the
		// first component, and the others keep their data.
		Entry.Value.MaterialIndexToData.Empty();
		break;
	}
	// The expected mesh is found by walking the map in its own order, so the check holds for
	// whichever component comes first with data.
	UMeshComponent* FirstWithData = nullptr;
	for (auto& Entry : OtherChair->GetMeshToMaterialIndexTextureMap())
	{
		if (Entry.Value.MaterialIndexToData.Num() > 0)
		{
			FirstWithData = Entry.Key;
			break;
		}
	}
	ASSERT_NE(FirstWithData, nullptr);
	Select(OtherChair);
	EXPECT_EQ(Panel()->CurrentMesh, FirstWithData);
}

TEST_F(FMaterialPanelTest, FieldsStoreRotationInTurnsAndOffsetsAsFractions)
{
	Select(ChairModel);
	Type(Panel()->MaterialRotation_Input, TEXT("90"));
	// The field takes degrees and the slot keeps turns: 90 / 360 = 0.25. The offsets are typed as
	// percentages, so 50 is stored as 0.5.
	EXPECT_NEAR(Edited().CurrentRotation, 0.25f, 1e-5f);
	Type(Panel()->MaterialOffsetX_Input, TEXT("50"));
	EXPECT_NEAR(Edited().CurrentOffset.X, 0.5, 1e-5);
	EXPECT_NEAR(Edited().CurrentOffset.Y, 0.0, 1e-5);
	Type(Panel()->MaterialOffsetY_Input, TEXT("25"));
	EXPECT_NEAR(Edited().CurrentOffset.X, 0.5, 1e-5) << "the other offset stays";
	EXPECT_NEAR(Edited().CurrentOffset.Y, 0.25, 1e-5);
}

TEST_F(FMaterialPanelTest, TheRatioLockScalesBothAxesUnlessTheEditedAxisIsZero)
{
	Select(ChairModel);
	UMeshComponent* Seat = Panel()->CurrentMesh;
	Panel()->SameResizeMaterialButton->SetSelected(true);

	ChairModel->UpdateScale(Seat, 0, FVector2D(2, 1));
	// UpdateScale wrote to the model behind the panel's back, so the fields are reloaded before
	// one of them is edited.
	Panel()->UpdateUIFromSlot();
	Type(Panel()->MaterialScaleX_Input, TEXT("4"));
	EXPECT_NEAR(Edited().CurrentScale.X, 4.0, 1e-5);
	// X goes from 2 to 4, a factor of 2, and the lock applies the same factor to Y: 1 becomes 2.
	// The Y field has to show the new value too, not just the slot.
	EXPECT_NEAR(Edited().CurrentScale.Y, 2.0, 1e-5);
	EXPECT_NEAR(Panel()->MaterialScaleY_Input->GetValue(), 2.0f, 1e-5f);

	// The fields are not reloaded by hand this time. A ratio taken from the 4 typed earlier would
	// turn Y into 0.75, while a ratio taken from the slot's 0 would divide by zero. The expected
	// result is that Y stays at 1.
	ChairModel->UpdateScale(Seat, 0, FVector2D(0, 1));
	Type(Panel()->MaterialScaleX_Input, TEXT("3"));
	EXPECT_NEAR(Edited().CurrentScale.X, 3.0, 1e-5);
	EXPECT_NEAR(Edited().CurrentScale.Y, 1.0, 1e-5) << "with X at 0 the ratio is unknown, so only X changes";

	Panel()->SameResizeMaterialButton->SetSelected(false);
	Type(Panel()->MaterialScaleY_Input, TEXT("5"));
	EXPECT_NEAR(Edited().CurrentScale.X, 3.0, 1e-5);
	EXPECT_NEAR(Edited().CurrentScale.Y, 5.0, 1e-5);
}

TEST_F(FMaterialPanelTest, HexEntriesSetTheColourAndBadOnesRestoreTheField)
{
	Select(ChairModel);
	// Hex digits are sRGB while the slot stores linear colour, so the expected value is converted:
	// 0x88 is about 0.533 in sRGB and about 0.246 in linear. Alpha is not converted, only divided
	// by 255.
	const FLinearColor Orange = FLinearColor::FromSRGBColor(FColor(0xFF, 0x88, 0x00, 0xFF));
	struct FCase
	{
		const TCHAR* Text;
		uint8 Alpha;
		const TCHAR* Field;
	};
	// The hash, the letter case and surrounding spaces make no difference. Short forms double each
	// digit, so "f80" reads as ff8800 and "F80C" as ff8800cc, and without alpha digits the colour
	// is opaque. The field then shows the full eight digits in capitals.
	const FCase Valid[] = {
		{TEXT("#ff8800"), 0xFF, TEXT("#FF8800FF")},
		{TEXT("ff8800"), 0xFF, TEXT("#FF8800FF")},
		{TEXT(" FF8800 "), 0xFF, TEXT("#FF8800FF")},
		{TEXT("f80"), 0xFF, TEXT("#FF8800FF")},
		{TEXT("F80C"), 0xCC, TEXT("#FF8800CC")},
		{TEXT("#FF880080"), 0x80, TEXT("#FF880080")},
	};
	for (const FCase& Case : Valid)
	{
		// Back to white before each entry, because the cases share one colour and a rejected entry
		// would otherwise pass on the result of the one before.
		ChairModel->UpdateBaseColorFactor(Panel()->CurrentMesh, 0, FLinearColor::White);
		CommitHex(Case.Text);
		const FLinearColor Colour = Edited().CurrentColor;
		EXPECT_NEAR(Colour.R, Orange.R, 1e-4f) << TCHAR_TO_UTF8(Case.Text);
		EXPECT_NEAR(Colour.G, Orange.G, 1e-4f) << TCHAR_TO_UTF8(Case.Text);
		EXPECT_NEAR(Colour.B, Orange.B, 1e-4f) << TCHAR_TO_UTF8(Case.Text);
		EXPECT_NEAR(Colour.A, Case.Alpha / 255.0f, 1e-4f) << TCHAR_TO_UTF8(Case.Text);
		EXPECT_EQ(HexField(), FString(Case.Field)) << TCHAR_TO_UTF8(Case.Text);
		EXPECT_EQ(Panel()->ColorButton->BackgroundColor, Colour);
	}

	ChairModel->UpdateBaseColorFactor(Panel()->CurrentMesh, 0, FLinearColor::White);
	for (const TCHAR* Bad : {TEXT("ff880"), TEXT("ff88g0"), TEXT(""), TEXT("#")})
	{
		// Among these are five digits, which fit none of the accepted lengths, and a "g", which is
		// no hex digit. A bad entry must leave the slot white and put the text of the slot's
		// colour back into the field.
		CommitHex(Bad);
		EXPECT_EQ(Edited().CurrentColor, FLinearColor::White) << TCHAR_TO_UTF8(Bad);
		EXPECT_EQ(HexField(), TEXT("#FFFFFFFF")) << TCHAR_TO_UTF8(Bad);
	}

	// Escape ends the edit without a commit.
	Panel()->ColorHex_Input->OnTextCommitted.Broadcast(FText::FromString(TEXT("000")), ETextCommit::OnCleared);
	// "000" would be a valid short entry for black, so the colour staying white shows that the
	// commit type was what stopped it, not the text.
	EXPECT_EQ(Edited().CurrentColor, FLinearColor::White);
}

TEST_F(FMaterialPanelTest, MatteTurnsTheFactorsOnAndEmissionOnFromNothingGlowsWhite)
{
	Select(ChairModel);
	FMaterialTextureData& Data = Edited();
	Data.bHasMetallicFactor = false;
	Data.bHasRoughnessFactor = false;
	// The flags were cleared directly in the slot, so the panel has to be told to read it again
	// before its widgets can reflect them.
	Panel()->UpdateUIFromSlot();
	EXPECT_FALSE(Panel()->MaterialMetallic_Input->GetIsEnabled());
	EXPECT_EQ(Panel()->EnableMetallicButton->GetVisibility(), ESlateVisibility::Visible);

	Panel()->OnSetMatteDataClicked();
	EXPECT_TRUE(Edited().bHasMetallicFactor);
	EXPECT_TRUE(Edited().bHasRoughnessFactor);
	// The values compared here are what the fields display. The preset has to switch both factors
	// on as well, since the metallic field was disabled a moment ago.
	EXPECT_NEAR(Panel()->MaterialMetallic_Input->GetValue(), 0.0f, 1e-4f);
	EXPECT_NEAR(Panel()->MaterialRoughness_Input->GetValue(), 85.0f, 1e-3f);
	EXPECT_NEAR(Panel()->MaterialNormalScale_Input->GetValue(), 0.02f, 1e-5f);
	EXPECT_TRUE(Panel()->MaterialMetallic_Input->GetIsEnabled());
	EXPECT_EQ(Panel()->EnableMetallicButton->GetVisibility(), ESlateVisibility::Collapsed);
	EXPECT_EQ(Panel()->EnableRoughnessButton->GetVisibility(), ESlateVisibility::Collapsed);

	ChairModel->DisableEmissive(Panel()->CurrentMesh, 0);
	// Strength and colour are wiped along with the flags, so there is no earlier emission to come
	// back to. Switching on must then supply strength 1 and white, because a strength of 0 or
	// black would give no visible glow.
	Edited().CurrentEmissiveStrength = 0.0f;
	Edited().CurrentEmissiveFactor = FLinearColor::Black;
	Panel()->UpdateUIFromSlot();
	EXPECT_EQ(Panel()->EmissivePanel->GetVisibility(), ESlateVisibility::Collapsed);
	Panel()->OnEnableEmissiveToggleChanged(true);
	EXPECT_NEAR(Panel()->MaterialEmissiveStrength_Input->GetValue(), 1.0f, 1e-5f);
	EXPECT_EQ(Panel()->EmissiveColorButton->BackgroundColor, FLinearColor::White);
	EXPECT_EQ(Panel()->EmissivePanel->GetVisibility(), ESlateVisibility::SelfHitTestInvisible);
	Panel()->OnEnableEmissiveToggleChanged(false);
	EXPECT_EQ(Panel()->EmissivePanel->GetVisibility(), ESlateVisibility::Collapsed);
	// Passes as soon as one of the two flags is off; it does not require both to be cleared.
	EXPECT_FALSE(Edited().bHasEmissiveStrength && Edited().bHasEmissiveFactor);
}

TEST_F(FMaterialPanelTest, EditsReachOnlyTheEditedSlotAndFollowAReplacedMaterial)
{
	Select(ChairModel);
	// A copy taken before the edit. It serves as the expected value for the untouched backrest
	// and, further down, for the hex text the panel shows after following it.
	const FLinearColor BackrestColour = Slot(ChairModel, TEXT("Backrest")).CurrentColor;
	CommitHex(TEXT("#00FF00"));
	EXPECT_EQ(Slot(ChairModel, TEXT("Backrest")).CurrentColor, BackrestColour);
	EXPECT_NE(Slot(OtherChair, TEXT("Seat")).CurrentColor, Edited().CurrentColor) << "the other chair is not edited";

	// The object reports a replaced material on the backrest: the panel follows it.
	UMeshComponent* Backrest = Part(ChairModel, TEXT("Backrest"));
	// Only the event is sent and no material is changed, so the switch to the backrest can come
	// from nothing but the panel's subscription to this model.
	ChairModel->OnMaterialApplied.Broadcast(Backrest, 0);
	EXPECT_EQ(Panel()->CurrentMesh, Backrest);
	EXPECT_EQ(HexField(), UGUIMaterialPanel::ToHexText(BackrestColour));

	// Once closed, the other chair's events no longer reach the panel, nor this one's.
	Select(nullptr);
	// A handler that was still bound would put the seat into CurrentMesh, as the same broadcast
	// did with the backrest above. Null shows that closing removed it.
	ChairModel->OnMaterialApplied.Broadcast(Part(ChairModel, TEXT("Seat")), 0);
	EXPECT_EQ(Panel()->CurrentMesh, nullptr);
}
