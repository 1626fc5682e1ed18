#pragma once

#include "CoreMinimal.h"
#include "Templates/UniquePtr.h"

/**
 * An OpenGL context to draw in without a window: EGL on Mesa's surfaceless platform (llvmpipe where there is no
 * graphics card), OpenGL 4.5 core where offered, else 3.3 core. Drawing goes into framebuffer objects.
 */
class FOpenGLContext
{
public:
	~FOpenGLContext();

	/** Makes a new headless context; null when none can be made (the reason is in OutError). */
	static TUniquePtr<FOpenGLContext> CreateHeadless(FString& OutError);

	/** Makes this context current on the calling thread. */
	bool MakeCurrent() const;

	/** The driver's renderer and version strings, e.g. "llvmpipe (LLVM 15.0.6, 256 bits), 4.5 (Core Profile) Mesa". */
	const FString& GetDescription() const { return Description; }

private:
	FOpenGLContext() = default;

	void* Display = nullptr;
	void* Context = nullptr;
	FString Description;
};
