#pragma once

#include "CoreMinimal.h"
#include "Math/RandomStream.h"

// Overwrites or removes up to Mutations characters at random places, for fuzz rounds that start from valid text.
template <int32 AlphabetSize>
void MutateText(FString& Text, FRandomStream& Random, int32 Mutations, const TCHAR (&Alphabet)[AlphabetSize])
{
	for (int32 Mutation = 0; Mutation < Mutations && Text.Len() > 0; ++Mutation)
	{
		const int32 At = Random.RandRange(0, Text.Len() - 1);
		if (Random.RandRange(0, 1) == 0)
		{
			Text[At] = Alphabet[Random.RandRange(0, AlphabetSize - 1)];
		}
		else
		{
			Text.RemoveAt(At);
		}
	}
}
