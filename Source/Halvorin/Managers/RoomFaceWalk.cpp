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

namespace
{
bool IsUsableEdge(const FRoomFaceWalk::FEdge& Edge, int32 NumJoints)
{
	// An edge from a joint back to itself closes no room.
	return Edge.StartJoint >= 0 && Edge.StartJoint < NumJoints && Edge.EndJoint >= 0 && Edge.EndJoint < NumJoints && Edge.StartJoint != Edge.EndJoint;
}
} // namespace

void FRoomFaceWalk::BuildJointFans()
{
	// Every usable half-edge by the joint it leaves, sorted by direction. The search for cycle edges reads the same
	// fans, and the edges on no cycle are taken out of them afterwards, so the adjacency is built once.
	const int32 NumEdges = Edges.Num();
	const FEdge* EdgeData = Edges.GetData();
	FanStart.Init(0, NumJoints + 1);
	int32* Starts = FanStart.GetData();
	for (int32 EdgeIndex = 0; EdgeIndex < NumEdges; ++EdgeIndex)
	{
		const FEdge& Edge = EdgeData[EdgeIndex];
		if (IsUsableEdge(Edge, NumJoints))
		{
			++Starts[Edge.StartJoint + 1];
			++Starts[Edge.EndJoint + 1];
		}
	}
	for (int32 Joint = 0; Joint < NumJoints; ++Joint)
	{
		Starts[Joint + 1] += Starts[Joint];
	}
	FanHalfEdges.SetNumUninitialized(Starts[NumJoints], EAllowShrinking::No);
	TArray<int32>& FillPlaces = ScratchFill;
	FillPlaces.SetNumUninitialized(NumJoints, EAllowShrinking::No);
	int32* Fill = FillPlaces.GetData();
	std::copy(Starts, Starts + NumJoints, Fill);
	TArray<double>& Angle = ScratchAngle;
	Angle.SetNumUninitialized(NumEdges * 2, EAllowShrinking::No);
	double* Angles = Angle.GetData();
	int32* Fans = FanHalfEdges.GetData();
	// The walks read each half-edge's target and its own point from compact arrays rather than the whole edges.
	HalfEdgeTarget.SetNumUninitialized(NumEdges * 2, EAllowShrinking::No);
	HalfEdgeOrigin.SetNumUninitialized(NumEdges * 2, EAllowShrinking::No);
	int32* Targets = HalfEdgeTarget.GetData();
	FVector2D* Origins = HalfEdgeOrigin.GetData();
	for (int32 EdgeIndex = 0; EdgeIndex < NumEdges; ++EdgeIndex)
	{
		const FEdge& Edge = EdgeData[EdgeIndex];
		Targets[EdgeIndex * 2] = Edge.EndJoint;
		Targets[EdgeIndex * 2 + 1] = Edge.StartJoint;
		Origins[EdgeIndex * 2] = Edge.StartPoint;
		Origins[EdgeIndex * 2 + 1] = Edge.EndPoint;
		if (IsUsableEdge(Edge, NumJoints))
		{
			Fans[Fill[Edge.StartJoint]++] = EdgeIndex * 2;
			Fans[Fill[Edge.EndJoint]++] = EdgeIndex * 2 + 1;
			Angles[EdgeIndex * 2] = std::atan2(Edge.StartDirection.Y, Edge.StartDirection.X);
			Angles[EdgeIndex * 2 + 1] = std::atan2(Edge.EndDirection.Y, Edge.EndDirection.X);
		}
	}
	// Walls leaving in the same direction keep their order, so the walk does not depend on the sort.
	auto Before = [Angles](int32 A, int32 B)
	{
		return Angles[A] < Angles[B] || (Angles[A] == Angles[B] && A < B);
	};
	for (int32 Joint = 0; Joint < NumJoints; ++Joint)
	{
		int32* First = Fans + Starts[Joint];
		int32* Last = Fans + Starts[Joint + 1];
		if (Last - First > 8)
		{
			std::sort(First, Last, Before);
			continue;
		}
		// Most joints hold two to four walls, where straight insertion beats the general sort.
		for (int32* Item = First + 1; Item < Last; ++Item)
		{
			const int32 HalfEdge = *Item;
			int32* Hole = Item;
			while (Hole > First && Before(HalfEdge, Hole[-1]))
			{
				*Hole = Hole[-1];
				--Hole;
			}
			*Hole = HalfEdge;
		}
	}
}

void FRoomFaceWalk::FindCycleEdges()
{
	const int32 NumEdges = Edges.Num();
	bOnCycle.Init(false, NumEdges);
	const int32* Fans = FanHalfEdges.GetData();

	// Bridges by depth-first discovery times, without recursion so that long chains of walls cannot overflow the
	// stack. The edge we came by is skipped by its index, so two walls between the same joints form a cycle.
	// The same search gives the parts: the joints left on the component stack when a bridge is passed back are
	// linked by cycle edges alone.
	TArray<int32>& DiscoveryTimes = ScratchDiscovery;
	DiscoveryTimes.Init(-1, NumJoints);
	TArray<int32>& LowTimes = ScratchLow;
	LowTimes.SetNumUninitialized(NumJoints, EAllowShrinking::No);
	TArray<FFrame>& Frames = ScratchStack;
	Frames.SetNumUninitialized(NumJoints, EAllowShrinking::No);
	TArray<int32>& ComponentStack = ScratchComponent;
	ComponentStack.SetNumUninitialized(NumJoints, EAllowShrinking::No);
	PartOfJoint.Init(INDEX_NONE, NumJoints);
	// Every joint is pushed once on each stack, so they are sized once and run on plain pointers.
	int32* Discovery = DiscoveryTimes.GetData();
	int32* Low = LowTimes.GetData();
	FFrame* Stack = Frames.GetData();
	int32* Component = ComponentStack.GetData();
	int32* Parts = PartOfJoint.GetData();
	bool* bCycle = bOnCycle.GetData();
	const int32* Starts = FanStart.GetData();
	const int32* Targets = HalfEdgeTarget.GetData();
	int32 Depth = 0;
	int32 NumInComponent = 0;
	int32 NumComponents = 0;
	auto CloseComponent = [&](int32 Joint)
	{
		int32 Bottom = NumInComponent - 1;
		while (Component[Bottom] != Joint)
		{
			--Bottom;
		}
		// A joint alone has no cycle edge and belongs to no part.
		if (NumInComponent - Bottom >= 2)
		{
			for (int32 Index = Bottom; Index < NumInComponent; ++Index)
			{
				Parts[Component[Index]] = NumComponents;
			}
			++NumComponents;
		}
		NumInComponent = Bottom;
	};
	int32 Time = 0;
	for (int32 Root = 0; Root < NumJoints; ++Root)
	{
		if (Discovery[Root] >= 0)
		{
			continue;
		}
		Discovery[Root] = Low[Root] = Time++;
		Stack[Depth++] = {Root, INDEX_NONE, Starts[Root]};
		Component[NumInComponent++] = Root;
		while (Depth > 0)
		{
			FFrame& Top = Stack[Depth - 1];
			if (Top.Next < Starts[Top.Joint + 1])
			{
				const int32 HalfEdge = Fans[Top.Next++];
				const int32 EdgeIndex = EdgeOf(HalfEdge);
				if (EdgeIndex == Top.ParentEdge)
				{
					continue;
				}
				const int32 Other = Targets[HalfEdge];
				if (Discovery[Other] < 0)
				{
					Discovery[Other] = Low[Other] = Time++;
					Stack[Depth++] = {Other, EdgeIndex, Starts[Other]};
					Component[NumInComponent++] = Other;
				}
				else
				{
					// Not the edge we came by and not a tree edge: it closes a cycle by itself.
					Low[Top.Joint] = FMath::Min(Low[Top.Joint], Discovery[Other]);
					bCycle[EdgeIndex] = true;
				}
				continue;
			}
			const FFrame Done = Top;
			--Depth;
			if (Depth > 0)
			{
				const int32 Parent = Stack[Depth - 1].Joint;
				Low[Parent] = FMath::Min(Low[Parent], Low[Done.Joint]);
				const bool bOnSomeCycle = Low[Done.Joint] <= Discovery[Parent];
				bCycle[Done.ParentEdge] = bOnSomeCycle;
				if (!bOnSomeCycle)
				{
					CloseComponent(Done.Joint);
				}
			}
			else
			{
				CloseComponent(Done.Joint);
			}
		}
	}

	// Parts numbered in the order of their first joint.
	TArray<int32>& PartOfComponent = ScratchPartOfComponent;
	PartOfComponent.Init(INDEX_NONE, NumComponents);
	int32* PartNumbers = PartOfComponent.GetData();
	NumParts = 0;
	for (int32 Joint = 0; Joint < NumJoints; ++Joint)
	{
		const int32 Found = Parts[Joint];
		if (Found != INDEX_NONE)
		{
			if (PartNumbers[Found] == INDEX_NONE)
			{
				PartNumbers[Found] = NumParts++;
			}
			Parts[Joint] = PartNumbers[Found];
		}
	}
}

void FRoomFaceWalk::KeepCycleEdgesInFans()
{
	// Removing entries keeps the order of the rest, so each fan stays sorted.
	FanIndex.Init(INDEX_NONE, Edges.Num() * 2);
	int32* Fans = FanHalfEdges.GetData();
	int32* Starts = FanStart.GetData();
	int32* Places = FanIndex.GetData();
	const bool* bCycle = bOnCycle.GetData();
	int32 Write = 0;
	for (int32 Joint = 0; Joint < NumJoints; ++Joint)
	{
		const int32 Begin = Starts[Joint];
		const int32 End = Starts[Joint + 1];
		Starts[Joint] = Write;
		for (int32 Index = Begin; Index < End; ++Index)
		{
			const int32 HalfEdge = Fans[Index];
			if (bCycle[EdgeOf(HalfEdge)])
			{
				Places[HalfEdge] = Write - Starts[Joint];
				Fans[Write++] = HalfEdge;
			}
		}
	}
	Starts[NumJoints] = Write;
	FanHalfEdges.SetNum(Write, EAllowShrinking::No);
}

void FRoomFaceWalk::Walk()
{
	Faces.Reset();
	BuildJointFans();
	FindCycleEdges();
	KeepCycleEdgesInFans();
	WalkFaces();
}

void FRoomFaceWalk::WalkFaces()
{
	const int32 NumHalfEdges = Edges.Num() * 2;
	TArray<bool>& bWalkedHalfEdges = ScratchWalked;
	bWalkedHalfEdges.Init(false, NumHalfEdges);
	TArray<int32>& JointStamps = ScratchJointStamp;
	JointStamps.Init(INDEX_NONE, NumJoints);
	// Per part the walk with the smallest signed area: the outer face runs the other way round.
	TArray<int32>& OuterFace = ScratchOuterFace;
	OuterFace.Init(INDEX_NONE, NumParts);
	TArray<double>& OuterArea = ScratchOuterArea;
	OuterArea.Init(0.0, NumParts);
	TArray<FFace>& AllFaces = ScratchAllFaces;
	AllFaces.Reset();
	// Every cycle half-edge lies on exactly one walk, so the walks fit in as many entries as there are half-edges.
	FaceHalfEdges.SetNumUninitialized(FanHalfEdges.Num(), EAllowShrinking::No);
	FaceCorners.SetNumUninitialized(FanHalfEdges.Num(), EAllowShrinking::No);
	int32* WalkHalfEdges = FaceHalfEdges.GetData();
	FVector2D* WalkCorners = FaceCorners.GetData();
	bool* bWalked = bWalkedHalfEdges.GetData();
	int32* JointStamp = JointStamps.GetData();
	const bool* bCycle = bOnCycle.GetData();
	const int32* Fans = FanHalfEdges.GetData();
	const int32* Starts = FanStart.GetData();
	const int32* Places = FanIndex.GetData();
	const int32* Parts = PartOfJoint.GetData();
	const int32* Targets = HalfEdgeTarget.GetData();
	const FVector2D* Origins = HalfEdgeOrigin.GetData();
	int32 NumWalked = 0;
	for (int32 First = 0; First < NumHalfEdges; ++First)
	{
		if (bWalked[First] || !bCycle[EdgeOf(First)])
		{
			continue;
		}
		FFace Face;
		Face.First = NumWalked;
		const int32 FaceIndex = AllFaces.Num();
		Face.Part = Parts[Targets[First ^ 1]];
		double SignedArea2 = 0.0;
		FVector2D FirstPoint;
		FVector2D PreviousPoint;
		int32 HalfEdge = First;
		do
		{
			bWalked[HalfEdge] = true;
			const int32 Joint = Targets[HalfEdge];
			if (JointStamp[Joint] == FaceIndex)
			{
				Face.bRepeatsJoint = true;
			}
			JointStamp[Joint] = FaceIndex;
			const int32 Count = Starts[Joint + 1] - Starts[Joint];
			const int32 Place = Places[HalfEdge ^ 1];
			const int32 Next = Fans[Starts[Joint] + (Place > 0 ? Place - 1 : Count - 1)];
			const FVector2D Point = (Origins[HalfEdge ^ 1] + Origins[Next]) * 0.5;
			WalkHalfEdges[NumWalked] = HalfEdge;
			WalkCorners[NumWalked] = Point;
			++NumWalked;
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
		Face.Count = NumWalked - Face.First;
		if (Face.Part != INDEX_NONE && (OuterFace[Face.Part] == INDEX_NONE || SignedArea2 < OuterArea[Face.Part]))
		{
			OuterFace[Face.Part] = FaceIndex;
			OuterArea[Face.Part] = SignedArea2;
		}
		AllFaces.Add(Face);
	}
	FaceHalfEdges.SetNum(NumWalked, EAllowShrinking::No);
	FaceCorners.SetNum(NumWalked, EAllowShrinking::No);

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
