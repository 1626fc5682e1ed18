/*
 * Stores a colour as four half-precision channels: construction and assignment from FLinearColor
 * round each channel to a half, and GetFloats() widens them back.
 */
#pragma once

#include "CoreTypes.h"
#include "Math/Float16.h"
#include "Math/Color.h"

struct FFloat16Color
{
	FFloat16 R;
	FFloat16 G;
	FFloat16 B;
	FFloat16 A;

	FFloat16Color() = default;

	FFloat16Color(const FLinearColor& Src)
		: R(Src.R), G(Src.G), B(Src.B), A(Src.A)
	{
	}

	FFloat16Color& operator=(const FLinearColor& Src)
	{
		R = Src.R;
		G = Src.G;
		B = Src.B;
		A = Src.A;
		return *this;
	}

	/* Compares stored bits, so 0 and -0 differ while identical NaNs match. */
	bool operator==(const FFloat16Color& Src) const { return R == Src.R && G == Src.G && B == Src.B && A == Src.A; }
	bool operator!=(const FFloat16Color& Src) const { return !(*this == Src); }

	FLinearColor GetFloats() const { return FLinearColor(R.GetFloat(), G.GetFloat(), B.GetFloat(), A.GetFloat()); }
};
