/*
 * Declares the console registry: named variables and commands registered with one IConsoleManager,
 * reached through Get(), and run or set from text lines by ProcessUserConsoleInput. Both kinds
 * share IConsoleObject, so a lookup by name can return either and the caller narrows it with
 * AsVariable or AsCommand. Typed writes to a variable are turned into text and go through one
 * virtual Set, which weighs the setter's priority. TAutoConsoleVariable and FAutoConsoleCommand
 * tie a registration to an object's lifetime, registering in the constructor and unregistering in
 * the destructor.
 */
#pragma once

#include "CoreMinimal.h"
#include "Delegates/Delegate.h"

class UWorld;
class IConsoleVariable;

/* Two things packed in 32 bits: the low values are independent flags to be combined with |, while
   the top byte is a single rank saying who set the value. Ranks are ordered numbers, not bits, so
   mask with ECVF_SetByMask and compare. For example, a value set by ECVF_SetByConsole (0x0A000000)
   outranks a later ECVF_SetByCode (0x09000000), so that later write is ignored. */
enum EConsoleVariableFlags : uint32
{
	ECVF_Default = 0x0,
	ECVF_Cheat = 0x1,
	ECVF_ReadOnly = 0x4,
	ECVF_Unregistered = 0x8,
	ECVF_RenderThreadSafe = 0x20,
	ECVF_Scalability = 0x40,
	ECVF_SetByMask = 0xff000000,
	/* Zero, the same as ECVF_Default, so it cannot be tested with &; it is the lowest rank and any
	   other setter may replace it. */
	ECVF_SetByConstructor = 0x00000000,
	ECVF_SetByScalability = 0x01000000,
	ECVF_SetByGameSetting = 0x02000000,
	ECVF_SetByProjectSetting = 0x03000000,
	ECVF_SetBySystemSettingsIni = 0x04000000,
	ECVF_SetByDeviceProfile = 0x05000000,
	ECVF_SetByGameOverride = 0x06000000,
	ECVF_SetByConsoleVariablesIni = 0x07000000,
	ECVF_SetByCommandline = 0x08000000,
	ECVF_SetByCode = 0x09000000,
	ECVF_SetByConsole = 0x0A000000,
};

DECLARE_DELEGATE_OneParam(FConsoleVariableDelegate, IConsoleVariable*);
DECLARE_DELEGATE(FConsoleCommandDelegate);
DECLARE_DELEGATE_OneParam(FConsoleCommandWithArgsDelegate, const TArray<FString>&);
DECLARE_DELEGATE_TwoParams(FConsoleCommandWithWorldAndArgsDelegate, const TArray<FString>&, UWorld*);

class IConsoleObject
{
public:
	virtual ~IConsoleObject() = default;
	virtual const TCHAR* GetHelp() const = 0;
	/* A downcast without RTTI: the base answers null and only the matching subclass returns
	   itself, so a null result means the object is of the other kind. */
	virtual IConsoleVariable* AsVariable() { return nullptr; }
	virtual class IConsoleCommand* AsCommand() { return nullptr; }
};

/** A named setting with a text, integer, float or boolean value; the last setter with the right priority wins. */
class IConsoleVariable : public IConsoleObject
{
public:
	/** Parses the text as the variable's type; a setter of lower priority than the last one is ignored. */
	virtual void Set(const TCHAR* InValue, EConsoleVariableFlags SetBy = ECVF_SetByCode) = 0;
	/* The typed overloads format to text and call the virtual Set, so implementations override one
	   method. The text is a temporary that dies when the call returns, so an implementation must
	   copy it rather than keep the pointer. */
	void Set(int32 InValue, EConsoleVariableFlags SetBy = ECVF_SetByCode) { Set(*FString::FromInt(InValue), SetBy); }
	void Set(float InValue, EConsoleVariableFlags SetBy = ECVF_SetByCode) { Set(*FString::SanitizeFloat(InValue), SetBy); }
	/* Written as a digit rather than a word so that the text also parses for an integer or float
	   variable. */
	void Set(bool bInValue, EConsoleVariableFlags SetBy = ECVF_SetByCode) { Set(bInValue ? TEXT("1") : TEXT("0"), SetBy); }
	virtual int32 GetInt() const = 0;
	virtual float GetFloat() const = 0;
	virtual bool GetBool() const = 0;
	virtual FString GetString() const = 0;
	virtual void SetOnChangedCallback(const FConsoleVariableDelegate& Callback) = 0;
	virtual EConsoleVariableFlags GetFlags() const = 0;
	IConsoleVariable* AsVariable() override { return this; }
};

class IConsoleCommand : public IConsoleObject
{
public:
	virtual bool Execute(const TArray<FString>& Args, UWorld* InWorld) = 0;
	IConsoleCommand* AsCommand() override { return this; }
};

/**
 * The registry of console variables and commands. Every line given to ProcessUserConsoleInput is kept in the
 * history (GetConsoleHistory), whether or not anything knew it, so tests can read what was run.
 */
class IConsoleManager
{
public:
	static IConsoleManager& Get();
	virtual ~IConsoleManager() = default;

	/* The static type of DefaultValue picks the overload. A bare TEXT("...") literal would choose
	   bool, because pointer-to-bool is a built-in conversion and beats the one to FString; pass an
	   FString explicitly. */
	virtual IConsoleVariable* RegisterConsoleVariable(const TCHAR* Name, int32 DefaultValue, const TCHAR* Help, uint32 Flags = ECVF_Default) = 0;
	virtual IConsoleVariable* RegisterConsoleVariable(const TCHAR* Name, float DefaultValue, const TCHAR* Help, uint32 Flags = ECVF_Default) = 0;
	virtual IConsoleVariable* RegisterConsoleVariable(const TCHAR* Name, bool DefaultValue, const TCHAR* Help, uint32 Flags = ECVF_Default) = 0;
	virtual IConsoleVariable* RegisterConsoleVariable(const TCHAR* Name, const FString& DefaultValue, const TCHAR* Help, uint32 Flags = ECVF_Default) = 0;
	virtual IConsoleCommand* RegisterConsoleCommand(const TCHAR* Name, const TCHAR* Help, const FConsoleCommandDelegate& Command, uint32 Flags = ECVF_Default) = 0;
	virtual IConsoleCommand* RegisterConsoleCommand(const TCHAR* Name, const TCHAR* Help, const FConsoleCommandWithArgsDelegate& Command, uint32 Flags = ECVF_Default) = 0;
	virtual IConsoleCommand* RegisterConsoleCommand(const TCHAR* Name, const TCHAR* Help, const FConsoleCommandWithWorldAndArgsDelegate& Command, uint32 Flags = ECVF_Default) = 0;
	virtual void UnregisterConsoleObject(IConsoleObject* Object) = 0;
	virtual void UnregisterConsoleObject(const TCHAR* Name) = 0;

	/** Case-insensitive; null when there is no such variable. */
	virtual IConsoleVariable* FindConsoleVariable(const TCHAR* Name) const = 0;
	virtual IConsoleObject* FindConsoleObject(const TCHAR* Name) const = 0;

	/** "name value" sets a variable, "name" alone leaves it; a command gets the rest as arguments. */
	virtual bool ProcessUserConsoleInput(const TCHAR* Input, UWorld* InWorld = nullptr) = 0;
	virtual void GetConsoleHistory(TArray<FString>& Out) const = 0;
	virtual void ClearConsoleHistory() = 0;
};

/** A console variable registered for as long as this object lives. */
template <class T>
class TAutoConsoleVariable
{
public:
	/* T has to match a registration overload. For a global object this runs during static
	   initialisation, so Get() must already work then. */
	TAutoConsoleVariable(const TCHAR* Name, const T& DefaultValue, const TCHAR* Help, uint32 Flags = ECVF_Default)
		: Variable(IConsoleManager::Get().RegisterConsoleVariable(Name, DefaultValue, Help, Flags))
	{
	}
	~TAutoConsoleVariable() { IConsoleManager::Get().UnregisterConsoleObject(Variable); }

	/* Has no generic body: only the int32, float, bool and FString specialisations below exist, so
	   reading with another T fails to link. */
	T GetValueOnGameThread() const;
	/* The same read as on the game thread; no separate per-thread copy of the value is kept. */
	T GetValueOnAnyThread() const { return GetValueOnGameThread(); }
	IConsoleVariable* AsVariable() const { return Variable; }
	IConsoleVariable* operator->() const { return Variable; }

private:
	IConsoleVariable* Variable;
};

template <>
inline int32 TAutoConsoleVariable<int32>::GetValueOnGameThread() const
{
	return Variable->GetInt();
}
template <>
inline float TAutoConsoleVariable<float>::GetValueOnGameThread() const
{
	return Variable->GetFloat();
}
template <>
inline bool TAutoConsoleVariable<bool>::GetValueOnGameThread() const
{
	return Variable->GetBool();
}
template <>
inline FString TAutoConsoleVariable<FString>::GetValueOnGameThread() const
{
	return Variable->GetString();
}

/* The command counterpart of TAutoConsoleVariable. It takes handlers with no arguments or with an
   argument list; one that needs the world must be registered with the manager directly. */
class FAutoConsoleCommand
{
public:
	/* Inside the initialiser's parentheses Command is the delegate parameter, which hides the
	   member of the same name being initialised. */
	FAutoConsoleCommand(const TCHAR* Name, const TCHAR* Help, const FConsoleCommandDelegate& Command, uint32 Flags = ECVF_Default)
		: Command(IConsoleManager::Get().RegisterConsoleCommand(Name, Help, Command, Flags))
	{
	}
	FAutoConsoleCommand(const TCHAR* Name, const TCHAR* Help, const FConsoleCommandWithArgsDelegate& Command, uint32 Flags = ECVF_Default)
		: Command(IConsoleManager::Get().RegisterConsoleCommand(Name, Help, Command, Flags))
	{
	}
	~FAutoConsoleCommand() { IConsoleManager::Get().UnregisterConsoleObject(Command); }

private:
	IConsoleCommand* Command;
};
