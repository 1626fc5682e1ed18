#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "Engine/EngineTypes.h"
#include "CollisionProfile.generated.h"

/** One channel's response inside a profile, by channel name ("Visibility", "WorldStatic", or a game channel's name). */
struct FResponseChannel
{
	FName Channel;
	ECollisionResponse Response = ECR_Block;
};

/** A named set of collision settings that components take with SetCollisionProfileName. */
struct FCollisionResponseTemplate
{
	FName Name;
	ECollisionEnabled::Type CollisionEnabled = ECollisionEnabled::QueryAndPhysics;
	FName ObjectTypeName;
	ECollisionChannel ObjectType = ECC_WorldStatic;
	/** The responses that differ from the channels' defaults, as written in the config. */
	TArray<FResponseChannel> CustomResponses;
	FString HelpMessage;
	/** Every channel's response: the channel defaults with CustomResponses applied. */
	FCollisionResponseContainer ResponseToChannels;
};

/** A game channel the project names, with the response components have to it when their profile does not say. */
struct FCustomChannelSetup
{
	ECollisionChannel Channel = ECC_GameTraceChannel1;
	ECollisionResponse DefaultResponse = ECR_Block;
	/** A trace channel (queries ask for it) rather than an object type (components are of it). */
	bool bTraceType = false;
	bool bStaticObject = false;
	FName Name;
};

/**
 * The collision profiles and channel names: the engine's own profiles ("NoCollision", "BlockAll",
 * "BlockAllDynamic", "OverlapAll", "OverlapAllDynamic") and those of the section
 * [/Script/Engine.CollisionProfile] of the engine config, as +Profiles=(...) and +DefaultChannelResponses=(...)
 * lines. The config is read again whenever its lines change; a malformed line is logged and skipped.
 */
UCLASS()
class UCollisionProfile : public UObject
{
	GENERATED_BODY()

public:
	static UCollisionProfile* Get();

	static const FName NoCollision_ProfileName;
	static const FName BlockAll_ProfileName;
	static const FName BlockAllDynamic_ProfileName;
	static const FName OverlapAll_ProfileName;
	static const FName OverlapAllDynamic_ProfileName;
	/** Not a profile: the name a component reports once its settings were changed by hand. */
	static const FName CustomCollisionProfileName;

	/** False (and OutTemplate untouched) for an unknown name. Names compare without regard to case. */
	bool GetProfileTemplate(FName ProfileName, FCollisionResponseTemplate& OutTemplate) const;
	const FCollisionResponseTemplate* FindProfile(FName ProfileName) const;
	int32 GetNumOfProfiles() const { return Profiles.Num(); }
	const FCollisionResponseTemplate* GetProfileByIndex(int32 Index) const { return Profiles.IsValidIndex(Index) ? &Profiles[Index] : nullptr; }

	/** The channel's display name: the engine's ("Visibility") or the project's for a game channel; NAME_None when unnamed. */
	FName ReturnChannelNameFromContainerIndex(int32 ContainerIndex) const;
	/** The channel index of a name (engine or game channel, case-insensitive), or INDEX_NONE. */
	int32 ReturnContainerIndexFromChannelName(FName ChannelName) const;
	/** The response a component has to the channel when its profile does not name it. */
	ECollisionResponse GetChannelDefaultResponse(ECollisionChannel Channel) const;
	/** The default responses of every channel: Block for the engine's, the configured default for game channels. */
	const FCollisionResponseContainer& GetDefaultResponseContainer() const { return DefaultResponses; }

	EObjectTypeQuery ConvertToObjectType(ECollisionChannel CollisionChannel) const;
	ETraceTypeQuery ConvertToTraceType(ECollisionChannel CollisionChannel) const;
	ECollisionChannel ConvertToCollisionChannel(bool bTraceType, int32 Index) const;

	/**
	 * Replaces the project part with these lines (the values of +DefaultChannelResponses= and +Profiles=),
	 * keeping the engine's profiles. Returns the number of lines that could not be read.
	 */
	int32 LoadFromLines(const TArray<FString>& ChannelLines, const TArray<FString>& ProfileLines);
	/** Reads the engine config's section when its lines changed since the last read. */
	void RefreshFromConfig();

	/** One profile from its config text, e.g. (Name="Wall",CollisionEnabled=QueryAndPhysics,...); false for malformed text. */
	bool ParseProfileText(const FString& Text, FCollisionResponseTemplate& OutTemplate) const;
	/** One channel setup from its config text; false for malformed text or a channel that is not a game channel. */
	static bool ParseChannelText(const FString& Text, FCustomChannelSetup& OutSetup);

private:
	void Rebuild();
	void AddEngineProfiles();
	void ResolveProfile(FCollisionResponseTemplate& Template) const;

	TArray<FCollisionResponseTemplate> Profiles;
	TArray<FCustomChannelSetup> ChannelSetups;
	FCollisionResponseContainer DefaultResponses;
	TArray<FString> LoadedChannelLines;
	TArray<FString> LoadedProfileLines;
	bool bLoadedOnce = false;
};
