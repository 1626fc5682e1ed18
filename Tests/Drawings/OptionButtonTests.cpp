/*
 * Checks how option buttons, tool buttons and browser entries look and what they report. Most
 * tests create a widget from its project layout, show it in a fixed slot, drive it with the mouse
 * or direct calls, and then read its child widgets or a listener's log. Properties that shape the
 * first appearance are set between MakeButton and Show. Tests that loop over cases remove each
 * button at the end of its pass, because the next one takes the same slot.
 */
#include "DrawingTestFixture.h"

#include "Components/Button.h"
#include "Components/Image.h"
#include "Components/TextBlock.h"
#include "Engine/Texture2D.h"
#include "GUI/Base/GUIBrowserOption.h"
#include "GUI/Base/GUIBrowserOptionData.h"
#include "GUI/Base/GUITool.h"
#include "GUI/Base/OptionButton.h"
#include "Blueprint/WidgetLayout.h"
#include "InputCoreTypes.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "Styling/CoreStyle.h"

namespace
{
// The state colours all differ, and each outline is 0.01 above its fill in red, green and blue, so
// a mix-up of states or of fill and outline fails a comparison. Template marks brushes that the
// button has left untinted.
const FLinearColor Normal(0.1f, 0.2f, 0.3f, 1.0f);
const FLinearColor NormalOutline(0.11f, 0.21f, 0.31f, 1.0f);
const FLinearColor Hovered(0.4f, 0.5f, 0.6f, 1.0f);
const FLinearColor HoveredOutline(0.41f, 0.51f, 0.61f, 1.0f);
const FLinearColor Selected(0.7f, 0.8f, 0.9f, 1.0f);
const FLinearColor SelectedOutline(0.71f, 0.81f, 0.91f, 1.0f);
const FLinearColor Template(0.9f, 0.9f, 0.9f, 1.0f);
} // namespace

/** Option buttons from their layouts, shown at (100, 100) in 64 x 64 viewport slots above the canvas. */
class FOptionButtonTest : public FDrawingFieldTest
{
protected:
	// Creates the widget and places it but does not show it, which leaves the caller room to set
	// properties first. On failure it records the error and returns null, so callers assert on the
	// result before using it.
	template <class T>
	T* MakeButton(const TCHAR* LayoutPath)
	{
		UClass* Layout = LoadClass<UUserWidget>(nullptr, LayoutPath);
		if (!Layout)
		{
			ADD_FAILURE() << "layout does not load";
			return nullptr;
		}
		T* Button = CreateWidget<T>(Player(), Layout);
		if (!Button)
		{
			ADD_FAILURE() << "button is not made";
			return nullptr;
		}
		Button->SetAnchorsInViewport(FAnchors(0, 0, 0, 0));
		Button->SetDesiredSizeInViewport(FVector2D(64, 64));
		Button->SetPositionInViewport(FVector2D(100, 100));
		Keep.Emplace(Button);
		return Button;
	}

	void Show(UUserWidget* Widget)
	{
		Widget->AddToViewport(10);
		// Without this frame the widget has no laid-out geometry, and mouse positions could not
		// hit it.
		TickFrame();
	}

	// Text and image get the same three colours as the button fill, so one expected colour per
	// case covers the caption and the icon. The style's own tints are set to Template to tell them
	// apart from the state tints.
	static void SetColours(UOptionButton* Button)
	{
		Button->NormalButtonColor = Normal;
		Button->NormalButtonOutlineColor = NormalOutline;
		Button->HoveredButtonColor = Hovered;
		Button->HoveredButtonOutlineColor = HoveredOutline;
		Button->SelectedButtonColor = Selected;
		Button->SelectedButtonOutlineColor = SelectedOutline;
		Button->NormalTextColor = FSlateColor(Normal);
		Button->HoveredTextColor = FSlateColor(Hovered);
		Button->SelectedTextColor = FSlateColor(Selected);
		Button->NormalImageColor = Normal;
		Button->HoveredImageColor = Hovered;
		Button->SelectedImageColor = Selected;
		FButtonStyle Style;
		Style.Normal.TintColor = FSlateColor(Template);
		Style.Hovered.TintColor = FSlateColor(Template);
		Style.Pressed.TintColor = FSlateColor(Template);
		Button->ButtonStyle = Style;
	}

	// The slot covers 100 to 164 on both axes, so this is its centre, 100 + 32.
	const FVector2D Inside = FVector2D(132, 132);
	const FVector2D Outside = FVector2D(900, 600);
};

TEST_F(FOptionButtonTest, EachStateShowsItsColoursAndImages)
{
	struct FCase
	{
		bool bSelected;
		bool bHovered;
		bool bImageChange;
		FLinearColor Colour;
		int32 Image; // 0 normal, 1 hovered, 2 selected
	};
	// Selection wins over hover: with both set, the colour is Selected. The image follows the
	// state only in image change mode; otherwise the normal image stays and only its tint changes,
	// as the second row shows with the Hovered colour and image 0.
	const FCase Cases[] = {
		{false, false, false, Normal, 0},
		{false, true, false, Hovered, 0},
		{false, true, true, Hovered, 1},
		{true, false, false, Selected, 0},
		{true, false, true, Selected, 2},
		{true, true, true, Selected, 2},
		{true, true, false, Selected, 0},
	};
	int32 Row = 0;
	for (const FCase& Case : Cases)
	{
		UOptionButton* Button = MakeButton<UOptionButton>(TEXT("/Game/UI/Base/WBP_OptionButton.WBP_OptionButton_C"));
		ASSERT_NE(Button, nullptr);
		// Three separate textures let the pointer comparison below tell which image is shown.
		UTexture2D* Images[] = {NewObject<UTexture2D>(Button), NewObject<UTexture2D>(Button), NewObject<UTexture2D>(Button)};
		SetColours(Button);
		Button->NormalImage = Images[0];
		Button->HoveredImage = Images[1];
		Button->SelectedImage = Images[2];
		Button->bIsImageChangeMode = Case.bImageChange;
		// An earlier hovered case leaves the pointer over the slot, which would make this button
		// start out hovered.
		App().MoveMouse(Outside);
		Show(Button);
		ASSERT_TRUE(Button->Button && Button->ButtonIcon && Button->ButtonTextBlock);
		Button->SetSelected(Case.bSelected);
		if (Case.bHovered)
		{
			App().MoveMouse(Inside);
		}
		EXPECT_EQ(Button->bIsHovered, Case.bHovered) << "row " << Row;
		EXPECT_EQ(Button->ButtonTextBlock->ColorAndOpacity.GetSpecifiedColor(), Case.Colour) << "row " << Row;
		EXPECT_EQ(Button->ButtonIcon->ColorAndOpacity, Case.Colour) << "row " << Row;
		EXPECT_EQ(Button->ButtonIcon->GetBrush().GetResourceObject(), Images[Case.Image]) << "row " << Row;
		EXPECT_EQ(Button->ButtonIcon->GetRenderOpacity(), 1.0f) << "row " << Row;

		const FButtonStyle& Style = Button->Button->GetStyle();
		// Hover does not enter into this, because the style holds separate brushes for normal,
		// hovered and pressed. A hovered, unselected button still has the Normal tint in its
		// normal brush.
		const FLinearColor ExpectedNormal = Case.bSelected ? Selected : Normal;
		const FLinearColor ExpectedOutline = Case.bSelected ? SelectedOutline : NormalOutline;
		EXPECT_EQ(Style.Normal.TintColor.GetSpecifiedColor(), ExpectedNormal) << "row " << Row;
		EXPECT_EQ(Style.Normal.OutlineSettings.Color.GetSpecifiedColor(), ExpectedOutline) << "row " << Row;
		// Selected with the hover override: hovered and pressed look selected; otherwise they take the hover colours.
		const FLinearColor ExpectedHover = Case.bSelected ? Selected : Hovered;
		EXPECT_EQ(Style.Hovered.TintColor.GetSpecifiedColor(), ExpectedHover) << "row " << Row;
		EXPECT_EQ(Style.Pressed.TintColor.GetSpecifiedColor(), ExpectedHover) << "row " << Row;
		Button->RemoveFromParent();
		++Row;
	}
}

TEST_F(FOptionButtonTest, HoverStyleRulesWithoutTheOverride)
{
	struct FCase
	{
		bool bSelected;
		bool bUseHover;
		FLinearColor Hover;
		FLinearColor Pressed;
	};
	// With the override off, the hover and pressed brushes follow other rules. A selected button
	// never tints its pressed brush, so Template shows through, and it tints the hovered one only
	// if the hover state is in use. An unselected button gives both brushes the same colour:
	// Hovered with the hover state, Normal without it.
	const FCase Cases[] = {
		{true, true, Hovered, Template},
		{true, false, Template, Template},
		{false, true, Hovered, Hovered},
		{false, false, Normal, Normal},
	};
	int32 Row = 0;
	for (const FCase& Case : Cases)
	{
		UOptionButton* Button = MakeButton<UOptionButton>(TEXT("/Game/UI/Base/WBP_OptionButton.WBP_OptionButton_C"));
		ASSERT_NE(Button, nullptr);
		SetColours(Button);
		// This flag must be off for the table above to apply; the preceding test covers the button
		// with its default setting.
		Button->bOverrideButtonHoverState = false;
		Button->bUseHoverState = Case.bUseHover;
		Show(Button);
		Button->SetSelected(Case.bSelected);
		const FButtonStyle& Style = Button->Button->GetStyle();
		EXPECT_EQ(Style.Hovered.TintColor.GetSpecifiedColor(), Case.Hover) << "row " << Row;
		EXPECT_EQ(Style.Pressed.TintColor.GetSpecifiedColor(), Case.Pressed) << "row " << Row;

		// Without the hover state the caption keeps its normal colour under the pointer.
		App().MoveMouse(Inside);
		// The caption can differ from the brush under the pointer: in the first case the hovered
		// brush is tinted Hovered, yet the caption stays Selected.
		const FLinearColor Caption = Case.bSelected ? Selected : (Case.bUseHover ? Hovered : Normal);
		EXPECT_EQ(Button->ButtonTextBlock->ColorAndOpacity.GetSpecifiedColor(), Caption) << "row " << Row;
		// Leaves the slot clear, so the next button does not appear under the pointer.
		App().MoveMouse(Outside);
		Button->RemoveFromParent();
		++Row;
	}
}

// No colours or images are set here, so the values read are those the class and its layout supply.
TEST_F(FOptionButtonTest, DefaultsDrawASelectedIconMagenta)
{
	UOptionButton* Button = MakeButton<UOptionButton>(TEXT("/Game/UI/Base/WBP_OptionButton.WBP_OptionButton_C"));
	ASSERT_NE(Button, nullptr);
	Show(Button);
	EXPECT_EQ(Button->OptionSize, FVector2D(64, 64));
	// The class keeps a 32 x 32 icon; the project's layout, whose buttons have no icons, leaves it no room.
	EXPECT_EQ(GetDefault<UOptionButton>()->ImageSize, FVector2D(32, 32));
	EXPECT_EQ(Button->ImageSize, FVector2D(0, 0));
	// The icon takes its size from ImageSize, so a layout that sets zero there also gives the icon
	// zero size.
	EXPECT_EQ(Button->ButtonIcon->DesiredSizeOverride, Button->ImageSize);
	EXPECT_EQ(Button->ButtonIcon->GetRenderOpacity(), 0.0f) << "no image, no icon";
	Button->SetSelected(true);
	// Magenta is the default selected image colour, while the selected caption defaults to white.
	// A button that shows an icon and can be selected therefore needs its own SelectedImageColor.
	EXPECT_EQ(Button->ButtonIcon->ColorAndOpacity, FLinearColor(1, 0, 1, 1));
	EXPECT_EQ(Button->ButtonTextBlock->ColorAndOpacity.GetSpecifiedColor(), FLinearColor(1, 1, 1, 1));
}

// The icon is hidden through its render opacity and not its visibility, so clearing it does not
// shift the caption.
TEST_F(FOptionButtonTest, SetButtonIconShowsOrHidesTheIcon)
{
	UOptionButton* Button = MakeButton<UOptionButton>(TEXT("/Game/UI/Base/WBP_OptionButton.WBP_OptionButton_C"));
	ASSERT_NE(Button, nullptr);
	Show(Button);
	UTexture2D* Icon = NewObject<UTexture2D>(Button);
	Button->SetButtonIcon(Icon);
	EXPECT_EQ(Button->ButtonIcon->GetRenderOpacity(), 1.0f);
	EXPECT_EQ(Button->ButtonIcon->GetBrush().GetResourceObject(), Icon);
	Button->SetButtonIcon(nullptr);
	EXPECT_EQ(Button->ButtonIcon->GetRenderOpacity(), 0.0f);
	// Clearing the icon also clears the stored image, so a later state change has no old picture
	// to bring back.
	EXPECT_EQ(Button->NormalImage, nullptr);
	EXPECT_TRUE(Button->ButtonIcon->IsVisible()) << "the icon keeps its space";

	// The text is read back twice, from the caption widget and from the button, because both must
	// agree.
	Button->SetButtonText(FText::FromString(TEXT("Walls")));
	EXPECT_EQ(Button->ButtonTextBlock->GetText().ToString(), TEXT("Walls"));
	EXPECT_EQ(Button->GetButtonText().ToString(), TEXT("Walls"));
}

TEST_F(FOptionButtonTest, ClicksSwitchAndBroadcastInOrder)
{
	struct FCase
	{
		bool bAutoSwitch;
		TArray<FString> Expected;
		bool bSelectedAfter;
	};
	// With auto switch the selection is broadcast before the click, so a click handler already
	// sees the new state. Without it the click is reported alone and the button stays unselected,
	// leaving selection to the owner.
	const FCase Cases[] = {
		{true, {TEXT("B:Selected(true)"), TEXT("B:Clicked")}, true},
		{false, {TEXT("B:Clicked")}, false},
	};
	for (const FCase& Case : Cases)
	{
		UOptionButton* Button = MakeButton<UOptionButton>(TEXT("/Game/UI/Base/WBP_OptionButton.WBP_OptionButton_C"));
		ASSERT_NE(Button, nullptr);
		Button->bIsAutoSwitchState = Case.bAutoSwitch;
		Show(Button);
		// A new listener for each case starts with an empty log, so the comparison covers exactly
		// one click.
		UDrawingTestListener* Listener = MakeListener(TEXT("B"));
		Button->OnClicked.AddDynamic(Listener, &UDrawingTestListener::HandleOptionClicked);
		Button->OnSelected.AddDynamic(Listener, &UDrawingTestListener::HandleOptionSelected);
		Click(Inside, EKeys::LeftMouseButton);
		EXPECT_EQ(Listener->Log, Case.Expected) << "auto switch " << Case.bAutoSwitch;
		EXPECT_EQ(Button->IsWidgetSelected(), Case.bSelectedAfter);
		Button->RemoveFromParent();
	}
}

// Setting the state a button already has is not filtered out: two calls with true give two
// broadcasts. Handlers must therefore cope with repeats. The button is never shown here, so the
// broadcast does not depend on being in the viewport.
TEST_F(FOptionButtonTest, SetSelectedBroadcastsEveryTime)
{
	UOptionButton* Button = MakeButton<UOptionButton>(TEXT("/Game/UI/Base/WBP_OptionButton.WBP_OptionButton_C"));
	ASSERT_NE(Button, nullptr);
	UDrawingTestListener* Listener = MakeListener(TEXT("B"));
	Button->OnSelected.AddDynamic(Listener, &UDrawingTestListener::HandleOptionSelected);
	Button->SetSelected(true);
	Button->SetSelected(true);
	Button->SetSelected(false);
	EXPECT_EQ(Listener->Log, TArray<FString>({TEXT("B:Selected(true)"), TEXT("B:Selected(true)"), TEXT("B:Selected(false)")}));
}

TEST_F(FOptionButtonTest, AToolClickSwitchesThenReportsTheTool)
{
	UGUITool* Tool = MakeButton<UGUITool>(TEXT("/Game/UI/Base/WBP_GUITool.WBP_GUITool_C"));
	ASSERT_NE(Tool, nullptr);
	Show(Tool);
	// A button shown a second time must still report once.
	Tool->RemoveFromParent();
	Show(Tool);
	// Bound after both showings, so the log holds only what the click causes. Had the second
	// showing bound the inner button again, the entries would appear twice.
	UDrawingTestListener* Listener = MakeListener(TEXT("B"));
	Tool->OnClicked.AddDynamic(Listener, &UDrawingTestListener::HandleOptionClicked);
	Tool->OnSelected.AddDynamic(Listener, &UDrawingTestListener::HandleOptionSelected);
	Tool->OnToolSelected.AddDynamic(Listener, &UDrawingTestListener::HandleToolSelected);
	Click(Inside, EKeys::LeftMouseButton);
	// The tool event comes last, when the selection has changed and the general click has gone
	// out. It carries the button itself, which the listener logs by object name.
	const TArray<FString> Expected = {TEXT("B:Selected(true)"), TEXT("B:Clicked"), TEXT("B:ToolSelected(") + Tool->GetName() + TEXT(")")};
	EXPECT_EQ(Listener->Log, Expected);
}

TEST_F(FOptionButtonTest, ABrowserEntryReportsItsIdAndNeverStaysSelected)
{
	struct FCase
	{
		const TCHAR* OptionId;
		const TCHAR* Name;
		const TCHAR* Reported;
	};
	// The first entry reports its id and the second its name.
	const FCase Cases[] = {
		{TEXT("brand-7"), TEXT("Oakwood"), TEXT("brand-7")},
		{TEXT(""), TEXT("Lamps"), TEXT("Lamps")},
	};
	for (const FCase& Case : Cases)
	{
		UGUIBrowserOption* Entry = MakeButton<UGUIBrowserOption>(TEXT("/Game/UI/Base/WBP_GUIBrowserOption.WBP_GUIBrowserOption_C"));
		ASSERT_NE(Entry, nullptr);
		Show(Entry);
		UGUIBrowserOptionData* Data = NewObject<UGUIBrowserOptionData>();
		// The item has no owner that keeps it alive, and a local pointer does not protect it from
		// garbage collection.
		Keep.Emplace(Data);
		Data->OptionType = EBrowserOptionType::Brand;
		Data->OptionId = Case.OptionId;
		Data->OptionName = Case.Name;
		TArray<FString> Reported;
		// The callback writes to a local array by reference, so it may run only during this pass
		// of the loop; the click below is the one expected call.
		Data->OnOptionClicked = [&Reported](const FString& Id)
		{ Reported.Add(Id); };
		// Assigns the item through the list entry interface, the same route a list view takes when
		// it hands an entry its item.
		static_cast<IUserObjectListEntry*>(Entry)->NativeOnListItemObjectSet(Data);
		EXPECT_EQ(Entry->OptionId, Case.OptionId);
		EXPECT_EQ(Entry->ButtonTextBlock->GetText().ToString(), Case.Name);

		// Moving and pressing are separate steps here, unlike in Click, so that the hover effect
		// can be checked in between.
		App().MoveMouse(Inside);
		EXPECT_EQ(Entry->GetRenderTransform().Translation, FVector2D(-1, -1)) << "the entry lifts while hovered";
		App().PressMouseButton(EKeys::LeftMouseButton);
		App().ReleaseMouseButton(EKeys::LeftMouseButton);
		EXPECT_EQ(Reported, TArray<FString>({Case.Reported}));
		// The click is reported but leaves no selection behind, unlike a plain option button with
		// auto switch on.
		EXPECT_FALSE(Entry->IsWidgetSelected());
		App().MoveMouse(Outside);
		// The lift is a render offset of one unit up and to the left, and it must return to zero
		// once the pointer leaves.
		EXPECT_EQ(Entry->GetRenderTransform().Translation, FVector2D(0, 0));
		Entry->RemoveFromParent();
	}
}

// List views reuse entry widgets, so whatever one item put on an entry must be gone when the next
// is assigned.
TEST_F(FOptionButtonTest, ARecycledBrowserEntryShowsOnlyItsNewItem)
{
	UGUIBrowserOption* Entry = MakeButton<UGUIBrowserOption>(TEXT("/Game/UI/Base/WBP_GUIBrowserOption.WBP_GUIBrowserOption_C"));
	ASSERT_NE(Entry, nullptr);
	Show(Entry);
	// Plays the part of a picture left by an earlier item; the category assigned next brings none
	// of its own.
	Entry->SetButtonIcon(NewObject<UTexture2D>(Entry));

	UGUIBrowserOptionData* Category = NewObject<UGUIBrowserOptionData>();
	Keep.Emplace(Category);
	Category->OptionId = TEXT("cat-3");
	Category->OptionName = TEXT("Chairs");
	static_cast<IUserObjectListEntry*>(Entry)->NativeOnListItemObjectSet(Category);
	EXPECT_EQ(Entry->ButtonIcon->GetBrush().GetResourceObject(), nullptr) << "the old item's picture goes at once";
	EXPECT_EQ(Entry->OptionId, TEXT("cat-3"));
	EXPECT_EQ(Entry->GetButtonText().ToString(), TEXT("Chairs"));

	// Something that is not an option item leaves the entry cleared and reports no one.
	TArray<FString> Reported;
	// Set on the item that is about to be replaced: if the entry still held on to it, the click
	// below would land in Reported.
	Category->OnOptionClicked = [&Reported](const FString& Id)
	{ Reported.Add(Id); };
	// The listener is merely a handy object of a class other than the option data.
	static_cast<IUserObjectListEntry*>(Entry)->NativeOnListItemObjectSet(NewObject<UDrawingTestListener>());
	// Called directly, so the result depends only on the entry's own handling and not on the
	// pointer or layout.
	Entry->OnOptionButtonClicked();
	EXPECT_TRUE(Reported.IsEmpty());
	EXPECT_FALSE(Entry->IsWidgetSelected());
}

TEST_F(FOptionButtonTest, AButtonWithoutItsChildrenStillWorks)
{
	// The native class is used without a layout, so nothing supplies the inner button, icon or
	// caption.
	UOptionButton* Button = CreateWidget<UOptionButton>(Player(), UOptionButton::StaticClass());
	ASSERT_NE(Button, nullptr);
	Keep.Emplace(Button);
	Show(Button);
	UDrawingTestListener* Listener = MakeListener(TEXT("B"));
	Button->OnClicked.AddDynamic(Listener, &UDrawingTestListener::HandleOptionClicked);
	Button->OnSelected.AddDynamic(Listener, &UDrawingTestListener::HandleOptionSelected);
	UTexture2D* Icon = NewObject<UTexture2D>(Button);
	// The calls from here to the unhover run the paths that would normally update those children.
	// Hover and click are invoked by hand because there is no inner button to receive the mouse.
	Button->SetButtonIcon(Icon);
	Button->SetButtonText(FText::FromString(TEXT("Walls")));
	Button->SetSelectedButtonColor(Hovered);
	Button->UpdateButtonTextColor(FSlateColor(Normal));
	Button->OnButtonHovered();
	Button->OnButtonClicked();
	Button->OnButtonUnhovered();
	// The button keeps icon, text and colour in its own properties, so they can be read back
	// without any child to show them.
	EXPECT_EQ(Button->NormalImage, Icon);
	EXPECT_EQ(Button->GetButtonText().ToString(), TEXT("Walls"));
	EXPECT_EQ(Button->SelectedButtonColor, Hovered);
	// Auto switch was not set here, so this also shows that the class has it on by default.
	EXPECT_EQ(Listener->Log, TArray<FString>({TEXT("B:Selected(true)"), TEXT("B:Clicked")}));
}

TEST_F(FOptionButtonTest, TheStateTintsGoOnACopyOfTheEngineButtonStyle)
{
	UOptionButton* Button = MakeButton<UOptionButton>(TEXT("/Game/UI/Base/WBP_OptionButton.WBP_OptionButton_C"));
	ASSERT_NE(Button, nullptr);
	Show(Button);
	// The engine's style is the yardstick: shape, corners and padding must match it, while the
	// tints must come from the button's own state colours.
	const FButtonStyle& Engine = FCoreStyle::Get().GetWidgetStyle<FButtonStyle>(FName(TEXT("Button")));
	const FButtonStyle& Shown = Button->Button->GetStyle();
	EXPECT_EQ(Shown.Normal.DrawAs, Engine.Normal.DrawAs);
	EXPECT_EQ(Shown.Normal.OutlineSettings.CornerRadii, Engine.Normal.OutlineSettings.CornerRadii);
	EXPECT_EQ(Shown.NormalPadding, Engine.NormalPadding);
	// The default state colours are white for normal and half grey for hovered.
	EXPECT_EQ(Shown.Normal.TintColor.GetSpecifiedColor(), FLinearColor(1, 1, 1, 1));
	EXPECT_EQ(Shown.Hovered.TintColor.GetSpecifiedColor(), FLinearColor(0.5f, 0.5f, 0.5f, 1));
	// GetButtonStyle returns the template and not the tinted style on the inner button. If tints
	// were written into the template, it would no longer match the engine's.
	EXPECT_EQ(Button->GetButtonStyle().Normal.TintColor, Engine.Normal.TintColor) << "the template itself is left as it was";
	EXPECT_GT(Button->ButtonTextBlock->Font.Size, 0.0f) << "the caption keeps a usable engine font";
}

TEST_F(FOptionButtonTest, ALayoutStylesItsOptionButtonAndContentCallsTheStyleFunctions)
{
	// A panel whose layout gives its option button a style of its own: a box brush with a margin and more padding.
	const FString File = FPaths::Combine(Harness->GetSavedDir(), TEXT("WBP_StyledOptions.widget.json"));
	// Only the normal brush and the padding are given, so the hovered brush can show what happens
	// to fields a layout omits. In the slot, Right and Bottom act as width and height, which gives
	// the usual 64 x 64 button at (100, 100).
	const FString Json = TEXT(R"({
		"ParentClass": "/Script/UMG.UserWidget",
		"Root": { "Class": "CanvasPanel", "Name": "Panel", "Children": [ {
			"Class": "/Game/UI/Base/WBP_OptionButton.WBP_OptionButton_C", "Name": "Styled",
			"Properties": { "ButtonStyle": {
				"Normal": { "DrawAs": "ESlateBrushDrawType::Box", "Margin": { "Left": 0.25, "Top": 0.25, "Right": 0.25, "Bottom": 0.25 } },
				"NormalPadding": { "Left": 7, "Top": 3, "Right": 7, "Bottom": 3 } } },
			"Slot": { "LayoutData": { "Offsets": { "Left": 100, "Top": 100, "Right": 64, "Bottom": 64 } } } } ] } })");
	ASSERT_TRUE(FFileHelper::SaveStringToFile(Json, *File));
	FString Error;
	// The class path is the name the new layout class goes by, while its content is read from the
	// file just written. Error explains a null result.
	UClass* Layout = UE::UMG::Private::LoadWidgetLayout(TEXT("/Game/DrawingsTests/WBP_StyledOptions.WBP_StyledOptions_C"), File, Error);
	ASSERT_NE(Layout, nullptr) << FStringToUTF8(Error);
	UUserWidget* Panel = CreateWidget<UUserWidget>(Player(), Layout);
	ASSERT_NE(Panel, nullptr);
	Keep.Emplace(Panel);
	Show(Panel);
	// The name must match the one given in the layout text above.
	UOptionButton* Styled = Cast<UOptionButton>(Panel->GetWidgetFromName(TEXT("Styled")));
	ASSERT_NE(Styled, nullptr);
	ASSERT_NE(Styled->Button, nullptr);

	const FButtonStyle& Engine = FCoreStyle::Get().GetWidgetStyle<FButtonStyle>(FName(TEXT("Button")));
	// Taken by value, so the later SetButtonStyle call cannot change it. Inside this test the name
	// hides the colour constant Template.
	const FButtonStyle Template = Styled->GetButtonStyle();
	EXPECT_EQ(Template.Normal.DrawAs, ESlateBrushDrawType::Box);
	EXPECT_EQ(Template.Normal.Margin, FMargin(0.25f));
	EXPECT_EQ(Template.NormalPadding, FMargin(7, 3, 7, 3));
	EXPECT_EQ(Template.Hovered.DrawAs, Engine.Hovered.DrawAs) << "what the layout leaves out keeps the engine's style";
	// The inner button shows the layout's style with the state tints on top.
	const FButtonStyle& Shown = Styled->Button->GetStyle();
	EXPECT_EQ(Shown.Normal.DrawAs, ESlateBrushDrawType::Box);
	EXPECT_EQ(Shown.NormalPadding, FMargin(7, 3, 7, 3));
	EXPECT_EQ(Shown.Normal.TintColor.GetSpecifiedColor(), Styled->NormalButtonColor);

	// Content reaches both functions by name.
	FButtonStyle Wider = Template;
	// Starts from the layout's style and changes the padding alone, so the box brush read back at
	// the end shows that the rest of the struct survived the call.
	Wider.NormalPadding = FMargin(12, 4, 12, 4);
	EXPECT_TRUE(CallFunctionByName(Styled, FName(TEXT("SetButtonStyle")), Wider));
	// The inner button has the new padding without another frame, so setting the style applies it
	// at once.
	EXPECT_EQ(Styled->Button->GetStyle().NormalPadding, FMargin(12, 4, 12, 4));
	FButtonStyle Read;
	EXPECT_TRUE(CallFunctionByNameWithResult(Styled, FName(TEXT("GetButtonStyle")), Read));
	// Reading back gives the new padding, so the call replaced the stored template as well as the
	// style on display.
	EXPECT_EQ(Read.NormalPadding, FMargin(12, 4, 12, 4));
	EXPECT_EQ(Read.Normal.DrawAs, ESlateBrushDrawType::Box);
}
