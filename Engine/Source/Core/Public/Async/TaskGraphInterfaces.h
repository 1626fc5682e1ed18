#pragma once

#include "CoreTypes.h"

/**
 * Where AsyncTask runs work. GameThread (and GameThread_Local) go to the game-thread queue, which the engine loop
 * drains once per frame; every other value goes to the worker pool, the high-priority task flag going first.
 */
namespace ENamedThreads
{
enum Type : int32
{
	UnusedAnchor = -1,
	RHIThread = 0,
	GameThread = 1,
	ActualRenderingThread = 2,
	AnyThread = 0xff,

	MainQueue = 0x000,
	LocalQueue = 0x100,
	ThreadIndexMask = 0xff,
	QueueIndexMask = 0x100,

	NormalTaskPriority = 0x000,
	HighTaskPriority = 0x200,
	TaskPriorityMask = 0x200,

	NormalThreadPriority = 0x000,
	HighThreadPriority = 0x400,
	BackgroundThreadPriority = 0x800,
	ThreadPriorityMask = 0xc00,

	GameThread_Local = GameThread | LocalQueue,

	AnyHiPriThreadNormalTask = AnyThread | HighThreadPriority | NormalTaskPriority,
	AnyHiPriThreadHiPriTask = AnyThread | HighThreadPriority | HighTaskPriority,
	AnyNormalThreadNormalTask = AnyThread | NormalThreadPriority | NormalTaskPriority,
	AnyNormalThreadHiPriTask = AnyThread | NormalThreadPriority | HighTaskPriority,
	AnyBackgroundThreadNormalTask = AnyThread | BackgroundThreadPriority | NormalTaskPriority,
	AnyBackgroundHiPriTask = AnyThread | BackgroundThreadPriority | HighTaskPriority,
};

inline Type GetThreadIndex(Type ThreadAndIndex)
{
	return static_cast<Type>(ThreadAndIndex & ThreadIndexMask);
}

inline bool IsHighTaskPriority(Type ThreadAndIndex)
{
	return (ThreadAndIndex & HighTaskPriority) != 0;
}
} // namespace ENamedThreads
