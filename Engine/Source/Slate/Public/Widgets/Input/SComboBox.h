/*
 * Implements a drop-down selector as a button plus a separate menu window that is built afresh on
 * each opening. OpenPopup measures the options, creates the list and its window, and gives the
 * list keyboard focus; ClosePopup releases both. SelectedItem is the lasting record of the choice,
 * while the list exists only as long as the pop-up does. User choices arrive through
 * OnListSelectionChanged and choices from code through SetSelectedItem, and both end in the same
 * OnSelectionChanged delegate. The options array and the styles are borrowed, so their owners must
 * keep them alive.
 */
#pragma once

#include "CoreMinimal.h"
#include "Framework/Application/SlateApplication.h"
#include "Styling/CoreStyle.h"
#include "Styling/SlateTypes.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/Input/SButton.h"
#include "Widgets/SCompoundWidget.h"
#include "Widgets/SWindow.h"
#include "Widgets/Views/SListView.h"
#include "Widgets/Views/STableRow.h"

struct FComboBoxStyle : public FSlateWidgetStyle
{
	SLATE_STYLE_TYPE(FComboBoxStyle)

	FComboBoxStyle();

	FButtonStyle ButtonStyle;
	FSlateBrush DownArrowImage;
	FSlateBrush MenuBackground;
	FMargin ContentPadding = FMargin(4.0f, 2.0f);
	// Two units on each side make a row four units taller than its content; OpenPopup adds the
	// same amount when it measures a row.
	FMargin MenuRowPadding = FMargin(2.0f);

	SLATE_STYLE_MEMBER(FComboBoxStyle, FButtonStyle, ButtonStyle)
	SLATE_STYLE_MEMBER(FComboBoxStyle, FMargin, ContentPadding)
	SLATE_STYLE_MEMBER(FComboBoxStyle, FMargin, MenuRowPadding)
};

DECLARE_DELEGATE_RetVal_TwoParams(FReply, FOnComboPopupKeyDown, const FGeometry&, const FKeyEvent&);

// The content of a combo box's drop-down window: it hears the keys its list leaves unhandled.
class SComboPopupContent : public SCompoundWidget
{
public:
	SLATE_BEGIN_ARGS(SComboPopupContent) {}
	SLATE_DEFAULT_SLOT(FArguments, Content)
	SLATE_EVENT(FOnComboPopupKeyDown, OnKeyDownHandler)
	SLATE_END_ARGS()

	void Construct(const FArguments& InArgs)
	{
		OnKeyDownHandler = InArgs._OnKeyDownHandler;
		ChildSlot[InArgs._Content.Widget];
	}
	virtual FReply OnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent) override
	{
		// With no handler bound the key stays unhandled and can bubble further up.
		return OnKeyDownHandler.IsBound() ? OnKeyDownHandler.Execute(MyGeometry, InKeyEvent) : FReply::Unhandled();
	}

private:
	FOnComboPopupKeyDown OnKeyDownHandler;
};

// A button showing the current option that opens a drop-down list of all options in a pop-up window under
// it. Clicking an option (or Enter on the one navigated to) selects it and closes the list; Escape or another
// click on the button closes it unchanged. Moving through the list with the arrow keys selects as it goes
// (OnNavigation), as the engine's combo box does.
template <typename OptionType>
class SComboBox : public SCompoundWidget
{
public:
	DECLARE_DELEGATE_RetVal_OneParam(TSharedRef<SWidget>, FOnGenerateWidget, OptionType);
	DECLARE_DELEGATE_TwoParams(FOnSelectionChanged, OptionType, ESelectInfo::Type);

	SLATE_BEGIN_ARGS(SComboBox<OptionType>)
		: _ComboBoxStyle(&FComboBoxStyle::GetDefault()), _ItemStyle(nullptr), _OptionsSource(nullptr), _MaxListHeight(450.0f), _IsFocusable(true)
	{
	}
	SLATE_DEFAULT_SLOT(FArguments, Content)
	SLATE_STYLE_ARGUMENT(FComboBoxStyle, ComboBoxStyle)
	SLATE_STYLE_ARGUMENT(FTableRowStyle, ItemStyle)
	SLATE_ARGUMENT(const TArray<OptionType>*, OptionsSource)
	SLATE_EVENT(FOnGenerateWidget, OnGenerateWidget)
	SLATE_EVENT(FOnSelectionChanged, OnSelectionChanged)
	SLATE_EVENT(FSimpleDelegate, OnComboBoxOpening)
	SLATE_EVENT(FSimpleDelegate, OnMenuOpenChanged)
	SLATE_ARGUMENT(OptionType, InitiallySelectedItem)
	SLATE_ARGUMENT(float, MaxListHeight)
	SLATE_ATTRIBUTE(FMargin, ContentPadding)
	SLATE_ARGUMENT(bool, IsFocusable)
	SLATE_END_ARGS()

	// The pop-up's list calls back into this widget, so it must not outlive it.
	virtual ~SComboBox() override { ClosePopup(false, true); }

	void Construct(const FArguments& InArgs)
	{
		// A null style is replaced by the default because the code below and OpenPopup dereference
		// Style without checking.
		Style = InArgs._ComboBoxStyle ? InArgs._ComboBoxStyle : &FComboBoxStyle::GetDefault();
		ItemStyle = InArgs._ItemStyle ? InArgs._ItemStyle : &FTableRowStyle::GetDefault();
		OptionsSource = InArgs._OptionsSource;
		OnGenerateWidget = InArgs._OnGenerateWidget;
		OnSelectionChanged = InArgs._OnSelectionChanged;
		OnComboBoxOpening = InArgs._OnComboBoxOpening;
		OnMenuOpenChanged = InArgs._OnMenuOpenChanged;
		SelectedItem = InArgs._InitiallySelectedItem;
		MaxListHeight = InArgs._MaxListHeight;
		// A padding given by the caller wins over the style's. The style's padding is copied in
		// here, once; SetStyle later passes only the button style on to the button.
		ChildSlot[SAssignNew(Button, SButton)
					  .ButtonStyle(&Style->ButtonStyle)
					  .ContentPadding(InArgs._ContentPadding.IsSet() ? InArgs._ContentPadding : TAttribute<FMargin>(Style->ContentPadding))
					  .IsFocusable(InArgs._IsFocusable)
					  .OnClicked_Lambda([this]()
										{
										  SetIsOpen(!IsOpen());
										  return FReply::Handled(); })[InArgs._Content.Widget]];
	}

	void SetOptionsSource(const TArray<OptionType>* InOptionsSource)
	{
		OptionsSource = InOptionsSource;
		RefreshOptions();
	}
	void SetOnSelectionChanged(FOnSelectionChanged InDelegate) { OnSelectionChanged = MoveTemp(InDelegate); }
	void SetOnGenerateWidget(FOnGenerateWidget InDelegate) { OnGenerateWidget = MoveTemp(InDelegate); }
	void SetButtonContent(const TSharedRef<SWidget>& InContent) { Button->SetContent(InContent); }
	void SetStyle(const FComboBoxStyle* InStyle)
	{
		Style = InStyle ? InStyle : &FComboBoxStyle::GetDefault();
		Button->SetButtonStyle(&Style->ButtonStyle);
	}
	void SetItemStyle(const FTableRowStyle* InItemStyle) { ItemStyle = InItemStyle ? InItemStyle : &FTableRowStyle::GetDefault(); }
	// The limit is read when the pop-up opens, so a list already on screen keeps its height.
	void SetMaxHeight(float InMaxHeight) { MaxListHeight = InMaxHeight; }

	OptionType GetSelectedItem() const { return SelectedItem; }
	// Selects from code: reported as Direct when it changes the selection.
	void SetSelectedItem(OptionType InSelectedItem, ESelectInfo::Type SelectInfo = ESelectInfo::Direct)
	{
		// Choosing the current option again does nothing and notifies nobody. The comparison is
		// OptionType's own: for shared pointers it is identity, so two objects with equal contents
		// are different options.
		if (InSelectedItem == SelectedItem)
		{
			return;
		}
		// Stored before the list is touched, so that a callback from the list naming this option
		// would match SelectedItem and be dropped by OnListSelectionChanged.
		SelectedItem = InSelectedItem;
		if (List.IsValid())
		{
			List->Private_ClearSelection();
			// A value outside the options leaves the list with no row selected, yet it is still
			// kept in SelectedItem and reported.
			if (IsSelectable(SelectedItem))
			{
				List->Private_SetItemSelection(SelectedItem, true);
			}
		}
		OnSelectionChanged.ExecuteIfBound(SelectedItem, SelectInfo);
	}
	// Cleared means a default-constructed option: null for a shared pointer, but 0 for an int32,
	// which may also be a real option.
	void ClearSelection() { SetSelectedItem(OptionType()); }
	void RefreshOptions()
	{
		// A closed combo box needs no refresh, since OpenPopup builds a new list from the current
		// options.
		if (List.IsValid())
		{
			List->RequestListRefresh();
		}
	}

	// The window pointer is the only record of being open, so it has to be set and reset together
	// with the pop-up.
	bool IsOpen() const { return PopupWindow.IsValid(); }
	void SetIsOpen(bool bOpen)
	{
		if (bOpen == IsOpen())
		{
			return;
		}
		if (bOpen)
		{
			OpenPopup();
		}
		else
		{
			ClosePopup(true, false);
		}
	}
	TSharedPtr<SWindow> GetPopupWindow() const { return PopupWindow; }
	TSharedPtr<SListView<OptionType>> GetListView() const { return List; }

	virtual bool SupportsKeyboardFocus() const override { return false; }

protected:
	// A linear search through the options; with no source nothing is selectable.
	bool IsSelectable(const OptionType& Option) const { return OptionsSource && OptionsSource->Contains(Option); }

	void OpenPopup()
	{
		// Without an application or a source the request is dropped: IsOpen stays false and
		// neither opening delegate runs.
		if (!FSlateApplication::IsInitialized() || !OptionsSource)
		{
			return;
		}
		// Runs before the options are counted and measured, so a listener can fill the array just
		// in time.
		OnComboBoxOpening.ExecuteIfBound();
		const FGeometry& MyGeometry = GetCachedGeometry();
		const FVector2D Size = MyGeometry.GetAbsoluteSize();
		const FVector2D BelowLeft = MyGeometry.LocalToAbsolute(FVector2D(0, MyGeometry.GetLocalSize().Y));

		// The list is as tall as its rows, measured on the first option, up to the limit.
		double RowHeight = 16.0;
		// The probe is a throwaway widget, and its desired size is only known after the prepass.
		// Content 16 high with the default row padding gives 16 + 4 = 20. The first option stands
		// for all, so taller rows further down do not enlarge the window.
		if (OptionsSource->Num() > 0)
		{
			TSharedRef<SWidget> Probe = MakeOptionContent((*OptionsSource)[0]);
			Probe->SlatePrepass();
			RowHeight = FMath::Max(1.0, Probe->GetDesiredSize().Y + Style->MenuRowPadding.GetTotalSpaceAlong<Orient_Vertical>());
		}
		// Five rows of 20 give 100; thirty would give 600 and are held to the default limit of
		// 450. An empty list still gets the height of one row.
		const double Height = FMath::Min((double)MaxListHeight, RowHeight * FMath::Max(1, OptionsSource->Num()));

		// Selecting and closing are separate callbacks: a click on the option already selected
		// changes nothing but still closes the list.
		SAssignNew(List, SListView<OptionType>)
			.ListItemsSource(OptionsSource)
			.SelectionMode(ESelectionMode::Single)
			.OnGenerateRow_Lambda([this](OptionType Option, const TSharedRef<STableViewBase>& Owner)
								  { return StaticCastSharedRef<ITableRow>(SNew(STableRow<OptionType>, Owner).Style(ItemStyle).Padding(Style->MenuRowPadding)[MakeOptionContent(Option)]); })
			.OnSelectionChanged_Lambda([this](OptionType Option, ESelectInfo::Type SelectInfo)
									   { OnListSelectionChanged(Option, SelectInfo); })
			.OnMouseButtonClick_Lambda([this](OptionType Option)
									   { ClosePopup(true, false); });
		if (IsSelectable(SelectedItem))
		{
			List->Private_SetItemSelection(SelectedItem, true);
			List->RequestScrollIntoView(SelectedItem);
		}
		// The window does not take focus by itself; the list is focused explicitly below, after
		// AddWindow, because Slate has to find the widget inside a window it knows.
		PopupWindow = SNew(SWindow)
						  .Type(EWindowType::Menu)
						  .IsPopupWindow(true)
						  .CreateTitleBar(false)
						  .FocusWhenFirstShown(false)
						  .ScreenPosition(BelowLeft)
						  .ClientSize(FVector2D(Size.X, Height))[SNew(SComboPopupContent).OnKeyDownHandler_Lambda([this](const FGeometry&, const FKeyEvent& KeyEvent)
																												  { return OnPopupKeyDown(KeyEvent); })[List.ToSharedRef()]];
		FSlateApplication::Get().AddWindow(PopupWindow.ToSharedRef());
		FSlateApplication::Get().SetKeyboardFocus(List, EFocusCause::SetDirectly);
		// The delegate carries no argument and also runs on closing, so listeners ask IsOpen,
		// which is already true at this point.
		OnMenuOpenChanged.ExecuteIfBound();
	}

	// The destructor passes bNotify false, so listeners are not called about a widget being torn
	// down, and bImmediately true, so the window does not wait for a later frame.
	void ClosePopup(bool bNotify, bool bImmediately)
	{
		if (!PopupWindow.IsValid())
		{
			return;
		}
		// The local reference keeps the window alive while the member is reset first. IsOpen is
		// then already false during the destruction, and a nested call returns at the check above.
		TSharedRef<SWindow> Closing = PopupWindow.ToSharedRef();
		PopupWindow.Reset();
		// The list may be what is closing the window (a click on a row): it is destroyed at the next frame.
		if (FSlateApplication::IsInitialized())
		{
			if (bImmediately)
			{
				FSlateApplication::Get().DestroyWindowImmediately(Closing);
			}
			else
			{
				FSlateApplication::Get().RequestDestroyWindow(Closing);
			}
		}
		List.Reset();
		if (bNotify)
		{
			OnMenuOpenChanged.ExecuteIfBound();
		}
	}

	void OnListSelectionChanged(OptionType Option, ESelectInfo::Type SelectInfo)
	{
		// Direct changes come from code rather than the user and are not reported from here. The
		// equality test stops the current option from being reported twice.
		if (SelectInfo == ESelectInfo::Direct || Option == SelectedItem)
		{
			return;
		}
		SelectedItem = Option;
		OnSelectionChanged.ExecuteIfBound(SelectedItem, SelectInfo);
	}

	FReply OnPopupKeyDown(const FKeyEvent& KeyEvent)
	{
		const FKey Key = KeyEvent.GetKey();
		// Neither key touches SelectedItem: an option reached with the arrow keys has already been
		// stored and reported, and Escape does not take it back.
		if (Key == EKeys::Escape || Key == EKeys::Enter)
		{
			ClosePopup(true, false);
			if (Button.IsValid() && FSlateApplication::IsInitialized())
			{
				// Focus was inside the closing window, so it is handed to the button, from which
				// the keyboard can open the list again.
				FSlateApplication::Get().SetKeyboardFocus(Button, EFocusCause::SetDirectly);
			}
			return FReply::Handled();
		}
		return FReply::Unhandled();
	}

	TSharedRef<SWidget> MakeOptionContent(const OptionType& Option) const
	{
		// With no generator bound, rows hold the shared null widget and show only their padding.
		return OnGenerateWidget.IsBound() ? OnGenerateWidget.Execute(Option) : SNullWidget::NullWidget;
	}

	const FComboBoxStyle* Style = nullptr;
	const FTableRowStyle* ItemStyle = nullptr;
	// Not owned, and read again on each opening and lookup, so the array must stay alive while it
	// is set here.
	const TArray<OptionType>* OptionsSource = nullptr;
	FOnGenerateWidget OnGenerateWidget;
	FOnSelectionChanged OnSelectionChanged;
	FSimpleDelegate OnComboBoxOpening;
	FSimpleDelegate OnMenuOpenChanged;
	OptionType SelectedItem = OptionType();
	float MaxListHeight = 450.0f;
	TSharedPtr<SButton> Button;
	TSharedPtr<SWindow> PopupWindow;
	// Valid only while the pop-up is open; code that uses it checks first.
	TSharedPtr<SListView<OptionType>> List;
};
