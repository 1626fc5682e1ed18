/*
 * Makes a desktop OpenGL core context that draws without a window, on EGL's surfaceless platform,
 * and hands it over already current on the calling thread. CreateHeadless goes from display to
 * context in steps, and a failing step undoes the earlier ones, so a returned object owns both.
 * The destructor gives them up again, and MakeCurrent rebinds the context once another has taken
 * its place.
 */
#include "OpenGLContext.h"

#include <epoxy/egl.h>
#include <epoxy/gl.h>

TUniquePtr<FOpenGLContext> FOpenGLContext::CreateHeadless(FString& OutError)
{
	if (!epoxy_has_egl() || !epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless"))
	{
		OutError = TEXT("EGL offers no surfaceless platform");
		return nullptr;
	}
	EGLDisplay Display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
	EGLint Major = 0, Minor = 0;
	if (Display == EGL_NO_DISPLAY || !eglInitialize(Display, &Major, &Minor))
	{
		OutError = FString::Printf(TEXT("the surfaceless EGL display could not be opened (EGL error 0x%x)"), eglGetError());
		return nullptr;
	}
	if (!epoxy_has_egl_extension(Display, "EGL_KHR_surfaceless_context") || !epoxy_has_egl_extension(Display, "EGL_KHR_no_config_context") || !eglBindAPI(EGL_OPENGL_API))
	{
		eglTerminate(Display);
		OutError = TEXT("EGL cannot make a desktop OpenGL context without a surface");
		return nullptr;
	}
	EGLContext Context = EGL_NO_CONTEXT;
	// The newest version is asked for first: 45 splits into major 45 / 10 = 4 and minor 45 % 10 =
	// 5. The older 33 is tried when that is refused.
	for (const EGLint Version : {45, 33})
	{
		const EGLint Attributes[] = {EGL_CONTEXT_MAJOR_VERSION, Version / 10, EGL_CONTEXT_MINOR_VERSION, Version % 10, EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
		Context = eglCreateContext(Display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, Attributes);
		if (Context != EGL_NO_CONTEXT)
		{
			break;
		}
	}
	if (Context == EGL_NO_CONTEXT || !eglMakeCurrent(Display, EGL_NO_SURFACE, EGL_NO_SURFACE, Context))
	{
		// eglGetError tells of the latest EGL call, so the message is built before the clean-up
		// below replaces the code.
		OutError = FString::Printf(TEXT("no OpenGL 3.3 core context could be made (EGL error 0x%x)"), eglGetError());
		if (Context != EGL_NO_CONTEXT)
		{
			eglDestroyContext(Display, Context);
		}
		eglTerminate(Display);
		return nullptr;
	}
	TUniquePtr<FOpenGLContext> Result(new FOpenGLContext());
	Result->Display = Display;
	Result->Context = Context;
	Result->Description = FString::Printf(TEXT("%s, %s"), *UTF8ToFString(reinterpret_cast<const char*>(glGetString(GL_RENDERER))),
										  *UTF8ToFString(reinterpret_cast<const char*>(glGetString(GL_VERSION))));
	return Result;
}

FOpenGLContext::~FOpenGLContext()
{
	if (Display)
	{
		// EGL puts off destroying a context that is still current, so it is unbound first.
		eglMakeCurrent(Display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
		eglDestroyContext(Display, Context);
		eglTerminate(Display);
	}
}

bool FOpenGLContext::MakeCurrent() const
{
	// Binding can be costly, so a context that is already current is left as it is.
	return eglGetCurrentContext() == Context || eglMakeCurrent(Display, EGL_NO_SURFACE, EGL_NO_SURFACE, Context);
}

#if defined(__SANITIZE_ADDRESS__)
// Mesa's drivers keep small allocations of every context past its end. Only Mesa's and EGL's own libraries are
// named, so a leak of ours is still reported; every program that draws through this module gets the list.
extern "C" const char* __lsan_default_suppressions()
{
	return "leak:swrast_dri.so\n"
		   "leak:kms_swrast_dri.so\n"
		   "leak:libgallium\n"
		   "leak:libEGL_mesa.so\n"
		   "leak:libGLX_mesa.so\n"
		   "leak:libglapi.so\n";
}
#endif
