#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "Templates/SubclassOf.h"
#include "WidgetTree.generated.h"

class UWidget;

/** The widgets of one user widget: its root and, through the panels, every descendant. */
UCLASS()
class UWidgetTree : public UObject
{
	GENERATED_BODY()

public:
	UPROPERTY(Transient)
	TObjectPtr<UWidget> RootWidget;

	/** The widget of that name anywhere below the root (nested user widgets' own trees are not searched). */
	UWidget* FindWidget(const FName& Name) const;
	template<class T>
	T* FindWidget(const FName& Name) const
	{
		return Cast<T>(FindWidget(Name));
	}
	/** Every widget from the root down, parents before their children. */
	void GetAllWidgets(TArray<UWidget*>& OutWidgets) const;
	void ForEachWidget(TFunctionRef<void(UWidget*)> Predicate) const;

	/** A widget made inside this tree (its outer), so that it belongs to the owning user widget. */
	template<class T>
	T* ConstructWidget(TSubclassOf<UWidget> WidgetClass = T::StaticClass(), FName WidgetName = NAME_None)
	{
		return Cast<T>(ConstructWidgetOfClass(WidgetClass, WidgetName));
	}
	UWidget* ConstructWidgetOfClass(UClass* WidgetClass, FName WidgetName);
};
