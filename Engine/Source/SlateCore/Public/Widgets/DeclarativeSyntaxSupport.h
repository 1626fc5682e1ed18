/*
 * Implements the declarative syntax for building widget trees in plain C++ expressions. A widget
 * class declares an FArguments struct through the SLATE_ macros, and each argument becomes a field
 * with a leading underscore plus chainable setters that return the struct. SNew and its variants
 * create the widget, let the chained calls fill a temporary FArguments, and then hand that to the
 * widget through operator<<=. That operator applies the common arguments first and calls Construct
 * second. Much of the machinery holds references to temporaries, so a declaration has to be
 * finished within one full expression.
 */
#pragma once

#include "CoreMinimal.h"
#include "Misc/Attribute.h"
#include "Widgets/SNullWidget.h"
#include "Widgets/SWidget.h"

#include <tuple>

// A content slot argument that always holds a widget (the null widget until set).
struct TAlwaysValidWidget
{
	// A TSharedRef cannot be null, so an empty slot needs a real widget. Construct can therefore
	// place the content without a null check, even when the caller gave none.
	TAlwaysValidWidget()
		: Widget(SNullWidget::NullWidget)
	{
	}
	TSharedRef<SWidget> Widget;
};

// ".Content()[ ... ]" for a named slot argument.
template <class DeclarationType>
struct TNamedSlotProperty
{
	// Keeps references to both the arguments and the slot inside them, so the write in operator[]
	// lands in the caller's FArguments and not in a copy. The proxy must not outlive those
	// arguments.
	TNamedSlotProperty(DeclarationType& InOwnerDeclaration, TAlwaysValidWidget& ContentToSet)
		: OwnerDeclaration(InOwnerDeclaration), SlotContent(ContentToSet)
	{
	}
	// Hands back the owning arguments and not this proxy, so the chain can go on: in .Content()[ A
	// ].IsEnabled(false) the last call is made on FArguments again. Using the brackets twice on
	// the same slot keeps only the last widget.
	DeclarationType& operator[](const TSharedRef<SWidget>& InChild)
	{
		SlotContent.Widget = InChild;
		return OwnerDeclaration;
	}
	DeclarationType& OwnerDeclaration;
	TAlwaysValidWidget& SlotContent;
};

// Member function types that bind to a delegate type, for the event arguments.
template <typename DelegateType>
struct TSlateDelegateTraits;

// Splits a delegate type into its return type and parameters by partial specialisation. The
// primary template is only declared, so an event argument whose type is not a TDelegate fails to
// compile as soon as one of these aliases is needed.
template <typename RetType, typename... ParamTypes, typename UserPolicy>
struct TSlateDelegateTraits<TDelegate<RetType(ParamTypes...), UserPolicy>>
{
	// Payload types come after the delegate's own parameters. For a delegate RetType(float) bound
	// with one extra int32, the method must be RetType Method(float, int32). The decay drops
	// references and const from the payload types, so the method takes them by value.
	template <class UserClass, typename... VarTypes>
	using FMethod = RetType (UserClass::*)(ParamTypes..., std::decay_t<VarTypes>...);
	// Const and non-const member functions are different pointer types, so each needs its own
	// alias and its own overload in SLATE_EVENT.
	template <class UserClass, typename... VarTypes>
	using FConstMethod = RetType (UserClass::*)(ParamTypes..., std::decay_t<VarTypes>...) const;
};

// Arguments every widget takes.
struct FSlateBaseNamedArgs
{
	// Left unset by default, unlike the attributes below that have an initialiser, so a reader can
	// tell "not given" from a given but empty text.
	TAttribute<FText> _ToolTipText;
	TSharedPtr<SWidget> _ToolTip;
	TAttribute<TOptional<EMouseCursor::Type>> _Cursor;
	// Starts as a constant true, so a widget is enabled unless the declaration says otherwise; a
	// bound getter passed later replaces the constant.
	TAttribute<bool> _IsEnabled = true;
	TAttribute<EVisibility> _Visibility = EVisibility::Visible;
	TAttribute<TOptional<FSlateRenderTransform>> _RenderTransform;
	TAttribute<FVector2D> _RenderTransformPivot = FVector2D::ZeroVector;
	EWidgetClipping _Clipping = EWidgetClipping::Inherit;
	float _RenderOpacity = 1.0f;
	FName _Tag;
	bool _ForceVolatile = false;
};

// Adds chainable setters for the common arguments. It is a base of the widget's own FArguments,
// and each setter returns that derived type; returning the base would lose the widget's specific
// arguments after the first common one. FArguments is still incomplete when this base is
// instantiated, so the class body uses it only by reference.
template <typename WidgetType>
struct TSlateBaseNamedArgs : public FSlateBaseNamedArgs
{
	using WidgetArgsType = typename WidgetType::FArguments;

	// The downcast is valid only because FArguments derives from this very instantiation. A struct
	// deriving from TSlateBaseNamedArgs of another widget would make the cast undefined behaviour.
	WidgetArgsType& Me() { return *static_cast<WidgetArgsType*>(this); }

	WidgetArgsType& ToolTipText(const TAttribute<FText>& InToolTipText)
	{
		_ToolTipText = InToolTipText;
		return Me();
	}
	WidgetArgsType& ToolTip(const TSharedPtr<SWidget>& InToolTip)
	{
		_ToolTip = InToolTip;
		return Me();
	}
	WidgetArgsType& Cursor(const TAttribute<TOptional<EMouseCursor::Type>>& InCursor)
	{
		_Cursor = InCursor;
		return Me();
	}
	// Lets a caller pass a plain cursor value; it is wrapped in the optional the attribute holds,
	// so it counts as an explicit choice and not as "no cursor given".
	WidgetArgsType& Cursor(EMouseCursor::Type InCursor)
	{
		_Cursor = TOptional<EMouseCursor::Type>(InCursor);
		return Me();
	}
	WidgetArgsType& IsEnabled(const TAttribute<bool>& InIsEnabled)
	{
		_IsEnabled = InIsEnabled;
		return Me();
	}
	// Stores the functor as the attribute's getter, so it runs when the attribute is read and not
	// here. Whatever it captures by reference or raw pointer has to live as long as the attribute
	// can be read.
	template <typename FunctorType>
	WidgetArgsType& IsEnabled_Lambda(FunctorType&& InFunctor)
	{
		_IsEnabled = TAttribute<bool>::CreateLambda(Forward<FunctorType>(InFunctor));
		return Me();
	}
	WidgetArgsType& Visibility(const TAttribute<EVisibility>& InVisibility)
	{
		_Visibility = InVisibility;
		return Me();
	}
	template <typename FunctorType>
	WidgetArgsType& Visibility_Lambda(FunctorType&& InFunctor)
	{
		_Visibility = TAttribute<EVisibility>::CreateLambda(Forward<FunctorType>(InFunctor));
		return Me();
	}
	WidgetArgsType& RenderTransform(const TAttribute<TOptional<FSlateRenderTransform>>& InTransform)
	{
		_RenderTransform = InTransform;
		return Me();
	}
	// Takes a fixed transform and wraps it in the optional; use the attribute overload for a
	// transform that changes over time.
	WidgetArgsType& RenderTransform(const FSlateRenderTransform& InTransform)
	{
		_RenderTransform = TOptional<FSlateRenderTransform>(InTransform);
		return Me();
	}
	WidgetArgsType& RenderTransformPivot(const TAttribute<FVector2D>& InPivot)
	{
		_RenderTransformPivot = InPivot;
		return Me();
	}
	// A plain value and not an attribute, so it cannot be bound to a getter; the same holds for
	// RenderOpacity, Tag and ForceVolatile.
	WidgetArgsType& Clipping(EWidgetClipping InClipping)
	{
		_Clipping = InClipping;
		return Me();
	}
	WidgetArgsType& RenderOpacity(float InOpacity)
	{
		_RenderOpacity = InOpacity;
		return Me();
	}
	WidgetArgsType& Tag(FName InTag)
	{
		_Tag = InTag;
		return Me();
	}
	WidgetArgsType& ForceVolatile(bool bInForce)
	{
		_ForceVolatile = bInForce;
		return Me();
	}
};

// Opens FArguments and stops right after the constructor's name, so the widget author must supply
// the initialiser list, if any, and a body: SLATE_BEGIN_ARGS(SMyWidget) : _MinWidth(10.0f) {}. The
// argument macros follow as members, and SLATE_END_ARGS closes the struct. The macro also switches
// the widget class to public access, which stays in force after the struct. The WidgetArgsType
// typedef is what the setters of the other macros return.
#define SLATE_BEGIN_ARGS(InWidgetType)                           \
public:                                                          \
	struct FArguments : public TSlateBaseNamedArgs<InWidgetType> \
	{                                                            \
		typedef FArguments WidgetArgsType;                       \
		typedef InWidgetType WidgetType;                         \
		FArguments()

// Expands to the same struct as SLATE_BEGIN_ARGS, so the same closing macro is required.
#define SLATE_USER_ARGS(InWidgetType) SLATE_BEGIN_ARGS(InWidgetType)

// Supplies the closing brace and semicolon for the struct that SLATE_BEGIN_ARGS left open;
// everything declared between the two is a member of FArguments.
#define SLATE_END_ARGS() \
	}                    \
	;

// Declares a value fixed at the time of declaration. SLATE_ARGUMENT(float, MinWidth) gives a field
// _MinWidth and a setter MinWidth(float). The field has no initialiser, so a number, bool or raw
// pointer is indeterminate unless the FArguments constructor sets it; give such arguments a
// default there. A type containing a comma must be aliased first, since the preprocessor would
// split it.
#define SLATE_ARGUMENT(ArgType, ArgName)   \
	ArgType _##ArgName;                    \
	WidgetArgsType& ArgName(ArgType InArg) \
	{                                      \
		_##ArgName = InArg;                \
		return *this;                      \
	}

// Expands exactly as SLATE_ARGUMENT does and sets no default itself; the value still has to come
// from the constructor's initialiser list.
#define SLATE_ARGUMENT_DEFAULT(ArgType, ArgName) SLATE_ARGUMENT(ArgType, ArgName)

// Stores a pointer to a style and not a copy, so the style has to outlive every use of it. The
// second setter looks the style up by name and keeps the address of the result, which requires
// GetWidgetStyle to return a reference to a stored object. The word template is needed there
// because StyleSetType is a dependent type. As with other pointers, a default belongs in the
// constructor.
#define SLATE_STYLE_ARGUMENT(ArgType, ArgName)                                          \
	const ArgType* _##ArgName;                                                          \
	WidgetArgsType& ArgName(const ArgType* InArg)                                       \
	{                                                                                   \
		_##ArgName = InArg;                                                             \
		return *this;                                                                   \
	}                                                                                   \
	template <class StyleSetType>                                                       \
	WidgetArgsType& ArgName(const StyleSetType* InSlateStyle, const FName& InStyleName) \
	{                                                                                   \
		_##ArgName = &InSlateStyle->template GetWidgetStyle<ArgType>(InStyleName);      \
		return *this;                                                                   \
	}

// Declares a value that may be constant or polled through a getter each time it is read. The
// method overloads accept const member functions only, so a getter cannot change its object
// without a cast or mutable state. The forms differ in lifetime: the plain method form binds with
// CreateSP, which holds the object weakly and needs it to be owned by a shared pointer already;
// _UObject also tracks its object weakly; _Raw tracks nothing, so the object must outlive the
// binding. Example: .IsEnabled(this, &SMyWidget::CanEdit) stores the getter and does not call it.
#define SLATE_ATTRIBUTE(AttrType, AttrName)                                                                                                        \
	TAttribute<AttrType> _##AttrName;                                                                                                              \
	WidgetArgsType& AttrName(const TAttribute<AttrType>& InAttribute)                                                                              \
	{                                                                                                                                              \
		_##AttrName = InAttribute;                                                                                                                 \
		return *this;                                                                                                                              \
	}                                                                                                                                              \
	template <class UserClass>                                                                                                                     \
	WidgetArgsType& AttrName(UserClass* InUserObject, typename TAttribute<AttrType>::template FConstMethodPtr<UserClass> InFunc)                   \
	{                                                                                                                                              \
		_##AttrName = TAttribute<AttrType>::Create(TAttribute<AttrType>::FGetter::CreateSP(InUserObject, InFunc));                                 \
		return *this;                                                                                                                              \
	}                                                                                                                                              \
	template <class UserClass>                                                                                                                     \
	WidgetArgsType& AttrName(const TSharedRef<UserClass>& InUserObject, typename TAttribute<AttrType>::template FConstMethodPtr<UserClass> InFunc) \
	{                                                                                                                                              \
		_##AttrName = TAttribute<AttrType>::Create(TAttribute<AttrType>::FGetter::CreateSP(InUserObject, InFunc));                                 \
		return *this;                                                                                                                              \
	}                                                                                                                                              \
	template <typename FunctorType>                                                                                                                \
	WidgetArgsType& AttrName##_Lambda(FunctorType&& InFunctor)                                                                                     \
	{                                                                                                                                              \
		_##AttrName = TAttribute<AttrType>::CreateLambda(Forward<FunctorType>(InFunctor));                                                         \
		return *this;                                                                                                                              \
	}                                                                                                                                              \
	template <class UserClass>                                                                                                                     \
	WidgetArgsType& AttrName##_Raw(const UserClass* InUserObject, typename TAttribute<AttrType>::template FConstMethodPtr<UserClass> InFunc)       \
	{                                                                                                                                              \
		_##AttrName = TAttribute<AttrType>::Create(TAttribute<AttrType>::FGetter::CreateRaw(InUserObject, InFunc));                                \
		return *this;                                                                                                                              \
	}                                                                                                                                              \
	template <class UserClass>                                                                                                                     \
	WidgetArgsType& AttrName##_UObject(UserClass* InUserObject, typename TAttribute<AttrType>::template FConstMethodPtr<UserClass> InFunc)         \
	{                                                                                                                                              \
		_##AttrName = TAttribute<AttrType>::Create(TAttribute<AttrType>::FGetter::CreateUObject(InUserObject, InFunc));                            \
		return *this;                                                                                                                              \
	}                                                                                                                                              \
	WidgetArgsType& AttrName##_Static(AttrType (*InFunc)())                                                                                        \
	{                                                                                                                                              \
		_##AttrName = TAttribute<AttrType>::Create(TAttribute<AttrType>::FGetter::CreateStatic(InFunc));                                           \
		return *this;                                                                                                                              \
	}

// Declares a callback with one setter for each way of binding. Trailing Vars are stored in the
// delegate and passed after its own parameters: if the delegate is FReply(), then .OnClicked(this,
// &SMyList::OnRow, 3) calls OnRow(3) on each click. The method types come from
// TSlateDelegateTraits, so a mismatched signature fails at compile time. Const methods are
// accepted only in the form taking a plain pointer bound with CreateSP. Each setter replaces the
// earlier binding, so an event has one handler. Lifetime rules are those of SLATE_ATTRIBUTE.
#define SLATE_EVENT(DelegateName, EventName)                                                                                                                                             \
	DelegateName _##EventName;                                                                                                                                                           \
	WidgetArgsType& EventName(const DelegateName& InDelegate)                                                                                                                            \
	{                                                                                                                                                                                    \
		_##EventName = InDelegate;                                                                                                                                                       \
		return *this;                                                                                                                                                                    \
	}                                                                                                                                                                                    \
	template <typename FunctorType, typename... VarTypes>                                                                                                                                \
	WidgetArgsType& EventName##_Lambda(FunctorType&& InFunctor, VarTypes... Vars)                                                                                                        \
	{                                                                                                                                                                                    \
		_##EventName = DelegateName::CreateLambda(Forward<FunctorType>(InFunctor), Vars...);                                                                                             \
		return *this;                                                                                                                                                                    \
	}                                                                                                                                                                                    \
	template <class UserClass, typename... VarTypes>                                                                                                                                     \
	WidgetArgsType& EventName(UserClass* InUserObject, typename TSlateDelegateTraits<DelegateName>::template FMethod<UserClass, VarTypes...> InFunc, VarTypes... Vars)                   \
	{                                                                                                                                                                                    \
		_##EventName = DelegateName::CreateSP(InUserObject, InFunc, Vars...);                                                                                                            \
		return *this;                                                                                                                                                                    \
	}                                                                                                                                                                                    \
	template <class UserClass, typename... VarTypes>                                                                                                                                     \
	WidgetArgsType& EventName(UserClass* InUserObject, typename TSlateDelegateTraits<DelegateName>::template FConstMethod<UserClass, VarTypes...> InFunc, VarTypes... Vars)              \
	{                                                                                                                                                                                    \
		_##EventName = DelegateName::CreateSP(InUserObject, InFunc, Vars...);                                                                                                            \
		return *this;                                                                                                                                                                    \
	}                                                                                                                                                                                    \
	template <class UserClass, typename... VarTypes>                                                                                                                                     \
	WidgetArgsType& EventName(const TSharedRef<UserClass>& InUserObject, typename TSlateDelegateTraits<DelegateName>::template FMethod<UserClass, VarTypes...> InFunc, VarTypes... Vars) \
	{                                                                                                                                                                                    \
		_##EventName = DelegateName::CreateSP(InUserObject, InFunc, Vars...);                                                                                                            \
		return *this;                                                                                                                                                                    \
	}                                                                                                                                                                                    \
	template <class UserClass, typename... VarTypes>                                                                                                                                     \
	WidgetArgsType& EventName##_Raw(UserClass* InUserObject, typename TSlateDelegateTraits<DelegateName>::template FMethod<UserClass, VarTypes...> InFunc, VarTypes... Vars)             \
	{                                                                                                                                                                                    \
		_##EventName = DelegateName::CreateRaw(InUserObject, InFunc, Vars...);                                                                                                           \
		return *this;                                                                                                                                                                    \
	}                                                                                                                                                                                    \
	template <class UserClass, typename... VarTypes>                                                                                                                                     \
	WidgetArgsType& EventName##_UObject(UserClass* InUserObject, typename TSlateDelegateTraits<DelegateName>::template FMethod<UserClass, VarTypes...> InFunc, VarTypes... Vars)         \
	{                                                                                                                                                                                    \
		_##EventName = DelegateName::CreateUObject(InUserObject, InFunc, Vars...);                                                                                                       \
		return *this;                                                                                                                                                                    \
	}

// Declares a content slot and a function returning the bracket proxy for it. DeclarationType has
// to be the FArguments being declared, because *this is bound to it by reference. Construct reads
// the result from the field's Widget member.
#define SLATE_NAMED_SLOT(DeclarationType, SlotName)                     \
	TAlwaysValidWidget _##SlotName;                                     \
	TNamedSlotProperty<DeclarationType> SlotName()                      \
	{                                                                   \
		return TNamedSlotProperty<DeclarationType>(*this, _##SlotName); \
	}

// Adds operator[] on the arguments themselves, so SNew(SMyBox)[ Child ] fills the slot without
// naming it. The named form still works and writes the same field. An FArguments can have just one
// default slot, since a second would define the same operator twice.
#define SLATE_DEFAULT_SLOT(DeclarationType, SlotName)               \
	SLATE_NAMED_SLOT(DeclarationType, SlotName)                     \
	DeclarationType& operator[](const TSharedRef<SWidget>& InChild) \
	{                                                               \
		_##SlotName.Widget = InChild;                               \
		return *this;                                               \
	}

// Slots made with SMyPanel::Slot() and added with "+"; the panel takes ownership in Construct.
#define SLATE_SLOT_ARGUMENT(SlotType, SlotName)    \
	TArray<SlotType*> _##SlotName;                 \
	WidgetArgsType& operator+(SlotType& SlotToAdd) \
	{                                              \
		_##SlotName.Add(&SlotToAdd);               \
		return *this;                              \
	}

// Fixes the field name to _Slots, which is where Construct finds the added slots in the order they
// were written.
#define SLATE_SUPPORTS_SLOT(SlotType) SLATE_SLOT_ARGUMENT(SlotType, Slots)

// Builds a widget: owned by a shared reference first, so Construct may bind delegates to it.
template <typename WidgetType, typename... RequiredArgTypes>
struct TSlateDecl
{
	// Creates the widget with its default constructor and keeps the required arguments for later,
	// because Construct can run only once the optional arguments are complete. The widget
	// therefore exists but is not yet constructed until operator<<= runs.
	TSlateDecl(const ANSICHAR* InType, RequiredArgTypes&&... InRequiredArgs)
		: Widget(MakeShared<WidgetType>()), RequiredArgs(Forward<RequiredArgTypes>(InRequiredArgs)...)
	{
		// Recorded before construction, so the name is already available to code that runs in
		// Construct.
		Widget->SetTypeName(FName(InType));
	}

	// Copies the reference out before Construct runs, so the widget's own construction code can
	// already reach it through that variable. The trailing && allows the call only on a temporary,
	// and returning an rvalue lets operator<<=, which has the same restriction, follow directly.
	TSlateDecl&& Expose(TSharedPtr<WidgetType>& OutVarToInit) &&
	{
		OutVarToInit = Widget;
		return MoveTemp(*this);
	}
	// For a variable that is a shared reference; as such a variable cannot be empty, it already
	// refers to some widget, which is replaced here.
	TSlateDecl&& Expose(TSharedRef<WidgetType>& OutVarToInit) &&
	{
		OutVarToInit = Widget;
		return MoveTemp(*this);
	}
	// Allows the variable to have a base type, such as TSharedPtr<SWidget>; an unrelated type
	// fails to compile at the assignment.
	template <typename OtherType>
	TSlateDecl&& Expose(TSharedPtr<OtherType>& OutVarToInit) &&
	{
		OutVarToInit = Widget;
		return MoveTemp(*this);
	}

	// Completes the declaration. The operator is chosen for its precedence: <<= binds more loosely
	// than the member calls, + and [], so the whole chain to its right is applied to FArguments
	// before the widget sees any of it. With an overloaded << the slots added by + would still
	// bind first, but not looser operators.
	TSharedRef<WidgetType> operator<<=(const typename WidgetType::FArguments& InArgs) &&
	{
		// The common arguments go in before Construct, so Construct runs on a widget that already
		// has them and may still override them.
		Widget->SWidgetConstruct(InArgs);
		// Unpacks the tuple into separate parameters after InArgs: SNew(SMyWidget, 3, Name) ends
		// in Construct(InArgs, 3, Name). The count and types must match a Construct overload, or
		// the declaration does not compile.
		std::apply([this, &InArgs](auto&&... Args)
				   { Widget->Construct(InArgs, Forward<decltype(Args)>(Args)...); },
				   RequiredArgs);
		return Widget;
	}

	TSharedRef<WidgetType> Widget;
	// With the types given by MakeTDecl these are references and not copies, so a temporary passed
	// to SNew is alive only until the end of the full expression. Storing a TSlateDecl for later
	// use would leave them dangling.
	std::tuple<RequiredArgTypes...> RequiredArgs;
};

// Lets the macros name only the widget type while the required argument types are deduced.
// Reference collapsing keeps the kind of each argument: an int32 variable is held as int32&, a
// temporary as int32&&.
template <typename WidgetType, typename... RequiredArgTypes>
TSlateDecl<WidgetType, RequiredArgTypes&&...> MakeTDecl(const ANSICHAR* InType, const ANSICHAR* InFile, int32 OnLine, RequiredArgTypes&&... InRequiredArgs)
{
	return TSlateDecl<WidgetType, RequiredArgTypes&&...>(InType, Forward<RequiredArgTypes>(InRequiredArgs)...);
}

// Ends in a fresh FArguments(), so whatever the caller writes after the macro is applied to the
// arguments and not to the widget. The ## before __VA_ARGS__ drops the comma when there are no
// required arguments. The expression yields a TSharedRef to the constructed widget.
#define SNew(WidgetType, ...) MakeTDecl<WidgetType>(#WidgetType, __FILE__, __LINE__, ##__VA_ARGS__) <<= typename WidgetType::FArguments()
// Same as SNew, but also stores the widget in ExposeAs before Construct is called; any of the
// Expose overloads may match the variable.
#define SAssignNew(ExposeAs, WidgetType, ...) MakeTDecl<WidgetType>(#WidgetType, __FILE__, __LINE__, ##__VA_ARGS__).Expose(ExposeAs) <<= typename WidgetType::FArguments()
// Uses arguments that were filled in beforehand in place of a new set; they are taken by const
// reference, so one set can build several widgets.
#define SArgumentNew(InArgs, WidgetType, ...) MakeTDecl<WidgetType>(#WidgetType, __FILE__, __LINE__, ##__VA_ARGS__) <<= InArgs
