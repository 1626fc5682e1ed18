#include "Managers/RoomFaceWalk.h"

#include <algorithm>
#include <cmath>

void FRoomFaceWalk::Reset(int32 InNumJoints, TArray<FEdge>&& InEdges)
{
	NumJoints = FMath::Max(0, InNumJoints);
	Edges = MoveTemp(InEdges);
	Faces.Reset();
	NumParts = 0;
}

void FRoomFaceWalk::Reset(int32 InNumJoints)
{
	NumJoints = FMath::Max(0, InNumJoints);
	Faces.Reset();
	NumParts = 0;
}

void FRoomFaceWalk::FindCycleEdges()
{
	const int32 NumEdges = Edges.Num();
	bOnCycle.Init(false, NumEdges);

	// Every usable half-edge by the joint it leaves; an edge from a joint back to itself closes no room.
	TArray<int32>& Start = ScratchStart;
	Start.Init(0, NumJoints + 1);
	auto IsUsable = [this](const FEdge& Edge)
	{
		return Edge.StartJoint >= 0 && Edge.StartJoint < NumJoints && Edge.EndJoint >= 0 && Edge.EndJoint < NumJoints && Edge.StartJoint != Edge.EndJoint;
	};
	for (const FEdge& Edge : Edges)
	{
		if (IsUsable(Edge))
		{
			++Start[Edge.StartJoint + 1];
			++Start[Edge.EndJoint + 1];
		}
	}
	for (int32 Joint = 0; Joint < NumJoints; ++Joint)
	{
		Start[Joint + 1] += Start[Joint];
	}
	TArray<int32>& Adjacent = ScratchAdjacent;
	Adjacent.SetNumUninitialized(Start[NumJoints]);
	TArray<int32>& Fill = ScratchFill;
	Fill = Start;
	for (int32 EdgeIndex = 0; EdgeIndex < NumEdges; ++EdgeIndex)
	{
		const FEdge& Edge = Edges[EdgeIndex];
		if (IsUsable(Edge))
		{
			Adjacent[Fill[Edge.StartJoint]++] = EdgeIndex * 2;
			Adjacent[Fill[Edge.EndJoint]++] = EdgeIndex * 2 + 1;
		}
	}

	// Bridges by depth-first discovery times, without recursion so that long chains of walls cannot overflow the
	// stack. The edge we came by is skipped by its index, so two walls between the same joints form a cycle.
	TArray<int32>& Discovery = ScratchDiscovery;
	Discovery.Init(-1, NumJoints);
	TArray<int32>& Low = ScratchLow;
	Low.Init(0, NumJoints);
	TArray<FFrame>& Stack = ScratchStack;
	Stack.Reset();
	int32 Time = 0;
	for (int32 Root = 0; Root < NumJoints; ++Root)
	{
		if (Discovery[Root] >= 0)
		{
			continue;
		}
		Discovery[Root] = Low[Root] = Time++;
		Stack.Add({Root, INDEX_NONE, Start[Root]});
		while (Stack.Num() > 0)
		{
			FFrame& Top = Stack.Last();
			if (Top.Next < Start[Top.Joint + 1])
			{
				const int32 HalfEdge = Adjacent[Top.Next++];
				if (EdgeOf(HalfEdge) == Top.ParentEdge)
				{
					continue;
				}
				const int32 Other = TargetOf(HalfEdge);
				if (Discovery[Other] < 0)
				{
					Discovery[Other] = Low[Other] = Time++;
					Stack.Add({Other, EdgeOf(HalfEdge), Start[Other]});
				}
				else
				{
					// Not the edge we came by and not a tree edge: it closes a cycle by itself.
					Low[Top.Joint] = FMath::Min(Low[Top.Joint], Discovery[Other]);
					bOnCycle[EdgeOf(HalfEdge)] = true;
				}
				continue;
			}
			const FFrame Done = Top;
			Stack.Pop(EAllowShrinking::No);
			if (Stack.Num() > 0)
			{
				const int32 Parent = Stack.Last().Joint;
				Low[Parent] = FMath::Min(Low[Parent], Low[Done.Joint]);
				bOnCycle[Done.ParentEdge] = Low[Done.Joint] <= Discovery[Parent];
			}
		}
	}
}

void FRoomFaceWalk::SortJointFans()
{
	const int32 NumHalfEdges = Edges.Num() * 2;
	FanStart.Init(0, NumJoints + 1);
	for (int32 EdgeIndex = 0; EdgeIndex < Edges.Num(); ++EdgeIndex)
	{
		if (bOnCycle[EdgeIndex])
		{
			++FanStart[Edges[EdgeIndex].StartJoint + 1];
			++FanStart[Edges[EdgeIndex].EndJoint + 1];
		}
	}
	for (int32 Joint = 0; Joint < NumJoints; ++Joint)
	{
		FanStart[Joint + 1] += FanStart[Joint];
	}
	FanHalfEdges.SetNumUninitialized(FanStart[NumJoints]);
	TArray<int32>& Fill = ScratchFill;
	Fill = FanStart;
	for (int32 EdgeIndex = 0; EdgeIndex < Edges.Num(); ++EdgeIndex)
	{
		if (bOnCycle[EdgeIndex])
		{
			FanHalfEdges[Fill[Edges[EdgeIndex].StartJoint]++] = EdgeIndex * 2;
			FanHalfEdges[Fill[Edges[EdgeIndex].EndJoint]++] = EdgeIndex * 2 + 1;
		}
	}

	TArray<double>& Angle = ScratchAngle;
	Angle.SetNumUninitialized(NumHalfEdges);
	for (int32 EdgeIndex = 0; EdgeIndex < Edges.Num(); ++EdgeIndex)
	{
		if (bOnCycle[EdgeIndex])
		{
			const FEdge& Edge = Edges[EdgeIndex];
			Angle[EdgeIndex * 2] = std::atan2(Edge.StartDirection.Y, Edge.StartDirection.X);
			Angle[EdgeIndex * 2 + 1] = std::atan2(Edge.EndDirection.Y, Edge.EndDirection.X);
		}
	}
	FanIndex.Init(INDEX_NONE, NumHalfEdges);
	int32* Fans = FanHalfEdges.GetData();
	for (int32 Joint = 0; Joint < NumJoints; ++Joint)
	{
		// Walls leaving in the same direction keep their order, so the walk does not depend on the sort.
		std::sort(Fans + FanStart[Joint], Fans + FanStart[Joint + 1], [&Angle](int32 A, int32 B)
				  { return Angle[A] < Angle[B] || (Angle[A] == Angle[B] && A < B); });
		for (int32 Index = FanStart[Joint]; Index < FanStart[Joint + 1]; ++Index)
		{
			FanIndex[Fans[Index]] = Index - FanStart[Joint];
		}
	}
}

void FRoomFaceWalk::Walk()
{
	Faces.Reset();
	FindCycleEdges();
	SortJointFans();

	// Parts: joints linked by cycle edges.
	PartOfJoint.Init(INDEX_NONE, NumJoints);
	NumParts = 0;
	TArray<int32>& Queue = ScratchQueue;
	for (int32 Root = 0; Root < NumJoints; ++Root)
	{
		if (PartOfJoint[Root] != INDEX_NONE || FanStart[Root] == FanStart[Root + 1])
		{
			continue;
		}
		const int32 Part = NumParts++;
		PartOfJoint[Root] = Part;
		Queue.Reset();
		Queue.Add(Root);
		for (int32 Head = 0; Head < Queue.Num(); ++Head)
		{
			const int32 Joint = Queue[Head];
			for (int32 Index = FanStart[Joint]; Index < FanStart[Joint + 1]; ++Index)
			{
				const int32 Other = TargetOf(FanHalfEdges[Index]);
				if (PartOfJoint[Other] == INDEX_NONE)
				{
					PartOfJoint[Other] = Part;
					Queue.Add(Other);
				}
			}
		}
	}

	const int32 NumHalfEdges = Edges.Num() * 2;
	TArray<bool>& bWalked = ScratchWalked;
	bWalked.Init(false, NumHalfEdges);
	TArray<int32>& JointStamp = ScratchJointStamp;
	JointStamp.Init(INDEX_NONE, NumJoints);
	// Per part the walk with the smallest signed area: the outer face runs the other way round.
	TArray<int32>& OuterFace = ScratchOuterFace;
	OuterFace.Init(INDEX_NONE, NumParts);
	TArray<double>& OuterArea = ScratchOuterArea;
	OuterArea.Init(0.0, NumParts);
	TArray<FFace>& AllFaces = ScratchAllFaces;
	AllFaces.Reset();
	FaceHalfEdges.Reset();
	FaceHalfEdges.Reserve(NumHalfEdges);
	for (int32 First = 0; First < NumHalfEdges; ++First)
	{
		if (bWalked[First] || !bOnCycle[EdgeOf(First)])
		{
			continue;
		}
		FFace Face;
		Face.First = FaceHalfEdges.Num();
		const int32 FaceIndex = AllFaces.Num();
		Face.Part = PartOfJoint[OriginOf(First)];
		double SignedArea2 = 0.0;
		FVector2D FirstPoint;
		FVector2D PreviousPoint;
		int32 HalfEdge = First;
		do
		{
			bWalked[HalfEdge] = true;
			FaceHalfEdges.Add(HalfEdge);
			const int32 Joint = TargetOf(HalfEdge);
			if (JointStamp[Joint] == FaceIndex)
			{
				Face.bRepeatsJoint = true;
			}
			JointStamp[Joint] = FaceIndex;
			const int32 Count = FanStart[Joint + 1] - FanStart[Joint];
			const int32 Next = FanHalfEdges[FanStart[Joint] + (FanIndex[HalfEdge ^ 1] + Count - 1) % Count];
			const FVector2D Point = (TargetPoint(HalfEdge) + OriginPoint(Next)) * 0.5;
			if (HalfEdge == First)
			{
				FirstPoint = Point;
			}
			else
			{
				SignedArea2 += PreviousPoint.X * Point.Y - Point.X * PreviousPoint.Y;
			}
			PreviousPoint = Point;
			HalfEdge = Next;
		} while (HalfEdge != First && !bWalked[HalfEdge]);
		SignedArea2 += PreviousPoint.X * FirstPoint.Y - FirstPoint.X * PreviousPoint.Y;
		Face.Count = FaceHalfEdges.Num() - Face.First;
		if (Face.Part != INDEX_NONE && (OuterFace[Face.Part] == INDEX_NONE || SignedArea2 < OuterArea[Face.Part]))
		{
			OuterFace[Face.Part] = FaceIndex;
			OuterArea[Face.Part] = SignedArea2;
		}
		AllFaces.Add(Face);
	}

	TArray<bool>& bOuter = ScratchOuter;
	bOuter.Init(false, AllFaces.Num());
	for (const int32 Face : OuterFace)
	{
		if (Face != INDEX_NONE)
		{
			bOuter[Face] = true;
		}
	}
	Faces.Reserve(AllFaces.Num());
	for (int32 FaceIndex = 0; FaceIndex < AllFaces.Num(); ++FaceIndex)
	{
		if (!bOuter[FaceIndex])
		{
			Faces.Add(AllFaces[FaceIndex]);
		}
	}
}
