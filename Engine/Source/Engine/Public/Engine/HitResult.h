#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "UObject/WeakObjectPtrTemplates.h"
#include "HitResult.generated.h"

class AActor;
class UPrimitiveComponent;

/** What a trace or sweep struck: where, on which component, and (for triangle geometry) which triangle. */
USTRUCT()
struct FHitResult
{
	GENERATED_BODY()

	FHitResult() = default;
	explicit FHitResult(EForceInit) {}
	FHitResult(const FVector& Start, const FVector& End)
		: Location(End), TraceStart(Start), TraceEnd(End)
	{
	}

	/** The triangle of the component's collision mesh that was hit, when the query asked for face indices; else -1. */
	UPROPERTY()
	int32 FaceIndex = INDEX_NONE;
	/** Fraction of the way from TraceStart to TraceEnd, 0..1. */
	UPROPERTY()
	float Time = 1.0f;
	/** From TraceStart to Location. */
	UPROPERTY()
	float Distance = 0.0f;
	/** Where the moving shape ended up: the hit point for a line, the sphere's centre for a sphere sweep. */
	UPROPERTY()
	FVector Location = FVector::ZeroVector;
	/** The point on the struck surface. */
	UPROPERTY()
	FVector ImpactPoint = FVector::ZeroVector;
	/** Normal of the moving shape at the hit; the surface normal for a line. */
	UPROPERTY()
	FVector Normal = FVector::ZeroVector;
	/** Normal of the struck surface, facing back along the query. */
	UPROPERTY()
	FVector ImpactNormal = FVector::ZeroVector;
	UPROPERTY()
	FVector TraceStart = FVector::ZeroVector;
	UPROPERTY()
	FVector TraceEnd = FVector::ZeroVector;
	UPROPERTY()
	float PenetrationDepth = 0.0f;
	/** Instance index for instanced components; -1 otherwise. */
	UPROPERTY()
	int32 Item = INDEX_NONE;
	UPROPERTY()
	FName BoneName;
	UPROPERTY()
	FName MyBoneName;
	/** Blocked (as opposed to an overlap collected by a multi trace). */
	UPROPERTY()
	bool bBlockingHit = false;
	/** The query started inside the geometry; Time is 0. */
	UPROPERTY()
	bool bStartPenetrating = false;

	TWeakObjectPtr<AActor> HitObjectHandle;
	TWeakObjectPtr<UPrimitiveComponent> Component;

	AActor* GetActor() const;
	UPrimitiveComponent* GetComponent() const;
	/** A blocking hit whose component is still there. */
	bool IsValidBlockingHit() const { return bBlockingHit && !bStartPenetrating; }
	void Reset(float InTime = 1.0f, bool bPreserveTraceData = true);
	void Init() { *this = FHitResult(); }
	void Init(const FVector& Start, const FVector& End) { *this = FHitResult(Start, End); }

	static FHitResult* GetFirstBlockingHit(TArray<FHitResult>& InHits);
	static int32 GetNumBlockingHits(const TArray<FHitResult>& InHits);
	static int32 GetNumOverlapHits(const TArray<FHitResult>& InHits);
};
