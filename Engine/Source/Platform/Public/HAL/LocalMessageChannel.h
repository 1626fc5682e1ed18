#pragma once

#include "CoreMinimal.h"
#include "Delegates/Delegate.h"
#include "Templates/UniquePtr.h"

class FGameThreadQueue;

DECLARE_DELEGATE_OneParam(FOnLocalMessageReceived, const FString& /* Text */);

/**
 * Hands a short text (a deep link) from a second start of the application to the running one, over a Unix
 * domain socket "<Name>.socket" in the user's private runtime folder.
 *
 * A message is the tag 0x51585641 and the byte count, both 32-bit little-endian, then the text as UTF-16LE with
 * its terminating zero (an empty text is the zero alone); the sender then closes its side and waits for one
 * byte: 1 accepted, 0 refused. The receiver only reads from processes of its own user (SO_PEERCRED), at most
 * MaxTextBytes, and drops anything else that does not match the frame exactly: another tag, a count that is odd,
 * too large or not what was sent, text that does not end with a zero or holds an unpaired surrogate. The text is
 * what precedes the first zero. Connections are read side by side, each within its own read time-out, so idle
 * ones never hold up a link.
 */
class FLocalMessageChannel
{
public:
	static constexpr const TCHAR* DefaultName = TEXT("TarvonelDeepLinkIpcWindow_v1");
	static constexpr uint32 MessageTag = 0x51585641;
	static constexpr int32 HeaderBytes = 8;
	static constexpr int32 MaxTextBytes = 8 * 1024;
	static constexpr double DefaultSendTimeoutSeconds = 3.0;
	static constexpr double DefaultReadTimeoutSeconds = 2.0;

	explicit FLocalMessageChannel(const FString& InName = DefaultName);
	// Stops listening.
	~FLocalMessageChannel();

	FLocalMessageChannel(const FLocalMessageChannel&) = delete;
	FLocalMessageChannel& operator=(const FLocalMessageChannel&) = delete;

	/**
	 * Game thread. Binds the socket and reads messages on a thread of its own; each accepted text, empty ones
	 * included, reaches OnMessage on the game thread through Queue (the engine's game-thread queue when null).
	 * A socket file left by a process that died is replaced; one that still answers is left alone and this
	 * call fails, so a second instance can never take a live channel over.
	 */
	bool StartListening(FOnLocalMessageReceived OnMessage, FGameThreadQueue* Queue = nullptr);

	// Game thread. Texts already queued are not delivered after this.
	void StopListening();

	bool IsListening() const;

	/**
	 * Sends Text to the process listening on the channel and returns whether it accepted it. Connection
	 * attempts repeat until the time-out, since the primary instance may hold the lock but still be starting;
	 * a listener of another user is never sent anything.
	 */
	static bool SendToRunningInstance(const FString& Text, double TimeoutSeconds = DefaultSendTimeoutSeconds, const FString& Name = DefaultName);

	// The frame SendToRunningInstance writes.
	static TArray<uint8> EncodeMessage(const FString& Text);

	// Checks one received frame (everything the sender wrote before closing its side) and extracts its text.
	static bool DecodeMessage(TArrayView<const uint8> Frame, FString& OutText);

	FString GetSocketPath() const;

	// Tests: how long a receiver waits for a frame to complete; 0 restores the default.
	static void SetReadTimeoutForTesting(double Seconds);
	// Tests: the user id the receiver accepts instead of its own, to see other users refused; -1 restores it.
	static void SetAcceptedUserForTesting(int64 UserId);

private:
	struct FImpl;

	FString Name;
	TUniquePtr<FImpl> Impl;
};
