#pragma once

#include "CoreMinimal.h"
#include "Dom/JsonObject.h"

class UClass;
class UUserWidget;
class UWidgetAnimation;

/**
 * Widget layouts: user widget classes defined by content. "/Game/UI/WBP_Toolbar.WBP_Toolbar_C" (or the asset
 * path without "_C") is the file Content/UI/WBP_Toolbar.widget.json:
 *
 *   {
 *     "ParentClass": "/Script/Halvorin.GUIDrawingTools",   native user widget class or another layout's _C path
 *     "Properties": { "bIsFocusable": true },               defaults of the class, by property name
 *     "Root": {                                              the widget tree (optional)
 *       "Class": "CanvasPanel",                              short name of a /Script/UMG class, a script path or a layout path
 *       "Name": "DrawingCanvas",                             unique in the tree; bound members use it
 *       "Properties": { "Visibility": "SelfHitTestInvisible", "RenderTransformPivot": { "X": 0.5, "Y": 0.5 } },
 *       "Slot": { "LayoutData": { "Anchors": { ... }, "Offsets": { ... } }, "bAutoSize": true },   the parent's slot class
 *       "Children": [ { ... } ]                              panels only; content widgets take one
 *     },
 *     "Animations": [ { "Name": "Anim_Intro", "Start": 0, "End": 0.5,
 *                       "Tracks": [ { "Widget": "IconImage", "Property": "RenderOpacity", "Keys": [[0, 0], [0.5, 1]] } ] } ]
 *   }
 *
 * Properties (styles included) are set through reflection: JSON numbers, booleans, strings (enumerator names,
 * object paths, property text), arrays and objects (structs by field name). The class is made when the file is
 * first loaded; loading fails, with a log naming the layout and the member, when a class or property is unknown,
 * a name repeats, a member of the parent marked BindWidget (or BindWidgetAnim) has no widget (animation) of that
 * name, or a bound widget has the wrong type. BindWidgetOptional members may be absent.
 */
namespace UE::UMG::Private
{
	/** Builds the widget's tree, binds its members and sets its animations from its class's layout (true when it has none). */
	bool InitializeFromLayout(UUserWidget* Widget, FString& OutError);
	/** Whether the class (or a parent) was made from a layout. */
	bool HasLayout(const UClass* Class);
	/** Reads a layout file into its class; null with OutError. */
	UClass* LoadWidgetLayout(const FString& ObjectPath, const FString& Filename, FString& OutError);
}
