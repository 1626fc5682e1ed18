/*
 * Reports the problems of the library functions in two places: always to the log, and also to the
 * caller's debug object when there is one. An error is logged as Warning and a warning as Log, one
 * step milder than its name, while the debug entry keeps the real type.
 */
#include "GeometryScript/GeometryScriptTypes.h"

DEFINE_LOG_CATEGORY_STATIC(LogGeometryScriptLibrary, Log, All);

namespace UE::GeometryScript
{
namespace
{
void AppendMessage(UGeometryScriptDebug* Debug, EGeometryScriptDebugMessageType MessageType, EGeometryScriptErrorType ErrorType, const FString& Message)
{
	if (Debug)
	{
		FGeometryScriptDebugMessage Entry;
		Entry.MessageType = MessageType;
		Entry.ErrorType = ErrorType;
		Entry.Message = Message;
		Debug->Append(Entry);
	}
}
} // namespace

void AppendError(UGeometryScriptDebug* Debug, EGeometryScriptErrorType ErrorType, const FString& Message)
{
	UE_LOG(LogGeometryScriptLibrary, Warning, TEXT("%s"), *Message);
	AppendMessage(Debug, EGeometryScriptDebugMessageType::ErrorMessage, ErrorType, Message);
}

void AppendWarning(UGeometryScriptDebug* Debug, EGeometryScriptErrorType ErrorType, const FString& Message)
{
	UE_LOG(LogGeometryScriptLibrary, Log, TEXT("%s"), *Message);
	AppendMessage(Debug, EGeometryScriptDebugMessageType::WarningMessage, ErrorType, Message);
}
} // namespace UE::GeometryScript
