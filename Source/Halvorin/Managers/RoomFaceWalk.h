#pragma once

#include "CoreMinimal.h"

/**
 * The faces of a plane graph of joints and straight-or-bent edges, found by walking each face once: at every joint
 * the edges are ordered by the direction in which they leave it, and a walk arriving along one edge leaves along
 * the next one clockwise. Edges on no cycle (dangling, free-standing, bridging) are left out first, and each
 * connected part's outer face is dropped, so what remains are the bounded faces. O(E log E) in the edges.
 *
 * Plain arrays in and out, so that the room detection can feed it from the plan's walls.
 */
class FRoomFaceWalk
{
public:
	struct FEdge
	{
		int32 StartJoint = INDEX_NONE;
		int32 EndJoint = INDEX_NONE;
		/** The edge's own end points at its start and end joints. */
		FVector2D StartPoint = FVector2D::ZeroVector;
		FVector2D EndPoint = FVector2D::ZeroVector;
		/** The directions in which the edge leaves its start and its end joint. */
		FVector2D StartDirection = FVector2D::ZeroVector;
		FVector2D EndDirection = FVector2D::ZeroVector;
	};

	/**
	 * One bounded face: Count half-edges of its walk in order from First in GetFaceHalfEdges (edge * 2 leaves the
	 * edge's start, edge * 2 + 1 its end).
	 */
	struct FFace
	{
		int32 First = 0;
		int32 Count = 0;
		int32 Part = INDEX_NONE;
		/** The walk passes some joint more than once. */
		bool bRepeatsJoint = false;
	};

	/** Replaces the graph; joints are numbered 0 to NumJoints - 1. */
	void Reset(int32 NumJoints, TArray<FEdge>&& InEdges);
	/** Replaces the graph with edges written into EditEdges, whose storage is kept from walk to walk. */
	void Reset(int32 NumJoints);
	TArray<FEdge>& EditEdges() { return Edges; }

	/** Walks every face and keeps the bounded ones, in the order of their first half-edge. */
	void Walk();

	const TArray<FEdge>& GetEdges() const { return Edges; }
	const TArray<FFace>& GetFaces() const { return Faces; }
	/** The walks of all faces, one after another. */
	const TArray<int32>& GetFaceHalfEdges() const { return FaceHalfEdges; }
	/**
	 * Beside each of GetFaceHalfEdges, the corner where the walk turns after it: the midpoint of its own point at
	 * the joint it reaches and the next half-edge's point there.
	 */
	const TArray<FVector2D>& GetFaceCorners() const { return FaceCorners; }
	int32 GetNumParts() const { return NumParts; }
	/** Whether the edge lies on some cycle. */
	bool IsCycleEdge(int32 Edge) const { return bOnCycle[Edge]; }

	static int32 EdgeOf(int32 HalfEdge) { return HalfEdge >> 1; }
	static bool LeavesStart(int32 HalfEdge) { return (HalfEdge & 1) == 0; }
	/** The joint a half-edge leaves and the one it reaches. */
	int32 OriginOf(int32 HalfEdge) const
	{
		const FEdge& Edge = Edges[EdgeOf(HalfEdge)];
		return LeavesStart(HalfEdge) ? Edge.StartJoint : Edge.EndJoint;
	}
	int32 TargetOf(int32 HalfEdge) const
	{
		const FEdge& Edge = Edges[EdgeOf(HalfEdge)];
		return LeavesStart(HalfEdge) ? Edge.EndJoint : Edge.StartJoint;
	}
	/** The edge's own point at the joint the half-edge leaves, and at the one it reaches. */
	const FVector2D& OriginPoint(int32 HalfEdge) const
	{
		const FEdge& Edge = Edges[EdgeOf(HalfEdge)];
		return LeavesStart(HalfEdge) ? Edge.StartPoint : Edge.EndPoint;
	}
	const FVector2D& TargetPoint(int32 HalfEdge) const
	{
		const FEdge& Edge = Edges[EdgeOf(HalfEdge)];
		return LeavesStart(HalfEdge) ? Edge.EndPoint : Edge.StartPoint;
	}

private:
	void BuildJointFans();
	void FindCycleEdges();
	void KeepCycleEdgesInFans();
	void WalkFaces();

	int32 NumJoints = 0;
	int32 NumParts = 0;
	TArray<FEdge> Edges;
	TArray<bool> bOnCycle;
	/** Per joint, its outgoing half-edges sorted counter-clockwise, as a range of FanHalfEdges. */
	TArray<int32> FanStart;
	TArray<int32> FanHalfEdges;
	/** Per half-edge, its place in its joint's fan. */
	TArray<int32> FanIndex;
	TArray<int32> PartOfJoint;
	/** Per half-edge, the joint it reaches and its edge's own point at the joint it leaves. */
	TArray<int32> HalfEdgeTarget;
	TArray<FVector2D> HalfEdgeOrigin;
	TArray<FFace> Faces;
	TArray<int32> FaceHalfEdges;
	TArray<FVector2D> FaceCorners;

	// Working storage, kept so that repeated walks of a large plan reuse it.
	struct FFrame
	{
		int32 Joint;
		int32 ParentEdge;
		int32 Next;
	};
	TArray<int32> ScratchFill;
	TArray<int32> ScratchDiscovery;
	TArray<int32> ScratchLow;
	TArray<FFrame> ScratchStack;
	TArray<int32> ScratchComponent;
	TArray<int32> ScratchPartOfComponent;
	TArray<double> ScratchAngle;
	TArray<bool> ScratchWalked;
	TArray<int32> ScratchJointStamp;
	TArray<int32> ScratchOuterFace;
	TArray<double> ScratchOuterArea;
	TArray<FFace> ScratchAllFaces;
	TArray<bool> ScratchOuter;
};
