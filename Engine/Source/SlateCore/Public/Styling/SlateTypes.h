/*
 * Holds the appearance of the standard widgets as value structs made of brushes, colours, fonts
 * and margins. Each struct names its type through SLATE_STYLE_TYPE, which lets a style set store
 * it and ISlateStyle::GetWidgetStyle find it again or fall back to GetDefault. Setters return the
 * struct itself, so a style can be built in one chained expression and then copied into a set.
 * Fields without a setter are public and are assigned directly.
 */
#pragma once

#include "CoreMinimal.h"
#include "Fonts/SlateFontInfo.h"
#include "Styling/SlateBrush.h"
#include "Styling/SlateColor.h"
#include "Styling/SlateWidgetStyle.h"
#include "Types/SlateEnums.h"

// Generates SetName for a field called Name, which must exist under exactly that name. The
// returned reference is to the same object, so a chain started on a temporary has to be copied
// within that statement; a reference kept from it would dangle. Colour setters also accept an
// FLinearColor, through its implicit conversion to FSlateColor.
#define SLATE_STYLE_MEMBER(Owner, Type, Name) \
	Owner& Set##Name(const Type& In##Name)    \
	{                                         \
		Name = In##Name;                      \
		return *this;                         \
	}

// Gives a style its identity. It only declares TypeName and GetDefault, so a new style type also
// needs one definition of each in a source file. GetTypeName reports the type at run time, while
// the static TypeName serves templates that have no object yet. The macro ends with its own
// semicolon.
#define SLATE_STYLE_TYPE(Owner)                \
	static const FName TypeName;               \
	virtual FName GetTypeName() const override \
	{                                          \
		return TypeName;                       \
	}                                          \
	static const Owner& GetDefault();

// The shadow and highlight colours are plain FLinearColor values and cannot follow the foreground,
// unlike ColorAndOpacity and SelectedBackgroundColor. The three brushes have no setters.
struct FTextBlockStyle : public FSlateWidgetStyle
{
	SLATE_STYLE_TYPE(FTextBlockStyle)

	FSlateFontInfo Font;
	FSlateColor ColorAndOpacity = FLinearColor::White;
	FVector2D ShadowOffset = FVector2D::ZeroVector;
	FLinearColor ShadowColorAndOpacity = FLinearColor::Black;
	FSlateColor SelectedBackgroundColor = FLinearColor(0.2f, 0.4f, 1.0f, 1.0f);
	FLinearColor HighlightColor = FLinearColor(0.02f, 0.3f, 0.0f, 1.0f);
	FSlateBrush HighlightShape;
	FSlateBrush StrikeBrush;
	FSlateBrush UnderlineBrush;

	SLATE_STYLE_MEMBER(FTextBlockStyle, FSlateFontInfo, Font)
	SLATE_STYLE_MEMBER(FTextBlockStyle, FSlateColor, ColorAndOpacity)
	SLATE_STYLE_MEMBER(FTextBlockStyle, FVector2D, ShadowOffset)
	SLATE_STYLE_MEMBER(FTextBlockStyle, FLinearColor, ShadowColorAndOpacity)
	SLATE_STYLE_MEMBER(FTextBlockStyle, FSlateColor, SelectedBackgroundColor)
	SLATE_STYLE_MEMBER(FTextBlockStyle, FLinearColor, HighlightColor)
	FTextBlockStyle& SetFontSize(float InSize)
	{
		// Changes one field of Font, so call it after SetFont: SetFont(F).SetFontSize(12) ends
		// with size 12, whereas the reverse order ends with the size in F.
		Font.Size = InSize;
		return *this;
	}
	FTextBlockStyle& SetTypefaceFontName(FName InTypeface)
	{
		// The same order applies here, since a later SetFont replaces the typeface too.
		Font.TypefaceFontName = InTypeface;
		return *this;
	}
};

// Keeps one brush and one foreground for each of four states. The states are independent: changing
// Normal does not alter Hovered, so a new look has to be set for each.
struct FButtonStyle : public FSlateWidgetStyle
{
	SLATE_STYLE_TYPE(FButtonStyle)

	FSlateBrush Normal;
	FSlateBrush Hovered;
	FSlateBrush Pressed;
	FSlateBrush Disabled;
	FSlateColor NormalForeground = FSlateColor::UseForeground();
	FSlateColor HoveredForeground = FSlateColor::UseForeground();
	FSlateColor PressedForeground = FSlateColor::UseForeground();
	// Differs from the other three states, so that disabled content is dimmed even when a style
	// sets no colours.
	FSlateColor DisabledForeground = FSlateColor::UseSubduedForeground();
	FMargin NormalPadding;
	FMargin PressedPadding;

	SLATE_STYLE_MEMBER(FButtonStyle, FSlateBrush, Normal)
	SLATE_STYLE_MEMBER(FButtonStyle, FSlateBrush, Hovered)
	SLATE_STYLE_MEMBER(FButtonStyle, FSlateBrush, Pressed)
	SLATE_STYLE_MEMBER(FButtonStyle, FSlateBrush, Disabled)
	SLATE_STYLE_MEMBER(FButtonStyle, FSlateColor, NormalForeground)
	SLATE_STYLE_MEMBER(FButtonStyle, FSlateColor, HoveredForeground)
	SLATE_STYLE_MEMBER(FButtonStyle, FSlateColor, PressedForeground)
	SLATE_STYLE_MEMBER(FButtonStyle, FSlateColor, DisabledForeground)
	SLATE_STYLE_MEMBER(FButtonStyle, FMargin, NormalPadding)
	SLATE_STYLE_MEMBER(FButtonStyle, FMargin, PressedPadding)
};

// Combines three check states with three pointer states, giving nine images, plus a background.
// The last two undetermined images, the background and the foregrounds other than ForegroundColor
// have no setters.
struct FCheckBoxStyle : public FSlateWidgetStyle
{
	SLATE_STYLE_TYPE(FCheckBoxStyle)

	ESlateCheckBoxType CheckBoxType = ESlateCheckBoxType::CheckBox;
	FSlateBrush UncheckedImage;
	FSlateBrush UncheckedHoveredImage;
	FSlateBrush UncheckedPressedImage;
	FSlateBrush CheckedImage;
	FSlateBrush CheckedHoveredImage;
	FSlateBrush CheckedPressedImage;
	FSlateBrush UndeterminedImage;
	FSlateBrush UndeterminedHoveredImage;
	FSlateBrush UndeterminedPressedImage;
	FSlateBrush BackgroundImage;
	FMargin Padding;
	FSlateColor ForegroundColor = FSlateColor::UseForeground();
	FSlateColor HoveredForeground = FSlateColor::UseForeground();
	FSlateColor PressedForeground = FSlateColor::UseForeground();
	FSlateColor CheckedForeground = FSlateColor::UseForeground();
	FSlateColor CheckedHoveredForeground = FSlateColor::UseForeground();
	FSlateColor CheckedPressedForeground = FSlateColor::UseForeground();
	FSlateColor UndeterminedForeground = FSlateColor::UseForeground();
	// A fixed white, in contrast to the foreground rules above it.
	FSlateColor BorderBackgroundColor = FLinearColor::White;

	SLATE_STYLE_MEMBER(FCheckBoxStyle, ESlateCheckBoxType, CheckBoxType)
	SLATE_STYLE_MEMBER(FCheckBoxStyle, FSlateBrush, UncheckedImage)
	SLATE_STYLE_MEMBER(FCheckBoxStyle, FSlateBrush, UncheckedHoveredImage)
	SLATE_STYLE_MEMBER(FCheckBoxStyle, FSlateBrush, UncheckedPressedImage)
	SLATE_STYLE_MEMBER(FCheckBoxStyle, FSlateBrush, CheckedImage)
	SLATE_STYLE_MEMBER(FCheckBoxStyle, FSlateBrush, CheckedHoveredImage)
	SLATE_STYLE_MEMBER(FCheckBoxStyle, FSlateBrush, CheckedPressedImage)
	SLATE_STYLE_MEMBER(FCheckBoxStyle, FSlateBrush, UndeterminedImage)
	SLATE_STYLE_MEMBER(FCheckBoxStyle, FMargin, Padding)
	SLATE_STYLE_MEMBER(FCheckBoxStyle, FSlateColor, ForegroundColor)
};

// Covers the text, selection and caret of an editable field; the surrounding box is described by
// FEditableTextBoxStyle. BackgroundImageComposing has no setter.
struct FEditableTextStyle : public FSlateWidgetStyle
{
	SLATE_STYLE_TYPE(FEditableTextStyle)

	FSlateFontInfo Font;
	// Follows the surrounding foreground, where FTextBlockStyle defaults to a fixed white.
	FSlateColor ColorAndOpacity = FSlateColor::UseForeground();
	FSlateBrush BackgroundImageSelected;
	FSlateBrush BackgroundImageComposing;
	FSlateBrush CaretImage;

	SLATE_STYLE_MEMBER(FEditableTextStyle, FSlateFontInfo, Font)
	SLATE_STYLE_MEMBER(FEditableTextStyle, FSlateColor, ColorAndOpacity)
	SLATE_STYLE_MEMBER(FEditableTextStyle, FSlateBrush, BackgroundImageSelected)
	SLATE_STYLE_MEMBER(FEditableTextStyle, FSlateBrush, CaretImage)
};

struct FEditableTextBoxStyle : public FSlateWidgetStyle
{
	SLATE_STYLE_TYPE(FEditableTextBoxStyle)

	FSlateBrush BackgroundImageNormal;
	FSlateBrush BackgroundImageHovered;
	FSlateBrush BackgroundImageFocused;
	FSlateBrush BackgroundImageReadOnly;
	// 4 units at the left and right, 2 at the top and bottom.
	FMargin Padding = FMargin(4.0f, 2.0f);
	// A whole nested style, held by value, so editing it does not touch the style it was copied
	// from.
	FTextBlockStyle TextStyle;
	FSlateColor ForegroundColor = FSlateColor::UseForeground();
	FSlateColor BackgroundColor = FLinearColor::White;
	FSlateColor ReadOnlyForegroundColor = FSlateColor::UseForeground();
	FSlateColor FocusedForegroundColor = FSlateColor::UseForeground();

	SLATE_STYLE_MEMBER(FEditableTextBoxStyle, FSlateBrush, BackgroundImageNormal)
	SLATE_STYLE_MEMBER(FEditableTextBoxStyle, FSlateBrush, BackgroundImageHovered)
	SLATE_STYLE_MEMBER(FEditableTextBoxStyle, FSlateBrush, BackgroundImageFocused)
	SLATE_STYLE_MEMBER(FEditableTextBoxStyle, FSlateBrush, BackgroundImageReadOnly)
	SLATE_STYLE_MEMBER(FEditableTextBoxStyle, FMargin, Padding)
	SLATE_STYLE_MEMBER(FEditableTextBoxStyle, FTextBlockStyle, TextStyle)
	SLATE_STYLE_MEMBER(FEditableTextBoxStyle, FSlateColor, ForegroundColor)
	SLATE_STYLE_MEMBER(FEditableTextBoxStyle, FSlateColor, BackgroundColor)
	FEditableTextBoxStyle& SetFont(const FSlateFontInfo& InFont)
	{
		// Reaches into the nested style and leaves its other fields alone. A later SetTextStyle
		// overwrites this font, so call that one first.
		TextStyle.Font = InFont;
		return *this;
	}
};

// The background and the fill each have three brushes of their own, so a state change has to be
// styled in both groups.
struct FSpinBoxStyle : public FSlateWidgetStyle
{
	SLATE_STYLE_TYPE(FSpinBoxStyle)

	FSlateBrush BackgroundBrush;
	FSlateBrush HoveredBackgroundBrush;
	FSlateBrush ActiveBackgroundBrush;
	FSlateBrush ActiveFillBrush;
	FSlateBrush HoveredFillBrush;
	FSlateBrush InactiveFillBrush;
	FSlateBrush ArrowsImage;
	FSlateColor ForegroundColor = FSlateColor::UseForeground();
	FMargin TextPadding = FMargin(1.0f, 2.0f);
	// Separate from TextPadding and without a setter; assign it directly.
	FMargin InsetPadding;

	SLATE_STYLE_MEMBER(FSpinBoxStyle, FSlateBrush, BackgroundBrush)
	SLATE_STYLE_MEMBER(FSpinBoxStyle, FSlateBrush, HoveredBackgroundBrush)
	SLATE_STYLE_MEMBER(FSpinBoxStyle, FSlateBrush, ActiveBackgroundBrush)
	SLATE_STYLE_MEMBER(FSpinBoxStyle, FSlateBrush, ActiveFillBrush)
	SLATE_STYLE_MEMBER(FSpinBoxStyle, FSlateBrush, HoveredFillBrush)
	SLATE_STYLE_MEMBER(FSpinBoxStyle, FSlateBrush, InactiveFillBrush)
	SLATE_STYLE_MEMBER(FSpinBoxStyle, FSlateBrush, ArrowsImage)
	SLATE_STYLE_MEMBER(FSpinBoxStyle, FSlateColor, ForegroundColor)
	SLATE_STYLE_MEMBER(FSpinBoxStyle, FMargin, TextPadding)
};

// Pairs a bar image with a thumb image for the normal, hovered and disabled states. There is no
// pressed state.
struct FSliderStyle : public FSlateWidgetStyle
{
	SLATE_STYLE_TYPE(FSliderStyle)

	FSlateBrush NormalBarImage;
	FSlateBrush HoveredBarImage;
	FSlateBrush DisabledBarImage;
	FSlateBrush NormalThumbImage;
	FSlateBrush HoveredThumbImage;
	FSlateBrush DisabledThumbImage;
	// Independent of the image size of the bar brushes; changing one does not update the other.
	float BarThickness = 2.0f;

	SLATE_STYLE_MEMBER(FSliderStyle, FSlateBrush, NormalBarImage)
	SLATE_STYLE_MEMBER(FSliderStyle, FSlateBrush, HoveredBarImage)
	SLATE_STYLE_MEMBER(FSliderStyle, FSlateBrush, DisabledBarImage)
	SLATE_STYLE_MEMBER(FSliderStyle, FSlateBrush, NormalThumbImage)
	SLATE_STYLE_MEMBER(FSliderStyle, FSlateBrush, HoveredThumbImage)
	SLATE_STYLE_MEMBER(FSliderStyle, FSlateBrush, DisabledThumbImage)
	SLATE_STYLE_MEMBER(FSliderStyle, float, BarThickness)
};

// One shadow brush per edge. No setters are generated, so fill in the fields on a named object and
// not in a chain.
struct FScrollBoxStyle : public FSlateWidgetStyle
{
	SLATE_STYLE_TYPE(FScrollBoxStyle)

	FSlateBrush TopShadowBrush;
	FSlateBrush BottomShadowBrush;
	FSlateBrush LeftShadowBrush;
	FSlateBrush RightShadowBrush;
};

// Brushes and their colours are separate fields here: BackgroundBrush goes with BackgroundColor,
// and likewise for the outline and the child background. The title bar brushes, the child
// background, OutlineColor and BorderPadding have no setters.
struct FWindowStyle : public FSlateWidgetStyle
{
	SLATE_STYLE_TYPE(FWindowStyle)

	FSlateBrush BackgroundBrush;
	FSlateBrush BorderBrush;
	FSlateBrush OutlineBrush;
	FSlateBrush ChildBackgroundBrush;
	FSlateColor BackgroundColor = FLinearColor::White;
	FSlateColor OutlineColor = FLinearColor::Black;
	FSlateColor ChildBackgroundColor = FLinearColor::White;
	// Nested by value; SetTitleTextStyle replaces it as a whole, including any font set on it
	// before.
	FTextBlockStyle TitleTextStyle;
	// The title bar's fill while the window is active, inactive and flashing for attention.
	FSlateBrush ActiveTitleBrush;
	FSlateBrush InactiveTitleBrush;
	FSlateBrush FlashTitleBrush;
	FMargin BorderPadding = FMargin(5, 5, 5, 5);
	// Zero means square corners. It is held apart from the corner radii in the brushes' own
	// outline settings, which it does not change.
	float WindowCornerRadius = 0.0f;

	SLATE_STYLE_MEMBER(FWindowStyle, FSlateBrush, BackgroundBrush)
	SLATE_STYLE_MEMBER(FWindowStyle, FSlateBrush, BorderBrush)
	SLATE_STYLE_MEMBER(FWindowStyle, FSlateBrush, OutlineBrush)
	SLATE_STYLE_MEMBER(FWindowStyle, FSlateColor, BackgroundColor)
	SLATE_STYLE_MEMBER(FWindowStyle, FTextBlockStyle, TitleTextStyle)
	SLATE_STYLE_MEMBER(FWindowStyle, float, WindowCornerRadius)
};
