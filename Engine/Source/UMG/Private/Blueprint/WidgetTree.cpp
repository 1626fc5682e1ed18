/*
 * Walks a widget tree depth first from its root, and creates new widgets with the tree as their
 * outer. The name search and the flat list both run on that one walk, so a parent comes before its
 * children. An empty tree finds null and adds nothing to the list.
 */
#include "Blueprint/WidgetTree.h"

#include "Blueprint/UserWidget.h"
#include "Components/PanelWidget.h"
#include "Components/Widget.h"

namespace
{
	void VisitWidget(UWidget* Widget, TFunctionRef<void(UWidget*)> Predicate)
	{
		if (!Widget)
		{
			return;
		}
		// Runs before the children are read, so children that the callback adds to this panel are
		// visited too.
		Predicate(Widget);
		if (const UPanelWidget* Panel = Cast<UPanelWidget>(Widget))
		{
			for (UWidget* Child : Panel->GetAllChildren())
			{
				VisitWidget(Child, Predicate);
			}
		}
	}
}

void UWidgetTree::ForEachWidget(TFunctionRef<void(UWidget*)> Predicate) const
{
	VisitWidget(RootWidget, Predicate);
}

UWidget* UWidgetTree::FindWidget(const FName& Name) const
{
	UWidget* Found = nullptr;
	ForEachWidget([&Found, &Name](UWidget* Widget) {
		// The walk cannot be stopped early, so the null test is what keeps the first match instead
		// of the last.
		if (!Found && Widget->GetFName() == Name)
		{
			Found = Widget;
		}
	});
	return Found;
}

void UWidgetTree::GetAllWidgets(TArray<UWidget*>& OutWidgets) const
{
	ForEachWidget([&OutWidgets](UWidget* Widget) { OutWidgets.Add(Widget); });
}

UWidget* UWidgetTree::ConstructWidgetOfClass(UClass* WidgetClass, FName WidgetName)
{
	if (!WidgetClass || !WidgetClass->IsChildOf(UWidget::StaticClass()) || WidgetClass->HasAnyClassFlags(CLASS_Abstract))
	{
		return nullptr;
	}
	if (WidgetClass->IsChildOf(UUserWidget::StaticClass()))
	{
		return CreateWidget<UUserWidget>(this, TSubclassOf<UUserWidget>(WidgetClass), WidgetName);
	}
	return static_cast<UWidget*>(NewObjectOfClass(UWidget::StaticClass(), this, WidgetClass, WidgetName, RF_NoFlags));
}
