/*
 * Defines the shared option and event-cause enums that widgets use for layout, text, clipping,
 * buttons and scrolling.
 */
#pragma once

#include "CoreMinimal.h"

namespace ETextCommit
{
enum Type : int
{
	Default = 0,
	OnEnter = 1,
	OnUserMovedFocus = 2,
	OnCleared = 3,
};
}

namespace ESelectInfo
{
enum Type : int
{
	OnKeyPress,
	OnNavigation,
	OnMouseClick,
	Direct,
};
}

/* Unscoped at global scope, so the HAlign_ prefix keeps these names from clashing with others such
   as VAlign_Fill. */
enum EHorizontalAlignment : int
{
	HAlign_Fill,
	HAlign_Left,
	HAlign_Center,
	HAlign_Right,
};

enum EVerticalAlignment : int
{
	VAlign_Fill,
	VAlign_Top,
	VAlign_Center,
	VAlign_Bottom,
};

namespace ETextJustify
{
/* The namespace keeps short names such as Left out of global scope, while values still convert to
   int. */
enum Type : int
{
	Left,
	Center,
	Right,
};
}

enum class ETextWrappingPolicy : uint8
{
	DefaultWrapping,
	AllowPerCharacterWrapping,
};

enum class EFlowDirectionPreference : uint8
{
	Inherited,
	Culture,
	LeftToRight,
	RightToLeft,
};

enum class EWidgetClipping : uint8
{
	Inherit,
	ClipToBounds,
	ClipToBoundsWithoutIntersecting,
	ClipToBoundsAlways,
	OnDemand,
};

enum class ESlateCheckBoxType : uint8
{
	CheckBox,
	ToggleButton,
};

enum class ECheckBoxState : uint8
{
	Unchecked,
	Checked,
	Undetermined,
};

namespace EButtonClickMethod
{
enum Type : int
{
	DownAndUp,
	MouseDown,
	MouseUp,
	PreciseClick,
};
}

namespace EButtonPressMethod
{
/* DownAndUp also exists in EButtonClickMethod; the separate namespaces let both compile. */
enum Type : int
{
	DownAndUp,
	ButtonPress,
	ButtonRelease,
};
}

enum class EScrollDirection : uint8
{
	Scroll_Down,
	Scroll_Up,
};

enum class EConsumeMouseWheel : uint8
{
	WhenScrollingPossible,
	Always,
	Never,
};
