/*
 * Builds the table of collision profiles and project-named channels from engine config lines and
 * answers lookups by name or channel number. Get() fetches the lines on each call, and
 * LoadFromLines rebuilds the table when they differ from those it last used. FTextReader turns a
 * line into a tree of FTextValue, from which ParseChannelText and ParseProfileText fill their
 * structs. Channels have to be loaded before profiles, since profiles refer to channel names and
 * start from the channels' default responses.
 */
#include "Engine/CollisionProfile.h"

#include "Misc/ConfigCacheIni.h"
#include "UObject/WeakObjectPtrTemplates.h"

DEFINE_LOG_CATEGORY_STATIC(LogCollisionProfile, Log, All);

const FName UCollisionProfile::NoCollision_ProfileName(TEXT("NoCollision"));
const FName UCollisionProfile::BlockAll_ProfileName(TEXT("BlockAll"));
const FName UCollisionProfile::BlockAllDynamic_ProfileName(TEXT("BlockAllDynamic"));
const FName UCollisionProfile::OverlapAll_ProfileName(TEXT("OverlapAll"));
const FName UCollisionProfile::OverlapAllDynamic_ProfileName(TEXT("OverlapAllDynamic"));
const FName UCollisionProfile::CustomCollisionProfileName(TEXT("Custom"));

namespace
{
const TCHAR* const ConfigSection = TEXT("/Script/Engine.CollisionProfile");

/** Channels 0..13 have fixed engine names; game channels are named by the project. */
const TCHAR* const EngineChannelNames[] = {
	TEXT("WorldStatic"),
	TEXT("WorldDynamic"),
	TEXT("Pawn"),
	TEXT("Visibility"),
	TEXT("Camera"),
	TEXT("PhysicsBody"),
	TEXT("Vehicle"),
	TEXT("Destructible"),
	TEXT("EngineTraceChannel1"),
	TEXT("EngineTraceChannel2"),
	TEXT("EngineTraceChannel3"),
	TEXT("EngineTraceChannel4"),
	TEXT("EngineTraceChannel5"),
	TEXT("EngineTraceChannel6"),
};
constexpr int32 NumEngineChannels = UE_ARRAY_COUNT(EngineChannelNames);
// Nesting deeper than a profile's response list never occurs in valid text.
constexpr int32 MaxTextDepth = 4;
// Longer lines are not profiles; refusing them keeps hostile config text cheap.
constexpr int32 MaxLineLength = 16 * 1024;

/** A value of the config's struct text: a bare or quoted scalar, or a parenthesised list of (Key=)Value items. */
struct FTextValue
{
	FString Scalar;
	bool bIsList = false;
	// Keys and Items run in parallel; an item without a key has an empty string in Keys.
	TArray<FString> Keys;
	TArray<FTextValue> Items;

	// Keys compare without case, and the first match wins when a key is repeated. On a scalar the
	// arrays are empty, so the result is null.
	const FTextValue* Find(const TCHAR* Key) const
	{
		for (int32 Index = 0; Index < Keys.Num(); ++Index)
		{
			if (Keys[Index].Equals(Key, ESearchCase::IgnoreCase))
			{
				return &Items[Index];
			}
		}
		return nullptr;
	}
};

// Recursive reader with one position that moves forward through the text, apart from the step back
// after a token that turns out not to be a key. It keeps a reference, so the string has to outlive
// the reader.
class FTextReader
{
public:
	explicit FTextReader(const FString& InText)
		: Text(InText)
	{
	}

	// Reads one value at Pos, calling itself for list items. (Name="A",B) gives the keys "Name"
	// and "" with the scalar items A and B. False means the text is malformed or nested too deep,
	// and Out may then be partly filled. At the end of the text it reports success with an empty
	// value; an enclosing list still fails, as it then finds no closing parenthesis.
	bool ReadValue(FTextValue& Out, int32 Depth)
	{
		SkipSpace();
		if (Pos >= Text.Len())
		{
			return true;
		}
		if (Text[Pos] == TEXT('('))
		{
			// Depth counts the enclosing lists, so four nested lists pass and a fifth fails. A
			// profile uses three: the profile, its CustomResponses and a response entry.
			if (Depth >= MaxTextDepth)
			{
				return false;
			}
			++Pos;
			Out.bIsList = true;
			SkipSpace();
			if (Pos < Text.Len() && Text[Pos] == TEXT(')'))
			{
				++Pos;
				return true;
			}
			while (true)
			{
				FString Key;
				FTextValue Item;
				SkipSpace();
				if (Pos < Text.Len() && Text[Pos] != TEXT('(') && Text[Pos] != TEXT('"'))
				{
					// A bare token followed by '=' is a key.
					const int32 Mark = Pos;
					FString Token = ReadBare();
					SkipSpace();
					if (Pos < Text.Len() && Text[Pos] == TEXT('='))
					{
						++Pos;
						Key = Token;
					}
					else
					{
						// No equals sign follows, so the token is a value: step back and let
						// ReadValue read it again.
						Pos = Mark;
					}
				}
				if (!ReadValue(Item, Depth + 1))
				{
					return false;
				}
				Out.Keys.Add(Key);
				Out.Items.Add(MoveTemp(Item));
				SkipSpace();
				if (Pos >= Text.Len())
				{
					return false;
				}
				if (Text[Pos] == TEXT(','))
				{
					++Pos;
					continue;
				}
				if (Text[Pos] == TEXT(')'))
				{
					++Pos;
					return true;
				}
				return false;
			}
		}
		if (Text[Pos] == TEXT('"'))
		{
			++Pos;
			while (Pos < Text.Len() && Text[Pos] != TEXT('"'))
			{
				// A backslash makes the next character literal, so an escaped quote does not end
				// the string.
				if (Text[Pos] == TEXT('\\') && Pos + 1 < Text.Len())
				{
					++Pos;
				}
				Out.Scalar.AppendChar(Text[Pos]);
				++Pos;
			}
			if (Pos >= Text.Len())
			{
				return false;
			}
			++Pos;
			return true;
		}
		Out.Scalar = ReadBare();
		return true;
	}

	bool AtEnd()
	{
		SkipSpace();
		return Pos >= Text.Len();
	}

private:
	void SkipSpace()
	{
		while (Pos < Text.Len() && (Text[Pos] == TEXT(' ') || Text[Pos] == TEXT('\t')))
		{
			++Pos;
		}
	}
	// Stops at a delimiter without consuming it, as ReadValue decides what it means. Spaces inside
	// the token stay and those at its ends go, so " Big Box ," gives "Big Box".
	FString ReadBare()
	{
		FString Token;
		while (Pos < Text.Len())
		{
			const TCHAR Ch = Text[Pos];
			if (Ch == TEXT(',') || Ch == TEXT(')') || Ch == TEXT('(') || Ch == TEXT('=') || Ch == TEXT('"'))
			{
				break;
			}
			Token.AppendChar(Ch);
			++Pos;
		}
		return Token.TrimStartAndEnd();
	}

	const FString& Text;
	int32 Pos = 0;
};

bool ParseStructText(const FString& Text, FTextValue& Out)
{
	if (Text.Len() > MaxLineLength)
	{
		return false;
	}
	FTextReader Reader(Text);
	// The order matters: AtEnd has to look at the position ReadValue leaves. It refuses text after
	// the closing parenthesis, and bIsList refuses a bare scalar.
	return Reader.ReadValue(Out, 0) && Reader.AtEnd() && Out.bIsList;
}

// The order of Names has to match the values of ECollisionResponse, because the index is cast to
// it. Adding 4 skips "ECR_", so ECR_Overlap and Overlap both give index 1.
bool ParseResponse(const FString& Text, ECollisionResponse& Out)
{
	static const TCHAR* const Names[] = {TEXT("ECR_Ignore"), TEXT("ECR_Overlap"), TEXT("ECR_Block")};
	for (int32 Index = 0; Index < 3; ++Index)
	{
		if (Text.Equals(Names[Index], ESearchCase::IgnoreCase) || Text.Equals(Names[Index] + 4, ESearchCase::IgnoreCase))
		{
			Out = (ECollisionResponse)Index;
			return true;
		}
	}
	return false;
}

// As in ParseResponse, the position in Names becomes the enum value. The prefix has 19 characters:
// ECollisionEnabled::QueryOnly is cut to QueryOnly, index 1.
bool ParseCollisionEnabled(const FString& Text, ECollisionEnabled::Type& Out)
{
	static const TCHAR* const Names[] = {TEXT("NoCollision"), TEXT("QueryOnly"), TEXT("PhysicsOnly"), TEXT("QueryAndPhysics"), TEXT("ProbeOnly"), TEXT("QueryAndProbe")};
	FString Name = Text;
	if (Name.StartsWith(TEXT("ECollisionEnabled::")))
	{
		Name = Name.Mid(19);
	}
	for (int32 Index = 0; Index < (int32)UE_ARRAY_COUNT(Names); ++Index)
	{
		if (Name.Equals(Names[Index], ESearchCase::IgnoreCase))
		{
			Out = (ECollisionEnabled::Type)Index;
			return true;
		}
	}
	return false;
}

/** "ECC_GameTraceChannel3", "GameTraceChannel3", "ECC_Visibility" and the like. */
bool ParseChannelEnumName(const FString& Text, ECollisionChannel& Out)
{
	FString Name = Text;
	if (Name.StartsWith(TEXT("ECC_")))
	{
		Name = Name.Mid(4);
	}
	for (int32 Index = 0; Index < NumEngineChannels; ++Index)
	{
		if (Name.Equals(EngineChannelNames[Index], ESearchCase::IgnoreCase))
		{
			Out = (ECollisionChannel)Index;
			return true;
		}
	}
	const FString Prefix(TEXT("GameTraceChannel"));
	// One or two digits may follow the prefix, which also keeps Number far from overflow.
	// GameTraceChannel3 becomes ECC_GameTraceChannel1 + 2; 0 and 19 fall outside the range and
	// fail.
	if (Name.StartsWith(Prefix) && Name.Len() > Prefix.Len() && Name.Len() <= Prefix.Len() + 2)
	{
		int32 Number = 0;
		for (int32 Pos = Prefix.Len(); Pos < Name.Len(); ++Pos)
		{
			if (Name[Pos] < TEXT('0') || Name[Pos] > TEXT('9'))
			{
				return false;
			}
			Number = Number * 10 + (Name[Pos] - TEXT('0'));
		}
		if (Number >= 1 && Number <= 18)
		{
			Out = (ECollisionChannel)(ECC_GameTraceChannel1 + Number - 1);
			return true;
		}
	}
	return false;
}
} // namespace

UCollisionProfile* UCollisionProfile::Get()
{
	// Weak, so an object system that was torn down and started again gets a fresh table instead of a dangling one.
	static TWeakObjectPtr<UCollisionProfile> Instance;
	UCollisionProfile* Profile = Instance.Get();
	if (!Profile)
	{
		Profile = NewObject<UCollisionProfile>(GetTransientPackage());
		// The weak pointer does not keep the object alive, so rooting it is what stops garbage
		// collection from taking it.
		Profile->AddToRoot();
		Instance = Profile;
	}
	Profile->RefreshFromConfig();
	return Profile;
}

void UCollisionProfile::RefreshFromConfig()
{
	TArray<FString> ChannelLines;
	TArray<FString> ProfileLines;
	if (GConfig)
	{
		GConfig->GetArray(ConfigSection, TEXT("DefaultChannelResponses"), ChannelLines, GEngineIni);
		GConfig->GetArray(ConfigSection, TEXT("Profiles"), ProfileLines, GEngineIni);
	}
	// Comparing the raw lines avoids parsing them again on each Get(). bLoadedOnce is needed for
	// the first call: with no config lines both sides are empty, and the engine profiles would
	// otherwise not be added.
	if (bLoadedOnce && ChannelLines == LoadedChannelLines && ProfileLines == LoadedProfileLines)
	{
		return;
	}
	LoadFromLines(ChannelLines, ProfileLines);
}

// Replaces channels and profiles with what the lines say and returns how many lines could not be
// read. A bad line is logged and skipped; the rest still load.
int32 UCollisionProfile::LoadFromLines(const TArray<FString>& ChannelLines, const TArray<FString>& ProfileLines)
{
	// The lines are remembered before they are parsed, so a bad line is reported once and not
	// again on the next Get().
	bLoadedOnce = true;
	LoadedChannelLines = ChannelLines;
	LoadedProfileLines = ProfileLines;
	int32 Failures = 0;

	ChannelSetups.Reset();
	for (const FString& Line : ChannelLines)
	{
		FCustomChannelSetup Setup;
		if (!ParseChannelText(Line, Setup))
		{
			UE_LOG(LogCollisionProfile, Warning, TEXT("Collision channel setup could not be read: %s"), *Line.Left(200));
			++Failures;
			continue;
		}
		ChannelSetups.RemoveAll([&Setup](const FCustomChannelSetup& Existing)
								{ return Existing.Channel == Setup.Channel; });
		ChannelSetups.Add(Setup);
	}
	// Channels without a setup line block by default. The container has to be complete before
	// AddEngineProfiles, as ResolveProfile copies it into the profiles.
	DefaultResponses = FCollisionResponseContainer(ECR_Block);
	for (const FCustomChannelSetup& Setup : ChannelSetups)
	{
		DefaultResponses.SetResponse(Setup.Channel, Setup.DefaultResponse);
	}

	Profiles.Reset();
	AddEngineProfiles();
	for (const FString& Line : ProfileLines)
	{
		FCollisionResponseTemplate Template;
		if (!ParseProfileText(Line, Template))
		{
			UE_LOG(LogCollisionProfile, Warning, TEXT("Collision profile could not be read: %s"), *Line.Left(200));
			++Failures;
			continue;
		}
		// A project profile of an existing name replaces it.
		Profiles.RemoveAll([&Template](const FCollisionResponseTemplate& Existing)
						   { return Existing.Name == Template.Name; });
		Profiles.Add(MoveTemp(Template));
	}
	return Failures;
}

// Gives one response to the 14 engine channels and leaves game channels at the project's defaults:
// if a game channel defaults to Ignore, BlockAll still ignores it. EngineChannelNames is indexed
// by ObjectType, so Add must be given an engine channel.
void UCollisionProfile::AddEngineProfiles()
{
	auto Add = [this](FName Name, ECollisionEnabled::Type Enabled, ECollisionChannel ObjectType, ECollisionResponse EngineResponse)
	{
		FCollisionResponseTemplate Template;
		Template.Name = Name;
		Template.CollisionEnabled = Enabled;
		Template.ObjectType = ObjectType;
		Template.ObjectTypeName = FName(EngineChannelNames[ObjectType]);
		for (int32 Channel = 0; Channel < NumEngineChannels; ++Channel)
		{
			Template.CustomResponses.Add(FResponseChannel{FName(EngineChannelNames[Channel]), EngineResponse});
		}
		ResolveProfile(Template);
		Profiles.Add(MoveTemp(Template));
	};
	Add(NoCollision_ProfileName, ECollisionEnabled::NoCollision, ECC_WorldStatic, ECR_Ignore);
	Add(BlockAll_ProfileName, ECollisionEnabled::QueryAndPhysics, ECC_WorldStatic, ECR_Block);
	Add(OverlapAll_ProfileName, ECollisionEnabled::QueryOnly, ECC_WorldStatic, ECR_Overlap);
	Add(BlockAllDynamic_ProfileName, ECollisionEnabled::QueryAndPhysics, ECC_WorldDynamic, ECR_Block);
	Add(OverlapAllDynamic_ProfileName, ECollisionEnabled::QueryOnly, ECC_WorldDynamic, ECR_Overlap);
}

// Starts from the default responses and lays the profile's own entries over them, so a later entry
// for the same channel wins. An unknown channel name costs that one entry, not the profile.
void UCollisionProfile::ResolveProfile(FCollisionResponseTemplate& Template) const
{
	Template.ResponseToChannels = DefaultResponses;
	for (const FResponseChannel& Response : Template.CustomResponses)
	{
		const int32 Index = ReturnContainerIndexFromChannelName(Response.Channel);
		if (Index == INDEX_NONE)
		{
			UE_LOG(LogCollisionProfile, Warning, TEXT("Collision profile %s names an unknown channel %s"), *Template.Name.ToString(), *Response.Channel.ToString());
			continue;
		}
		Template.ResponseToChannels.SetResponse((ECollisionChannel)Index, Response.Response);
	}
}

// Fills a local Setup and copies it out at the end, so OutSetup stays untouched on failure.
// Channel and Name are required; a missing DefaultResponse or flag keeps the struct's initial
// value.
bool UCollisionProfile::ParseChannelText(const FString& Text, FCustomChannelSetup& OutSetup)
{
	FTextValue Root;
	if (!ParseStructText(Text, Root))
	{
		return false;
	}
	FCustomChannelSetup Setup;
	const FTextValue* Channel = Root.Find(TEXT("Channel"));
	if (!Channel || Channel->bIsList || !ParseChannelEnumName(Channel->Scalar, Setup.Channel) || Setup.Channel < ECC_GameTraceChannel1)
	{
		return false;
	}
	if (const FTextValue* Response = Root.Find(TEXT("DefaultResponse")))
	{
		if (Response->bIsList || !ParseResponse(Response->Scalar, Setup.DefaultResponse))
		{
			return false;
		}
	}
	if (const FTextValue* TraceType = Root.Find(TEXT("bTraceType")))
	{
		Setup.bTraceType = TraceType->Scalar.ToBool();
	}
	if (const FTextValue* StaticObject = Root.Find(TEXT("bStaticObject")))
	{
		Setup.bStaticObject = StaticObject->Scalar.ToBool();
	}
	const FTextValue* Name = Root.Find(TEXT("Name"));
	if (!Name || Name->bIsList || Name->Scalar.IsEmpty())
	{
		return false;
	}
	Setup.Name = FName(*Name->Scalar);
	OutSetup = Setup;
	return true;
}

// OutTemplate is written on success only. An unknown response channel is skipped by
// ResolveProfile, but an unknown object type or an unreadable response makes the whole line fail.
bool UCollisionProfile::ParseProfileText(const FString& Text, FCollisionResponseTemplate& OutTemplate) const
{
	FTextValue Root;
	if (!ParseStructText(Text, Root))
	{
		return false;
	}
	FCollisionResponseTemplate Template;
	const FTextValue* Name = Root.Find(TEXT("Name"));
	if (!Name || Name->bIsList || Name->Scalar.IsEmpty())
	{
		return false;
	}
	Template.Name = FName(*Name->Scalar);
	if (const FTextValue* Enabled = Root.Find(TEXT("CollisionEnabled")))
	{
		if (Enabled->bIsList || !ParseCollisionEnabled(Enabled->Scalar, Template.CollisionEnabled))
		{
			return false;
		}
	}
	// ObjectTypeName takes precedence over ObjectType. It may be a project name, which is why the
	// channel setups have to be loaded first.
	if (const FTextValue* ObjectTypeName = Root.Find(TEXT("ObjectTypeName")))
	{
		const int32 Index = ObjectTypeName->bIsList ? INDEX_NONE : ReturnContainerIndexFromChannelName(FName(*ObjectTypeName->Scalar));
		if (Index == INDEX_NONE)
		{
			return false;
		}
		Template.ObjectType = (ECollisionChannel)Index;
		Template.ObjectTypeName = FName(*ObjectTypeName->Scalar);
	}
	else if (const FTextValue* ObjectType = Root.Find(TEXT("ObjectType")))
	{
		if (ObjectType->bIsList || !ParseChannelEnumName(ObjectType->Scalar, Template.ObjectType))
		{
			return false;
		}
		// This gives None for a game channel that has no setup.
		Template.ObjectTypeName = ReturnChannelNameFromContainerIndex(Template.ObjectType);
	}
	else
	{
		Template.ObjectTypeName = FName(EngineChannelNames[ECC_WorldStatic]);
	}
	if (const FTextValue* Responses = Root.Find(TEXT("CustomResponses")))
	{
		if (!Responses->bIsList)
		{
			return false;
		}
		for (const FTextValue& Item : Responses->Items)
		{
			const FTextValue* Channel = Item.Find(TEXT("Channel"));
			const FTextValue* Response = Item.Find(TEXT("Response"));
			FResponseChannel Entry;
			if (!Channel || Channel->bIsList || Channel->Scalar.IsEmpty())
			{
				return false;
			}
			Entry.Channel = FName(*Channel->Scalar);
			// The engine writes the response only when it is not Block.
			if (Response && (Response->bIsList || !ParseResponse(Response->Scalar, Entry.Response)))
			{
				return false;
			}
			Template.CustomResponses.Add(Entry);
		}
	}
	if (const FTextValue* Help = Root.Find(TEXT("HelpMessage")))
	{
		Template.HelpMessage = Help->Scalar;
	}
	ResolveProfile(Template);
	OutTemplate = MoveTemp(Template);
	return true;
}

// Returns a pointer into Profiles, which a reload through Get() can invalidate; GetProfileTemplate
// gives a copy to callers that keep the result.
const FCollisionResponseTemplate* UCollisionProfile::FindProfile(FName ProfileName) const
{
	for (const FCollisionResponseTemplate& Template : Profiles)
	{
		if (Template.Name == ProfileName)
		{
			return &Template;
		}
	}
	return nullptr;
}

bool UCollisionProfile::GetProfileTemplate(FName ProfileName, FCollisionResponseTemplate& OutTemplate) const
{
	if (const FCollisionResponseTemplate* Found = FindProfile(ProfileName))
	{
		OutTemplate = *Found;
		return true;
	}
	return false;
}

FName UCollisionProfile::ReturnChannelNameFromContainerIndex(int32 ContainerIndex) const
{
	if (ContainerIndex >= 0 && ContainerIndex < NumEngineChannels)
	{
		return FName(EngineChannelNames[ContainerIndex]);
	}
	for (const FCustomChannelSetup& Setup : ChannelSetups)
	{
		if ((int32)Setup.Channel == ContainerIndex)
		{
			return Setup.Name;
		}
	}
	return NAME_None;
}

// Project names are searched first, then the enum spellings. Pawn and ECC_Pawn both give 2 unless
// a project channel has taken the name, and GameTraceChannel3 is found even without a setup line.
int32 UCollisionProfile::ReturnContainerIndexFromChannelName(FName ChannelName) const
{
	if (ChannelName.IsNone())
	{
		return INDEX_NONE;
	}
	for (const FCustomChannelSetup& Setup : ChannelSetups)
	{
		if (Setup.Name == ChannelName)
		{
			return (int32)Setup.Channel;
		}
	}
	ECollisionChannel Channel = ECC_WorldStatic;
	if (ParseChannelEnumName(ChannelName.ToString(), Channel))
	{
		return (int32)Channel;
	}
	return INDEX_NONE;
}

// Game channels alone can differ from Block, since ParseChannelText refuses setups for engine
// channels.
ECollisionResponse UCollisionProfile::GetChannelDefaultResponse(ECollisionChannel Channel) const
{
	return DefaultResponses.GetResponse(Channel);
}

EObjectTypeQuery UCollisionProfile::ConvertToObjectType(ECollisionChannel CollisionChannel) const
{
	return (int32)CollisionChannel >= 0 && (int32)CollisionChannel < NumCollisionChannels ? (EObjectTypeQuery)CollisionChannel : ObjectTypeQuery_MAX;
}

ETraceTypeQuery UCollisionProfile::ConvertToTraceType(ECollisionChannel CollisionChannel) const
{
	return (int32)CollisionChannel >= 0 && (int32)CollisionChannel < NumCollisionChannels ? (ETraceTypeQuery)CollisionChannel : TraceTypeQuery_MAX;
}

// Undoes both conversions above: they keep the channel number, so bTraceType makes no difference
// to the result.
ECollisionChannel UCollisionProfile::ConvertToCollisionChannel(bool bTraceType, int32 Index) const
{
	return Index >= 0 && Index < NumCollisionChannels ? (ECollisionChannel)Index : ECC_OverlapAll_Deprecated;
}
