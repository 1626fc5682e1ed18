#pragma once

#include "CoreMinimal.h"
#include "Misc/BufferedOutputDevice.h"
#include "Misc/OutputDeviceRedirector.h"
#include "Misc/OutputDeviceStdErr.h"

// Captures what reaches GLog while it lives and keeps it off the console.
class FTestLogCapture
{
public:
	FTestLogCapture()
	{
		GLog->AddOutputDevice(&Device);
		GLog->RemoveOutputDevice(FOutputDeviceStdErr::Get());
	}

	~FTestLogCapture()
	{
		GLog->RemoveOutputDevice(&Device);
		GLog->AddOutputDevice(FOutputDeviceStdErr::Get());
	}

	FTestLogCapture(const FTestLogCapture&) = delete;
	FTestLogCapture& operator=(const FTestLogCapture&) = delete;

	TArray<FBufferedLine> TakeLines()
	{
		TArray<FBufferedLine> Lines;
		Device.GetContents(Lines);
		return Lines;
	}

	// Every captured line, each ended by a newline.
	FString AllText()
	{
		FString Text;
		for (const FBufferedLine& Line : TakeLines())
		{
			Text += Line.Data + TEXT("\n");
		}
		return Text;
	}

	// Whether any one captured line holds Text.
	bool Contains(const TCHAR* Text)
	{
		for (const FBufferedLine& Line : TakeLines())
		{
			if (Line.Data.Contains(Text))
			{
				return true;
			}
		}
		return false;
	}

	FBufferedOutputDevice Device;
};
