/*
 * Stores named style values and builds the default style set that widgets fall back on. Each kind
 * of value has its own map, and a lookup joins name and specifier into one key and returns a
 * default when the key is missing. Brushes are owned by the set as raw pointers, while the other
 * kinds are stored by value. The core style is built in code on first use, then a text file from
 * the project's content may replace or add individual entries.
 */
#include "Styling/CoreStyle.h"
#include "Styling/SlateStyle.h"
#include "Styling/SlateTypes.h"

#include "Misc/FileHelper.h"
#include "Misc/Paths.h"

// The # operator turns the argument into text, so the registered type name matches the spelling of
// the class. The default instance is built on the first call and then shared.
#define DEFINE_STYLE_TYPE(Type)              \
	const FName Type::TypeName(TEXT(#Type)); \
	const Type& Type::GetDefault()           \
	{                                        \
		static const Type Default;           \
		return Default;                      \
	}

DEFINE_STYLE_TYPE(FTextBlockStyle)
DEFINE_STYLE_TYPE(FButtonStyle)
DEFINE_STYLE_TYPE(FCheckBoxStyle)
DEFINE_STYLE_TYPE(FEditableTextStyle)
DEFINE_STYLE_TYPE(FEditableTextBoxStyle)
DEFINE_STYLE_TYPE(FSpinBoxStyle)
DEFINE_STYLE_TYPE(FSliderStyle)
DEFINE_STYLE_TYPE(FScrollBoxStyle)
DEFINE_STYLE_TYPE(FWindowStyle)

FSlateFontInfo::FSlateFontInfo()
	: TypefaceFontName(TEXT("Regular")), Size(10.0f)
{
}

FSlateFontInfo::FSlateFontInfo(const UObject* InFontObject, float InSize, const FName& InTypefaceFontName)
	: FontObject(InFontObject), TypefaceFontName(InTypefaceFontName), Size(InSize)
{
}

FSlateFontInfo::FSlateFontInfo(const FString& InFontName, float InSize)
	: FontName(*InFontName), Size(InSize)
{
}

// The two parts are joined as they are, so the specifier has to bring its own separator: "Button"
// and ".Hovered" give "Button.Hovered".
FName ISlateStyle::Join(const FName& PropertyName, const ANSICHAR* Specifier)
{
	if (Specifier == nullptr)
	{
		return PropertyName;
	}
	return FName(*(PropertyName.ToString() + FString(Specifier)));
}

// The fallback brush is tinted magenta, which makes a missing brush name easy to spot on screen.
FSlateStyleSet::FSlateStyleSet(const FName& InStyleSetName)
	: StyleSetName(InStyleSetName), DefaultBrush(new FSlateImageBrush(FName(TEXT("Checkerboard")), FVector2D(16, 16), FLinearColor(1, 0, 1, 1)))
{
}

FSlateStyleSet::~FSlateStyleSet()
{
	// The map holds raw pointers, so each brush has to be deleted by hand. Brush pointers handed
	// out by this set end with it.
	for (auto& Pair : BrushResources)
	{
		delete Pair.Value;
	}
	delete DefaultBrush;
}

// Takes ownership: the brush must come from new and be stored under one name in one set. Replacing
// an entry deletes the old brush, so pointers fetched earlier for that name must be fetched again.
void FSlateStyleSet::Set(const FName& PropertyName, FSlateBrush* InBrush)
{
	if (FSlateBrush** Existing = BrushResources.Find(PropertyName))
	{
		delete *Existing;
	}
	BrushResources.Add(PropertyName, InBrush);
}

const FSlateBrush* FSlateStyleSet::GetBrush(const FName& PropertyName, const ANSICHAR* Specifier) const
{
	FSlateBrush* const* Found = BrushResources.Find(Join(PropertyName, Specifier));
	// A missing name gives the fallback brush, so the result can be used without a null test.
	return Found ? *Found : DefaultBrush;
}

// Unlike GetBrush, a missing name gives whatever the caller passed in, which lets the caller find
// out whether the brush exists.
const FSlateBrush* FSlateStyleSet::GetOptionalBrush(const FName& PropertyName, const ANSICHAR* Specifier, const FSlateBrush* const InDefaultBrush) const
{
	FSlateBrush* const* Found = BrushResources.Find(Join(PropertyName, Specifier));
	return Found ? *Found : InDefaultBrush;
}

FSlateFontInfo FSlateStyleSet::GetFontStyle(const FName& PropertyName, const ANSICHAR* Specifier) const
{
	const FSlateFontInfo* Found = FontInfoResources.Find(Join(PropertyName, Specifier));
	return Found ? *Found : FSlateFontInfo();
}

const FLinearColor& FSlateStyleSet::GetColor(const FName& PropertyName, const ANSICHAR* Specifier) const
{
	// A static, because the function returns a reference and a local default would be gone by the
	// time it was used.
	static const FLinearColor Default = FLinearColor::White;
	const FLinearColor* Found = ColorValues.Find(Join(PropertyName, Specifier));
	return Found ? *Found : Default;
}

const FSlateColor FSlateStyleSet::GetSlateColor(const FName& PropertyName, const ANSICHAR* Specifier) const
{
	const FName Name = Join(PropertyName, Specifier);
	// An entry stored as a slate colour wins over a plain colour of the same name. The plain one
	// is wrapped as a fixed colour, and white is used when neither exists.
	if (const FSlateColor* Found = SlateColorValues.Find(Name))
	{
		return *Found;
	}
	if (const FLinearColor* Found = ColorValues.Find(Name))
	{
		return FSlateColor(*Found);
	}
	return FSlateColor(FLinearColor::White);
}

float FSlateStyleSet::GetFloat(const FName& PropertyName, const ANSICHAR* Specifier) const
{
	const float* Found = FloatValues.Find(Join(PropertyName, Specifier));
	// A missing name and a stored zero look the same to the caller.
	return Found ? *Found : 0.0f;
}

FVector2D FSlateStyleSet::GetVector(const FName& PropertyName, const ANSICHAR* Specifier) const
{
	const FVector2D* Found = Vector2DValues.Find(Join(PropertyName, Specifier));
	return Found ? *Found : FVector2D::ZeroVector;
}

const FMargin& FSlateStyleSet::GetMargin(const FName& PropertyName, const ANSICHAR* Specifier) const
{
	static const FMargin Default;
	const FMargin* Found = MarginValues.Find(Join(PropertyName, Specifier));
	return Found ? *Found : Default;
}

const FSlateWidgetStyle* FSlateStyleSet::GetWidgetStyleInternal(const FName DesiredTypeName, const FName StyleName) const
{
	const TSharedRef<FSlateWidgetStyle>* Found = WidgetStyleValues.Find(StyleName);
	// The stored type must match the requested one, since the result is a base class pointer that
	// callers will cast down. A name registered with another style type gives null, just like an
	// unknown name.
	if (Found && (*Found)->GetTypeName() == DesiredTypeName)
	{
		return &Found->Get();
	}
	return nullptr;
}

namespace
{
// Succeeds if at least one number was read and no part failed. "1, 2" gives two values. Empty
// parts are dropped by the split, so "1,,2" also gives two. On failure, Out may hold the numbers
// read before the bad part, so callers must ignore it.
bool ParseFloats(const FString& Text, TArray<float>& Out)
{
	TArray<FString> Parts;
	Text.ParseIntoArray(Parts, TEXT(","), true);
	for (FString& Part : Parts)
	{
		Part.TrimStartAndEndInline();
		float Value = 0;
		if (Part.IsEmpty() || !LexTryParseString(Value, *Part))
		{
			return false;
		}
		Out.Add(Value);
	}
	return Out.Num() > 0;
}
} // namespace

// A line that cannot be understood is skipped and the rest still apply. The result counts the
// entries that were set.
int32 FSlateStyleSet::LoadFromString(const FString& Text)
{
	// Lines: "<Kind> <Name> = <values>", kinds Color (r,g,b,a), Float, Margin (1, 2 or 4 numbers),
	// Font (typeface,size) and ColorBrush / RoundedBrush (r,g,b,a[,radius]). '#' starts a comment.
	TArray<FString> Lines;
	Text.ParseIntoArrayLines(Lines, true);
	int32 Applied = 0;
	// Each line is taken by value because it is cut and trimmed in place.
	for (FString Line : Lines)
	{
		int32 Hash = INDEX_NONE;
		if (Line.FindChar(TEXT('#'), Hash))
		{
			// The cut is made before anything is parsed, so a '#' inside a name or a value also
			// ends the line.
			Line.LeftInline(Hash);
		}
		Line.TrimStartAndEndInline();
		FString Left;
		FString Right;
		if (Line.IsEmpty() || !Line.Split(TEXT("="), &Left, &Right))
		{
			continue;
		}
		Left.TrimStartAndEndInline();
		Right.TrimStartAndEndInline();
		FString Kind;
		FString Name;
		// The kind ends at the first space, so a name may itself contain spaces. Extra spaces in
		// front of it are trimmed below.
		if (!Left.Split(TEXT(" "), &Kind, &Name))
		{
			continue;
		}
		Name.TrimStartAndEndInline();
		if (Name.IsEmpty())
		{
			continue;
		}
		const FName Key(*Name);
		// Fonts are handled before the numeric parsing because their first value is a typeface
		// name, which ParseFloats would reject.
		if (Kind == TEXT("Font"))
		{
			FString Typeface;
			FString SizeText;
			float Size = 0;
			// The size must lie strictly between 0 and 1000: "Regular, 12" is applied, while
			// "Regular, 0" or a missing comma leaves any earlier font in place.
			if (Right.Split(TEXT(","), &Typeface, &SizeText) && LexTryParseString(Size, *SizeText.TrimStartAndEnd()) && Size > 0 && Size < 1000)
			{
				Set(Key, FCoreStyle::GetDefaultFontStyle(FName(*Typeface.TrimStartAndEnd()), Size));
				++Applied;
			}
			continue;
		}
		TArray<float> Values;
		if (!ParseFloats(Right, Values))
		{
			continue;
		}
		// The number of values has to fit the kind exactly. "Float Gap = 1,2" matches no branch
		// and is skipped instead of using its first number.
		if (Kind == TEXT("Float") && Values.Num() == 1)
		{
			Set(Key, Values[0]);
		}
		else if (Kind == TEXT("Margin") && (Values.Num() == 1 || Values.Num() == 2 || Values.Num() == 4))
		{
			// One number sets all four sides, two are horizontal and vertical, and four are left,
			// top, right and bottom.
			Set(Key, Values.Num() == 1 ? FMargin(Values[0]) : Values.Num() == 2 ? FMargin(Values[0], Values[1])
																				: FMargin(Values[0], Values[1], Values[2], Values[3]));
		}
		else if (Kind == TEXT("Color") && Values.Num() == 4)
		{
			Set(Key, FLinearColor(Values[0], Values[1], Values[2], Values[3]));
		}
		else if (Kind == TEXT("ColorBrush") && Values.Num() == 4)
		{
			// Ownership passes to the set, and a brush already stored under this key is deleted.
			Set(Key, new FSlateColorBrush(FLinearColor(Values[0], Values[1], Values[2], Values[3])));
		}
		else if (Kind == TEXT("RoundedBrush") && Values.Num() == 5)
		{
			Set(Key, new FSlateRoundedBoxBrush(FLinearColor(Values[0], Values[1], Values[2], Values[3]), Values[4]));
		}
		else
		{
			continue;
		}
		// Reached just by the branches that stored something. Fonts are counted in their own
		// branch above.
		++Applied;
	}
	return Applied;
}

bool FSlateStyleSet::LoadFromFile(const FString& Filename)
{
	FString Text;
	if (!FFileHelper::LoadFileToString(Text, *Filename))
	{
		return false;
	}
	LoadFromString(Text);
	// True means the file could be read, even if none of its lines was applied.
	return true;
}

namespace
{
TUniquePtr<FSlateStyleSet>& CoreStyleInstance()
{
	// Access and reset go through this one pointer, which stays empty until the first of them
	// fills it.
	static TUniquePtr<FSlateStyleSet> Instance;
	return Instance;
}

// The instance is still empty during the first build, so calling FCoreStyle::Get() in here would
// start another build without end. The static helpers used below do not touch the instance.
TUniquePtr<FSlateStyleSet> MakeCoreStyle()
{
	TUniquePtr<FSlateStyleSet> Style = MakeUnique<FSlateStyleSet>(FCoreStyle::GetStyleSetName());
	const FLinearColor Panel(0.05f, 0.05f, 0.05f, 1.0f);
	const FLinearColor Hover(0.2f, 0.2f, 0.2f, 1.0f);
	const FLinearColor Press(0.1f, 0.1f, 0.1f, 1.0f);
	const FLinearColor Accent(0.0f, 0.4f, 0.9f, 1.0f);

	Style->Set(FName(TEXT("WhiteBrush")), new FSlateColorBrush(FLinearColor::White));
	Style->Set(FName(TEXT("NoBorder")), new FSlateNoResource());
	Style->Set(FName(TEXT("NoBrush")), new FSlateNoResource());
	Style->Set(FName(TEXT("GenericWhiteBox")), new FSlateColorBrush(FLinearColor::White));
	Style->Set(FName(TEXT("BlackBrush")), new FSlateColorBrush(FLinearColor::Black));
	Style->Set(FName(TEXT("Border")), new FSlateColorBrush(Panel));
	Style->Set(FName(TEXT("ToolPanel.GroupBorder")), new FSlateColorBrush(Panel));
	// A small right-pointing arrow, white so that its tint decides the colour; the image ships in content.
	Style->Set(FName(TEXT("TreeArrow_Collapsed")), new FSlateImageBrush(FName(TEXT("Slate/Icons/TreeArrow_Collapsed.png")), FVector2D(10, 10)));

	const FSlateFontInfo NormalFont = FCoreStyle::GetDefaultFontStyle(FName(TEXT("Regular")), 9);
	Style->Set(FName(TEXT("NormalFont")), NormalFont);
	Style->Set(FName(TEXT("SmallFont")), FCoreStyle::GetDefaultFontStyle(FName(TEXT("Regular")), 8));
	Style->Set(FName(TEXT("BoldFont")), FCoreStyle::GetDefaultFontStyle(FName(TEXT("Bold")), 9));

	FTextBlockStyle NormalText;
	// The text has no fixed colour; it takes the foreground colour of the widget it sits in.
	NormalText.SetFont(NormalFont).SetColorAndOpacity(FSlateColor::UseForeground());
	Style->Set(FName(TEXT("NormalText")), NormalText);

	FButtonStyle Button;
	// Pressed padding moves one unit from bottom to top. Both versions add up to 4 vertically (2 +
	// 2 and 3 + 1), so the content shifts down by one while the button keeps its size.
	Button.SetNormal(FSlateRoundedBoxBrush(FLinearColor(0.15f, 0.15f, 0.15f, 1), 4.0f))
		.SetHovered(FSlateRoundedBoxBrush(Hover, 4.0f))
		.SetPressed(FSlateRoundedBoxBrush(Press, 4.0f))
		.SetDisabled(FSlateRoundedBoxBrush(Panel, 4.0f))
		.SetNormalPadding(FMargin(2, 2, 2, 2))
		.SetPressedPadding(FMargin(2, 3, 2, 1));
	Style->Set(FName(TEXT("Button")), Button);
	// Built from a fresh style, so apart from the four empty brushes it has the type's default
	// values and not those of Button.
	Style->Set(FName(TEXT("NoBorderButton")), FButtonStyle().SetNormal(FSlateNoResource()).SetHovered(FSlateNoResource()).SetPressed(FSlateNoResource()).SetDisabled(FSlateNoResource()));

	FEditableTextStyle EditableText;
	EditableText.SetFont(NormalFont).SetColorAndOpacity(FSlateColor::UseForeground()).SetBackgroundImageSelected(FSlateColorBrush(Accent)).SetCaretImage(FSlateColorBrush(FLinearColor::White));
	Style->Set(FName(TEXT("NormalEditableText")), EditableText);

	FEditableTextBoxStyle EditableTextBox;
	// Normal, hovered and focused share fill and corner radius. Hover and focus add an outline of
	// width 1 in their own colour.
	EditableTextBox.SetBackgroundImageNormal(FSlateRoundedBoxBrush(FLinearColor(0.02f, 0.02f, 0.02f, 1), 2.0f))
		.SetBackgroundImageHovered(FSlateRoundedBoxBrush(FLinearColor(0.02f, 0.02f, 0.02f, 1), 2.0f, Hover, 1.0f))
		.SetBackgroundImageFocused(FSlateRoundedBoxBrush(FLinearColor(0.02f, 0.02f, 0.02f, 1), 2.0f, Accent, 1.0f))
		.SetBackgroundImageReadOnly(FSlateRoundedBoxBrush(Panel, 2.0f))
		.SetTextStyle(NormalText);
	Style->Set(FName(TEXT("NormalEditableTextBox")), EditableTextBox);

	FSpinBoxStyle SpinBox;
	SpinBox.SetBackgroundBrush(FSlateRoundedBoxBrush(FLinearColor(0.02f, 0.02f, 0.02f, 1), 2.0f))
		.SetHoveredBackgroundBrush(FSlateRoundedBoxBrush(Hover, 2.0f))
		.SetActiveFillBrush(FSlateColorBrush(Accent))
		.SetInactiveFillBrush(FSlateColorBrush(FLinearColor(0.3f, 0.3f, 0.3f, 1)))
		.SetArrowsImage(FSlateNoResource());
	Style->Set(FName(TEXT("SpinBox")), SpinBox);

	FSliderStyle Slider;
	// All three thumbs use the same image and size. The disabled one is told apart by its half
	// transparent tint.
	Slider.SetNormalBarImage(FSlateColorBrush(FLinearColor(0.3f, 0.3f, 0.3f, 1)))
		.SetHoveredBarImage(FSlateColorBrush(FLinearColor(0.4f, 0.4f, 0.4f, 1)))
		.SetDisabledBarImage(FSlateColorBrush(Panel))
		.SetNormalThumbImage(FSlateImageBrush(FName(TEXT("Slider.Thumb")), FVector2D(8, 14)))
		.SetHoveredThumbImage(FSlateImageBrush(FName(TEXT("Slider.Thumb")), FVector2D(8, 14)))
		.SetDisabledThumbImage(FSlateImageBrush(FName(TEXT("Slider.Thumb")), FVector2D(8, 14), FLinearColor(1, 1, 1, 0.5f)))
		.SetBarThickness(2.0f);
	Style->Set(FName(TEXT("Slider")), Slider);

	FCheckBoxStyle CheckBox;
	CheckBox.SetUncheckedImage(FSlateImageBrush(FName(TEXT("CheckBox.Unchecked")), FVector2D(16, 16)))
		.SetCheckedImage(FSlateImageBrush(FName(TEXT("CheckBox.Checked")), FVector2D(16, 16)))
		.SetUndeterminedImage(FSlateImageBrush(FName(TEXT("CheckBox.Undetermined")), FVector2D(16, 16)));
	// These are copies by value, so they have to come after the base images are set. A later
	// change to UncheckedImage would not reach them.
	CheckBox.UncheckedHoveredImage = CheckBox.UncheckedImage;
	CheckBox.UncheckedPressedImage = CheckBox.UncheckedImage;
	CheckBox.CheckedHoveredImage = CheckBox.CheckedImage;
	CheckBox.CheckedPressedImage = CheckBox.CheckedImage;
	Style->Set(FName(TEXT("Checkbox")), CheckBox);
	// Copied once the check box is complete, so both share the same images and differ in type
	// alone.
	FCheckBoxStyle ToggleButton = CheckBox;
	ToggleButton.SetCheckBoxType(ESlateCheckBoxType::ToggleButton);
	Style->Set(FName(TEXT("ToggleButtonCheckbox")), ToggleButton);

	Style->Set(FName(TEXT("ScrollBox")), FScrollBoxStyle());

	FWindowStyle Window;
	Window.SetBackgroundBrush(FSlateColorBrush(Panel)).SetBorderBrush(FSlateNoResource()).SetOutlineBrush(FSlateNoResource()).SetTitleTextStyle(NormalText);
	Style->Set(FName(TEXT("Window")), Window);

	// Loaded last so that entries in the file replace those set above, and a missing file leaves
	// the built-in style as it is. The widget styles were built from local values: overriding
	// NormalFont here changes that entry but not the font already inside NormalText.
	Style->LoadFromFile(FPaths::ProjectContentDir() / TEXT("Slate/SlateStyle.ini"));
	return Style;
}
} // namespace

const FName& FCoreStyle::GetStyleSetName()
{
	static const FName Name(TEXT("CoreStyle"));
	return Name;
}

const ISlateStyle& FCoreStyle::Get()
{
	return GetMutable();
}

FSlateStyleSet& FCoreStyle::GetMutable()
{
	TUniquePtr<FSlateStyleSet>& Instance = CoreStyleInstance();
	// Built on first access. Later calls return the same set, so changes made through it are seen
	// by everyone using Get().
	if (!Instance)
	{
		Instance = MakeCoreStyle();
	}
	return *Instance;
}

void FCoreStyle::ResetToDefault()
{
	// The new set is complete before the old one is destroyed, and file overrides are read again.
	// References, brushes and style pointers obtained from the old set end with it and must be
	// fetched anew.
	CoreStyleInstance() = MakeCoreStyle();
}

FSlateFontInfo FCoreStyle::GetDefaultFontStyle(const FName TypefaceFontName, const float Size)
{
	// No font object is given, so the font is described by typeface name and size alone.
	return FSlateFontInfo(nullptr, Size, TypefaceFontName);
}
