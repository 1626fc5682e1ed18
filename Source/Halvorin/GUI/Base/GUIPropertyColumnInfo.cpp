/*
 * Turns a column's sizing into the width settings of the SBox around it. Each case writes both the
 * override and the minimum, so a box that changes sizing keeps nothing from its former one.
 */
#include "GUI/Base/GUIPropertyColumnInfo.h"

#include "Widgets/Layout/SBox.h"

void ConfigureColumnBox(SBox& ColumnBox, const FGUIPropertyColumnInfo& Column)
{
	switch (Column.Sizing)
	{
	case EGUIPropertyColumnSizing::Fixed:
		ColumnBox.SetWidthOverride(FOptionalSize(Column.Width));
		ColumnBox.SetMinDesiredWidth(FOptionalSize());
		break;
	case EGUIPropertyColumnSizing::Fill:
	case EGUIPropertyColumnSizing::MinAuto:
		ColumnBox.SetWidthOverride(FOptionalSize());
		ColumnBox.SetMinDesiredWidth(FOptionalSize(Column.Width));
		break;
	case EGUIPropertyColumnSizing::Auto:
	default:
		ColumnBox.SetWidthOverride(FOptionalSize());
		ColumnBox.SetMinDesiredWidth(FOptionalSize());
		break;
	}
}
