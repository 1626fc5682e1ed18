/*
 * Holds the console's variables and commands by name and runs the lines a user types. The register
 * methods funnel into AddVariable or AddCommand, which store the object in one map owned by the
 * manager and hand out a plain pointer to it. ProcessUserConsoleInput looks the first word up in
 * that map, then sets or prints a variable or executes a command. A variable takes its value as
 * text, and each change must pass a priority check and then parsing.
 */
#include "HAL/IConsoleManager.h"

#include "EngineLogs.h"

namespace
{
// Decides how Assign parses text and which field the getters read. Bool shares IntValue with Int.
enum class EVariableType : uint8
{
	Int,
	Float,
	Bool,
	String,
};

class FConsoleVariable final : public IConsoleVariable
{
public:
	FConsoleVariable(EVariableType InType, const FString& InDefault, const TCHAR* InHelp, uint32 InFlags)
		: Type(InType), Help(InHelp ? InHelp : TEXT("")), Flags((EConsoleVariableFlags)InFlags)
	{
		Assign(InDefault);
	}

	const TCHAR* GetHelp() const override { return *Help; }

	// A value is taken only from a source whose priority is at least that of the last accepted
	// one. Equal priority passes, so the console can change its own setting again and again, but a
	// weaker source is ignored without a log line.
	void Set(const TCHAR* InValue, EConsoleVariableFlags SetBy) override
	{
		const uint32 NewPriority = (uint32)SetBy & ECVF_SetByMask;
		const uint32 OldPriority = (uint32)Flags & ECVF_SetByMask;
		if (NewPriority < OldPriority || !InValue)
		{
			return;
		}
		// Assign writes nothing when it fails, so a bad value leaves the old value and the old
		// priority in force.
		if (!Assign(FString(InValue).TrimStartAndEnd()))
		{
			UE_LOG(LogEngine, Warning, TEXT("\"%s\" is not a valid value for this console variable"), InValue);
			return;
		}
		// Only the priority bits are replaced; the other flags given at registration survive. This
		// comes before the callback, so a callback that reads the variable sees the new value and
		// the new priority together.
		Flags = (EConsoleVariableFlags)(((uint32)Flags & ~(uint32)ECVF_SetByMask) | NewPriority);
		if (OnChanged.IsBound())
		{
			OnChanged.Execute(this);
		}
	}

	// A Float is cut towards zero here, so 2.9 reads as 2.
	int32 GetInt() const override { return Type == EVariableType::Float ? (int32)FloatValue : IntValue; }
	float GetFloat() const override { return Type == EVariableType::Float ? FloatValue : (float)IntValue; }
	bool GetBool() const override { return Type == EVariableType::Float ? FloatValue != 0.0f : IntValue != 0; }
	FString GetString() const override { return Text; }
	void SetOnChangedCallback(const FConsoleVariableDelegate& Callback) override { OnChanged = Callback; }
	EConsoleVariableFlags GetFlags() const override { return Flags; }

private:
	// Parses Value according to Type and stores the result, with Text rewritten in a uniform form.
	// Returns false, with all fields untouched, when the text does not parse.
	bool Assign(const FString& Value)
	{
		switch (Type)
		{
		case EVariableType::String:
			Text = Value;
			return true;
		case EVariableType::Bool:
			if (Value.Equals(TEXT("true"), ESearchCase::IgnoreCase) || Value.Equals(TEXT("on"), ESearchCase::IgnoreCase))
			{
				IntValue = 1;
			}
			else if (Value.Equals(TEXT("false"), ESearchCase::IgnoreCase) || Value.Equals(TEXT("off"), ESearchCase::IgnoreCase))
			{
				IntValue = 0;
			}
			else
			{
				double Number = 0.0;
				if (!LexTryParseString(Number, *Value))
				{
					return false;
				}
				// Any number other than zero counts as true, so "2" is stored as 1 and printed
				// back as "1".
				IntValue = Number != 0.0 ? 1 : 0;
			}
			Text = IntValue ? TEXT("1") : TEXT("0");
			return true;
		case EVariableType::Int:
		{
			double Number = 0.0;
			// Parsing as a double lets "2.9" through, which becomes 2. The range is tested before
			// the cast because converting an out-of-range double to int32 is undefined.
			if (!LexTryParseString(Number, *Value) || !FMath::IsFinite(Number) || FMath::Abs(Number) > 2147483647.0)
			{
				return false;
			}
			IntValue = (int32)Number;
			Text = FString::FromInt(IntValue);
			return true;
		}
		case EVariableType::Float:
		{
			double Number = 0.0;
			if (!LexTryParseString(Number, *Value) || !FMath::IsFinite(Number))
			{
				return false;
			}
			FloatValue = (float)Number;
			// Built from the narrowed float, so the text shows the value really held and not the
			// digits typed.
			Text = FString::SanitizeFloat(FloatValue);
			return true;
		}
		}
		return false;
	}

	EVariableType Type;
	// A copy, so the text passed at registration need not outlive the call.
	FString Help;
	EConsoleVariableFlags Flags;
	int32 IntValue = 0;
	float FloatValue = 0.0f;
	FString Text;
	FConsoleVariableDelegate OnChanged;
};

// Keeps one delegate form, with arguments and world, for all three kinds of command; the manager
// wraps the simpler kinds to fit it.
class FConsoleCommand final : public IConsoleCommand
{
public:
	FConsoleCommand(const TCHAR* InHelp, FConsoleCommandWithWorldAndArgsDelegate InDelegate)
		: Help(InHelp ? InHelp : TEXT("")), Delegate(MoveTemp(InDelegate))
	{
	}
	const TCHAR* GetHelp() const override { return *Help; }
	bool Execute(const TArray<FString>& Args, UWorld* InWorld) override
	{
		return Delegate.ExecuteIfBound(Args, InWorld);
	}

private:
	FString Help;
	FConsoleCommandWithWorldAndArgsDelegate Delegate;
};

class FConsoleManager final : public IConsoleManager
{
public:
	FConsoleManager()
	{
		// Engine settings the application reads before anything sets them.
		RegisterConsoleVariable(TEXT("r.Tonemapper.Sharpen"), 0.0f, TEXT("Sharpening in the tonemapper"), ECVF_Default);
		// The literal's type picks the overload: 4 makes an Int variable, 100.0f a Float one.
		RegisterConsoleVariable(TEXT("r.MotionBlurQuality"), 4, TEXT("Motion blur quality, 0 (off) to 4"), ECVF_Default);
		RegisterConsoleVariable(TEXT("r.ScreenPercentage"), 100.0f, TEXT("Render resolution in percent"), ECVF_Default);
	}

	IConsoleVariable* RegisterConsoleVariable(const TCHAR* Name, int32 DefaultValue, const TCHAR* Help, uint32 Flags) override
	{
		return AddVariable(Name, EVariableType::Int, FString::FromInt(DefaultValue), Help, Flags);
	}
	IConsoleVariable* RegisterConsoleVariable(const TCHAR* Name, float DefaultValue, const TCHAR* Help, uint32 Flags) override
	{
		return AddVariable(Name, EVariableType::Float, FString::SanitizeFloat(DefaultValue), Help, Flags);
	}
	IConsoleVariable* RegisterConsoleVariable(const TCHAR* Name, bool DefaultValue, const TCHAR* Help, uint32 Flags) override
	{
		return AddVariable(Name, EVariableType::Bool, DefaultValue ? TEXT("1") : TEXT("0"), Help, Flags);
	}
	IConsoleVariable* RegisterConsoleVariable(const TCHAR* Name, const FString& DefaultValue, const TCHAR* Help, uint32 Flags) override
	{
		return AddVariable(Name, EVariableType::String, DefaultValue, Help, Flags);
	}
	IConsoleCommand* RegisterConsoleCommand(const TCHAR* Name, const TCHAR* Help, const FConsoleCommandDelegate& Command, uint32 Flags) override
	{
		// The lambda holds its own copy because the caller's delegate may be gone by the time the
		// command runs.
		FConsoleCommandDelegate Copy = Command;
		return AddCommand(Name, Help, FConsoleCommandWithWorldAndArgsDelegate::CreateLambda([Copy](const TArray<FString>&, UWorld*)
																							{ Copy.ExecuteIfBound(); }));
	}
	IConsoleCommand* RegisterConsoleCommand(const TCHAR* Name, const TCHAR* Help, const FConsoleCommandWithArgsDelegate& Command, uint32 Flags) override
	{
		FConsoleCommandWithArgsDelegate Copy = Command;
		return AddCommand(Name, Help, FConsoleCommandWithWorldAndArgsDelegate::CreateLambda([Copy](const TArray<FString>& Args, UWorld*)
																							{ Copy.ExecuteIfBound(Args); }));
	}
	IConsoleCommand* RegisterConsoleCommand(const TCHAR* Name, const TCHAR* Help, const FConsoleCommandWithWorldAndArgsDelegate& Command, uint32 Flags) override
	{
		return AddCommand(Name, Help, Command);
	}

	void UnregisterConsoleObject(IConsoleObject* Object) override
	{
		for (auto It = Objects.CreateIterator(); It; ++It)
		{
			if (It->Value.Get() == Object)
			{
				// Removing the entry destroys the object, so pointers handed out earlier for it
				// become invalid.
				It.RemoveCurrent();
				return;
			}
		}
	}
	void UnregisterConsoleObject(const TCHAR* Name) override { Objects.Remove(FString(Name)); }

	IConsoleVariable* FindConsoleVariable(const TCHAR* Name) const override
	{
		IConsoleObject* Object = FindConsoleObject(Name);
		return Object ? Object->AsVariable() : nullptr;
	}
	IConsoleObject* FindConsoleObject(const TCHAR* Name) const override
	{
		const TUniquePtr<IConsoleObject>* Found = Name ? Objects.Find(FString(Name)) : nullptr;
		return Found ? Found->Get() : nullptr;
	}

	bool ProcessUserConsoleInput(const TCHAR* Input, UWorld* InWorld) override
	{
		const FString Line = FString(Input ? Input : TEXT("")).TrimStartAndEnd();
		if (Line.IsEmpty())
		{
			return false;
		}
		// Recorded before the lookup, so mistyped names are in the history too.
		History.Add(Line);
		FString Name = Line;
		FString Rest;
		int32 Space = INDEX_NONE;
		// Splits at the first space only: "r.ScreenPercentage 50" gives that name and "50". A
		// variable receives the rest whole, inner spaces included, while a command gets it cut
		// into words.
		if (Line.FindChar(TEXT(' '), Space))
		{
			Name = Line.Left(Space);
			Rest = Line.Mid(Space + 1).TrimStartAndEnd();
		}
		IConsoleObject* Object = FindConsoleObject(*Name);
		if (!Object)
		{
			return false;
		}
		if (IConsoleVariable* Variable = Object->AsVariable())
		{
			if (!Rest.IsEmpty())
			{
				Variable->Set(*Rest, ECVF_SetByConsole);
			}
			// Printed after the attempt to set, so it shows the value in force even when Set
			// refused the new one. The line still counts as handled.
			UE_LOG(LogEngine, Display, TEXT("%s = \"%s\""), *Name, *Variable->GetString());
			return true;
		}
		TArray<FString> Args;
		Rest.ParseIntoArrayWS(Args);
		return Object->AsCommand() && Object->AsCommand()->Execute(Args, InWorld);
	}

	void GetConsoleHistory(TArray<FString>& Out) const override { Out = History; }
	void ClearConsoleHistory() override { History.Empty(); }

private:
	IConsoleVariable* AddVariable(const TCHAR* Name, EVariableType Type, const FString& Default, const TCHAR* Help, uint32 Flags)
	{
		if (!Name || !*Name)
		{
			return nullptr;
		}
		// The type, default, help and flags of a later registration are dropped as well; the first
		// one decides them.
		if (IConsoleVariable* Existing = FindConsoleVariable(Name))
		{
			// Registering again keeps the value set so far, as when a module loads after the command line.
			return Existing;
		}
		FConsoleVariable* Variable = new FConsoleVariable(Type, Default, Help, Flags);
		Objects.Add(FString(Name), TUniquePtr<IConsoleObject>(Variable));
		return Variable;
	}
	IConsoleCommand* AddCommand(const TCHAR* Name, const TCHAR* Help, const FConsoleCommandWithWorldAndArgsDelegate& Command)
	{
		// A command does not take over a name already in use. The caller gets null and must be
		// ready for it.
		if (!Name || !*Name || FindConsoleObject(Name))
		{
			UE_LOG(LogEngine, Warning, TEXT("The console command %s is already registered"), Name ? Name : TEXT(""));
			return nullptr;
		}
		FConsoleCommand* NewCommand = new FConsoleCommand(Help, Command);
		Objects.Add(FString(Name), TUniquePtr<IConsoleObject>(NewCommand));
		return NewCommand;
	}

	TMap<FString, TUniquePtr<IConsoleObject>> Objects;
	TArray<FString> History;
};
} // namespace

IConsoleManager& IConsoleManager::Get()
{
	// Built on the first call, so code that registers during static initialisation finds a ready
	// manager whatever the order of the files.
	static FConsoleManager Manager;
	return Manager;
}
